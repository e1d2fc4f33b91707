#include "TextMeasure.h"

#include "UiGlobals.h"

#include <wx/ctrlsub.h>
#include <wx/dc.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <cstdint>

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
