/*
 * Decides what the batch update may do and what its rows show. The free functions map a firmware
 * location to a package type, check new model names and ask the server for permission.
 * CDeviceUpdateModel indexes the project's records by name, pointing into the caller's array
 * without copying it. CRowProgressTable links the download threads, which write status fields, to
 * the timer, whose Tick turns them into texts and bar positions; its mutex guards the table, while
 * the status fields are read atomically.
 */
#include "server/update/DeviceUpdateRules.h"

#include "connection/UpgradeTexts.h"
#include "serverdata/include/QxData.h"
#include "shell/LanguageXmlInfo.h"

#include <atomic>

// Expects the extension without its dot; ".pak" would fall through to the BIN type.
int PackageTypeFromExtension(const wxString& extension) {
    const wxString e = extension.Lower();
    if (e == wxT("pak")) return QXDS_FILE_PAK;
    if (e == wxT("pk2")) return QXDS_FILE_PK2;
    if (e == wxT("zfp")) return QXDS_FILE_ZFP;
    return QXDS_FILE_BIN;  // "bin", "bin2", "bin3" and anything unknown
}

// Searches from the end, so "v1.2.PAK" gives "PAK" and the PAK type. A location ending in a dot
// gives an empty extension and therefore BIN.
int PackageTypeOfLocation(const wxString& location) {
    const int dot = location.Find(wxT('.'), true);
    if (dot == wxNOT_FOUND) return QXDS_FILE_BIN;
    return PackageTypeFromExtension(location.Mid(size_t(dot) + 1));
}

bool IsPlainModelName(const wxString& name) {
    if (name.empty() || name.length() >= 32) return false;
    for (wxUniChar c : name) {
        const auto v = c.GetValue();
        // Refuses the control characters below 0x20, 0x7F, and 0x80 to 0x9F. Blanks and letters
        // from 0xA0 up pass, so Chinese names are accepted.
        if (v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0)) return false;
        if (v == ';' || v == ',' || v == '@' || v == '#') return false;
    }
    return true;
}

UpdatePermission CheckUpdatePermission(int kind, const wxString& projectNo, const wxString& model,
                                       const wxString& serial, int32_t needCount) {
    // Any kind other than 2 is treated as firmware.
    const bool firmware = kind != 2;
    int32_t ack = 0;
    const int asked = firmware ? Qx_IsFirmwareUpdate(serial.wc_str(), &ack) : Qx_IsXmlUpdate(serial.wc_str(), &ack);
    // A failed question or any other answer does not refuse yet; it leads to the quota below.
    if (asked != -1 && ack == 1) return UpdatePermission::Permitted;
    int32_t count = 0;
    const int counted = firmware ? Qx_GetFirmwareUpdateCnt(projectNo.wc_str(), model.wc_str(), &count)
                                 : Qx_GetXmlUpdateCnt(projectNo.wc_str(), model.wc_str(), &count);
    if (counted == -1) return UpdatePermission::NoPermission;
    // The count is of updates already made, so with a needCount of 5 a count of 4 still permits
    // one and a count of 5 is exceeded.
    return count < needCount ? UpdatePermission::Permitted : UpdatePermission::Exceeded;
}

// Stops at the first zero or at `size`, so a field filled to its last character needs no
// terminator. Callers pass the size in characters, not bytes.
wxString TextOfModel(const char16_t* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n]) ++n;
    wxString text;
    for (size_t i = 0; i < n; ++i) text += wxUniChar(static_cast<wxUint32>(field[i]));
    return text;
}

// ---------------------------------------------------------------- CDeviceUpdateModel

void CDeviceUpdateModel::SetProject(ProjectInfo* project) {
    // Cleared before the null test, so a null project or one without details leaves an empty table
    // and only the heading in the change text.
    m_models.clear();
    m_projectNo = project ? TextOfModel(project->project_no, std::size(project->project_no)) : wxString();
    m_changeText = TranslateText(wxT("ID_TEXT_DEVICE_CHANGE_INFO"), wxString(L"设备变更信息")) + wxT("\r\n");
    if (!project || !project->detail) return;
    for (int32_t i = 0; i < project->detail_count; ++i) {
        ProjectModelInfo* record = &project->detail[i];
        const wxString model = TextOfModel(record->model, std::size(record->model));
        const wxString newModel = TextOfModel(record->new_model, std::size(record->new_model));
        if (newModel.empty()) {
            m_changeText += wxString::Format(wxString(L"源型号 %20s==> 不需要变更\r\n"), model);
            m_models.emplace(model, record);
        } else {
            m_changeText += wxString::Format(wxString(L"源型号 %20s==> 目标型号 %s\r\n"), model, newModel);
            m_models.emplace(model, record);
            // The new name leads to the same record, so a device already renamed is still found.
            // emplace keeps an existing entry: if two records share a name, the earlier one
            // answers for it.
            m_models.emplace(newModel, record);
        }
    }
}

ProjectModelInfo* CDeviceUpdateModel::FindProjectModel(const wxString& name) const {
    auto it = m_models.find(name);
    if (it != m_models.end()) return it->second;
    // The exact name was tried first, so a model whose own name has outer blanks still matches.
    wxString trimmed = name;
    trimmed.Trim(true).Trim(false);
    it = m_models.find(trimmed);
    return it != m_models.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------- CRowProgressTable

void CRowProgressTable::Set(int row, std::shared_ptr<RowDownloadProgress> progress) {
    std::lock_guard<std::mutex> lock(m_lock);
    // `progress` must not be null. A second Set for the same row replaces the earlier entry.
    progress->row = row;
    m_rows[row] = std::move(progress);
}

void CRowProgressTable::Remove(int row) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_rows.erase(row);
}

bool CRowProgressTable::Empty() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rows.empty();
}

void CRowProgressTable::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_rows.clear();
}

// `show` is called with the mutex held, so it must not call back into this table: the mutex is not
// recursive and the thread would block itself.
void CRowProgressTable::Tick(const std::function<void(int row, const wxString* text, int bar)>& show) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [row, p] : m_rows) {
        // The download stores each field atomically on its own thread.
        qxds_update_status& s = p->status;
        const auto image = int32_t(std::atomic_ref<uint32_t>(s.image_index).load(std::memory_order_acquire));
        const auto step = int32_t(std::atomic_ref<uint32_t>(s.progress.step).load(std::memory_order_acquire));
        // Both last values start at -1, so a new download at image 0, step 0 counts as a change
        // and gets its text on the first tick.
        if (image == p->lastImage && step == p->lastStep) {
            p->bar = p->bar + 1 >= 100 ? 0 : p->bar + 1;
            show(row, nullptr, p->bar);
            continue;
        }
        p->lastImage = image;
        p->lastStep = step;
        int module = 0;
        // The index comes from the status record, so it is checked against the array first;
        // outside it, the text for module 0 is used.
        if (image >= 0 && size_t(image) < std::size(s.image_types))
            module = std::atomic_ref<uint8_t>(s.image_types[image]).load(std::memory_order_acquire);
        const wxString text = GetUpgradeModuleText(module) + wxT(":") + GetUpgradeStepText(step) + wxT("%");
        show(row, &text, p->bar);
    }
}
