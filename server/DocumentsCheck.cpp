#include "server/DocumentsCheck.h"

#include "platform/TextConversions.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#ifndef VENDRIX_DOC_SITE_DEFAULT
#define VENDRIX_DOC_SITE_DEFAULT "https://www.maker.invalid"
#endif

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kRequestTimeoutSeconds = 30;
// A document page is small; anything far larger is not one.
constexpr size_t kMaxPageBytes = 20u << 20;

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    if (body->size() + size * count > kMaxPageBytes) return 0;
    body->append(data, size * count);
    return size * count;
}

// The page over HTTP(S), server certificate and host checked; false on any failure.
bool Fetch(const std::string& address, std::string& body) {
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return false;
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kRequestTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    return curl_easy_perform(curl.get()) == CURLE_OK;
}

// The page's text (UTF-8, else the ANSI page) in the OEM code page.
std::string ToOem(const std::string& body) {
    if (body.empty()) return {};
    std::vector<wchar_t> wide(body.size() + 1);
    int count = int(wide.size());
    if (!platform::Utf8ToWideN(body.data(), int(body.size()), wide.data(), count)) {
        count = int(wide.size());
        if (!platform::AnsiToWideN(body.data(), int(body.size()), wide.data(), count)) return {};
    }
    wide.resize(size_t(count));
    wide.push_back(0);
    std::vector<char> oem(wide.size() * 2 + 1);
    int size = int(oem.size());
    if (!platform::WideToOemN(wide.data(), count, oem.data(), size)) return {};
    return std::string(oem.data(), size_t(size));
}

}  // namespace

std::string CDocumentsCheck::SiteAddress() {
    const char* site = std::getenv("VENDRIX_DOC_SITE");
    return site && *site ? site : VENDRIX_DOC_SITE_DEFAULT;
}

std::string CDocumentsCheck::DocumentAddress() { return SiteAddress() + "/industryinfo/5.html"; }

bool CDocumentsCheck::Check(const std::string& address) {
    m_changed = false;
    m_fetched.clear();
    std::string body;
    if (!Fetch(address, body)) return false;
    std::ifstream copy(m_copyPath, std::ios::binary);
    if (!copy) return false;
    std::string stored((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    if (stored.empty()) return false;
    m_fetched = ToOem(body);
    m_changed = m_fetched != stored;
    return m_changed;
}

bool CDocumentsCheck::StoreCopy() {
    if (m_stored || m_fetched.empty()) return false;
    // Written beside the copy and renamed over it, so a crash leaves the old copy whole.
    std::string temp = m_copyPath + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(m_fetched.data(), std::streamsize(m_fetched.size()));
        out.close();
        if (!out || std::rename(temp.c_str(), m_copyPath.c_str()) != 0) {
            std::remove(temp.c_str());
            return false;
        }
    }
    m_stored = true;
    return true;
}
