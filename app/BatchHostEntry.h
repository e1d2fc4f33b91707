#pragma once
// The main window's way to the batch host: made on the first batch command, then
// kept; device nodes from the device monitor become the arrival notices its pages read.
#include <memory>
#include <string>

class CDeviceBatDlg;

// While a window has set the device arrival hook, arrivals go to it and removals
// are dropped; true when the change was taken so.
bool HandToDeviceArrivalHook(bool arrival, const std::string& devnode);
class CWindowPage;
class IMainPage;
class IMainWindow;
class wxWindow;

class CBatchHostEntry {
public:
    CBatchHostEntry();
    ~CBatchHostEntry();

    // The batch menu's commands that have a page are offered from now on.
    static void RegisterCommands(IMainWindow& window);
    // The host page, made (hidden, a child of `parent`) on first use.
    IMainPage* Open(wxWindow* parent);
    IMainPage* Page() const;
    // A device node came or went: the host's current page hears of it.
    void OnDeviceChange(bool arrival, const std::string& devnode);
    CDeviceBatDlg* Host() const { return m_host; }

private:
    CDeviceBatDlg* m_host = nullptr;
    std::unique_ptr<CWindowPage> m_page;
};
