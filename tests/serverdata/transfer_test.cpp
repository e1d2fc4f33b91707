// Upload of an attachment and download of project files against the test server.
#include "ServerFixture.h"
#include "common/TestEnvironment.h"
#include "serverdata/include/QxData.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

using namespace pmstest;

namespace {

class TransferTest : public ServerTest {};

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring WideFromUtf8(const std::string& bytes) {
    std::wstring out;
    for (size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < bytes.size(); ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
        out += wchar_t(c);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const char* kBoundary = "----1a2b3c4d5e6f";

// The name the server is given: the tick count ("%ld") and then `extension`.
bool IsTickName(const std::string& name, const std::string& extension) {
    if (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    std::string tick = name.substr(0, name.size() - extension.size());
    if (!tick.empty() && tick[0] == '-') tick.erase(0, 1);
    return !tick.empty() && tick.find_first_not_of("0123456789") == std::string::npos;
}

// A listening loopback socket that nobody serves: proves that nothing connected.
class SilentListener {
public:
    SilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    int Port() const { return m_port; }
    bool SawConnection() const {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace

TEST_F(TransferTest, UploadSendsTheMultipartBodyByteForByte) {
    std::string dir = testenv::MakeTempDir("upload");
    std::string data;
    for (int i = 0; i < 10000; ++i) data += char(i * 31 % 256);
    data += "\r\n--\r\n----1a2b\r\n";  // line breaks and dashes inside the file
    std::string path = WriteFile(dir, "report.bin", data);

    wchar_t serverPath[260];
    int32_t length = 260;
    ASSERT_EQ(Qx_Upload(Wide(path).c_str(), serverPath, &length), 1);
    EXPECT_EQ(std::wstring(serverPath), L"/upload/stored.bin");
    EXPECT_EQ(length, 18);

    auto request = OnlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/pms/support.do?upload");
    EXPECT_EQ(request.Header("Content-Type"), "multipart/form-data;charset=utf8;boundary=----1a2b3c4d5e6f");
    EXPECT_EQ(request.Header("Connection"), "keep-alive");
    EXPECT_EQ(request.Header("Transfer-Encoding"), "") << "the length is announced, not chunked";
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.body.size()));
    // Python's email package reads the same part back.
    ASSERT_EQ(request.multipart.size(), 1u);
    const auto& part = request.multipart[0];
    EXPECT_EQ(part.name, "name");
    EXPECT_EQ(part.contentType, "application/octet-stream");
    EXPECT_TRUE(IsTickName(part.filename, ".bin")) << part.filename;
    EXPECT_EQ(part.data, data);
    std::string expected = "--" + std::string(kBoundary) + "\r\n" +
                           "Content-Disposition:form-data;name=\"name\";filename=\"" + part.filename + "\"\r\n" +
                           "Content-Type:application/octet-stream\r\n\r\n" + data + "\r\n--" + kBoundary + "--\r\n";
    EXPECT_EQ(request.body, expected);
}

TEST_F(TransferTest, UploadNamesAndEdgeFiles) {
    std::string dir = testenv::MakeTempDir("upload");
    std::string dotted = dir + "/a.b";
    std::filesystem::create_directories(dotted);
    struct Case { std::string path; std::string content; const char* extension; } cases[] = {
        {WriteFile(dir, "empty.txt", ""), "", ".txt"},
        {WriteFile(dir, "archive.tar.gzip", "z"), "z", ".gzip"},
        {WriteFile(dir, "data.config2", "c"), "c", ""},
        {WriteFile(dir, "noext", "n"), "n", ""},
        {WriteFile(dotted, "file", "f"), "f", ""},
        {WriteFile(dir, "图表.文档", "cn"), "cn", ".文档"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.Reset();
        wchar_t serverPath[64];
        int32_t length = 64;
        std::wstring widePath = WideFromUtf8(c.path);
        ASSERT_EQ(Qx_Upload(widePath.c_str(), serverPath, &length), 1);
        auto request = OnlyRequest();
        ASSERT_EQ(request.multipart.size(), 1u);
        EXPECT_TRUE(IsTickName(request.multipart[0].filename, c.extension)) << request.multipart[0].filename;
        EXPECT_EQ(request.multipart[0].data, c.content);
        EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.body.size()));
    }
}

TEST_F(TransferTest, UploadFailures) {
    std::string dir = testenv::MakeTempDir("upload");
    std::wstring path = Wide(WriteFile(dir, "a.txt", "abc"));
    struct Case { const char* name; std::string behaviour; } cases[] = {
        {"status 500", R"({"status":500,"json":{"result":"Y","serverPath":"/x"}})"},
        {"status 404", R"({"status":404,"json":{"result":"Y","serverPath":"/x"}})"},
        {"not a success", R"({"json":{"result":"N","serverPath":"/x","error":"full"}})"},
        {"no server path", R"({"json":{"result":"Y"}})"},
        {"not JSON", R"({"text":"stored"})"},
        {"stalled", R"({"stall":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Behave("upload", c.behaviour);
        wchar_t serverPath[16] = L"before";
        int32_t length = 16;
        StallTimeout shortWait(IsStall(c.behaviour));
        EXPECT_EQ(Qx_Upload(path.c_str(), serverPath, &length), -1);
        EXPECT_EQ(std::wstring(serverPath), L"before");
        EXPECT_EQ(length, 16);
    }

    server.Reset();
    wchar_t serverPath[16];
    int32_t length = 16;
    EXPECT_EQ(Qx_Upload(Wide(dir + "/missing.txt").c_str(), serverPath, &length), -1);
    EXPECT_EQ(Qx_Upload(Wide(dir).c_str(), serverPath, &length), -1) << "a folder is no file";
    EXPECT_TRUE(server.Requests().empty()) << "nothing is sent for a file that cannot be read";

    // A server path longer than the buffer is cut to its capacity less one.
    server.Reply("upload", R"({"result":"Y","serverPath":")" + std::string(300, 'p') + R"("})");
    wchar_t longPath[260];
    length = 260;
    ASSERT_EQ(Qx_Upload(path.c_str(), longPath, &length), 1);
    EXPECT_EQ(length, 259);
    EXPECT_EQ(std::wstring(longPath), std::wstring(259, L'p'));
}

TEST_F(TransferTest, DownloadAcceptsUpToTwentyMebibytes) {
    unsigned char* data = nullptr;
    int32_t length = 0;
    std::wstring address = Wide(server.BaseUrl() + "/files/fw.bin?size=20971520");
    ASSERT_EQ(Qx_DownLoadFile(address.c_str(), &data, &length), 1);
    ASSERT_EQ(length, 20971520);
    EXPECT_TRUE(IsPattern(data, size_t(length)));
    EXPECT_EQ(Qx_FreeUnsignedChar(data), 1);

    auto request = OnlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.Header("Accept"), "*/*");
    EXPECT_EQ(request.Header("User-Agent"), "DownLoad_OnLine");

    ASSERT_EQ(Qx_DownLoadFile(Wide(server.BaseUrl() + "/files/one?size=1").c_str(), &data, &length), 1);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(data[0], 0);
    Qx_FreeUnsignedChar(data);
}

TEST_F(TransferTest, DownloadFailures) {
    struct Case { const char* name; std::string behaviour; } cases[] = {
        {"one byte over the limit", R"({"pattern":20971521})"},
        {"no length", R"({"pattern":100,"length":null})"},
        {"length zero", R"({"length":0})"},
        {"negative length", R"({"pattern":10,"length":-5})"},
        {"not a number", R"({"pattern":10,"length":"abc"})"},
        {"status 404", R"({"status":404,"pattern":100})"},
        {"status 302", R"({"status":302,"pattern":100})"},
        {"body shorter than announced", R"({"pattern":100,"length":200})"},
        {"body longer than announced", R"({"pattern":300,"length":200})"},
        {"stalled body", R"({"pattern":100,"stall_body":true})"},
        {"stalled reply", R"({"stall":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Behave("/files/f.bin", c.behaviour);
        unsigned char* data = reinterpret_cast<unsigned char*>(0x1);
        int32_t length = 77;
        auto start = std::chrono::steady_clock::now();
        StallTimeout shortWait(IsStall(c.behaviour));
        EXPECT_EQ(Qx_DownLoadFile(Wide(server.BaseUrl() + "/files/f.bin").c_str(), &data, &length), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
        EXPECT_EQ(data, reinterpret_cast<unsigned char*>(0x1));
        EXPECT_EQ(length, 77);
    }
}

TEST_F(TransferTest, DownloadCompleteWhenServerKeepsConnectionOpen) {
    server.Behave("/files/f.bin", R"({"pattern":300,"hold_open":true})");
    StallTimeout shortWait;
    unsigned char* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(Qx_DownLoadFile(Wide(server.BaseUrl() + "/files/f.bin").c_str(), &data, &length), 1);
    EXPECT_EQ(length, 300);
    EXPECT_TRUE(IsPattern(data, 300));
    Qx_FreeUnsignedChar(data);
}

TEST_F(TransferTest, DownloadServesPlainHttpOnly) {
    SilentListener listener;
    unsigned char* data = nullptr;
    int32_t length = 0;
    for (const char* scheme : {"https", "ftp", "file"}) {
        SCOPED_TRACE(scheme);
        std::string address = std::string(scheme) + "://127.0.0.1:" + std::to_string(listener.Port()) + "/f.bin";
        EXPECT_EQ(Qx_DownLoadFile(Wide(address).c_str(), &data, &length), -1);
    }
    EXPECT_EQ(Qx_DownLoadFile(L"not an address", &data, &length), -1);
    EXPECT_FALSE(listener.SawConnection());
}
