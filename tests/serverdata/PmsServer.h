#pragma once
// The project-management test server (tests/sim/pms_server.py) as a test fixture
// helper: started on a loopback socket of an ephemeral port, stopped on destruction.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace pmstest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct MultipartPart {
    std::string name, filename, contentType, data;
};

// One request as the server recorded it, read with Python's own parsers.
struct RecordedRequest {
    std::string method, target, path, action;
    Pairs query;    // the query after the action name (parse_qsl)
    Pairs form;     // a form body (parse_qsl)
    Pairs headers;
    std::string body;
    std::vector<MultipartPart> multipart;  // email package's reading of a multipart body
    std::string detailJson;                // "detail" as re-serialised by Python's json ("" when absent)
    std::string parseError;

    std::string Header(const std::string& name) const;  // "" when absent; name case-insensitive
    Pairs Params() const { return method == "POST" ? form : query; }
};

// A certificate for an HTTPS server: the control client trusts it, nothing else does.
struct TlsFiles {
    std::string cert, key;
};

class PmsServer {
public:
    PmsServer() : PmsServer(TlsFiles{}) {}
    explicit PmsServer(const TlsFiles& tls);
    ~PmsServer();
    PmsServer(const PmsServer&) = delete;
    PmsServer& operator=(const PmsServer&) = delete;

    bool Ready() const { return m_ready; }
    int Port() const { return m_port; }
    std::string BaseUrl() const;

    // key: an action name or a path; reply: the JSON reply description of pms_server.py.
    void Behave(const std::string& key, const std::string& replyJson);
    // Shorthand: answer the action with this JSON body.
    void Reply(const std::string& action, const std::string& jsonBody);
    void Reset();
    std::vector<RecordedRequest> Requests();

private:
    std::string Control(const std::string& path, const std::string& body, bool post);

    TlsFiles m_tls;
    pid_t m_pid = -1;
    int m_port = 0;
    bool m_ready = false;
};

// The test server's body pattern: byte i is i % 251.
bool IsPattern(const unsigned char* data, size_t size);

}  // namespace pmstest
