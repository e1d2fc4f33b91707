#pragma once
// Which LED picture panel a device gets, without windows: chosen by words of
// its type name and, for one product line, by its illumination type.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <functional>

enum class LedPanelKind { One, Bastel100, Bastel180, Bastel300, Bastel300_1, Bastel300_2, Bastel800 };

struct LedPanelChoice {
    LedPanelKind kind = LedPanelKind::One;
    wxString sourcePicture, redPicture;  // file names in the Images folder; empty for One
    bool devicePicture = false;          // a panel with a device picture (and a select-all box)
    int rowHeight = 0;                   // 0: the row keeps its height
};

// The rules in order, the first whose words occur in the lower-cased type
// name decides; a device picture panel only when both its pictures exist.
LedPanelChoice ChooseLedPanel(const wxString& typeName, int illuminationType,
                              const std::function<bool(const wxString&)>& pictureExists);
