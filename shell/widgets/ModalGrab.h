#pragma once
// The main window runs in a modal loop, and the toolkit's grab of a modal window
// sends the pointer and the keys of every other window of the program to it. A
// window shown beside it without a modal loop of its own (the command search,
// the library switches, a page shown in a pop-up of its own) takes the input
// while it is shown, as a pop-up does, and gives it back when it hides; such a
// window hides itself when the user turns to another window. Modal dialogs keep
// the toolkit's own behaviour.
class wxTopLevelWindow;

// Call once, while the window is not shown yet.
void KeepInputBesideModalWindows(wxTopLevelWindow* window);

// Whether a drop-down list or menu of the program holds the keyboard now. While
// one is open the toolkit reports its window as no longer active, though the
// user has not turned to another window: a window that hides when it loses
// activation stays for its own drop-downs.
bool OwnPopupHoldsKeyboard();
