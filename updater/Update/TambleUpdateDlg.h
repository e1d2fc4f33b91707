#pragma once
// The updater's window: the log, the bar of the package received, "Update" and
// "Cancel". Its timer starts the head of the download queue; the download's
// messages arrive as one event type whose id is the message number; the package is
// installed on a worker thread while the window keeps drawing.
#include "updater/Update/InetFiles.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

class wxButton;
class wxGauge;
class wxListBox;

// WM_INETFILE_PROGRESS and WM_INETFILE_DONE as event ids; the int is the first
// message parameter, the payload the download.
wxDECLARE_EVENT(EVT_INETFILE, wxThreadEvent);

struct TambleUpdateSettings {
    std::string address;
    bool autoStart = false;
    std::string programDir;
    std::string archiver = "7zz";
};

class CTambleUpdateDlg : public wxDialog {
public:
    // Shows the final verdict (a message box unless a test puts its own in place).
    using Report = std::function<void(const wxString& text)>;
    // Receives every log line as it is added.
    using LogEcho = std::function<void(const wxString& line)>;

    enum { ID_LOG = 1008, ID_BAR = 1001, ID_HIDDEN_BAR = 1000, ID_UPDATE = 1005, ID_CANCEL = 1, ID_TIMER = 1000 };
    static constexpr unsigned kMaxInFlight = 5;

    explicit CTambleUpdateDlg(const TambleUpdateSettings& settings, Report report = {}, LogEcho echo = {});
    ~CTambleUpdateDlg() override;

    // "Update" clicked, or the automatic start: queues the package's download.
    void Start();
    void AddLog(const wxString& text);

    wxListBox* LogList() const { return m_log; }
    wxGauge* Bar() const { return m_bar; }
    wxButton* UpdateButton() const { return m_update; }
    wxButton* CancelButton() const { return m_cancel; }
    bool IsInstalling() const { return m_installing; }
    // The program's file name without extension: the caption of the final message.
    static wxString Caption();

private:
    void OnTimer();
    void OnInetFile(wxThreadEvent& e);
    void OnProgress(uint32_t param, CInetFile* file);
    void OnDone(uint32_t param, CInetFile* file);
    void StartInstall(CInetFile* file);
    void OnInstalled(CInetFile* file, bool ok);
    void Complete(CInetFile* file, bool ok);
    void EndDialog();

    TambleUpdateSettings m_settings;
    Report m_report;
    LogEcho m_echo;
    wxButton* m_update = nullptr;
    wxButton* m_cancel = nullptr;
    wxGauge* m_bar = nullptr;
    wxGauge* m_hiddenBar = nullptr;
    wxListBox* m_log = nullptr;
    uint64_t m_expected = 0;
    uint64_t m_received = 0;
    // Taken by the timer, progress and completion handlers; the timer re-enters it
    // while the final message box is open.
    std::recursive_mutex m_lock;
    unsigned m_inFlight = 0;
    bool m_installing = false;
    wxTimer m_timer;
    std::thread m_installer;
    // Last member: destroyed first, while the window can still receive messages.
    CInetFiles m_queue;
};
