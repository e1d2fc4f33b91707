#pragma once
// Small pieces the widget windows share: the hot mark of a bound setting row while
// the widget has the focus, the clipboard's text, a list column as wide as its
// caption, and buffered painting through a widget's Render(dc, rect).
#include "shell/widgets/SettingLink.h"

#include <wx/dcbuffer.h>
#include <wx/window.h>

#include <functional>

// Marks the bound item's row hot while the window has the focus; `item` is asked
// each time, so the item may be bound after this call.
void BindHotMark(wxWindow* window, std::function<ISettingLink*()> item);

// The clipboard's 8-bit text; false when the clipboard cannot be opened or holds no text.
bool ReadClipboardText(wxString& text);

// The width of a list's column: `width`, or more where its caption in the list's
// font needs it beside the header's margins and a sort mark.
int ColumnWidthForCaption(const wxWindow* list, const wxString& caption, int width);

// Paints the window through an off-screen buffer with its Render(dc, client rectangle).
template <class W>
void BindBufferedPaint(W* window) {
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    window->Bind(wxEVT_PAINT, [window](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(window);
        window->Render(dc, wxRect(window->GetClientSize()));
    });
}
