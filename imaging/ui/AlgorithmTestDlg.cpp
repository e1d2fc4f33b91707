/*
 * Runs a decoder evaluation on a connected reader: the fields become a job, the job goes out as
 * one command, and the returned results fill a list that can be exported. Two threads share the
 * work. The UI thread only raises flags such as m_startPending and m_stopPending; PollDevice, on
 * the worker, turns them into device commands and hands parsed results back through CallAfter to
 * ShowResult, which feeds m_table and the list. Shutdown has to end the worker's part before the
 * dialog is destroyed, because PollDevice uses its members throughout.
 */
#include "imaging/ui/AlgorithmTestDlg.h"

#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "connection/NetFrame.h"
#include "connection/PushedData.h"
#include "connection/SaveCfg.h"
#include "imaging/ResultExport.h"
#include "imaging/SecretStore.h"
#include "platform/CodePage.h"
#include "platform/Tick.h"
#include "shell/Globals.h"
#include "shell/SpreadsheetExport.h"
#include "shell/UiServices.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SaveFileDialog.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

namespace {

// The literals are UTF-8; converting them as plain char text would depend on the current locale.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// Indexed by the row of the mode box, so the order must match the Append calls in CreateControls.
const int kModeValues[] = {0, 1, 2};
bool g_folderHintShown = false;  // the share hint is shown once per program run

}  // namespace

CAlgorithmTestDlg::CAlgorithmTestDlg(wxWindow* parent, CSaveCfg* command, ISecretStore* secrets)
    : CHalvorBaseDlg(parent, IDD, U("算法评测工具"), wxDefaultPosition, wxSize(1100, 720)),
      m_command(command),
      m_secrets(secrets ? secrets : &CDesktopSecretStore::Instance()) {
    skin::SetProgramIcon(this);
    CreateControls();
    m_closing = 0;
    m_symbologies.Load();
    // Needs the controls, since it writes the saved values straight into them.
    LoadSettings();
    if (m_command) {
        // Comes last of the set-up: once attached, the worker may enter PollDevice while the
        // constructor is still running, so flags and controls must be ready.
        m_command->ConsoleSlot().Attach(this);
        m_attached = true;
    }
    Bind(wxEVT_CLOSE_WINDOW, &CAlgorithmTestDlg::OnClose, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Enter closes with OK: the worker's part ends first.
        Shutdown();
        EndModal(wxID_OK);
    }, wxID_OK);
}

// Covers a dialog destroyed without being closed; after a normal close Shutdown returns at once.
CAlgorithmTestDlg::~CAlgorithmTestDlg() { Shutdown(); }

wxWindow* CAlgorithmTestDlg::StartButton() const { return m_start; }

void CAlgorithmTestDlg::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);

    auto* library = new wxStaticBoxSizer(wxVERTICAL, this, U("图库路径"));
    auto* fields = new wxFlexGridSizer(2, 4, 4);
    auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, U(text)); };
    m_mode = new wxChoice(this, IDC_MODE);
    m_mode->Append(U("AI+条码评估"));
    m_mode->Append(U("AI"));
    m_mode->Append(U("条码评估"));
    m_mode->SetSelection(0);
    m_threadEdit = new wxTextCtrl(this, IDC_THREAD, "1");
    m_shareEdit = new wxTextCtrl(this, IDC_SHARE);
    m_userEdit = new wxTextCtrl(this, IDC_USER);
    m_passwordEdit = new wxTextCtrl(this, IDC_PASSWORD, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    fields->Add(label("模式:"));
    fields->Add(m_mode, 1, wxEXPAND);
    fields->Add(label("线程数:"));
    fields->Add(m_threadEdit, 1, wxEXPAND);
    fields->Add(label("网络路径:"));
    fields->Add(m_shareEdit, 1, wxEXPAND);
    fields->Add(label("用户名:"));
    fields->Add(m_userEdit, 1, wxEXPAND);
    fields->Add(label("密码:"));
    fields->Add(m_passwordEdit, 1, wxEXPAND);
    fields->AddGrowableCol(1);
    library->Add(fields, 0, wxEXPAND | wxALL, 4);
    m_folders = new CListCtrlEx(this, IDC_FOLDERS, wxDefaultPosition, wxSize(420, 140));
    m_folders->InsertColumn(0, U("序号"), 140);
    // 420 - 150 gives 270, which with the 140 of the number column fills 410 of the list's 420
    // pixels.
    m_folders->InsertColumn(1, U("路径"), std::max(100, 420 - 150));
    m_folders->SetShowSelectionAlways(true);
    library->Add(m_folders, 1, wxEXPAND | wxALL, 4);
    auto* folderButtons = new wxBoxSizer(wxHORIZONTAL);
    m_add = new CCancelButton(this, IDC_ADD, U("添加"), wxDefaultPosition, wxSize(60, 26));
    m_delete = new CCancelButton(this, IDC_DELETE, U("删除"), wxDefaultPosition, wxSize(60, 26));
    folderButtons->Add(m_add, 0, wxRIGHT, 6);
    folderButtons->Add(m_delete);
    library->Add(folderButtons, 0, wxALL, 4);
    upper->Add(library, 1, wxEXPAND | wxALL, 4);

    auto* configBox = new wxStaticBoxSizer(wxVERTICAL, this, U("算法自定义配置(json)"));
    m_config = new wxTextCtrl(this, IDC_CONFIG, wxString(), wxDefaultPosition, wxSize(400, 200),
                              wxTE_MULTILINE | wxTE_RICH2);
    configBox->Add(m_config, 1, wxEXPAND | wxALL, 4);
    upper->Add(configBox, 1, wxEXPAND | wxALL, 4);
    top->Add(upper, 0, wxEXPAND);

    auto* runButtons = new wxBoxSizer(wxHORIZONTAL);
    m_start = new CCancelButton(this, IDC_START, U("开始"), wxDefaultPosition, wxSize(60, 26));
    m_export = new CCancelButton(this, IDC_EXPORT, U("导出"), wxDefaultPosition, wxSize(60, 26));
    m_clear = new CCancelButton(this, IDC_CLEAR, U("清空"), wxDefaultPosition, wxSize(60, 26));
    // With wxST_NO_AUTORESIZE the label keeps its width when SetStatus changes the text, so no new
    // layout is needed.
    m_status = new wxStaticText(this, IDC_STATUS, wxString(), wxDefaultPosition, wxSize(500, -1),
                                wxST_NO_AUTORESIZE);
    runButtons->Add(m_start, 0, wxRIGHT, 6);
    runButtons->Add(m_export, 0, wxRIGHT, 6);
    runButtons->Add(m_clear, 0, wxRIGHT, 12);
    runButtons->Add(m_status, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(runButtons, 0, wxEXPAND | wxALL, 4);

    m_results = new CListCtrlEx(this, IDC_RESULTS, wxDefaultPosition, wxSize(1000, 300));
    const char* titles[] = {"结果", "图像路径", "解码时间", "类型", "条码数量", "条码", "PPM", "质量", "条码区域", "定位区域"};
    // The ten titles match cells 0 to 9 that ShowResult writes. They are also kept in m_titles,
    // because ExportTo passes them on with the table's cells.
    for (int i = 0; i < 10; ++i) {
        m_titles.push_back(U(titles[i]));
        m_results->InsertColumn(i, m_titles.back(), 100);
    }
    top->Add(m_results, 1, wxEXPAND | wxALL, 4);
    SetSizer(top);

    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!g_folderHintShown) {
            g_folderHintShown = true;
            UiServices().MessageBox(U("请选择网络映射盘上对应的目录!"), "Vendrix", MB_OK);
        }
        wxDirDialog browse(this, wxString(), wxGetHomeDir() + "/Desktop", wxDD_DIR_MUST_EXIST);
        if (browse.ShowModal() == wxID_OK) AddFolder(browse.GetPath());
    });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteFolder(); });
    m_start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartOrStop(); });
    m_export->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const wxString path = ChooseFileToSave(this, wxT("xlsx (*.xlsx)|*.xlsx"), SaveFileType::Fixed);
        if (!path.empty()) ExportTo(path);
    });
    m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearResults(); });
}

wxString CAlgorithmTestDlg::StatusText() const { return m_status->GetLabel(); }

void CAlgorithmTestDlg::SetStatus(const wxString& text) { m_status->SetLabel(text); }

// The count is read before the insertion, so with two rows present the new one gets index 2 and
// the label "3". Column 1 is what CurrentSettings later reads as the folder.
void CAlgorithmTestDlg::AddFolder(const wxString& browsed) {
    const long row = m_folders->InsertItem(m_folders->GetItemCount(), wxString::Format("%d", m_folders->GetItemCount() + 1));
    m_folders->SetItemText(row, 1, ShareFolderText(browsed));
}

// Keeps a row selected so that several can be deleted in turn, then renumbers column 0. Deleting
// index 0 of three selects the row that moved up to 0; deleting index 2 leaves a count of 2, so
// index 1 is selected.
void CAlgorithmTestDlg::DeleteFolder() {
    const long selected = m_folders->GetFirstSelected();
    if (selected < 0) return;
    m_folders->DeleteItem(selected);
    const int count = m_folders->GetItemCount();
    if (count > 0) m_folders->Select(selected < count ? selected : count - 1);
    for (int i = 0; i < count; ++i) m_folders->SetItemText(i, 0, wxString::Format("%d", i + 1));
}

// Source of both the job and the saved settings, so the two agree. No selection counts as mode 0,
// and a thread text that is not wholly a number gives 0: "8" yields 8, while "8x" or an empty
// field yields 0.
AlgorithmSettings CAlgorithmTestDlg::CurrentSettings() const {
    AlgorithmSettings s;
    const int mode = m_mode->GetSelection();
    s.mode = mode >= 0 ? kModeValues[mode] : 0;
    long thread = 0;
    s.thread = m_threadEdit->GetValue().ToLong(&thread) ? static_cast<int>(thread) : 0;
    s.sharePath = m_shareEdit->GetValue();
    s.userName = m_userEdit->GetValue();
    s.password = m_passwordEdit->GetValue();
    for (int i = 0; i < m_folders->GetItemCount(); ++i) s.folders.push_back(m_folders->GetItemText(i, 1));
    s.configuration = m_config->GetValue();
    return s;
}

bool CAlgorithmTestDlg::BuildJob(wxString& json) {
    const AlgorithmSettings s = CurrentSettings();
    AlgorithmJob job{s.mode, s.thread, s.sharePath, s.userName, s.password, s.configuration, s.folders};
    if (!BuildAlgorithmJob(job, json)) return false;
    // The share path is kept with "/" as it went into the job.
    wxString share = s.sharePath;
    share.Replace("\\", "/");
    // ChangeValue sends no text event. StartOrStop saves the settings after this, so the stored
    // path has the "/" form too: \\srv\img is kept as //srv/img.
    m_shareEdit->ChangeValue(share);
    return true;
}

// Locks fields that describe the running job. The configuration text and the folder list stay
// enabled; edits there reach only the next job, as m_jobHex is built at the start.
void CAlgorithmTestDlg::EnableControls(bool enable) {
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_mode, m_threadEdit, m_userEdit, m_passwordEdit, m_shareEdit,
                                                        m_add, m_delete})
        w->Enable(enable);
}

// One button serves both ways, chosen by m_running. Neither branch talks to the device: the flags
// are picked up by PollDevice, so the UI does not wait for an answer.
void CAlgorithmTestDlg::StartOrStop() {
    if (m_running.load()) {
        m_start->SetLabel(U("开始"));
        m_running = 0;
        m_stopPending = 1;
        EnableControls(true);
        return;
    }
    // Both checks come before any state changes, so a refused start leaves the button, the flags
    // and the fields as they were.
    if (!IsConfigurationValid(m_config->GetValue())) {
        UiServices().MessageBox(U("算法配置格式错误!"), "Vendrix", MB_OK);
        return;
    }
    wxString json;
    if (!BuildJob(json)) return;
    m_jobHex = AlgorithmJobHex(json);
    m_table.StartRun();
    m_start->SetLabel(U("停止"));
    m_running = 1;
    // Raised after m_jobHex is complete, because the worker reads that string as soon as it sees
    // this flag.
    m_startPending = 1;
    EnableControls(false);
    // Follows the flags, so a message box about the password does not hold up the start.
    SaveSettings();
}

// Each pass sends a pending start, then a pending stop, then tries to read one result, and sleeps
// a millisecond when there is none. It returns only when m_closing is set.
int CAlgorithmTestDlg::PollDevice() {
    // Set before m_closing is tested. Shutdown writes m_closing and then reads this flag, so
    // either it sees the entry and waits, or the worker sees the closing and sends nothing.
    m_pollEntered = 1;
    if (m_closing.load()) {
        m_pollFinished = 1;
        return 0;
    }
    bool started = false;
    while (!m_closing.load()) {
        // Fetched anew on each pass, as the connection may come and go. Without one the pending
        // flags stay raised and are served once a link exists.
        CQXDeviceDataStream* link = m_command ? m_command->Connection() : nullptr;
        if (!link) {
            platform::SleepMs(1);
            continue;
        }
        int n = 0;
        bool got = false;
        if (m_startPending.load()) {
            started = true;
            // Controls belong to the UI thread, so the text is queued to it and not set from here.
            CallAfter([this] { SetStatus(U("正在遍历网络目录...")); });
            m_startPending = 0;
            const wxString command = "INCAAS" + m_jobHex;
            // Held for the whole command and its answer, so that no other holder of the lock can
            // slip an exchange in between.
            std::lock_guard<std::recursive_mutex> exchange(m_command->ExchangeLock());
            m_command->SendCommand(command.wc_str(), L"", &n, &got, false);
            ++m_commandsSent;
        }
        if (m_stopPending.load()) {
            // A stop sent here makes the one after the loop unnecessary.
            started = false;
            m_stopPending = 0;
            std::lock_guard<std::recursive_mutex> exchange(m_command->ExchangeLock());
            m_command->SendCommand(L"INCAAE0", L"", &n, &got, false);
            ++m_commandsSent;
        }
        std::shared_ptr<AlgorithmTestResult> result;
        {
            std::lock_guard<std::recursive_mutex> exchange(m_command->ExchangeLock());
            if (link->ReadIncoming() <= 0) {
                // nothing read
            } else if (link->Transport() && link->IsNetwork() && link->LastFrameKind() == netframe::kKindText &&
                       link->LastFrameType() == netframe::kTypeCommandResult) {
                // The parser works on the link's received bytes, so it runs while the exchange
                // lock is held. The shared pointer takes over the returned object; a null result
                // is simply not posted.
                result.reset(ParseNetworkJsonResult(link->ReceivedBytes(), link->ReceivedLength()));
            }
        }
        // The lambda holds its own reference, which keeps the result alive until the UI thread
        // runs it. After a result the loop reads again without sleeping, so a burst is drained
        // quickly.
        if (result) CallAfter([this, result] { ShowResult(result); });
        else platform::SleepMs(1);
    }
    // Shutdown raises m_stopPending together with m_closing, and the loop may end before serving
    // it. A run still marked as started is therefore stopped here, or the reader would go on with
    // the job.
    if (started && m_command && m_command->Connection()) {
        int n = 0;
        bool got = false;
        std::lock_guard<std::recursive_mutex> exchange(m_command->ExchangeLock());
        m_command->SendCommand(L"INCAAE0", L"", &n, &got, false);
    }
    // Must stay the last access to a member: Shutdown waits for this flag, and the dialog may be
    // destroyed afterwards.
    m_pollFinished = 1;
    return 0;
}

// Runs on the UI thread. The table decides what happens to the list: old rows stay through a new
// start until a result asks for clearing, which must precede the insertion or the new row would be
// lost as well.
void CAlgorithmTestDlg::ShowResult(std::shared_ptr<AlgorithmTestResult> result) {
    const CAlgorithmResultTable::Added added = m_table.Add(*result, &m_symbologies);
    SetStatus(added.status);
    if (added.runOver) EndRun();
    if (added.clearListFirst) m_results->DeleteAllItems();
    const long row = m_results->InsertItem(m_results->GetItemCount(), added.cells[0]);
    for (int i = 1; i < 10; ++i) m_results->SetItemText(row, i, added.cells[i]);
}

// Leaves the same state as pressing stop, including m_stopPending, so the worker sends the stop
// command also when the results themselves end the run.
void CAlgorithmTestDlg::EndRun() {
    m_start->SetLabel(U("开始"));
    m_running = 0;
    m_stopPending = 1;
    EnableControls(true);
}

// The length test counts bytes in the OEM code page plus the terminator: 1023 bytes still pass and
// 1024 are refused. Where a character takes two bytes, 600 of them already make 1200.
bool CAlgorithmTestDlg::ExportTo(const wxString& chosen) {
    // The workbook is an XLSX file and is named so.
    const wxString path = WorkbookPath(chosen);
    if (!MayReplaceWrittenFile(chosen, path)) return false;
    // The path must fit the 1024-byte buffer the exporter was given.
    if (platform::WideToCodePage(path.ToStdWstring(), platform::OemCodePage()).size() + 1 > 1024) return false;
    // The rows come from m_table and not from the list control.
    return ExportXlsTable(m_titles, path, m_table.ExportCells());
}

// List and table are cleared together, since the export reads the table. A run is not stopped, so
// later results start filling both again.
void CAlgorithmTestDlg::ClearResults() {
    SetStatus(wxString());
    m_results->DeleteAllItems();
    m_table.Clear();
}

void CAlgorithmTestDlg::SaveSettings() {
    const AlgorithmSettingsSaved saved = SaveAlgorithmSettings(WithTrailingSeparator(SettingsFolder()),
                                                               CurrentSettings(), *m_secrets);
    if (!saved.passwordProtected)
        UiServices().MessageBox(U("没有可用的密钥服务, 密码未保存, 仅在本次运行中保留。"), "Vendrix", MB_OK);
}

// Expects an empty folder list, as the constructor provides; the saved folders are appended, so a
// second call would list them twice. Row 0 stays selected for a mode that kModeValues does not
// hold.
void CAlgorithmTestDlg::LoadSettings() {
    const AlgorithmSettings s = LoadAlgorithmSettings(WithTrailingSeparator(SettingsFolder()), *m_secrets);
    m_shareEdit->ChangeValue(s.sharePath);
    m_userEdit->ChangeValue(s.userName);
    m_passwordEdit->ChangeValue(s.password);
    m_threadEdit->ChangeValue(wxString::Format("%d", s.thread));
    m_mode->SetSelection(0);
    for (int i = 0; i < 3; ++i)
        if (kModeValues[i] == s.mode) m_mode->SetSelection(i);
    for (const wxString& folder : s.folders) {
        const long row = m_folders->InsertItem(m_folders->GetItemCount(), wxString::Format("%d", m_folders->GetItemCount() + 1));
        m_folders->SetItemText(row, 1, folder);
    }
    if (!s.configuration.empty()) {
        m_config->AppendText(s.configuration);
        m_config->ShowPosition(m_config->GetLastPosition());
    }
}

void CAlgorithmTestDlg::Shutdown() {
    if (m_shutDown) return;
    // Set before the wait below, which dispatches events: a close arriving there calls Shutdown
    // again and must return at once.
    m_shutDown = true;
    m_stopPending = 1;
    m_closing = 1;
    // m_attached is set only with a non-null m_command, so the code below can use the pointer
    // without a test.
    if (!m_attached.load()) return;
    // The worker may be inside PollDevice: let it finish (it posts results and may
    // send the stop), dispatching events meanwhile, for at most a minute.
    const uint64_t end = platform::GetTickMs64() + 60000;
    while (m_pollEntered.load() && !m_pollFinished.load() && platform::GetTickMs64() < end) {
        // Without an active event loop there is nothing to dispatch, and the wait only sleeps.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
        platform::SleepMs(1);
    }
    // Detached after the wait, so the slot link stays up while PollDevice finishes.
    m_command->ConsoleSlot().Detach(this);
    m_attached = false;
}

// A modal dialog is ended through its own loop; otherwise Skip lets the default close handling go
// on.
void CAlgorithmTestDlg::OnClose(wxCloseEvent& e) {
    Shutdown();
    if (IsModal()) EndModal(wxID_CANCEL);
    else e.Skip();
}
