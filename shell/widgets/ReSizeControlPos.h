#pragma once
// Remembers where a dialog's child windows are as percentages of the dialog and
// stretches them when the dialog grows; a shrinking dialog moves nothing.
#include "shell/widgets/SkinLooks.h"

#include <wx/window.h>

#include <map>

class CReSizeControlPos {
public:
    void Attach(wxWindow* dialog);
    void Resize();

private:
    wxWindow* m_dialog = nullptr;
    std::map<wxWindow*, ChildPercent> m_children;
    wxSize m_attached;
};
