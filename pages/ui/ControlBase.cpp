#include "pages/ui/ControlBase.h"

#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "pages/ui/ItemLink.h"
#include "pages/ui/PageDlg.h"
#include "pages/ui/RowHost.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiThread.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/SkinLooks.h"

#include <wx/textctrl.h>

#include <algorithm>

wxWeakRef<CLabel> g_hotLabel;
std::set<int> g_controlWindowIds;

namespace {

void SetWindowText(wxWindow* window, const wxString& text) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) edit->ChangeValue(text);
    else window->SetLabel(text);
}

void MarkHot(CLabel* label, bool on) {
    if (!label) return;
    label->SetHot(on);
}

}  // namespace

CControlMnt& CControlMnt::Instance() {
    static CControlMnt* instance = new CControlMnt;
    return *instance;
}

CControlBase::CControlBase() : m_rowHeight(g_rowHeight), m_valueWidth(g_valueWidth) {}

CControlBase::~CControlBase() {
    if (m_label && g_hotLabel.get() == m_label.get()) g_hotLabel = nullptr;
    DestroyWindow(m_label.get());
    DestroyWindow(m_valueWindow.get());
}

wxFont CControlBase::RowFont() {
    wxFont font = skin::DefaultFontIfCreated();
    return font.IsOk() ? font : skin::DefaultFont();
}

CControlBase::RowFrame CControlBase::TakeRowFrame(const RowRect& rect) {
    RowFrame f;
    int width = rect.Width();
    if (rect.IsEmpty()) {
        width = m_page ? m_page->GetClientSize().x : 0;
    } else {
        m_row.left = rect.left;
        m_row.right = rect.right;
    }
    f.left = m_row.left;
    f.right = m_row.left + width;
    f.top = m_row.top + m_rowPosition;
    f.height = m_row.bottom - m_row.top;
    f.labelX = f.left + m_indent;
    f.valueX = f.labelX + m_labelWidth + 10;
    return f;
}

void CControlBase::DestroyWindow(wxWindow* window) {
    if (window && !window->IsBeingDeleted()) window->Destroy();
}

void CControlBase::PlaceWindow(wxWindow* window, const WindowBox& box) {
    if (!window) return;
    window->SetSize(box.x, box.y, std::max(box.width, 0), std::max(box.height, 0));
    window->Refresh();
}

void CControlBase::SetItem(CCmdNameXmlInfo* item) {
    m_item = item;
    m_link = MakeItemLink(item);
}

bool CControlBase::Show(bool shown) {
    AssertUiThread("a setting control is shown or hidden");
    if (!m_mayShow && shown) return true;
    m_shown = shown;
    if (m_valueWindow) m_valueWindow->Show(shown);
    if (m_label) m_label->Show(shown);
    return true;
}

bool CControlBase::Enable(bool enabled) {
    AssertUiThread("a setting control is enabled");
    m_enabled = enabled;
    if (m_valueWindow) m_valueWindow->Enable(enabled);
    return true;
}

bool CControlBase::RefreshEditor() { return true; }
bool CControlBase::StopEditor() { return true; }
bool CControlBase::ReloadOptions() { return true; }

void CControlBase::SetChangedMark(bool changed) {
    AssertUiThread("a setting control's changed mark");
    if (!m_label) {
        m_pendingMark = changed;
        return;
    }
    if (m_label->HasMarker() == changed) return;
    m_label->SetMarker(changed);
}

bool CControlBase::HasChangedMark() const {
    return m_label ? m_label->HasMarker() : m_windowsPending && m_pendingMark;
}

void CControlBase::ShowValue(int kind) {
    AssertUiThread("a setting control shows a value");
    if (!m_valueWindow || !m_item) return;
    SetWindowText(m_valueWindow.get(), m_item->GetValueByKind(kind));
    SetChangedMark(false);
}

void CControlBase::SetLabelText(const wxString& text) {
    AssertUiThread("a setting control's label");
    if (m_label) m_label->SetLabel(text);
    else if (m_windowsPending) m_pendingLabel = text;
}

void CControlBase::ShowCurrentValue() {
    AssertUiThread("a setting control shows a value");
    if (m_valueWindow && m_item) SetWindowText(m_valueWindow.get(), m_item->m_currentValue);
}

bool CControlBase::Create() { return true; }

bool CControlBase::MakeWindows() {
    if (!m_windowsPending) return false;
    m_windowsPending = false;
    if (!Create()) return false;
    AddRowToolTip();
    if (!m_pendingLabel.empty()) SetLabelText(m_pendingLabel);
    m_pendingLabel.clear();
    if (m_pendingMark) SetChangedMark(true);
    if (!m_shown) {
        // Show(false) refuses nothing; the flag it sets is the one it had.
        Show(false);
    }
    if (!m_enabled) Enable(false);
    LayoutAt(RowRect());
    return true;
}

int CControlBase::MeasureLabel(const TextMeasurer& measure) {
    if (!measure) return 0;
    wxString caption;
    if (m_label) caption = m_label->GetLabel();
    else if (m_windowsPending && m_item) caption = m_pendingLabel.empty() ? m_item->GetLabelText() : m_pendingLabel;
    else return 0;
    // The lines the label draws, its changed mark before the text, wrapped at its words.
    const auto widthOf = [&measure](const wxString& piece) { return measure(piece).width; };
    const auto linesAt = [&](int width) {
        return static_cast<int>(std::max(WrapTextLines(widthOf, LabelShownText(caption, true), width).size(),
                                          WrapTextLines(widthOf, caption, width).size()));
    };
    LabelMeasure m = MeasureLabelRule(measure(caption + wxT("*")), g_labelColumnWidth, m_rowHeight, linesAt);
    m_rowHeight = m.rowHeight;
    m_row.bottom = m_row.top + m_rowHeight;
    return m.width;
}

bool CControlBase::AddRowToolTip() {
    auto* host = dynamic_cast<IRowHost*>(m_page.get());
    CRowToolTips* tips = host ? host->GetToolTipCtrl() : nullptr;
    if (!m_item || !m_page || !tips || !tips->HasWindow()) return false;
    wxString text;
    if (m_item->m_nested) {
        CGroupNameXmlInfo* nested = m_item->m_group;
        if (!nested || !nested->m_ownerItem) return false;
        text = nested->m_ownerItem->m_commandName + wxT(" ");
    } else {
        text = m_item->m_commandName + wxT(" ");
        wxString more = m_item->GetToolTipText();
        if (!more.empty()) text += more;
    }
    if (m_label) tips->Add(m_label.get(), text);
    return true;
}

bool CControlBase::AddToolTip(wxWindow* window, const wxString& text) {
    auto* host = dynamic_cast<IRowHost*>(m_page.get());
    CRowToolTips* tips = host ? host->GetToolTipCtrl() : nullptr;
    if (!m_item || !m_page || !tips || !tips->HasWindow()) return false;
    return tips->Add(window, text);
}

wxWindow* CControlBase::GetValueWindow() const { return m_valueWindow.get(); }

void CControlBase::FocusValue() {
    MakeWindows();
    SetHot();
    wxWindow* w = GetValueWindow();
    if (!w) return;
    w->SetFocus();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
        // A one-line edit shows a position by putting the caret there, which
        // drops a selection: first the end in view, then the whole text chosen.
        edit->ShowPosition(edit->GetLastPosition());
        edit->SelectAll();
    }
    // Typing goes to the focused row: each page that holds it scrolls it into
    // view, the innermost first (a page on a tab of another page).
    wxRect row = w->GetRect();
    if (m_label && m_label->GetParent() == w->GetParent()) row.Union(m_label->GetRect());
    wxWindow* inner = w->GetParent();
    for (wxWindow* p = inner; p && !p->IsTopLevel(); p = p->GetParent()) {
        auto* page = dynamic_cast<CPageDlg*>(p);
        if (!page) continue;
        // The row's rectangle in the page's coordinates, as the page has placed it now.
        wxRect inPage = row;
        for (wxWindow* q = inner; q && q != page; q = q->GetParent()) inPage.Offset(q->GetPosition());
        page->ScrollIntoView(inPage);
    }
}

void CControlBase::SetHot() {
    MakeWindows();
    if (g_hotLabel) MarkHot(g_hotLabel.get(), false);
    g_hotLabel = nullptr;
    if (m_label) {
        MarkHot(m_label.get(), true);
        g_hotLabel = m_label.get();
    }
}

void CControlBase::ClearHot() {
    if (!m_label) return;
    MarkHot(m_label.get(), false);
    g_hotLabel = nullptr;
}

void CControlBase::Layout(const RowRect& rect) {
    if (!m_page) return;
    RowLayoutInput in;
    in.given = rect;
    wxSize client = m_page->GetClientSize();
    in.pageClient = {0, 0, client.x, client.y};
    in.row = m_row;
    in.rowPosition = m_rowPosition;
    in.indent = m_indent;
    in.labelWidth = m_labelWidth;
    in.lineHeight = g_controlHeight;
    in.hasLabel = m_label.get() != nullptr;
    RowLayout out = ComputeRowLayout(in);
    m_row.left = out.rowLeft;
    m_row.right = out.rowRight;
    PlaceWindow(m_label.get(), out.label);
    PlaceWindow(m_valueWindow.get(), out.value);
}

bool CControlBase::RelayoutParent() {
    AssertUiThread("a setting control's page is laid out");
    if (!m_page) return false;
    SendPrivateMessage(m_page.get(), kMsgPageRelayout, 0, 0);
    return true;
}

void CControlBase::SetGeometry(int rowPosition, int xOrigin, int layoutWidth) {
    m_rowPosition = rowPosition;
    m_xOrigin = xOrigin;
    m_layoutWidth = layoutWidth;
}

void CControlBase::LayoutAt(const RowRect& area) {
    AssertUiThread("a setting control is placed");
    if (area.IsZero() && m_layoutWidth != 0) Layout({m_xOrigin, 0, m_xOrigin + m_layoutWidth, 1});
    else Layout(area);
}

bool CControlBase::GetPageClientRect(RowRect& rect) const {
    if (!m_page) return false;
    wxSize client = m_page->GetClientSize();
    rect = {0, 0, client.x, client.y};
    return true;
}

int CControlBase::AllocateWindowId() {
    int id = NextControlWindowId(g_controlWindowIds.empty() ? 0 : *g_controlWindowIds.rbegin());
    g_controlWindowIds.insert(id);
    m_windowId = id;
    return id;
}

void CControlBase::SetLabelBackground(std::uint32_t colorRef) {
    m_labelBackground = colorRef;
    if (m_label) m_label->SetBackgroundColor(skin::FromColorRef(colorRef));
}

CLabel* CControlBase::CreateLabel(const wxString& text) {
    if (!m_page) return nullptr;
    auto* label = new CLabel(m_page.get(), AllocateWindowId(), text);
    label->SetFont(RowFont());
    label->SetBackgroundColor(skin::FromColorRef(m_labelBackground));
    m_label = label;
    return label;
}
