#include "batch/ui/DeviceBatchPages.h"

#include "connection/DeviceInfo.h"
#include "connection/QXDataStreamMnt.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxString PageText(const wchar_t* key, const wchar_t* defaultText) { return TranslateText(key, wxString(defaultText)); }

wxCheckBox* MakeCheck(wxWindow* parent, wxWindowID id, const wchar_t* key, const wchar_t* text, bool checked) {
    auto* box = new wxCheckBox(parent, id, PageText(key, text));
    box->SetValue(checked);
    return box;
}

COKButton* MakeStart(wxWindow* parent) {
    return new COKButton(parent, kIdStart, PageText(L"IDD_DLG_BAT_START", L"开始"));
}

}  // namespace

// ---------------------------------------------------------------- copy

CDeviceBatchCopyDlg::CDeviceBatchCopyDlg(wxWindow* parent, CBatchJobQueue* queue)
    : CBatBaseDlg(parent, &m_copy), m_copy(queue) {
    m_match = MakeCheck(this, kIdMatchName, L"ID_MATCH_DEVICE_NAME", L"匹配设备名称", true);
    m_connected = MakeCheck(this, kIdConnected, L"ID_OPT_CONNECT_DEVICE", L"操作已经连接设备", false);
    m_start = MakeStart(this);
    m_sourceLabel = new wxStaticText(this, kIdSourceLabel,
                                     PageText(L"ID_DEVICE_BATCH_SELECT_COPY_DEVICE", L"请选择要复制的设备"));
    m_sources = new wxChoice(this, kIdSourceList);
    CreateResultList(kIdResultList);
    RefreshSourceDevices();
    m_copy.matchName = m_match->GetValue() ? 1 : 0;
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_copy.matchName = m_match->GetValue() ? 1 : 0; }, kIdMatchName);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); }, kIdStart);
    ApplyDefaultFont();
    RecalcLayout();
}

CDeviceBatchCopyDlg::~CDeviceBatchCopyDlg() { StopRun(); }

bool CDeviceBatchCopyDlg::OnPageEnter() {
    RefreshSourceDevices();
    return true;
}

void CDeviceBatchCopyDlg::RefreshSourceDevices() {
    DeviceRecordList list;
    CQXDataStreamMnt::Instance()->WaitForLocalDevices();
    CQXDataStreamMnt::Instance()->AppendLocalDevices(list);
    m_sources->Clear();
    m_sourceRecords.clear();
    int noted = -1;
    for (const DeviceRecordPtr& record : list) {
        if (!record || !record->catalogueModel) continue;
        const wxString text = wxString::Format(wxT("%s(%s:%s)"), record->catalogueModel->m_name,
                                               PageText(L"Serial Number", L"序列号"), record->serialNumber);
        auto copy = std::make_unique<DeviceRecord>();
        copy->CopyFrom(*record);
        m_sourceRecords.push_back(std::move(copy));
        const int index = m_sources->Append(text);
        if (text == m_rememberedSource) noted = index;
    }
    if (noted >= 0) {
        m_sources->SetSelection(noted);
    } else if (m_sources->GetCount() > 0) {
        m_sources->SetSelection(0);
        m_rememberedSource = m_sources->GetString(0);
    }
}

void CDeviceBatchCopyDlg::OnStart() {
    if (m_copy.IsRunning()) {
        if (m_copy.deviceChanged.exchange(0) != 0) {
            m_sources->Clear();
            m_sourceRecords.clear();
        }
        StopRun();
        return;
    }
    const int selection = m_sources->GetSelection();
    if (selection == wxNOT_FOUND || static_cast<size_t>(selection) >= m_sourceRecords.size()) {
        ShowMessageBox(PageText(L"ID_ERROR_COPY_NONE", L"请选择一台要拷贝的设备!"), MB_OK);
        return;
    }
    SetStartText(m_start, true);
    m_copy.Start(*m_sourceRecords[static_cast<size_t>(selection)], m_connected->GetValue());
}

bool CDeviceBatchCopyDlg::StopRun() {
    return StopPageRun(m_start);
}

void CDeviceBatchCopyDlg::RecalcLayout() {
    if (!m_list) return;
    const wxRect band = Band();
    const int R = g_batchRowHeight, B = g_batchButtonWidth;
    const int left = band.GetLeft(), right = band.GetRight() + 1, top = band.GetTop(), bottom = band.GetBottom() + 1;
    const int w = band.width, a = (w - B - 16) / 2;
    Place(m_match, left + 4, top + 4, a, R);
    Place(m_connected, left + a + 8, top + 4, w - B - a - 16, R);
    Place(m_start, right - B - 4, top + 4, B, R);
    const int y2 = top + 4 + R;
    Place(m_sourceLabel, left + 4, y2 + 8, w / 2 - 12, R);
    Place(m_sources, left + w / 2, y2 + 4, w - w / 2 - 4, R);
    Place(m_list, left + 4, y2 + R + 12, right - left - 8, std::max(0, bottom - 4 - (y2 + R + 12)));
}

// ---------------------------------------------------------------- settings file

CDeviceBatchFileCopyDlg::CDeviceBatchFileCopyDlg(wxWindow* parent, CBatchJobQueue* queue)
    : CBatBaseDlg(parent, &m_file), m_file(queue) {
    m_path = new wxTextCtrl(this, kIdFilePath, wxString());
    m_choose = new CCancelButton(this, kIdChooseFile, PageText(L"ID_DEVICE_BATCHUPGRADE_CHOOSE", L"选择文件"));
    m_match = MakeCheck(this, kIdMatchName, L"ID_MATCH_DEVICE_NAME", L"匹配设备名称", true);
    m_connected = MakeCheck(this, kIdConnected, L"ID_OPT_CONNECT_DEVICE", L"操作已经连接设备", false);
    m_start = MakeStart(this);
    CreateResultList(kIdResultList);
    m_file.matchName = 1;
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_file.matchName = m_match->GetValue() ? 1 : 0; }, kIdMatchName);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChooseFile(); }, kIdChooseFile);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); }, kIdStart);
    ApplyDefaultFont();
    RecalcLayout();
}

CDeviceBatchFileCopyDlg::~CDeviceBatchFileCopyDlg() { StopRun(); }

void CDeviceBatchFileCopyDlg::OnChooseFile() {
    wxFileDialog dialog(this, wxString(), wxString(), wxString(),
                        wxT("Vendrix Files (*.xml)|*.xml"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) m_path->SetValue(dialog.GetPath());
}

void CDeviceBatchFileCopyDlg::OnStart() {
    if (m_file.IsRunning()) {
        StopRun();
        return;
    }
    const wxString path = m_path->GetValue();
    if (path.empty()) {
        ShowMessageBox(PageText(L"ID_DEVICE_UPGRADE_ERROR", L"文件不能为空?"), MB_OK);
        return;
    }
    if (!m_file.LoadSettingsFile(path)) {
        ShowMessageBox(PageText(L"ID_DEVICE_UPGRADE_ERROR_INVALID", L"无效文件!"), MB_OK);
        return;
    }
    SetStartText(m_start, true);
    m_file.Start(m_connected->GetValue());
}

bool CDeviceBatchFileCopyDlg::StopRun() {
    return StopPageRun(m_start);
}

void CDeviceBatchFileCopyDlg::RecalcLayout() {
    if (!m_list) return;
    const wxRect band = Band();
    const int R = g_batchRowHeight, B = g_batchButtonWidth;
    const int left = band.GetLeft(), right = band.GetRight() + 1, top = band.GetTop(), bottom = band.GetBottom() + 1;
    const int w = band.width, a = (w - B - 16) / 2;
    Place(m_path, left + 4, top + 4, w - 2 * B - 16, R);
    Place(m_choose, right - 2 * B - 4, top + 4, B - 4, R);
    Place(m_start, right - B - 4, top + 4, B, R);
    Place(m_match, left + 4, top + R + 8, a, R);
    Place(m_connected, left + a + 8, top + R + 8, w - B - a - 16, R);
    Place(m_list, left + 4, top + 2 * R + 12, right - left - 8, std::max(0, bottom - 4 - (top + 2 * R + 12)));
}

// ---------------------------------------------------------------- factory

CDeviceBatchFactoryDlg::CDeviceBatchFactoryDlg(wxWindow* parent, CBatchJobQueue* queue)
    : CBatBaseDlg(parent, &m_factory), m_factory(queue) {
    CreateResultList(kIdResultList);
    m_confirm = MakeCheck(this, kIdMatchName, L"ID_FACTORY_RESET_USER_INFO", L"用户确认恢复出厂", true);
    m_connected = MakeCheck(this, kIdConnected, L"ID_OPT_CONNECT_DEVICE", L"操作已经连接设备", false);
    m_start = MakeStart(this);
    m_factory.confirm = [this](const DeviceRecord&) { return OnConfirmReset(); };
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); }, kIdStart);
    ApplyDefaultFont();
    RecalcLayout();
}

CDeviceBatchFactoryDlg::~CDeviceBatchFactoryDlg() { StopRun(); }

void CDeviceBatchFactoryDlg::OnStart() {
    if (m_factory.IsRunning()) {
        StopRun();
        return;
    }
    SetStartText(m_start, true);
    m_factory.Start(m_connected->GetValue());
}

bool CDeviceBatchFactoryDlg::StopRun() {
    return StopPageRun(m_start);
}

bool CDeviceBatchFactoryDlg::OnConfirmReset() {
    if (!m_confirm->GetValue()) return true;
    return ShowMessageBox(PageText(L"ID_FACTORY_RESET_INFO", L"确认要恢复出厂默认?"), MB_OKCANCEL) == IDOK;
}

void CDeviceBatchFactoryDlg::RecalcLayout() {
    if (!m_start) return;
    const wxRect band = Band();
    const int R = g_batchRowHeight, B = g_batchButtonWidth;
    const int left = band.GetLeft(), right = band.GetRight() + 1, top = band.GetTop(), bottom = band.GetBottom() + 1;
    const int w = band.width, a = (w - B - 16) / 2, y1 = top + 4;
    Place(m_confirm, left + 4, y1, a + 20, R);
    Place(m_connected, left + a + 28, y1, right - B - (left + a + 28) - 8, R);
    Place(m_start, right - B - 4, y1, B, R);
    Place(m_list, left + 4, y1 + R + 4, right - left - 8, std::max(0, bottom - 4 - (y1 + R + 4)));
}
