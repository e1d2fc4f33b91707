#pragma once
// Support of the dialog window tests: a modal run with a script inside its loop and
// a limit after which a dialog that did not end is ended (the test then fails
// instead of hanging), and waits that keep the event loop running.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <functional>

namespace dlgtest {

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > timeoutMs) return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

inline void Pump(int ms) {
    wxStopWatch watch;
    while (watch.Time() < ms) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
}

constexpr int kHungResult = -100;

inline int RunModal(wxDialog& dlg, std::function<void()> script = nullptr, int limitMs = 20000) {
    wxTimer guard;
    bool hung = false;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dlg.IsModal()) {
            hung = true;
            dlg.EndModal(kHungResult);
        }
    });
    guard.StartOnce(limitMs);
    if (script) dlg.CallAfter(script);
    int result = dlg.ShowModal();
    guard.Stop();
    EXPECT_FALSE(hung) << "the dialog did not end by itself";
    return result;
}

inline void Press(wxWindow* window, int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(e);
}

inline void Key(wxWindow* window, int keyCode) {
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = keyCode;
    e.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(e);
}

}  // namespace dlgtest
