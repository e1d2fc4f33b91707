#pragma once
// The two request kinds of the server: a GET whose parameters follow the action
// in the query, and a form POST whose parameters are the body.
#include <string>
#include <string_view>

namespace serverdata {

// GET of base address + actionPath + "&" + query; the reply body decoded as
// UTF-8. False on any failure (no connection, time-out, HTTP error status).
bool ServerGet(std::string_view actionPath, std::string_view query, std::wstring& reply);

class CHttpClient {
public:
    enum Result { kOk = 0, kFailed = 1, kTimedOut = 2 };

    explicit CHttpClient(std::string agentName = "DownLoad - OnLine") : m_agent(std::move(agentName)) {}
    virtual ~CHttpClient() = default;

    // A form request to an http or https address (any other scheme fails at once,
    // without traffic); the reply body is decoded as UTF-8 as one text.
    int Request(std::string_view verb, const std::string& address, std::wstring_view body, std::wstring& reply);

private:
    std::string m_agent;
};

}  // namespace serverdata
