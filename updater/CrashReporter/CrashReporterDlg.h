#pragma once
// The notice dialog of the crash reporter, and its about box.
#include <wx/dialog.h>
#include <wx/iconbndl.h>

class wxStaticText;
class wxButton;

class CCrashReporterDlg : public wxDialog {
public:
    // `programFolder`: where the program's icon is found (the folder this program runs from).
    explicit CCrashReporterDlg(const wxString& languageCode, const wxString& programFolder = wxString());
    wxStaticText* Notice() const { return m_notice; }
    wxButton* ExitButton() const { return m_exit; }
    void ShowAbout();

private:
    wxString m_languageCode;
    wxIconBundle m_icons;
    wxStaticText* m_notice = nullptr;
    wxButton* m_exit = nullptr;
};
