#pragma once
// What the crash reporter shows: it runs only with exactly two arguments (the
// report's path and a language code); "CN" in any letter case keeps the dialog's
// own texts, any other code selects the alternative ones.
#include <wx/string.h>

struct CrashReporterTexts {
    wxString caption;
    wxString notice;
    wxString button;
};

// False when the argument count is not exactly two (argv[0] not counted).
bool CrashReporterShouldShow(int argc);
CrashReporterTexts CrashReporterTextsFor(const wxString& languageCode);
// Title of the about box and its system-menu entry.
extern const wchar_t* const kCrashReporterAboutMenuText;
extern const wchar_t* const kCrashReporterAboutTitle;
extern const wchar_t* const kCrashReporterVersionText;
