#pragma once
// The small dialogs of the group editor page: a new group (name, devices,
// master), devices to add to a group, and a group's new name. The two device
// dialogs share a tree of the candidates with check boxes under one top item.
#include "connection/QXDataStreamMnt.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/treelist.h>

#include <vector>

class CCancelButton;
class CCnLimitEditName;
class COKButton;
class CPngMenuButton;
class wxChoice;
class wxStaticText;

// A dialog with the candidates' tree. Rows are made for the candidates that have
// a catalogue model, each with its model picture.
class CGroupDeviceTreeDlg : public CHalvorBaseDlg {
public:
    enum : int { IDC_DEVICE_TREE = 1312 };

    CGroupDeviceTreeDlg(wxWindow* parent, int templateId, const wxString& title, const DeviceRecordList& candidates);

    // A click on a check box, after the tree toggled it (also driven by tests):
    // the top item sets every device to its new state; unticking a device clears
    // a ticked top item.
    void OnBoxClicked(const wxTreeListItem& item);
    // The ticked devices in tree order.
    DeviceRecordList TickedDevices() const;

    wxTreeListCtrl* Tree() const { return m_tree; }
    wxTreeListItem TopItem() const { return m_top; }
    // The row of a listed record (not ok when the record has no row).
    wxTreeListItem ItemOf(const DeviceRecord* record) const;
    void ClickOK();

protected:
    virtual void OnBoxesChanged() {}
    virtual void OnOK() = 0;
    void Finish(int result);

    wxTreeListCtrl* m_tree = nullptr;
    COKButton* m_ok = nullptr;
    CCancelButton* m_cancel = nullptr;
    wxTreeListItem m_top;
    std::vector<std::pair<wxTreeListItem, DeviceRecordPtr>> m_items;
};

class CGroupNewDlg : public CGroupDeviceTreeDlg {
public:
    enum : int { kTemplate = 418, IDC_NAME_LABEL = 1608, IDC_NAME = 1607, IDC_MASTER_LABEL = 1585,
                 IDC_MASTER = 1755, IDC_ATTRIBUTES = 1759 };

    // `records`: the manager whose records the dialog changes (group marks and
    // mode values are written under its lock); null for records of the caller's.
    CGroupNewDlg(wxWindow* parent, const DeviceRecordList& candidates, CQXDataStreamMnt* records = nullptr);

    // After OK: the chosen devices with the master first, the cleaned name and the master.
    const DeviceRecordList& Devices() const { return m_devices; }
    const wxString& Name() const { return m_name; }
    const DeviceRecordPtr& Master() const { return m_master; }

    // The master list from the ticked devices (after every click and on drop-down).
    void RefreshMasterList();
    // A new master list selection: the attributes button shows for a record with
    // group settings.
    void OnMasterSelected();
    void OnAttributes();

    CCnLimitEditName* NameEdit() const { return m_name_edit; }
    wxChoice* MasterList() const { return m_masterList; }
    CPngMenuButton* AttributesButton() const { return m_attributes; }
    DeviceRecordPtr SelectedMaster() const;

protected:
    void OnBoxesChanged() override { RefreshMasterList(); }
    void OnOK() override;

private:
    void Place();
    CQXDataStreamMnt* m_records;
    CCnLimitEditName* m_name_edit = nullptr;
    wxStaticText* m_nameLabel = nullptr;
    wxStaticText* m_masterLabel = nullptr;
    wxChoice* m_masterList = nullptr;
    CPngMenuButton* m_attributes = nullptr;
    DeviceRecordList m_shown;  // the master list's records
    DeviceRecordList m_devices;
    wxString m_name;
    DeviceRecordPtr m_master;
};

class CGroupDeviceAddDlg : public CGroupDeviceTreeDlg {
public:
    enum : int { kTemplate = 466 };
    CGroupDeviceAddDlg(wxWindow* parent, const DeviceRecordList& candidates);
    // After OK: the ticked devices in tree order.
    const DeviceRecordList& Devices() const { return m_devices; }

protected:
    void OnOK() override;

private:
    DeviceRecordList m_devices;
};

class CGroupEditDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 465, IDC_NAME_LABEL = 1608, IDC_NAME = 1607 };
    CGroupEditDlg(wxWindow* parent, const wxString& name);
    // After OK: the cleaned name.
    const wxString& Name() const { return m_name; }
    void OnOK();
    CCnLimitEditName* NameEdit() const { return m_edit; }

private:
    void Finish(int result);
    wxString m_name;
    CCnLimitEditName* m_edit = nullptr;
};

// A name edit that takes a group name: at most 128 characters and bytes.
CCnLimitEditName* MakeGroupNameEdit(wxWindow* parent, int id, const wxString& text);
// The name edit's text cleaned; empty: the user is told, the edit gets the focus.
bool TakeGroupName(CCnLimitEditName* edit, wxString& name);
