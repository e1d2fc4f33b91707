/*
 * Collects pushed device bytes and cuts result packets and command replies out of them.
 * AppendTestData adds at the end; ParseTestBuffer searches from the front, hands a find to
 * ParseTestReply or CutPacket, and removes it together with everything before it. Since one call
 * takes at most one item, the caller repeats it until it returns false, then appends more. Packet
 * text goes through ParseReadTestJson, and the finished record moves to the sink. The methods
 * share the buffer and its length without a lock.
 */
#include "imaging/ReadTestBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "imaging/ReadTestResult.h"
#include "platform/CodePage.h"

const uint8_t CReadTestBuffer::kPacketMagic[6] = {'K', 'O', 'R', 'V', 'E', 'X'};
const uint8_t CReadTestBuffer::kReplyHeader[6] = {0x02, 0x01, '0', '0', '0', '0'};

namespace {

constexpr uint8_t kETX = 0x03;

// Changes ASCII letters alone, whatever the locale, so binary marker bytes compare exactly.
uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c; }

// The first `n` bytes at `at` equal those of `marker`, without regard to case.
bool MatchesMarker(const uint8_t* at, const uint8_t* marker, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (Lower(at[k]) != Lower(marker[k])) return false;
    return true;
}

uint32_t BigEndian32(const uint8_t* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

wxString AnsiText(const uint8_t* bytes, size_t n) {
    return wxString(platform::CodePageToWide(std::string_view(reinterpret_cast<const char*>(bytes), n),
                                             platform::AnsiCodePage()));
}

// The time is the device's number: a sum beyond the counter's range stays at its end.
int32_t AddDecodeTime(int32_t time, double ms) {
    // The sum is cut to whole units at each call: 10 plus 2.7 gives 12, and another 2.7 gives 14.
    // The negated comparison below also sends NaN to the upper end.
    const double sum = static_cast<double>(time) + ms;
    if (!(sum < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (sum <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace

bool CReadTestBuffer::AppendTestData(const uint8_t* bytes, size_t count) {
    if (!bytes || count == 0) return true;
    try {
        if (m_capacity == 0) {
            m_data = std::make_unique<uint8_t[]>(kFirstCapacity);
            m_capacity = kFirstCapacity;
            m_length = 0;
        }
        if (uint64_t{m_capacity} < uint64_t{m_length} + count) {
            // A full first buffer with 1000 new bytes grows to 2 * 102400 + 2 * 1000 = 206800. The
            // sum is formed in 64 bits so that the limit check sees the true size.
            const uint64_t grown = 2 * uint64_t{m_capacity} + 2 * uint64_t{count};
            if (grown > std::numeric_limits<uint32_t>::max()) return false;
            // The old buffer is released after this allocation has succeeded, so a failure leaves
            // the held bytes intact.
            auto larger = std::make_unique<uint8_t[]>(static_cast<size_t>(grown));
            if (m_length) std::memcpy(larger.get(), m_data.get(), m_length);
            m_data = std::move(larger);
            m_capacity = static_cast<uint32_t>(grown);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(m_data.get() + m_length, bytes, count);
    m_length += static_cast<uint32_t>(count);
    return true;
}

bool CReadTestBuffer::ParseTestBuffer(int32_t& count, int32_t& success, int32_t& time, int32_t& endFlag) {
    if (m_length <= 6) return false;
    const uint8_t* d = m_data.get();
    // At least seven bytes must remain, which keeps the six-byte marker comparison inside the
    // data.
    for (uint32_t i = 0; i + 6 < m_length;) {
        if (MatchesMarker(d + i, kReplyHeader, 6)) {
            // Skips the six header bytes and the mode byte, so parsing starts at the command name.
            if (ParseTestReply(i + 7)) return true;
            // The reply's end has not arrived: its bytes move to the front and wait, and nothing
            // behind them is examined in this call.
            DropNoise(i);
            return false;
        }
        if (MatchesMarker(d + i, kPacketMagic, 6)) {
            switch (CutPacket(i, count, success, time, endFlag)) {
            case Packet::Taken:
                return true;
            case Packet::Incomplete:
                DropNoise(i);
                return false;
            case Packet::Invalid:
                // Not a packet after all: look past its marker, so that one broken
                // packet does not stop every result behind it.
                i += 6;
                continue;
            }
        }
        ++i;
    }
    DropNoise(m_length);
    return false;
}

bool CReadTestBuffer::ParseTestReply(uint32_t d) {
    if (uint64_t{d} + 6 > m_length) return false;
    const uint8_t* b = m_data.get();
    for (uint32_t p = d + 6; p + 1 < m_length; ++p) {
        if (b[p] != ';' || b[p + 1] != kETX) continue;
        // For "TESQST", "1", a status byte, ';' and ETX, p is d + 8 and the value is the one byte
        // at d + 6. With ';' right after the name the value is empty.
        const wxString name = AnsiText(b + d, 6);
        // The status byte just before ';' is not part of the value.
        const uint32_t valueEnd = p > d + 6 ? p - 1 : p;
        const wxString value = AnsiText(b + d + 6, valueEnd - (d + 6));
        if (name == wxT("TESQST")) m_testStatusText = value;
        // Replies with other names are removed too, without storing their value.
        DropFront(p + 2);
        return true;
    }
    return false;
}

bool CReadTestBuffer::ParseTestPacket(uint32_t i, int32_t& count, int32_t& success, int32_t& time,
                                      int32_t& endFlag) {
    return CutPacket(i, count, success, time, endFlag) == Packet::Taken;
}

CReadTestBuffer::Packet CReadTestBuffer::CutPacket(uint32_t i, int32_t& count, int32_t& success, int32_t& time,
                                                   int32_t& endFlag) {
    if (i >= m_length) return Packet::Incomplete;
    const uint8_t* b = m_data.get() + i;
    const uint32_t have = m_length - i;
    // The two type bytes are tested as soon as they are present, so a false marker is given up
    // without waiting for a length.
    if (have >= 8 && (b[6] != 0xFF || b[7] != 0x01)) return Packet::Invalid;
    if (have <= kPacketHeader) return Packet::Incomplete;
    const uint32_t n = BigEndian32(b + 8);
    // The range check comes before n is used: it keeps n + kPacketHeader from overflowing and
    // stops a wild length from holding up the search.
    if (n < kMinPacketText || n > kMaxPacketText) return Packet::Invalid;
    if (have < n + kPacketHeader) return Packet::Incomplete;
    const wxString json = AnsiText(b + kPacketHeader, n);
    if (json.empty()) return Packet::Invalid;

    auto record = std::make_unique<ReadTestResult>();
    // The return value is ignored because false can simply mean that the JSON has no quality
    // member.
    ParseReadTestJson(json, m_symbologies, *record);
    // Overwritten by each packet taken, so an ordinary result sets it back to 0. An end record is
    // neither counted nor given to the sink.
    endFlag = record->endFlag;
    if (!record->endFlag) {
        ++count;
        if (record->result) {
            ++success;
            time = AddDecodeTime(time, record->decodeTimeMs);
        }
        if (m_sink) m_sink(std::move(record));
    }
    DropFront(i + kPacketHeader + n);
    return Packet::Taken;
}

void CReadTestBuffer::DropFront(uint32_t n) {
    if (n == 0) return;
    if (n >= m_length) {
        m_length = 0;
        return;
    }
    // Source and target can overlap, which memcpy does not allow.
    std::memmove(m_data.get(), m_data.get() + n, m_length - n);
    m_length -= n;
}

void CReadTestBuffer::DropNoise(uint32_t keepFrom) {
    if (keepFrom >= m_length) {
        // Keep the longest end that may still become a reply header or a packet marker.
        const uint8_t* b = m_data.get();
        uint32_t keep = 0;
        // Tries the longest tail first: data ending in "KOR" keeps 3 bytes, so a marker split
        // between two appends is still found.
        for (uint32_t k = std::min<uint32_t>(6, m_length); k > 0 && keep == 0; --k) {
            const uint8_t* tail = b + m_length - k;
            if (MatchesMarker(tail, kReplyHeader, k) || MatchesMarker(tail, kPacketMagic, k)) keep = k;
        }
        keepFrom = m_length - keep;
    }
    DropFront(keepFrom);
}

// Index 2 with 50 reads gives "0A3B50C"; index 255 gives "1A0B50C".
wxString ExtendedTestValue(int selectedLibraryIndex, int32_t count) {
    const wxString library = selectedLibraryIndex == 255 ? wxString(wxT("1A0B"))
                                                         : wxString::Format(wxT("0A%dB"), selectedLibraryIndex + 1);
    return library + wxString::Format(wxT("%dC"), count);
}
