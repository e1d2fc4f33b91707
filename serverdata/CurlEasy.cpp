#include "CurlEasy.h"

#include "ServerAddress.h"

#include <mutex>

namespace serverdata {

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

CurlEasy::CurlEasy(const char* protocols) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
    if (!m_curl) return;
    long timeoutMs = RequestTimeoutMs();
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, protocols);
    // A secure address is only ever served with the certificate and its name checked.
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A stalled transfer (no byte either way) ends as a time-out; a slow one goes on.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, timeoutMs < 1000 ? 1L : (timeoutMs + 999) / 1000);
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
}

CurlEasy::~CurlEasy() {
    if (m_curl) curl_easy_cleanup(m_curl);
    curl_slist_free_all(m_headers);
}

void CurlEasy::AddHeader(const std::string& line) {
    if (curl_slist* list = curl_slist_append(m_headers, line.c_str())) m_headers = list;
}

void CurlEasy::CollectBody(std::string* body) {
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, body);
}

CURLcode CurlEasy::Perform() {
    if (m_headers) curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
    return curl_easy_perform(m_curl);
}

long CurlEasy::Status() const {
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

}  // namespace serverdata
