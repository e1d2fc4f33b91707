#include "server/UpdateCheck.h"

#include "platform/Process.h"

#include <cjson/cJSON.h>
#include <curl/curl.h>
#include <unistd.h>

#include <memory>
#include <mutex>

#ifndef VENDRIX_UPDATE_SERVERS_DEFAULT
#define VENDRIX_UPDATE_SERVERS_DEFAULT "http://appserver.invalid:8088/appserver http://appserver.invalid:8090/appserver"
#endif

namespace {

constexpr long kUpdateConnectTimeoutSeconds = 10;
constexpr long kUpdateRequestTimeoutSeconds = 30;

std::string Utf8(const wxString& s) { return std::string(s.utf8_str().data()); }

size_t AppendUpdateBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

int StopRequested(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop && stop->load() ? 1 : 0;
}

bool Get(const std::string& address, std::string& body, const std::atomic<bool>* stop) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return false;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kUpdateConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kUpdateRequestTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendUpdateBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, StopRequested);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    if (curl_easy_perform(c) != CURLE_OK) return false;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    return status == 200;
}

}  // namespace

std::vector<std::string> UpdateServerBaseAddresses() {
    const char* env = std::getenv("VENDRIX_UPDATE_SERVERS");
    const std::string text = env && *env ? env : VENDRIX_UPDATE_SERVERS_DEFAULT;
    std::vector<std::string> addresses;
    std::string current;
    for (char c : text + ";") {
        if (c == ';' || c == ' ' || c == '\t' || c == '\n') {
            while (!current.empty() && current.back() == '/') current.pop_back();
            if (!current.empty()) addresses.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return addresses;
}

wxString UpdateVersionParameter(const wxString& formattedVersion) {
    wxString parameter = formattedVersion;
    parameter.Replace(wxT("."), wxEmptyString);
    return parameter;
}

std::string UpdateCheckAddress(const std::string& baseAddress, const wxString& versionParameter) {
    // The doubled "&&" is what the application server has always been sent.
    return baseAddress + "/support/version.htm?product=Vendrix&&appname=Vendrix&&version=" + Utf8(versionParameter);
}

UpdateReply FetchUpdateReply(const std::vector<std::string>& baseAddresses, const wxString& versionParameter,
                             const std::atomic<bool>* stop) {
    UpdateReply reply;
    for (const std::string& base : baseAddresses) {
        if (stop && stop->load()) break;
        reply.body.clear();
        if (Get(UpdateCheckAddress(base, versionParameter), reply.body, stop)) {
            reply.requestOk = true;
            return reply;
        }
    }
    reply.body.clear();
    return reply;
}

bool ReadReplyMember(const std::string& reply, const char* name, wxString& value) {
    std::unique_ptr<cJSON, void (*)(cJSON*)> root(cJSON_Parse(reply.c_str()), cJSON_Delete);
    if (!root) return false;
    const cJSON* item = cJSON_GetObjectItem(root.get(), name);
    if (!item) return false;
    char* printed = cJSON_PrintUnformatted(item);
    if (!printed) return false;
    std::string text = printed;
    cJSON_free(printed);
    if (!text.empty() && text.front() == '"') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == '"') text.pop_back();
    }
    value = wxString::FromUTF8(text.data(), text.size());
    if (value.empty() && !text.empty()) value = wxString(text.data(), wxConvISO8859_1, text.size());
    return true;
}

bool IsAcceptablePackageAddress(const wxString& address) {
    if (!address.Lower().StartsWith(wxT("http://")) || address.length() <= 7) return false;
    for (wxUniChar c : address) {
        const auto v = c.GetValue();
        if (v <= 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0) || v == 0xA0 || v == 0x3000) return false;
    }
    return true;
}

UpdateOffer EvaluateUpdateReply(const UpdateReply& reply) {
    UpdateOffer offer;
    wxString result, needUpdate, version, address;
    if (!reply.requestOk) return offer;
    offer.serverReached = true;
    if (!ReadReplyMember(reply.body, "result", result) || !result.IsSameAs(wxT("true"), false)) return offer;
    if (!ReadReplyMember(reply.body, "isNeedUpdate", needUpdate) || !needUpdate.IsSameAs(wxT("true"), false))
        return offer;
    if (!ReadReplyMember(reply.body, "softwareVer", version)) return offer;
    if (!ReadReplyMember(reply.body, "url", address) || !IsAcceptablePackageAddress(address)) return offer;
    offer.offered = true;
    offer.version = version;
    offer.address = address;
    return offer;
}

UpdaterCommand MakeUpdaterCommand(const wxString& programDir, const wxString& packageAddress) {
    std::string folder = Utf8(programDir);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return {folder + "TambleExUpdate", {"-URL", Utf8(packageAddress), "-AUTO"}};
}

UpdaterStart StartUpdater(const wxString& programDir, const wxString& packageAddress) {
    const UpdaterCommand command = MakeUpdaterCommand(programDir, packageAddress);
    if (::access(Utf8(programDir).c_str(), W_OK) != 0) return UpdaterStart::FolderNotWritable;
    if (::access(command.program.c_str(), X_OK) != 0) return UpdaterStart::Missing;
    return platform::SpawnProcess(command.program, command.args) ? UpdaterStart::Started : UpdaterStart::Failed;
}
