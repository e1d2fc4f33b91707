#include "controls/IOCSETControl.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/HexInputDlg.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <new>

// ---- one unit ----

CIOCSETControlUnitDlg::CIOCSETControlUnitDlg(wxWindow* parent, const IocsetRanges* ranges, const wxString& title,
                                             int labelWidth, const wxString& defaultNumber)
    : CHalvorBasePage(parent, wxID_ANY), m_ranges(ranges), m_rowHeight(g_rowHeight), m_labelWidth(labelWidth),
      m_valueWidth(g_valueWidth) {
    m_texts[0] = defaultNumber;
    m_title = new CLabel(this, kTitleId, title);
    struct Caption { int id; const wchar_t* key; const wchar_t* text; } captions[] = {
        {kEnableCaptionId, L"ID_TEXT_IOCSET_ENABLE", L"IO控制信号"},
        {kStartCaptionId, L"ID_TEXT_IOCSET_START", L"修改开启指令"},
        {kStopCaptionId, L"ID_TEXT_IOCSET_STOP", L"修改停止指令"},
        {kLevelCaptionId, L"ID_TEXT_IOCSET_OUTPUT", L"输出电压"},
        {kDurationCaptionId, L"ID_TEXT_IOCSET_TIME", L"输出持续时间(ms)"},
    };
    for (int i = 0; i < 5; ++i) m_captions[i] = new CLabel(this, captions[i].id, TranslateLabel(captions[i].key, captions[i].text));
    m_enable = new CCheckButton(this, kEnableId);
    m_start = new CHexEdit(this, kStartId);
    m_startButton = new CCancelButton(this, kStartButtonId, wxT("..."));
    m_startView = new wxTextCtrl(this, kStartViewId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_stop = new CHexEdit(this, kStopId);
    m_stopButton = new CCancelButton(this, kStopButtonId, wxT("..."));
    m_stopView = new wxTextCtrl(this, kStopViewId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_level = new ComboBoxUnSupportedWheel(this, kLevelId);
    m_duration = new CRangeEdit(this, kDurationId);
    ApplyDefaultFont();

    // The label column takes the widest caption.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int widest = 0;
    for (CLabel* c : m_captions) widest = std::max(widest, dc.GetTextExtent(c->GetLabel()).x);
    m_labelWidth = widest + 20;

    m_enable->SetOnState(TranslateText(wxT("ID_FRDTEXT_OPEN"), L"开启"), m_ranges->e.maximum);
    m_enable->SetOffState(TranslateText(wxT("ID_FRDTEXT_CLOSE"), L"关闭"), m_ranges->e.minimum);
    m_enable->SetRightAligned(true);
    m_duration->SetRange(m_ranges->d.minimum, m_ranges->d.maximum);
    if (m_duration->GetValueNumber() == 0) m_duration->ShowNumber(m_ranges->d.minimum);

    m_updating = true;
    struct Command { CHexEdit* edit; wxTextCtrl* view; int maximum; } commands[] = {
        {m_start, m_startView, m_ranges->t.maximum}, {m_stop, m_stopView, m_ranges->p.maximum}};
    for (const Command& c : commands) {
        c.edit->SetCompareValues(wxT("00"), wxT("FF"));
        c.edit->SetBuddy(c.view);
        c.view->Disable();
        if (c.maximum > 0) c.edit->SetMaxLength(static_cast<unsigned long>(c.maximum) * 2);
    }
    m_level->Append(TranslateText(wxT("ID_STLIST_ACTIVE_LOW"), L"低电平有效"));
    m_level->Append(TranslateText(wxT("ID_STLIST_ACTIVE_HIGH"), L"高电平有效"));
    m_updating = false;

    auto notify = [this](wxEvent& e) {
        e.Skip();
        NotifyChanged();
    };
    // A focus loss is reported once the edit has committed its own text.
    auto notifyAfter = [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { NotifyChanged(); });
    };
    m_level->Bind(wxEVT_COMBOBOX, notify);
    for (wxTextCtrl* edit : {static_cast<wxTextCtrl*>(m_duration), static_cast<wxTextCtrl*>(m_start),
                             static_cast<wxTextCtrl*>(m_stop)}) {
        edit->Bind(wxEVT_TEXT, notify);
        edit->Bind(wxEVT_KILL_FOCUS, notifyAfter);
    }
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_CHECK_BUTTON_CLICK) NotifyChanged();
        else e.Skip();
    });
    m_startButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStartCommandButton(); });
    m_stopButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStopCommandButton(); });
}

void CIOCSETControlUnitDlg::NotifyChanged() {
    if (m_updating) return;
    SendPrivateMessage(GetParent(), WM_IOCSET_UNIT_CHANGED, reinterpret_cast<intptr_t>(this), 0);
}

void CIOCSETControlUnitDlg::SetUnitValue(const wxString& part) {
    const IocsetUnitTexts t = ReadIocsetUnit(part);
    const wxString* found[] = {&t.number, &t.enable, &t.start, &t.stop, &t.level, &t.duration};
    for (int i = 0; i < t.found; ++i) m_texts[i] = *found[i];
    if (!IocsetUnitShowable(t)) return;
    m_updating = true;
    m_enable->SetCheck(t.enable == wxT("1") ? 1 : 0);
    m_start->SetHexText(t.start);
    m_stop->SetHexText(t.stop);
    m_duration->ChangeValue(t.duration);
    m_duration->Model().text = t.duration;
    m_level->SetSelection(IocsetLevelIndex(t.level, static_cast<int>(m_level->GetCount())));
    m_updating = false;
}

wxString CIOCSETControlUnitDlg::GetUnitValue() const {
    IocsetUnitState s;
    s.number = m_texts[0];
    s.enabled = m_enable->GetCheck() != 0;
    s.start = m_start->GetValue();
    s.stop = m_stop->GetValue();
    // A unit that never received a part composes the first level, never -1.
    s.level = std::max(0, m_level->GetSelection());
    s.duration = m_duration->GetValue();
    return ComposeIocsetUnit(s);
}

void CIOCSETControlUnitDlg::OnCommandButton(CHexEdit* edit, CLabel* caption, const IocsetRange& range) {
    CHexInputDlg dlg(this);
    dlg.SetTitleText(caption->GetLabel());
    dlg.SetInitialText(edit->GetValue());
    dlg.SetByteRange(wxT("00"), wxT("FF"));
    // Never more bytes than the command edit itself holds.
    dlg.SetMaxBytes(IocsetHexDialogLimit(range));
    if (dlg.ShowModal() != wxID_OK) return;
    m_updating = true;
    edit->SetHexText(dlg.GetResultText());
    m_updating = false;
    NotifyChanged();
}

void CIOCSETControlUnitDlg::OnStartCommandButton() { OnCommandButton(m_start, m_captions[1], m_ranges->t); }
void CIOCSETControlUnitDlg::OnStopCommandButton() { OnCommandButton(m_stop, m_captions[2], m_ranges->p); }

void CIOCSETControlUnitDlg::RecalcLayout() {
    if (m_labelWidth == 0 || !m_duration) return;
    const wxRect client = GetClientRect();
    const int x = client.x, v = x + m_labelWidth + 10, h = m_rowHeight, button = ScaleToScreen(30);
    int y = client.y;
    m_title->SetSize(x, y, client.width, h);
    y += h + 12;
    m_captions[0]->SetSize(x, y, m_labelWidth, h);
    m_enable->SetSize(v, y, m_valueWidth, h);
    struct Line { CLabel* caption; CHexEdit* edit; CCancelButton* button; wxTextCtrl* view; } lines[] = {
        {m_captions[1], m_start, m_startButton, m_startView}, {m_captions[2], m_stop, m_stopButton, m_stopView}};
    for (const Line& l : lines) {
        y += h + 12;
        l.caption->SetSize(x, y, m_labelWidth, h);
        y += h + 6;
        l.edit->SetSize(x, y, m_labelWidth, h);
        l.button->SetSize(v, y, button, h);
        l.view->SetSize(v + button + 10, y, m_valueWidth - button - 10, h);
    }
    y += h + 12;
    m_captions[3]->SetSize(x, y, m_labelWidth, h);
    m_level->SetSize(v, y, m_valueWidth, h);
    y += h + 12;
    m_captions[4]->SetSize(x, y, m_labelWidth, h);
    m_duration->SetSize(v, y, m_valueWidth, h);
}

// ---- the container ----

CIOCSETControlDlg::CIOCSETControlDlg(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, int labelWidth)
    : CHalvorBasePage(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL),
      m_item(item), m_labelWidth(labelWidth) {
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_IOCSET_UNIT_CHANGED) ComposeValue();
        else e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // The page follows the new height; a position past the new end moves back to it.
        m_bar.page = GetClientSize().y;
        const int position = std::clamp(m_bar.position, m_bar.minimum, std::max(m_bar.minimum, m_bar.Limit()));
        SetScrollbar(wxVERTICAL, position, m_bar.page, m_bar.maximum + 1);
        if (position != m_bar.position) ScrollTo(position);
        else RecalcLayout();
    });
    BindVerticalScrolling(
        this, [this](ScrollRequest request, int track) { ScrollRequestVertical(request, track); }, true);
    BuildUnits();
    if (m_item) ShowValueText(m_item->m_currentValue);
    UpdateScrollRange();
}

bool CIOCSETControlDlg::BuildUnits() {
    if (!m_item || !ParseIocsetRanges(m_item->m_range, m_ranges)) return false;
    const int count = IocsetUnitCount(m_ranges);
    for (int i = 0; i < count; ++i) {
        wxString title;
        if (i == 0) title = TranslateText(wxT("ID_GRPNAME_IOCSET"), L"IO串行触发");
        else if (i == 1) title = TranslateText(wxT("ID_GRPNAME_NGSENA"), L"读码未成功指示信号");
        else title = wxString::Format(wxT("  %s%d"), TranslateText(wxT("ID_GRPNAME_IOCSET"), L"IO控制信号输出"), i + 1);
        auto* unit = new CIOCSETControlUnitDlg(this, &m_ranges, title, m_labelWidth,
                                               wxString::Format(wxT("%d"), m_ranges.n.minimum + i));
        m_units.push_back(unit);
        unit->Show();
    }
    return true;
}

void CIOCSETControlDlg::DestroyUnits() {
    for (CIOCSETControlUnitDlg* unit : m_units) unit->Destroy();
    m_units.clear();
}

int CIOCSETControlDlg::UnitHeight() const { return m_units.empty() ? 0 : 8 * m_units[0]->GetRowHeight() + 84; }

void CIOCSETControlDlg::ShowValue(int kind) {
    if (!m_item) return;
    m_item->RefreshChangedMark();
    ShowValueText(m_item->GetValueByKind(kind));
}

void CIOCSETControlDlg::ShowValueText(const wxString& text) {
    const std::vector<wxString> parts = SplitIocsetValue(text);
    for (size_t i = 0; i < std::min(parts.size(), m_units.size()); ++i) {
        m_units[i]->SetUnitValue(parts[i]);
        m_units[i]->Refresh();
    }
}

void CIOCSETControlDlg::SetLabelWidth(int width) {
    m_labelWidth = width;
    for (CIOCSETControlUnitDlg* unit : m_units) {
        unit->SetLabelColumnWidth(width);
        unit->RecalcLayout();
        unit->Refresh();
    }
}

void CIOCSETControlDlg::ComposeValue() {
    if (!m_item) return;
    wxString text;
    for (const CIOCSETControlUnitDlg* unit : m_units) {
        if (!text.empty()) text += '|';
        text += unit->GetUnitValue();
    }
    m_item->SetValue(text, text);
}

void CIOCSETControlDlg::UpdateScrollRange() {
    const int total = static_cast<int>(m_units.size()) * UnitHeight();
    m_bar.minimum = 0;
    m_bar.maximum = std::max(0, total - 4);
    m_bar.page = GetClientSize().y;
    SetScrollbar(wxVERTICAL, 0, m_bar.page, m_bar.maximum + 1);
    ScrollTo(0);
}

void CIOCSETControlDlg::RecalcLayout() {
    if (m_units.empty()) return;
    const wxRect client = GetClientRect();
    m_bar.page = client.height;
    const int height = UnitHeight();
    for (size_t i = 0; i < m_units.size(); ++i)
        m_units[i]->SetSize(client.x, client.y - m_bar.position + static_cast<int>(i) * height, client.width, height);
}

void CIOCSETControlDlg::ScrollRequestVertical(ScrollRequest request, int trackPosition) {
    const int position = CalcScrollPos(m_bar, request, trackPosition);
    if (position < 0) return;
    SetScrollPos(wxVERTICAL, position);
    ScrollTo(position);
}

void CIOCSETControlDlg::ScrollTo(int position) {
    if (position == m_bar.position) return;
    m_bar.position = position;
    RecalcLayout();
    Refresh();
}

// ---- the row ----

CControlBase* CIOCSETControl::CreateInstance() { return new (std::nothrow) CIOCSETControl; }

CIOCSETControl::CIOCSETControl() {
    SetRowHeight(ScaleToScreen(420));
    SetValueWidth(ScaleToScreen(300));
}

CIOCSETControl::~CIOCSETControl() { DestroyWindow(m_dialog.get()); }

bool CIOCSETControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CIOCSETControlDlg(GetPage(), AllocateWindowId(), item, GetLabelWidth());
    dialog->Show();
    CControlBase::SetLabelWidth(dialog->GetLabelWidth());
    m_dialog = dialog;
    SetValueWindow(dialog);
    SetRowHeight(static_cast<int>(dialog->Units().size()) * dialog->UnitHeight());
    return true;
}

void CIOCSETControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (m_dialog) m_dialog->ShowValue(kind);
}

void CIOCSETControl::FocusValue() {
    if (!m_dialog) return;
    for (CIOCSETControlUnitDlg* unit : m_dialog->Units()) unit->Refresh();
}

void CIOCSETControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetLabelWidth(width);
}

void CIOCSETControl::Layout(const RowRect& rect) { LayoutEmbeddedDialogIfParent(*this, m_dialog.get(), rect); }

bool CIOCSETControl::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }
