// The pushed-data side of a device connection: packets, result payloads, RFID
// status packets and log downloads.
#include <algorithm>
#include "connection/TraceMasks.h"
#include <cctype>
#include <cstdio>
#include <cstring>

#include <wx/log.h>

#include "connection/NetFrame.h"
#include "connection/QXDeviceDataStream.h"
#include "connection/TestDataReceiver.h"
#include "platform/Tick.h"

namespace {
uint32_t BigEndian16(const uint8_t* b) { return (uint32_t{b[0]} << 8) | b[1]; }
bool Elapsed(uint32_t start, int64_t ms) { return static_cast<int64_t>(platform::GetTickMs() - start) > ms; }
}  // namespace

// Devices differ in whether the length field counts the kind byte or only the
// code; where it counts the kind byte, the ';' packet carries a 0x00 after its
// code, which is no part of it. A '6' packet has no such byte: its last byte
// before the check byte is the code's, 0x00 or not.
bool SplitBinaryResultBlock(const uint8_t* bytes, size_t length, std::vector<BinaryResultBody>& bodies) {
    bodies.clear();
    if (!bytes) return false;
    size_t at = 0;
    while (at < length) {
        const size_t left = length - at;
        if (left < 6 || bytes[at] != 0x02 || bytes[at + 1] != 0x00) return false;
        const uint8_t kind = bytes[at + 4];
        const size_t size = BigEndian16(bytes + at + 2) + 5 + (kind == ';' ? 1 : 0);
        if (size > left || !CheckResultPacket(bytes + at, size, nullptr)) return false;
        BinaryResultBody body{kind, at + 5, size - 6};
        if (kind == ';' && body.length > 0 && bytes[body.at + body.length - 1] == 0x00) --body.length;
        bodies.push_back(body);
        at += size;
    }
    return !bodies.empty();
}

DecodeResult* CQXDeviceDataStream::GetFreePacket() {
    if (!m_free.empty()) {
        DecodeResult* packet = m_free.front();
        m_free.erase(m_free.begin());
        packet->Reset();
        return packet;
    }
    m_packets.push_back(std::make_unique<DecodeResult>());
    return m_packets.back().get();
}

void CQXDeviceDataStream::ReturnPackets(PacketList& packets) {
    for (DecodeResult* packet : packets) {
        if (!packet || std::find(m_free.begin(), m_free.end(), packet) != m_free.end()) continue;
        const bool ours = std::any_of(m_packets.begin(), m_packets.end(),
                                      [packet](const std::unique_ptr<DecodeResult>& p) { return p.get() == packet; });
        if (ours) m_free.push_back(packet);
    }
    packets.clear();
}

void CQXDeviceDataStream::RecycleAllPackets() {
    m_free.clear();
    for (auto& p : m_packets) m_free.push_back(p.get());
}

void CQXDeviceDataStream::FreeAllPackets() {
    m_free.clear();
    m_packets.clear();
}

ResultOwner CQXDeviceDataStream::Owner() const {
    ResultOwner owner;
    if (m_record) {
        owner.serial = wxString(m_record->netInfo.serialNumber);
        owner.mac = wxString(m_record->netInfo.macAddress);
        owner.ip = wxString(m_record->netInfo.ipAddress);
    }
    return owner;
}

void CQXDeviceDataStream::HandlePushedData(const uint8_t* bytes, uint32_t length, bool keepPackets, int32_t mode,
                                           PacketList* packets) {
    if (!bytes || length == 0) return;
    if (mode == kPushedDrop) return;
    if (mode == kPushedToReadTest) {
        if (!AppendTestData(bytes, length)) wxLogTrace(kConnectionTrace, wxT("+++++++++++++++ ERROR DLG = NULL +++++++++++++++"));
        return;
    }
    if (!keepPackets) RecycleAllPackets();
    if (IsNetwork()) {
        uint32_t pos = 0;
        while (pos < length) {
            const int found = FindFrameMagic(bytes + pos, length - pos);
            if (found < 0) break;
            const uint32_t at = pos + static_cast<uint32_t>(found);
            if (uint64_t{at} + netframe::kHeaderSize > length) break;
            const uint8_t kind = bytes[at + 6], type = bytes[at + 7];
            const uint32_t payload = ReadBigEndian32(bytes + at + 8);
            if (payload == 0 || payload > kMaxPushedFrame) {
                pos = at + 6;  // not a frame: look past its magic
                continue;
            }
            if (uint64_t{at} + netframe::kHeaderSize + payload > length) break;
            const uint8_t* body = bytes + at + netframe::kHeaderSize;
            if (kind == netframe::kKindText && type == netframe::kTypeText) MakeTextPacket(body, payload, packets);
            else if (kind == netframe::kKindText && type == netframe::kTypeGroupItems)
                ParseGroupResults(body, payload, true, packets);
            else ParseOwnResults(body, payload, true, packets);
            pos = at + netframe::kHeaderSize + payload;
        }
        return;
    }
    DecodeResult* packet = GetFreePacket();
    packet->dataBytes.assign(bytes, bytes + length);
    packet->dataLength = static_cast<int32_t>(length);
    packet->dataText = DeviceBytesToText(bytes, length);
    if (packets) packets->push_back(packet);
}

const wchar_t* CQXDeviceDataStream::TakeResultPackets(bool checkBinary, int* isBinary, uint8_t* kind,
                                                      uint32_t* count, PacketList* packets, bool keepPackets) {
    if (isBinary) *isBinary = 0;
    if (count) *count = 0;
    if (IsNetwork() && m_transport) {
        const uint8_t frameKind = LastFrameKind(), frameType = LastFrameType();
        const int ok = frameKind == netframe::kKindText && frameType == netframe::kTypeGroupItems
                           ? ParseGroupResults(m_buffer.data(), m_received, keepPackets, packets)
                           : ParseOwnResults(m_buffer.data(), m_received, keepPackets, packets);
        if (!ok) return nullptr;
        return BytesToWide(m_buffer.data(), m_received, count);
    }
    if (checkBinary) {
        // A binary result packet frames the code: header, kind and check byte are
        // left out of what is shown, copied and exported, and one read may bring
        // several packets.
        std::vector<BinaryResultBody> bodies;
        if (SplitBinaryResultBlock(m_buffer.data(), m_received, bodies)) {
            if (isBinary) *isBinary = 1;
            if (kind) *kind = bodies.front().kind;
            if (!keepPackets) RecycleAllPackets();
            std::wstring all;
            for (const BinaryResultBody& b : bodies) {
                DecodeResult* packet = GetFreePacket();
                const uint8_t* code = m_buffer.data() + b.at;
                packet->dataBytes.assign(code, code + b.length);
                packet->dataLength = static_cast<int32_t>(b.length);
                packet->dataText = DeviceBytesToText(code, b.length);
                // The kind byte is the code's type, as the console names it.
                packet->symbologyId = b.kind;
                all += packet->dataText;
                if (packets) packets->push_back(packet);
            }
            m_text = std::move(all);
            if (count) *count = static_cast<uint32_t>(m_text.size());
            return m_text.c_str();
        }
        uint8_t k = 0;
        CheckResultPacket(m_buffer.data(), m_received, &k);
        if (kind) *kind = k;
    }
    if (!keepPackets) RecycleAllPackets();
    DecodeResult* packet = GetFreePacket();
    packet->dataBytes.assign(m_buffer.data(), m_buffer.data() + m_received);
    packet->dataLength = static_cast<int32_t>(m_received);
    uint32_t characters = 0;
    const wchar_t* text = BytesToWide(m_buffer.data(), m_received, &characters);
    if (!text) return nullptr;
    packet->dataText.assign(text, characters);
    if (count) *count = characters;
    if (packets) packets->push_back(packet);
    return text;
}

int CQXDeviceDataStream::ParseOwnResults(const uint8_t* payload, uint32_t length, bool keep, PacketList* packets) {
    if (!keep) RecycleAllPackets();
    if (!payload) return 0;
    const int data = FindBytes(payload, length, "Total Barcode Data");
    if (data < 0) return 0;
    int32_t total = ReadIntValue(payload, static_cast<size_t>(data), "Total Barcode Length");
    if (total < 0) total = 0;
    uint64_t at = static_cast<uint64_t>(data) + static_cast<uint64_t>(total) + 20;
    if (at + 5 > length) return 0;
    const ResultOwner owner = Owner();
    DecodeResult* packet = nullptr;
    bool first = true;
    while (at + 5 <= length && payload[at] == 0x10 && payload[at + 1] == netframe::kTypeOwnItem) {
        const uint32_t item = BigEndian16(payload + at + 3);
        if (at + item + 5 > length) break;
        if (!packet) packet = GetFreePacket();
        if (ParseBarcodeItem(payload + at + 5, item, packet, owner)) {
            packet->firstCode = first ? 1 : 0;
            first = false;
            if (packets) packets->push_back(packet);
            packet = nullptr;
        } else {
            packet->Reset();
        }
        at += item + 6;
    }
    if (packet) {
        // An item that failed left its packet unused: give it back.
        m_free.push_back(packet);
    }
    return 1;
}

int CQXDeviceDataStream::ParseGroupResults(const uint8_t* payload, uint32_t length, bool keep, PacketList* packets) {
    if (!keep) RecycleAllPackets();
    if (!payload) return 0;
    const uint8_t* first = static_cast<const uint8_t*>(std::memchr(payload, 0x10, length));
    if (!first) return 0;
    uint64_t at = static_cast<uint64_t>(first - payload);
    if (at + 5 > length) return 0;
    while (at + 5 <= length && payload[at + 1] == netframe::kTypeGroupItems) {
        const uint32_t item = BigEndian16(payload + at + 3);
        if (at + 5 + item > length) break;
        DecodeResult* packet = GetFreePacket();
        if (ParseGroupItem(payload + at + 5, item, packet)) {
            packet->firstCode = 1;
            if (packets) packets->push_back(packet);
        } else {
            m_free.push_back(packet);
        }
        at += 5 + item;
        if (at >= length || payload[at] != 0x10) break;
    }
    return 1;
}

int CQXDeviceDataStream::MakeTextPacket(const uint8_t* payload, uint32_t length, PacketList* packets) {
    if (!payload) return 0;
    DecodeResult* packet = GetFreePacket();
    packet->dataBytes.assign(payload, payload + length);
    packet->dataLength = static_cast<int32_t>(length);
    packet->dataText = DeviceBytesToText(payload, length);
    if (packets) packets->push_back(packet);
    return 1;
}

// ------------------------------------------------------------------ RFID

int CQXDeviceDataStream::ReadTagReport(RfidTagReport* report) {
    if (!m_transport || !m_record || m_abort || !report) return 0;
    m_received = 0;
    if (!m_transport->IsOpen()) return 0;
    // Only this connection's own buffer is emptied: bytes waiting on the link may
    // be the packet the reader is sending.
    ClearBuffer();
    const int32_t oldTimeout = m_readTimeout;
    m_readTimeout = 300;
    struct Restore {
        CQXDeviceDataStream* self;
        int32_t old;
        ~Restore() {
            if (old > 0) self->SetReadTimeout(old);
        }
    } restore{this, oldTimeout};

    using rfidpacket::kHeaderSize;
    using rfidpacket::kSync;
    if (!GrowTo(kHeaderSize + 0x10000)) return 0;  // the largest packet, L = 65535
    uint8_t* p = m_buffer.data();
    // The hunt gives up after 200 ms without a single sync byte, or after 2000 ms
    // once a partial match was made. A byte that breaks a match is dropped, not
    // tried as the first sync byte.
    const uint32_t huntStart = platform::GetTickMs();
    int matched = 0;
    bool partial = false;
    while (matched < 4) {
        if (m_abort || Elapsed(huntStart, partial ? 2000 : 200)) return 0;
        uint8_t b = 0;
        if (m_transport->Read(&b, 1, 1) != 1) {
            platform::SleepMs(1);
            continue;
        }
        if (b == kSync[matched]) {
            ++matched;
            partial = true;
        } else {
            matched = 0;
        }
    }
    std::memcpy(p, kSync, sizeof(kSync));
    // Reads `want` bytes to `to` within `limit` ms of the call.
    auto readAll = [&](uint8_t* to, uint32_t want, int64_t limit) {
        const uint32_t start = platform::GetTickMs();
        uint32_t got = 0;
        while (got < want) {
            if (m_abort || Elapsed(start, limit)) return false;
            const uint32_t n = m_transport->Read(to + got, want - got, 300);
            if (n == 0) platform::SleepMs(1);
            got += n;
        }
        return true;
    };
    if (!readAll(p + 4, 2, 200)) return 0;
    const uint32_t length = BigEndian16(p + 4);
    if (length == 0) return 0;
    if (!readAll(p + kHeaderSize, length + 1, 2000)) return 0;
    m_received = kHeaderSize + length + 1;
    return DecodeRfidPacket(p, m_received, report) ? 1 : 0;
}

// ------------------------------------------------------------------ logs

namespace {

FILE* CreateLogFile(const wxString& base, int number) {
    const wxString name = wxString::Format(wxT("%s_%d.QXlog"), base, number);
    return std::fopen(name.utf8_str().data(), "wb");
}

bool WriteBytes(FILE* file, const uint8_t* bytes, size_t n) { return n == 0 || std::fwrite(bytes, 1, n, file) == n; }

}  // namespace

// The log goes to its files as it arrives, cut at the same 50 MiB boundaries as
// if each file were written whole: the reader never stalls on a 50 MiB write
// while the device keeps sending, and the buffer stays small.
int CQXDeviceDataStream::DownloadLog(const wxString& baseName, uint32_t* total) {
    if (total) *total = 0;
    if (!TransportOpen()) return 0;
    int number = 0;
    FILE* file = CreateLogFile(baseName, number);
    if (!file) return 0;
    m_received = 0;
    const uint32_t start = platform::GetTickMs();
    constexpr uint32_t kLeadBytes = 21;  // reply bytes ahead of the log
    constexpr uint32_t kTailBytes = 3;   // ACK ';' ETX after it
    bool headerFound = false;
    bool expectedKnown = false;
    uint64_t expected = 0;  // reply length the device announced
    uint64_t consumed = 0;  // reply bytes already taken out of the buffer
    uint64_t inFile = 0;
    auto writeOut = [&](const uint8_t* bytes, uint64_t n) -> bool {
        while (n > 0) {
            const uint64_t piece = std::min<uint64_t>(n, kLogFileBytes - inFile);
            if (!WriteBytes(file, bytes, static_cast<size_t>(piece))) return false;
            bytes += piece;
            n -= piece;
            inFile += piece;
            if (inFile == kLogFileBytes) {
                std::fclose(file);
                file = CreateLogFile(baseName, ++number);
                if (!file) return false;
                inFile = 0;
            }
        }
        return true;
    };
    for (;;) {
        const uint32_t n = ReadSome(m_received, kReadStep, 2000);
        if (m_abort) {
            std::fclose(file);
            return 0;
        }
        if (!m_transport->IsAlive() || n == 0) break;
        m_received += n;
        if (!headerFound) {
            const int header = FindReplyHeaderStrict();
            if (header < 0) {
                if (Elapsed(start, 10000)) break;
                if (m_received > 8) DropFront(m_received - 8);  // keep a possible start of the header
                continue;
            }
            DropFront(static_cast<uint32_t>(header));
            headerFound = true;
        }
        if (!expectedKnown) {
            if (m_received > 20) {
                uint32_t v = 0;
                bool digits = true;
                for (int i = 13; i <= 20; ++i) {
                    const int c = m_buffer[i];
                    if (!std::isxdigit(c)) digits = false;
                    else v = v * 16 + static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
                }
                if (!digits) break;  // not a log reply
                if (total) *total = v;
                expected = uint64_t{v} + 16;
                expectedKnown = true;
            } else if (IsReplyComplete(true)) {
                break;
            }
        }
        if (expectedKnown) {
            const uint32_t lead = consumed == 0 ? kLeadBytes : 0;
            if (m_received > lead + kTailBytes) {
                const uint32_t keep = m_received - kTailBytes;  // the last bytes may be the reply's end
                if (!writeOut(m_buffer.data() + lead, keep - lead)) {
                    if (file) std::fclose(file);
                    return 0;
                }
                consumed += keep;
                DropFront(keep);
            }
            if (consumed + m_received >= expected) break;
        }
        if (!EnsureRoom(kReadStep)) break;
    }
    const bool any = consumed + m_received > 0;
    if (!expectedKnown && m_received > kLeadBytes + kTailBytes) {
        // A short reply: what it held goes to the file all the same.
        writeOut(m_buffer.data() + kLeadBytes, m_received - kLeadBytes - kTailBytes);
    }
    if (file) std::fclose(file);
    return any ? 1 : 0;
}
