#pragma once
// The server main page: a bar of tabs along the top and one page below it. The
// pages are made when their tab is first clicked and kept; the password tab and
// the documents tab open windows instead. When the page is made it checks the
// maker's document page against the stored copy.
#include "server/DocumentsCheck.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>
#include <memory>

class CSkinButtonsStatic;
class CProjectsInfoPage;
class CAgentsDlg;
class CDeviceInfoDlg;
class CProblemDlg;

class CMainDlg : public CHalvorBasePage {
public:
    enum {
        IDD = 129, ID_TAB_PROJECTS = 1001, ID_TAB_AGENTS = 1002, ID_TAB_DEVICES = 1003, ID_TAB_PROBLEM = 1005,
        ID_TAB_PASSWORD = 1006, ID_TAB_DOCUMENTS = 1007, ID_TAB_BAR = 1000
    };

    explicit CMainDlg(wxWindow* parent);

    // Builds the tab bar and the projects page; called once after the page is made.
    void LayoutPages();
    void OnTabClick(int id);

    // How the document page is shown (tests put their own in place); returns
    // whether it could be started. By default the user's browser opens it.
    static void SetDocumentViewer(std::function<bool(const wxString&)> viewer);
    // How the password dialog is run (tests drive it themselves).
    static void SetPasswordRunner(std::function<void(wxWindow*)> runner);

    CSkinButtonsStatic* TabBar() const { return m_tabs; }
    wxWindow* CurrentPage() const { return m_current; }
    CProjectsInfoPage* ProjectsPage() const { return m_projects; }
    CAgentsDlg* AgentsPage() const { return m_agents; }
    CDeviceInfoDlg* DevicesPage() const { return m_devices; }
    CProblemDlg* ProblemPage() const { return m_problem; }
    const CDocumentsCheck& Documents() const { return *m_documents; }

private:
    wxRect PageRect() const;
    void Place(wxWindow* page);

    CSkinButtonsStatic* m_tabs = nullptr;
    CProjectsInfoPage* m_projects = nullptr;
    CAgentsDlg* m_agents = nullptr;
    CDeviceInfoDlg* m_devices = nullptr;
    CProblemDlg* m_problem = nullptr;
    wxWindow* m_current = nullptr;
    std::unique_ptr<CDocumentsCheck> m_documents;
};
