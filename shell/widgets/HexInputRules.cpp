#include "shell/widgets/HexInputRules.h"

#include "shell/Utilities.h"
#include "shell/widgets/HexEditRules.h"

#include <wx/tokenzr.h>

#include <algorithm>

wxString HexTextToCharacters(const wxString& value) {
    wxString out;
    const wxArrayString parts = wxSplit(value, '|', '\0');
    for (const wxString& part : parts) {
        if (!out.empty()) out += '|';
        for (size_t i = 0; i < part.length(); i += 2) {
            const wchar_t high = part[i];
            const wchar_t low = i + 1 < part.length() ? static_cast<wchar_t>(part[i + 1]) : L'\0';
            out += static_cast<wxChar>(HexPairToByte(high, low));
        }
    }
    return out;
}

wxString AppendKeyToHexText(const wxString& text, std::uint8_t code, int maxBytes) {
    wxString out = text + wxString::Format(wxT("%02X"), code);
    if (maxBytes > 0 && out.length() > static_cast<size_t>(maxBytes) * 2) out.Truncate(static_cast<size_t>(maxBytes) * 2);
    return out;
}

wxString HexInputResult(const wxString& text, const wxString& minimum, const wxString& maximum, int maxBytes) {
    wxString out = text.Upper();
    HexRange range;
    if (minimum != maximum) range.SetCompareValues(minimum, maximum);
    if (range.active && range.minimum != range.maximum) out = HexCommitText(out, range);
    else if (out.length() % 2 == 1) out.insert(out.length() - 1, wxT("0"));
    if (maxBytes > 0 && out.length() > static_cast<size_t>(maxBytes) * 2) out.Truncate(static_cast<size_t>(maxBytes) * 2);
    return out;
}

HexInputPlaces FitHexInput(const HexInputPlaces& designed, const wxSize& room) {
    HexInputPlaces p = designed;
    const int across = room.x > 0 ? std::max(0, designed.client.x - room.x) : 0;
    // The keyboard keeps no less than nothing: what it cannot give stays beyond.
    const int down = room.y > 0 ? std::min(std::max(0, designed.client.y - room.y), designed.keyboard.height) : 0;
    p.client.x -= across;
    p.client.y -= down;
    for (wxRect* r : {&p.edit, &p.view, &p.keyboard}) r->width = std::max(0, r->width - across);
    p.keyboard.height -= down;
    for (wxRect* r : {&p.ok, &p.cancel}) r->Offset(-across, -down);
    return p;
}
