#pragma once
// The one door through which code without windows reaches the user: message
// boxes, yes/no questions, progress and work posted to the user-interface thread.
// The program installs the window implementation at start-up; tests install a
// recording one (tests/common/RecordingUiServices.h).
#include <wx/string.h>

#include <functional>
#include <memory>

// Styles and answers keep the Windows message box values, which callers compare.
enum : long {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40, MB_DEFBUTTON2 = 0x100, MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

class IUiServices {
public:
    virtual ~IUiServices() = default;
    // Shows a message box and returns the chosen button (IDOK, IDYES, ...).
    virtual int MessageBox(const wxString& text, const wxString& caption, long style) = 0;
    // Reports progress of long work (0..total); `text` may be empty.
    virtual void Progress(int done, int total, const wxString& text) = 0;
    // Runs `work` on the user-interface thread, later; callable from any thread.
    virtual void PostToUi(std::function<void()> work) = 0;
};

// The installed services; never null (a quiet default answers IDCANCEL/IDNO and
// runs posted work at once).
IUiServices& UiServices();
// Installs services and returns the previous ones (the caller keeps ownership).
IUiServices* InstallUiServices(IUiServices* services);

// A yes/no question through the installed services.
bool AskYesNo(const wxString& text, const wxString& caption = wxT("Vendrix"));
