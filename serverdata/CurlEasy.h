#pragma once
// One libcurl transfer handle with the settings every request of the library shares.
#include <curl/curl.h>

#include <string>
#include <vector>

namespace serverdata {

class CurlEasy {
public:
    // protocols: the schemes the transfer may use, e.g. "http,https".
    explicit CurlEasy(const char* protocols);
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* get() const { return m_curl; }
    explicit operator bool() const { return m_curl != nullptr; }
    // Adds a request header line ("Name: value"; "Name:" suppresses one curl adds).
    void AddHeader(const std::string& line);
    // Collects the reply body into `body`.
    void CollectBody(std::string* body);
    CURLcode Perform();
    long Status() const;

private:
    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
};

}  // namespace serverdata
