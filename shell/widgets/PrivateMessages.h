#pragma once
// The program's private window messages: one event type whose event id is the
// message number, carrying the message's two parameters. Posted with wxQueueEvent
// so that a worker or a widget never calls into its parent directly.
#include <wx/event.h>

#include <cstdint>

class wxWindow;

class CPrivateMessageEvent : public wxEvent {
public:
    CPrivateMessageEvent(int message = 0, intptr_t wParam = 0, intptr_t lParam = 0);

    int GetMessage() const { return GetId(); }
    intptr_t GetWParam() const { return m_wParam; }
    intptr_t GetLParam() const { return m_lParam; }
    wxEvent* Clone() const override { return new CPrivateMessageEvent(*this); }

private:
    intptr_t m_wParam;
    intptr_t m_lParam;
};

wxDECLARE_EVENT(wxEVT_PRIVATE_MESSAGE, CPrivateMessageEvent);

// Message numbers sent by the skinned widgets.
enum : int {
    WM_SKIN_BUTTON_CLICK = 10025,   // wParam the button's id, lParam a ScreenPoint below it (or 0)
    WM_SKIN_BUTTON_DOWN = 10026,    // the same, on the press
    WM_SKIN_BUTTON_OTHER = 10027,   // forwarded by a button strip like the two above
    WM_MAIN_PLACEMENT = 10045,      // wParam 11 maximise, 9 restore, else toggle
    WM_CHECK_BUTTON_CLICK = 10329,  // wParam 0, lParam the button
    WM_SLIDER_POS_CHANGED = 10449,  // wParam the slider's id, lParam the new position
};

// A point in screen coordinates, passed by address with a message; valid while
// the message is handled.
struct ScreenPoint {
    int x = 0, y = 0;
};

// Queues the message for `target` (nothing when target is null).
void PostPrivateMessage(wxEvtHandler* target, int message, intptr_t wParam, intptr_t lParam);
// Handles it at once, as a sent message would be.
bool SendPrivateMessage(wxEvtHandler* target, int message, intptr_t wParam, intptr_t lParam);

// A window whose settings rows send it their messages (the configuration window)
// says so by this base; the rows find it through whatever pages, panes and
// pop-up frames lie between them and it.
class IRowMessageHost {
public:
    virtual ~IRowMessageHost() = default;
};
// The nearest window above `from` that is a row message host; without one, the
// top-level window of `from`.
wxWindow* RowMessageHostOf(wxWindow* from);
