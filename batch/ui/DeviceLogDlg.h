#pragma once
// The live log of a networked device: a reader thread switches the device's log
// output with LOGACT and lists each log entry with its time, level and text; the
// user filters by level, clears the list and saves every received line. The
// configuration window owns the log-port command object, creates this window
// hidden and shows it with ShowLog.
#include "batch/DeviceLog.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>
#include <memory>

class CCancelButton;
class CSaveCfg;
class wxChoice;
class wxListCtrl;
class wxStaticText;

class CDeviceLogDlg : public CHalvorBaseDlg {
public:
    enum : int { kListId = 1036, kFilterId = 1837, kFilterLabelId = 1838, kClearId = 1042, kSaveId = 1043 };

    explicit CDeviceLogDlg(wxWindow* parent);
    ~CDeviceLogDlg() override;

    // Set before OnInit (not owned; it must outlive the window).
    void SetCommandObject(CSaveCfg* commandObject) { m_reader.SetCommandObject(commandObject); }
    // The configuration window's menu command: show, clear and start the log.
    void ShowLog();

    // Handlers, also driven by tests.
    void OnInit();
    void OnFilterChange();
    void OnClear() { m_reader.RequestClear(); }
    void OnSave();
    void OnCancel();
    void OnDestroy();
    void RecalcLayout() override;
    // Adds the rows that wait for the list.
    void ShowPendingRows();

    using PathChooser = std::function<bool(wxWindow* parent, wxString& path)>;
    void SetPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }

    CDeviceLogReader& Reader() { return m_reader; }
    wxListCtrl* List() const { return m_list; }
    wxChoice* Filter() const { return m_filter; }

private:
    CDeviceLogReader m_reader;
    wxListCtrl* m_list = nullptr;
    wxChoice* m_filter = nullptr;
    wxStaticText* m_filterLabel = nullptr;
    CCancelButton* m_clear = nullptr;
    CCancelButton* m_save = nullptr;
    PathChooser m_chooser;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_initialised = false;
};
