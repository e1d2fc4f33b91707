#pragma once
// Views that scroll their own content: lists, tables, trees, logs, result views,
// the table editors of the setting rows. Every scroll bar of the program is drawn
// beside its view whenever the content is larger than the view (the toolkit's
// overlay bars, shown only while the pointer passes over a view's edge, are off
// for the whole program from its start), and the wheel over such a view inside a
// settings page scrolls that view rather than the page.
class wxMouseEvent;
class wxWindow;

// The toolkit draws every scroll bar made from now on beside its view. Called
// when the toolkit starts, before the program makes its first window.
void UseDrawnScrollBars();

// Whether `window` scrolls its own content along `orientation` (wxVERTICAL or
// wxHORIZONTAL) now: it is a view whose content is larger than the view.
bool ScrollsItselfNow(wxWindow* window, int orientation);

// The view that a wheel turn along `orientation` over `pointed` is for: the
// innermost window from `pointed` up to `stop` (not included) that scrolls
// itself along it now; null when there is none.
wxWindow* WheelViewFor(wxWindow* pointed, wxWindow* stop, int orientation);

// Hands a wheel turn made over a window inside `view` (a row's combo box, a
// label, the rows' window of a list) to the view itself, which scrolls as for a
// turn over itself.
void SendWheelTo(wxWindow* view, const wxMouseEvent& turn);

// The toolkit steps a combo box's choice when the wheel turns over its arrow
// button; that handling is passed over, and the turn goes on to the windows
// around the combo box, as it does over the combo box's text.
void PassWheelAround(wxWindow* combo);
