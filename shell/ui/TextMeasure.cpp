#include "TextMeasure.h"

#include "UiGlobals.h"

#include <wx/ctrlsub.h>
#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/font.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdint>
#include <map>

wxSize MeasureText(const wxString& text, wxDC* dc) {
    if (!dc || !dc->IsOk()) return wxSize(0, 0);
    wxCoord width = 0, height = 0;
    dc->GetTextExtent(text, &width, &height);
    return wxSize(width, height);
}

wxSize MeasureWindowText(const wxString& text, wxWindow* window) {
    if (!window || !g_mainDc || !g_mainDc->IsOk()) return wxSize(0, 0);
    wxFont previous = g_mainDc->GetFont();
    g_mainDc->SetFont(window->GetFont());
    wxSize size = MeasureText(text, g_mainDc);
    if (previous.IsOk()) g_mainDc->SetFont(previous);
    return size;
}

void SetFontPixelHeight(wxFont& font, int pixelHeight) {
    if (!font.IsOk() || pixelHeight <= 0) return;
    static std::map<wxString, int> found;
    // Points per pixel of height of the last size found for a face: the next
    // guess for that face is then usually right at once.
    static std::map<wxString, double> pointsPerPixel;
    const wxString face = font.GetFaceName();
    const wxString key = wxString::Format(wxT("%s|%d|%d|%d|%d"), face, int(font.GetWeight()), int(font.GetStyle()),
                                          int(font.GetFamily()), pixelHeight);
    if (auto it = found.find(key); it != found.end()) {
        font.SetPointSize(it->second);
        return;
    }
    // Every point size tried loads a font, which is what makes the start slow: begin
    // near the answer and step to it.
    wxScreenDC dc;
    auto heightAt = [&](int points) {
        font.SetPointSize(points);
        dc.SetFont(font);
        return dc.GetCharHeight();
    };
    double ratio = 0;
    if (auto it = pointsPerPixel.find(face); it != pointsPerPixel.end()) {
        ratio = it->second;
    } else {
        // A character is about 1.3 em high.
        const int ppi = dc.GetPPI().y > 0 ? dc.GetPPI().y : 96;
        ratio = 72.0 / (ppi * 1.3);
    }
    int points = std::clamp(int(pixelHeight * ratio + 0.5), 1, 1000);
    if (heightAt(points) <= pixelHeight) {
        while (points < 1000 && heightAt(points + 1) <= pixelHeight) ++points;
    } else {
        while (points > 1 && heightAt(points - 1) > pixelHeight) --points;
        points = std::max(1, points - 1);
    }
    font.SetPointSize(points);
    found[key] = points;
    pointsPerPixel[face] = double(points) / pixelHeight;
}

namespace {
wxTextEntry* AsTextEntry(wxWindow* window) { return dynamic_cast<wxTextEntry*>(window); }
}  // namespace

wxString GetZeroPaddedText(wxWindow* window, const wxString& suffix, int minLength) {
    if (!window) return suffix;
    wxTextEntry* entry = AsTextEntry(window);
    wxString text = entry ? entry->GetValue() : window->GetLabel();
    if (minLength > 0) {
        if (text.length() < size_t(minLength)) text.Pad(size_t(minLength) - text.length(), wxT('0'));
        if (entry)
            entry->ChangeValue(text);
        else
            window->SetLabel(text);
    }
    return text + suffix;
}

wxString GetComboItemDataText(wxItemContainer* combo, const wxString& suffix) {
    int data = -1;
    if (combo) {
        int selection = combo->GetSelection();
        if (selection != wxNOT_FOUND)
            data = combo->HasClientUntypedData()
                       ? int(reinterpret_cast<intptr_t>(combo->GetClientData(unsigned(selection))))
                       : 0;
    }
    return wxString::Format(wxT("%d%s"), data, suffix);
}
