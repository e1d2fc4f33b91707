#include "controls/OrderedListControls.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "description/Symbologies.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <new>

namespace {

enum { kListTitleId = 1000, kListAvailableId = 1026, kListChosenId = 1036, kListAddId = 1077, kListRemoveId = 1078, kListUpId = 1079,
       kListDownId = 1080, kListClearId = 1042 };

wxString UpText() { return TranslateText(wxT("ID_DRIVERLICENSE_UP"), wxT("Up")); }
wxString DownText() { return TranslateText(wxT("ID_DRIVERLICENSE_DOWN"), wxT("Down")); }

// The value differs from the item's current one (letters compared without case).
bool DiffersFromCurrent(const CCmdNameXmlInfo& item, const wxString& value) {
    return value.CmpNoCase(item.m_currentValue) != 0;
}

void EnableUpDown(wxButton* up, wxButton* down, int selection, int count) {
    const bool valid = selection >= 0 && selection < count;
    up->Enable(valid && selection > 0);
    down->Enable(valid && selection + 1 < count);
}

// These rows have no label of their own (the editor shows the caption), so
// their label width may be 0: the lists never get narrower than their default.
int ListWidthFor(int labelWidth) { return std::max(labelWidth, ScaleToScreen(120)); }

}  // namespace

// ---- ordered choice of symbologies

CAllmscDlg::CAllmscDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, id), m_item(item), m_listWidth(ScaleToScreen(120)), m_chosenWidth(ScaleToScreen(200)) {
    m_title = new wxStaticText(this, kListTitleId, m_item ? m_item->GetCaption() : wxString());
    m_available = new wxListBox(this, kListAvailableId);
    m_chosen = new wxListBox(this, kListChosenId);
    const wxString captions[5] = {wxT("=>"), wxT("<="), UpText(), DownText(),
                                  TranslateText(wxT("ID_COMMAND_DLG_CLEAR"), wxT("Clear"))};
    const int ids[5] = {kListAddId, kListRemoveId, kListUpId, kListDownId, kListClearId};
    void (CAllmscDlg::*handlers[5])() = {&CAllmscDlg::OnAdd, &CAllmscDlg::OnRemove, &CAllmscDlg::OnUp,
                                         &CAllmscDlg::OnDown, &CAllmscDlg::OnClear};
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new wxButton(this, ids[i], captions[i]);
        auto handler = handlers[i];
        m_buttons[i]->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
    }
    m_available->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnAdd(); });
    m_chosen->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); });
    m_chosen->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { RefreshButtons(); });
    ApplyDefaultFont();

    CSymbologies symbologies;
    symbologies.Load();
    m_order.Init(m_item ? RawRangeText(*m_item) : wxString(),
                 [&symbologies](int id) { return symbologies.GetName(id); });
    LoadValue(m_item ? m_item->m_currentValue : wxString());
    if (m_item) m_item->RefreshChangedMark();
}

void CAllmscDlg::LoadValue(const wxString& value) {
    m_order.Load(value);
    FillChosen(m_order.Chosen().empty() ? -1 : 0);
    RebuildAvailable();
    RefreshButtons();
}

void CAllmscDlg::FillChosen(int select) {
    m_chosen->Clear();
    for (int entry : m_order.Chosen()) m_chosen->Append(m_order.Entries()[entry].name);
    if (select >= 0 && select < static_cast<int>(m_chosen->GetCount())) m_chosen->SetSelection(select);
}

void CAllmscDlg::RebuildAvailable() {
    const int selected = m_available->GetSelection();
    m_available->Clear();
    for (int entry : m_order.Available()) m_available->Append(m_order.Entries()[entry].name);
    const int count = static_cast<int>(m_available->GetCount());
    if (selected >= 0 && selected < count) m_available->SetSelection(selected);
    else if (count > 0) m_available->SetSelection(0);
}

void CAllmscDlg::RefreshButtons() {
    const int chosen = static_cast<int>(m_chosen->GetCount());
    m_buttons[0]->Enable(m_available->GetSelection() != wxNOT_FOUND && m_order.CanChoose());
    m_buttons[1]->Enable(chosen > 0);
    m_buttons[4]->Enable(chosen > 0);
    EnableUpDown(m_buttons[2], m_buttons[3], m_chosen->GetSelection(), chosen);
}

void CAllmscDlg::OnAdd() {
    const int selected = m_available->GetSelection();
    const std::vector<int> available = m_order.Available();
    if (selected < 0 || selected >= static_cast<int>(available.size()) || !m_order.CanChoose()) return;
    if (!m_order.Choose(available[static_cast<size_t>(selected)])) return;
    FillChosen(static_cast<int>(m_order.Chosen().size()) - 1);
    RebuildAvailable();
    RefreshButtons();
    Commit();
}

void CAllmscDlg::OnRemove() {
    const int selected = m_chosen->GetSelection();
    if (!m_order.Unchoose(selected)) return;
    const int count = static_cast<int>(m_order.Chosen().size());
    FillChosen(selected < count ? selected : count - 1);
    RebuildAvailable();
    RefreshButtons();
    Commit();
}

void CAllmscDlg::OnUp() {
    const int selected = m_chosen->GetSelection();
    if (m_order.MoveUp(selected)) {
        FillChosen(selected - 1);
        Commit();
    }
    RefreshButtons();
}

void CAllmscDlg::OnDown() {
    const int selected = m_chosen->GetSelection();
    if (m_order.MoveDown(selected)) {
        FillChosen(selected + 1);
        Commit();
    }
    RefreshButtons();
}

void CAllmscDlg::OnClear() {
    if (!m_order.Clear()) return;
    FillChosen(-1);
    RebuildAvailable();
    RefreshButtons();
    Commit();
}

void CAllmscDlg::Commit() {
    if (!m_item) return;
    const wxString value = m_order.Build();
    if (DiffersFromCurrent(*m_item, value)) m_item->SetValue(value);
}

void CAllmscDlg::RecalcLayout() {
    if (!m_chosen) return;
    const wxRect c = GetClientRect();
    const int caption = g_rowHeight;
    m_title->SetSize(c.x, c.y, std::max(c.GetRight() + 1 - 10 - c.x, 0), caption);
    const int top = c.y + caption + 6, height = std::max(c.GetBottom() + 1 - top - 6, 0);
    m_available->SetSize(c.x, top, m_listWidth, height);
    int y = top;
    for (wxButton* button : m_buttons) {
        button->SetSize(c.x + m_listWidth + 10, y, 80, g_rowHeight);
        y += g_rowHeight + 6;
    }
    const int x = c.x + m_listWidth + 100;
    const int right = std::min(c.GetRight() + 1 - 10, x + m_chosenWidth);
    m_chosen->SetSize(x, top, std::max(right - x, 0), height);
}

CControlBase* CSdcatrControl::CreateInstance() { return new (std::nothrow) CSdcatrControl; }

CSdcatrControl::CSdcatrControl() {
    SetRowHeight(ScaleToScreen(300));
    SetValueWidth(ScaleToScreen(200));
}

CSdcatrControl::~CSdcatrControl() { DestroyWindow(m_dialog.get()); }

bool CSdcatrControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CAllmscDlg(GetPage(), AllocateWindowId(), item);
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void CSdcatrControl::ShowValue(int kind) {
    if (m_dialog && GetItem()) {
        m_dialog->LoadValue(GetItem()->GetValueByKind(kind));
        GetItem()->RefreshChangedMark();
    }
    SetChangedMark(false);
}

void CSdcatrControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetListWidth(ListWidthFor(width));
}

void CSdcatrControl::Layout(const RowRect& rect) { LayoutEmbeddedDialog(*this, m_dialog.get(), rect); }

// ---- order from a table file

CAllmspDlg::CAllmspDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, id), m_item(item), m_listWidth(ScaleToScreen(120)) {
    m_title = new wxStaticText(this, kListTitleId, m_item ? m_item->GetCaption() : wxString());
    m_list = new wxListBox(this, kListChosenId);
    m_up = new wxButton(this, kListUpId, UpText());
    m_down = new wxButton(this, kListDownId, DownText());
    m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); });
    m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { RefreshButtons(); });
    ApplyDefaultFont();
    if (m_item)
        LoadOrderTable(OrderTableFileName(m_item->m_maximum), m_table,
                       [](const wxString& key) { return TranslateText(key, wxString()); });
    LoadValue(m_item ? m_item->m_currentValue : wxString());
    if (m_item) m_item->RefreshChangedMark();
}

void CAllmspDlg::LoadValue(const wxString& value) {
    m_rows = OrderRowsOf(m_table, value);
    FillList(m_rows.empty() ? -1 : 0);
    RefreshButtons();
}

void CAllmspDlg::FillList(int select) {
    m_list->Clear();
    for (const OrderRow& row : m_rows) m_list->Append(row.text);
    if (select >= 0 && select < static_cast<int>(m_list->GetCount())) m_list->SetSelection(select);
}

void CAllmspDlg::RefreshButtons() {
    EnableUpDown(m_up, m_down, m_list->GetSelection(), static_cast<int>(m_list->GetCount()));
}

void CAllmspDlg::Move(int step) {
    const int selected = m_list->GetSelection();
    if (selected >= 0 && selected + step >= 0 && selected + step < static_cast<int>(m_rows.size())) {
        // An order the table does not list is undone: the value keeps its key.
        if (std::optional<wxString> key = MoveOrderRow(m_table, m_rows, selected, step)) {
            FillList(selected + step);
            if (m_item && DiffersFromCurrent(*m_item, *key)) m_item->SetValue(*key);
        }
    }
    RefreshButtons();
}

void CAllmspDlg::RecalcLayout() {
    if (!m_list) return;
    const wxRect c = GetClientRect();
    const int caption = ScaleToScreen(30), button = ScaleToScreen(80);
    m_title->SetSize(c.x, c.y, std::max(c.GetRight() + 1 - c.x - 10, 0), caption);
    const int top = c.y + caption + 6;
    m_list->SetSize(c.x, top, m_listWidth, std::max(c.GetBottom() + 1 - top - 6, 0));
    m_up->SetSize(c.x + m_listWidth + 10, top, button, caption);
    m_down->SetSize(c.x + m_listWidth + 10, top + caption + 6, button, caption);
}

CControlBase* CAllmspControl::CreateInstance() { return new (std::nothrow) CAllmspControl; }

CAllmspControl::CAllmspControl() {
    SetRowHeight(ScaleToScreen(140));
    SetValueWidth(ScaleToScreen(160));
}

CAllmspControl::~CAllmspControl() { DestroyWindow(m_dialog.get()); }

bool CAllmspControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CAllmspDlg(GetPage(), AllocateWindowId(), item);
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void CAllmspControl::ShowValue(int kind) {
    if (m_dialog && GetItem()) {
        m_dialog->LoadValue(GetItem()->GetValueByKind(kind));
        GetItem()->RefreshChangedMark();
    }
    SetChangedMark(false);
}

void CAllmspControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetListWidth(ListWidthFor(width));
}

void CAllmspControl::Layout(const RowRect& rect) { LayoutEmbeddedDialog(*this, m_dialog.get(), rect); }
