#include "server/MainDlg.h"

#include "server/AgentsDlg.h"
#include "server/DeviceInfoDlg.h"
#include "server/DeviceTypeMnt.h"
#include "server/ProblemDlg.h"
#include "server/ProjectsInfoDlg.h"
#include "server/PwdEditDlg.h"
#include "server/ServerPageRules.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace {

// No browser is embedded: the page opens in the user's browser.
bool OpenInBrowser(const wxString& address) {
    const wchar_t* argv[] = {L"xdg-open", nullptr, nullptr};
    std::wstring wide = address.ToStdWstring();
    argv[1] = wide.c_str();
    return wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE) > 0;
}

std::function<bool(const wxString&)>& DocumentViewer() {
    static std::function<bool(const wxString&)> viewer = OpenInBrowser;
    return viewer;
}

std::function<void(wxWindow*)>& PasswordRunner() {
    static std::function<void(wxWindow*)> runner = [](wxWindow* parent) {
        CPwdEditDlg dlg(parent);
        dlg.ShowModal();
    };
    return runner;
}

wxString CopyPath() {
    wxString folder = SettingsFolder() + wxFileName::GetPathSeparator() + wxT("tmp");
    return folder + wxFileName::GetPathSeparator() + wxT("doc.tmp");
}

}  // namespace

void CMainDlg::SetDocumentViewer(std::function<bool(const wxString&)> viewer) {
    DocumentViewer() = viewer ? std::move(viewer) : OpenInBrowser;
}

void CMainDlg::SetPasswordRunner(std::function<void(wxWindow*)> runner) {
    if (runner) {
        PasswordRunner() = std::move(runner);
    } else {
        PasswordRunner() = [](wxWindow* parent) {
            CPwdEditDlg dlg(parent);
            dlg.ShowModal();
        };
    }
}

CMainDlg::CMainDlg(wxWindow* parent) : CHalvorBasePage(parent, IDD) {
    m_documents = std::make_unique<CDocumentsCheck>(CopyPath().utf8_string());
    m_documents->Check(CDocumentsCheck::DocumentAddress());
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_SKIN_BUTTON_CLICK) {
            OnTabClick(int(e.GetWParam()));
        } else if (e.GetMessage() != WM_SKIN_BUTTON_DOWN) {
            e.Skip();
        }
    });
}

wxRect CMainDlg::PageRect() const {
    wxSize size = GetClientSize();
    return wxRect(0, serverpages::kTabBarHeight, size.x, std::max(0, size.y - serverpages::kTabBarHeight));
}

void CMainDlg::Place(wxWindow* page) { page->SetSize(PageRect()); }

void CMainDlg::LayoutPages() {
    int userType = CDeviceTypeMnt::Instance().UserType();
    m_tabs = new CSkinButtonsStatic(this, ID_TAB_BAR, wxPoint(0, 0), wxSize(GetClientSize().x, serverpages::kTabBarHeight));
    m_tabs->ReleaseAll();
    m_tabs->LoadBitmaps(4137, 4134, 4134);
    for (const serverpages::Tab& tab : serverpages::MainTabs(userType)) {
        wxString caption = tab.key ? TranslateText(wxString::FromUTF8(tab.key), wxString::FromUTF8(tab.text))
                                   : wxString::FromUTF8(tab.text);
        m_tabs->AddButton(tab.id, wxString(), caption, 1, wxString(), wxString(),
                          wxRect(tab.left, 0, tab.right - tab.left, serverpages::kTabBarHeight));
    }
    if (userType == 2) {
        m_projects = new CSalesManProjectsInfoDlg(this);
    } else {
        m_projects = new CAgentsProjectsInfoDlg(this);
    }
    Place(m_projects);
    m_projects->LoadAndShow();
    m_problem = new CProblemDlg(this);
    m_problem->Hide();
    Place(m_problem);
    m_current = m_projects;
    m_current->Show();
}

void CMainDlg::OnTabClick(int id) {
    wxWindow* target = nullptr;
    switch (id) {
    case ID_TAB_PROJECTS: target = m_projects; break;
    case ID_TAB_AGENTS:
        if (CDeviceTypeMnt::Instance().UserType() != 2) return;
        if (!m_agents) {
            m_agents = new CAgentsDlg(this);
            m_agents->Hide();
            Place(m_agents);
        }
        target = m_agents;
        break;
    case ID_TAB_DEVICES:
        if (!m_devices) {
            m_devices = new CDeviceInfoDlg(this);
            m_devices->Hide();
            Place(m_devices);
        }
        target = m_devices;
        break;
    case ID_TAB_PROBLEM: target = m_problem; break;
    case ID_TAB_PASSWORD: PasswordRunner()(this); return;
    case ID_TAB_DOCUMENTS:
        DocumentViewer()(wxString::FromUTF8(CDocumentsCheck::DocumentAddress()));
        // The copy is taken once the user has been shown the page.
        m_documents->StoreCopy();
        return;
    default: return;
    }
    if (!target || target == m_current) return;
    if (m_current) m_current->Hide();
    target->Show();
    m_current = target;
    m_tabs->SelectButton(id);
}
