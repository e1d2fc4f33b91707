#pragma once
// The batch host: the main window's page that shows one batch page at a time
// under a red title line and owns the job pool all batch pages share. The main
// window hands it the page commands and the arrival notices it makes from the
// device monitor's device nodes.
#include "batch/BatchJobQueue.h"
#include "batch/BatchNotice.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <memory>
#include <vector>

class CBatBaseDlg;
class CPrivateMessageEvent;
class wxStaticText;

enum : int {
    kCmdBatchFactory = 32797,
    kCmdBatchFileCopy = 32798,
    kCmdBatchCopy = 32799,
    kCmdBatchCompare = 32801,
    kCmdBatchUpgrade = 32816,
    kCmdNetUpgrade = 32848,
    kCmdNetConfigCopy = 32896,
    kCmdNetLogDownload = 32898,
    kMsgRefreshDeviceChoices = 10857,
    kIdBatchTitle = 1084,
};

class CDeviceBatDlg : public CHalvorBasePage {
public:
    explicit CDeviceBatDlg(wxWindow* parent);
    ~CDeviceBatDlg() override;

    void SetPageCommand(int command) override;
    bool OnPageLeave() override;
    bool OnPageEnter() override;
    void RecalcLayout() override;

    // The page of a command, null for commands without a page here.
    CBatBaseDlg* GetPageForCommand(int command) const;
    // The title of a command; empty for the network pages and unknown commands.
    static wxString GetPageTitle(int command);

    // A device arrived or went: the current page hears of it.
    void OnDeviceChange(bool arrival, const DeviceNotice& notice);

    CBatBaseDlg* CurrentPage() const { return m_current; }
    wxStaticText* Title() const { return m_title; }
    CBatchJobQueue& Queue() { return *m_queue; }

private:
    void OnPrivateMessage(CPrivateMessageEvent& e);

    std::unique_ptr<CBatchJobQueue> m_queue;
    wxStaticText* m_title = nullptr;
    std::vector<std::pair<int, CBatBaseDlg*>> m_pages;
    CBatBaseDlg* m_current = nullptr;
};
