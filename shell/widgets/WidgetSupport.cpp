#include "shell/widgets/WidgetSupport.h"

#include <algorithm>

#include <wx/clipbrd.h>

void BindHotMark(wxWindow* window, std::function<ISettingLink*()> item) {
    window->Bind(wxEVT_SET_FOCUS, [window, item](wxFocusEvent& e) {
        ISettingLink* link = window->IsBeingDeleted() ? nullptr : item();
        if (link) link->SetHot();
        e.Skip();
    });
    window->Bind(wxEVT_KILL_FOCUS, [window, item](wxFocusEvent& e) {
        ISettingLink* link = window->IsBeingDeleted() ? nullptr : item();
        if (link) link->ClearHot();
        e.Skip();
    });
}

bool ReadClipboardText(wxString& text) {
    bool available = false;
    if (wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            available = wxTheClipboard->GetData(data);
            text = data.GetText();
        }
        wxTheClipboard->Close();
    }
    return available;
}

int ColumnWidthForCaption(const wxWindow* list, const wxString& caption, int width) {
    return list ? std::max(width, list->GetTextExtent(caption).x + 24) : width;
}
