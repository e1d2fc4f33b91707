#pragma once
// The row-list batch pages: copy one device's settings, write a settings file,
// restore factory defaults. Each holds its model and forwards its buttons to it.
#include "batch/BatchFactoryModel.h"
#include "batch/BatchWriteModels.h"
#include "batch/ui/BatBaseDlg.h"

#include <memory>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class COKButton;
class CCancelButton;

enum : int {
    kIdMatchName = 1162,
    kIdConnected = 1163,
    kIdResultList = 1182,
    kIdStart = 1321,
    kIdSourceLabel = 1345,
    kIdSourceList = 1344,
    kIdFilePath = 1097,
    kIdChooseFile = 1095,
};

class CDeviceBatchCopyDlg : public CBatBaseDlg {
public:
    CDeviceBatchCopyDlg(wxWindow* parent, CBatchJobQueue* queue);
    ~CDeviceBatchCopyDlg() override;

    void RefreshDeviceChoices() override { RefreshSourceDevices(); }
    bool OnPageEnter() override;
    bool OnPageLeave() override { return StopRun(); }
    void RecalcLayout() override;

    void RefreshSourceDevices();
    void OnStart();
    bool StopRun();

    CDeviceBatchCopyModel& CopyModel() { return m_copy; }
    wxCheckBox* MatchBox() const { return m_match; }
    wxCheckBox* ConnectedBox() const { return m_connected; }
    wxChoice* SourceList() const { return m_sources; }
    COKButton* StartButton() const { return m_start; }

private:
    CDeviceBatchCopyModel m_copy;
    wxCheckBox* m_match = nullptr;
    wxCheckBox* m_connected = nullptr;
    COKButton* m_start = nullptr;
    wxStaticText* m_sourceLabel = nullptr;
    wxChoice* m_sources = nullptr;
    std::vector<std::unique_ptr<DeviceRecord>> m_sourceRecords;
    wxString m_rememberedSource;
};

class CDeviceBatchFileCopyDlg : public CBatBaseDlg {
public:
    CDeviceBatchFileCopyDlg(wxWindow* parent, CBatchJobQueue* queue);
    ~CDeviceBatchFileCopyDlg() override;

    bool OnPageLeave() override { return StopRun(); }
    void RecalcLayout() override;

    void OnChooseFile();
    void OnStart();
    bool StopRun();

    CDeviceBatchFileCopyModel& FileModel() { return m_file; }
    wxTextCtrl* PathEdit() const { return m_path; }
    wxCheckBox* ConnectedBox() const { return m_connected; }
    COKButton* StartButton() const { return m_start; }

private:
    CDeviceBatchFileCopyModel m_file;
    wxTextCtrl* m_path = nullptr;
    CCancelButton* m_choose = nullptr;
    wxCheckBox* m_match = nullptr;
    wxCheckBox* m_connected = nullptr;
    COKButton* m_start = nullptr;
};

class CDeviceBatchFactoryDlg : public CBatBaseDlg {
public:
    CDeviceBatchFactoryDlg(wxWindow* parent, CBatchJobQueue* queue);
    ~CDeviceBatchFactoryDlg() override;

    bool OnPageLeave() override { return StopRun(); }
    void RecalcLayout() override;

    void OnStart();
    bool StopRun();
    // The question for one device, on the user-interface thread: true resets it.
    bool OnConfirmReset();

    CDeviceBatchFactoryModel& FactoryModel() { return m_factory; }
    wxCheckBox* ConfirmBox() const { return m_confirm; }
    wxCheckBox* ConnectedBox() const { return m_connected; }
    COKButton* StartButton() const { return m_start; }

private:
    CDeviceBatchFactoryModel m_factory;
    wxCheckBox* m_confirm = nullptr;
    wxCheckBox* m_connected = nullptr;
    COKButton* m_start = nullptr;
};
