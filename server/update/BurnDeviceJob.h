#pragma once
// One device of the batch device update, on a worker of the update dialog's pool:
// open and identify it, find its project model, rename its model when the
// project asks for it, then write the project's firmware at its first arrival or
// its configuration at the next, each with the server's permission and within the
// project's quota, and record the update on the server.
#include "connection/DeviceRecord.h"
#include "server/update/DeviceUpdateRules.h"
#include "shell/ThreadPool.h"

#include <wx/string.h>

#include <atomic>
#include <memory>

class CSaveCfg;

// What a job needs of its dialog. Texts and progress may be handed over from
// any worker; the dialog shows them on its own thread.
class IDeviceUpdateHost {
public:
    virtual wxString ProjectNo() const = 0;
    virtual ProjectModelInfo* FindProjectModel(const wxString& name) = 0;
    virtual void SetRowText(int row, int column, const wxString& text) = 0;
    virtual void SetRowProgress(int row, std::shared_ptr<RowDownloadProgress> progress) = 0;
    virtual void RemoveRowProgress(int row) = 0;
    // PINFEN 1, then PDNEDT with the new model, each acknowledged, then the record
    // on the server. False when the device refused either command.
    virtual bool SendModelChange(CSaveCfg& cfg, const wxString& model, const wxString& newModel,
                                 const wxString& serial) = 0;

protected:
    ~IDeviceUpdateHost() = default;
};

// The model change as the dialog sends it.
bool SendModelChangeCommands(CSaveCfg& cfg, const wxString& projectNo, const wxString& model,
                             const wxString& newModel, const wxString& serial);

class CBurnDeviceJob : public CJob {
public:
    // `row` -1: every row was held when the device arrived; the job waits for the
    // next row that frees before it writes anything.
    CBurnDeviceJob(IDeviceUpdateHost& host, int row) : m_host(host), m_row(row) {}
    ~CBurnDeviceJob() override;

    // `argument` is a DeviceRecord made with new; the job owns it from now on.
    void Run(void* argument) override;

    bool UpdateFirmware(CSaveCfg& cfg);
    bool UpdateConfiguration(CSaveCfg& cfg);
    // False, after saying so, when the new model may not be sent or the device
    // refused the change.
    bool ChangeModel(CSaveCfg& cfg);

    int Row() const { return m_row; }
    // Set as the last thing a run does: the job may be deleted from then on.
    bool Finished() const { return m_finished.load(); }

private:
    void RunDevice(void* argument);
    void SetState(const wxString& text);
    bool Permitted(int kind);
    void Finish(CSaveCfg& cfg, bool close);

    IDeviceUpdateHost& m_host;
    int m_row;
    std::unique_ptr<DeviceRecord> m_record;
    ProjectModelInfo* m_projectModel = nullptr;
    wxString m_model;
    wxString m_newModel;
    wxString m_serial;
    bool m_stateWritten = false;
    std::atomic<bool> m_finished{false};
};
