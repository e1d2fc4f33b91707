#include "ToolSettings.h"

#include "Globals.h"
#include "Md5.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <mutex>
#include <optional>

#ifndef VENDRIX_DEFAULT_ADMIN_PASSWORD
#define VENDRIX_DEFAULT_ADMIN_PASSWORD "vumoki"
#endif

ImageEncoderId g_jpegEncoderId;
ImageEncoderId g_bmpEncoderId;
ImageEncoderId g_tiffEncoderId;
ImageEncoderId g_pngEncoderId;

int GetEncoderId(const wxString& mimeType, ImageEncoderId& id) {
    static const char* const kInstalled[] = {"image/bmp", "image/jpeg", "image/gif", "image/tiff", "image/png"};
    for (int i = 0; i < int(std::size(kInstalled)); ++i) {
        if (mimeType == kInstalled[i]) {
            id.mimeType = mimeType;
            return i;
        }
    }
    return -1;
}

const char* DefaultAdminPassword() { return VENDRIX_DEFAULT_ADMIN_PASSWORD; }

ToolSettings::ToolSettings() { g_netRefreshIntervalMs = 15000; }

wxString ToolSettingsPath() { return SettingsFolder() + wxT("zeph.ini"); }

int RefreshIntervalMsFor(int seconds) { return std::clamp(seconds, 1, 120) * 1000; }

namespace {

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

class ZephIni {
public:
    ZephIni() : m_path(Utf8(ToolSettingsPath())) {}

    int Int(const char* section, const char* key, int def) const {
        return platform::GetProfileInt(m_path, section, key, def);
    }
    // A non-empty value replaces `field`; an empty one leaves it as it was.
    bool Text(const char* section, const char* key, const char* def, wxString& field) const {
        std::string v = platform::GetProfileString(m_path, section, key, def);
        if (v.empty()) return false;
        field = wxString::FromUTF8(v);
        return true;
    }
    bool Write(const char* section, const char* key, const wxString& value) const {
        return platform::WriteProfileString(m_path, section, key, Utf8(value));
    }
    bool Write(const char* section, const char* key, int value) const {
        return Write(section, key, wxString::Format(wxT("%d"), value));
    }
    bool WriteFlag(const char* section, const char* key, int value) const {
        return Write(section, key, wxString(value ? wxT("1") : wxT("0")));
    }

private:
    std::string m_path;
};

}  // namespace

namespace {

std::mutex g_publishedSettingsLock;
std::optional<ToolSettings> g_publishedSettings;  // under g_publishedSettingsLock

void PublishSettings(const ToolSettings& s) {
    std::lock_guard<std::mutex> hold(g_publishedSettingsLock);
    g_publishedSettings = s;
}

}  // namespace

bool PublishedToolSettings(ToolSettings& settings) {
    std::lock_guard<std::mutex> hold(g_publishedSettingsLock);
    if (!g_publishedSettings) return false;
    settings = *g_publishedSettings;
    return true;
}

void LoadToolSettings(ToolSettings& s) {
    GetEncoderId(wxT("image/jpeg"), g_jpegEncoderId);
    GetEncoderId(wxT("image/bmp"), g_bmpEncoderId);
    GetEncoderId(wxT("image/tiff"), g_tiffEncoderId);
    GetEncoderId(wxT("image/png"), g_pngEncoderId);

    ZephIni ini;
    ini.Text("cfg", "lang", "cn", s.lang);
    if (!ini.Text("cfg", "ImagePath", "", s.imagePath)) s.imagePath = ProgramFolder() + wxT("image/");
    platform::MakeDirectories(Utf8(s.imagePath));

    s.imageQuality = ini.Int("cfg", "ImageQuality", 100);
    if (s.imageQuality < 50 || s.imageQuality > 100) s.imageQuality = 100;
    s.imageType = ini.Int("cfg", "ImageType", 1);
    if (s.imageType < 0 || s.imageType > 3) s.imageType = 1;
    s.reserved = 0;

    s.ngCount = ini.Int("cfg", "NGCNT", 100);
    s.ngGet = ini.Int("cfg", "NGGET", 4);
    s.refreshIntervalSec = ini.Int("cfg", "TIMEREFRESH", 15);
    g_netRefreshIntervalMs = RefreshIntervalMsFor(s.refreshIntervalSec);
    s.saveBarcodeImages = ini.Int("cfg", "BARCODE_IMAGE_SAVE", 0);
    s.saveBarcodes = ini.Int("cfg", "BARCODE_SAVE", 1);
    s.statAutoSaveInterval = ini.Int("cfg", "StatAutoSaveInter", 60);
    s.hexInputMode = ini.Int("cfg", "HEXINPUTMODE", 1);

    ini.Text("USER", "name", "admin", s.userName);
    wxString defaultDigest = Md5HexOfText(wxString::FromUTF8(DefaultAdminPassword()));
    ini.Text("USER", "pwd", defaultDigest.utf8_str(), s.userPasswordDigest);

    s.realtimeTransfer = ini.Int("cfg", "REALTIMETRANS", 0);
    s.burn = ini.Int("cfg", "burn", 0);
    s.threadCount = ini.Int("cfg", "thread", 5);
    s.asyncTimeOffset = ini.Int("cfg", "AsynTimeOffset", 0);
    s.syncTimeOffset = ini.Int("cfg", "SynTimeOffset", 1000);
    s.interfaceLocked = ini.Int("cfg", "Lock", 0);
    s.testFeatures = ini.Int("cfg", "test", 0);
    s.focus = ini.Int("cfg", "focus", 0);
    PublishSettings(s);
}

bool SaveToolSettings(const ToolSettings& s) {
    PublishSettings(s);
    ZephIni ini;
    bool ok = ini.Write("cfg", "lang", s.lang);
    ok &= ini.Write("cfg", "ImagePath", s.imagePath);
    ok &= ini.Write("cfg", "ImageQuality", s.imageQuality);
    ok &= ini.Write("cfg", "ImageType", s.imageType);
    ok &= ini.WriteFlag("cfg", "BARCODE_IMAGE_SAVE", s.saveBarcodeImages);
    ok &= ini.WriteFlag("cfg", "BARCODE_SAVE", s.saveBarcodes);
    ok &= ini.WriteFlag("cfg", "focus", s.focus);
    ok &= ini.Write("cfg", "HEXINPUTMODE", s.hexInputMode);
    ok &= ini.Write("cfg", "NGCNT", s.ngCount);
    ok &= ini.Write("cfg", "NGGET", s.ngGet);
    ok &= ini.Write("cfg", "TIMEREFRESH", s.refreshIntervalSec);
    ok &= ini.Write("cfg", "StatAutoSaveInter", s.statAutoSaveInterval);
    ok &= ini.WriteFlag("cfg", "REALTIMETRANS", s.realtimeTransfer);
    ok &= ini.Write("cfg", "AsynTimeOffset", s.asyncTimeOffset);
    ok &= ini.Write("cfg", "SynTimeOffset", s.syncTimeOffset);
    return ok;
}

bool SaveLockSetting(ToolSettings& s, int locked) {
    s.interfaceLocked = locked;
    PublishSettings(s);
    return ZephIni().WriteFlag("cfg", "Lock", locked);
}

bool SaveUserSettings(const ToolSettings& s) {
    PublishSettings(s);
    ZephIni ini;
    bool ok = ini.Write("USER", "name", s.userName);
    ok &= ini.Write("USER", "pwd", s.userPasswordDigest);
    return ok;
}
