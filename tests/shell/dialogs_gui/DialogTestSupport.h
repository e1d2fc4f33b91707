#pragma once
// Support of the dialog window tests: a modal run with a script inside its loop and
// a limit after which a dialog that did not end is ended (the test then fails
// instead of hanging); the waits are the widget tests'.
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

namespace dlgtest {

using widgettest::Pump;
using widgettest::WaitUntil;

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
