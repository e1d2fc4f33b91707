#pragma once
// One monitored device on the monitoring page: its live decode activity in an
// image panel and, under it, the read-statistics panel. The device work runs on
// the reader thread (DeviceStatisticsReader.h); what it has to show reaches the
// windows on the user-interface thread.
#include "batch/DeviceStatisticsReader.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <atomic>
#include <functional>

class CDeviceStatistics;
class CImageOptDlg;
class CPrivateMessageEvent;
class wxDialog;

class CDeviceStatisticsDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 478, ID_STATISTICS = 1585, kStatisticsHeight = 100 };

    explicit CDeviceStatisticsDlg(wxWindow* parent);
    ~CDeviceStatisticsDlg() override;

    // Binds the window to the device: title, log file, the panel's picture and line.
    void SetDevice(DeviceRecordPtr device);

    void RecalcLayout() override;
    // Starts the reader thread.
    bool OnPageEnter() override;
    // Stops the reader (it ends its exchange at once) and waits for it, then
    // removes the image panel. Safe to call twice.
    bool OnPageLeave() override;
    // The stop flags without waiting: the page stops all its windows at once.
    void RequestStop();

    // How the history view runs (tests answer it themselves).
    static void SetDialogRunner(std::function<int(wxDialog&)> runner);

    const wxString& Title() const { return m_title; }
    const std::string& LogPath() const { return m_reader.LogPath(); }
    CDeviceStatistics* StatisticsPanel() const { return m_statistics; }
    CImageOptDlg* ImagePanel() const { return m_panel; }
    CDeviceStatisticsReader& Reader() { return m_reader; }

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);

    CDeviceStatisticsReader m_reader;
    CImageOptDlg* m_panel = nullptr;
    CDeviceStatistics* m_statistics = nullptr;
    std::atomic<bool> m_panelReady{false};
    bool m_hasDevice = false;
    wxString m_title;
};
