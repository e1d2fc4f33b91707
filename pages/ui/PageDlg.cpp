#include "pages/ui/PageDlg.h"

#include "description/CmdNameXmlInfo.h"
#include "description/EventAllCommandMnt.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/GroupWindows.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/DrawnScrollBars.h"
#include "shell/widgets/ModalGrab.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/ScrollViews.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

constexpr int kToolTipWidth = 200;

// The bordered top-level window of a popup page.
class CPagePopupFrame : public wxFrame {
public:
    explicit CPagePopupFrame(wxWindow* host)
        : wxFrame(host, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                  wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_SIMPLE) {}
};

wxFont RowFont() {
    wxFont font = skin::DefaultFontIfCreated();
    return font.IsOk() ? font : skin::DefaultFont();
}

CControlBase* AsRow(ISettingControl* control) { return dynamic_cast<CControlBase*>(control); }

// The focused slider of `page` while it takes the wheel, or null.
CBitmapSlider* FocusedSliderTakingWheel(CPageDlg* page) {
    auto* slider = dynamic_cast<CBitmapSlider*>(wxWindow::FindFocus());
    return slider && slider->AcceptsWheel() && page->IsDescendant(slider) ? slider : nullptr;
}

}  // namespace

// The panel that holds one group's rows: it hands their tooltips to the page's
// tooltip control and their layout requests to the page.
class CGroupRowsPanel : public wxPanel, public IRowHost {
public:
    CGroupRowsPanel(CPageDlg* page, const wxColour& background)
        : wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE), m_page(page) {
        SetBackgroundColour(background);
        SetFont(page->GetFont());
        Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
            if (e.GetMessage() == kMsgPageRelayout) SendPrivateMessage(m_page, kMsgPageRelayout, e.GetWParam(), e.GetLParam());
            else e.Skip();
        });
    }
    CRowToolTips* GetToolTipCtrl() override { return m_page->GetToolTipCtrl(); }
    int ReachPageBottom() override {
        // The panel is as tall as its group's rows; a window below them stays
        // hidden unless the panel reaches down with it.
        const int bottom = m_page->GetClientSize().y - GetPosition().y;
        if (bottom > GetSize().y) SetSize(GetSize().x, bottom);
        return bottom;
    }

private:
    CPageDlg* m_page;
};

// The wheel over a page scrolls the page, whatever the window under the pointer
// would do with it (a combo box would change its value, a spin field its
// number), except over a view that scrolls its own content (a list, a table, a
// tree, a log, a result view): that view scrolls. A focused slider that takes
// the wheel takes it wherever the pointer is. Turns inside a page held by this
// one (a tab container's page) are that page's.
class CPageWheelFilter : public wxEventFilter {
public:
    explicit CPageWheelFilter(CPageDlg* page) : m_page(page) { wxEvtHandler::AddFilter(this); }
    ~CPageWheelFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_MOUSEWHEEL) return Event_Skip;
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (!window || !m_page->IsInitialised() || NearestPage(window) != m_page) return Event_Skip;
        auto& turn = static_cast<wxMouseEvent&>(event);
        const bool across = turn.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
        if (!FocusedSliderTakingWheel(m_page)) {
            if (wxWindow* view = WheelViewFor(window, m_page, across ? wxHORIZONTAL : wxVERTICAL)) {
                if (view == window) return Event_Skip;
                SendWheelTo(view, turn);
                return Event_Processed;
            }
            if (across) {
                m_page->WheelAcross(turn.GetWheelRotation());
                return Event_Processed;
            }
        }
        m_page->Wheel(turn.GetWheelRotation());
        return Event_Processed;
    }

private:
    static CPageDlg* NearestPage(wxWindow* window) {
        for (wxWindow* w = window; w && !w->IsTopLevel(); w = w->GetParent())
            if (auto* page = dynamic_cast<CPageDlg*>(w)) return page;
        return nullptr;
    }
    CPageDlg* m_page;
};

CPageDlg* CPageDlg::Create(wxWindow* host, const Setup& setup) {
    wxWindow* parent = host;
    CPagePopupFrame* popup = nullptr;
    if (setup.templateId == kTemplatePopup) {
        popup = new CPagePopupFrame(host);
        // Made while the main window's modal loop runs: without input of its own
        // the pop-up's rows would show but take no click or key.
        KeepInputBesideModalWindows(popup);
        parent = popup;
    }
    auto* page = new CPageDlg(parent, setup);
    if (popup) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        popup->SetSizer(sizer);
        popup->Bind(wxEVT_ACTIVATE, [page](wxActivateEvent& e) {
            // A row's own drop-down list takes the keyboard and the toolkit calls
            // that a loss of activation; the pop-up stays for it.
            if (!e.GetActive() && !OwnPopupHoldsKeyboard()) page->Deactivated();
            e.Skip();
        });
        if (!setup.initial.IsEmpty()) page->PlaceAt(setup.initial);
    }
    page->Initialise();
    return page;
}

CPageDlg::CPageDlg(wxWindow* parent, const Setup& setup)
    : CHalvorBasePage(parent, wxID_ANY, setup.initial.GetPosition(), setup.initial.GetSize(),
                      wxTAB_TRAVERSAL | wxVSCROLL | wxHSCROLL | wxBORDER_NONE),
      m_pageDescription(setup.page),
      m_initial(setup.initial),
      m_showCaptions(setup.showGroupCaptions),
      m_hideWhenDeactivated(setup.hideWhenDeactivated),
      m_templateId(setup.templateId) {
    SetAutoRelayout(setup.autoLayout);
    SetBackgroundColor(setup.background);
    SetFont(RowFont());
    DrawScrollBarsAsBars(this);
    Bind(wxEVT_PRIVATE_MESSAGE, &CPageDlg::OnPrivateMessage, this);
    auto scroll = [this](wxScrollWinEvent& e, ScrollRequest request) {
        if (e.GetOrientation() == wxHORIZONTAL) ScrollAcross(request, e.GetPosition());
        else Scroll(request, e.GetPosition());
    };
    Bind(wxEVT_SCROLLWIN_LINEUP, [scroll](wxScrollWinEvent& e) { scroll(e, ScrollRequest::LineUp); });
    Bind(wxEVT_SCROLLWIN_LINEDOWN, [scroll](wxScrollWinEvent& e) { scroll(e, ScrollRequest::LineDown); });
    Bind(wxEVT_SCROLLWIN_PAGEUP, [scroll](wxScrollWinEvent& e) { scroll(e, ScrollRequest::PageUp); });
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, [scroll](wxScrollWinEvent& e) { scroll(e, ScrollRequest::PageDown); });
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, [scroll](wxScrollWinEvent& e) { scroll(e, ScrollRequest::ThumbTrack); });
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, [scroll](wxScrollWinEvent& e) { scroll(e, ScrollRequest::ThumbPosition); });
    Bind(wxEVT_SCROLLWIN_TOP, [scroll](wxScrollWinEvent& e) { scroll(e, ScrollRequest::Top); });
    Bind(wxEVT_SCROLLWIN_BOTTOM, [scroll](wxScrollWinEvent& e) { scroll(e, ScrollRequest::Bottom); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // The bar's page follows the client height; the position may have to move.
        if (!m_initialised) return;
        m_bar.page = GetClientSize().y;
        UpdateScrollRange(std::max(m_bar.maximum, 0));
        UpdateScrollAcross();
        MakeWindowsNearView();
    });
    m_wheelFilter = std::make_unique<CPageWheelFilter>(this);
}

CPageDlg::~CPageDlg() {
    m_wheelFilter.reset();
    m_toolTips.Destroy();
}

wxWindow* CPageDlg::GetFrame() const {
    return m_templateId == kTemplatePopup ? GetParent() : wxGetTopLevelParent(const_cast<CPageDlg*>(this));
}

void CPageDlg::PlaceAt(const wxRect& rect) {
    if (m_templateId == kTemplatePopup) {
        wxWindow* frame = GetParent();
        wxWindow* host = frame->GetParent();
        wxPoint at = host ? host->ClientToScreen(rect.GetPosition()) : rect.GetPosition();
        frame->SetClientSize(rect.GetSize());
        frame->Move(at);
        frame->Layout();
    } else {
        SetSize(rect);
    }
}

void CPageDlg::PlaceOnScreen(const wxRect& rect) {
    if (m_templateId != kTemplatePopup) return;
    wxWindow* frame = GetParent();
    frame->SetClientSize(rect.GetSize());
    // The frame's client size follows later on some toolkits: the page takes
    // its size now, or a layout would hold the frame at its old size.
    SetSize(rect.GetSize());
    frame->Move(rect.GetPosition());
}

void CPageDlg::ShowPage(bool show) {
    if (m_templateId == kTemplatePopup) GetParent()->Show(show);
    Show(show);
}

void CPageDlg::DestroyPage() {
    if (m_templateId == kTemplatePopup) GetParent()->Destroy();
    else Destroy();
}

void CPageDlg::Deactivated() {
    if (m_hideWhenDeactivated) ShowPage(false);
}

TextMeasurer CPageDlg::Measurer() {
    return [this](const wxString& text) {
        wxClientDC dc(this);
        dc.SetFont(RowFont());
        wxSize size = dc.GetTextExtent(text);
        return TextExtent{size.x, size.y};
    };
}

bool CPageDlg::Initialise() {
    wxSize client = GetClientSize();
    if (!m_pageDescription) {
        m_bar = {0, client.y, client.y, 0};
        SetScrollbar(wxVERTICAL, 0, 0, 0);  // no range: no bar
        ShowScrollBars(this, false, false);
        return false;
    }
    m_toolTips.Create();
    RowRect clientRect{0, 0, client.x, client.y};
    bool first = true;
    for (CGroupNameXmlInfo* group : m_pageDescription->m_groups) {
        group->m_page = m_pageDescription;
        group->m_colour = static_cast<std::uint32_t>(CHalvorBase::GetBackground().GetRGB());
        group->m_showTitle = m_showCaptions;
        wxWindow* parent = this;
        if (!group->m_isTabGroup && !group->m_isTabGroupEx) {
            parent = new CGroupRowsPanel(this, CHalvorBase::GetBackground());
            parent->SetSize(0, 0, client.x, 0);
            m_groupPanels[group] = parent;
        }
        CreateGroupControls(*group, parent, first, clientRect, parent != this);
        first = false;
        if (group->m_isTabGroup || group->m_isTabGroupEx) continue;
        bool anyShown = false;
        for (CCmdNameXmlInfo* item : group->m_items)
            if (item->m_visible || (item->m_control && item->m_control->IsShown())) anyShown = true;
        if (!anyShown) group->ShowCaption(false);
    }
    if (ICommandObject* object = m_pageDescription->m_cmdObject) {
        if (CEventAllCommandMnt* events = object->GetEventTable())
            for (CGroupNameXmlInfo* group : m_pageDescription->m_groups) events->ApplyGroupEvents(group);
    }
    m_toolTips.SetMaxTipWidth(kToolTipWidth);
    m_toolTips.Activate(true);
    ComputeColumns();
    UpdateScrollRange(0);
    m_initialised = true;
    RecalcLayout();
    MakeWindowsNearView();
    return true;
}

void CPageDlg::MakeWindowsNearView() {
    if (!m_initialised || !m_pageDescription || m_makingWindows) return;
    m_makingWindows = true;
    const int view = std::max(GetClientSize().y, 1);
    bool frozen = false;
    for (const auto& [group, panel] : m_groupPanels) {
        if (!panel->IsShown()) continue;
        const wxRect at = panel->GetRect();
        if (at.GetBottom() < -view || at.GetTop() > 2 * view) continue;
        for (CCmdNameXmlInfo* item : group->m_items) {
            CControlBase* row = AsRow(item->m_control);
            if (!row || !row->WindowsPending()) continue;
            if (!frozen) {
                Freeze();
                frozen = true;
            }
            row->MakeWindows();
        }
    }
    if (frozen) Thaw();
    m_makingWindows = false;
}

int CPageDlg::CountRowsWaitingForWindows() const {
    int waiting = 0;
    if (!m_pageDescription) return 0;
    for (const CGroupNameXmlInfo* group : m_pageDescription->m_groups)
        for (const CCmdNameXmlInfo* item : group->m_items)
            if (const CControlBase* row = AsRow(item->m_control); row && row->WindowsPending()) ++waiting;
    return waiting;
}

void CPageDlg::ComputeColumns() {
    wxClientDC dc(this);
    dc.SetFont(RowFont());
    TextMeasurer measure = [&dc](const wxString& text) {
        wxSize size = dc.GetTextExtent(text);
        return TextExtent{size.x, size.y};
    };
    m_columns = ComputePageColumns(m_pageDescription, measure, m_columns, m_showCaptions);
}

int CPageDlg::GetPreferredWidth() {
    if (!m_pageDescription) return 400;
    wxClientDC dc(this);
    dc.SetFont(RowFont());
    return PreferredPageWidth(m_pageDescription, [&dc](const wxString& text) {
        wxSize size = dc.GetTextExtent(text);
        return TextExtent{size.x, size.y};
    });
}

void CPageDlg::UpdateScrollRange(int total) {
    if (!m_pageDescription) return;
    if (total == 0) {
        bool extended = false;
        total = SumGroupHeights(m_pageDescription, &extended);
        if (extended) return;
    }
    const int clientHeight = GetClientSize().y;
    m_bar.minimum = 0;
    m_bar.maximum = total;
    m_bar.page = clientHeight;
    m_barShown = total >= clientHeight && total > 0;
    if (m_barShown) SetScrollbar(wxVERTICAL, std::clamp(m_vpos, 0, std::max(0, m_bar.Limit())), clientHeight, total + 1);
    else SetScrollbar(wxVERTICAL, 0, 0, 0);
    ShowScrollBars(this, m_hbarShown, m_barShown);
    // The bar keeps its position inside the new range; the rows follow it.
    const int position = m_barShown ? std::clamp(m_vpos, 0, std::max(0, m_bar.Limit())) : 0;
    m_bar.position = position;
    if (position != m_vpos) {
        ScrollChildren(0, position - m_vpos);
        m_vpos = position;
    }
}

void CPageDlg::UpdateScrollAcross() {
    if (!m_pageDescription || !m_initialised) return;
    // A pane narrower than the page's rows (an image panel beside it, a small
    // main window) would cut them at its edge: the bar brings every part in.
    const int client = GetClientSize().x;
    const int width = std::max(m_columns.minimumWidth, client);
    m_hbar.minimum = 0;
    m_hbar.maximum = width - 1;
    m_hbar.page = client;
    m_hbarShown = client > 0 && width > client;
    const int position = m_hbarShown ? std::clamp(m_hpos, 0, std::max(0, m_hbar.Limit())) : 0;
    if (m_hbarShown) SetScrollbar(wxHORIZONTAL, position, client, width);
    else SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    ShowScrollBars(this, m_hbarShown, m_barShown);
    m_hbar.position = position;
    if (position != m_hpos) {
        ScrollChildren(position - m_hpos, 0);
        m_hpos = position;
    }
}

void CPageDlg::SetScrollPosition(int position) {
    position = std::clamp(position, m_bar.minimum, std::max(m_bar.minimum, m_bar.Limit()));
    if (position == m_vpos) return;
    SetScrollPos(wxVERTICAL, position, true);
    m_bar.position = position;
    ScrollChildren(0, position - m_vpos);
    m_vpos = position;
    MakeWindowsNearView();
}

void CPageDlg::SetScrollPositionAcross(int position) {
    position = std::clamp(position, m_hbar.minimum, std::max(m_hbar.minimum, m_hbar.Limit()));
    if (position == m_hpos) return;
    SetScrollPos(wxHORIZONTAL, position, true);
    m_hbar.position = position;
    ScrollChildren(position - m_hpos, 0);
    m_hpos = position;
}

void CPageDlg::ScrollChildren(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    Freeze();
    for (wxWindow* child : GetChildren()) {
        if (child->IsTopLevel()) continue;
        wxPoint at = child->GetPosition();
        child->Move(at.x - dx, at.y - dy);
    }
    Thaw();
}

void CPageDlg::Scroll(ScrollRequest request, int trackPosition) {
    if (!m_barShown) return;
    int position = ScrollPositionFor(request, m_bar, trackPosition, kLineStep);
    if (position < 0) return;
    SetScrollPosition(position);
}

void CPageDlg::ScrollAcross(ScrollRequest request, int trackPosition) {
    if (!m_hbarShown) return;
    const int position = ScrollPositionFor(request, m_hbar, trackPosition, kLineStep);
    if (position < 0) return;
    SetScrollPositionAcross(position);
}

void CPageDlg::ScrollIntoView(const wxRect& rect) {
    const wxSize client = GetClientSize();
    // How far the rows move for the rectangle to come into [0, size).
    auto shift = [](int start, int length, int size) {
        if (start < 0 || length > size) return start;
        if (start + length > size) return start + length - size;
        return 0;
    };
    if (m_hbarShown) SetScrollPositionAcross(m_hpos + shift(rect.x, rect.width, client.x));
    if (m_barShown) SetScrollPosition(m_vpos + shift(rect.y, rect.height, client.y));
}

void CPageDlg::Wheel(int rotation) {
    if (CBitmapSlider* slider = FocusedSliderTakingWheel(this)) {
        slider->StepByWheel(rotation);
        return;
    }
    // Towards the user one line down, away one line up, whatever the amount.
    if (rotation < 0) Scroll(ScrollRequest::LineDown);
    else if (rotation > 0) Scroll(ScrollRequest::LineUp);
}

void CPageDlg::WheelAcross(int rotation) {
    // A tilt to the right moves the rows one line to the left, as the bar's arrow.
    if (rotation > 0) ScrollAcross(ScrollRequest::LineDown);
    else if (rotation < 0) ScrollAcross(ScrollRequest::LineUp);
}

void CPageDlg::RecalcLayout() {
    if (!m_initialised) return;
    const wxSize client = GetClientSize();
    if (client == m_lastClient.GetSize() && !m_lastClient.IsEmpty()) {
        m_lastClient = wxRect(client);
        return;
    }
    ++m_fullLayouts;
    const int width = std::max(m_columns.minimumWidth, client.x);
    UpdateScrollAcross();
    const int x = -(m_hbarShown ? m_hpos : 0);
    int y = -(m_barShown ? m_vpos : 0);
    Freeze();
    for (CGroupNameXmlInfo* group : m_pageDescription->m_groups) {
        if (!group->m_titleControl) continue;
        m_columns.layoutWidth = width;
        y += PlaceGroup(group, x, y, width);
    }
    Thaw();
    m_lastClient = wxRect(client);
    MakeWindowsNearView();
}

void CPageDlg::RefreshLayout() {
    if (!m_pageDescription) return;
    UpdateScrollAcross();
    const int x = -(m_hbarShown ? m_hpos : 0);
    int y = -(m_barShown ? m_vpos : 0);
    int total = 0;
    bool extended = false;
    Freeze();
    for (CGroupNameXmlInfo* group : m_pageDescription->m_groups) {
        if (!group->m_titleControl) continue;
        const int height = PlaceGroup(group, x, y, m_columns.layoutWidth);
        y += height;
        total += height;
        if (group->m_tabContainer && group->m_isTabGroupEx) extended = true;
    }
    Thaw();
    if (m_pageDescription->m_groups.empty()) UpdateScrollRange(0);
    else if (!extended) UpdateScrollRange(total);
    MakeWindowsNearView();
    Refresh(true);
}

int CPageDlg::PlaceGroup(CGroupNameXmlInfo* group, int x, int y, int width) {
    const int height = group->GetHeight();
    auto panel = m_groupPanels.find(group);
    if (panel == m_groupPanels.end()) {
        group->Layout(y, x, width, RowRect());
        return height;
    }
    // The panel stands at the group's place; its rows are laid out inside it.
    panel->second->SetSize(x, y, width, height);
    panel->second->Show(height > 0);
    group->Layout(0, 0, width, RowRect());
    return height;
}

bool CPageDlg::AllGroupsCollapsed() const {
    if (!m_pageDescription) return true;
    for (const CGroupNameXmlInfo* group : m_pageDescription->m_groups)
        if (group->m_expanded) return false;
    return true;
}

bool CPageDlg::OnPageLeave() {
    if (!m_pageDescription) return true;
    for (CGroupNameXmlInfo* group : m_pageDescription->m_groups) {
        if (group->m_titleControl)
            for (CCmdNameXmlInfo* item : group->m_items)
                if (CControlBase* row = AsRow(item->m_control)) row->StopEditor();
        if (group->m_tabContainer) group->m_tabContainer->OnPageLeave();
    }
    return true;
}

bool CPageDlg::OnPageEnter() {
    if (!m_pageDescription) return true;
    for (CGroupNameXmlInfo* group : m_pageDescription->m_groups) {
        if (group->m_titleControl)
            for (CCmdNameXmlInfo* item : group->m_items)
                if (CControlBase* row = AsRow(item->m_control)) row->RefreshEditor();
        if (group->m_tabContainer) group->m_tabContainer->OnPageEnter();
    }
    return true;
}

void CPageDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() != kMsgPageRelayout) {
        e.Skip();
        return;
    }
    RefreshLayout();
    if (m_notifyParent && GetParent()) SendPrivateMessage(GetParent(), kMsgPageRelaidOut, 0, 0);
}
