#include "InetFile.h"

#include "CurlEasy.h"
#include "ServerAddress.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace serverdata {

namespace {

const wchar_t* ErrorTextOf(int code) {
    switch (code) {
    case 1: return L"URL Parse error";
    case 2: return L"The server rejected the connection";
    case 3: return L"Redirect errors";
    case 4: return L"Redirect URL parsing errors";
    case 5: return L"Not a HTTP connection";
    case 6: return L"Failed to get server files";
    case 7: return L"Failed to create a local file";
    case 8: return L"Take the initiative to cancel the connection";
    case 9: return L"URL Error";
    default: return L"Connect server fail";
    }
}

// What the header and body callbacks learn and keep during one transfer.
struct Transfer {
    long status = 0;
    bool haveLength = false;
    int32_t length = 0;
    bool bodyStarted = false;
    bool accepted = false;      // status 200 and a length within the limits
    bool tooLong = false;       // more bytes arrived than announced
    std::unique_ptr<unsigned char[]> data;
    int32_t received = 0;
    const bool* cancel = nullptr;
    bool cancelled = false;

    // The status and length decide before any body byte is stored.
    bool BeginBody() {
        bodyStarted = true;
        accepted = status == 200 && haveLength && length >= 1 && length <= CInetFile::kMaxLength;
        if (accepted) data.reset(new unsigned char[size_t(length)]);
        return accepted;
    }
};

bool StartsWithNoCase(const char* line, size_t size, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (size < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

size_t OnHeader(char* line, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    const char* end = static_cast<const char*>(line) + bytes;
    if (StartsWithNoCase(line, bytes, "HTTP/")) {
        // A new status line (also after an interim 1xx reply).
        const char* space = static_cast<const char*>(std::memchr(line, ' ', bytes));
        t->status = space ? std::strtol(std::string(space + 1, end).c_str(), nullptr, 10) : 0;
        t->haveLength = false;
        t->length = 0;
    } else if (StartsWithNoCase(line, bytes, "Content-Length:")) {
        t->haveLength = true;
        // Read as C's atoi does: leading blanks, sign, digits.
        t->length = std::atoi(std::string(static_cast<const char*>(line) + 15, end).c_str());
    } else if (bytes <= 2 && (bytes == 0 || line[0] == '\r' || line[0] == '\n')) {
        // The end of the headers: a refused reply ends the transfer before its body.
        if ((t->status < 100 || t->status >= 200) && !t->bodyStarted && !t->BeginBody()) return 0;
    }
    return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (!t->accepted) return 0;
    size_t room = size_t(t->length - t->received);
    if (bytes > room) {
        t->tooLong = true;
        return 0;
    }
    std::memcpy(t->data.get() + t->received, data, bytes);
    t->received += int32_t(bytes);
    if (t->cancel && *t->cancel) {
        t->cancelled = true;
        return 0;
    }
    return bytes;
}

}  // namespace

void CInetFile::ThrowError(int code) {
    m_error = ErrorTextOf(code);
    throw CInetFileException(code);
}

bool CInetFile::Download() {
    try {
        if (AddressScheme(m_address) != "http") ThrowError(1);
        CurlEasy curl("http");
        if (!curl) return false;

        Transfer t;
        t.cancel = &m_cancel;
        curl_easy_setopt(curl.get(), CURLOPT_URL, m_address.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "DownLoad_OnLine");
        // The body is read to the connection's end, so a body longer than its
        // announced length is seen instead of being cut off unnoticed.
        curl_easy_setopt(curl.get(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        curl.AddHeader("Accept: */*");
        curl.AddHeader("Connection: close");
        curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &t);
        CURLcode rc = curl.Perform();

        if (t.bodyStarted && t.status != 200) ThrowError(6);
        // A server that keeps the connection open after the whole announced body
        // ends the transfer by the time-out; the file itself is complete.
        bool complete = rc == CURLE_OK || (rc == CURLE_OPERATION_TIMEDOUT && t.received == t.length);
        if (!t.accepted || !complete || t.tooLong || t.cancelled || t.received != t.length) return false;
        m_length = t.length;
        m_data = std::move(t.data);
        return true;
    } catch (const CInetFileException&) {
        return false;
    }
}

}  // namespace serverdata
