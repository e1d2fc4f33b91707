#pragma once
// The command search: a small pop-up of the configuration window with a search
// field, a result list and the tree of every page, group and setting. A double
// click on a result asks the window (message 1980) to show the setting's page
// and focus its row. The dialog hides itself when it loses activation.
#include "description/CmdSearchModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/weakref.h>

class CCancelButton;
class wxListCtrl;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeItemId;

class CCmdSearchDlg : public CHalvorBaseDlg, public ICmdSearchView {
public:
    enum : int {
        kTemplate = 194,
        kResultList = 1036,
        kSearchEdit = 1648,
        kSearchButton = 1649,
        kSettingsTree = 1650,
    };

    // Made hidden; `window` receives message 1980 (wParam: a wxString* of the
    // page name, valid while the message is handled; lParam: the setting item).
    CCmdSearchDlg(wxWindow* window, ICommandObject* commandObject);

    // Shown with its top-left corner at the screen point, kept inside the
    // window, the focus in the search field.
    void ShowAt(const wxPoint& screenPoint);

    // The handlers (the controls' events and tests call these).
    void Search();
    void OpenResult(long row);
    void SelectTreeItem(const wxTreeItemId& id);
    void Deactivated();

    wxTextCtrl* GetSearchEdit() const { return m_searchEdit; }
    wxListCtrl* GetResultList() const { return m_resultList; }
    wxTreeCtrl* GetSettingsTree() const { return m_settingsTree; }
    CCancelButton* GetSearchButton() const { return m_searchButton; }
    CCmdSearchModel& Model() { return m_model; }
    CCmdNameXmlInfo* ResultItem(long row) const;
    CCmdNameXmlInfo* TreeItem(const wxTreeItemId& id) const;

    // ICmdSearchView
    wxString GetSearchText() override;
    void SetSearchText(const wxString& text) override;
    void DeleteAllResults() override;
    void InsertFirstResult(const SearchResult& result) override;
    void SetResultsRedraw(bool on) override;
    void ShowTree(const std::vector<SearchTreeNode>& roots) override;
    void SelectFirstRoot() override;
    void HideSearch() override;
    void ShowSetting(const wxString& pageName, CCmdNameXmlInfo* item) override;

private:
    void LayoutControls();

    wxWeakRef<wxWindow> m_window;
    CCmdSearchModel m_model;
    CCancelButton* m_searchButton = nullptr;
    wxListCtrl* m_resultList = nullptr;
    wxTextCtrl* m_searchEdit = nullptr;
    wxTreeCtrl* m_settingsTree = nullptr;
    bool m_redrawOff = false;
};
