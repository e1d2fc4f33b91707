#pragma once
// One download: fetches an HTTP address on a thread of its own into a local file
// and reports each written chunk and the final result through a notify function.
//
// Result codes: 0 complete, 1 the address is not an http address, 2 the transfer
// failed (the error info is the transfer's own message), 6 the reply's status is not
// 200 (no file is created), 7 the local file could not be created or written,
// 8 stopped on request. A stopped or failed download leaves what it wrote.
#include "updater/Update/OrvelThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

constexpr uint32_t WM_INETFILE_PROGRESS = 1124;
constexpr uint32_t WM_INETFILE_DONE = 1125;

class CInetFile : public COrvelThread {
public:
    // Called on the download's thread: the message (WM_INETFILE_PROGRESS or
    // WM_INETFILE_DONE), its first parameter (kind and byte count or result) and the
    // download. The function must only queue the message for its owner.
    using Notify = std::function<void(uint32_t message, uint32_t param, CInetFile* file)>;
    static constexpr uint32_t kKindUpdate = 1;
    static constexpr size_t kChunkSize = 1024;

    class CInetFileException {
    public:
        explicit CInetFileException(uint32_t code) : m_code(code) {}
        uint32_t Code() const { return m_code; }

    private:
        uint32_t m_code;
    };

    CInetFile() = default;
    // Asks a running download to stop and waits for its thread.
    ~CInetFile() override;

    // Counts the start, waits for a previous run, clears the stop flag and starts the
    // thread; false when no thread could be started.
    bool Start();
    void Run() override;
    void RequestStop() { m_stop.store(true); }

    // Filled in by the owner before the first Start.
    std::string m_address;
    std::string m_fileName;
    std::string m_localPath;  // the body goes to this path with ".update" appended
    uint32_t m_kind = kKindUpdate;
    Notify m_notify;

    uint32_t StartCount() const { return m_startCount; }
    uint32_t ReceivedBytes() const { return m_received.load(); }
    // The reply's Content-Length (its leading digits), 0 when missing; read after a
    // progress message.
    uint32_t AnnouncedLength() const { return m_announced.load(); }
    // The text that goes with a failed result; read after the result message.
    std::string ErrorInfo() const;
    std::string ErrorText() const;
    std::string TemporaryPath() const { return m_localPath + ".update"; }

    // Longest wait for a connection, and for a reply that sends nothing at all.
    static void SetTimeouts(long connectSeconds, long stallSeconds);

private:
    struct Transfer;
    void Post(uint32_t message, uint32_t low);
    void SetError(uint32_t code, const std::string& info);

    std::atomic<bool> m_stop{false};
    uint32_t m_startCount = 0;
    std::atomic<uint32_t> m_received{0};
    std::atomic<uint32_t> m_announced{0};
    mutable std::mutex m_errorLock;
    std::string m_errorText = "Connect server fail";
    std::string m_errorInfo;
};
