#pragma once
// The batch firmware upgrade page: one package for every attached device, each
// device a row of the progress list with its progress and verdict. The run's
// rules are in CBatchUpgradeModel.
#include "batch/BatchUpgradeModel.h"
#include "batch/ui/BatBaseDlg.h"

#include <functional>

class CCancelButton;
class CNetUpgradeStatic;
class COKButton;
class CPrivateMessageEvent;
class wxCheckBox;
class wxTextCtrl;

enum : int { kMsgWakeEnumeration = 1210 };

class CBatchUpgradeDlg : public CBatBaseDlg {
public:
    CBatchUpgradeDlg(wxWindow* parent, CBatchJobQueue* queue);
    ~CBatchUpgradeDlg() override;

    bool OnPageEnter() override;
    bool OnPageLeave() override;
    void RecalcLayout() override;
    // An arrival wakes the enumeration with a second scan later; 0.
    int OnDeviceArrived(const DeviceNotice& notice) override;

    void OnChooseFile();
    void OnStart();
    void StopRun();

    using FileChooser = std::function<bool(wxWindow* parent, wxString& path)>;
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    CBatchUpgradeModel& UpgradeModel() { return m_upgrade; }
    CNetUpgradeStatic* DeviceList() const { return m_devices; }
    wxTextCtrl* PathEdit() const { return m_path; }
    CCancelButton* ChooseButton() const { return m_choose; }
    wxCheckBox* MatchBox() const { return m_match; }
    COKButton* StartButton() const { return m_start; }

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);
    void ShowRunning(bool running);

    CNetUpgradeStatic* m_devices = nullptr;
    CBatchUpgradeModel m_upgrade;
    wxTextCtrl* m_path = nullptr;
    CCancelButton* m_choose = nullptr;
    wxCheckBox* m_match = nullptr;
    COKButton* m_start = nullptr;
    FileChooser m_chooser;
};
