#pragma once
// A window that scrolls its content with scroll bars of its own shows them as
// bars, whenever its content does not fit: the toolkit's default draws only a thin
// indicator, and only while the pointer moves over the window, so a user would
// not see that a page holds more than it shows, nor find a bar to drag across.
class wxWindow;

// Call once the window is made (a window made with a scroll bar style).
void DrawScrollBarsAsBars(wxWindow* window);

// Shows each bar as the window decides from its content and its client area. Left
// to itself the toolkit judges by the window's own requested size, which knows
// nothing of the content: it hides a bar the window then needs again, without end.
void ShowScrollBars(wxWindow* window, bool horizontal, bool vertical);
