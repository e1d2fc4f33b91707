#pragma once
// The monitoring page: one read-statistics window per chosen device, in a grid.
#include "connection/QXDataStreamMnt.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CDeviceStatisticsDlg;
class CPrivateMessageEvent;

class CDeviceStatisticsMntDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 479 };
    explicit CDeviceStatisticsMntDlg(wxWindow* parent);
    ~CDeviceStatisticsMntDlg() override;

    // Before CreateWindows: the devices to watch, in order.
    void AddDevice(DeviceRecordPtr device) { m_devices.push_back(std::move(device)); }
    // One window per device, and the grid for them.
    void CreateWindows();
    // Stops every window's thread (all asked first, then each awaited) and
    // destroys the windows.
    void StopAll();

    void RecalcLayout() override;
    bool OnPageEnter() override;
    bool OnPageLeave() override;

    const std::vector<CDeviceStatisticsDlg*>& Windows() const { return m_windows; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);

    DeviceRecordList m_devices;
    std::vector<CDeviceStatisticsDlg*> m_windows;
    int m_columns = 1, m_rows = 1;
};
