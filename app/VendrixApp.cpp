#include "app/VendrixApp.h"

#ifdef VENDRIX_HAVE_DEVICES
#include "devices/HomePageDlg.h"  // >>> home page content
#include "app/HomePageHooks.h"
#endif

#include "codeimage/include/ZephCodeMid.h"
#include "connection/FirmwareUpgradeEngine.h"
#include "devicewindow/DeviceMainDlg.h"  // >>> configuration window
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "shell/FtpServerProcess.h"
#include "shell/Globals.h"
#include "app/AboutDlg.h"
#include "app/CrashHandler.h"
#include "app/DebugLogFile.h"
#include "app/MainIds.h"
#include "app/ProgramTools.h"
#include "app/StartupSteps.h"
#include "app/UpdateCheckEntry.h"
#include "app/VendrixDlg.h"
#include "shell/ui/WxUiServices.h"
#include "shell/widgets/PrivateMessages.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

wchar_t g_appCaption[260] = L"";
const char* const g_crashReporterLanguage = "CN";

namespace {
std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

long long ElapsedMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_processStart)
        .count();
}
}  // namespace

void CVendrixApp::MarkProcessStart() { g_processStart = std::chrono::steady_clock::now(); }

CVendrixApp::CVendrixApp() = default;
CVendrixApp::~CVendrixApp() = default;

bool CVendrixApp::OnInit() {
    m_testReport = Env("VENDRIX_TEST_REPORT");
    TestReport("step wx " + std::to_string(ElapsedMs()));
    // Debugging lines go to the log folder, never to the terminal; wx deletes the
    // active target at shutdown.
    auto* log = new CDebugLogFile(wxLog::GetActiveTarget());
    wxLog::SetActiveTarget(log);
    g_programVersion = wxString::FromUTF8(ReadProgramFileVersion());
    InitBCDll();
    const std::string programDir = platform::ProgramDir();
    g_programDir = WithTrailingSeparator(wxString::FromUTF8(programDir));
    platform::SetProgramDir(programDir);
    wxInitAllImageHandlers();
    SetAppName(wxT("Vendrix"));
    std::wcsncpy(g_appCaption, L"Vendrix", 259);
    m_ui = std::make_unique<CWxUiServices>();
    m_previousUi = InstallUiServices(m_ui.get());

    InstallCrashHandler({platform::JoinPath(programDir, "dump"), "Vendrix",
                         platform::JoinPath(programDir, "VendrixCrashReporter"), g_crashReporterLanguage});
    CreateProgramFolders(programDir);
    log->SetFile(platform::JoinPath(programDir, "log/debug.log"));

    SettingsFolderChoice settings = ChooseSettingsFolder(programDir, Env("VENDRIX_SETTINGS_DIR"));
    platform::SetSettingsDir(settings.folder);
    g_settingsDir = WithTrailingSeparator(wxString::FromUTF8(settings.folder));
    wxLogDebug(wxT("%s"), g_settingsDir);

    TestReport("step settings " + std::to_string(ElapsedMs()));
    FirmwareUpgradeEngine::Instance();
    TestReport("step engine " + std::to_string(ElapsedMs()));
    return true;
}

void CVendrixApp::StartHiddenFtpServer() {
    m_ftpStarted = StartFtpServer();
    TestReport("step ftp " + std::to_string(ElapsedMs()));
    if (m_ftpStarted) {
        SetCrashHandlerChildToEnd(CFtpServerProcess::Instance().Pid());
        TestReport("ftp " + std::to_string(CFtpServerProcess::Instance().Pid()));
    }
}

int CVendrixApp::OnRun() {
#ifdef VENDRIX_HAVE_DEVICES
    // >>> home page content: the device list with its discovery.
    CHomePagePlaceholder::SetContentFactory([](wxWindow* parent) { return new CHomePageDlg(parent); });
    // Test runs of the program keep discovery on one loopback address: they must
    // never broadcast to the machine's real networks.
    if (const std::string address = Env("VENDRIX_TEST_DISCOVERY_ADDRESS"); !address.empty()) {
        DiscoveryOptions options;
        options.target = address;
        options.listenAddress = address;
        options.localAddresses = [address] { return std::vector<std::string>{address}; };
        // Test runs side by side each query a simulated network segment of their own.
        if (const std::string port = Env("VENDRIX_TEST_DISCOVERY_PORT"); !port.empty())
            options.devicePort = static_cast<uint16_t>(std::atoi(port.c_str()));
        // A test of a device that never answers its settings need not wait 20 s.
        if (const std::string wait = Env("VENDRIX_TEST_SETTING_WAIT_MS"); !wait.empty())
            options.settingWaitMs = std::max(1, std::atoi(wait.c_str()));
        CHomePageDlg::SetDiscoveryOptions(options);
    }
#endif
    // >>> configuration window of a device.
    CVendrixDlg::SetDeviceWindowFactory([](wxWindow* parent, const DeviceRecordPtr& record, bool online, int command,
                                           int* readFailure) -> CHalvorBase* {
        return CDeviceMainDlg::Open(parent, record, online, command, readFailure);
    });
    {
        CVendrixDlg dlg;
        TestReport("step window " + std::to_string(ElapsedMs()));
#ifdef VENDRIX_HAVE_DEVICES
        InstallHomePageHooks(dlg);
#endif
        dlg.OnInitDialog();
        // The window's own posted messages (its maximised placement) take effect
        // before it is first shown, so it is laid out and painted once, at its size.
        static_cast<wxEvtHandler&>(dlg).ProcessPendingEvents();
        TestReport("step initialised " + std::to_string(ElapsedMs()));
        RegisterProgramTools(dlg);
        InstallUpdateCheck(dlg);
        CBatchHostEntry::RegisterCommands(dlg);
        RunTestHooks(dlg);
        // The hidden FTP server shows nothing: it starts once the window is up, so
        // its interpreter does not compete with the first paint.
        dlg.CallAfter([this] { StartHiddenFtpServer(); });
        dlg.ShowModal();
#ifdef VENDRIX_HAVE_DEVICES
        RemoveHomePageHooks();
#endif
    }
    return 0;
}

int CVendrixApp::OnExit() {
    FreeMemory();
    if (m_ftpStarted) {
        SetCrashHandlerChildToEnd(0);
        StopFtpServer();
    }
    m_ftpStarted = false;
    FirmwareUpgradeEngine::Destroy();
    if (m_ui) InstallUiServices(m_previousUi);
    TestReport("exit");
    return wxApp::OnExit();
}

void CVendrixApp::TestReport(const std::string& line) const {
    if (m_testReport.empty()) return;
    if (FILE* f = std::fopen(m_testReport.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

void CVendrixApp::RunTestHooks(CVendrixDlg& dlg) {
    // The first shown main window: measured for the start-up time, and where the
    // test tools take over.
    dlg.CallAfter([this, &dlg] {
        dlg.Update();
        TestReport("shown " + std::to_string(ElapsedMs()));
        const std::string screenshot = Env("VENDRIX_TEST_SCREENSHOT");
        const bool crash = !Env("VENDRIX_TEST_CRASH_AFTER_SHOW").empty();
        const bool close = !Env("VENDRIX_TEST_CLOSE_AFTER_SHOW").empty();
        if (screenshot.empty() && !crash && !close) return;
        // Give the window manager-less X server a moment to map and paint the window.
        auto* timer = new wxTimer();
        timer->Bind(wxEVT_TIMER, [this, &dlg, timer, screenshot, crash, close](wxTimerEvent&) {
            if (!screenshot.empty()) {
                wxRect r = dlg.GetScreenRect();
                wxScreenDC screen;
                wxBitmap shot(r.GetWidth(), r.GetHeight());
                wxMemoryDC mem(shot);
                mem.Blit(0, 0, r.GetWidth(), r.GetHeight(), &screen, r.GetLeft(), r.GetTop());
                mem.SelectObject(wxNullBitmap);
                shot.ConvertToImage().SaveFile(wxString::FromUTF8(screenshot), wxBITMAP_TYPE_PNG);
                TestReport("screenshot");
            }
            if (m_ftpStarted)
                TestReport(std::string("ftp running ") + (CFtpServerProcess::Instance().IsRunning() ? "1" : "0"));
            if (crash) {
                TestReport("crashing");
                volatile int* nowhere = nullptr;
                *nowhere = 1;
            }
            if (close) SendPrivateMessage(&dlg, WM_SKIN_BUTTON_CLICK, IDB_CLOSE, 0);
            delete timer;
        });
        timer->StartOnce(700);
    });
}
