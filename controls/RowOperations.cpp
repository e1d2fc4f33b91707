#include "controls/RowOperations.h"

#include "description/DeviceCmdNameXmlInfo.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/window.h>

#include <algorithm>

void LayoutEmbeddedDialog(CControlBase& row, wxWindow* editor, const RowRect& rect) {
    CControlBase::RowFrame f = row.TakeRowFrame(rect);
    CControlBase::PlaceWindow(editor, {f.labelX, f.top, f.right - f.labelX, row.GetRowHeight()});
}

void LayoutEmbeddedDialogIfParent(CControlBase& row, wxWindow* editor, const RowRect& rect) {
    if (!row.GetPage()) return;
    LayoutEmbeddedDialog(row, editor, rect);
}

bool RefreshEmbeddedEditor(CHalvorBase* editor) {
    if (editor && editor->Window()) editor->OnPageEnter();
    return true;
}

bool StopEmbeddedEditor(CHalvorBase* editor) {
    if (editor && editor->Window()) editor->OnPageLeave();
    return true;
}

wxString RawRangeText(const CCmdNameXmlInfo& item) {
    if (item.m_cmdObject)
        if (CDeviceCmdNameXmlInfo* record = item.m_cmdObject->FindDeviceCommand(item.m_commandName))
            if (!record->m_rawRange.empty()) return record->m_rawRange;
    return item.m_range;
}

void ClearChangedMarkOnShow(CControlBase& row) { row.SetChangedMark(false); }

int CalcScrollPos(const ScrollBarState& bar, ScrollRequest request, int trackPosition) {
    constexpr int kLine = 10;
    int position;
    switch (request) {
        case ScrollRequest::LineUp: position = bar.position - kLine; break;
        case ScrollRequest::LineDown: position = bar.position + kLine; break;
        case ScrollRequest::PageUp: position = bar.position - bar.page; break;
        case ScrollRequest::PageDown: position = bar.position + bar.page; break;
        case ScrollRequest::ThumbTrack: position = trackPosition; break;
        case ScrollRequest::Top: position = bar.minimum; break;
        case ScrollRequest::Bottom: position = bar.Limit(); break;
        default: return -1;
    }
    return std::clamp(position, bar.minimum, std::max(bar.minimum, bar.Limit()));
}

void BindVerticalScrolling(wxWindow* editor, std::function<void(ScrollRequest, int)> request, bool passWheelOn) {
    struct Map {
        wxEventTypeTag<wxScrollWinEvent> type;
        ScrollRequest request;
    } map[] = {
        {wxEVT_SCROLLWIN_LINEUP, ScrollRequest::LineUp},         {wxEVT_SCROLLWIN_LINEDOWN, ScrollRequest::LineDown},
        {wxEVT_SCROLLWIN_PAGEUP, ScrollRequest::PageUp},         {wxEVT_SCROLLWIN_PAGEDOWN, ScrollRequest::PageDown},
        {wxEVT_SCROLLWIN_THUMBTRACK, ScrollRequest::ThumbTrack}, {wxEVT_SCROLLWIN_TOP, ScrollRequest::Top},
        {wxEVT_SCROLLWIN_BOTTOM, ScrollRequest::Bottom},
    };
    for (const Map& m : map) {
        const ScrollRequest r = m.request;
        editor->Bind(m.type, [request, r](wxScrollWinEvent& e) {
            if (e.GetOrientation() == wxVERTICAL) request(r, e.GetPosition());
        });
    }
    editor->Bind(wxEVT_MOUSEWHEEL, [request, passWheelOn](wxMouseEvent& e) {
        if (e.GetWheelRotation() < 0) request(ScrollRequest::LineDown, 0);
        else if (e.GetWheelRotation() > 0) request(ScrollRequest::LineUp, 0);
        if (passWheelOn) e.Skip();
    });
}
