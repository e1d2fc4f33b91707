#pragma once
// The user-interface thread: wx's main thread, which runs the event loop. Windows
// belong to it; other threads post their work there (UiServices().PostToUi).

// True on the user-interface thread.
bool IsUiThread();

// A window call made off the user-interface thread is a fault: it is reported,
// naming `what`, through wx's assertion (which the tests turn into failures) and
// the debug log, and the call goes on as before.
void AssertUiThread(const char* what);
