#pragma once
// The window side of a batch page: arrival notices in, the result list that a
// 100 ms timer fills from the page's rows, and the stop that keeps the window
// answering while the pool drains. The rules are in the page's model.
#include "batch/BatchPageModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/timer.h>

class CListCtrlEx;

class CBatBaseDlg : public CHalvorBasePage {
public:
    // `model` is the page's (owned by the page class); null for the compare page.
    CBatBaseDlg(wxWindow* parent, CBatchPageModel* model);
    ~CBatBaseDlg() override;

    // Rebuilds the page's choice of devices (copy and compare pages).
    virtual void RefreshDeviceChoices() {}
    // An arrival notice forwarded by the main window; 0.
    virtual int OnDeviceArrived(const DeviceNotice& notice);
    virtual int OnDeviceRemoved(const DeviceNotice&) { return 0; }

    CBatchPageModel* Model() const { return m_model; }
    CListCtrlEx* ResultList() const { return m_list; }
    // Copies the rows the jobs changed into the list (the timer's work).
    void SyncRows();

    // Waits for the shared pool while the window keeps handling its events.
    static void PumpEvents();

protected:
    // The two-column result list with 60 empty rows, and the row slots.
    void CreateResultList(wxWindowID id);
    // The centred band of the row-list pages: wider than 800 pixels, a scaled
    // 800-pixel band in the middle, else the whole client area.
    wxRect Band() const;
    void SetStartText(wxWindow* button, bool running);
    // Stops the page's run (arrivals refused, then the wait for the pool) and
    // shows the rows and the Start text it left; true.
    bool StopPageRun(wxWindow* startButton);
    // Places a child; sizes below zero (a window smaller than its layout) become 0.
    static void Place(wxWindow* window, int x, int y, int width, int height);

    CBatchPageModel* m_model;
    CListCtrlEx* m_list = nullptr;
    wxTimer m_timer;
};
