/*
 * Shows one set's 1-D or 2-D code settings as a scrolling column of rows that work on copies of
 * the set's items. Initialise makes the copies, binds the controls, measures the columns and lays
 * out the rows. The page scrolls by moving the rows, with m_hpos and m_vpos as the offsets that
 * layout and scroll bars share. RecalcLayout does nothing while the client size is unchanged, so
 * code that moves an offset clears m_lastClient first. Edits stay in the copies until Commit
 * writes them into the set.
 */
#include "pages/libraryui/PageCmdNameXmlDlg.h"

#include "description/CmdNameXmlInfo.h"
#include "pages/library/MultipleConfiguration.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/GroupWindows.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace {

constexpr int kToolTipWidth = 200;
constexpr int kLabelSpace = 30;
constexpr int kValueWidthWithoutRow = 40;

wxFont RowFont() {
    // An already created font is preferred; DefaultFont is asked only when that one is not valid.
    wxFont font = skin::DefaultFontIfCreated();
    return font.IsOk() ? font : skin::DefaultFont();
}

// Gives null for a null control and for a control that is not a CControlBase, so callers test the
// result.
CControlBase* AsRow(ISettingControl* control) { return dynamic_cast<CControlBase*>(control); }

}  // namespace

CPageCmdNameXmlDlg::CPageCmdNameXmlDlg(wxWindow* parent, const Setup& setup)
    : CHalvorBasePage(parent, kTemplateChild, setup.initial.GetPosition(), setup.initial.GetSize(),
                      wxTAB_TRAVERSAL | wxVSCROLL | wxHSCROLL | wxBORDER_NONE),
      m_library(setup.library),
      m_oneD(setup.oneD),
      m_number(setup.number),
      m_initial(setup.initial) {
    SetFont(RowFont());
    Bind(wxEVT_PRIVATE_MESSAGE, &CPageCmdNameXmlDlg::OnPrivateMessage, this);
    auto bind = [this](const wxEventTypeTag<wxScrollWinEvent>& type, ScrollRequest request) {
        Bind(type, [this, request](wxScrollWinEvent& e) { Scroll(e.GetOrientation(), request, e.GetPosition()); });
    };
    bind(wxEVT_SCROLLWIN_LINEUP, ScrollRequest::LineUp);
    bind(wxEVT_SCROLLWIN_LINEDOWN, ScrollRequest::LineDown);
    bind(wxEVT_SCROLLWIN_PAGEUP, ScrollRequest::PageUp);
    bind(wxEVT_SCROLLWIN_PAGEDOWN, ScrollRequest::PageDown);
    bind(wxEVT_SCROLLWIN_THUMBTRACK, ScrollRequest::ThumbTrack);
    bind(wxEVT_SCROLLWIN_THUMBRELEASE, ScrollRequest::ThumbPosition);
    bind(wxEVT_SCROLLWIN_TOP, ScrollRequest::Top);
    bind(wxEVT_SCROLLWIN_BOTTOM, ScrollRequest::Bottom);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        // Towards the user one line down, away one line up.
        if (e.GetWheelRotation() < 0) Scroll(wxVERTICAL, ScrollRequest::LineDown);
        else if (e.GetWheelRotation() > 0) Scroll(wxVERTICAL, ScrollRequest::LineUp);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // Size events that arrive before Initialise has finished are ignored, as the columns are
        // not measured yet.
        if (!m_initialised) return;
        if (CHalvorBase::m_autoLayout) RecalcLayout();
        UpdateBars();
    });
    Initialise();
}

CPageCmdNameXmlDlg::~CPageCmdNameXmlDlg() {
    // The copies do not own their rows: the page releases them before the items.
    for (auto& item : m_items) {
        delete item->m_control;
        item->m_control = nullptr;
    }
    m_items.clear();
    m_toolTips.Destroy();
}

bool CPageCmdNameXmlDlg::Initialise() {
    const wxSize client = GetClientSize();
    m_toolTips.Create();
    // Without a library or without the numbered set the page stays empty and the result is false.
    CMultipleConfiguration* config = m_library ? m_library->GetConfiguration(m_number) : nullptr;
    if (config) {
        for (CCmdNameXmlInfo* source : m_oneD ? config->List1D() : config->List2D()) {
            auto copy = std::make_unique<CCmdNameXmlInfo>();
            copy->CopyFrom(source);
            copy->m_isCopy = true;
            // The copy must start without a row, whatever CopyFrom took over; BindControl works on
            // it further down.
            copy->m_control = nullptr;
            m_items.push_back(std::move(copy));
        }
    }
    m_toolTips.SetMaxTipWidth(kToolTipWidth);
    m_toolTips.Activate(true);
    const RowRect clientRect{0, 0, client.x, client.y};
    for (auto& item : m_items) BindControl(*item, nullptr, this, clientRect);
    // The order matters: the controls must exist to be measured, and the label column must be
    // known before the rows are placed.
    ComputeColumns();
    LayOutRows();
    m_initialised = true;
    return config != nullptr;
}

void CPageCmdNameXmlDlg::ComputeColumns() {
    wxClientDC dc(this);
    dc.SetFont(RowFont());
    const TextMeasurer measure = [&dc](const wxString& text) {
        const wxSize size = dc.GetTextExtent(text);
        return TextExtent{size.x, size.y};
    };
    int label = 0, value = 0;
    for (auto& item : m_items) {
        if (!item->m_control) {
            // An item without a control still reserves 40 pixels in the value column.
            value = std::max(value, kValueWidthWithoutRow);
            continue;
        }
        // A label is measured once and its width kept in the item, so a repeated call reuses it.
        if (item->m_labelWidth <= 0) item->m_labelWidth = item->m_control->MeasureLabel(measure);
        label = std::max(label, item->m_labelWidth);
        value = std::max(value, item->m_control->GetValueWidth());
    }
    m_labelColumnWidth = label + kLabelSpace;
    // The minimum width only grows. Labels up to 100 and values up to 150 give a label column of
    // 130 and a minimum width of 130 + 150 + 20 = 300; a second call compares 300 with 280 and
    // leaves it.
    if (m_minimumWidth < m_labelColumnWidth + value) m_minimumWidth = m_layoutWidth = m_labelColumnWidth + value + 20;
    for (auto& item : m_items)
        if (item->m_control) item->m_control->SetLabelWidth(m_labelColumnWidth);
    m_contentHeight = ShownHeight();
}

int CPageCmdNameXmlDlg::ShownHeight() const {
    int height = 0;
    for (const auto& item : m_items)
        if (item->m_control && item->m_control->IsShown()) height += item->m_control->GetRowHeight() + kRowGap;
    return height;
}

void CPageCmdNameXmlDlg::LayOutRows() {
    for (auto& item : m_items)
        if (item->m_control) item->m_control->SetLabelWidth(m_labelColumnWidth);
    UpdateBars();
    // Clearing the size and raising the flag get past both early returns in RecalcLayout, since
    // Initialise calls this while m_initialised is still false. The flag gets its earlier value
    // back afterwards.
    m_lastClient = wxRect();
    const bool was = m_initialised;
    m_initialised = true;
    RecalcLayout();
    m_initialised = was;
}

void CPageCmdNameXmlDlg::UpdateBars() {
    const wxSize client = GetClientSize();
    const int total = ShownHeight();
    m_hbar = {0, std::max(client.x, m_minimumWidth), client.x, 0};
    // A page shorter than the window keeps a range of exactly the client height.
    m_vbar = {0, total >= client.y ? total : std::max(client.y - 1, 0), client.y, 0};
    // A larger window can leave less to scroll, so the offsets are pulled back into the new
    // limits; a negative limit counts as 0.
    const int hpos = std::clamp(m_hpos, 0, std::max(0, m_hbar.Limit()));
    const int vpos = std::clamp(m_vpos, 0, std::max(0, m_vbar.Limit()));
    m_hbar.position = hpos;
    m_vbar.position = vpos;
    SetScrollbar(wxHORIZONTAL, hpos, client.x, m_hbar.maximum + 1);
    // With a client height of 300 and rows of 200 in total, maximum is 299 and the range passed is
    // 300, equal to the thumb, so there is nothing to scroll.
    SetScrollbar(wxVERTICAL, vpos, client.y, m_vbar.maximum + 1);
    if (hpos != m_hpos || vpos != m_vpos) {
        m_hpos = hpos;
        m_vpos = vpos;
        // The rows have to move although the client size may be the same, so the remembered size
        // is dropped before the layout.
        m_lastClient = wxRect();
        RecalcLayout();
    }
}

void CPageCmdNameXmlDlg::RecalcLayout() {
    if (!m_initialised) return;
    const wxSize client = GetClientSize();
    if (client == m_lastClient.GetSize() && !m_lastClient.IsEmpty()) {
        m_lastClient = wxRect(client);
        return;
    }
    const int width = std::max(m_minimumWidth, client.x);
    // With m_vpos at 40 the first row starts at y -40, so the top 40 pixels of the content lie
    // above the window.
    int y = -m_vpos;
    const int x = -m_hpos;
    Freeze();
    for (auto& item : m_items) {
        if (!item->m_control || !item->m_control->IsShown()) continue;
        m_layoutWidth = width;
        item->SetControlGeometry(y, x, width, RowRect());
        y += item->m_control->GetRowHeight() + kRowGap;
    }
    Thaw();
    m_lastClient = wxRect(client);
}

void CPageCmdNameXmlDlg::Scroll(int orientation, ScrollRequest request, int trackPosition) {
    ScrollBarState& bar = orientation == wxHORIZONTAL ? m_hbar : m_vbar;
    int& stored = orientation == wxHORIZONTAL ? m_hpos : m_vpos;
    int position = ScrollPositionFor(request, bar, trackPosition, kLineStep);
    // A negative position means there is no move to make. Any other is held between the bar's
    // minimum and its limit, and a request that ends where the page already stands costs no
    // layout.
    if (position < 0) return;
    position = std::clamp(position, bar.minimum, std::max(bar.minimum, bar.Limit()));
    if (position == stored) return;
    SetScrollPos(orientation, position, true);
    bar.position = position;
    stored = position;
    m_lastClient = wxRect();
    RecalcLayout();
}

bool CPageCmdNameXmlDlg::OnPageEnter() {
    for (auto& item : m_items)
        if (CControlBase* row = AsRow(item->m_control)) row->RefreshEditor();
    return true;
}

// Stops the editors of the rows that have one through CControlBase; the result is true in any
// case, so the page does not hold back leaving.
bool CPageCmdNameXmlDlg::OnPageLeave() {
    for (auto& item : m_items)
        if (CControlBase* row = AsRow(item->m_control)) row->StopEditor();
    return true;
}

void CPageCmdNameXmlDlg::Commit() {
    // The set is looked up again by its number instead of being kept from Initialise; if it cannot
    // be found, nothing is written.
    CMultipleConfiguration* config = m_library ? m_library->GetConfiguration(m_number) : nullptr;
    if (!config) return;
    for (auto& item : m_items) {
        // A copy whose command the set no longer holds is skipped.
        if (CCmdNameXmlInfo* target = config->FindItem(item->m_commandName))
            target->SetValue(item->m_currentValue, item->m_currentValue);
    }
}

void CPageCmdNameXmlDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() != kMsgPageRelayout) return e.Skip();
    // The message leads to a repaint without erasing the background; the rows keep their
    // positions.
    Refresh(false);
}
