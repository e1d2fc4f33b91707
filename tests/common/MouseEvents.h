#pragma once
// Mouse input sent straight to a window's handler, as window tests drive drawing
// and dragging without a pointer on the display.
#include <wx/event.h>
#include <wx/window.h>

namespace testenv {

// A left-button mouse event of `type` at (x, y) of the window, handled at once; the
// button counts as held while pressing and dragging.
inline void Mouse(wxWindow* window, wxEventType type, int x, int y) {
    wxMouseEvent e(type);
    e.SetEventObject(window);
    e.SetId(window->GetId());
    e.m_x = x;
    e.m_y = y;
    e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    window->GetEventHandler()->ProcessEvent(e);
}

}  // namespace testenv
