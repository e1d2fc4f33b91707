#pragma once
// The batch host's pages for networked readers: the firmware upgrade, the
// settings-file copy and the log download. Each shows a path with its choose
// button, a Start button, for two of them a name-check box, and one row per
// reader in the progress list; Start asks which readers to work on. The runs'
// rules are in the page models.
#include "batch/NetConfigCopyModel.h"
#include "batch/NetLogDownloadModel.h"
#include "batch/NetUpgradeModel.h"
#include "batch/ui/BatBaseDlg.h"

#include <functional>

class CCancelButton;
class CNetUpgradeStatic;
class COKButton;
class wxCheckBox;
class wxTextCtrl;

class CNetBatchPage : public CBatBaseDlg {
public:
    ~CNetBatchPage() override;

    bool OnPageEnter() override;
    bool OnPageLeave() override;
    void RecalcLayout() override;

    void OnStart();
    virtual void OnChoose() = 0;

    // The path choice (a file or a folder) and the device choice; tests put
    // their own in place.
    using PathChooser = std::function<bool(wxWindow* parent, wxString& path)>;
    using DeviceChooser = std::function<bool(wxWindow* parent, bool logPortMode, DeviceRecordList& chosen)>;
    void SetPathChooser(PathChooser chooser) { m_pathChooser = std::move(chooser); }
    void SetDeviceChooser(DeviceChooser chooser) { m_deviceChooser = std::move(chooser); }

    virtual CNetBatchModel& RunModel() = 0;
    CNetUpgradeStatic* DeviceList() const { return m_devices; }
    wxTextCtrl* PathEdit() const { return m_path; }
    CCancelButton* ChooseButton() const { return m_choose; }
    wxCheckBox* MatchBox() const { return m_match; }
    COKButton* StartButton() const { return m_start; }

protected:
    // `matchBox`: the page has the name-check box; `textMode`: the list's texts.
    CNetBatchPage(wxWindow* parent, const wxString& chooseText, bool matchBox, int textMode);
    // Leaving or closing: the wait for every job of the pool.
    void WaitForRun();
    // The page's checks and its model's start; true when a run started.
    virtual bool PrepareStart() = 0;
    virtual void StartRun(const DeviceRecordList& chosen) = 0;
    virtual bool LogPortMode() const { return false; }
    virtual void EnterPage() {}
    bool ChoosePath(wxString& path);
    void ShowRunning(bool running);

    CNetUpgradeStatic* m_devices = nullptr;
    wxTextCtrl* m_path = nullptr;
    CCancelButton* m_choose = nullptr;
    wxCheckBox* m_match = nullptr;
    COKButton* m_start = nullptr;
    PathChooser m_pathChooser;
    DeviceChooser m_deviceChooser;
};

class CNetUpgradeDlg : public CNetBatchPage {
public:
    CNetUpgradeDlg(wxWindow* parent, CBatchJobQueue* queue);
    ~CNetUpgradeDlg() override;
    void OnChoose() override;
    CNetUpgradeModel& Model() { return m_model; }
    CNetBatchModel& RunModel() override { return m_model; }

protected:
    bool PrepareStart() override;
    void StartRun(const DeviceRecordList& chosen) override;
    void EnterPage() override;

private:
    CNetUpgradeModel m_model;
};

class CNetConfigCopyDlg : public CNetBatchPage {
public:
    CNetConfigCopyDlg(wxWindow* parent, CBatchJobQueue* queue);
    ~CNetConfigCopyDlg() override;
    void OnChoose() override;
    CNetConfigCopyModel& Model() { return m_model; }
    CNetBatchModel& RunModel() override { return m_model; }

protected:
    bool PrepareStart() override;
    void StartRun(const DeviceRecordList& chosen) override;
    void EnterPage() override;

private:
    CNetConfigCopyModel m_model;
};

class CNetLogDownloadDlg : public CNetBatchPage {
public:
    CNetLogDownloadDlg(wxWindow* parent, CBatchJobQueue* queue);
    ~CNetLogDownloadDlg() override;
    void OnChoose() override;
    CNetLogDownloadModel& Model() { return m_model; }
    CNetBatchModel& RunModel() override { return m_model; }

protected:
    bool PrepareStart() override;
    void StartRun(const DeviceRecordList& chosen) override { m_model.Start(chosen); }
    bool LogPortMode() const override { return true; }
    void EnterPage() override;

private:
    CNetLogDownloadModel m_model;
};
