/*
 * Delivers numbered messages as wx events, either queued for the event loop or handled before the
 * call returns. Both ways do nothing for a null target.
 */
#include "shell/widgets/PrivateMessages.h"

#include <wx/window.h>

wxDEFINE_EVENT(wxEVT_PRIVATE_MESSAGE, CPrivateMessageEvent);

CPrivateMessageEvent::CPrivateMessageEvent(int message, intptr_t wParam, intptr_t lParam)
    : wxEvent(message, wxEVT_PRIVATE_MESSAGE), m_wParam(wParam), m_lParam(lParam) {}

void PostPrivateMessage(wxEvtHandler* target, int message, intptr_t wParam, intptr_t lParam) {
    // wxQueueEvent takes ownership, so the event must come from the heap.
    if (target) wxQueueEvent(target, new CPrivateMessageEvent(message, wParam, lParam));
}

bool SendPrivateMessage(wxEvtHandler* target, int message, intptr_t wParam, intptr_t lParam) {
    if (!target) return false;
    CPrivateMessageEvent event(message, wParam, lParam);
    return target->ProcessEvent(event);
}

wxWindow* RowMessageHostOf(wxWindow* from) {
    // The search begins at the parent: a host passed as `from` does not find itself.
    for (wxWindow* w = from ? from->GetParent() : nullptr; w; w = w->GetParent())
        if (dynamic_cast<IRowMessageHost*>(w)) return w;
    return from ? wxGetTopLevelParent(from) : nullptr;
}
