#pragma once
// The compare page: a tree of the attached devices with check boxes, Start, two
// filters, and a grid with one row per setting and one column per device, rows
// whose values differ in orange. The collected settings are the singleton's.
#include "batch/CompareOnLineDeviceMnt.h"
#include "batch/ui/BatBaseDlg.h"

#include <memory>
#include <vector>

class wxCheckBox;
class wxGrid;
class wxTreeListCtrl;
class wxTreeListEvent;
class COKButton;

enum : int {
    kIdCompareStart = 1034,
    kIdShowUnmatched = 1046,
    kIdShowMatched = 1048,
    kIdCompareList = 1050,
    kIdSelectAll = 1051,
    kIdDeviceTree = 1312,
};

class CCompareOnLineDeviceDlg : public CBatBaseDlg {
public:
    CCompareOnLineDeviceDlg(wxWindow* parent, CBatchJobQueue* queue);
    ~CCompareOnLineDeviceDlg() override;

    void RefreshDeviceChoices() override { RefreshDeviceTree(); }
    bool OnPageEnter() override;
    void RecalcLayout() override;

    void RefreshDeviceTree();
    void OnStart();
    void OnFilterChanged();
    // Ticks or clears every device with the root's new state.
    void OnRootChecked();
    // Columns set one by one: "命令", then one per chosen device, 300 pixels each.
    void SetResultColumns();
    void FillResultList(bool showDiffering, bool showAgreeing);

    wxTreeListCtrl* Tree() const { return m_tree; }
    wxGrid* ResultGrid() const { return m_grid; }
    wxCheckBox* MatchedBox() const { return m_matched; }
    wxCheckBox* UnmatchedBox() const { return m_unmatched; }
    COKButton* StartButton() const { return m_start; }
    // The records of the ticked devices, in tree order.
    std::vector<const DeviceRecord*> CheckedDevices() const;

private:
    void OnTreeChecked(wxTreeListEvent& e);

    CBatchJobQueue* m_queue;
    wxCheckBox* m_matched = nullptr;
    wxCheckBox* m_unmatched = nullptr;
    wxCheckBox* m_selectAll = nullptr;
    COKButton* m_start = nullptr;
    wxTreeListCtrl* m_tree = nullptr;
    wxGrid* m_grid = nullptr;
    std::vector<std::unique_ptr<DeviceRecord>> m_treeRecords;
};
