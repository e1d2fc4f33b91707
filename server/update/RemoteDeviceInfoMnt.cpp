#include "server/update/RemoteDeviceInfoMnt.h"

#include "serverdata/include/QxData.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace {

std::mutex g_instanceLock;
std::unique_ptr<CRemoteDeviceInfoMnt> g_instance;

}  // namespace

// ---------------------------------------------------------------- CRemoteDeviceInfo

CRemoteDeviceInfo::~CRemoteDeviceInfo() {
    if (m_firmware) Qx_FreeUnsignedChar(m_firmware);
}

CRemoteDeviceInfo::Download CRemoteDeviceInfo::DownloadFirmware() { return Fetch(kFirmware); }

CRemoteDeviceInfo::Download CRemoteDeviceInfo::DownloadConfiguration() { return Fetch(kConfiguration); }

CRemoteDeviceInfo::Download CRemoteDeviceInfo::Fetch(Kind kind) {
    const bool firmware = kind == kFirmware;
    wxString location;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        bool& busy = firmware ? m_firmwareBusy : m_configurationBusy;
        if (firmware ? m_firmwareDone : m_configurationDone) return Download::Done;
        if (busy) return Download::Busy;
        location = firmware ? m_firmwareLocation : m_configurationLocation;
        if (location.empty()) return Download::NoLocation;
        busy = true;
    }

    unsigned char* bytes = nullptr;
    int32_t length = 0;
    const bool downloaded = Qx_DownLoadFile(location.wc_str(), &bytes, &length) == 1;
    bool done = downloaded;
    if (downloaded && !firmware) {
        done = ParseConfiguration(bytes, length);
        Qx_FreeUnsignedChar(bytes);
        bytes = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (firmware) {
            m_firmwareBusy = false;
            if (done) {
                m_firmware = bytes;
                m_firmwareLength = length;
                m_firmwareDone = true;
            }
        } else {
            m_configurationBusy = false;
            m_configurationDone = done;
        }
    }
    m_changed.notify_all();
    return done ? Download::Done : Download::Failed;
}

bool CRemoteDeviceInfo::ParseConfiguration(const unsigned char* bytes, int32_t length) {
    ValueMap values;
    bool ok = false;
    if (bytes && length > 0) {
        wxMemoryInputStream in(bytes, size_t(length));
        wxXmlDocument doc;
        wxLogNull quiet;
        const wxXmlNode* root = doc.Load(in, wxT("UTF-8")) ? doc.GetRoot() : nullptr;
        if (root && (root->GetName() == wxT("Tambel") || root->GetName() == wxT("Tamble")) && root->GetChildren()) {
            ok = true;
            for (const wxXmlNode* n = root->GetChildren(); n; n = n->GetNext()) {
                if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != wxT("Command")) continue;
                const wxString name = n->GetAttribute(wxT("CommandName"), wxEmptyString);
                if (!name.empty()) values.emplace(name, n->GetAttribute(wxT("Value"), wxEmptyString));
            }
        }
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_values = ok ? std::move(values) : ValueMap{};
    return ok;
}

bool CRemoteDeviceInfo::WaitWhileBusy(Kind kind, const std::atomic<int32_t>& stop) {
    std::unique_lock<std::mutex> lock(m_lock);
    const bool& busy = kind == kFirmware ? m_firmwareBusy : m_configurationBusy;
    m_changed.wait(lock, [&] { return !busy || stop.load() != 0; });
    return stop.load() == 0 || !busy;
}

void CRemoteDeviceInfo::WakeWaiters() {
    { std::lock_guard<std::mutex> lock(m_lock); }
    m_changed.notify_all();
}

void CRemoteDeviceInfo::SetLocations(const wxString& configuration, const wxString& firmware) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_configurationLocation = configuration;
    m_firmwareLocation = firmware;
}

wxString CRemoteDeviceInfo::FirmwareLocation() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_firmwareLocation;
}

wxString CRemoteDeviceInfo::ConfigurationLocation() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_configurationLocation;
}

const unsigned char* CRemoteDeviceInfo::FirmwareBytes(int32_t* length) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (length) *length = m_firmwareLength;
    return m_firmware;
}

CRemoteDeviceInfo::ValueMap CRemoteDeviceInfo::Values() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_values;
}

// ---------------------------------------------------------------- CRemoteDeviceInfoMnt

CRemoteDeviceInfoMnt* CRemoteDeviceInfoMnt::Instance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (!g_instance) g_instance = std::make_unique<CRemoteDeviceInfoMnt>();
    return g_instance.get();
}

void CRemoteDeviceInfoMnt::DeleteInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    g_instance.reset();
}

CRemoteDeviceInfoMnt::~CRemoteDeviceInfoMnt() { Clear(); }

CRemoteDeviceInfo* CRemoteDeviceInfoMnt::Entry(const wxString& projectNo, const wxString& model) {
    std::lock_guard<std::mutex> lock(m_fileLock);
    auto it = m_files.find({projectNo, model});
    if (it != m_files.end()) return it->second.get();
    return m_files.emplace(std::make_pair(projectNo, model), std::make_unique<CRemoteDeviceInfo>()).first->second.get();
}

bool CRemoteDeviceInfoMnt::Fetch(const wxString& projectNo, const wxString& model, int kind) {
    CRemoteDeviceInfo* info = Entry(projectNo, model);
    const auto which = kind == CRemoteDeviceInfo::kConfiguration ? CRemoteDeviceInfo::kConfiguration
                                                                 : CRemoteDeviceInfo::kFirmware;
    if (!info->WaitWhileBusy(which, m_stop)) return false;

    // Asked on every fetch, also when the file is here: the server's answer is the
    // location the update is recorded with.
    wchar_t configuration[kQxLocationChars] = {};
    wchar_t firmware[kQxLocationChars] = {};
    if (Qx_GetXmlAndFirmwareFile(projectNo.wc_str(), model.wc_str(), configuration, firmware) == 1) {
        configuration[kQxLocationChars - 1] = firmware[kQxLocationChars - 1] = 0;
        info->SetLocations(wxString(configuration), wxString(firmware));
    }
    for (;;) {
        const auto result = which == CRemoteDeviceInfo::kFirmware ? info->DownloadFirmware()
                                                                  : info->DownloadConfiguration();
        switch (result) {
        case CRemoteDeviceInfo::Download::Done:
            return true;
        case CRemoteDeviceInfo::Download::NoLocation:
            return which == CRemoteDeviceInfo::kFirmware;
        case CRemoteDeviceInfo::Download::Failed:
            return false;
        case CRemoteDeviceInfo::Download::Busy:
            // Another job started the download between our wait and our attempt.
            if (!info->WaitWhileBusy(which, m_stop)) return false;
            break;
        }
    }
}

bool CRemoteDeviceInfoMnt::GetFirmware(const wxString& projectNo, const wxString& model, const unsigned char** bytes,
                                       int32_t* length, wxString* location) {
    std::lock_guard<std::mutex> lock(m_fileLock);
    auto it = m_files.find({projectNo, model});
    if (it == m_files.end()) return false;
    int32_t size = 0;
    const unsigned char* data = it->second->FirmwareBytes(&size);
    if (bytes) *bytes = data;
    if (length) *length = size;
    if (location) *location = it->second->FirmwareLocation();
    return true;
}

bool CRemoteDeviceInfoMnt::GetConfiguration(const wxString& projectNo, const wxString& model, wxString* location,
                                            CRemoteDeviceInfo::ValueMap& values) {
    std::lock_guard<std::mutex> lock(m_fileLock);
    auto it = m_files.find({projectNo, model});
    if (it == m_files.end()) return false;
    if (location) *location = it->second->ConfigurationLocation();
    for (const auto& pair : it->second->Values()) values.insert(pair);
    return true;
}

void CRemoteDeviceInfoMnt::Clear() {
    std::lock_guard<std::mutex> lock(m_fileLock);
    m_files.clear();
}

void CRemoteDeviceInfoMnt::SetMark(const wxString& serial, int32_t bit) {
    std::lock_guard<std::mutex> lock(m_markLock);
    m_marks[serial] |= bit;
}

void CRemoteDeviceInfoMnt::ClearMark(const wxString& serial, int32_t bit) {
    std::lock_guard<std::mutex> lock(m_markLock);
    auto it = m_marks.find(serial);
    if (it == m_marks.end()) return;
    it->second &= ~bit;
    if (it->second == 0) m_marks.erase(it);
}

bool CRemoteDeviceInfoMnt::HasMark(const wxString& serial, int32_t bit) {
    std::lock_guard<std::mutex> lock(m_markLock);
    auto it = m_marks.find(serial);
    return it != m_marks.end() && (it->second & bit) != 0;
}

int32_t CRemoteDeviceInfoMnt::Marks(const wxString& serial) {
    std::lock_guard<std::mutex> lock(m_markLock);
    auto it = m_marks.find(serial);
    return it == m_marks.end() ? 0 : it->second;
}

void CRemoteDeviceInfoMnt::TakeRow(int row) {
    std::lock_guard<std::mutex> lock(m_markLock);
    m_freeRows.erase(row);
    m_heldRows.insert(row);
}

void CRemoteDeviceInfoMnt::ReleaseRow(int row) {
    if (row < 0) return;
    {
        std::lock_guard<std::mutex> lock(m_markLock);
        m_heldRows.erase(row);
        m_freeRows.insert(row);
    }
    m_rowFreed.notify_all();
}

int CRemoteDeviceInfoMnt::TakeFreeRow() {
    std::lock_guard<std::mutex> lock(m_markLock);
    if (m_freeRows.empty()) return -1;
    const int row = *m_freeRows.begin();
    m_freeRows.erase(m_freeRows.begin());
    m_heldRows.insert(row);
    return row;
}

int CRemoteDeviceInfoMnt::WaitForFreeRow() {
    std::unique_lock<std::mutex> lock(m_markLock);
    m_rowFreed.wait(lock, [&] { return !m_freeRows.empty() || m_stop.load() != 0; });
    if (m_freeRows.empty()) return -1;
    const int row = *m_freeRows.begin();
    m_freeRows.erase(m_freeRows.begin());
    m_heldRows.insert(row);
    return row;
}

void CRemoteDeviceInfoMnt::SetStop(bool stop) {
    m_stop.store(stop ? 1 : 0);
    if (!stop) return;
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        for (auto& [key, info] : m_files) info->WakeWaiters();
    }
    { std::lock_guard<std::mutex> lock(m_markLock); }
    m_rowFreed.notify_all();
}
