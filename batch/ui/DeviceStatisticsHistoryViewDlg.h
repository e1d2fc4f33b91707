#pragma once
// The history of a monitored device's read statistics: the log's records, newest
// first, and the delete of one record, which rewrites the log in time order with
// whatever the device's reader appended since.
#include "batch/StatisticsLog.h"

#include <wx/dialog.h>

class wxListCtrl;
class COKButton;

class CDeviceStatisticsHistoryViewDlg : public wxDialog {
public:
    enum : int { kTemplate = 482, ID_LIST = 1036, ID_DELETE = 1078 };
    CDeviceStatisticsHistoryViewDlg(wxWindow* parent, const std::string& logPath);

    // Deletes the first selected record; none selected: says so. False when
    // nothing was deleted or the file could not be written.
    bool OnDelete();
    wxListCtrl* List() const { return m_list; }

private:
    void Load();

    std::string m_path;
    wxListCtrl* m_list = nullptr;
    COKButton* m_delete = nullptr;
};
