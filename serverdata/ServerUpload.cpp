#include "ServerUpload.h"

#include "CurlEasy.h"
#include "ServerAddress.h"
#include "platform/CodePage.h"
#include "platform/Tick.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace serverdata {

namespace {

constexpr const char* kBoundary = "----1a2b3c4d5e6f";
constexpr size_t kExtensionCharsMax = 6;
constexpr size_t kFilePiece = 4096;

// Streams the opening piece, the file and the closing piece as one body.
struct BodySource {
    std::string opening;
    FILE* file = nullptr;
    std::string closing;
    size_t openingSent = 0;
    size_t closingSent = 0;
    bool fileDone = false;
    curl_off_t fileBytesLeft = 0;
};

size_t SendPiece(std::string& piece, size_t& sent, char* out, size_t room) {
    size_t n = std::min(room, piece.size() - sent);
    std::copy_n(piece.data() + sent, n, out);
    sent += n;
    return n;
}

size_t ReadBody(char* out, size_t size, size_t count, void* user) {
    auto* src = static_cast<BodySource*>(user);
    size_t room = size * count;
    if (src->openingSent < src->opening.size()) return SendPiece(src->opening, src->openingSent, out, room);
    if (!src->fileDone) {
        // Never more than announced: a file that grew meanwhile is cut at its announced length.
        size_t want = std::min<size_t>({room, kFilePiece, size_t(src->fileBytesLeft)});
        size_t got = want ? std::fread(out, 1, want, src->file) : 0;
        if (got > 0) {
            src->fileBytesLeft -= curl_off_t(got);
            return got;
        }
        src->fileDone = true;
        if (src->fileBytesLeft > 0) return CURL_READFUNC_ABORT;  // the file shrank: the body would lie
    }
    return SendPiece(src->closing, src->closingSent, out, room);
}

}  // namespace

std::wstring UploadFileName(std::wstring_view localPath, int32_t tick) {
    std::wstring name = std::to_wstring(tick);
    // The extension of the file's own name; a full stop in a folder name is no extension.
    size_t slash = localPath.find_last_of(L'/');
    std::wstring_view fileName = slash == std::wstring_view::npos ? localPath : localPath.substr(slash + 1);
    size_t dot = fileName.rfind(L'.');
    if (dot != std::wstring_view::npos && fileName.size() - dot <= kExtensionCharsMax) name += fileName.substr(dot);
    return name;
}

std::string UploadOpeningPiece(const std::wstring& fileName) {
    std::string piece = std::string("--") + kBoundary + "\r\n";
    piece += "Content-Disposition:form-data;name=\"name\";filename=\"" + platform::WideToUtf8(fileName) + "\"\r\n";
    piece += "Content-Type:application/octet-stream\r\n\r\n";
    return piece;
}

std::string UploadClosingPiece() { return std::string("\r\n--") + kBoundary + "--\r\n"; }

int ServerUpload(const std::string& address, const std::wstring& localPath, std::wstring& reply) {
    reply.clear();
    std::string scheme = AddressScheme(address);
    if (scheme != "http" && scheme != "https") return 0;

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(platform::WideToUtf8(localPath).c_str(), "rb"), std::fclose);
    struct stat info {};
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return 0;

    BodySource source;
    source.opening = UploadOpeningPiece(UploadFileName(localPath, int32_t(platform::GetTickMs())));
    source.closing = UploadClosingPiece();
    source.file = file.get();
    source.fileBytesLeft = curl_off_t(info.st_size);
    curl_off_t total = curl_off_t(source.opening.size()) + info.st_size + curl_off_t(source.closing.size());

    CurlEasy curl("http,https");
    if (!curl) return 0;
    std::string replyBytes;
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "OnLineUpLoad");
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, total);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, ReadBody);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &source);
    curl.AddHeader(std::string("Content-Type: multipart/form-data;charset=utf8;boundary=") + kBoundary);
    curl.AddHeader("Connection: keep-alive");
    curl.AddHeader("Expect:");
    curl.CollectBody(&replyBytes);
    if (curl.Perform() != CURLE_OK || curl.Status() != 200) return 0;
    reply = platform::CodePageToWide(replyBytes, platform::AnsiCodePage());
    return 1;
}

}  // namespace serverdata
