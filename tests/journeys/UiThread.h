#pragma once
// The journey's window onto the program: the program runs its own loops on the
// main thread (its modal main window, every dialog's and menu's loop); a journey
// runs on a thread of its own and reads what the windows show by running small
// read-only functions on the user-interface thread, in whichever loop is running.
#include <functional>
#include <string>

namespace journey {

// Runs `read` on the user-interface thread and waits for it. False (and a test
// failure naming `what`) when the thread did not take it within `timeoutMs`: the
// program is stuck in work that never returns to a loop.
bool RunOnUi(const std::function<void()>& read, const char* what = "a read of the windows", int timeoutMs = 15000);

// The value `read` gives on the user-interface thread (T{} when it did not run).
template <class T>
T OnUi(const std::function<T()>& read, const char* what = "a read of the windows", int timeoutMs = 15000) {
    T value{};
    RunOnUi([&] { value = read(); }, what, timeoutMs);
    return value;
}

// Installed once the toolkit runs: counts the pointer-button and key releases the
// program's X connection has taken, whichever window they went to.
void WatchInput();
unsigned long InputReleasesSeen();
// The key presses and releases it has taken: a key that closes a window acts on its
// press, and its release may reach no window of the program's while the window
// manager has not yet given the keyboard to the next one.
unsigned long InputKeysSeen();

// Waits until the program has handled what is queued: its posted events, the
// toolkit's queued work and idle handling (not its timers or threads: wait for
// their effect with WaitFor).
void Settle();

}  // namespace journey
