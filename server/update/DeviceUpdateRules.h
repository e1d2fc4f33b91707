#pragma once
// The rules of the batch device update that need no window: the project's model
// table and change text, the package type of a firmware location, the server's
// permission and quota, the check of a new model name, and the rows' download
// progress as the dialog's timer shows it.
#include "devicelink/include/QxDataStreamFirmware.h"
#include "serverdata/include/ServerRecords.h"

#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// Package type of the firmware download by a location's extension (case ignored):
// "pak" 1, "pk2" 3, "zfp" 4, anything else 2.
int PackageTypeFromExtension(const wxString& extension);
// The type of a location: 2 without ".", else that of the text after the last ".".
int PackageTypeOfLocation(const wxString& location);

// A model name that may go into a device command: 1 to 31 printable characters,
// none of ';', ',', '@', '#' (they would start or end commands of their own).
bool IsPlainModelName(const wxString& name);

enum class UpdatePermission { Permitted, NoPermission, Exceeded };
// Asks the server whether the device may be updated (kind 1 firmware, 2
// configuration): a device the server answers with 1 may always; otherwise the
// project's count for the model must be below `needCount`; a failed count call
// refuses.
UpdatePermission CheckUpdatePermission(int kind, const wxString& projectNo, const wxString& model,
                                       const wxString& serial, int32_t needCount);

wxString TextOfModel(const char16_t* field, size_t size);

// The project's models as the update dialog keeps them.
class CDeviceUpdateModel {
public:
    // Keeps the project number, rebuilds the model table and the change text. The
    // records stay the caller's and must outlive this object.
    void SetProject(ProjectInfo* project);
    const wxString& ProjectNo() const { return m_projectNo; }
    const wxString& ChangeText() const { return m_changeText; }
    // The record for the name as it stands, else for the name without blanks at
    // either end; null when neither is a model of the project.
    ProjectModelInfo* FindProjectModel(const wxString& name) const;

private:
    wxString m_projectNo;
    wxString m_changeText;
    std::map<wxString, ProjectModelInfo*> m_models;
};

// One firmware download in progress: the download writes the status record (each
// field one atomic store), the timer reads it.
struct RowDownloadProgress {
    qxds_update_status status{};
    int32_t lastImage = -1;
    int32_t lastStep = -1;
    int32_t row = -1;
    int32_t bar = 0;
};

class CRowProgressTable {
public:
    void Set(int row, std::shared_ptr<RowDownloadProgress> progress);
    void Remove(int row);
    bool Empty() const;
    void Clear();
    // One timer tick: per row, the bar advances while image and step stay (0 again
    // after 99); a change of either gives the row a new state text
    // "module:step%". `show` gets the row, the new text (null when unchanged) and
    // the bar position.
    void Tick(const std::function<void(int row, const wxString* text, int bar)>& show);

private:
    mutable std::mutex m_lock;
    std::map<int, std::shared_ptr<RowDownloadProgress>> m_rows;
};
