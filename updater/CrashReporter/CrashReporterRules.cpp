#include "updater/CrashReporter/CrashReporterRules.h"

const wchar_t* const kCrashReporterAboutMenuText = L"About TambleCrashReporter(&A)...";
const wchar_t* const kCrashReporterAboutTitle = L"About VendrixCrashReporter";
const wchar_t* const kCrashReporterVersionText = L"VendrixCrashReporter Version 1.0";

bool CrashReporterShouldShow(int argc) { return argc == 3; }

CrashReporterTexts CrashReporterTextsFor(const wxString& languageCode) {
    if (languageCode.CmpNoCase(wxT("CN")) == 0)
        return {wxT("Error Report"),
                wxT("Vendrix program error aborted. \r\n we have created an error report. \r\n you can send it to us "
                    "to help us find out the problem."),
                wxT("Exit")};
    return {wxT("Bug report"),
            wxT("Tamble program error has a halt.\r\n We have created an error report. \r\n you can send it to us, to "
                "help us find out the problem."),
            wxT("Cancel")};
}
