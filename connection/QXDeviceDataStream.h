#pragma once
// One open connection to one device: the transport that matches the record, the
// writes of command frames in the OEM code page, and the reads of framed text
// replies, counted binary and image replies and whatever else arrives into one
// growing receive buffer. Bytes that arrive ahead of a reply are data the device
// pushed; they become decode-result packets.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "connection/DecodeResult.h"
#include "connection/DeviceRecord.h"
#include "connection/PushedData.h"
#include "connection/RfidTagReport.h"
#include "connection/RpcBaseSocket.h"

struct qxds_update_status;

// What to do with pushed data.
enum : int32_t { kPushedMakePackets = 0, kPushedDrop = 1, kPushedToReadTest = 2 };

using PacketList = std::vector<DecodeResult*>;

// One code inside a block of binary result packets (STX, 0x00, length, kind,
// code, check byte): its kind byte and where its bytes lie in the block.
struct BinaryResultBody {
    uint8_t kind = 0;
    size_t at = 0;
    size_t length = 0;
};
// A block that is nothing but binary result packets back to back, each with its
// size and check byte right, gives the code of each: the bytes after the kind
// byte up to the check byte, without the final 0x00 of a ';' packet. Any other
// block (plain text, a bad check byte, a cut packet, bytes between packets) gives
// false.
bool SplitBinaryResultBlock(const uint8_t* bytes, size_t length, std::vector<BinaryResultBody>& bodies);

class CQXDeviceDataStream {
public:
    static constexpr uint32_t kInitialReceive = 409600;
    static constexpr uint32_t kReadStep = 40960;
    static constexpr int32_t kDefaultReadTimeoutMs = 2000;
    // The receive buffer never grows past this: a device that announces or sends
    // more is cut off (the reply is refused as broken).
    static constexpr uint64_t kMaxReceive = 256ull << 20;
    static constexpr uint64_t kLogFileBytes = 52428800;  // 50 MiB per log file
    // Frames of pushed data above this length are not decoded.
    static constexpr uint32_t kMaxPushedFrame = 10240;

    CQXDeviceDataStream();
    virtual ~CQXDeviceDataStream();
    CQXDeviceDataStream(const CQXDeviceDataStream&) = delete;
    CQXDeviceDataStream& operator=(const CQXDeviceDataStream&) = delete;

    // Life cycle.
    CRpcBaseSocket* CreateSocket(DeviceRecord* record);
    int Open(DeviceRecord* record, int pollingMode);
    int OpenLogPort(DeviceRecord* record);
    int ReOpen();
    int SetBaudRate(uint32_t baud);
    int SetDataBits(uint8_t bits);
    int SetParity(uint8_t parity);
    int SetStopBits(uint8_t stopBits);
    // A file whose extension is "ifp" goes through the firmware package engine;
    // others go to the transport with every part.
    int UpdateFirmware(const wchar_t* path, qxds_update_status* status, int variant);

    // Writing.
    int WriteCommand(const wchar_t* text, int length, bool cleanFirst);
    int WriteChunked(const uint8_t* bytes, uint32_t length, bool cleanFirst);
    int SendRawQuery(const wchar_t* command, uint8_t* reply, uint32_t* size);

    // Reading; each returns 1 when bytes are held (ReadIncoming: 2 for a frame).
    int ReadReply(int32_t timeoutMs, PacketList* packets, bool checkHeader, bool split);
    int WaitReply(int32_t timeoutMs);
    int ReadReplyLimited(uint32_t count);
    int ReadCount(uint32_t count, int32_t timeoutMs, const std::atomic<int>* continueFlag);
    int ReadIncoming();
    int ReadBinaryReply(PacketList* packets);
    int ReadImageReply(int imageType, bool firstOption, bool secondOption, int extraLength,
                       const std::atomic<int>* cancel, PacketList* packets, int* textOnly);
    uint32_t ReadSome(uint32_t position, uint32_t maximum, uint32_t timeoutMs);

    // Bytes that came in the same read as a reply, after its end, are the device's
    // pushed data (a decode that follows the answer at once). KeepBytesAfterReply
    // moves them out of the received bytes, which then end with the reply; the
    // pushed-data reads (ReadIncoming, ReadCount) hand them over before they read
    // the link, and a write's clean-first leaves them alone. At most
    // kMaxBytesAfterReply are held (a network frame of the largest size and a
    // little more): the oldest go first, and only whole (see DropKeptOverBound).
    static constexpr uint32_t kMaxBytesAfterReply = (8u << 20) + 4096;
    void KeepBytesAfterReply();
    bool HasBytesAfterReply() const { return !m_afterReply.empty(); }
    std::string TakeBytesAfterReply();
    // Kind and type of the network frame the last ReadIncoming took.
    uint8_t LastFrameKind() const;
    uint8_t LastFrameType() const;

    // Text and conversion.
    bool IsReplyComplete(bool checkHeader) const;
    int FindReplyHeader() const;
    int FindReplyHeaderStrict() const;
    static bool FindReplyBounds(const uint8_t* bytes, uint32_t count, int* start, int* end);
    const wchar_t* BytesToWide(const uint8_t* bytes, uint32_t length, uint32_t* count);
    const wchar_t* BufferToWide(uint32_t* count);
    static bool IsValidUtf8(const uint8_t* bytes, uint32_t length) { return IsValidUtf8Bytes(bytes, length); }
    int IdentifyDevice();

    // Pushed data.
    void HandlePushedData(const uint8_t* bytes, uint32_t length, bool keepPackets, int32_t mode, PacketList* packets);
    const wchar_t* TakeResultPackets(bool checkBinary, int* isBinary, uint8_t* kind, uint32_t* count,
                                     PacketList* packets, bool keepPackets);
    int ParseOwnResults(const uint8_t* payload, uint32_t length, bool keep, PacketList* packets);
    int ParseGroupResults(const uint8_t* payload, uint32_t length, bool keep, PacketList* packets);
    int MakeTextPacket(const uint8_t* payload, uint32_t length, PacketList* packets);
    int ReadTagReport(RfidTagReport* report);
    // Writes a log that the device sends after the log command into files
    // "<base>_<n>.QXlog" of at most 50 MiB; *total gets the size the device announced.
    int DownloadLog(const wxString& baseName, uint32_t* total);
    // Decode results are records of the connection's pool: the lists that reads
    // fill point into it, the next read may reuse them, and nobody else deletes
    // them. A caller done with a list gives its records back (records of another
    // pool and records already free are left alone); the list is emptied.
    DecodeResult* GetFreePacket();
    void ReturnPackets(PacketList& packets);
    void RecycleAllPackets();
    void FreeAllPackets();
    size_t OwnedPacketCount() const { return m_packets.size(); }
    size_t FreePacketCount() const { return m_free.size(); }

    // State.
    void SetAbort(bool on) { m_abort = on ? 1 : 0; }
    bool IsAborted() const { return m_abort != 0; }
    void SetReadTimeout(int32_t ms) { m_readTimeout = ms; }
    int32_t ReadTimeout() const { return m_readTimeout; }
    void SetPushedDataMode(int32_t mode) { m_pushedMode = mode; }
    int32_t PushedDataMode() const { return m_pushedMode; }
    const uint8_t* ReceivedBytes() const { return m_buffer.data(); }
    uint32_t ReceivedLength() const { return m_received; }
    CRpcBaseSocket* Transport() const { return m_transport.get(); }
    // The record the connection serves (set by Open; parsers read its owner texts).
    void SetRecord(DeviceRecord* record) { m_record = record; }
    DeviceRecord* Record() const { return m_record; }
    bool IsNetwork() const { return m_record && m_record->connectionType == kConnectionNetwork; }
    bool IsBusy() const { return m_busy != 0; }

private:
    bool TransportOpen() const { return m_transport && m_transport->IsOpen(); }
    // The reply a read waits for cannot come: the link died, or it was rebuilt
    // after the command went out (a network reconnect), and the device keeps
    // pushing its results on the new link, which would keep the wait alive.
    bool LinkLost() const { return !m_transport->IsAlive() || m_transport->LinkRebuiltSinceWrite(); }
    int ChangeSerialField(const std::function<void(qxds_serial_port&)>& set);
    bool EnsureRoom(uint64_t room);
    bool GrowTo(uint64_t capacity);
    void BeginRead();
    void ClearBuffer();
    void DropFront(uint32_t count);
    ResultOwner Owner() const;
    // ReadIncoming from the bytes kept after a reply: 1 for serial bytes, 2 for a
    // network frame (completed from the link when it was cut), 0 when none is held.
    int ReadIncomingKept();
    // Brings the kept bytes back under kMaxBytesAfterReply without ever cutting
    // inside a frame: a cut would leave its payload (image bytes) in front, where
    // the next search for a frame start could take a run of them for a header and
    // hand a made-up frame to the readers. A network device's oldest frames go
    // whole, counted by the lengths in their headers; bytes that cannot be counted
    // so (serial bytes have no frames) go all together. Logs what was dropped.
    void DropKeptOverBound();
    // Drops what comes before the first kept network frame and reads the rest of
    // that frame from the link; false when there is no whole frame.
    bool CompleteKeptFrame();

    std::atomic<int> m_abort{0};
    std::atomic<int32_t> m_readTimeout{kDefaultReadTimeoutMs};
    std::vector<uint8_t> m_buffer;  // its size is the receive capacity
    uint32_t m_received = 0;
    std::wstring m_text;
    std::unique_ptr<CRpcBaseSocket> m_transport;
    DeviceRecord* m_record = nullptr;
    std::atomic<int> m_busy{0};
    std::atomic<int> m_replyPending{0};
    std::atomic<int> m_reading{0};
    std::vector<std::unique_ptr<DecodeResult>> m_packets;
    std::vector<DecodeResult*> m_free;
    std::atomic<int32_t> m_pushedMode{kPushedMakePackets};
    std::vector<uint8_t> m_afterReply;
    bool m_frameKept = false;  // the last ReadIncoming took a kept frame
    uint8_t m_keptFrameKind = 0, m_keptFrameType = 0;
};
