#include "controls/LCAControl.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/stattext.h>

#include <new>

CLCADlg::CLCADlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, id), m_item(item), m_labelWidth(g_labelColumnWidth), m_valueWidth(g_valueWidth),
      m_rowHeight(g_rowHeight) {
    for (size_t i = 0; i < LcaEvents().size(); ++i) {
        const LcaEventInfo& info = LcaEvents()[i];
        LcaSignalEntry& entry = m_entries[i];
        entry.tag = info.tag;
        entry.captionText = TranslateLabel(info.captionKey, info.caption);
        entry.caption = new wxStaticText(this, info.captionId, entry.captionText);
        entry.button = new CCheckButton(this, info.switchId);
    }
    ApplyDefaultFont();
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_CHECK_BUTTON_CLICK) OnEntryToggled();
        else e.Skip();
    });
    if (m_item) {
        ParseRanges(m_item->m_range);
        ShowValue(2);
    }
    m_initialising = false;
}

void CLCADlg::ParseRanges(const wxString& rangeText) {
    std::array<int, 8> off{}, on{};
    const LcaFlags offered = ParseLcaRanges(rangeText, &off, &on);
    m_offered = 0;
    for (size_t i = 0; i < offered.size(); ++i) {
        LcaSignalEntry& entry = m_entries[i];
        if (offered[i]) {
            entry.present = true;
            entry.button->SetOnState(TranslateText(wxT("ID_FRDTEXT_OPEN"), L"开启"), on[i]);
            entry.button->SetOffState(TranslateText(wxT("ID_FRDTEXT_CLOSE"), L"关闭"), off[i]);
            entry.button->SetRightAligned(true);
            ++m_offered;
        }
        entry.button->Show(offered[i]);
        entry.caption->Show(offered[i]);
    }
}

void CLCADlg::ShowValue(int kind) {
    if (!m_item) return;
    const LcaFlags on = ReadLcaStates(m_item->GetValueByKind(kind));
    for (size_t i = 0; i < on.size(); ++i) {
        // A value may name an event the range left out: it is kept in the value from now on.
        if (on[i]) m_entries[i].present = true;
        m_entries[i].button->SetCheck(on[i] ? 1 : 0);
        m_entries[i].button->Refresh();
    }
    m_item->RefreshChangedMark();
}

void CLCADlg::OnEntryToggled() {
    if (m_initialising || !m_item) return;
    LcaFlags present{}, on{};
    for (size_t i = 0; i < present.size(); ++i) {
        present[i] = m_entries[i].present;
        on[i] = m_entries[i].button->GetCheck() != 0;
    }
    const wxString value = ComposeLcaValue(present, on);
    if (value != m_item->m_currentValue) m_item->SetValue(value, &value);
}

void CLCADlg::RecalcLayout() {
    if (!m_entries[0].caption) return;
    const int v = m_labelWidth + 10;
    int y = 0;
    for (LcaSignalEntry& entry : m_entries) {
        if (!entry.present) continue;
        entry.caption->SetSize(0, y, m_labelWidth, m_rowHeight);
        entry.button->SetSize(v, y, m_valueWidth, m_rowHeight);
        y += m_rowHeight + 12;
    }
}

// ---- row ----

CControlBase* CLCAControl::CreateInstance() { return new (std::nothrow) CLCAControl; }

CLCAControl::CLCAControl() {
    SetLabelWidth(g_labelColumnWidth);
    SetRowHeight(ScaleToScreen(60));
}

CLCAControl::~CLCAControl() { DestroyWindow(m_dialog.get()); }

bool CLCAControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CLCADlg(GetPage(), AllocateWindowId(), item);
    dialog->SetLabelColumnWidth(GetLabelWidth());
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    const int offered = dialog->GetOfferedCount();
    SetRowHeight(offered == 0 ? 0 : (dialog->GetRowHeight() + 12) * offered - 12);
    return true;
}

void CLCAControl::ShowValue(int kind) {
    if (m_dialog) m_dialog->ShowValue(kind);
    SetChangedMark(false);
}

void CLCAControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetLabelColumnWidth(width);
}

void CLCAControl::Layout(const RowRect& rect) { LayoutEmbeddedDialog(*this, m_dialog.get(), rect); }
