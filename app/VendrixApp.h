#pragma once
// The program's application object: start-up in its fixed order, the main window
// run modally as the program's only loop, and shutdown in its fixed order.
#include <wx/app.h>

#include <chrono>
#include <memory>
#include <string>

class CWxUiServices;
class IUiServices;
class CVendrixDlg;

// Caption of the crash reports' names and of the program's error boxes.
extern wchar_t g_appCaption[260];
// Second argument of the crash reporter.
extern const char* const g_crashReporterLanguage;

class CVendrixApp : public wxApp {
public:
    CVendrixApp();
    ~CVendrixApp() override;
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // Time of the process start, for the start-up measurement.
    static void MarkProcessStart();

private:
    void StartHiddenFtpServer();
    // Test tools: named by environment variables, never set in normal use.
    void RunTestHooks(CVendrixDlg& dlg);
    void TestReport(const std::string& line) const;

    std::unique_ptr<CWxUiServices> m_ui;
    IUiServices* m_previousUi = nullptr;
    bool m_ftpStarted = false;
    std::string m_testReport;
};
