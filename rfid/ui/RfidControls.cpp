/*
 * Builds the rows of a settings page for an RFID reader. An embedded editor panel splits the text
 * value of a command into fields with the rfidcodec functions and joins the fields into one text
 * again when the user changes something; a row object creates the panel and passes sizes, values
 * and the changed mark on to it. While a panel is being built, m_updating holds back the write to
 * the item. Other rows are buttons that run a command or an inventory in a modal wait dialog, or
 * that open a dialog on a parameter text kept in the row between clicks. The registration function
 * at the end ties type names to the factories and has to run before rows can be created by name.
 */
#include "rfid/ui/RfidControls.h"

#include "rfid/ui/RfidActionControls.h"
#include "rfid/ui/RfidUiHelpers.h"

#include "connection/SaveCfg.h"
#include "controls/ButtonTasks.h"
#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "pages/ui/CreateObject.h"
#include "rfid/DeviceTagReader.h"
#include "rfid/TagInventory.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/ui/TextMeasure.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/HexInputDlg.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <new>

namespace rfidui {

// Gives null for a null item, an item without a command object, one that is not online, or an
// object of another class, where dynamic_cast yields null. Callers therefore need a single null
// check.
CSaveCfg* OnlineCommandObjectOf(const CCmdNameXmlInfo* item) {
    if (!item || !item->m_cmdObject || !item->m_cmdObject->IsOnline()) return nullptr;
    return dynamic_cast<CSaveCfg*>(item->m_cmdObject);
}

// Skips a null window, so a layout may pass a control that does not exist. Sizes found by
// subtraction can fall below zero, and wxWidgets reads -1 as a default size, so they are raised to
// 0: a width of 30 - 40 - 10 = -20 becomes 0.
void Place(wxWindow* window, int x, int y, int width, int height) {
    if (window) window->SetSize(x, y, std::max(0, width), std::max(0, height));
}

// A range "min-max" on an edit; an edit showing 0 takes the minimum. Any other
// form keeps the edit's own range.
void ApplyRange(CRangeEdit* edit, const rfidcodec::NumberRange& range) {
    if (!range.valid) return;
    edit->SetRange(static_cast<int>(range.min), static_cast<int>(range.max));
    // With the range 5-30 an edit showing 0 changes to 5, while one showing 12 keeps 12.
    if (edit->GetValueNumber() == 0) edit->ShowNumber(static_cast<int>(range.min));
}

// ChangeValue sends no text event, unlike SetValue, so showing a value does not start a write-back
// through a wxEVT_TEXT handler. The model's text is set alongside it to keep the two the same.
void ShowEditText(CRangeEdit* edit, const wxString& text) {
    edit->ChangeValue(text);
    edit->Model().text = text;
}

// The entry whose value is `value`, else the first.
int IndexOfValue(const std::vector<int>& values, long value) {
    // The result is a position, not a value: 3 is found at index 2 in {1, 2, 3} but at index 3 in
    // {0, 1, 2, 3}.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return static_cast<int>(i);
    // An empty list also ends here with 0, so a caller whose list may be empty has to check that
    // before selecting the row.
    return 0;
}

// Translates the selected row into the value at the same position. This holds as long as the combo
// was filled from `values` in the same order.
int SelectedValue(const ComboBoxUnSupportedWheel* combo, const std::vector<int>& values) {
    const int selected = combo->GetSelection();
    // With nothing selected, GetSelection returns -1 and the first value is taken, so a built
    // value still holds a listed choice. An empty list gives 0.
    if (selected < 0 || selected >= static_cast<int>(values.size())) return values.empty() ? 0 : values[0];
    return values[static_cast<size_t>(selected)];
}

// Reads a whole decimal number: "12" gives 12, while an empty text or "12a" gives -1. The -1
// matches no list entry, so lookups with it fall back to the first one.
long Decimal(const wxString& text) {
    long value = -1;
    return !text.empty() && text.ToLong(&value, 10) ? value : -1;
}

// The banks of the match (tag operations) and of the read parameters.
const std::vector<int> kMatchBanks = {1, 2, 3};
const std::vector<int> kReadBanks = {0, 1, 2, 3};
// `bank` indexes the four names unchecked and must be 0 to 3; both bank lists above stay inside
// that.
wxString BankText(int bank) {
    static const wchar_t* const keys[] = {L"RFU", L"EPC", L"TID", L"User"};
    return TranslateText(keys[bank], keys[bank]);
}

// The hex-input dialog for a password or match data edit; true on OK.
bool AskHex(wxWindow* parent, const wxString& title, CHexEdit* edit, int maxBytes, wxString* result) {
    CHexInputDlg dlg(parent);
    dlg.SetTitleText(title);
    dlg.SetInitialText(edit->GetValue());
    dlg.SetByteRange(wxT("00"), wxT("FF"));
    dlg.SetMaxBytes(maxBytes);
    // Cancelling leaves *result as the caller had it.
    if (dlg.ShowModal() != wxID_OK) return false;
    *result = dlg.GetResultText();
    return true;
}

void SetupHexEdit(CHexEdit* edit, wxTextCtrl* view, int maxBytes) {
    edit->SetCompareValues(wxT("00"), wxT("FF"));
    edit->SetByteLimit(maxBytes);
    // A byte takes two hex digits, so a limit of 4 bytes allows 8 characters.
    edit->SetMaxLength(static_cast<unsigned long>(maxBytes) * 2);
    edit->SetBuddy(view);
    // The view is for display; disabled, it takes neither typing nor the focus.
    view->Disable();
}

// Sizes the edit for its own byte count or for the text, whichever is longer, so that a long
// stored value is shown whole. With 4 own bytes, a text of 10 digits raises the limit to 5 bytes,
// and a later text of 8 digits brings it back to 4.
void ShowHexFitting(CHexEdit* edit, int ownBytes, const wxString& text) {
    // A negative byte count is raised to 0 before the cast, since as a size_t it would turn into a
    // huge number.
    const size_t digits = std::max<size_t>(2 * static_cast<size_t>(std::max(ownBytes, 0)), text.length());
    // Rounds up, so that an odd last digit still gets a byte: 9 digits need 5.
    edit->SetByteLimit(static_cast<int>((digits + 1) / 2));
    edit->SetMaxLength(static_cast<unsigned long>(digits));
    edit->SetHexText(text);
}

}  // namespace rfidui

using namespace rfidui;

// ============================================================================ editors

CRfidEditorPanel::CRfidEditorPanel(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth)
    : CHalvorBasePage(parent, wxID_ANY), m_item(item), m_labelWidth(labelWidth), m_rowHeight(g_controlHeight),
      m_valueWidth(g_valueWidth) {}

// Takes the text the item holds for `kind` and hands it to the derived panel's ShowValueText, the
// opposite direction to WriteBack. Without an item nothing is shown.
void CRfidEditorPanel::ShowValue(int kind) {
    if (!m_item) return;
    m_item->RefreshChangedMark();
    Quietly([&] { ShowValueText(m_item->GetValueByKind(kind)); });
}

// Rebuilds the complete value from all fields, even if one of them changed, and stores it in the
// item. The m_updating check matters during construction: some fields do not exist yet or still
// show defaults, and a write then would replace the item's value with them.
void CRfidEditorPanel::WriteBack() {
    if (m_updating || !m_item) return;
    const wxString value = BuildValue();
    m_item->SetValue(value, value);
}

// The value column starts to the right of the labels, so a new width moves both columns and the
// panel is laid out again at once.
void CRfidEditorPanel::SetLabelColumnWidth(int width) {
    m_labelWidth = width;
    RecalcLayout();
}

void CRfidEditorPanel::SetChangedMark(bool changed) {
    // The marker is set just when its state differs, so repeated calls leave the label alone.
    if (m_markLabel && m_markLabel->HasMarker() != changed) m_markLabel->SetMarker(changed);
}

bool CRfidEditorPanel::HasChangedMark() const { return m_markLabel && m_markLabel->HasMarker(); }

// Returns the width in pixels of the longest text in the panel's current font, or 0 for an empty
// list. The constructors call it after ApplyDefaultFont, because a width measured earlier could
// belong to another font.
int CRfidEditorPanel::WidestText(const std::vector<wxString>& texts) {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int widest = 0;
    for (const wxString& t : texts) widest = std::max(widest, dc.GetTextExtent(t).x);
    return widest;
}

void CRfidEditorPanel::BindWriteBackOnLeave(wxWindow* edit) {
    // The edit commits its own text on the focus loss first.
    edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // Skip lets the focus event go on to the edit's own handling.
        e.Skip();
        // Queued until the current event is finished, so BuildValue reads the text the edit has
        // committed. wxWidgets drops a queued call together with its handler, so the lambda does
        // not run on a destroyed panel.
        CallAfter([this] { WriteBack(); });
    });
}

// ---- antenna enable

CURFANUControlDlg::CURFANUControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth)
    : CRfidEditorPanel(parent, item, labelWidth) {
    m_updating = true;
    const wxString antenna = TranslateText(wxT("ID_TAG_ANT"), L"天线");
    // The title doubles as the label that carries the changed mark.
    m_title = m_markLabel = new CLabel(this, 1000, TranslateText(wxT("ID_TAG_WORKINGANT"), L"工作天线号"));
    m_antennas = rfidcodec::AntennaEnableChoices(item ? item->m_range : wxString());
    for (int i = 0; i < rfidcodec::kAntennas; ++i) {
        // Arrays count antennas from 0 and captions from 1, so index 0 is shown as antenna 1.
        m_labels[i] = new CLabel(this, wxID_ANY, wxString::Format(wxT("%s%d"), antenna, i + 1));
        m_combos[i] = new ComboBoxUnSupportedWheel(this, wxID_ANY);
        // The rows follow the order of `choices`; both the selection by index and SelectedValue
        // depend on that. A choice of 0 is shown as disabled, any other as enabled.
        for (int choice : m_antennas[i].choices)
            m_combos[i]->Append(choice == 0 ? TranslateText(wxT("ID_TAG_DISABLE"), L"禁用")
                                            : TranslateText(wxT("ID_TAG_ENABLED"), L"启用"));
        if (!m_antennas[i].choices.empty()) m_combos[i]->SetSelection(0);
        // Hidden antennas get controls too, which lets the loops over kAntennas below go without
        // null checks.
        m_labels[i]->Show(m_antennas[i].visible);
        m_combos[i]->Show(m_antennas[i].visible);
        m_combos[i]->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { WriteBack(); });
    }
    ApplyDefaultFont();
    // The antenna number behind the caption is not measured; it has to fit into the 20 extra
    // pixels.
    m_labelWidth = WidestText({antenna}) + 20;
    if (item) ShowValueText(item->m_currentValue);
    m_updating = false;
}

void CURFANUControlDlg::ShowValueText(const wxString& text) {
    // The selection holds row indexes into `choices`, whereas BuildValue hands the choice values
    // themselves back to the codec.
    const auto selection = rfidcodec::AntennaEnableSelection(text, m_antennas);
    for (int i = 0; i < rfidcodec::kAntennas; ++i)
        if (!m_antennas[i].choices.empty()) m_combos[i]->SetSelection(selection[i]);
}

wxString CURFANUControlDlg::BuildValue() const {
    std::array<int, rfidcodec::kAntennas> chosen{};
    // An antenna without choices contributes 0.
    for (int i = 0; i < rfidcodec::kAntennas; ++i) chosen[i] = SelectedValue(m_combos[i], m_antennas[i].choices);
    return rfidcodec::BuildAntennaEnableValue(m_antennas, chosen);
}

int CURFANUControlDlg::RowHeightNeeded() const {
    const int shown = static_cast<int>(std::count_if(m_antennas.begin(), m_antennas.end(),
                                                     [](const rfidcodec::EnableAntenna& a) { return a.visible; }));
    // One title row plus one row for each visible antenna, with the same spacing as in
    // RecalcLayout; change both together. Four visible antennas at a row height of 24 need (24 +
    // 12) * 5 = 180.
    return (m_rowHeight + 12) * (1 + shown);
}

void CURFANUControlDlg::RecalcLayout() {
    if (m_labelWidth == 0 || !m_title) return;
    const wxSize client = GetClientSize();
    Place(m_title, 0, 0, client.x, m_rowHeight);
    int y = m_rowHeight + 12;
    for (int i = 0; i < rfidcodec::kAntennas; ++i) {
        // A hidden antenna does not advance y, so the visible ones close up: if just antennas 1
        // and 3 are visible, they take the first two rows below the title.
        if (!m_antennas[i].visible) continue;
        Place(m_labels[i], 0, y, m_labelWidth, m_rowHeight);
        Place(m_combos[i], m_labelWidth + 10, y, m_valueWidth, m_rowHeight);
        y += m_rowHeight + 12;
    }
}

// ---- antenna power

CURFAPWControlDlg::CURFAPWControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth)
    : CRfidEditorPanel(parent, item, labelWidth) {
    m_updating = true;
    const wxString power = TranslateText(wxT("ID_TAG_ANT_POWER"), L"天线口功率");
    m_title = m_markLabel = new CLabel(this, 1000, power);
    m_readHeader = new CLabel(this, wxID_ANY, TranslateText(wxT("ID_TAG_ANT_POWER_READ"), L"读"));
    m_writeHeader = new CLabel(this, wxID_ANY, TranslateText(wxT("ID_TAG_ANT_POWER_WRITE"), L"写"));
    m_antennas = rfidcodec::AntennaPowerRanges(item ? item->m_range : wxString());
    for (int i = 0; i < rfidcodec::kAntennas; ++i) {
        m_labels[i] = new CLabel(this, wxID_ANY, wxString::Format(wxT("%s%d"), power, i + 1));
        m_read[i] = new CRangeEdit(this, wxID_ANY);
        m_write[i] = new CRangeEdit(this, wxID_ANY);
        const bool shown = m_antennas[i].visible;
        if (shown) {
            // The range goes in before the value. An edit still at 0 takes the minimum here, and
            // ShowValueText further down replaces it where the item's text names a power for that
            // antenna.
            ApplyRange(m_read[i], m_antennas[i].read);
            ApplyRange(m_write[i], m_antennas[i].write);
        }
        for (wxWindow* w : {static_cast<wxWindow*>(m_labels[i]), static_cast<wxWindow*>(m_read[i]),
                            static_cast<wxWindow*>(m_write[i])})
            w->Show(shown);
        BindWriteBackOnLeave(m_read[i]);
        BindWriteBackOnLeave(m_write[i]);
    }
    ApplyDefaultFont();
    m_labelWidth = WidestText({power}) + 20;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // Replaces the default row height with that of the caption text plus 4. RowHeightNeeded and
    // RecalcLayout both use it, so it has to be set before either is called.
    m_rowHeight = dc.GetTextExtent(power).y + 4;
    if (item) ShowValueText(item->m_currentValue);
    m_updating = false;
}

void CURFAPWControlDlg::ShowValueText(const wxString& text) {
    const rfidcodec::PowerTexts texts = rfidcodec::AntennaPowerTexts(text);
    for (int i = 0; i < rfidcodec::kAntennas; ++i) {
        // A power that is absent from the text leaves its edit unchanged, for example at the
        // minimum set from the range.
        if (texts.read[i]) ShowEditText(m_read[i], *texts.read[i]);
        if (texts.write[i]) ShowEditText(m_write[i], *texts.write[i]);
    }
}

wxString CURFAPWControlDlg::BuildValue() const {
    std::array<wxString, rfidcodec::kAntennas> read, write;
    for (int i = 0; i < rfidcodec::kAntennas; ++i) {
        read[i] = m_read[i]->GetValue();
        write[i] = m_write[i]->GetValue();
    }
    // The texts go to the codec as they stand in the edits, hidden antennas included, together
    // with m_antennas, which says which ones are visible.
    return rfidcodec::BuildAntennaPowerValue(m_antennas, read, write);
}

int CURFAPWControlDlg::RowHeightNeeded() const {
    const int shown = static_cast<int>(std::count_if(m_antennas.begin(), m_antennas.end(),
                                                     [](const rfidcodec::PowerAntenna& a) { return a.visible; }));
    // The extra row holds the title and the read and write captions.
    return (m_rowHeight + 12) * (1 + shown);
}

void CURFAPWControlDlg::RecalcLayout() {
    if (m_labelWidth == 0 || !m_title) return;
    // The read and write edits share the value column with a gap of one pixel. A width of 101
    // gives halves of 50: read starts at x and write at x + 51.
    const int half = m_valueWidth / 2, x = m_labelWidth + 10;
    Place(m_title, 0, 0, m_labelWidth, m_rowHeight);
    Place(m_readHeader, x, 0, half, m_rowHeight);
    Place(m_writeHeader, x + half + 1, 0, half, m_rowHeight);
    int y = m_rowHeight + 12;
    for (int i = 0; i < rfidcodec::kAntennas; ++i) {
        if (!m_antennas[i].visible) continue;
        Place(m_labels[i], 0, y, m_labelWidth, m_rowHeight);
        Place(m_read[i], x, y, half, m_rowHeight);
        Place(m_write[i], x + half + 1, y, half, m_rowHeight);
        y += m_rowHeight + 12;
    }
}

// ---- trigger inventory mode

CURFTIMControlDlg::CURFTIMControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth)
    : CRfidEditorPanel(parent, item, labelWidth) {
    m_updating = true;
    const wxString captions[] = {TranslateLabel(wxT("ID_URFTIM7"), L"触发盘存IO"),
                                 TranslateLabel(wxT("ID_URFTIM8"), L"触发盘存信号"),
                                 TranslateLabel(wxT("ID_URFTIM9"), L"触发盘存时长(ms)")};
    for (size_t i = 0; i < m_labels.size(); ++i) m_labels[i] = new CLabel(this, wxID_ANY, captions[i]);
    // There is no title row here, so the first caption carries the changed mark.
    m_markLabel = m_labels[0];
    m_input = new ComboBoxUnSupportedWheel(this, wxID_ANY);
    m_signal = new ComboBoxUnSupportedWheel(this, wxID_ANY);
    m_duration = new CRangeEdit(this, wxID_ANY);
    const rfidcodec::TriggerParts range = rfidcodec::SplitTriggerText(item ? item->m_range : wxString());
    // If a part of the range is missing, both combos and m_inputs stay empty. BuildValue then uses
    // 0 for the input and for the signal.
    if (range.Complete()) {
        for (int input : rfidcodec::TriggerInputs(range.input)) {
            // Input 4 stands for either of the two pins; other inputs are shown one higher than
            // their value, so 0 appears as GPI1.
            m_input->Append(input == 4 ? TranslateText(wxT("ID_URFTIM10"), L"GPI1或GPI2")
                                       : wxString::Format(wxT("%s%d"), TranslateText(wxT("ID_URFTIM1"), L"GPI"),
                                                          input + 1));
            // Filled in step with the combo rows, so that a row index finds its input value.
            m_inputs.push_back(input);
        }
        static const wchar_t* const signals[][2] = {
            {L"ID_URFTIM2", L"低电平"}, {L"ID_URFTIM3", L"高电平"}, {L"ID_URFTIM4", L"上升沿"}, {L"ID_URFTIM5", L"下降沿"}};
        // The row index is itself the signal value: 0 low level, 1 high level, 2 rising edge, 3
        // falling edge. Reordering the rows would change the meaning of written values.
        for (const auto& s : signals) m_signal->Append(TranslateText(s[0], s[1]));
        // A duration range of another form keeps the edit's own range: 0 to 0
        // would refuse every duration.
        ApplyRange(m_duration, rfidcodec::ParseMinMax(range.duration));
    }
    ApplyDefaultFont();
    m_labelWidth = WidestText({captions[0], captions[1], captions[2]}) + 20;
    m_input->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { WriteBack(); });
    m_signal->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { WriteBack(); });
    // The duration is written on each text change, not just when the edit loses the focus.
    // ShowEditText does not come through here, as it sends no text event.
    m_duration->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        WriteBack();
    });
    // A further write on leaving picks up the text as the edit finally commits it.
    BindWriteBackOnLeave(m_duration);
    if (item) ShowValueText(item->m_currentValue);
    m_updating = false;
}

void CURFTIMControlDlg::ShowValueText(const wxString& text) {
    const rfidcodec::TriggerParts parts = rfidcodec::SplitTriggerText(text);
    // A text that lacks one of the three parts leaves the fields as they are.
    if (!parts.Complete()) return;
    ShowEditText(m_duration, parts.duration);
    const long signal = Decimal(parts.signal);
    // A signal that is no row index falls back to the first row: "2" selects row 2, while "7" or
    // an empty text selects row 0.
    if (m_signal->GetCount() > 0)
        m_signal->SetSelection(signal >= 0 && signal < static_cast<long>(m_signal->GetCount()) ? int(signal) : 0);
    if (!m_inputs.empty()) m_input->SetSelection(IndexOfValue(m_inputs, Decimal(parts.input)));
}

wxString CURFTIMControlDlg::BuildValue() const {
    const int input = SelectedValue(m_input, m_inputs);
    // With no selection GetSelection returns -1, which is raised to 0, the first signal.
    const int signal = std::max(0, m_signal->GetSelection());
    return rfidcodec::BuildTriggerValue(input, signal, m_duration->GetValue());
}

void CURFTIMControlDlg::RecalcLayout() {
    if (m_labelWidth == 0 || !m_input) return;
    // Paired with m_labels by index, so the order has to match the captions: input, signal,
    // duration.
    wxWindow* values[] = {m_input, m_signal, m_duration};
    int y = 12;
    for (size_t i = 0; i < m_labels.size(); ++i) {
        Place(m_labels[i], 0, y, m_labelWidth, m_rowHeight);
        Place(values[i], m_labelWidth + 10, y, m_valueWidth, m_rowHeight);
        y += m_rowHeight + 12;
    }
}

// ---- embedded read parameters

CURFIRPControlDlg::CURFIRPControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth)
    : CRfidEditorPanel(parent, item, labelWidth) {
    m_updating = true;
    m_title = m_markLabel = new CLabel(this, kTitleId, TranslateText(wxT("ID_TAG_READPARA"), L"嵌入读参数"));
    const struct {
        int id;
        const wchar_t* key;
        const wchar_t* text;
    } captions[] = {{kPasswordCaptionId, L"ID_LOCK_TAG_W", L"访问密码"},
                    {kBankCaptionId, L"ID_URFIRP_TAG_M", L"读的存储区"},
                    {kStartCaptionId, L"ID_URFIRP_TAG_P", L"读的起始地址(字)"},
                    {kLengthCaptionId, L"ID_URFIRP_TAG_L", L"读的数据长度(字)"}};
    std::vector<wxString> texts;
    for (size_t i = 0; i < m_captions.size(); ++i) {
        texts.push_back(TranslateLabel(captions[i].key, captions[i].text));
        m_captions[i] = new CLabel(this, captions[i].id, texts.back());
    }
    m_password = new CHexEdit(this, kPasswordId);
    m_passwordButton = new CCancelButton(this, kPasswordButtonId, wxT("..."));
    m_passwordView = new wxTextCtrl(this, kPasswordViewId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_bank = new ComboBoxUnSupportedWheel(this, kBankId);
    m_start = new CRangeEdit(this, kStartId);
    m_length = new CRangeEdit(this, kLengthId);
    ApplyDefaultFont();
    // Just the four captions are measured; the title may use the full width of the panel.
    m_labelWidth = WidestText(texts) + 20;
    ApplyRanges(item ? item->m_range : wxString());
    SetupHexEdit(m_password, m_passwordView, 4);
    // Appended in the order of kReadBanks, which SelectedValue and IndexOfValue use to convert
    // between row and bank.
    for (int bank : kReadBanks) m_bank->Append(BankText(bank));
    m_bank->SetSelection(0);
    m_passwordButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPasswordInput(); });
    // The password has its own handler instead of BindWriteBackOnLeave, because its text is
    // brought to full length before the write.
    m_password->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { OnPasswordKillFocus(); });
    });
    m_bank->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { WriteBack(); });
    BindWriteBackOnLeave(m_start);
    BindWriteBackOnLeave(m_length);
    if (item) ShowValueText(item->m_currentValue);
    m_updating = false;
}

// Of the parsed ranges just the start and the length have a range edit on this panel.
void CURFIRPControlDlg::ApplyRanges(const wxString& rangeText) {
    const rfidcodec::TagOperationRanges ranges = rfidcodec::ParseTagOperationRanges(rangeText);
    ApplyRange(m_start, ranges.start);
    ApplyRange(m_length, ranges.length);
}

void CURFIRPControlDlg::ShowValueText(const wxString& text) {
    const rfidcodec::ReadFields f = rfidcodec::ParseReadParams(text);
    // The password is 4 bytes of its own, but a longer one in the text widens the edit instead of
    // being cut.
    ShowHexFitting(m_password, 4, f.password);
    m_bank->SetSelection(IndexOfValue(kReadBanks, f.bank));
    ShowEditText(m_start, f.start);
    ShowEditText(m_length, f.length);
}

wxString CURFIRPControlDlg::BuildValue() const {
    rfidcodec::ReadFields f;
    f.password = m_password->GetValue();
    f.bank = SelectedValue(m_bank, kReadBanks);
    f.start = m_start->GetValue();
    f.length = m_length->GetValue();
    return rfidcodec::BuildReadParams(f);
}

// Runs after the focus loss has been handled. Eight digits make up the 4 bytes and stay untouched;
// any other length goes through NormalisePassword first. The value is written in both cases.
void CURFIRPControlDlg::OnPasswordKillFocus() {
    const wxString text = m_password->GetValue();
    if (text.length() != 8) m_password->SetHexText(rfidcodec::NormalisePassword(text));
    WriteBack();
}

void CURFIRPControlDlg::OnPasswordInput() {
    wxString result;
    if (!AskHex(this, m_captions[0]->GetLabel(), m_password, 4, &result)) return;
    // The dialog result does not pass through the focus-loss handler, so it is normalised and
    // written here.
    m_password->SetHexText(rfidcodec::NormalisePassword(result));
    WriteBack();
}

// The password takes two lines: its caption across both columns, then the edit in the label column
// with the button and the view in the value column. The other three fields follow as ordinary
// label and value rows.
void CURFIRPControlDlg::RecalcLayout() {
    if (m_labelWidth == 0 || !m_title) return;
    const int L = m_labelWidth, V = m_valueWidth, H = m_rowHeight, B = ScaleToScreen(30);
    const wxSize client = GetClientSize();
    Place(m_title, 0, 0, client.x, H);
    const int y1 = H + 12;
    Place(m_captions[0], 0, y1, L + V + 10, H);
    const int y2 = y1 + H + 6;
    Place(m_password, 0, y2, L, H);
    Place(m_passwordButton, L + 10, y2, B, H);
    // The view takes what the button and its gap leave, ending level with the fields below. For V
    // = 200 and B = 30 it starts at L + 50 and is 160 wide, which ends at L + 210, the same as L +
    // 10 + V.
    Place(m_passwordView, L + 10 + B + 10, y2, V - B - 10, H);
    int y = y2 + H + 12;
    wxWindow* rows[][2] = {{m_captions[1], m_bank}, {m_captions[2], m_start}, {m_captions[3], m_length}};
    for (auto& r : rows) {
        Place(r[0], 0, y, L, H);
        Place(r[1], L + 10, y, V, H);
        y += H + 12;
    }
}

// ---- the rows around them

CRfidEditorRow::~CRfidEditorRow() { DestroyWindow(m_dialog.get()); }

// Fails without an item or a page, since the panel needs both. The derived row chooses the panel
// through MakePanel, and the row then takes its label width and height from the finished panel.
bool CRfidEditorRow::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    CRfidEditorPanel* panel = MakePanel(item);
    panel->Show();
    // Calls the base version because the panel already has this width; the override would just
    // send it back to the panel.
    CControlBase::SetLabelWidth(panel->GetLabelColumnWidth());
    m_dialog = panel;
    SetValueWindow(panel);
    // Asked after construction, because the number of visible antennas is known once the range has
    // been parsed.
    SetRowHeight(panel->RowHeightNeeded());
    return true;
}

void CRfidEditorRow::SetChangedMark(bool changed) {
    if (m_dialog) m_dialog->SetChangedMark(changed);
}

void CRfidEditorRow::ShowValue(int kind) {
    // Cleared before the panel's ShowValue, which has the item refresh its mark; clearing
    // afterwards could wipe a mark set there.
    SetChangedMark(false);
    if (m_dialog) m_dialog->ShowValue(kind);
}

// The panel measured its own captions when it was built, so the measurer is needed just when there
// is no panel.
int CRfidEditorRow::MeasureLabel(const TextMeasurer& measure) {
    return m_dialog ? m_dialog->GetLabelColumnWidth() : CControlBase::MeasureLabel(measure);
}

void CRfidEditorRow::FocusValue() {
    if (m_dialog) m_dialog->SetFocus();
}

// Row and panel each keep a label width; setting both here keeps the columns of the page in line.
void CRfidEditorRow::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetLabelColumnWidth(width);
}

void CRfidEditorRow::Layout(const RowRect& rect) { LayoutEmbeddedDialogIfParent(*this, m_dialog.get(), rect); }

bool CRfidEditorRow::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }

// Returns null if memory for the row cannot be allocated, so the caller has to check the result.
// The other factories here work the same way.
CControlBase* CURFANUControl::CreateInstance() { return new (std::nothrow) CURFANUControl; }
// The label width passed along is a starting value; the panel's constructor replaces it with the
// width of its captions.
CRfidEditorPanel* CURFANUControl::MakePanel(CCmdNameXmlInfo* item) {
    return new CURFANUControlDlg(GetPage(), item, GetLabelWidth());
}

CControlBase* CURFAPWControl::CreateInstance() { return new (std::nothrow) CURFAPWControl; }
CRfidEditorPanel* CURFAPWControl::MakePanel(CCmdNameXmlInfo* item) {
    return new CURFAPWControlDlg(GetPage(), item, GetLabelWidth());
}

CControlBase* CURFTIMControl::CreateInstance() { return new (std::nothrow) CURFTIMControl; }
CRfidEditorPanel* CURFTIMControl::MakePanel(CCmdNameXmlInfo* item) {
    return new CURFTIMControlDlg(GetPage(), item, GetLabelWidth());
}

CURFIRPControl::CURFIRPControl() {
    // A provisional height until Create sets the one the panel asks for.
    SetRowHeight(ScaleToScreen(420));
    SetValueWidth(g_valueWidth);
}
CControlBase* CURFIRPControl::CreateInstance() { return new (std::nothrow) CURFIRPControl; }
CRfidEditorPanel* CURFIRPControl::MakePanel(CCmdNameXmlInfo* item) {
    return new CURFIRPControlDlg(GetPage(), item, GetLabelWidth());
}

// ============================================================================ query buttons

namespace rfidui {

// Runs the command inside the wait dialog and returns the answer together with whether there was
// one. Callers must look at `answered` before using `answer`.
SettingQuery QuerySetting(wxWindow* parent, CSaveCfg* cfg, const wxString& command) {
    SettingQuery query;
    // The lambda works on `query` and `command` by reference, so it has to be finished before this
    // function returns. It returns true even for a failed query; that outcome is carried in
    // `answered`.
    RunInWaitDialog(parent, cfg, [&] {
        query.answered = RunGetTextTask(*cfg, command, query.answer);
        return true;
    });
    return query;
}

// A query the reader did not answer is reported as failed: an empty antenna list
// or the low level would pass the failure off as the reader's answer.
wxString QueryFailedText() { return TranslateText(wxT("ID_TAG_QUERY_ERROR"), L"查询失败!"); }

// The button in the value column, the control height high.
void LayoutValueButton(CControlBase& row, wxWindow* button, const RowRect& rect) {
    if (!row.GetPage() || !button) return;
    const CControlBase::RowFrame f = row.TakeRowFrame(rect);
    CControlBase::PlaceWindow(button, {f.valueX, f.top, row.GetValueWidth(), g_controlHeight});
}

}  // namespace rfidui

// Builds one line per reported antenna, ended by a line break. A query that was answered without
// any antenna gives an empty text, which stays distinct from the failure text.
wxString ConnectedAntennasMessage(const SettingQuery& query) {
    if (!query.answered) return QueryFailedText();
    const wxString antenna = TranslateText(wxT("ID_TAG_ANT"), L"天线");
    wxString lines;
    for (const auto& [number, connected] : rfidcodec::ConnectedAntennas(query.answer))
        lines += wxString::Format(wxT("%s%d:%s\r\n"), antenna, number,
                                  connected ? TranslateText(wxT("ID_TAG_ANT_URFAQY_CONNECTED"), L"已连接")
                                            : TranslateText(wxT("ID_TAG_ANT_URFAQY_UNCONNECTED"), L"未连接"));
    return lines;
}

wxString InputLevelMessage(const SettingQuery& query) {
    if (!query.answered) return QueryFailedText();
    // Whatever the codec does not read as high is shown as low, so the check for an answer has to
    // come first.
    return rfidcodec::InputLevelOf(query.answer) == rfidcodec::InputLevel::High
               ? TranslateText(wxT("ID_LEVEL_HIGH"), L"高电压")
               : TranslateText(wxT("ID_LEVEL_LOW"), L"低电压");
}

CURFAQYTextControl::CURFAQYTextControl() { SetRowHeight(g_rowHeight); }
CControlBase* CURFAQYTextControl::CreateInstance() { return new (std::nothrow) CURFAQYTextControl; }

bool CURFAQYTextControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    CreateButton(GetItem()->GetCaption(), false);
    // Replaces the height from the constructor with that of the button plus 6 pixels.
    SetRowHeight(g_controlHeight + 6);
    return true;
}

void CURFAQYTextControl::Layout(const RowRect& rect) {
    LayoutValueButton(*this, m_button.get(), rect);
}

// Sends the item's command name as the query and shows the result in a message box. The text also
// stays in m_message after the box is closed.
void CURFAQYTextControl::OnClick() {
    CSaveCfg* cfg = OnlineCommandObject();
    // Refused while a save runs: that message alone, no failed query.
    if (!cfg || RefusedWhileSaving(cfg)) return;
    m_message = ConnectedAntennasMessage(QuerySetting(GetPage(), cfg, GetItem()->m_commandName));
    ShowMessageBox(m_message);
}

CURFGITextControl::CURFGITextControl() { SetRowHeight(g_rowHeight); }
CControlBase* CURFGITextControl::CreateInstance() { return new (std::nothrow) CURFGITextControl; }

bool CURFGITextControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    CreateLabel(wxString());  // shows the level
    CreateButton(GetItem()->GetCaption(), false);
    return true;
}

void CURFGITextControl::Layout(const RowRect& rect) {
    if (!GetPage()) return;
    const RowFrame f = TakeRowFrame(rect);
    PlaceWindow(GetLabel(), {f.labelX, f.top, GetLabelWidth(), GetRowHeight()});
    PlaceWindow(m_button.get(), {f.valueX, f.top, GetValueWidth(), g_controlHeight});
}

// The result goes into the row's label instead of a message box, so the level, or the failure
// text, stays visible until the next click.
void CURFGITextControl::OnClick() {
    CSaveCfg* cfg = OnlineCommandObject();
    if (!cfg || RefusedWhileSaving(cfg)) return;
    const wxString text = InputLevelMessage(QuerySetting(GetPage(), cfg, GetItem()->m_commandName));
    if (GetLabel()) GetLabel()->SetLabel(text);
}

CURFISTTextControl::CURFISTTextControl() { SetRowHeight(g_rowHeight); }
CControlBase* CURFISTTextControl::CreateInstance() { return new (std::nothrow) CURFISTTextControl; }

bool CURFISTTextControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    return CreateButton(GetItem()->GetCaption(), false);
}

void CURFISTTextControl::Layout(const RowRect& rect) {
    LayoutValueButton(*this, m_button.get(), rect);
}

namespace {

// Discards totals and rows, for an inventory that runs without a tag panel to show them.
class CNoInventoryView : public IInventoryView {
public:
    void PostTotals(int) override {}
    void PostRows(TagListBatch) override {}
};

// Carries the command object through the integer argument of a wait dialog task.
struct PageInventoryTask {
    CSaveCfg* cfg;
};

// Task function of the wait dialog; returns 1 on success and 0 otherwise. It uses the tag panel's
// own inventory where there is one and hands on the cancel flag in both branches, so the run can
// be stopped either way.
int32_t RunPageInventoryTask(intptr_t argument, WaitCancelFlag* cancel, WaitProgress*) {
    CSaveCfg* cfg = reinterpret_cast<PageInventoryTask*>(argument)->cfg;
    CTagInventory* inventory = cfg->GetTagList() ? cfg->GetTagList()->GetInventory() : nullptr;
    if (inventory) return inventory->RunPageInventory(cancel) ? 1 : 0;
    // Without a tag panel the reports have nowhere to go, but the reader is still
    // started and stopped as asked.
    CDeviceTagReader reader(cfg);
    // Declared before `alone`, like the reader and the view: locals are destroyed in reverse
    // order, so all three outlive the inventory that works with them.
    CSystemInventoryClock clock;
    CNoInventoryView view;
    CTagInventory alone(reader, clock, view);
    return alone.RunPageInventory(cancel) ? 1 : 0;
}

}  // namespace

void CURFISTTextControl::OnClick() {
    CSaveCfg* cfg = OnlineCommandObject();
    if (!cfg) return;
    // Lives on this function's stack while its address travels as an integer. That holds because
    // ShowModal returns before the struct goes out of scope; a modeless dialog would need another
    // owner.
    PageInventoryTask task{cfg};
    CWaitDlg dlg(GetPage());
    dlg.SetTask(&RunPageInventoryTask, reinterpret_cast<intptr_t>(&task));
    dlg.SetShowStopButton(true);
    dlg.SetRunner(cfg);
    dlg.ShowModal();
}

// ============================================================================ tag operations

// ---- the operation rows

CRfidButtonRow::CRfidButtonRow() {
    SetRowHeight(g_rowHeight);
    SetValueWidth(ScaleToScreen(100));
}

bool CRfidButtonRow::Create() {
    if (!GetItem() || !GetPage()) return false;
    return CreateButton(GetItem()->GetCaption(), false);
}

void CRfidButtonRow::Layout(const RowRect& rect) { LayoutValueButton(*this, m_button.get(), rect); }

// `initialParams` is the parameter text the first dialog starts from. `passwordLetter` is the
// letter that follows the password digits in it, such as K in "00000000K1M32P...", and the two
// must agree.
CRfidTagOperationRow::CRfidTagOperationRow(const wxChar* initialParams, wxChar passwordLetter)
    : m_params(initialParams), m_passwordLetter(passwordLetter) {}

// Passes the parameter text and the currently selected tag through the codec and keeps the result.
// OnClick does this before opening the dialog, so a selection changed since the last click is
// taken into account.
void CRfidTagOperationRow::TakeSelectedTag(CSaveCfg& cfg) {
    m_params = rfidcodec::SubstituteSelectedEpc(m_params, m_passwordLetter, cfg.GetSelectedTag());
}

void CRfidTagOperationRow::OnClick() {
    CSaveCfg* cfg = OnlineCommandObject();
    if (!cfg) return;
    TakeSelectedTag(*cfg);
    // True from RunDialog means that a dialog was shown, and the focus then goes back to the
    // button.
    if (RunDialog(*cfg) && m_button) m_button->SetFocus();
}

// The default for rows without a dialog of their own here: false, so OnClick leaves the focus
// alone.
bool CRfidTagOperationRow::RunDialog(CSaveCfg&) { return false; }

// In the parameter text each value stands before its letter, starting with the password and its K.
CURFTKLControl::CURFTKLControl() : CRfidTagOperationRow(wxT("00000000K1M32P96L00V1000T1N"), wxT('K')) {}
CControlBase* CURFTKLControl::CreateInstance() { return new (std::nothrow) CURFTKLControl; }

bool CURFTKLControl::RunDialog(CSaveCfg&) {
    CURFTKLControlDlg dlg(GetPage(), m_params, GetItem()->m_range);
    dlg.SetItem(GetItem());
    dlg.ShowModal();
    // Taken over however the dialog was closed, as the result of ShowModal is not looked at. The
    // next click starts from these parameters.
    m_params = dlg.GetParams();
    return true;
}

// The password ends with W here, not K, so the letter passed on differs from the row above.
CURFTLKControl::CURFTLKControl() : CRfidTagOperationRow(wxT("00000000W1M32P96L00V1X0Y1000T1N"), wxT('W')) {}
CControlBase* CURFTLKControl::CreateInstance() { return new (std::nothrow) CURFTLKControl; }
CURFTRDControl::CURFTRDControl() : CRfidTagOperationRow(wxT("00000000W1M32P8L00V2X0Y6Z1000T1N"), wxT('W')) {}
CControlBase* CURFTRDControl::CreateInstance() { return new (std::nothrow) CURFTRDControl; }
CURFTWRControl::CURFTWRControl() : CRfidTagOperationRow(wxT("00000000W1M32P8L00V2X0Y00Z1000T1N"), wxT('W')) {}
CControlBase* CURFTWRControl::CreateInstance() { return new (std::nothrow) CURFTWRControl; }

// ============================================================================ registration

void RegisterRfidControls() {
    // The type name is the key for creating a row, so renaming one cuts off whatever asks for it
    // by the old name. Factory and destroy function are registered as a pair.
    RegisterControlType(wxT("URFANU"), CURFANUControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFAPW"), CURFAPWControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFTIMCONTROL"), CURFTIMControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFIRP"), CURFIRPControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFAQY"), CURFAQYTextControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFGI"), CURFGITextControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFIST"), CURFISTTextControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFTKL"), CURFTKLControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFTLK"), CURFTLKControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFTRD"), CURFTRDControl::CreateInstance, DestroyControlObject);
    RegisterControlType(wxT("URFTWR"), CURFTWRControl::CreateInstance, DestroyControlObject);
    // Registers the remaining RFID controls as well, so one call to this function covers both
    // groups.
    RegisterRfidActionControls();
}
