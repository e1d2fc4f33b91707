#include "controls/model/LedPanelChoice.h"

#include <initializer_list>

LedPanelChoice ChooseLedPanel(const wxString& typeName, int illuminationType,
                              const std::function<bool(const wxString&)>& pictureExists) {
    const wxString name = typeName.Lower();
    auto has = [&name](std::initializer_list<const wchar_t*> words) {
        for (const wchar_t* w : words)
            if (name.Contains(w)) return true;
        return false;
    };
    LedPanelChoice choice;
    wxString stem, suffix;
    if (has({L"bastel180"})) {
        choice.kind = LedPanelKind::Bastel180;
        stem = wxT("Bastel180");
    } else if (has({L"bastel100", L"bastel160"})) {
        choice.kind = LedPanelKind::Bastel100;
        stem = wxT("Bastel100");
    } else if (has({L"bastel800"})) {
        choice.kind = LedPanelKind::Bastel800;
        stem = wxT("Bastel800");
        choice.rowHeight = 300;
    } else if (has({L"bastel300", L"vz470"})) {
        stem = wxT("Bastel300");
        choice.rowHeight = 300;
        if (illuminationType == 1) {
            choice.kind = LedPanelKind::Bastel300;
        } else if (illuminationType == 0) {
            choice.kind = LedPanelKind::Bastel300_1;
            suffix = wxT("_1");
        } else {
            choice.kind = LedPanelKind::Bastel300_2;
            suffix = wxT("_2");
        }
    } else {
        return choice;
    }
    const wxString source = stem + wxT("src") + suffix + wxT(".png"), red = stem + wxT("Red") + suffix + wxT(".png");
    if (!pictureExists || !pictureExists(source) || !pictureExists(red)) return LedPanelChoice{};
    choice.sourcePicture = source;
    choice.redPicture = red;
    choice.devicePicture = true;
    return choice;
}
