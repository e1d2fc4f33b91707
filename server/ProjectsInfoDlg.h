#pragma once
// The project list pages of the server main page: the projects of the data cache
// 20 to a page with their audit state, a case-sensitive search over all of them,
// and paging. The salesman's page can also delete a project under or failed audit.
#include "serverdata/include/ServerRecords.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CCancelButton;
class CListCtrlEx;
class wxBoxSizer;
class wxTextCtrl;

class CProjectsInfoPage : public CHalvorBasePage {
public:
    enum {
        ID_LIST = 1036, ID_SEARCH_TEXT = 1028, ID_SEARCH = 1030, ID_PREVIOUS = 1061, ID_NEXT = 1062,
        ID_UPDATE = 1096
    };

    CProjectsInfoPage(wxWindow* parent, int dialogId);

    // Loads the cache in a wait dialog and shows the first page.
    void LoadAndShow();
    void OnSearch();
    void OnNextPage();
    void OnPreviousPage();
    // The batch device update for the chosen project.
    void OnDeviceUpdate();

    int CurrentPage() const { return m_page; }
    int PageCount() const { return m_pageCount; }
    CListCtrlEx* List() const { return m_list; }
    wxTextCtrl* SearchEdit() const { return m_search; }
    // The record of each row, in row order.
    const std::vector<ProjectInfo*>& RowRecords() const { return m_rowRecords; }

protected:
    CCancelButton* AddButton(int id, const wxString& text, const wxPoint& at);
    void AddRow(ProjectInfo* project);
    void WriteRow(long row, const ProjectInfo& project);
    void ShowPage(int page);
    void ClearRows();
    void RemoveRow(long row);

    CListCtrlEx* m_list = nullptr;
    wxTextCtrl* m_search = nullptr;
    wxBoxSizer* m_buttons = nullptr;  // the row of the search and action buttons
    std::vector<ProjectInfo*> m_rowRecords;
    int m_page = 1;
    int m_pageCount = 1;
};

class CAgentsProjectsInfoDlg : public CProjectsInfoPage {
public:
    enum { IDD = 184 };
    explicit CAgentsProjectsInfoDlg(wxWindow* parent);
};

class CSalesManProjectsInfoDlg : public CProjectsInfoPage {
public:
    enum { IDD = 171, ID_NEW = 1064, ID_MODIFY = 1398, ID_DELETE = 1078 };
    explicit CSalesManProjectsInfoDlg(wxWindow* parent);

    void OnNewProject();
    void OnModify();
    void OnDelete();
    // The chosen project when it may still be changed (under review or refused);
    // none, after saying so, when no row is chosen.
    ProjectInfo* SelectedEditableProject(long& row);
};
