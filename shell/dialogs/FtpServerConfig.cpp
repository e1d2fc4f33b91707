/*
 * Turns the four FTP server settings into JSON text and back, and checks what was typed before it
 * is stored. Writing formats the values and replaces the file as a whole, while reading hands the
 * file's bytes to the parser, which fills the caller's variables directly. The check touches no
 * file and works on its own copies, so a caller runs it first and stores the cleaned values it
 * returns.
 */
#include "shell/dialogs/FtpServerConfig.h"

#include "platform/FileUtil.h"
#include "shell/FtpServerProcess.h"

#include <cjson/cJSON.h>

#include <sys/stat.h>

#include <climits>
#include <memory>

namespace {
// Frees the whole cJSON tree, children included, whichever return path drops the pointer.
struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// The first member whose name equals `name` without regard to case.
const cJSON* FindMember(const cJSON* object, const char* name) {
    for (const cJSON* item = object ? object->child : nullptr; item; item = item->next)
        if (item->string && wxString::FromUTF8(item->string).IsSameAs(wxString::FromUTF8(name), false)) return item;
    return nullptr;
}

// The result says whether the member exists, not whether its type fits: a number under "user"
// gives an empty string and true. A missing member leaves `out` as it was.
bool JsonGetString(const cJSON* object, const char* name, wxString& out) {
    const cJSON* item = FindMember(object, name);
    if (!item) return false;
    out = cJSON_IsString(item) && item->valuestring ? wxString::FromUTF8(item->valuestring) : wxString();
    return true;
}

// As for strings, a wrong type still counts as found: "port":"21" gives 0 and true, "port":2121
// gives 2121.
bool JsonGetInt(const cJSON* object, const char* name, int& out) {
    const cJSON* item = FindMember(object, name);
    if (!item) return false;
    out = cJSON_IsNumber(item) ? item->valueint : 0;
    return true;
}
}  // namespace

std::string FormatFtpServerConfig(const wxString& user, const wxString& password, const wxString& root, int port) {
    JsonPtr object(cJSON_CreateObject());
    cJSON_AddStringToObject(object.get(), "root", root.utf8_str());
    cJSON_AddStringToObject(object.get(), "user", user.utf8_str());
    cJSON_AddStringToObject(object.get(), "pass", password.utf8_str());
    cJSON_AddNumberToObject(object.get(), "port", port);
    char* text = cJSON_PrintUnformatted(object.get());
    std::string out = text ? text : "";
    cJSON_free(text);
    return out;
}

bool ParseFtpServerConfig(const std::string& bytes, wxString& user, wxString& password, wxString& root, int& port) {
    if (bytes.empty()) return false;
    JsonPtr object(cJSON_ParseWithLength(bytes.data(), bytes.size()));
    if (!object || !cJSON_IsObject(object.get())) return false;
    // The chain stops at the first missing member: {"root":"/a","user":"u"} sets root and user,
    // leaves password and port alone and returns false.
    return JsonGetString(object.get(), "root", root) && JsonGetString(object.get(), "user", user) &&
           JsonGetString(object.get(), "pass", password) && JsonGetInt(object.get(), "port", port);
}

bool ReadFtpServerConfig(wxString& user, wxString& password, wxString& root, int& port) {
    std::string bytes;
    if (!platform::ReadWholeFile(CFtpServerProcess::ConfigPath(), bytes)) return true;
    return ParseFtpServerConfig(bytes, user, password, root, port);
}

bool WriteFtpServerConfig(const wxString& user, const wxString& password, const wxString& root, int port) {
    platform::MakeDirectories(CFtpServerProcess::FolderPath());
    const std::string path = CFtpServerProcess::ConfigPath();
    if (!platform::WriteFileAtomically(path, FormatFtpServerConfig(user, password, root, port))) return false;
    // The password is in plain text for the server program: only the user reads it.
    ::chmod(path.c_str(), 0600);
    return true;
}

FtpSettingsCheck CheckFtpSettings(const wxString& user, const wxString& password, const wxString& portText,
                                  const wxString& root) {
    // These ids must equal the control ids of CFtpSettingsDlg, because the dialog looks up the
    // edit to focus by this number.
    enum { kUserEdit = 1005, kPasswordEdit = 1007, kPortEdit = 1310, kRootEdit = 1782 };
    FtpSettingsCheck out;
    out.user = wxString(user).Trim(true).Trim(false);
    out.password = wxString(password).Trim(true).Trim(false);
    out.root = wxString(root).Trim(true).Trim(false);
    // Each failure returns at once, so only the first problem is reported, in the order user,
    // password, root, port.
    auto fail = [&out](FtpSettingsCheck::Error e, const wxChar* key, const wxChar* text, int focus) {
        out.error = e;
        out.SetFailure(key, text, focus);
        return out;
    };
    if (out.user.empty())
        return fail(FtpSettingsCheck::UserEmpty, wxT("ID_TEXT_DEVICE_USER_NAME_EMPTY"), wxT("用户名不能为空!"),
                    kUserEdit);
    if (out.password.empty())
        return fail(FtpSettingsCheck::PasswordEmpty, wxT("ID_TEXT_DEVICE_USER_PWD_EMPTY"), wxT("密码不能为空!"),
                    kPasswordEdit);
    if (out.root.empty())
        return fail(FtpSettingsCheck::RootEmpty, wxT("ID_TEXT_DEVICE_PATH_EMPTY"), wxT("访问目录不能为空!"),
                    kRootEdit);
    long port = 0;
    wxString digits = wxString(portText).Trim(true).Trim(false);
    // ToLong refuses empty text and trailing characters: " 2121 " passes after trimming, while
    // "80a", "0" and "65536" all end in the range message.
    if (!digits.ToLong(&port) || port < 1 || port > 65535)
        return fail(FtpSettingsCheck::PortOutOfRange, wxT("ID_TEXT_FTP_PORT_RANGE"), wxT("监听端口必须在1到65535之间!"),
                    kPortEdit);
    out.port = static_cast<int>(port);
    out.root.Replace(wxT("\\"), wxT("/"));
    return out;
}
