#include "rfid/ui/RfidActionControls.h"

#include "connection/SaveCfg.h"
#include "controls/ButtonControls.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "pages/ui/CreateObject.h"
#include "rfid/ui/RfidUiHelpers.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/ModalGrab.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/WidgetSupport.h"
#include "shell/widgets/SpinStatic.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

using namespace rfidui;
using rfidcodec::AccessKind;

namespace {

// Raises the connection's read time-out for one request and puts the previous
// one back however the request ends.
class ReadTimeoutScope {
public:
    ReadTimeoutScope(CSaveCfg& cfg, int32_t ms) : m_cfg(cfg), m_previous(cfg.SetReadTimeout(ms)) {}
    ~ReadTimeoutScope() {
        if (m_previous > 0) m_cfg.SetReadTimeout(m_previous);
    }
    ReadTimeoutScope(const ReadTimeoutScope&) = delete;
    ReadTimeoutScope& operator=(const ReadTimeoutScope&) = delete;

private:
    CSaveCfg& m_cfg;
    int32_t m_previous;
};

// "@" + command + parameter with every reply item acknowledged.
bool Ask(CSaveCfg& cfg, const wxString& command, const wxString& parameter, wxString& value) {
    bool got = false;
    return cfg.QueryValue(command, parameter, value, &got, wxT("@"), true);
}

rfidcodec::NumberRange RangeOf(const wxString& rangeText, const wxChar* tag) {
    wxString value;
    return rfidcodec::ParseMinMax(CParse(rangeText, 1).GetString(value, tag));
}

// What differs between the tag operations' dialogs.
struct AccessLook {
    int templateId;
    wxSize units;  // dialog units
    const wchar_t* keyPrefix;
    const wchar_t* title;
    const wchar_t* password;
    const wchar_t* done;
    const wchar_t* failed;
};

const AccessLook& LookOf(AccessKind kind) {
    static const AccessLook looks[] = {
        {495, {295, 227}, L"ID_LOCK_TAG", L"锁标签", L"访问密码", L"锁标签成功.", L"锁标签失败!"},
        {494, {475, 253}, L"ID_READ_TAG", L"读标签", L"访问密码", L"读标签成功.", L"读标签失败!"},
        {489, {297, 246}, L"ID_WRITE_TAG", L"写标签", L"访问密码", L"写标签成功.", L"写标签失败!"},
        {496, {287, 183}, L"ID_KILL_TAG", L"杀标签", L"灭活密码", L"杀标签成功.", L"杀标签失败!"},
    };
    return looks[static_cast<int>(kind)];
}

}  // namespace

// ============================================================================ lock, read, write

CRfidAccessDlg::CRfidAccessDlg(wxWindow* parent, AccessKind kind, const wxString& params, const wxString& rangeText,
                               int writeLimit)
    : CHalvorBaseDlg(parent, LookOf(kind).templateId, wxString(), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_kind(kind), m_keyPrefix(LookOf(kind).keyPrefix), m_params(params), m_writeLimit(writeLimit) {
    skin::SetProgramIcon(this);
    const wchar_t* title = LookOf(kind).title;
    SetTitle(Text(L"", title));
    auto caption = [this](int id, const wchar_t* suffix, const wchar_t* text) {
        return new CLabel(this, id, Text(suffix, text));
    };
    m_match.Create(this);
    m_rows = {{caption(kPasswordCaptionId, L"_W", LookOf(kind).password), m_match.Password()},
              {caption(kBankCaptionId, L"_M", L"匹配的存储区"), m_match.Bank()},
              {caption(kStartCaptionId, L"_P", L"匹配的起始地址(位)"), m_match.Start()},
              {caption(kLengthCaptionId, L"_L", L"匹配的数据长度(位)"), m_match.Length()},
              {caption(kDataCaptionId, L"_V", L"匹配的数据内容(字节)"), m_match.Data()}};
    if (kind != AccessKind::Kill) {
        m_x = new ComboBoxUnSupportedWheel(this, kXId);
        m_rows.push_back({caption(kXCaptionId, L"_X", L"存储区"), m_x});
    }
    if (kind == AccessKind::Kill) {
        // The kill password and the match only.
    } else if (kind == AccessKind::Lock) {
        m_action = new ComboBoxUnSupportedWheel(this, kActionId);
        m_rows.push_back({caption(kActionCaptionId, L"_Y", L"锁的操作"), m_action});
    } else {
        m_y = new CRangeEdit(this, kYId);
        m_rows.push_back({caption(kYCaptionId, L"_Y", L"起始地址(字)"), m_y});
        if (kind == AccessKind::Read) {
            m_z = new CRangeEdit(this, kZId);
            m_rows.push_back({caption(kZCaptionId, L"_Z", L"数据长度(字)"), m_z});
        } else {
            m_writeData = new CHexEdit(this, kZId);
            m_writeButton = new CCancelButton(this, kWriteButtonId, wxT("..."));
            m_writeView = new wxTextCtrl(this, kWriteViewId, wxString(), wxDefaultPosition, wxDefaultSize,
                                         wxTE_READONLY);
            m_rows.push_back({caption(kZCaptionId, L"_Z", L"写数据"), m_writeData});
        }
    }
    m_timeout = new CRangeEdit(this, kTimeoutId);
    m_antenna = new ComboBoxUnSupportedWheel(this, kAntennaId);
    m_rows.push_back({caption(kTimeoutCaptionId, L"_T", L"超时时间(毫秒)"), m_timeout});
    m_rows.push_back({caption(kAntennaCaptionId, L"_N", L"天线号"), m_antenna});
    m_run = new COKButton(this, kRunId, Text(L"", title));
    if (kind == AccessKind::Read) {
        new CLabel(this, kResultCaptionId, Text(L"_RESULT", L"读标签"));
        m_result = new wxTextCtrl(this, kResultId, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxTE_MULTILINE | wxTE_READONLY);
    }
    ApplyDefaultFont();
    if (m_result) m_result->SetFont(GetFont());
    ApplyRanges(rangeText);
    m_match.Setup(32);
    if (m_writeData) SetupHexEdit(m_writeData, m_writeView, m_writeLimit);
    for (int n = 1; n <= m_antennaCount; ++n) m_antenna->Append(wxString::Format(wxT("%d"), n));
    m_antenna->SetSelection(0);
    if (kind == AccessKind::Lock) {
        for (const wchar_t* target : {L"EPC", L"User", L"Access Password", L"Kill Password"})
            m_x->Append(TranslateText(target, target));
        const struct {
            const wchar_t* key;
            const wchar_t* text;
        } actions[] = {{L"ID_LOCK", L"锁定"}, {L"ID_UNLOCK", L"解锁"}, {L"ID_LOCK_FOREVER", L"永久锁定"},
                       {L"ID_UNLOCK_FOREVER", L"永久解锁"}};
        for (const auto& a : actions) m_action->Append(TranslateText(a.key, a.text));
        m_action->SetSelection(0);
    } else if (m_x) {
        for (int bank : kReadBanks) m_x->Append(BankText(bank));
    }
    if (m_x) m_x->SetSelection(0);
    ShowParams(m_params);
    m_match.PasswordButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPasswordInput(); });
    m_match.DataButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMatchDataInput(); });
    m_run->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRun(); });
    m_match.Password()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { OnPasswordKillFocus(); });
    });
    Place();
}

wxString CRfidAccessDlg::Text(const wchar_t* suffix, const wchar_t* fallback) const {
    return TranslateText(m_keyPrefix + suffix, fallback);
}

void CRfidAccessDlg::Place() {
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const wxSize units = LookOf(m_kind).units;
    const wxPoint whole = du(units.x, units.y);
    SetClientSize(wxSize(whole.x, whole.y));
    const wxPoint caption = du(11, 0), field = du(102, 0), step = du(0, 21), rowSize = du(84, 14);
    const int fieldWidth = du(170, 0).x, button = du(20, 0).x;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int y = du(0, 8).y + static_cast<int>(i) * step.y;
        rfidui::Place(m_rows[i].first, caption.x, y, rowSize.x, rowSize.y);
        wxWindow* hexButton = m_rows[i].second == m_match.Password() ? m_match.PasswordButton()
                              : m_rows[i].second == m_match.Data()   ? m_match.DataButton()
                              : m_rows[i].second == m_writeData && m_writeData ? m_writeButton
                                                                                : nullptr;
        const int width = hexButton ? fieldWidth / 2 : fieldWidth;
        rfidui::Place(m_rows[i].second, field.x, y, width, rowSize.y);
        if (hexButton) {
            wxWindow* view = hexButton == m_match.PasswordButton() ? m_match.PasswordView()
                             : hexButton == m_match.DataButton()   ? m_match.DataView()
                                                                   : m_writeView;
            rfidui::Place(hexButton, field.x + width + 4, y, button, rowSize.y);
            rfidui::Place(view, field.x + width + button + 8, y, fieldWidth - width - button - 8, rowSize.y);
        }
    }
    if (m_result) {
        const wxPoint left = du(285, 8), size = du(180, 200);
        rfidui::Place(FindWindow(kResultCaptionId), left.x, left.y, size.x, rowSize.y);
        rfidui::Place(m_result, left.x, left.y + rowSize.y + 4, size.x, size.y - rowSize.y - 4);
    }
    const wxPoint run = du(units.x - 11 - 60, units.y - 7 - 16), runSize = du(60, 16);
    m_run->SetSize(run.x, run.y, runSize.x, runSize.y);
}

void CRfidAccessDlg::ApplyRanges(const wxString& rangeText) {
    const rfidcodec::TagOperationRanges ranges = rfidcodec::ParseTagOperationRanges(rangeText);
    m_match.ApplyRanges(ranges);
    ApplyRange(m_timeout, ranges.timeout);
    if (m_y) ApplyRange(m_y, RangeOf(rangeText, wxT("Y")));
    if (m_z) ApplyRange(m_z, RangeOf(rangeText, wxT("Z")));
    m_antennaCount = ranges.antennaCount;
}

void CRfidAccessDlg::ShowParams(const wxString& params) {
    const rfidcodec::AccessFields f = rfidcodec::ParseAccessParams(params, m_kind, m_antennaCount);
    m_match.Show({f.password, f.matchBank, f.start, f.length, f.data});
    if (m_x) m_x->SetSelection(f.x);
    if (m_action) m_action->SetSelection(f.lockAction);
    if (m_y) ShowEditText(m_y, f.y);
    if (m_z) ShowEditText(m_z, f.z);
    if (m_writeData) ShowHexFitting(m_writeData, m_writeLimit, f.z);
    ShowEditText(m_timeout, f.timeout);
    m_antenna->SetSelection(f.antenna - 1);
}

wxString CRfidAccessDlg::BuildParams() {
    rfidcodec::AccessFields f;
    const TagMatchFields match = m_match.Read();
    f.password = match.password;
    f.matchBank = match.bank;
    f.start = match.start;
    f.length = match.length;
    f.data = match.data;
    if (m_x) f.x = std::max(0, m_x->GetSelection());
    if (m_action) f.lockAction = std::max(0, m_action->GetSelection());
    if (m_y) f.y = m_y->GetValue();
    if (m_z) f.z = m_z->GetValue();
    if (m_writeData) f.z = m_writeData->GetValue();
    f.timeout = m_timeout->GetValue();
    f.antenna = std::max(0, m_antenna->GetSelection()) + 1;
    // The padded match data is what is sent: the edit shows it too.
    const wxString padded = rfidcodec::PadMatchData(f.data, f.length);
    if (padded != f.data) m_match.ShowData(padded);
    return rfidcodec::BuildAccessParams(f, m_kind);
}

bool CRfidAccessDlg::RunTagOperation() {
    CSaveCfg* cfg = m_item ? dynamic_cast<CSaveCfg*>(m_item->m_cmdObject) : nullptr;
    wxString value;
    if (!cfg || !Ask(*cfg, m_item->m_commandName, m_params, value)) return false;
    m_reply = value;
    return true;
}

bool CRfidAccessDlg::Succeeded(const wxString& reply) { return rfidcodec::IsTagResultOk(reply); }

void CRfidAccessDlg::OnRun() {
    m_params = BuildParams();
    CSaveCfg* cfg = OnlineCommandObjectOf(m_item);
    if (!cfg) return;
    // The field may hold more than the reader writes at once (a longer value was
    // shown whole): such data is not sent.
    if (m_writeData && (m_writeData->GetValue().length() + 1) / 2 > static_cast<size_t>(std::max(m_writeLimit, 0))) {
        ShowMessageBox(wxString::Format(TranslateText(wxT("ID_WRITE_TAG_TOO_LONG"), L"写数据超过读写器的写入上限(%d字节), 未发送!"), m_writeLimit));
        SetFocus();
        return;
    }
    // Refused while a save runs: that message alone; the dialog stays for another run.
    if (RefusedWhileSaving(cfg)) return;
    m_reply.clear();
    const bool ran = RunInWaitDialog(GetParent() ? GetParent() : this, cfg, [this] { return RunTagOperation(); });
    const bool ok = ran && Succeeded(m_reply);
    ShowMessageBox(ok ? Text(L"_OK", LookOf(m_kind).done) : Text(L"_ERROR", LookOf(m_kind).failed));
    SetFocus();
    // Lock and kill close after every run; read and write stay for the next one.
    const bool closes = m_kind == AccessKind::Lock || m_kind == AccessKind::Kill;
    if (closes && IsModal()) EndModal(wxID_OK);
}

void CRfidAccessDlg::OnPasswordKillFocus() { m_match.NormalisePassword(); }

void CRfidAccessDlg::OnPasswordInput() { m_match.AskPassword(this, m_rows[0].first->GetLabel()); }

void CRfidAccessDlg::OnMatchDataInput() { m_match.AskData(this, m_rows[4].first->GetLabel()); }

CURFTKLControlDlg::CURFTKLControlDlg(wxWindow* parent, const wxString& params, const wxString& rangeText)
    : CRfidAccessDlg(parent, AccessKind::Kill, params, rangeText, 1) {}

CURFTLKControlDlg::CURFTLKControlDlg(wxWindow* parent, const wxString& params, const wxString& rangeText)
    : CRfidAccessDlg(parent, AccessKind::Lock, params, rangeText, 1) {}

CURFTRDControlDlg::CURFTRDControlDlg(wxWindow* parent, const wxString& params, const wxString& rangeText)
    : CRfidAccessDlg(parent, AccessKind::Read, params, rangeText, 1) {}

bool CURFTRDControlDlg::ParseReadReply(const wxString& reply) {
    const std::optional<wxString> data = rfidcodec::ParseReadReply(reply);
    if (!data) return false;
    AppendResult(*data);
    return true;
}

void CURFTRDControlDlg::AppendResult(const wxString& text) {
    if (m_result->GetNumberOfLines() > rfidcodec::kMaxResultLines) m_result->Clear();
    m_result->SetInsertionPointEnd();
    m_result->WriteText(text);
    if (text.find_first_of(wxT("\r\n")) == wxString::npos) m_result->WriteText(wxT("\n"));
    m_result->ShowPosition(m_result->GetLastPosition());
}

CURFTWRControlDlg::CURFTWRControlDlg(wxWindow* parent, const wxString& params, const wxString& rangeText,
                                     int writeLimit)
    : CRfidAccessDlg(parent, AccessKind::Write, params, rangeText, writeLimit) {
    m_writeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnWriteDataInput(); });
}

void CURFTWRControlDlg::OnWriteDataInput() {
    wxString result;
    if (AskHex(this, FindWindow(kZCaptionId)->GetLabel(), m_writeData, m_writeLimit, &result))
        m_writeData->SetHexText(result);
}

bool CURFTLKControl::RunDialog(CSaveCfg&) {
    CURFTLKControlDlg dlg(GetPage(), m_params, GetItem()->m_range);
    dlg.SetItem(GetItem());
    dlg.ShowModal();
    m_params = dlg.GetParams();
    return true;
}

bool CURFTRDControl::RunDialog(CSaveCfg&) {
    CURFTRDControlDlg dlg(GetPage(), m_params, GetItem()->m_range);
    dlg.SetItem(GetItem());
    dlg.ShowModal();
    m_params = dlg.GetParams();
    return true;
}

bool CURFTWRControl::RunDialog(CSaveCfg& cfg) {
    const wxString& lengthQuery = GetItem()->m_lengthQuery;
    std::optional<wxString> reply;
    if (!lengthQuery.empty() && cfg.GetLengthTable()) reply = cfg.GetLengthTable()->GetReply(lengthQuery);
    CURFTWRControlDlg dlg(GetPage(), m_params, GetItem()->m_range, rfidcodec::WriteDataLimit(reply));
    dlg.SetItem(GetItem());
    dlg.ShowModal();
    m_params = dlg.GetParams();
    return true;
}

// ============================================================================ tag filter

CURFIFPControlDlg::CURFIFPControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth)
    : CRfidEditorPanel(parent, item, labelWidth) {
    m_updating = true;
    m_title = m_markLabel = new CLabel(this, kTitleId, TranslateText(wxT("ID_TAG_FILTERPARA"), L"过滤参数"));
    const struct {
        int id;
        const wchar_t* key;
        const wchar_t* text;
    } captions[] = {{kPasswordCaptionId, L"ID_LOCK_TAG_W", L"访问密码"},
                    {kBankCaptionId, L"ID_LOCK_TAG_M", L"匹配的存储区"},
                    {kStartCaptionId, L"ID_LOCK_TAG_P", L"匹配的起始地址(位)"},
                    {kLengthCaptionId, L"ID_LOCK_TAG_L", L"匹配的数据长度(位)"},
                    {kDataCaptionId, L"ID_LOCK_TAG_V", L"匹配的数据内容(字节)"},
                    {kInverseCaptionId, L"ID_TAG_REVERSESELECTION", L"反选"}};
    std::vector<wxString> measured;
    for (size_t i = 0; i < m_captions.size(); ++i) {
        const wxString text = TranslateLabel(captions[i].key, captions[i].text);
        if (i < 5) measured.push_back(text);
        m_captions[i] = new CLabel(this, captions[i].id, text);
    }
    m_match.Create(this);
    m_inverse = new CCheckButton(this, kInverseId);
    ApplyDefaultFont();
    m_labelWidth = WidestText(measured) + 20;
    m_match.ApplyRanges(rfidcodec::ParseTagOperationRanges(item ? item->m_range : wxString()));
    m_match.Setup(16);
    m_inverse->SetOffState(TranslateText(wxT("ID_TAG_DISABLE"), L"禁用"), 0);
    m_inverse->SetOnState(TranslateText(wxT("ID_TAG_ENABLED"), L"启用"), 1);
    m_inverse->SetCheck(0);
    m_match.PasswordButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPasswordInput(); });
    m_match.DataButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDataInput(); });
    m_match.Password()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { OnPasswordKillFocus(); });
    });
    m_match.Bank()->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { WriteBack(); });
    BindWriteBackOnLeave(m_match.Start());
    BindWriteBackOnLeave(m_match.Length());
    m_match.Data()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { OnDataKillFocus(); });
    });
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_CHECK_BUTTON_CLICK) WriteBack();
    });
    if (item) ShowValueText(item->m_currentValue);
    m_updating = false;
}

void CURFIFPControlDlg::ShowValueText(const wxString& text) {
    const rfidcodec::FilterFields f = rfidcodec::ParseFilterValue(text);
    m_match.Show({f.password, f.bank, f.start, f.length, f.data});
    m_inverse->SetCheck(f.inverse ? 1 : 0);
}

wxString CURFIFPControlDlg::BuildValue() const {
    rfidcodec::FilterFields f;
    const TagMatchFields match = m_match.Read();
    f.password = match.password;
    f.bank = match.bank;
    f.start = match.start;
    f.length = match.length;
    f.data = match.data;
    f.inverse = m_inverse->GetCheck() != 0;
    return rfidcodec::BuildFilterValue(f);
}

void CURFIFPControlDlg::OnPasswordKillFocus() {
    m_match.NormalisePassword();
    WriteBack();
}

void CURFIFPControlDlg::OnDataKillFocus() {
    // The padded data is what the value holds: the edit shows it too.
    if (!m_updating) {
        const wxString typed = m_match.Data()->GetValue();
        const wxString padded = rfidcodec::PadMatchData(typed, m_match.Length()->GetValue());
        if (padded != typed) m_match.ShowData(padded);
    }
    WriteBack();
}

void CURFIFPControlDlg::OnPasswordInput() {
    if (m_match.AskPassword(this, m_captions[0]->GetLabel())) WriteBack();
}

void CURFIFPControlDlg::OnDataInput() {
    if (m_match.AskData(this, m_captions[4]->GetLabel())) WriteBack();
}

void CURFIFPControlDlg::RecalcLayout() {
    if (m_labelWidth == 0 || !m_title) return;
    const int L = m_labelWidth, V = m_valueWidth, H = m_rowHeight, B = ScaleToScreen(30);
    const wxSize client = GetClientSize();
    rfidui::Place(m_title, 0, 0, client.x, H);
    auto hexRow = [&](int captionIndex, wxWindow* edit, wxWindow* button, wxWindow* view, int y) {
        rfidui::Place(m_captions[captionIndex], 0, y, L + V + 10, H);
        y += H + 6;
        rfidui::Place(edit, 0, y, L, H);
        rfidui::Place(button, L + 10, y, B, H);
        rfidui::Place(view, L + 10 + B + 10, y, V - B - 10, H);
        return y + H + 12;
    };
    int y = hexRow(0, m_match.Password(), m_match.PasswordButton(), m_match.PasswordView(), H + 12);
    wxWindow* rows[][2] = {
        {m_captions[1], m_match.Bank()}, {m_captions[2], m_match.Start()}, {m_captions[3], m_match.Length()}};
    for (auto& r : rows) {
        rfidui::Place(r[0], 0, y, L, H);
        rfidui::Place(r[1], L + 10, y, V, H);
        y += H + 12;
    }
    y = hexRow(4, m_match.Data(), m_match.DataButton(), m_match.DataView(), y);
    rfidui::Place(m_captions[5], 0, y, L, H);
    rfidui::Place(m_inverse, L + 10, y, V, H);
}

CURFIFPControl::CURFIFPControl() {
    SetRowHeight(ScaleToScreen(420));
    SetValueWidth(g_valueWidth);
}
CControlBase* CURFIFPControl::CreateInstance() { return new (std::nothrow) CURFIFPControl; }
CRfidEditorPanel* CURFIFPControl::MakePanel(CCmdNameXmlInfo* item) {
    return new CURFIFPControlDlg(GetPage(), item, GetLabelWidth());
}

// ============================================================================ antenna detection

CURFAEDControlDlg::CURFAEDControlDlg(wxWindow* parent, const wxString& rangeText)
    : CHalvorBaseDlg(parent, 536, TranslateText(wxT("ID_FRDTEXT_URFAED"), L"回拨检测"), wxDefaultPosition,
                     wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    skin::SetProgramIcon(this);
    auto* caption = new CLabel(this, kAntennaCaptionId, TranslateLabel(wxT("ID_READ_TAG_N"), L"天线号"));
    m_antenna = new ComboBoxUnSupportedWheel(this, kAntennaId);
    auto* start = new COKButton(this, kStartId, TranslateText(wxT("ID_FRDTEXT_URFAED_START"), L"开始检测"));
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    const struct {
        int width;
        const wchar_t* key;
        const wchar_t* text;
    } columns[] = {{80, L"ID_INCCMP_NO", L"序号"},
                   {80, L"ID_FRDTEXT_URFAED1", L"频率"},
                   {120, L"ID_FRDTEXT_URFAED2", L"回波损耗(0.1db)"},
                   {140, L"ID_FRDTEXT_URFAED3", L"驻波比"}};
    for (int i = 0; i < 4; ++i)
        m_list->InsertColumn(i, TranslateText(columns[i].key, columns[i].text), wxLIST_FORMAT_LEFT, columns[i].width);
    ApplyDefaultFont();
    // Each column as wide as its caption needs in the list's font, and the list
    // (and the dialog) as wide as its columns.
    int listWidth = 4;
    for (int i = 0; i < 4; ++i) {
        m_list->SetColumnWidth(
            i, ColumnWidthForCaption(m_list, TranslateText(columns[i].key, columns[i].text), columns[i].width));
        listWidth += m_list->GetColumnWidth(i);
    }
    listWidth = std::max(420, listWidth);
    m_antennaCount = rfidcodec::DetectionAntennaCount(rangeText);
    for (int n = 1; n <= m_antennaCount; ++n) m_antenna->Append(wxString::Format(wxT("%d"), n));
    m_antenna->SetSelection(0);
    start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); });
    const wxPoint row = ConvertDialogToPixels(wxPoint(60, 14));
    SetClientSize(wxSize(listWidth + 20, 360));
    rfidui::Place(caption, 10, 10, row.x, row.y);
    rfidui::Place(m_antenna, 20 + row.x, 10, row.x, row.y);
    rfidui::Place(start, 30 + 2 * row.x, 10, row.x + 20, row.y);
    rfidui::Place(m_list, 10, 20 + row.y, listWidth, 330 - row.y);
}

bool CURFAEDControlDlg::ShowReply(const wxString& reply) {
    m_list->DeleteAllItems();
    const auto rows = rfidcodec::ParseDetectionReply(reply);
    if (!rows) return false;
    for (size_t i = 0; i < rows->size(); ++i) {
        const long at = m_list->InsertItem(static_cast<long>(i), wxString::Format(wxT("%d"), static_cast<int>(i) + 1));
        m_list->SetItem(at, 1, (*rows)[i].frequency);
        m_list->SetItem(at, 2, wxString::Format(wxT("%d"), (*rows)[i].returnLoss));
        m_list->SetItem(at, 3, (*rows)[i].vswr);
    }
    return true;
}

void CURFAEDControlDlg::OnStart() {
    CSaveCfg* cfg = OnlineCommandObjectOf(m_item);
    if (!cfg || RefusedWhileSaving(cfg)) return;
    const wxString parameter = wxString::Format(wxT("%dA"), std::max(0, m_antenna->GetSelection()) + 1);
    const wxString command = m_item->m_commandName;
    wxString reply;
    const bool ran = RunInWaitDialog(GetParent() ? GetParent() : this, cfg, [&] {
        // The reader sweeps every channel before it answers.
        ReadTimeoutScope longer(*cfg, 60000);
        return Ask(*cfg, command, parameter, reply);
    });
    const bool ok = ran && ShowReply(reply);
    ShowMessageBox(ok ? TranslateText(wxT("ID_FRDTEXT_URFAED_OK"), L"检测成功.")
                      : TranslateText(wxT("ID_FRDTEXT_URFAED_ERROR"), L"检测失败!"));
    SetFocus();
}

CControlBase* CURFAEDControl::CreateInstance() { return new (std::nothrow) CURFAEDControl; }

void CURFAEDControl::OnClick() {
    if (!OnlineCommandObject()) return;
    CURFAEDControlDlg dlg(GetPage(), GetItem()->m_range);
    dlg.SetItem(GetItem());
    dlg.ShowModal();
    if (m_button) m_button->SetFocus();
}

// ============================================================================ extended antennas

CURFAEQControlDlg::CURFAEQControlDlg(wxWindow* parent, const wxString& reply)
    : CHalvorBaseDlg(parent, 543, TranslateText(wxT("ID_FRDTEXT_URFAEQ_DLG"), L"扩展天线连接查询"),
                     wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    skin::SetProgramIcon(this);
    ApplyDefaultFont();
    m_stateTexts = {TranslateText(wxT("ID_FRDTEXT_URFAEQ_INFO1"), L"未连接"),
                    TranslateText(wxT("ID_FRDTEXT_URFAEQ_INFO2"), L"连接"),
                    TranslateText(wxT("ID_FRDTEXT_URFAEQ_INFO3"), L"关闭")};
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const wxSize cell = dc.GetTextExtent(wxT(" 32: Unconnected "));
    m_cellWidth = cell.x + 10;
    m_rowHeight = cell.y + 6;
    m_prefixWidth = dc.GetTextExtent(wxT("XX:")).x;
    m_states = rfidcodec::ExtendedConnectionStates(reply);
    SetClientSize(wxSize(4 * cell.x + 50, 8 * cell.y + 54));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC pdc(this);
        Render(pdc, GetClientSize());
    });
}

wxColour CURFAEQControlDlg::StateColour(int state) {
    return state == rfidcodec::kNotConnected ? wxColour(255, 0, 0)
           : state == rfidcodec::kConnected  ? wxColour(0, 255, 0)
                                             : wxColour(0, 0, 0);
}

wxRect CURFAEQControlDlg::MarkRect(int antenna) const {
    const int r = antenna / 4, c = antenna % 4;
    const int side = std::max(4, m_rowHeight / 3);
    return wxRect(10 + c * m_cellWidth + m_prefixWidth + 2, 6 + r * m_rowHeight + (m_rowHeight - side) / 2, side,
                  side);
}

void CURFAEQControlDlg::Render(wxDC& dc, const wxSize& size) {
    dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
    dc.Clear();
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetFont(GetFont());
    for (int n = 0; n < rfidcodec::kExtendedAntennas; ++n) {
        const int r = n / 4, c = n % 4;
        const int x = 10 + c * m_cellWidth, y = 6 + r * m_rowHeight;
        dc.SetTextForeground(*wxBLACK);
        dc.DrawLabel(wxString::Format(wxT("%2d: "), n + 1), wxRect(x, y, m_prefixWidth, m_rowHeight),
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        const wxColour colour = StateColour(m_states[n]);
        // A mark of the state's colour, so that the state reads at a glance.
        const wxRect mark = MarkRect(n);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(mark);
        dc.SetTextForeground(colour);
        const int textLeft = mark.GetRight() + 2;
        dc.DrawLabel(m_stateTexts[m_states[n]], wxRect(textLeft, y, x + m_cellWidth - textLeft, m_rowHeight),
                     wxALIGN_CENTER);
    }
    (void)size;
}

CControlBase* CURFAEQControl::CreateInstance() { return new (std::nothrow) CURFAEQControl; }

void CURFAEQControl::OnClick() {
    CSaveCfg* cfg = OnlineCommandObject();
    if (!cfg || RefusedWhileSaving(cfg)) return;
    const wxString command = GetItem()->m_commandName;
    wxString reply;
    const bool ok = RunInWaitDialog(m_button ? static_cast<wxWindow*>(m_button.get()) : GetPage(), cfg, [&] {
        ReadTimeoutScope longer(*cfg, 10000);
        return Ask(*cfg, command, wxString(), reply);
    });
    if (ok) {
        m_reply = reply;
        CURFAEQControlDlg dlg(GetPage(), m_reply);
        dlg.ShowModal();
    } else {
        ShowMessageBox(TranslateText(wxT("ID_FRDTEXT_URFAEQ_INFO4"), L"获取参数失败"));
    }
    if (m_button) m_button->SetFocus();
}

CURFAESControlDlg::CURFAESControlDlg(wxWindow* parent, CCmdNameXmlInfo* item)
    : CHalvorBaseDlg(parent, 542, TranslateText(wxT("ID_FRDTEXT_URFAES_DLG"), L"扩展天线设置"), wxDefaultPosition,
                     wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_item(item) {
    skin::SetProgramIcon(this);
    auto* ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), L"确定"));
    m_available = rfidcodec::ExtendedAntennasAvailable(item ? item->m_range : wxString());
    const auto checked =
        rfidcodec::ExtendedAntennasChecked(item ? item->m_currentValue : wxString(), m_available);
    for (int i = 0; i < rfidcodec::kExtendedAntennas; ++i) {
        m_boxes[i] = new wxCheckBox(this, kFirstBoxId + i, wxString::Format(wxT("%d"), i + 1));
        m_boxes[i]->Enable(m_available[i]);
        m_boxes[i]->SetValue(checked[i]);
    }
    ApplyDefaultFont();
    const wxPoint cell = ConvertDialogToPixels(wxPoint(40, 14));
    for (int i = 0; i < rfidcodec::kExtendedAntennas; ++i)
        rfidui::Place(m_boxes[i], 14 + (i % 4) * cell.x, 10 + (i / 4) * cell.y, cell.x - 4, cell.y);
    SetClientSize(wxSize(28 + 4 * cell.x, 30 + 9 * cell.y + cell.y));
    rfidui::Place(ok, 14 + 4 * cell.x - 2 * cell.x, 20 + 8 * cell.y, 2 * cell.x - 4, cell.y + 4);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
}

wxString CURFAESControlDlg::BuildValue() const {
    std::array<bool, rfidcodec::kExtendedAntennas> checked{};
    for (int i = 0; i < rfidcodec::kExtendedAntennas; ++i) checked[i] = m_boxes[i]->GetValue();
    return rfidcodec::BuildExtendedAntennaValue(m_available, checked);
}

void CURFAESControlDlg::OnOK() {
    const wxString value = BuildValue();
    CSaveCfg* cfg = OnlineCommandObjectOf(m_item);
    if (!cfg || RefusedWhileSaving(cfg)) return;
    if (value.empty()) {
        // The bare command would ask for the settings instead of writing them.
        ShowMessageBox(TranslateText(wxT("ID_FRDTEXT_URFAES_NONE"), L"没有可用的扩展天线, 未保存"));
        SetFocus();
        return;
    }
    const wxString command = m_item->m_commandName;
    wxString reply;
    const bool ok = RunInWaitDialog(GetParent() ? GetParent() : this, cfg, [&] {
        ReadTimeoutScope longer(*cfg, 10000);
        return Ask(*cfg, command, value, reply);
    });
    if (ok) {
        // Written to the reader already: no change to save, no changed mark.
        m_item->m_currentValue = value;
        m_item->m_deviceValue = value;
        ShowMessageBox(TranslateText(wxT("ID_SAVE_OK"), L"保存成功"));
        if (IsModal()) EndModal(wxID_OK);
    } else {
        ShowMessageBox(TranslateText(wxT("ID_SAVE_ERROR"), L"保存失败"));
        SetFocus();
    }
}

CControlBase* CURFAESControl::CreateInstance() { return new (std::nothrow) CURFAESControl; }

void CURFAESControl::OnClick() {
    if (!OnlineCommandObject()) return;
    CURFAESControlDlg dlg(m_button ? static_cast<wxWindow*>(m_button.get()) : GetPage(), GetItem());
    dlg.ShowModal();
    if (m_button) m_button->SetFocus();
}

// ============================================================================ adaptive power

CStaticURFAUP::CStaticURFAUP(wxWindow* parent, wxWindowID id)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CStaticURFAUP::OnPaint, this);
}

void CStaticURFAUP::SetSamples(const wxString& title, const wxString& data) {
    m_samples = {};
    const auto samples = rfidcodec::ParseAdaptiveSamples(data);
    if (!samples) return;
    m_samples = *samples;
    m_title = title;
    Refresh(false);
}

void CStaticURFAUP::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    if (!m_buffer.IsOk() || m_buffer.GetSize() != size) m_buffer.Create(size);
    {
        wxMemoryDC memory(m_buffer);
        Render(memory, size);
    }
    dc.DrawBitmap(m_buffer, 0, 0);
}

void CStaticURFAUP::Render(wxDC& dc, const wxSize& size) {
    dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
    dc.Clear();
    const int left = 10, top = 20, right = size.x - 60, bottom = size.y - 20;
    dc.SetBackgroundMode(wxTRANSPARENT);
    wxFont font(wxSize(0, 24), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                GetParent() ? GetParent()->GetFont().GetFaceName() : wxString());
    dc.SetFont(font);
    const wxColour grey(141, 141, 141);
    dc.SetTextForeground(grey);
    const wxPen grid(wxColour(192, 192, 192), 1);
    dc.SetPen(grid);
    const wxString power = TranslateText(wxT("ID_URFAUP_POWERPOINT"), L"功率(db)");
    const wxString tags = TranslateText(wxT("ID_URFAUP_LABELS"), L"1秒标签数");
    const wxString reads = TranslateText(wxT("ID_URFAUP_READCOUNT"), L"1秒读次数");
    const wxString result = TranslateLabel(wxT("ID_URFAUP_ADAPTIVERESULT"), L"功率自动设置值");
    if (m_labelWidth == 0) {
        for (const wxString& t : {power, tags, reads, result}) m_labelWidth = std::max(m_labelWidth, dc.GetTextExtent(t).x);
        m_labelWidth += 20;
        m_axisWidth = dc.GetTextExtent(wxT("999")).x + 4;
    }
    const int C = m_labelWidth, A = m_axisWidth, R = 24 + 10;
    const int G = ((bottom - top) - 6 * R) / 2 - R - 80;
    const size_t n = m_samples.power.size();
    // The table: result, power, tags, reads.
    int y = top;
    dc.DrawLine(left, y, right + 40, y);
    const std::vector<int>* series[] = {&m_samples.power, &m_samples.tags, &m_samples.reads};
    const wxString captions[] = {result, power, tags, reads};
    for (int row = 0; row < 4; ++row) {
        dc.SetTextForeground(grey);
        dc.DrawLabel(captions[row], wxRect(left, y, C, R), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        if (row == 0) {
            dc.SetTextForeground(wxColour(0, 255, 0));
            dc.DrawLabel(m_title, wxRect(left + C, y, right - left - C, R), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        } else {
            const int width = right - left - C;
            for (size_t i = 0; i < n; ++i) {
                const int x = left + C + (n > 1 ? static_cast<int>(i) * (width / static_cast<int>(n - 1)) : 0);
                dc.DrawText(wxString::Format(wxT("%d"), (*series[row - 1])[i]), x, y + 2);
            }
        }
        y += R;
        dc.DrawLine(left, y, right + 40, y);
    }
    const wxImage* header = CImageLoadMnt::Instance()->GetImage(skin::ImagePath(wxT("btn_left_selected.png")));
    auto chart = [&](const wxString& caption, const std::vector<int>& values, int maximum, const wxPen& pen,
                     int plotTop, int plotHeight) {
        const int headerTop = plotTop - 40 - R;
        if (header && header->IsOk() && C > 0)
            dc.DrawBitmap(wxBitmap(header->Scale(C, R)), left, headerTop);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawLabel(caption, wxRect(left, headerTop, C, R), wxALIGN_CENTER);
        dc.SetTextForeground(grey);
        dc.SetPen(grid);
        PlotSeries(dc, values, maximum, pen, left, right, plotTop, plotHeight);
        // The power levels under the plot.
        const int step = n ? (right - left - A) / static_cast<int>(n) : 0;
        for (size_t i = 0; i < n; ++i)
            dc.DrawText(wxString::Format(wxT("%d"), m_samples.power[i]), left + A + static_cast<int>(i + 1) * step,
                        plotTop + plotHeight + 4);
        return plotTop + plotHeight + 4 + R;
    };
    int next = chart(tags, m_samples.tags, m_samples.maxTags, wxPen(wxColour(94, 145, 249), 2), y + 40 + R + 40, G);
    chart(reads, m_samples.reads, m_samples.maxReads, wxPen(wxColour(255, 0, 0), 2), next + 40 + R + 40, G - 4);
}

void CStaticURFAUP::PlotSeries(wxDC& dc, const std::vector<int>& series, int maximum, const wxPen& pen, int left,
                               int right, int top, int height) {
    if (series.empty() || height <= 0) return;
    const int M = rfidcodec::AxisMaximum(maximum);
    const int A = m_axisWidth, bottom = top + height;
    const auto labels = rfidcodec::AxisLabels(M);
    dc.DrawLine(left + A, bottom, right, bottom);
    for (int k = 1; k <= 5; ++k) {
        const int y = bottom - k * height / 5;
        dc.DrawLine(left + A, y, right, y);
        const wxString label = wxString::Format(wxT("%d"), labels[k - 1]);
        const wxSize extent = dc.GetTextExtent(label);
        dc.DrawText(label, left + (A - extent.x) / 2, y - extent.y);
    }
    const int step = (right - left - A) / static_cast<int>(series.size());
    std::vector<wxPoint> points;
    for (size_t i = 0; i < series.size(); ++i)
        points.emplace_back(left + A + static_cast<int>(i + 1) * step, bottom - series[i] * height / M);
    dc.SetPen(pen);
    if (points.size() == 1)
        dc.DrawCircle(points[0], 2);
    else
        dc.DrawLines(static_cast<int>(points.size()), points.data());
}

CURFAUPDlg::CURFAUPDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, 522, TranslateText(wxT("ID_URFAUP_ADAPTIVERESULT"), L"自适应结果"), wxDefaultPosition,
                     wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER) {
    m_chart = new CStaticURFAUP(this, kChartId);
    ApplyDefaultFont();
    // Shown beside the main window's modal loop: without input of its own the
    // full-screen chart could be neither used nor closed.
    KeepInputBesideModalWindows(this);
    // Closing only hides it: the next run shows it again.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (e.CanVeto()) {
            e.Veto();
            Hide();
        } else {
            e.Skip();
        }
    });
}

void CURFAUPDlg::RecalcLayout() {
    if (m_chart) m_chart->SetSize(GetClientSize());
}

CURFAUPControl::CURFAUPControl() { SetValueWidth(g_valueWidth); }
CURFAUPControl::~CURFAUPControl() {
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_edit.get(), m_spin.get(), m_caption.get(), m_result.get(),
                                                        m_button.get(), m_dialog.get()})
        if (w) w->Destroy();
}
CControlBase* CURFAUPControl::CreateInstance() { return new (std::nothrow) CURFAUPControl; }

bool CURFAUPControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    wxWindow* page = GetPage();
    CreateLabel(item->GetLabelText());
    auto* edit = new CRangeEdit(page, AllocateWindowId());
    if (item->m_minimum != 0 || item->m_maximum != 0) edit->SetRange(item->m_minimum, item->m_maximum);
    ShowEditText(edit, wxT("30"));
    auto* spin = new CSpinStatic(page, AllocateWindowId());
    spin->SetBuddy(edit);
    m_caption = new wxStaticText(page, AllocateWindowId(),
                                 TranslateLabel(wxT("ID_URFAUP_ADAPTIVERESULT"), L"功率自动设置值"));
    m_result = new wxStaticText(page, AllocateWindowId(), wxT("\\"));
    auto* button = new CCancelButton(page, AllocateWindowId(), TranslateText(wxT("ID_GRPNAME_OCR_SET"), L"开始"));
    button->Enable(OnlineCommandObjectOf(item) != nullptr);
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); });
    m_edit = edit;
    m_spin = spin;
    m_button = button;
    SetValueWindow(edit);
    SetRowHeight(3 * g_controlHeight + 18);
    for (wxWindow* w : std::initializer_list<wxWindow*>{edit, spin, m_caption.get(), m_result.get(), button})
        w->SetFont(RowFont());
    return true;
}

void CURFAUPControl::ShowValue(int) { SetChangedMark(false); }

wxWindow* CURFAUPControl::StartButton() const { return m_button.get(); }

void CURFAUPControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    const RowFrame f = TakeRowFrame(rect);
    const int X = f.labelX, Y = f.top, W = GetLabelWidth(), V = GetValueWidth(), H = g_controlHeight;
    const int S = ScaleToScreen(14);
    PlaceWindow(GetLabel(), {X, Y, W, H});
    PlaceWindow(m_edit.get(), {X + W + 10, Y, V - S, H});
    PlaceWindow(m_spin.get(), {X + W + 10 + V - S, Y, S, H});
    PlaceWindow(m_caption.get(), {X, Y + H + 6, W, H});
    PlaceWindow(m_result.get(), {X + W + 10, Y + H + 6, V, H});
    PlaceWindow(m_button.get(), {X + W + 10, Y + 2 * H + 12, V, H});
}

namespace {

// The procedure on the worker: the command object answers, the wait dialog's
// stop button ends the pauses between polls.
class WorkerLink : public rfidcodec::IAdaptivePowerLink {
public:
    WorkerLink(CSaveCfg& cfg, WaitCancelFlag* cancel) : m_cfg(cfg), m_cancel(cancel) {}
    bool Query(const wxString& command, const wxString& parameter, wxString& value) override {
        return Ask(m_cfg, command, parameter, value);
    }
    bool Pause(int ms) override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (m_cancel && m_cancel->load() != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !(m_cancel && m_cancel->load() != 0);
    }

private:
    CSaveCfg& m_cfg;
    WaitCancelFlag* m_cancel;
};

struct AdaptiveTask {
    CSaveCfg* cfg;
    wxString command, parameter;
    rfidcodec::AdaptiveRun run;
};

int32_t RunAdaptiveTask(intptr_t argument, WaitCancelFlag* cancel, WaitProgress*) {
    auto* task = reinterpret_cast<AdaptiveTask*>(argument);
    WorkerLink link(*task->cfg, cancel);
    task->run = rfidcodec::RunAdaptivePower(link, task->command, task->parameter);
    return task->run.ok ? 1 : 0;
}

}  // namespace

void CURFAUPControl::OnStart() {
    CSaveCfg* cfg = OnlineCommandObjectOf(GetItem());
    if (!cfg || !m_edit) return;
    AdaptiveTask task{cfg, GetItem()->m_commandName, m_edit->GetValue(), {}};
    {
        CWaitDlg wait(GetPage());
        wait.SetTask(&RunAdaptiveTask, reinterpret_cast<intptr_t>(&task));
        wait.SetShowStopButton(true);
        wait.SetRunner(cfg);
        wait.ShowModal();
    }
    if (!task.run.ok) {
        if (m_result) m_result->SetLabel(TranslateText(wxT("ID_INCCMP_NG1"), L"失败"));
        return;
    }
    // A power query that failed leaves the power setting as it is.
    if (task.run.power) {
        CPageMntXmlInfo* pages = cfg->GetPageDescription();
        if (CCmdNameXmlInfo* power = pages ? pages->FindCommand(wxT("URFAPW")) : nullptr) {
            power->LoadDeviceValue(*task.run.power);
            power->CommitValue();
        }
    }
    if (m_result) m_result->SetLabel(task.run.title);
    if (!m_dialog) m_dialog = new CURFAUPDlg(wxGetTopLevelParent(GetPage()));
    m_dialog->Chart()->SetSamples(task.run.title, task.run.samples);
    const wxRect screen = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(GetPage())))).GetGeometry();
    m_dialog->SetSize(0, 0, screen.width, screen.height);
    m_dialog->Show();
    m_dialog->RecalcLayout();
}

// ============================================================================ frequency hopping

CUrfHpDlg::CUrfHpDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth, const wxString& tablePath)
    : CRfidEditorPanel(parent, item, labelWidth) {
    m_updating = true;
    std::vector<wxString> refused;
    std::vector<wxString> table = rfidcodec::LoadChannelTable(tablePath, item ? item->m_commandName : wxString(),
                                                              &refused);
    const rfidcodec::ChannelCount count = rfidcodec::ParseChannelCount(item ? item->m_range : wxString(), table.size());
    m_model = rfidcodec::ChannelSelection(std::move(table), count);
    m_title = m_markLabel = new CLabel(this, kTitleId, item ? item->GetCaption() : wxString());
    m_available = new wxListBox(this, kAvailableId);
    m_selected = new wxListBox(this, kSelectedId);
    const struct {
        int id;
        const wchar_t* key;
        const wchar_t* text;
        void (CUrfHpDlg::*handler)();
    } buttons[] = {{kAddId, nullptr, L"=>", &CUrfHpDlg::OnAdd},
                   {kRemoveId, nullptr, L"<=", &CUrfHpDlg::OnRemove},
                   {kUpId, L"ID_DRIVERLICENSE_UP", L"Up", &CUrfHpDlg::OnUp},
                   {kDownId, L"ID_DRIVERLICENSE_DOWN", L"Down", &CUrfHpDlg::OnDown},
                   {kClearId, L"ID_COMMAND_DLG_CLEAR", L"Clear", &CUrfHpDlg::OnClear},
                   {kAddAllId, L"ID_URFHP_ADDALL", L"Add All", &CUrfHpDlg::OnAddAll}};
    for (const auto& b : buttons) {
        auto* button = new wxButton(this, b.id, b.key ? TranslateText(b.key, b.text) : wxString(b.text));
        auto handler = b.handler;
        button->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
        m_buttons.push_back(button);
    }
    m_available->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnAdd(); });
    m_selected->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); });
    m_selected->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { Refresh(m_selected->GetSelection()); });
    ApplyDefaultFont();
    if (!refused.empty())
        wxLogWarning(wxT("%s: %zu channel texts refused"), tablePath, refused.size());
    if (item) ShowValueText(item->m_currentValue);
    m_updating = false;
}

wxButton* CUrfHpDlg::Button(int id) const {
    for (wxButton* b : m_buttons)
        if (b->GetId() == id) return b;
    return nullptr;
}

void CUrfHpDlg::ShowValueText(const wxString& text) {
    m_model.Fill(text);
    Refresh(m_model.Selected().empty() ? -1 : 0);
}

void CUrfHpDlg::Refresh(int selected) {
    const std::vector<wxString>& table = m_model.Table();
    // A value shown anew may hold other channels in as many places.
    bool same = m_selected->GetCount() == m_model.Selected().size();
    for (size_t i = 0; same && i < m_model.Selected().size(); ++i)
        same = m_selected->GetString(static_cast<unsigned>(i)) == table[m_model.Selected()[i]];
    if (selected != m_selected->GetSelection() || !same) {
        m_selected->Clear();
        for (size_t channel : m_model.Selected()) m_selected->Append(table[channel]);
    }
    if (selected >= 0 && selected < static_cast<int>(m_selected->GetCount())) m_selected->SetSelection(selected);
    const int remembered = m_available->GetSelection();
    m_available->Clear();
    for (size_t channel : m_model.Available()) m_available->Append(table[channel]);
    const int count = static_cast<int>(m_available->GetCount());
    if (count > 0) m_available->SetSelection(remembered >= 0 && remembered < count ? remembered : 0);
    const auto states = m_model.States(m_available->GetSelection(), m_selected->GetSelection());
    const std::pair<int, bool> enabled[] = {{kAddId, states.add},     {kRemoveId, states.remove},
                                            {kUpId, states.up},       {kDownId, states.down},
                                            {kClearId, states.clear}, {kAddAllId, states.addAll}};
    for (const auto& [id, on] : enabled) Button(id)->Enable(on);
}

void CUrfHpDlg::Changed(int selected) {
    // The list's entries change with the order too: fill it again.
    m_selected->Clear();
    Refresh(selected);
    if (m_item && !m_updating && m_model.Value() != m_item->m_currentValue) WriteBack();
}

void CUrfHpDlg::OnAdd() {
    const int at = m_available->GetSelection();
    const auto free = m_model.Available();
    if (at < 0 || at >= static_cast<int>(free.size())) return;
    const int position = m_model.Add(free[static_cast<size_t>(at)]);
    if (position >= 0) Changed(position);
}

void CUrfHpDlg::OnRemove() {
    const wxString before = m_model.Value();
    const int position = m_model.Remove(m_selected->GetSelection());
    if (m_model.Value() != before || position >= 0) Changed(position);
}

void CUrfHpDlg::OnUp() {
    const int position = m_model.MoveUp(m_selected->GetSelection());
    if (position >= 0) Changed(position);
}

void CUrfHpDlg::OnDown() {
    const int position = m_model.MoveDown(m_selected->GetSelection());
    if (position >= 0) Changed(position);
}

void CUrfHpDlg::OnClear() {
    const size_t before = m_model.Selected().size();
    const int position = m_model.Clear();
    if (position >= 0 || m_model.Selected().size() != before) Changed(position);
}

void CUrfHpDlg::OnAddAll() {
    const int position = m_model.AddAll();
    if (position >= 0) Changed(position);
}

int CUrfHpDlg::RowHeightNeeded() const { return ScaleToScreen(300); }

void CUrfHpDlg::RecalcLayout() {
    if (!m_selected) return;
    const int H = g_rowHeight, L = ScaleToScreen(100), B = ScaleToScreen(80);
    const wxSize client = GetClientSize();
    rfidui::Place(m_title, 0, 0, client.x - 10, H);
    const int y1 = H + 6, listHeight = client.y - y1 - 6;
    rfidui::Place(m_available, 0, y1, L, listHeight);
    int y = y1;
    for (wxButton* b : m_buttons) {
        rfidui::Place(b, L + 10, y, B, H);
        y += H + 6;
    }
    rfidui::Place(m_selected, L + 10 + B + 10, y1, L, listHeight);
}

CUrfHpControl::CUrfHpControl() {
    SetRowHeight(ScaleToScreen(300));
    SetValueWidth(ScaleToScreen(220));
}
CControlBase* CUrfHpControl::CreateInstance() { return new (std::nothrow) CUrfHpControl; }
CRfidEditorPanel* CUrfHpControl::MakePanel(CCmdNameXmlInfo* item) {
    return new CUrfHpDlg(GetPage(), item, GetLabelWidth(), rfidcodec::ChannelTablePath());
}

// ============================================================================ registration

void RegisterRfidActionControls() {
    RegisterControlType(wxT("URFIFP"), CURFIFPControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFAED"), CURFAEDControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFAEQ"), CURFAEQControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFAES"), CURFAESControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFAUPCTRL"), CURFAUPControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFHP"), CUrfHpControl::CreateInstance, DestroyControlObject);
}
