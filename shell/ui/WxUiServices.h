#pragma once
// The user-interface services over wx windows: message boxes with the button
// texts of the selected language, owned by the main window or by the modal dialog
// open in front of it; work posted to the user-interface thread. The program installs one at start-up.
#include "shell/UiServices.h"

class CWxUiServices final : public IUiServices {
public:
    // A message box asked for from a worker thread is shown on the user-interface
    // thread; the worker waits for the answer.
    int MessageBox(const wxString& text, const wxString& caption, long style) override;
    void Progress(int done, int total, const wxString& text) override;
    void PostToUi(std::function<void()> work) override;
};

// How a Windows message-box style is shown with wx: the wx style and the meaning
// of the wx buttons, for the answer.
struct WxMessageBoxForm {
    long wxStyle = 0;
    int onOk = IDOK, onCancel = IDCANCEL, onYes = IDYES, onNo = IDNO;
    wxString okLabel, cancelLabel, yesLabel, noLabel;
};
WxMessageBoxForm MessageBoxFormFor(long style);
int MessageBoxAnswer(const WxMessageBoxForm& form, int wxResult);
