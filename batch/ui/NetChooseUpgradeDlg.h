#pragma once
// The device choice of the network batch pages: every networked reader the
// device manager knows (with log-port mode only those with a log port) as a
// ticked or unticked child of one root; ticking the root ticks them all. OK
// takes the ticked readers and insists on at least one.
#include "batch/NetBatchModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/treelist.h>

class CNetChooseUpgradeDlg : public CHalvorBaseDlg {
public:
    enum : int { kIdTree = 1312 };

    explicit CNetChooseUpgradeDlg(wxWindow* parent, bool logPortMode = false);

    // Fills the tree from the device manager's current readers.
    void FillTree();
    // The OK button: true (and the dialog ends with OK) when a reader is ticked;
    // else the request to choose one is shown and the dialog stays.
    bool Confirm();

    // A click on an item's box: the root's new state goes to every reader.
    void OnItemToggled(const wxTreeListItem& item);

    bool LogPortMode() const { return m_logPortMode; }
    const DeviceRecordList& Chosen() const { return m_chosen; }
    wxTreeListCtrl* Tree() const { return m_tree; }
    wxTreeListItem Root() const { return m_root; }

private:
    void OnItemChecked(wxTreeListEvent& e);

    bool m_logPortMode;
    wxTreeListCtrl* m_tree = nullptr;
    wxTreeListItem m_root;
    std::vector<DeviceRecordPtr> m_offered;  // item data: index + 1
    DeviceRecordList m_chosen;
};

// Runs the choice modally; true with the chosen readers on OK.
bool ChooseNetDevices(wxWindow* parent, bool logPortMode, DeviceRecordList& chosen);
