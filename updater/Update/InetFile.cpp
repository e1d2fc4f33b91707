#include "updater/Update/InetFile.h"

#include "updater/Update/TambleUpdateRules.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::atomic<long> g_connectSeconds{30};
std::atomic<long> g_stallSeconds{60};

// atoi's reading: leading blanks, then the decimal digits; 0 when there are none.
uint32_t LeadingNumber(const char* text, size_t size) {
    size_t i = 0;
    while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
    uint64_t value = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + uint64_t(text[i] - '0');
        if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return uint32_t(value);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// What one run shares with libcurl's callbacks.
struct CInetFile::Transfer {
    CInetFile* file = nullptr;
    CURL* curl = nullptr;
    int fd = -1;
    uint32_t raised = 0;   // a result of the download's own (1, 6, 7)
    std::string raisedInfo;
    bool stopped = false;

    bool OpenLocalFile() {
        const std::string path = file->TemporaryPath();
        if (!IsPlainPackageName(BaseName(file->m_localPath))) return false;
        // An existing file is emptied; a link in its place is not followed.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        return fd >= 0;
    }

    bool WriteAll(const char* data, size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t length = size * count;
        static const char kName[] = "Content-Length:";
        const size_t nameLength = sizeof kName - 1;
        if (length >= 5 && std::strncmp(data, "HTTP/", 5) == 0) {
            t->file->m_announced.store(0);  // a new reply (after an interim one)
        } else if (length > nameLength && strncasecmp(data, kName, nameLength) == 0) {
            t->file->m_announced.store(LeadingNumber(data + nameLength, length - nameLength));
        }
        return length;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t length = size * count;
        if (t->fd < 0) {
            long status = 0;
            curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
            if (status != 200) {
                t->raised = 6;
                return 0;
            }
            if (!t->OpenLocalFile()) {
                t->raised = 7;
                return 0;
            }
        }
        for (size_t at = 0; at < length; at += kChunkSize) {
            const size_t chunk = std::min(kChunkSize, length - at);
            if (!t->WriteAll(data + at, chunk)) {
                t->raised = 7;
                t->raisedInfo = std::strerror(errno);
                return 0;
            }
            t->file->m_received.fetch_add(uint32_t(chunk));
            t->file->Post(WM_INETFILE_PROGRESS, uint32_t(chunk));
            if (t->file->m_stop.load()) {
                t->stopped = true;
                return 0;
            }
        }
        return length;
    }

    // Also called while nothing arrives, so a stop request ends a stalled transfer.
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        if (!t->file->m_stop.load()) return 0;
        t->stopped = true;
        return 1;
    }
};

CInetFile::~CInetFile() {
    RequestStop();
    WaitForEnd();
}

bool CInetFile::Start() {
    ++m_startCount;
    WaitForEnd();
    m_stop.store(false);
    return StartThread();
}

void CInetFile::SetTimeouts(long connectSeconds, long stallSeconds) {
    g_connectSeconds.store(connectSeconds);
    g_stallSeconds.store(stallSeconds);
}

std::string CInetFile::ErrorInfo() const {
    std::lock_guard<std::mutex> lock(m_errorLock);
    return m_errorInfo;
}

std::string CInetFile::ErrorText() const {
    std::lock_guard<std::mutex> lock(m_errorLock);
    return m_errorText;
}

void CInetFile::SetError(uint32_t code, const std::string& info) {
    std::lock_guard<std::mutex> lock(m_errorLock);
    m_errorText = InetFileErrorText(code);
    m_errorInfo = info.substr(0, 1024);
}

void CInetFile::Post(uint32_t message, uint32_t low) {
    if (m_notify) m_notify(message, MakeInetParam(m_kind, low), this);
}

void CInetFile::Run() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_received.store(0);
    m_announced.store(0);
    uint32_t result = 0;
    Transfer t;
    t.file = this;
    CURLU* url = curl_url();
    t.curl = curl_easy_init();
    char* scheme = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = "";
    try {
        if (!url || !t.curl) throw CInetFileException(2);
        if (curl_url_set(url, CURLUPART_URL, m_address.c_str(), 0) != CURLUE_OK ||
            curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || strcasecmp(scheme, "http") != 0)
            throw CInetFileException(1);
        CURL* c = t.curl;
        curl_easy_setopt(c, CURLOPT_CURLU, url);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "Update - TambleEx");
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, g_connectSeconds.load());
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, g_stallSeconds.load());
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
        const CURLcode rc = curl_easy_perform(c);
        if (t.raised) throw CInetFileException(t.raised);
        if (t.stopped) {
            result = 8;
        } else if (rc != CURLE_OK) {
            SetError(2, errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
            result = 2;
        } else {
            long status = 0;
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
            if (status != 200) throw CInetFileException(6);
            // An empty body never reached the body callback.
            if (t.fd < 0 && !t.OpenLocalFile()) throw CInetFileException(7);
        }
    } catch (const CInetFileException& e) {
        result = e.Code();
        SetError(result, t.raisedInfo.empty() ? InetFileErrorText(result) : t.raisedInfo);
    }
    if (t.fd >= 0) {
        // On disk before the file is put in place, so a crash cannot leave it torn.
        const bool flushed = ::fsync(t.fd) == 0;
        const int flushError = errno;
        const bool closed = ::close(t.fd) == 0;
        if (result == 0 && !(flushed && closed)) {
            result = 7;
            SetError(7, std::strerror(flushed ? errno : flushError));
        }
    }
    curl_free(scheme);
    if (t.curl) curl_easy_cleanup(t.curl);
    curl_url_cleanup(url);
    Post(WM_INETFILE_DONE, result);
}
