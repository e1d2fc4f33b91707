#include "controls/LicenseCodeControl.h"

#include "connection/SaveCfg.h"
#include "controls/ButtonControls.h"
#include "controls/ButtonTasks.h"
#include "controls/CompareDefaultControl.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <new>

namespace {

const LicenseFieldEntry* EntryOf(const wxListBox* list, unsigned line) {
    return static_cast<const LicenseFieldEntry*>(list->GetClientData(line));
}

void AppendLine(wxListBox* list, const LicenseFieldEntry* entry) {
    list->Append(entry->text, const_cast<LicenseFieldEntry*>(entry));
}

// The last clicked line of each source list, for the program run.
int g_lastClicked[3] = {-1, -1, -1};

}  // namespace

// ---- the editor

CLicenseCodeDlg::CLicenseCodeDlg(wxWindow* parent, CCmdNameXmlInfo* item, CSaveCfg* commandObject)
    : CHalvorBasePage(parent, wxID_ANY), m_item(item), m_commandObject(commandObject) {
    m_advanced = new wxCheckBox(this, kAdvancedId,
                                TranslateText(wxT("ID_DRIVERLICENSE_DLG_ADVANCEDFORMATTING"),
                                              wxT("Advanced Formatting/Label Edit Script Enable")));
    m_extraction = new wxCheckBox(this, kExtractionId,
                                  TranslateText(wxT("ID_DRIVERLICENSE_DLG_ELEMENTEXTRACTION"),
                                                wxT("Element Extraction Enable")));
    m_info = new CCancelButton(this, kInfoId,
                               TranslateText(wxT("ID_DRIVERLICENSE_DLG_DRIVERINFO"), wxT("Driver License Info")));
    m_clear = new CCancelButton(this, kClearId, TranslateText(wxT("ID_DRIVERLICENSE_CLEAR"), wxT("Clear")));
    m_list = new wxListBox(this, kListId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    ApplyDefaultFont();
    m_info->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDriverLicenseInfo(); });
    m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); });
    m_extraction->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateItemValue(); });
    m_advanced->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_loaded == 1) UpdateItemValue();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    m_loaded = 0;
    ResetEntries();
}

void CLicenseCodeDlg::RecalcLayout() {
    const wxSize client = GetClientSize();
    const int l = 4, t = 4, r = client.x - 4, b = client.y - 4;
    const int h = g_rowHeight, half = (r - l) / 2;
    m_advanced->SetSize(l, t, std::max(r - l, 0), h);
    m_extraction->SetSize(l, t + h + 4, std::max(r - l, 0), h);
    m_info->SetSize(l, t + 2 * h + 8, std::max(half - 4, 0), h);
    m_clear->SetSize(l + half, t + 2 * h + 8, std::max(r - l - half - 4, 0), h);
    const int listTop = t + 3 * h + 12;
    m_list->SetSize(l, listTop, std::max(r - l - 4, 0), std::max(b - listTop, 0));
}

wxString CLicenseCodeDlg::EncodeValue(const LicenseEntryList& entries, bool advancedFormatting,
                                      bool elementExtraction) {
    return EncodeLicenseValue(entries, advancedFormatting, elementExtraction);
}

void CLicenseCodeDlg::FillList() {
    m_list->Clear();
    for (const LicenseFieldEntry* e : m_entries) AppendLine(m_list, e);
}

void CLicenseCodeDlg::ResetEntries() {
    m_list->Clear();
    m_entries.clear();
    if (!m_item) return;
    const wxString empty = EncodeValue({}, m_advanced->GetValue(), m_extraction->GetValue());
    const wxString& device = m_item->m_deviceValue;
    if (device.empty() || device == wxT("0000") || device == empty)
        m_item->m_defaultValue = m_item->m_deviceValue = m_item->m_currentValue = empty;
}

void CLicenseCodeDlg::UpdateItemValue() {
    if (m_loaded == 0 || !m_item) return;
    m_item->SetValue(EncodeValue(m_entries, m_advanced->GetValue(), m_extraction->GetValue()));
}

void CLicenseCodeDlg::ParseValue(const wxString& value) {
    m_loaded = 1;
    ResetEntries();
    const LicenseParseResult r = ParseLicenseValue(value);
    if (r.advancedSeen) m_advanced->SetValue(r.advanced);
    if (r.extractionSeen) m_extraction->SetValue(r.extraction);
    // An abandoned reading keeps the flags read so far but no entries, so that
    // what the list shows is what the next change encodes.
    if (r.outcome != LicenseParseResult::Complete) return;
    m_entries = r.entries;
    FillList();
    UpdateItemValue();
}

void CLicenseCodeDlg::OnDriverLicenseInfo() {
    CDriverLicenseInfoDlg dlg(this, m_entries);
    if (dlg.ShowModal() != wxID_OK) return;
    FillList();
    UpdateItemValue();
}

int CLicenseCodeDlg::SendClearCommand(CSaveCfg& cfg) {
    int count = 0;
    bool got = false;
    return cfg.SendCommand(L"@DLPCLR", L"", &count, &got, true) != nullptr ? 1 : 0;
}

void CLicenseCodeDlg::OnClear() {
    if (m_commandObject && m_commandObject->IsOnline()) {
        CSaveCfg* cfg = m_commandObject;
        // Refused while a save runs: that message alone, and nothing is cleared.
        if (RefusedWhileSaving(cfg)) return;
        if (!RunInWaitDialog(GetParent(), cfg, [cfg] { return SendClearCommand(*cfg) != 0; })) {
            ShowMessageBox(ActionFailureText(*cfg, wxT("DLPCLR")));
            return;
        }
        m_list->Clear();
        m_entries.clear();
        m_advanced->SetValue(false);
        m_extraction->SetValue(false);
        if (!m_item) return;
        // The device's list is empty now: every value says so and no pending
        // change could write the old list back with the next save.
        CCmdNameXmlInfo::DropItemChange(m_item, false, false);
        m_item->m_currentValue = m_item->m_deviceValue = m_item->m_savedValue = EncodeValue({}, false, false);
        m_item->RefreshChangedMark();
        return;
    }
    m_list->Clear();
    m_entries.clear();
    m_advanced->SetValue(false);
    m_extraction->SetValue(false);
    UpdateItemValue();
}

// ---- the element dialog

CDriverLicenseInfoDlg::CDriverLicenseInfoDlg(wxWindow* parent, LicenseEntryList& entries)
    : CHalvorBaseDlg(parent, wxID_ANY,
                     TranslateText(wxT("ID_DRIVERLICENSE_DLG_DRIVERINFO"), wxString(L"驾照码信息"))),
      m_entries(entries) {
    skin::SetProgramIcon(this);
    FillLicenseFieldTables();
    const int sourceIds[3] = {kDataFieldsId, kDataFields2Id, kSeparatorsId};
    const int labelIds[3] = {kDataFieldsLabelId, kDataFields2LabelId, kSeparatorsLabelId};
    const wxString labels[3] = {TranslateText(wxT("ID_DRIVERLICENSE_DATAFIELDS_INFO"), wxString(L"数据字段")),
                                TranslateText(wxT("ID_DRIVERLICENSE_DATAFIELDS_INFO2"), wxString(L"数据字段2")),
                                TranslateText(wxT("ID_DRIVERLICENSE_SEPERATORFIELDS_INFO"), wxString(L"分离字段"))};
    auto* sources = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 3; ++i) {
        sources->Add(new wxStaticText(this, labelIds[i], labels[i]), 0, wxLEFT | wxTOP, 4);
        m_sources[i] = new wxListBox(this, sourceIds[i], wxDefaultPosition, wxSize(300, 130), 0, nullptr, wxLB_SINGLE);
        sources->Add(m_sources[i], 1, wxEXPAND | wxALL, 4);
        wxListBox* list = m_sources[i];
        list->Bind(wxEVT_LISTBOX, [this, list](wxCommandEvent&) { OnCommand(list); });
    }
    for (const LicenseFieldEntry& e : LicenseDataFields) AppendLine(m_sources[0], &e);
    for (const LicenseFieldEntry& e : LicenseDataFields2) AppendLine(m_sources[1], &e);
    for (const LicenseFieldEntry& e : LicenseSeparators) AppendLine(m_sources[2], &e);

    auto* moves = new wxBoxSizer(wxVERTICAL);
    auto* add = new CCancelButton(this, kAddId, wxT(">>"));
    auto* remove = new CCancelButton(this, kRemoveId, wxT("<<"));
    moves->AddStretchSpacer();
    moves->Add(add, 0, wxALL, 4);
    moves->Add(remove, 0, wxALL, 4);
    moves->AddStretchSpacer();

    auto* chosen = new wxBoxSizer(wxVERTICAL);
    chosen->Add(new wxStaticText(this, kRangeId, TranslateText(wxT("ID_DRIVERLICENSE_RANGE"), wxString(L"[最小 0 - 最大 500]"))),
                0, wxLEFT | wxTOP, 4);
    m_chosen = new wxListBox(this, kChosenId, wxDefaultPosition, wxSize(300, 400), 0, nullptr, wxLB_SINGLE);
    for (const LicenseFieldEntry* e : m_entries) AppendLine(m_chosen, e);
    chosen->Add(m_chosen, 1, wxEXPAND | wxALL, 4);
    auto* edits = new wxBoxSizer(wxHORIZONTAL);
    auto* up = new CCancelButton(this, kUpId, TranslateText(wxT("ID_DRIVERLICENSE_UP"), wxString(L"上移")));
    auto* down = new CCancelButton(this, kDownId, TranslateText(wxT("ID_DRIVERLICENSE_DOWN"), wxString(L"下移")));
    auto* clear = new CCancelButton(this, kClearId, TranslateText(wxT("ID_DRIVERLICENSE_CLEAR"), wxString(L"清空")));
    for (wxWindow* w : {static_cast<wxWindow*>(up), static_cast<wxWindow*>(down), static_cast<wxWindow*>(clear)})
        edits->Add(w, 1, wxALL, 4);
    chosen->Add(edits, 0, wxEXPAND);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(sources, 1, wxEXPAND);
    columns->Add(moves, 0, wxEXPAND);
    columns->Add(chosen, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    auto* cancel = new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")));
    buttons->Add(ok, 0, wxALL, 6);
    buttons->Add(cancel, 0, wxALL, 6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 1, wxEXPAND | wxALL, 4);
    top->Add(buttons, 0, wxEXPAND);
    SetSizerAndFit(top);

    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); });
    down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); });
    clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
}

int CDriverLicenseInfoDlg::LastClicked(int index) { return index >= 0 && index < 3 ? g_lastClicked[index] : -1; }

void CDriverLicenseInfoDlg::OnCommand(wxListBox* source) {
    for (int i = 0; i < 3; ++i) {
        if (m_sources[i] != source) continue;
        const int selected = source->GetSelection();
        if (selected == wxNOT_FOUND) return;
        if (selected == g_lastClicked[i]) {
            source->SetSelection(wxNOT_FOUND);
            g_lastClicked[i] = -1;
        } else {
            g_lastClicked[i] = selected;
        }
    }
}

LicenseEntryList CDriverLicenseInfoDlg::ChosenEntries() const {
    LicenseEntryList entries;
    for (unsigned i = 0; i < m_chosen->GetCount(); ++i) entries.push_back(EntryOf(m_chosen, i));
    return entries;
}

bool CDriverLicenseInfoDlg::AddSelected(wxListBox* source) {
    if (m_chosen->GetCount() >= kMaxLines) {
        ShowMessageBox(TranslateText(wxT("ID_DRIVERLICENSE_ERROR_MAX"), wxString(L"最大支持500!")));
        return false;
    }
    const int selected = source->GetSelection();
    if (selected != wxNOT_FOUND) {
        const LicenseFieldEntry* entry = EntryOf(source, static_cast<unsigned>(selected));
        // The device value counts its bytes in three digits.
        LicenseEntryList after = ChosenEntries();
        after.push_back(entry);
        if (LicenseStreamLength(after) >= kLicenseStreamLimit) {
            ShowMessageBox(TranslateText(wxT("ID_DRIVERLICENSE_ERROR_LENGTH"),
                                         wxString(L"分离字段太多, 设置值不能超过999字节!")));
            return false;
        }
        AppendLine(m_chosen, entry);
    }
    source->SetSelection(wxNOT_FOUND);
    m_chosen->SetSelection(wxNOT_FOUND);
    return true;
}

void CDriverLicenseInfoDlg::OnAdd() {
    for (wxListBox* source : m_sources)
        if (!AddSelected(source)) return;
}

void CDriverLicenseInfoDlg::OnRemove() {
    const int selected = m_chosen->GetSelection();
    if (selected != wxNOT_FOUND) m_chosen->Delete(static_cast<unsigned>(selected));
    m_chosen->SetSelection(wxNOT_FOUND);
}

void CDriverLicenseInfoDlg::Move(bool up) {
    const int count = static_cast<int>(m_chosen->GetCount());
    const int selected = m_chosen->GetSelection();
    if (selected == wxNOT_FOUND || count < 2) return;
    const int target = up ? (selected == 0 ? count - 1 : selected - 1) : (selected == count - 1 ? 0 : selected + 1);
    const LicenseFieldEntry* entry = EntryOf(m_chosen, static_cast<unsigned>(selected));
    m_chosen->Delete(static_cast<unsigned>(selected));
    m_chosen->Insert(entry->text, static_cast<unsigned>(target), const_cast<LicenseFieldEntry*>(entry));
    m_chosen->SetSelection(target);
}

void CDriverLicenseInfoDlg::OnUp() { Move(true); }
void CDriverLicenseInfoDlg::OnDown() { Move(false); }
void CDriverLicenseInfoDlg::OnClear() { m_chosen->Clear(); }

void CDriverLicenseInfoDlg::OnOK() {
    m_entries = ChosenEntries();
    EndModal(wxID_OK);
}

// ---- the row

CLicenseCodeControl::CLicenseCodeControl() {
    SetRowHeight(ScaleToScreen(100));
    SetValueWidth(ScaleToScreen(400));
}

CControlBase* CLicenseCodeControl::CreateInstance() { return new (std::nothrow) CLicenseCodeControl; }

bool CLicenseCodeControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CLicenseCodeDlg(GetPage(), item, dynamic_cast<CSaveCfg*>(item->m_cmdObject));
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    dialog->ParseValue(item->m_deviceValue);
    return true;
}

void CLicenseCodeControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (m_dialog && GetItem()) m_dialog->ParseValue(GetItem()->GetValueByKind(kind));
}

void CLicenseCodeControl::Layout(const RowRect& rect) { LayoutDialogToPageBottom(*this, m_dialog.get(), rect, GetIndent()); }
