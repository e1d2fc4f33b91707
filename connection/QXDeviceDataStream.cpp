/*
 * Sends commands to one device over a network or serial transport and collects what comes back in
 * one growing buffer, m_buffer, whose first m_received bytes are valid. Open or OpenLogPort
 * installs the transport; a write marks a reply as pending, and the next read clears that mark and
 * starts the buffer afresh. Bytes that arrive behind a reply can be set aside in m_afterReply,
 * which later reads serve before they ask the transport. The flags m_busy, m_reading and m_abort
 * coordinate the writers, the read loops and IdentifyDevice.
 */
#include "connection/QXDeviceDataStream.h"
#include "connection/TraceMasks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include <wx/filename.h>
#include <wx/log.h>

#include "connection/FirmwareUpgradeEngine.h"
#include "connection/NetFrame.h"
#include "connection/ReplyFrames.h"
#include "connection/RpcSerialSocket.h"
#include "connection/RpcSocket.h"
#include "connection/TestDataReceiver.h"
#include "platform/CodePage.h"
#include "platform/Tick.h"

namespace {

// A reply is recognised by these six bytes: 0x02, 0x01 and four ASCII zeros.
const uint8_t kHeader[6] = {0x02, 0x01, '0', '0', '0', '0'};

// Index of the first byte of the pair 0x3B 0x03 that ends a reply, or -1. The bound i + 1 < count
// keeps the second byte inside the data, so a pair of which only the first byte has arrived is not
// found yet.
int FindEndMark(const uint8_t* bytes, uint32_t count, uint32_t from) {
    for (uint32_t i = from; i + 1 < count; ++i) {
        if (bytes[i] == 0x3B && bytes[i + 1] == 0x03) return static_cast<int>(i);
    }
    return -1;
}

int FindHeader(const uint8_t* bytes, uint32_t count, uint32_t from = 0) {
    for (uint32_t i = from; i + 6 <= count; ++i) {
        if (std::memcmp(bytes + i, kHeader, 6) == 0) return static_cast<int>(i);
    }
    return -1;
}

// The comparison is strict: a limit of 60 has elapsed at 61 ms, not at 60.
bool StreamElapsed(uint32_t start, int64_t ms) { return static_cast<int64_t>(platform::GetTickMs() - start) > ms; }

}  // namespace

// The buffer's size, not its vector capacity, is the room for reading, so it must be filled here.
// EnsureRoom doubles that size and would loop for ever from zero.
CQXDeviceDataStream::CQXDeviceDataStream() { m_buffer.assign(kInitialReceive, 0); }

CQXDeviceDataStream::~CQXDeviceDataStream() {
    m_abort = 1;
    if (m_transport) {
        m_transport->Close();
        m_transport.reset();
    }
    FreeAllPackets();
}

// ------------------------------------------------------------------ life cycle

CRpcBaseSocket* CQXDeviceDataStream::CreateSocket(DeviceRecord* record) {
    // Every connection type other than the network one gets the serial socket. The caller owns the
    // returned object.
    if (!record) return nullptr;
    if (record->connectionType == kConnectionNetwork) return new CRpcSocket(record);
    return new CRpcSerialSocket(record);
}

// Connects to the record and returns 1, or 0 on failure. A record whose linkHandle is not zero
// counts as open and is refused. m_abort stays set while the transport is exchanged, so that a
// read loop still running on the old one gives up, and both later exits clear it.
int CQXDeviceDataStream::Open(DeviceRecord* record, int pollingMode) {
    if (!record || record->linkHandle != 0) return 0;
    m_abort = 1;
    if (m_transport) m_transport->Close();
    // A transport of the other kind cannot serve the record.
    if (m_transport && (dynamic_cast<CRpcSocket*>(m_transport.get()) != nullptr) !=
                           (record->connectionType == kConnectionNetwork)) {
        m_transport.reset();
    }
    // The transport is moved out until the open has succeeded. On failure the local pointer
    // destroys it, which leaves m_transport null and not holding a closed link.
    std::unique_ptr<CRpcBaseSocket> transport = std::move(m_transport);
    if (transport) transport->SetRecord(record);
    else transport.reset(CreateSocket(record));
    const uintptr_t handle = transport->Open();
    record->linkHandle = handle;
    if (!handle) {
        transport->Close();
        m_abort = 0;
        return 0;
    }
    transport->SetPollingMode(static_cast<uint8_t>(pollingMode));
    m_transport = std::move(transport);
    // Only the raw pointer is kept, so the record must outlive its use here; ChangeSerialField
    // writes into it later.
    m_record = record;
    m_afterReply.clear();
    m_abort = 0;
    if (m_transport->IsOpen()) m_transport->Clean(0);
    return 1;
}

// Replaces the transport by a connection to the device's log port. The new socket is connected
// before the old one is closed, so a failed connect leaves the present connection as it was. A
// logPort of 0 is refused without trying.
int CQXDeviceDataStream::OpenLogPort(DeviceRecord* record) {
    if (!record || record->connectionType != kConnectionNetwork || record->netInfo.logPort == 0) return 0;
    auto socket = std::make_unique<CRpcSocket>(record);
    if (!socket->ConnectLogPort()) return 0;
    socket->SetPollingMode(0);
    socket->Clean(0);
    if (m_transport) m_transport->Close();
    m_transport = std::move(socket);
    m_record = record;
    m_afterReply.clear();
    return 1;
}

// Closes and opens the same transport object again, with the record it already has. The kept bytes
// belong to the old connection and are dropped once the new one stands.
int CQXDeviceDataStream::ReOpen() {
    if (!m_transport) {
        wxLogTrace(kConnectionTrace, wxT("+++++++++++++++++++++++ ReOpen error1"));
        return 0;
    }
    m_transport->Close();
    if (!m_transport->Open()) {
        wxLogTrace(kConnectionTrace, wxT("+++++++++++++++++++++++ ReOpen error2"));
        m_transport->Close();
        return 0;
    }
    wxLogTrace(kConnectionTrace, wxT("+++++++++++++++++++++++ ReOpen ok"));
    m_afterReply.clear();
    if (m_transport->IsOpen()) m_transport->Clean(0);
    return 1;
}

// Stores one serial setting in the record and applies the whole block.
int CQXDeviceDataStream::ChangeSerialField(const std::function<void(qxds_serial_port&)>& set) {
    if (!TransportOpen() || !m_record) return 0;
    set(m_record->serialSettings);
    // The cast hands the record's serial block over as qxds_com_settings, so the two structures
    // must agree in layout over the fields the transport reads.
    return m_transport->ChangeSerialSettings(reinterpret_cast<const qxds_com_settings*>(&m_record->serialSettings));
}

int CQXDeviceDataStream::SetBaudRate(uint32_t baud) {
    return ChangeSerialField([&](qxds_serial_port& s) { s.baud = baud; });
}
int CQXDeviceDataStream::SetDataBits(uint8_t bits) {
    return ChangeSerialField([&](qxds_serial_port& s) { s.byte_size = bits; });
}
int CQXDeviceDataStream::SetParity(uint8_t parity) {
    return ChangeSerialField([&](qxds_serial_port& s) { s.parity = parity; });
}
int CQXDeviceDataStream::SetStopBits(uint8_t stopBits) {
    return ChangeSerialField([&](qxds_serial_port& s) { s.stop_bits = stopBits; });
}

// The file's extension, compared without regard to case, picks the route: "ifp" goes to the
// upgrade engine, anything else to the transport's own file update. `variant` matters only for the
// second route.
int CQXDeviceDataStream::UpdateFirmware(const wchar_t* path, qxds_update_status* status, int variant) {
    if (!m_transport || !path) return 0;
    m_transport->Clean(0);
    const wxString extension = wxFileName(wxString(path)).GetExt();
    if (extension.CmpNoCase(wxT("ifp")) == 0) {
        return FirmwareUpgradeEngine::Instance().Upgrade(m_transport.get(), wxString(path), status);
    }
    return m_transport->UpdateFirmwareFile(path, kAllFirmwareParts, status, nullptr, variant);
}

// ------------------------------------------------------------------ writing

int CQXDeviceDataStream::WriteCommand(const wchar_t* text, int length, bool cleanFirst) {
    // `length` counts wide characters, so `text` needs no terminating null. A local connection
    // that has closed is opened again here, while a closed network connection makes the write
    // fail.
    if (m_busy || !text || length < 0 || !m_transport) return 0;
    if (!m_transport->IsOpen()) {
        if (IsNetwork() || !ReOpen()) return 0;
    }
    bool lossy = false;
    const std::string bytes =
        platform::WideToCodePage(std::wstring_view(text, static_cast<size_t>(length)), platform::OemCodePage(), &lossy);
    // No bytes from a text that had characters means the conversion failed. An empty command,
    // length 0, is let through.
    if (bytes.empty() && length > 0) return 0;
    // Stays set until BeginRead clears it; IdentifyDevice waits on it so as not to cut in between
    // a command and its reply.
    m_replyPending = 1;
    m_reading = 0;
    if (cleanFirst) m_transport->Clean(0);
    return m_transport->Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

int CQXDeviceDataStream::WriteChunked(const uint8_t* bytes, uint32_t length, bool cleanFirst) {
    if (m_busy || !TransportOpen() || !bytes) return 0;
    m_replyPending = 1;
    m_reading = 0;
    if (cleanFirst) m_transport->Clean(0);
    const bool network = IsNetwork();
    // Example: 5000 bytes go over the network as 2048, 2048 and 904, each after a 10 ms pause, and
    // over a local link as one write after 40 ms.
    const uint32_t chunk = network ? 2048 : 8192;
    const uint32_t pause = network ? 10 : 40;
    int result = 0;
    for (uint32_t at = 0; at < length; at += chunk) {
        platform::SleepMs(pause);
        // Checked after each pause, so an abort stops between chunks; the device has then received
        // only the first part of the data.
        if (m_abort) return 0;
        result = m_transport->Write(bytes + at, std::min(chunk, length - at));
    }
    return result;
}

int CQXDeviceDataStream::SendRawQuery(const wchar_t* command, uint8_t* reply, uint32_t* size) {
    // Sends one framed command and reads the answer straight into the caller's memory, leaving
    // m_buffer and m_received alone. It does not look at m_busy, which lets IdentifyDevice use it
    // while that flag turns the other calls away. *size is the room on entry and the number of
    // bytes read on return; the early failures leave it unchanged.
    if (!command || !reply || !size || !m_transport) return 0;
    std::wstring frame;
    if (!BuildSingleCommandFrame(command, frame)) return 0;
    const std::string bytes = platform::WideToCodePage(frame, platform::OemCodePage());
    if (bytes.size() > 512) return 0;
    if (m_transport->IsOpen()) m_transport->Clean(0);
    if (!m_transport->Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()))) {
        return 0;
    }
    const uint32_t n = m_transport->ReadUntil(reply, *size, 800, kNextTimeoutDefault, kReplyEndMark, 2);
    *size = n;
    return n > 0 ? 1 : 0;
}

// ------------------------------------------------------------------ buffer

bool CQXDeviceDataStream::GrowTo(uint64_t capacity) {
    // Only ever enlarges, and keeps the bytes held. A refusal, whether by the kMaxReceive limit or
    // for want of memory, leaves the buffer usable at its old size. Growing may move the data, so
    // pointers into m_buffer must be fetched again afterwards.
    if (capacity <= m_buffer.size()) return true;
    if (capacity > kMaxReceive) return false;
    try {
        m_buffer.resize(static_cast<size_t>(capacity), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Doubles the buffer while fewer than `room` bytes are free after the held ones.
bool CQXDeviceDataStream::EnsureRoom(uint64_t room) {
    // Example: a buffer of 1000 bytes with 900 held and room 500 has 100 free, so it doubles to
    // 2000, which leaves 1100. The unsigned subtraction relies on m_received never exceeding the
    // buffer's size.
    uint64_t capacity = m_buffer.size();
    while (capacity - m_received < room) capacity *= 2;
    return GrowTo(capacity);
}

// Forgets the held bytes by count alone; the old contents stay in memory, and m_afterReply is not
// touched.
void CQXDeviceDataStream::BeginRead() {
    m_received = 0;
    m_replyPending = 0;
}

void CQXDeviceDataStream::ClearBuffer() { std::fill(m_buffer.begin(), m_buffer.end(), 0); }

void CQXDeviceDataStream::DropFront(uint32_t count) {
    // Clamped so that a count above m_received empties the buffer instead of wrapping below zero.
    // The two ranges can overlap, hence memmove.
    count = std::min(count, m_received);
    std::memmove(m_buffer.data(), m_buffer.data() + count, m_received - count);
    m_received -= count;
}

// True tells the reader to stop collecting, which is not always a whole reply: with checkHeader, a
// first difference from the header also gives true. A partial header that matches so far gives
// false.
bool CQXDeviceDataStream::IsReplyComplete(bool checkHeader) const {
    if (m_received == 0) return false;
    const uint8_t* b = m_buffer.data();
    if (checkHeader) {
        for (uint32_t i = 0; i < std::min<uint32_t>(6, m_received); ++i) {
            if (b[i] != kHeader[i]) return true;  // not a reply: the caller passes it on
        }
    }
    // Eight bytes are the least a reply can have: the six of the header and the two of the end
    // mark.
    if (m_received < 8) return false;
    // The usual case, a mark at the very end, is tested first; the search is for a mark with
    // further bytes behind it.
    if (b[m_received - 2] == 0x3B && b[m_received - 1] == 0x03) return true;
    return FindEndMark(b, m_received, 8) >= 0;
}

int CQXDeviceDataStream::FindReplyHeader() const {
    // Zero for fewer than six bytes makes ReadReply stop and keep them. Exactly six bytes reach
    // this point from ReadReply only after they differed from the header, so they cannot be one.
    if (m_received < 6) return 0;
    if (m_received == 6) return -1;
    return FindHeader(m_buffer.data(), m_received);
}

int CQXDeviceDataStream::FindReplyHeaderStrict() const {
    // Unlike FindReplyHeader, too few bytes count as "not found yet", so the image reader goes on
    // reading.
    if (m_received < 8) return -1;
    return FindHeader(m_buffer.data(), m_received);
}

// *end is exclusive, just past the mark, and both outputs are -1 on failure. Example: two stray
// bytes, the header at 2, two bytes of text and the mark at 10 give start 2 and end 12.
bool CQXDeviceDataStream::FindReplyBounds(const uint8_t* bytes, uint32_t count, int* start, int* end) {
    if (start) *start = -1;
    if (end) *end = -1;
    if (!bytes) return false;
    const int s = FindHeader(bytes, count);
    if (s < 0) return false;
    const int e = FindEndMark(bytes, count, static_cast<uint32_t>(s) + 6);
    if (e < 0) return false;
    if (start) *start = s;
    if (end) *end = e + 2;
    return true;
}

// The returned pointer is into m_text and lasts only until the next call of this method or
// BufferToWide, which share that string.
const wchar_t* CQXDeviceDataStream::BytesToWide(const uint8_t* bytes, uint32_t length, uint32_t* count) {
    m_text = DeviceBytesToText(bytes, length);
    if (count) *count = static_cast<uint32_t>(m_text.size());
    return m_text.c_str();
}

const wchar_t* CQXDeviceDataStream::BufferToWide(uint32_t* count) {
    m_text = platform::CodePageToWide(
        std::string_view(reinterpret_cast<const char*>(m_buffer.data()), m_received), platform::AnsiCodePage());
    if (count) *count = static_cast<uint32_t>(m_text.size());
    return m_text.c_str();
}

// ------------------------------------------------------------------ reading

int CQXDeviceDataStream::ReadReply(int32_t timeoutMs, PacketList* packets, bool checkHeader, bool split) {
    // Collects a reply in passes until it is complete, a pass brings nothing, or timeoutMs has run
    // out; a timeoutMs of 0 sets no overall limit. With `split`, data the device sent ahead of the
    // reply goes to HandlePushedData. A result of 1 means that bytes are held, not that the reply
    // is whole.
    if (m_busy) return 0;
    BeginRead();
    if (!TransportOpen()) return 0;
    m_reading = 1;
    uint32_t start = platform::GetTickMs();
    ClearBuffer();
    bool handedOver = false;
    for (;;) {
        const int32_t readTimeout = m_readTimeout;
        // The shorter of the two times counts, unless timeoutMs is 0: with a read timeout of 1000,
        // 60 waits 60 ms and 0 waits 1000 ms.
        const uint32_t wait = static_cast<uint32_t>(timeoutMs != 0 && timeoutMs < readTimeout ? timeoutMs : readTimeout);
        const uint32_t passStart = platform::GetTickMs();
        const uint32_t room = std::min<uint32_t>(kReadStep, static_cast<uint32_t>(m_buffer.size()) - m_received);
        const uint32_t n = m_transport->ReadUntil(m_buffer.data() + m_received, room, wait, kNextTimeoutDefault,
                                                  kReplyEndMark, 2);
        // A lost link still lets the bytes of earlier passes be reported, whereas an abort returns
        // 0 whatever is held.
        if (LinkLost()) break;
        if (m_abort) {
            m_reading = 0;
            return 0;
        }
        if (n == 0) break;
        m_received += n;
        if (!EnsureRoom(kReadStep)) break;  // beyond the largest reply: keep what is held
        if (IsReplyComplete(checkHeader)) {
            if (!split) break;
            const int header = FindReplyHeader();
            if (header == 0) break;
            // No header in what is held means that all of it was pushed by the device, so it is
            // handed on and collecting starts again at the front. handedOver is false for the
            // first piece of this call and true for later ones.
            if (header < 0) {
                HandlePushedData(m_buffer.data(), m_received, handedOver, m_pushedMode, packets);
                handedOver = true;
                m_received = 0;
            } else {
                HandlePushedData(m_buffer.data(), static_cast<uint32_t>(header), handedOver, m_pushedMode, packets);
                DropFront(static_cast<uint32_t>(header));
                break;
            }
        }
        if (timeoutMs != 0) {
            if (StreamElapsed(start, timeoutMs)) break;
        } else if (m_received == 0 && StreamElapsed(passStart, 15000)) {
            break;
        } else {
            start = platform::GetTickMs();
        }
    }
    m_reading = 0;
    return m_received > 0 ? 1 : 0;
}

int CQXDeviceDataStream::WaitReply(int32_t timeoutMs) {
    // With `split` off nothing is handed over, so this list stays empty and only satisfies the
    // signature.
    PacketList own;
    return ReadReply(timeoutMs, &own, true, false);
}

int CQXDeviceDataStream::ReadReplyLimited(uint32_t count) {
    // Reads until `count` bytes are held, a reply is complete, or about two seconds have passed;
    // an empty pass alone does not end it.
    if (m_busy) return 0;
    BeginRead();
    if (!TransportOpen() || count == 0) return 0;
    m_reading = 1;
    const uint32_t start = platform::GetTickMs();
    while (m_received < count && !StreamElapsed(start, 2000)) {
        // Each pass may bring up to `count` bytes on top of those held, so that much must be free:
        // with 60 of 100 held, the next pass can take the total to 160.
        if (!EnsureRoom(count)) break;
        const uint32_t wait = static_cast<uint32_t>(std::min<int32_t>(m_readTimeout, 2000));
        const uint32_t n = m_transport->ReadUntil(m_buffer.data() + m_received, count, wait, kNextTimeoutDefault,
                                                  kReplyEndMark, 2);
        if (m_abort) {
            m_reading = 0;
            return 0;
        }
        m_received += n;
        if (IsReplyComplete(true)) break;
        if (LinkLost()) break;
    }
    m_reading = 0;
    return m_received > 0 ? 1 : 0;
}

int CQXDeviceDataStream::ReadCount(uint32_t count, int32_t timeoutMs, const std::atomic<int>* continueFlag) {
    // Uses the plain Read, not ReadUntil, so an end mark among the bytes does not cut the data
    // short. The bytes kept after a reply came first and are taken first; what exceeds `count`
    // stays kept. A null continueFlag means no outside stop.
    if (m_busy) return 0;
    BeginRead();
    if (!TransportOpen() || count == 0) return 0;
    if (!m_afterReply.empty()) {
        const uint32_t kept = std::min<uint32_t>(count, static_cast<uint32_t>(m_afterReply.size()));
        if (!GrowTo(kept)) return 0;
        std::memcpy(m_buffer.data(), m_afterReply.data(), kept);
        m_afterReply.erase(m_afterReply.begin(), m_afterReply.begin() + kept);
        m_received = kept;
    }
    m_reading = 1;
    const uint32_t start = platform::GetTickMs();
    while (m_received < count && (!continueFlag || *continueFlag) && !StreamElapsed(start, timeoutMs)) {
        // Example: a 1000-byte buffer with 900 held and a count of 2000 grows to 1000 * 2 + 2000 *
        // 2 = 6000 bytes.
        if (m_buffer.size() - m_received < count && !GrowTo(uint64_t{m_buffer.size()} * 2 + uint64_t{count} * 2)) break;
        const uint32_t n = m_transport->Read(m_buffer.data() + m_received, count - m_received, 60);
        if (m_abort) {
            m_reading = 0;
            return 0;
        }
        // One empty read of 60 ms ends the call, even when timeoutMs is far from used up.
        if (n == 0) break;
        m_received += n;
    }
    m_reading = 0;
    return m_received > 0 ? 1 : 0;
}

int CQXDeviceDataStream::ReadIncoming() {
    // Returns 0 for nothing, 1 for bytes of a serial stream and 2 for the body of one network
    // frame. Kept bytes are served before the transport is read, which preserves the order of
    // arrival.
    if (m_busy || !m_transport) return 0;
    m_frameKept = false;
    if (!m_afterReply.empty()) {
        if (const int kept = ReadIncomingKept()) return kept;
    }
    if (IsNetwork()) {
        m_reading = 1;
        m_received = 0;
        const int32_t n = m_transport->ReadFrame(60);
        int result = 0;
        // A frame without a body is still a frame: the result is 2 with m_received at 0.
        if (n >= 0) {
            uint32_t length = 0;
            const uint8_t* body = m_transport->GetFrame(&length);
            if (length <= m_buffer.size() || GrowTo(uint64_t{length} * 2)) {
                if (length) std::memcpy(m_buffer.data(), body, length);
                m_received = length;
                result = 2;
            }
        }
        m_reading = 0;
        return result;
    }
    if (!m_transport->IsOpen() && !ReOpen()) return 0;
    return WaitReply(60) ? 1 : 0;
}

static_assert(CQXDeviceDataStream::kMaxBytesAfterReply > netframe::kHeaderSize + netframe::kMaxPayload,
              "a kept network frame of the largest size fits");

// A serial link gives up all its kept bytes at once. A network link gives one frame per call,
// stripped of its header, and leaves the frames behind it for later calls.
int CQXDeviceDataStream::ReadIncomingKept() {
    if (!IsNetwork()) {
        const auto n = static_cast<uint32_t>(m_afterReply.size());
        BeginRead();
        if (!GrowTo(n)) return 0;
        std::memcpy(m_buffer.data(), m_afterReply.data(), n);
        m_received = n;
        m_afterReply.clear();
        return 1;
    }
    if (!CompleteKeptFrame()) {
        m_afterReply.clear();  // no whole frame: nothing a reader could take
        return 0;
    }
    const uint32_t payload = ReadBigEndian32(m_afterReply.data() + 8);
    const size_t whole = netframe::kHeaderSize + size_t{payload};
    BeginRead();
    if (!GrowTo(payload)) {
        m_afterReply.clear();
        return 0;
    }
    std::memcpy(m_buffer.data(), m_afterReply.data() + netframe::kHeaderSize, payload);
    m_received = payload;
    // Kind and type are copied out before the erase below removes the header; LastFrameKind and
    // LastFrameType answer from these copies while m_frameKept is set.
    m_keptFrameKind = m_afterReply[6];
    m_keptFrameType = m_afterReply[7];
    m_frameKept = true;
    m_afterReply.erase(m_afterReply.begin(), m_afterReply.begin() + static_cast<std::ptrdiff_t>(whole));
    return 2;
}

// Brings the kept bytes to start with one whole frame: what precedes the first magic is removed,
// then the header and the payload are read to their full length. False when there is no magic, the
// length is too large, or the rest does not come in time.
bool CQXDeviceDataStream::CompleteKeptFrame() {
    const int magic = FindFrameMagic(m_afterReply.data(), m_afterReply.size());
    if (magic < 0) return false;
    m_afterReply.erase(m_afterReply.begin(), m_afterReply.begin() + magic);
    // The device is still sending the frame that the reply's read cut: its rest is
    // read now, before a write's clean-first could drop it.
    auto readUpTo = [this](size_t want) {
        const uint32_t start = platform::GetTickMs();
        while (m_afterReply.size() < want && !m_abort && m_transport && m_transport->IsAlive() &&
               !StreamElapsed(start, m_readTimeout)) {
            uint8_t piece[4096];
            // Never asks for more than is missing, so the start of a following frame stays in the
            // transport for ReadFrame.
            const uint32_t n = m_transport->Read(
                piece, static_cast<uint32_t>(std::min<size_t>(sizeof piece, want - m_afterReply.size())), 60);
            m_afterReply.insert(m_afterReply.end(), piece, piece + n);
        }
        return m_afterReply.size() >= want;
    };
    if (!readUpTo(netframe::kHeaderSize)) return false;
    const uint32_t payload = ReadBigEndian32(m_afterReply.data() + 8);
    // The length is checked before the second read, so that an impossible size does not cost a
    // wait for bytes that will not come.
    return payload <= netframe::kMaxPayload && readUpTo(netframe::kHeaderSize + size_t{payload});
}

void CQXDeviceDataStream::KeepBytesAfterReply() {
    int start = -1, end = -1;
    if (!FindReplyBounds(m_buffer.data(), m_received, &start, &end) || static_cast<uint32_t>(end) >= m_received) return;
    // Only when nothing was kept before must the new bytes begin a frame of their own. Otherwise
    // they continue what is already kept, and their frames are completed when ReadIncomingKept
    // reaches them.
    const bool first = m_afterReply.empty();
    m_afterReply.insert(m_afterReply.end(), m_buffer.data() + end, m_buffer.data() + m_received);
    m_received = static_cast<uint32_t>(end);
    if (first && IsNetwork() && !CompleteKeptFrame()) m_afterReply.clear();
    if (m_afterReply.size() > kMaxBytesAfterReply) DropKeptOverBound();
}

// Removes the oldest bytes in whole frames until the rest fits. Example with a bound of 100:
// frames of 60, 50 and 40 bytes make 150, and dropping the first leaves 90. A serial stream has no
// frame borders to cut at, so it loses everything, as does a network store whose frames cannot be
// followed.
void CQXDeviceDataStream::DropKeptOverBound() {
    const size_t size = m_afterReply.size();
    size_t drop = size;
    if (IsNetwork()) {
        const uint8_t* kept = m_afterReply.data();
        size_t at = 0;
        while (size - at > kMaxBytesAfterReply && at + netframe::kHeaderSize <= size && IsFrameMagic(kept + at)) {
            const uint32_t payload = ReadBigEndian32(kept + at + 8);
            if (payload > netframe::kMaxPayload) break;
            at += netframe::kHeaderSize + payload;
        }
        // What stays starts with the header of a frame that was counted to.
        if (size - at <= kMaxBytesAfterReply && at + 6 <= size && IsFrameMagic(kept + at)) drop = at;
    }
    m_afterReply.erase(m_afterReply.begin(), m_afterReply.begin() + static_cast<std::ptrdiff_t>(drop));
    wxLogTrace(kConnectionTrace, wxT("bytes kept after replies over %u: the oldest %zu dropped, %zu kept"),
               kMaxBytesAfterReply, drop, m_afterReply.size());
}

// Hands the kept bytes over and empties the store, so a second call returns nothing. The string is
// built from the range and may contain zero bytes.
std::string CQXDeviceDataStream::TakeBytesAfterReply() {
    std::string bytes(m_afterReply.begin(), m_afterReply.end());
    m_afterReply.clear();
    return bytes;
}

uint8_t CQXDeviceDataStream::LastFrameKind() const {
    if (m_frameKept) return m_keptFrameKind;
    return m_transport ? m_transport->LastFrameKind() : 0;
}

uint8_t CQXDeviceDataStream::LastFrameType() const {
    if (m_frameKept) return m_keptFrameType;
    return m_transport ? m_transport->LastFrameType() : 0;
}

// Writes into the buffer at `position` but leaves m_received to the caller. It repeats reads of up
// to 1000 ms until something arrives, the link is lost, an abort is seen or timeoutMs has passed,
// so it can overrun timeoutMs by about one read.
uint32_t CQXDeviceDataStream::ReadSome(uint32_t position, uint32_t maximum, uint32_t timeoutMs) {
    if (!m_transport || position >= m_buffer.size()) return 0;
    maximum = std::min({maximum, kReadStep, static_cast<uint32_t>(m_buffer.size()) - position});
    const uint32_t start = platform::GetTickMs();
    for (;;) {
        const uint32_t n =
            m_transport->ReadUntil(m_buffer.data() + position, maximum, 1000, kNextTimeoutDefault, kReplyEndMark, 2);
        if (n > 0) return n;
        if (LinkLost() || m_abort) return 0;
        if (StreamElapsed(start, timeoutMs)) return 0;
        if (!m_transport->PollingMode()) platform::SleepMs(1);
    }
}

int CQXDeviceDataStream::ReadBinaryReply(PacketList* packets) {
    return ReadImageReply(-1, false, false, 0, nullptr, packets, nullptr);
}

namespace {

// Reads a decimal number of at most `maxDigits` ended by `letter` at *at.
bool ReadNumber(const uint8_t* b, uint32_t count, uint32_t* at, char letter, int maxChars, uint64_t* value) {
    // maxChars includes the closing letter, so 10 allows nine digits. "12N" gives 12 and leaves
    // *at behind the N; a letter without digits, another character or a missing letter gives
    // false, with *at already moved.
    uint64_t v = 0;
    for (int i = 0; i < maxChars && *at < count; ++i) {
        const uint8_t c = b[(*at)++];
        if (c == static_cast<uint8_t>(letter)) {
            if (i == 0) return false;
            *value = v;
            return true;
        }
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return false;
}

// Position just after the n-th occurrence of `letter` from `from`, within `limit` bytes.
bool SkipPastNth(const uint8_t* b, uint32_t count, uint32_t* at, char letter, uint64_t n, uint32_t limit) {
    // Example: in "1H2H" from 0, the second H puts *at at 4. On failure, and for n = 0, *at does
    // not move.
    if (n == 0) return true;
    const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(count, uint64_t{*at} + limit));
    for (uint32_t i = *at; i < end; ++i) {
        if (b[i] == static_cast<uint8_t>(letter) && --n == 0) {
            *at = i + 1;
            return true;
        }
    }
    return false;
}

// NeedMore also stands for a description that does not parse, since the caller's response is the
// same: read on and try again. Text is a reply that ended early and carries no image.
enum class ImageHeader { NeedMore, Total, Text };

// The total length of an image reply held at the front of b, from its image
// description and its 8 hexadecimal size digits.
ImageHeader ParseImageHeader(const uint8_t* b, uint32_t count, int type, bool first, bool second, int extra,
                             uint64_t* total) {
    // Below 64 bytes any end mark makes this a text reply. With more bytes only a mark at 8 to 25
    // does, because image data may contain the same pair.
    if (count < 64) return FindEndMark(b, count, 8) >= 0 ? ImageHeader::Text : ImageHeader::NeedMore;
    const int mark = FindEndMark(b, count, 8);
    if (mark >= 8 && mark <= 25) return ImageHeader::Text;
    // The length of the part before the description depends on the two options. With neither set
    // and no extra, L is 12 and the description starts at 7 + 12 = 19.
    uint32_t L = first ? (second ? 10 : 8) : (second ? 14 : 12);
    if (extra >= 1) L += static_cast<uint32_t>(extra);
    const uint32_t descStart = 7 + L;
    uint32_t at = descStart;
    if (at >= count) return ImageHeader::NeedMore;
    if (first) {
        if (!SkipPastNth(b, count, &at, 'H', 1, 63)) return ImageHeader::NeedMore;
    } else if (type == 2 || type == 3) {
        if (!SkipPastNth(b, count, &at, 'H', 4, 8095)) return ImageHeader::NeedMore;
    } else if (type == 4 || type == 5) {
        uint64_t n = 0, v = 0;
        if (!ReadNumber(b, count, &at, 'N', 10, &n)) return ImageHeader::NeedMore;
        if (n > 0) {
            if (type == 5) {
                for (char letter : {'C', 'X', 'D', 'A', 'Q'}) {
                    if (!ReadNumber(b, count, &at, letter, 10, &v)) return ImageHeader::NeedMore;
                }
            }
            if (!ReadNumber(b, count, &at, 'M', 10, &v) || !ReadNumber(b, count, &at, 'S', 10, &v)) {
                return ImageHeader::NeedMore;
            }
            // Each of the n entries counts for four H fields, so n = 3 skips past the twelfth H.
            if (!SkipPastNth(b, count, &at, 'H', 4 * n, count)) return ImageHeader::NeedMore;
        }
    } else if (type == 6) {
        // Four hexadecimal digits give the length of the part that follows them: "001A" is 26, so
        // `at` moves on by 30.
        if (at + 4 > count) return ImageHeader::NeedMore;
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>(b[at + i]);
            const int d = std::isxdigit(static_cast<unsigned char>(c)) ? std::stoi(std::string(1, c), nullptr, 16) : -1;
            if (d < 0) return ImageHeader::NeedMore;
            n = n * 16 + static_cast<uint32_t>(d);
        }
        at += 4 + n;
    }
    if (at + 8 > count) return ImageHeader::NeedMore;
    // Example: L = 12, a description of 20 bytes and the digits "00000100" (256) give a total of
    // 256 + 12 + 20 + 18 = 306. The 18 covers the seven bytes before L, these eight digits and
    // three more bytes.
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = static_cast<char>(b[at + i]);
        if (!std::isxdigit(static_cast<unsigned char>(c))) return ImageHeader::NeedMore;
        size = size * 16 + static_cast<uint64_t>(std::stoi(std::string(1, c), nullptr, 16));
    }
    *total = size + L + (at - descStart) + 18;
    return ImageHeader::Total;
}

}  // namespace

// imageType -1: a counted binary reply (total = little-endian u32 at 13..16 + 3).
int CQXDeviceDataStream::ReadImageReply(int imageType, bool firstOption, bool secondOption, int extraLength,
                                        const std::atomic<int>* cancel, PacketList* packets, int* textOnly) {
    // Reads a reply whose length is stated inside it, because an end mark proves nothing in binary
    // data. It finds the header, works out the total, then reads up to exactly that many bytes.
    // For a text reply it returns 0 with *textOnly at 1, and the text stays in the buffer.
    if (textOnly) *textOnly = 0;
    if (m_busy) return 0;
    BeginRead();
    if (!TransportOpen()) return 0;
    const bool image = imageType >= 0;
    m_reading = 1;
    const uint32_t start = platform::GetTickMs();
    uint64_t total = 0;  // 0: not yet known
    int empty = 0;
    bool handedOver = false;
    bool headerAtFront = false;
    for (;;) {
        const uint32_t passStart = platform::GetTickMs();
        uint32_t want = kReadStep;
        // Once the total is known only the missing bytes are asked for, so that data following the
        // image is left for a later read.
        if (total > m_received) want = static_cast<uint32_t>(std::min<uint64_t>(kReadStep, total - m_received));
        const uint32_t n = ReadSome(m_received, want, 4000);
        if (m_abort) {
            m_reading = 0;
            return 0;
        }
        if (LinkLost()) break;
        if (n == 0) {
            // `cancel` is looked at only when a read came back empty; while data keeps flowing the
            // image is read on.
            if (image && cancel && *cancel) {
                m_received = 0;
                m_reading = 0;
                return 0;
            }
            if (image && total == 0 && IsReplyComplete(true)) break;
            ++empty;
            // Two empty reads in a row end the wait when nothing has arrived, five once a part is
            // held. Arriving bytes reset the count.
            if (empty >= (m_received == 0 ? 2 : 5)) break;
            if (m_received == 0 && StreamElapsed(passStart, 5000)) break;
            platform::SleepMs(1);
            continue;
        }
        empty = 0;
        m_received += n;
        if (!headerAtFront) {
            const int header = FindReplyHeaderStrict();
            if (header < 0) {
                if (StreamElapsed(start, 60000)) break;
            } else {
                if (header > 0) {
                    // Only a short run ahead of the header is passed on as pushed data; one of
                    // kInitialReceive bytes or more is dropped unseen.
                    if (static_cast<uint32_t>(header) < kInitialReceive) {
                        HandlePushedData(m_buffer.data(), static_cast<uint32_t>(header), handedOver, m_pushedMode,
                                         packets);
                        handedOver = true;
                    }
                    DropFront(static_cast<uint32_t>(header));
                }
                headerAtFront = true;
            }
        }
        if (headerAtFront && total == 0) {
            if (!image) {
                if (m_received >= 17) {
                    const uint8_t* b = m_buffer.data();
                    // Example: the bytes 10 02 00 00 (hexadecimal) at 13 to 16 are 528, lowest
                    // byte first, and the total becomes 531.
                    const uint32_t size = uint32_t{b[13]} | (uint32_t{b[14]} << 8) | (uint32_t{b[15]} << 16) |
                                          (uint32_t{b[16]} << 24);
                    total = uint64_t{size} + 3;
                }
            } else {
                uint64_t t = 0;
                switch (ParseImageHeader(m_buffer.data(), m_received, imageType, firstOption, secondOption,
                                         extraLength, &t)) {
                case ImageHeader::Text: {
                    if (textOnly) *textOnly = 1;
                    const int mark = FindEndMark(m_buffer.data(), m_received, 8);
                    const uint32_t end = static_cast<uint32_t>(mark) + 2;
                    if (end < m_received) {
                        HandlePushedData(m_buffer.data() + end, m_received - end, true, m_pushedMode, packets);
                    }
                    m_reading = 0;
                    return 0;
                }
                case ImageHeader::Total: total = t; break;
                case ImageHeader::NeedMore: break;
                }
            }
            // A total beyond the largest reply is the device's error, not a size to wait for.
            if (total > kMaxReceive) {
                m_received = 0;
                break;
            }
        }
        if (!EnsureRoom(kReadStep)) break;
        if (total != 0 && m_received >= total) {
            const uint32_t end = static_cast<uint32_t>(total);
            // Up to 8095 surplus bytes are handed on as pushed data and a larger surplus is
            // discarded. Either way m_received is cut back to the reply itself.
            if (m_received > end && m_received - end < 8096) {
                HandlePushedData(m_buffer.data() + end, m_received - end, true, m_pushedMode, packets);
            }
            m_received = end;
            break;
        }
    }
    m_reading = 0;
    return m_received > 0 ? 1 : 0;
}

// Returns 1 when the device answers the ILLSCN query in the expected form, after running that
// setting through its values. Otherwise it sends the two SCNTRG commands and returns 0 whatever
// they bring.
int CQXDeviceDataStream::IdentifyDevice() {
    m_busy = 1;
    while (m_replyPending || m_reading) {
        if (m_abort) {
            m_busy = 0;
            return 0;
        }
        platform::SleepMs(50);
    }
    platform::SleepMs(25);
    uint8_t reply[128];
    uint32_t size = sizeof reply;
    // Byte 13 carries the present value, 14 must be the acknowledgement 0x06, and 15 and 16 are
    // the end mark. The size is tested first so that bytes never received are not judged.
    if (SendRawQuery(L"ILLSCN*", reply, &size) && size >= 17 && reply[14] == 0x06 && reply[15] == ';' &&
        reply[16] == 0x03) {
        const wchar_t current = static_cast<wchar_t>(reply[13]);
        // The value read above is sent last, so the setting ends where it began: a device at 1 is
        // sent 0, 2 and then 1.
        for (std::wstring command : {std::wstring(L"#ILLSCN0"), std::wstring(L"#ILLSCN2"),
                                     std::wstring(L"#ILLSCN") + current}) {
            platform::SleepMs(25);
            // Set anew for each command, because SendRawQuery replaces the room with the number of
            // bytes it received.
            uint32_t n = sizeof reply;
            SendRawQuery(command.c_str(), reply, &n);
        }
        m_busy = 0;
        return 1;
    }
    for (const wchar_t* command : {L"#SCNTRG1", L"#SCNTRG0"}) {
        platform::SleepMs(25);
        uint32_t n = sizeof reply;
        SendRawQuery(command, reply, &n);
    }
    m_busy = 0;
    return 0;
}
