#pragma once
// The notice dialog of the crash reporter, and its about box.
#include <wx/dialog.h>

class wxStaticText;
class wxButton;

class CCrashReporterDlg : public wxDialog {
public:
    CCrashReporterDlg(const wxString& languageCode);
    wxStaticText* Notice() const { return m_notice; }
    wxButton* ExitButton() const { return m_exit; }
    void ShowAbout();

private:
    wxString m_languageCode;
    wxStaticText* m_notice = nullptr;
    wxButton* m_exit = nullptr;
};
