#include "batch/ui/BrisyncDlg.h"

#include "connection/SaveCfg.h"
#include "devicelink/include/QxDataStream.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/SpreadsheetExport.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/SaveFileDialog.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

struct Placed {
    int id;
    const wchar_t* text;
    int x, y, w, h;
};

const Placed kChecks[] = {
    {CBrisyncDlg::IDC_SAVE_TO_FILE, L"Save to file", 8, 46, 70, 12},
    {CBrisyncDlg::IDC_AUTO_NAMING, L"Auto Naming", 8, 64, 70, 12},
    {CBrisyncDlg::IDC_SERIAL, L"Serial Number", 166, 82, 74, 12},
    {CBrisyncDlg::IDC_TIME_STAMP, L"Time Stamp", 244, 82, 70, 12},
};
// The first of each group starts the group.
const Placed kRadios[] = {
    {CBrisyncDlg::IDC_US, L"US :MM/DD/YYYY,HH:MM:SS", 8, 28, 104, 12},
    {CBrisyncDlg::IDC_EU, L"EU :DD/MM/YYYY,HH:MM:SS", 114, 28, 104, 12},
    {CBrisyncDlg::IDC_CN, L"CN :YYYY/MM/DD,HH:MM:SS", 220, 28, 108, 12},
    {CBrisyncDlg::IDC_TXT, L"TXT", 112, 46, 34, 12},
    {CBrisyncDlg::IDC_CSV, L"CSV", 148, 46, 34, 12},
    {CBrisyncDlg::IDC_WINDOWS, L"Windows", 44, 82, 50, 12},
    {CBrisyncDlg::IDC_UNIX, L"Unix", 94, 82, 36, 12},
};
const Placed kButtons[] = {
    {CBrisyncDlg::IDC_GET_TIME, L"Get Time", 124, 8, 56, 14},
    {CBrisyncDlg::IDC_SET_TIME, L"Set Time", 184, 8, 56, 14},
    {CBrisyncDlg::IDC_FOLDER, L"...", 82, 45, 24, 14},
    {CBrisyncDlg::IDC_GET_BARCODES, L"Get Barcodes", 8, 100, 72, 16},
    {CBrisyncDlg::IDC_DELETE, L"Delete Barcodes", 86, 100, 80, 16},
    {CBrisyncDlg::IDC_EXPORT, L"Export", 8, 140, 60, 16},
};

const wchar_t* const kColumnEntries[] = {L"SN", L"Time", L"Data"};

struct TaskCall {
    CBrisyncRetrieval* retrieval;
    BrisyncRunValues* values;
};

}  // namespace

CBrisyncDlg::CBrisyncDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    m_retrieval = std::make_unique<CBrisyncRetrieval>(nullptr, static_cast<IBrisyncSink*>(this));
    BuildControls();
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGetTime(); }, IDC_GET_TIME);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnWriteTime(); }, IDC_SET_TIME);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGetBarcodes(); }, IDC_GET_BARCODES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteBarcodes(); }, IDC_DELETE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, IDC_EXPORT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFolder(); }, IDC_FOLDER);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoNaming(); }, IDC_AUTO_NAMING);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCustomNameChange(); }, IDC_FILE_NAME);
    for (int id : {IDC_US, IDC_EU, IDC_CN})
        Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnTimeFormat(id); }, id);
}

CBrisyncDlg::~CBrisyncDlg() = default;

void CBrisyncDlg::SetCommandObject(CSaveCfg* cfg) {
    m_cfg = cfg;
    m_retrieval = std::make_unique<CBrisyncRetrieval>(cfg, static_cast<IBrisyncSink*>(this));
}

void CBrisyncDlg::BuildControls() {
    SetClientSize(ConvertDialogToPixels(wxSize(336, 300)));
    auto rect = [this](const Placed& p) {
        return std::make_pair(ConvertDialogToPixels(wxPoint(p.x, p.y)), ConvertDialogToPixels(wxSize(p.w, p.h)));
    };
    m_time = new wxTextCtrl(this, IDC_TIME, wxString(), ConvertDialogToPixels(wxPoint(8, 8)),
                            ConvertDialogToPixels(wxSize(110, 14)));
    for (const Placed& p : kButtons) {
        auto [at, size] = rect(p);
        m_controls.emplace_back(p.id, new wxButton(this, p.id, p.text, at, size));
    }
    for (const Placed& p : kChecks) {
        auto [at, size] = rect(p);
        m_controls.emplace_back(p.id, new wxCheckBox(this, p.id, p.text, at, size));
    }
    for (const Placed& p : kRadios) {
        auto [at, size] = rect(p);
        const bool first = p.id == IDC_US || p.id == IDC_TXT || p.id == IDC_WINDOWS;
        m_controls.emplace_back(p.id, new wxRadioButton(this, p.id, p.text, at, size, first ? wxRB_GROUP : 0));
    }
    new wxStaticText(this, wxID_ANY, wxT("Line Feed"), ConvertDialogToPixels(wxPoint(8, 84)),
                     ConvertDialogToPixels(wxSize(36, 10)));
    m_name = new wxTextCtrl(this, IDC_FILE_NAME, wxString(), ConvertDialogToPixels(wxPoint(82, 63)),
                            ConvertDialogToPixels(wxSize(150, 14)));
    m_name->SetMaxLength(259);
    const wxString separators[] = {wxT(","), wxT(";"), wxT("tab")};
    m_separator = new wxComboBox(this, IDC_SEPARATOR, wxT(","), ConvertDialogToPixels(wxPoint(132, 81)),
                                 ConvertDialogToPixels(wxSize(32, 14)), 3, separators);
    m_separator->SetMaxLength(99);
    for (int c = 0; c < 3; ++c) {
        const int x = 8 + c * 108;
        new wxStaticText(this, IDC_COLUMN1_LABEL + c, wxString::Format(wxT("Colomn %d"), c + 1),
                         ConvertDialogToPixels(wxPoint(x, 124)), ConvertDialogToPixels(wxSize(40, 10)));
        m_columns[c] = new wxChoice(this, IDC_COLUMN1 + c, ConvertDialogToPixels(wxPoint(x + 40, 122)),
                                    ConvertDialogToPixels(wxSize(44, 14)));
        m_controls.emplace_back(IDC_USE_COLUMN1 + c,
                                new wxCheckBox(this, IDC_USE_COLUMN1 + c, wxString(),
                                               ConvertDialogToPixels(wxPoint(x + 88, 123)),
                                               ConvertDialogToPixels(wxSize(12, 12))));
    }
    m_view = new wxTextCtrl(this, IDC_VIEW, wxString(), ConvertDialogToPixels(wxPoint(8, 162)),
                            ConvertDialogToPixels(wxSize(320, 130)),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxHSCROLL);
}

wxCheckBox* CBrisyncDlg::Check(int id) const {
    for (const auto& [cid, w] : m_controls)
        if (cid == id) return dynamic_cast<wxCheckBox*>(w);
    return nullptr;
}

wxRadioButton* CBrisyncDlg::Radio(int id) const {
    for (const auto& [cid, w] : m_controls)
        if (cid == id) return dynamic_cast<wxRadioButton*>(w);
    return nullptr;
}

bool CBrisyncDlg::OnInitDialog() {
    if (m_initialised) return true;
    m_initialised = true;
    ApplyDefaultFont();
    SetTitle(TranslateText(wxT("ID_BATCH_DATA"), wxString(L"批量获取数据")));
    m_separator->SetSelection(0);
    // The English dialog keeps its column lists sorted: Data, SN, Time.
    const bool english = g_uiLanguageId.load() == 1033;
    const int order[2][3] = {{0, 1, 2}, {2, 0, 1}};
    for (int c = 0; c < 3; ++c) {
        m_columns[c]->Clear();
        for (int kind : order[english ? 1 : 0])
            m_columns[c]->Append(kColumnEntries[kind], reinterpret_cast<void*>(static_cast<intptr_t>(kind)));
        m_columns[c]->SetSelection(c);
        Check(IDC_USE_COLUMN1 + c)->SetValue(true);
    }
    m_iniPath = BrisyncIniPath();
    m_options = LoadBrisyncOptions(m_iniPath);
    ShowOptions();
    ApplyNamingMode();
    return true;
}

void CBrisyncDlg::ShowOptions() {
    const BrisyncOptions& o = m_options;
    Radio(o.timeFormat == kTimeFormatUs ? IDC_US : o.timeFormat == kTimeFormatEu ? IDC_EU : IDC_CN)->SetValue(true);
    m_time->ChangeValue(o.time);
    Radio(o.isText == 1 ? IDC_CSV : IDC_TXT)->SetValue(true);
    Check(IDC_SAVE_TO_FILE)->SetValue(o.saveToFile);
    Check(IDC_AUTO_NAMING)->SetValue(o.autoNaming);
    Radio(o.isWindows == 1 ? IDC_UNIX : IDC_WINDOWS)->SetValue(true);
    m_separator->SetValue(o.separator);
    Check(IDC_SERIAL)->SetValue(o.displaySerial);
    Check(IDC_TIME_STAMP)->SetValue(o.displayDate);
}

BrisyncOptions CBrisyncDlg::ReadValues() const {
    BrisyncOptions o = m_options;
    o.timeFormat = Radio(IDC_US)->GetValue() ? kTimeFormatUs : Radio(IDC_EU)->GetValue() ? kTimeFormatEu : kTimeFormatCn;
    o.time = m_time->GetValue();
    o.isText = Radio(IDC_CSV)->GetValue() ? 1 : 0;
    o.saveToFile = Check(IDC_SAVE_TO_FILE)->GetValue();
    o.autoNaming = Check(IDC_AUTO_NAMING)->GetValue();
    o.isWindows = Radio(IDC_UNIX)->GetValue() ? 1 : 0;
    o.separator = m_separator->GetValue();
    o.displaySerial = Check(IDC_SERIAL)->GetValue();
    o.displayDate = Check(IDC_TIME_STAMP)->GetValue();
    return o;
}

void CBrisyncDlg::ApplyNamingMode() {
    m_updatingName = true;
    if (Check(IDC_AUTO_NAMING)->GetValue()) {
        m_name->ChangeValue(wxString());
        m_name->SetEditable(false);
    } else {
        m_name->ChangeValue(m_options.customFileName);
        m_name->SetEditable(true);
    }
    m_updatingName = false;
}

void CBrisyncDlg::OnAutoNaming() {
    m_options.autoNaming = Check(IDC_AUTO_NAMING)->GetValue();
    ApplyNamingMode();
}

void CBrisyncDlg::OnCustomNameChange() {
    if (m_updatingName || Check(IDC_AUTO_NAMING)->GetValue()) return;
    m_options.customFileName = m_name->GetValue().Left(259);
}

void CBrisyncDlg::RunOnWorker(int32_t (*task)(intptr_t, std::atomic<int32_t>*, WaitProgress*)) {
    TaskCall call{m_retrieval.get(), &m_runValues};
    CWaitDlg wait(GetParent() ? GetParent() : this);
    wait.SetTask(task, reinterpret_cast<intptr_t>(&call));
    wait.SetRunner(m_cfg);
    wait.ShowModal();
    ApplySinkChanges();
}

int32_t CBrisyncDlg::ReadTimeTask(intptr_t argument, std::atomic<int32_t>*, WaitProgress*) {
    return reinterpret_cast<TaskCall*>(argument)->retrieval->ReadDeviceTime();
}

int32_t CBrisyncDlg::RetrieveTask(intptr_t argument, std::atomic<int32_t>*, WaitProgress*) {
    auto* call = reinterpret_cast<TaskCall*>(argument);
    return call->retrieval->RetrieveBarcodes(*call->values);
}

void CBrisyncDlg::OnGetTime() {
    if (!m_cfg) return;
    RunOnWorker(&ReadTimeTask);
}

void CBrisyncDlg::OnWriteTime() {
    const DeviceDateTime t = ParseDeviceDateTime(m_time->GetValue().Left(19));
    if (m_queue) m_queue(wxT("WLSTMS") + FormatCompactDateTime(t));
}

void CBrisyncDlg::OnTimeFormat(int buttonId) {
    m_options = ReadValues();
    logout_line(5, __FILE__, __LINE__, "TimeFormat=%i", m_options.timeFormat);
    const int format = buttonId == IDC_US ? kTimeFormatUs : buttonId == IDC_EU ? kTimeFormatEu : kTimeFormatCn;
    if (m_queue) m_queue(wxString::Format(wxT("WLSTSF%d"), TimeStampFormatDigit(format)));
}

void CBrisyncDlg::OnDeleteBarcodes() {
    if (m_queue) m_queue(wxT("WLSCLF"));
}

void CBrisyncDlg::OnGetBarcodes() {
    if (!m_cfg) return;
    m_options = ReadValues();
    m_runValues.options = m_options;
    m_runValues.separatorBoxText = m_separator->GetValue();
    m_runValues.nameEditText = m_name->GetValue();
    const wxDateTime today = wxDateTime::Now();
    m_runValues.year = today.GetYear();
    m_runValues.month = int(today.GetMonth()) + 1;
    m_runValues.day = today.GetDay();
    RunOnWorker(&RetrieveTask);
}

void CBrisyncDlg::OnBrowseFolder() {
    wxString folder;
    if (m_chooseFolder) {
        folder = m_chooseFolder(this);
    } else {
        wxDirDialog choose(this, wxT("Please Select a Directory..."), m_options.filePath, wxDD_DEFAULT_STYLE);
        if (choose.ShowModal() == wxID_OK) folder = choose.GetPath();
    }
    if (!folder.empty()) m_options.filePath = folder.Left(259);
}

void CBrisyncDlg::OnExport() {
    m_options = ReadValues();
    std::vector<wxString> titles;
    std::vector<int> kinds;
    for (int c = 0; c < 3; ++c) {
        if (!Check(IDC_USE_COLUMN1 + c)->GetValue()) continue;
        const int selected = m_columns[c]->GetSelection();
        if (selected == wxNOT_FOUND) continue;
        titles.push_back(m_columns[c]->GetString(unsigned(selected)));
        kinds.push_back(int(reinterpret_cast<intptr_t>(m_columns[c]->GetClientData(unsigned(selected)))));
    }
    if (titles.empty()) return;
    wxString path;
    if (m_chooseExportPath) {
        path = m_chooseExportPath(this);
    } else {
        // The workbook is written as .xlsx; the file choice says so.
        path = ChooseFileToSave(this, wxT("xlsx (*.xlsx)|*.xlsx"), SaveFileType::Fixed);
    }
    if (path.empty() || path.utf8_string().size() > 1024) return;
    if (!ExportXlsTable(titles, path, BuildExportCells(*m_retrieval, kinds)))
        ShowMessageBox(TranslateText(wxT("ID_EXPORT_FAILED"), wxString(L"导出失败：文件无法写入。")), MB_ICONERROR);
}

void CBrisyncDlg::OnClose() {
    m_options = ReadValues();
    if (!m_iniPath.empty()) SaveBrisyncOptions(m_iniPath, m_options);
    m_endResult = IDCANCEL;
    if (IsModal()) EndModal(IDCANCEL);
    else Hide();
}

// ------------------------------------------------------------------ sink

void CBrisyncDlg::PostSinkChange(std::function<void()> change) {
    {
        std::lock_guard<std::mutex> lock(m_sinkLock);
        m_sinkChanges.push_back(std::move(change));
    }
    CallAfter([this] { ApplySinkChanges(); });
}

void CBrisyncDlg::ApplySinkChanges() {
    std::vector<std::function<void()>> changes;
    {
        std::lock_guard<std::mutex> lock(m_sinkLock);
        changes.swap(m_sinkChanges);
    }
    for (auto& c : changes) c();
}

void CBrisyncDlg::ClearView() {
    PostSinkChange([this] { m_view->Clear(); });
}

void CBrisyncDlg::AppendViewText(const wxString& text) {
    PostSinkChange([this, text] {
        m_view->SetInsertionPointEnd();
        m_view->WriteText(text);
    });
}

void CBrisyncDlg::ShowFileName(const wxString& name) {
    PostSinkChange([this, name] {
        m_updatingName = true;
        m_name->ChangeValue(name);
        m_updatingName = false;
        if (!Check(IDC_AUTO_NAMING)->GetValue()) m_options.customFileName = name;
    });
}

void CBrisyncDlg::ShowTime(const wxString& text) {
    PostSinkChange([this, text] { m_time->ChangeValue(text); });
}

int RunBrisyncDlg(wxWindow* parent, CSaveCfg* cfg, CBrisyncDlg::LiveCommandQueue queueLiveCommand) {
    CBrisyncDlg dlg(parent);
    dlg.SetCommandObject(cfg);
    dlg.SetLiveCommandQueue(std::move(queueLiveCommand));
    return dlg.ShowModal();
}
