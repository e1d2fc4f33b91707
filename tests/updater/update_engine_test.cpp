// The updater's download engine against a real local HTTP server: results, the
// messages it posts, what it leaves on disk, and a stop that ends a stalled body.
#include "updater/Update/InetFile.h"
#include "updater/Update/InetFiles.h"
#include "updater/Update/TambleUpdateRules.h"
#include "UpdateTestSupport.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;
using updatetest::ReadFile;

namespace {

// The messages of one download, as its owner would receive them.
struct Messages {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<uint32_t> progress;  // byte counts
    uint32_t announcedAtFirstProgress = 0;
    int done = 0;
    uint32_t result = 0xFFFF;
    uint32_t kind = 0;

    CInetFile::Notify Notify() {
        return [this](uint32_t message, uint32_t param, CInetFile* file) {
            std::lock_guard<std::mutex> l(lock);
            kind = InetParamKind(param);
            if (message == WM_INETFILE_PROGRESS) {
                if (progress.empty()) announcedAtFirstProgress = file->AnnouncedLength();
                progress.push_back(InetParamLow(param));
            } else if (message == WM_INETFILE_DONE) {
                ++done;
                result = InetParamLow(param);
            }
            changed.notify_all();
        };
    }
    bool WaitFor(const std::function<bool()>& condition, int ms = 20000) {
        std::unique_lock<std::mutex> l(lock);
        return changed.wait_for(l, std::chrono::milliseconds(ms), condition);
    }
    uint64_t Received() {
        std::lock_guard<std::mutex> l(lock);
        return ReceivedLocked();
    }
    // For wait conditions, which run with the lock held.
    uint64_t ReceivedLocked() const {
        uint64_t sum = 0;
        for (uint32_t n : progress) sum += n;
        return sum;
    }
};

class InetFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        updatetest::BypassProxies();
        s_server = new pmstest::PmsServer();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_server->Ready());
        s_server->Reset();
        dir_ = testenv::ProgramDir() + "/" + kStagingFolderName;
        fs::create_directories(dir_);
    }
    // Runs one download to its end.
    std::unique_ptr<CInetFile> Download(const std::string& address, Messages& messages, std::string name = "") {
        auto file = std::make_unique<CInetFile>();
        file->m_address = address;
        file->m_fileName = name.empty() ? PackageFileName(address) : name;
        file->m_localPath = dir_ + "/" + file->m_fileName;
        file->m_notify = messages.Notify();
        EXPECT_TRUE(file->Start());
        EXPECT_TRUE(messages.WaitFor([&] { return messages.done > 0; })) << address;
        file->WaitForEnd();
        return file;
    }
    std::string Url(const std::string& path) const { return s_server->BaseUrl() + path; }

    static pmstest::PmsServer* s_server;
    std::string dir_;
};
pmstest::PmsServer* InetFileTest::s_server = nullptr;

}  // namespace

TEST_F(InetFileTest, ResultsOfOneDownload) {
    const testenv::ClosedLoopbackPort closed;
    const int closedPort = closed.Port();
    struct Case {
        const char* what;
        std::string behaviour;  // reply of the server at `path`, empty: none set
        std::string path;
        std::string address;
        uint32_t result;
        std::string info;       // expected error info; "*" any non-empty text
        long fileSize;          // of the ".update" file; -1 none
    } cases[] = {
        {"whole body", R"({"pattern": 5000})", "/f/a.bin", Url("/f/a.bin"), 0, "", 5000},
        {"no Content-Length", R"({"pattern": 3000, "length": null})", "/f/b.bin", Url("/f/b.bin"), 0, "", 3000},
        {"empty body", R"({"text": ""})", "/f/empty.bin", Url("/f/empty.bin"), 0, "", 0},
        {"not found", R"({"status": 404, "text": "missing"})", "/f/c.bin", Url("/f/c.bin"), 6,
         "Failed to get server files", -1},
        {"redirect is not followed", R"({"status": 302, "text": ""})", "/f/d.bin", Url("/f/d.bin"), 6,
         "Failed to get server files", -1},
        {"body cut short", R"({"pattern": 1000, "length": 5000})", "/f/e.bin", Url("/f/e.bin"), 2, "*", 1000},
        {"https", "", "", "https://127.0.0.1:1/f/x.bin", 1, "URL Parse error", -1},
        {"no scheme", "", "", "127.0.0.1/f/x.bin", 1, "URL Parse error", -1},
        {"blank inside", "", "", "http://127.0.0.1/a b.bin", 1, "URL Parse error", -1},
        {"unreachable", "", "", "http://127.0.0.1:" + std::to_string(closedPort) + "/f/x.bin", 2, "*", -1},
        {"query in the name", R"({"pattern": 10})", "/f/name", Url("/f/name?x=1"), 7, "Failed to create a local file",
         -1},
        // The request goes to "/" (dot segments resolved); the name is still "..".
        {"name climbs up", R"({"pattern": 10})", "/", Url("/f/.."), 7, "Failed to create a local file", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.behaviour.empty()) s_server->Behave(c.path, c.behaviour);
        Messages messages;
        auto file = Download(c.address, messages);
        EXPECT_EQ(messages.result, c.result);
        EXPECT_EQ(messages.done, 1);
        EXPECT_EQ(messages.kind, CInetFile::kKindUpdate);
        if (c.info == "*")
            EXPECT_FALSE(file->ErrorInfo().empty());
        else
            EXPECT_EQ(file->ErrorInfo(), c.info);
        const std::string temporary = file->TemporaryPath();
        if (c.fileSize < 0) {
            EXPECT_FALSE(fs::exists(temporary));
        } else {
            ASSERT_TRUE(fs::exists(temporary));
            EXPECT_EQ(long(fs::file_size(temporary)), c.fileSize);
            EXPECT_TRUE(pmstest::IsPattern(reinterpret_cast<const unsigned char*>(ReadFile(temporary).data()),
                                           size_t(c.fileSize)));
            EXPECT_EQ(messages.Received(), uint64_t(c.fileSize));
            EXPECT_EQ(file->ReceivedBytes(), uint32_t(c.fileSize));
        }
        for (uint32_t n : messages.progress) EXPECT_LE(n, CInetFile::kChunkSize);
        // The engine never writes the final name.
        if (IsPlainPackageName(file->m_fileName)) {
            EXPECT_FALSE(fs::exists(file->m_localPath));
        }
    }
}

TEST_F(InetFileTest, ChunksLengthAndRequestHeaders) {
    s_server->Behave("/f/big.bin", R"({"pattern": 10000})");
    Messages messages;
    auto file = Download(Url("/f/big.bin"), messages);
    EXPECT_EQ(messages.result, 0u);
    EXPECT_EQ(messages.announcedAtFirstProgress, 10000u);  // known when the first chunk is reported
    ASSERT_EQ(messages.progress.size(), 10u);              // 1024-byte chunks
    EXPECT_EQ(messages.progress.back(), 10000u - 9 * 1024);
    auto requests = s_server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Update - TambleEx");
    EXPECT_EQ(requests[0].Header("Accept"), "*/*");

    // A reply without Content-Length announces 0 and still completes.
    s_server->Behave("/f/nolength.bin", R"({"pattern": 2048, "length": null})");
    Messages second;
    auto other = Download(Url("/f/nolength.bin"), second);
    EXPECT_EQ(second.result, 0u);
    EXPECT_EQ(other->AnnouncedLength(), 0u);
}

TEST_F(InetFileTest, StopEndsAStalledBodyAtOnce) {
    // Long time-outs: only the stop request can end these downloads in time.
    CInetFile::SetTimeouts(30, 3600);
    for (const char* behaviour : {R"({"pattern": 100000, "stall_after": 3000})", R"({"pattern": 100, "stall_body": true})"}) {
        SCOPED_TRACE(behaviour);
        s_server->Behave("/f/stall.bin", behaviour);
        Messages messages;
        auto file = std::make_unique<CInetFile>();
        file->m_address = Url("/f/stall.bin");
        file->m_fileName = "stall.bin";
        file->m_localPath = dir_ + "/stall.bin";
        file->m_notify = messages.Notify();
        const std::string temporary = file->TemporaryPath();
        ASSERT_TRUE(file->Start());
        const bool partBody = std::string(behaviour).find("stall_after") != std::string::npos;
        if (partBody) {
            ASSERT_TRUE(messages.WaitFor([&] { return messages.ReceivedLocked() >= 3000; }));
        } else {
            // The request has reached the server, which now sends nothing more.
            for (int i = 0; i < 2000 && s_server->Requests().empty(); ++i) messages.WaitFor([] { return false; }, 10);
            ASSERT_EQ(s_server->Requests().size(), 1u);
        }
        file.reset();  // destroying a running download stops it and waits for its thread
        EXPECT_EQ(messages.done, 1);
        EXPECT_EQ(messages.result, 8u);
        if (partBody) {
            // What arrived stays where it was written.
            ASSERT_TRUE(fs::exists(temporary));
            EXPECT_EQ(fs::file_size(temporary), 3000u);
        }
        s_server->Reset();
    }
    CInetFile::SetTimeouts(30, 60);
}

TEST_F(InetFileTest, WriteFailureAfterTheFileWasCreated) {
    s_server->Behave("/f/large.bin", R"({"pattern": 50000})");
    // The file may grow to 4096 bytes; the next write fails with the system's error.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Messages messages;
    auto file = Download(Url("/f/large.bin"), messages);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(messages.result, 7u);
    EXPECT_EQ(file->ErrorInfo(), std::strerror(EFBIG));
    EXPECT_EQ(fs::file_size(file->TemporaryPath()), 4096u);
}

TEST_F(InetFileTest, AQuickEndLeavesTheObjectReusable) {
    Messages messages;
    auto file = Download("https://127.0.0.1:1/x.bin", messages);
    EXPECT_EQ(messages.result, 1u);
    EXPECT_TRUE(file->IsIdle());
    file->WaitForEnd();  // returns at once: the done event stays signalled
    // Started again after its end: counted, and it runs to a second result.
    file->m_address = Url("/f/again.bin");
    s_server->Behave("/f/again.bin", R"({"pattern": 10})");
    ASSERT_TRUE(file->Start());
    ASSERT_TRUE(messages.WaitFor([&] { return messages.done == 2; }));
    file->WaitForEnd();
    EXPECT_EQ(messages.result, 0u);
    EXPECT_EQ(file->StartCount(), 2u);
}

TEST(InetFiles, QueueKeepsOrderAndDestroysWhatItRemoves) {
    CInetFiles queue;
    EXPECT_EQ(queue.GetHead(), nullptr);
    auto* first = new CInetFile;
    auto* second = new CInetFile;
    queue.Add(first);
    queue.Add(second);
    EXPECT_EQ(queue.GetCount(), 2u);
    EXPECT_EQ(queue.GetHead(), first);
    queue.Remove(first);
    EXPECT_EQ(queue.GetHead(), second);
    queue.Remove(first);  // no longer queued: nothing happens
    EXPECT_EQ(queue.GetCount(), 1u);
    queue.RemoveAll();
    EXPECT_EQ(queue.GetCount(), 0u);
}
