#pragma once
// The device choice before the monitoring page opens: every known device once,
// with its picture, as check boxes under one root; OK returns the checked records.
#include "devices/MonitoringRules.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/treelist.h>

class COKButton;
class CCancelButton;

class CDeviceMonitoringSelectDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 476, ID_DEVICE_TREE = 1312 };

    // Fills the tree from the device manager's records (attached, then network).
    explicit CDeviceMonitoringSelectDlg(wxWindow* parent);
    // The same from a given list of records (tests).
    CDeviceMonitoringSelectDlg(wxWindow* parent, const DeviceRecordList& all);

    // The checked records in tree order, filled by OK.
    const DeviceRecordList& Result() const { return m_result; }

    // A click on an item's check box, after the tree toggled it.
    void OnBoxClicked(const wxTreeListItem& item);
    // OK: ends with wxID_OK when a device is checked, else says so and stays open.
    void OnOk();

    wxTreeListCtrl* Tree() const { return m_tree; }
    wxTreeListItem RootItem() const { return m_root; }
    const DeviceRecordList& Offered() const { return m_offered; }
    size_t ImageCount() const { return m_imageCount; }

private:
    void Build(const DeviceRecordList& all);
    void ApplyChecks();
    void Place();

    wxTreeListCtrl* m_tree = nullptr;
    COKButton* m_ok = nullptr;
    CCancelButton* m_cancel = nullptr;
    wxTreeListItem m_root;
    std::vector<wxTreeListItem> m_items;
    DeviceRecordList m_offered;
    MonitoringChecks m_checks;
    DeviceRecordList m_result;
    size_t m_imageCount = 0;
};
