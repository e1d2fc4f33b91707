#include "controls/PreproImageControl.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/statbox.h>

#include <algorithm>
#include <new>

// ---- one group ----

CPreproImageChildDlg::CPreproImageChildDlg(wxWindow* parent, const PreproRanges* ranges, int group, int listWidth,
                                           int rowHeight)
    : CHalvorBasePage(parent, wxID_ANY), m_ranges(ranges), m_model(ranges, group), m_listWidth(listWidth),
      m_comboWidth(ScaleToScreen(200)), m_rowHeight(rowHeight) {
    m_list = new wxListBox(this, kListId);
    m_method = new ComboBoxUnSupportedWheel(this, kMethodId);
    m_strength = new ComboBoxUnSupportedWheel(this, kStrengthId);
    m_up = new CCancelButton(this, kUpId, TranslateText(wxT("ID_IMAGE_Prepro_UP"), L"向上"));
    m_down = new CCancelButton(this, kDownId, TranslateText(wxT("ID_IMAGE_Prepro_DOWN"), L"向下"));
    m_add = new CCancelButton(this, kAddId, TranslateText(wxT("ID_IMAGE_Prepro_Add"), L"添加"));
    m_delete = new CCancelButton(this, kDeleteId, TranslateText(wxT("ID_IMAGE_Prepro_DEL"), L"删除"));
    m_update = new CCancelButton(this, kUpdateId, TranslateText(wxT("ID_IMAGE_Prepro_UPDATE"), L"更新"));
    ApplyDefaultFont();
    FillPreprocessStrengthNames(m_strengthNames);
    m_update->Hide();
    FillMethodList();
    FillStrengthList(SelectedMethod(), 0, false);
    UpdateButtons();

    m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); });
    m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    m_update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdate(); });
    m_method->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnMethodChanged(); });
    m_strength->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnUpdate(); });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnListSelection(); });
}

CCancelButton* CPreproImageChildDlg::Button(int id) const {
    switch (id) {
    case kUpId: return m_up;
    case kDownId: return m_down;
    case kAddId: return m_add;
    case kDeleteId: return m_delete;
    case kUpdateId: return m_update;
    default: return nullptr;
    }
}

void CPreproImageChildDlg::FillMethodList() {
    m_method->Clear();
    for (size_t i = 0; i < m_ranges->methods.size(); ++i) m_method->Append(m_ranges->methods[i].name);
    if (m_method->GetCount() > 0) m_method->SetSelection(0);
}

const PreproMethod* CPreproImageChildDlg::SelectedMethod() const {
    const int at = m_method->GetSelection();
    if (at < 0 || size_t(at) >= m_ranges->methods.size()) return nullptr;
    return &m_ranges->methods[size_t(at)];
}

int CPreproImageChildDlg::SelectedStrength() const {
    const int at = m_strength->GetSelection();
    if (at < 0) return 0;
    return int(reinterpret_cast<intptr_t>(m_strength->GetClientData(unsigned(at))));
}

void CPreproImageChildDlg::FillStrengthList(const PreproMethod* method, int wanted, bool hasWanted) {
    m_strength->Clear();
    if (!method) return;
    if (method->strengthMinimum == method->strengthMaximum) {
        m_strength->Append(GetPreprocessOptionText(m_strengthNames, method->strengthMinimum),
                           reinterpret_cast<void*>(intptr_t(method->strengthMinimum)));
        m_strength->SetSelection(0);
        m_strength->Hide();
        return;
    }
    int select = 0;
    for (int s : PreproStrengths(*method)) {
        const int at = m_strength->Append(GetPreprocessOptionText(m_strengthNames, s), reinterpret_cast<void*>(intptr_t(s)));
        if (hasWanted && s == wanted) select = at;
    }
    if (m_strength->GetCount() > 0) m_strength->SetSelection(select);
    m_strength->Show();
}

void CPreproImageChildDlg::RefillList() {
    m_filling = true;
    m_list->Clear();
    for (const PreproStep& step : m_model.Steps())
        m_list->Append(FormatPreproStepLabel(step, GetPreprocessOptionText(m_strengthNames, step.strength)));
    if (m_model.Selection() >= 0) m_list->SetSelection(m_model.Selection());
    m_filling = false;
}

void CPreproImageChildDlg::ClearSteps() {
    m_model.Clear();
    RefillList();
}

void CPreproImageChildDlg::SetValue(const wxString& groupText) {
    m_model.SetValue(groupText);
    RefillList();
    OnListSelection();
}

void CPreproImageChildDlg::UpdateButtons() {
    const PreproGroupModel::Buttons b = m_model.ButtonStates();
    m_up->Enable(b.up);
    m_down->Enable(b.down);
    m_add->Enable(b.add);
    m_delete->Enable(b.del);
    m_update->Enable(b.update);
}

void CPreproImageChildDlg::Changed() {
    RefillList();
    UpdateButtons();
    SendPrivateMessage(GetParent(), WM_PREPRO_GROUP_CHANGED, 0, 0);
}

void CPreproImageChildDlg::OnAdd() {
    if (!m_model.Add(SelectedMethod(), SelectedStrength())) return;
    Changed();
}

void CPreproImageChildDlg::OnDelete() {
    m_model.Delete();
    Changed();
}

void CPreproImageChildDlg::OnUp() {
    if (m_model.Selection() < 0) return UpdateButtons();
    m_model.Up();
    Changed();
}

void CPreproImageChildDlg::OnDown() {
    if (m_model.Selection() < 0) return UpdateButtons();
    m_model.Down();
    Changed();
}

void CPreproImageChildDlg::OnUpdate() {
    if (m_model.Selection() < 0) return;
    m_model.Update(SelectedMethod(), SelectedStrength());
    Changed();
}

void CPreproImageChildDlg::OnMethodChanged() {
    FillStrengthList(SelectedMethod(), 0, false);
    OnUpdate();
}

void CPreproImageChildDlg::OnListSelection() {
    if (m_filling) return;
    m_model.Select(m_list->GetSelection());
    UpdateButtons();
    if (m_model.Selection() < 0) return;
    const PreproStep& step = m_model.Steps()[size_t(m_model.Selection())];
    const auto at = std::find_if(m_ranges->methods.begin(), m_ranges->methods.end(),
                                 [&](const PreproMethod& m) { return &m == step.method; });
    if (at != m_ranges->methods.end()) m_method->SetSelection(int(at - m_ranges->methods.begin()));
    FillStrengthList(step.method, step.strength, true);
}

void CPreproImageChildDlg::SetListWidth(int width) {
    m_listWidth = width;
    RecalcLayout();
}

void CPreproImageChildDlg::RecalcLayout() {
    if (!m_update) return;
    const wxSize client = GetClientSize();
    const int r = m_rowHeight, w = ScaleToScreen(94), x = m_listWidth + 10;
    m_list->SetSize(0, 6, m_listWidth, std::max(0, client.y - 6));
    m_method->SetSize(x, 6, m_comboWidth, r);
    m_strength->SetSize(x, 6 + r + 6, m_comboWidth, r);
    const int buttons = 6 + 2 * r + 12;
    m_up->SetSize(x, buttons, w, r);
    m_down->SetSize(x + w + 10, buttons, w, r);
    m_add->SetSize(x, buttons + r + 6, w, r);
    m_delete->SetSize(x + w + 10, buttons + r + 6, w, r);
    m_update->SetSize(x, buttons + 2 * (r + 6), w, r);
}

// ---- the editor ----

CPreproImageControlDlg::CPreproImageControlDlg(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, int labelWidth)
    : CHalvorBasePage(parent, id), m_item(item), m_labelWidth(labelWidth), m_comboWidth(ScaleToScreen(200)),
      m_rowHeight(g_rowHeight) {
    m_box = new wxStaticBox(this, kGroupBoxId, wxString());
    m_tabs = new CSkinButtonsStatic(this, kTabStripId);
    ApplyDefaultFont();
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_SKIN_BUTTON_CLICK) SelectGroup(int(e.GetWParam()));
        else if (e.GetMessage() == WM_PREPRO_GROUP_CHANGED) OnGroupChanged();
        else e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        RecalcLayout();
    });
    FillPreprocessMethodNames(m_methodNames);
    if (!BuildGroups()) {
        DestroyGroups();
        m_box->Hide();
        m_tabs->Hide();
        return;
    }
    SetValue(m_item->m_currentValue);
    BuildTabStrip();
}

CPreproImageControlDlg::~CPreproImageControlDlg() = default;  // group editors are child windows

bool CPreproImageControlDlg::BuildGroups() {
    if (!m_item || !ParsePreproRanges(RawRangeText(*m_item), m_methodNames, m_ranges)) return false;
    for (int k = m_ranges.firstGroup; k <= m_ranges.lastGroup; ++k) {
        auto* group = new CPreproImageChildDlg(this, &m_ranges, k, m_labelWidth, m_rowHeight);
        group->Show(m_groups.empty());
        m_groups.push_back(group);
    }
    m_current = m_groups.front();
    const bool several = m_groups.size() > 1;
    m_box->Show(several);
    m_tabs->Show(several);
    RecalcLayout();
    return true;
}

void CPreproImageControlDlg::DestroyGroups() {
    for (CPreproImageChildDlg* g : m_groups) g->Destroy();
    m_groups.clear();
    m_current = nullptr;
    m_ranges = PreproRanges();
}

void CPreproImageControlDlg::BuildTabStrip() {
    m_tabs->ReleaseAll();
    if (m_groups.empty()) {
        m_tabs->Hide();
        return;
    }
    // Each tab is as wide as its caption needs (a language's longer word too), and
    // never narrower than the strip's usual tab.
    const int width = ScaleToScreen(94);
    wxClientDC dc(m_tabs);
    dc.SetFont(m_tabs->ButtonFont());
    int x = 0;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const wxString caption =
            wxString::Format(wxT("%s%d"), TranslateText(wxT("ID_PRE_PRO_IMAGE"), L"预处理"), int(i) + 1);
        const int tab = std::max(width, dc.GetTextExtent(caption).x + ScaleToScreen(16));
        m_tabs->AddButton(kFirstTabId + int(i), wxString(), caption, 1, wxString(), wxString(),
                          wxRect(x, 0, tab, m_rowHeight));
        x += tab + 4;
    }
    m_tabs->SelectButton(kFirstTabId);
}

void CPreproImageControlDlg::SelectGroup(int buttonId) {
    const int index = buttonId - kFirstTabId;
    if (index < 0 || index >= Groups()) return;
    CPreproImageChildDlg* chosen = m_groups[size_t(index)];
    if (chosen == m_current) return;
    m_current->Hide();
    chosen->Show();
    m_current = chosen;
    m_tabs->SelectButton(buttonId);
}

void CPreproImageControlDlg::SetValue(const wxString& value) {
    const std::vector<wxString> texts = SplitPreproGroups(value);
    for (size_t i = 0; i < m_groups.size(); ++i) m_groups[i]->SetValue(i < texts.size() ? texts[i] : wxString());
}

void CPreproImageControlDlg::OnGroupChanged() {
    if (!m_item) return;
    wxString value;
    for (const CPreproImageChildDlg* g : m_groups) value += g->BuildValue();
    if (value != m_item->m_currentValue) m_item->SetValue(value);
}

void CPreproImageControlDlg::SetLabelWidth(int width) {
    m_labelWidth = width;
    for (CPreproImageChildDlg* g : m_groups) g->SetListWidth(width);
}

int CPreproImageControlDlg::TabStripHeight() const { return m_groups.size() > 1 ? m_rowHeight + 6 : 0; }

void CPreproImageControlDlg::RecalcLayout() {
    if (!m_tabs) return;
    const wxSize client = GetClientSize();
    if (m_groups.size() <= 1) {
        for (CPreproImageChildDlg* g : m_groups) g->SetSize(0, 0, client.x, std::max(0, client.y - 6));
        return;
    }
    // Several groups: the strip on top, the group editors inside the box below it.
    const int strip = TabStripHeight();
    m_tabs->SetSize(0, 0, client.x, m_rowHeight);
    m_box->SetSize(0, strip - 4, client.x, std::max(0, client.y - strip + 4));
    for (CPreproImageChildDlg* g : m_groups) g->SetSize(4, strip, std::max(0, client.x - 8), std::max(0, client.y - strip - 6));
}

// ---- the row of the page ----

CControlBase* CPreproImageControl::CreateInstance() { return new (std::nothrow) CPreproImageControl; }

CPreproImageControl::CPreproImageControl() {
    SetRowHeight(ScaleToScreen(150));
    SetValueWidth(ScaleToScreen(220));
    CControlBase::SetLabelWidth(g_valueWidth);
}

CPreproImageControl::~CPreproImageControl() { DestroyWindow(m_dialog.get()); }

bool CPreproImageControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CPreproImageControlDlg(GetPage(), AllocateWindowId(), item, GetLabelWidth());
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    if (dialog->Groups() == 0) SetRowHeight(200);
    else SetRowHeight(dialog->GroupEditors().front()->GetRowHeight() * 4 + 30 + dialog->TabStripHeight());
    return true;
}

bool CPreproImageControl::RefreshEditor() { return RefreshEmbeddedEditor(m_dialog.get()); }

void CPreproImageControl::ShowValue(int kind) {
    SetChangedMark(false);
    if (m_dialog && GetItem()) m_dialog->SetValue(GetItem()->GetValueByKind(kind));
}

void CPreproImageControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetLabelWidth(width);
}

void CPreproImageControl::Layout(const RowRect& rect) {
    if (!GetPage() || !m_dialog) return;
    const RowFrame f = TakeRowFrame(rect);
    PlaceWindow(m_dialog.get(), {f.labelX, f.top, GetLabelWidth() + GetValueWidth() + 10, GetRowHeight()});
}

void InstallPreprocessTextHooks() {
    PreprocessTextHooks hooks;
    hooks.parseSteps = [](const wxString& value, std::vector<std::pair<int, int>>& steps) {
        int group = 0;
        std::vector<int> methods, strengths;
        if (!ParsePreprocessStep(value, group, methods, strengths)) return false;
        steps.clear();
        for (size_t i = 0; i < methods.size(); ++i) steps.emplace_back(methods[i], strengths[i]);
        return true;
    };
    hooks.methodNames = [](wxArrayString& names) { FillPreprocessMethodNames(names); };
    hooks.strengthNames = [](wxArrayString& names) { FillPreprocessStrengthNames(names); };
    CCmdNameXmlInfo::SetPreprocessHooks(std::move(hooks));
}
