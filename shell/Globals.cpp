#include "Globals.h"

#include "platform/Paths.h"

wxString g_programDir;
wxString g_settingsDir;
wxString g_programVersion = wxT("1.0.0.5.1");
wxString g_helpFilePath;
std::atomic<int> g_netRefreshIntervalMs{15000};
std::atomic<int> g_uiLanguageId{2052};

wxString WithTrailingSeparator(const wxString& folder) {
    if (folder.empty() || folder.EndsWith(wxT("/"))) return folder;
    return folder + wxT("/");
}

wxString ProgramFolder() {
    if (!g_programDir.empty()) return WithTrailingSeparator(g_programDir);
    return WithTrailingSeparator(wxString::FromUTF8(platform::ProgramDir()));
}

wxString SettingsFolder() {
    if (!g_settingsDir.empty()) return WithTrailingSeparator(g_settingsDir);
    return WithTrailingSeparator(wxString::FromUTF8(platform::SettingsDir()));
}
