/*
 * Runs the Python test server as a child process on a loopback port, steers it over HTTP and reads
 * back the requests it recorded. The constructor opens the listening socket, passes it to the
 * child and pings it; the destructor ends the child. Setting replies, resetting and fetching the
 * records all go through Control, which returns an empty string when the transfer fails. Recorded
 * requests arrive as JSON and are turned into plain structs by the helpers at the top. After a
 * failed start the object still exists, so callers check Ready() before using it.
 */
#include "PmsServer.h"

#include "platform/Process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cjson/cJSON.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <strings.h>

#include <memory>

namespace pmstest {

namespace {

// libcurl may deliver one reply in several pieces, so each is appended. Returning any other count
// would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::string Str(const cJSON* object, const char* name) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(item) ? item->valuestring : "";
}

// Each entry must be an array of two strings. Order and repeated names are kept, and a missing
// list gives no pairs.
Pairs PairsOf(const cJSON* object, const char* name) {
    Pairs pairs;
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(object, name);
    const cJSON* pair = nullptr;
    cJSON_ArrayForEach(pair, list) {
        pairs.emplace_back(cJSON_GetArrayItem(pair, 0)->valuestring, cJSON_GetArrayItem(pair, 1)->valuestring);
    }
    return pairs;
}

// Each character adds 6 bits, and a byte is taken off as soon as 8 are waiting. "TWE=" carries 19,
// 22 and 4: after two characters 1238 >> 4 gives 77, "M", and the third gives 97, "a". Padding and
// line breaks are skipped, and leftover bits are dropped.
std::string FromBase64(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        auto pos = kAlphabet.find(c);
        if (pos == std::string::npos) continue;
        value = (value << 6) | unsigned(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((value >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    // With a repeated header the first one wins.
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

PmsServer::PmsServer(const TlsFiles& tls) : m_tls(tls) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is left at 0, so the system picks a free one, and getsockname then reads it back
    // into the address.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ADD_FAILURE() << "no loopback socket for the test server";
        if (fd >= 0) ::close(fd);
        return;
    }
    m_port = ntohs(address.sin_port);
    // The listening socket is handed down, so the port is known before the server
    // runs and early requests simply wait in the backlog.
    std::vector<std::string> args = {PMS_SERVER_SCRIPT, "--listen-fd", std::to_string(fd)};
    if (!m_tls.cert.empty()) args.insert(args.end(), {"--tls-cert", m_tls.cert, "--tls-key", m_tls.key});
    // The child needs the socket open at this moment; the parent's copy is closed right after,
    // whether or not the start succeeded.
    auto pid = platform::SpawnProcess(PMS_PYTHON, args);
    ::close(fd);
    if (!pid) {
        ADD_FAILURE() << "the Python interpreter could not be started";
        return;
    }
    m_pid = *pid;
    // The ping doubles as the wait for start-up: it sits in the backlog until the server accepts,
    // limited by the time-out in Control.
    m_ready = Control("/__sim/ping", "", false).find("true") != std::string::npos;
    if (!m_ready) ADD_FAILURE() << "the test server did not answer";
}

PmsServer::~PmsServer() {
    // m_pid is still -1 if no child was started.
    if (m_pid > 0) platform::TerminateProcess(m_pid, 2000);
}

std::string PmsServer::BaseUrl() const {
    return (m_tls.cert.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(m_port);
}

std::string PmsServer::Control(const std::string& path, const std::string& body, bool post) {
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    std::string reply;
    std::string url = BaseUrl() + path;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 20000L);
    // The server's own certificate serves as the trusted root, so verification stays on.
    if (!m_tls.cert.empty()) curl_easy_setopt(curl.get(), CURLOPT_CAINFO, m_tls.cert.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
    if (post) {
        // libcurl does not copy the body, so it must live until the transfer ends. Setting it also
        // turns the request into a POST.
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
    }
    if (curl_easy_perform(curl.get()) != CURLE_OK) return {};
    return reply;
}

void PmsServer::Behave(const std::string& key, const std::string& replyJson) {
    // Both parts are inserted as they are: the reply must be valid JSON, and the key must not need
    // escaping.
    std::string order = "{\"key\":\"" + key + "\",\"reply\":" + replyJson + "}";
    EXPECT_NE(Control("/__sim/behave", order, true).find("true"), std::string::npos) << order;
}

void PmsServer::Reply(const std::string& action, const std::string& jsonBody) {
    // Action "x" with body {"a":1} is sent as {"key":"x","reply":{"json":{"a":1}}}.
    Behave(action, "{\"json\":" + jsonBody + "}");
}

void PmsServer::Reset() { Control("/__sim/reset", "{}", true); }

std::vector<RecordedRequest> PmsServer::Requests() {
    std::vector<RecordedRequest> requests;
    std::string text = Control("/__sim/requests", "", false);
    // If the transfer failed or the text is not JSON, the root is null, the loop does not run and
    // the list is empty.
    std::unique_ptr<cJSON, void (*)(cJSON*)> root(cJSON_Parse(text.c_str()), cJSON_Delete);
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, root.get()) {
        RecordedRequest r;
        r.method = Str(item, "method");
        r.target = Str(item, "target");
        r.path = Str(item, "path");
        r.action = Str(item, "action");
        r.query = PairsOf(item, "query");
        r.form = PairsOf(item, "form");
        r.headers = PairsOf(item, "headers");
        // Bodies travel as Base64 because they may hold zero bytes, which would end a cJSON string
        // early.
        r.body = FromBase64(Str(item, "body_b64"));
        r.parseError = Str(item, "parse_error");
        const cJSON* part = nullptr;
        cJSON_ArrayForEach(part, cJSON_GetObjectItemCaseSensitive(item, "multipart")) {
            r.multipart.push_back({Str(part, "name"), Str(part, "filename"), Str(part, "content_type"),
                                   FromBase64(Str(part, "data_b64"))});
        }
        if (const cJSON* detail = cJSON_GetObjectItemCaseSensitive(item, "detail")) {
            // The printed text is allocated by cJSON, so it is copied and then released with
            // cJSON_free.
            char* printed = cJSON_PrintUnformatted(detail);
            r.detailJson = printed;
            cJSON_free(printed);
        }
        requests.push_back(std::move(r));
    }
    return requests;
}

// Byte 250 is 250 and byte 251 is 0 again. As 251 does not divide 256, data shifted by a 256-byte
// block does not match. Empty data passes.
bool IsPattern(const unsigned char* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (data[i] != i % 251) return false;
    return true;
}

}  // namespace pmstest
