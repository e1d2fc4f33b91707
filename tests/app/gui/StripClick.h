#pragma once
// A button of a skin button strip clicked as the mouse clicks it.
#include "shell/widgets/SkinButtonsStatic.h"

namespace apptest {

// Press and release at the button's centre; false (and nothing done) when the
// button is missing or hidden.
inline bool ClickStripButton(CSkinButtonsStatic* strip, int id) {
    CSkinButton* b = strip->FindButton(id);
    if (!b || !b->IsShown()) return false;
    const wxPoint centre(b->GetClientSize().x / 2, b->GetClientSize().y / 2);
    b->PointerDown(centre);
    b->PointerUp(centre);
    return true;
}

}  // namespace apptest
