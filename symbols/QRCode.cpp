#include "symbols/QRCode.h"

#include "symbols/QRTables.h"
#include "symbols/Untraced.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// GF(256) over the polynomial 0x11D, as exponent and logarithm tables.
struct Galois {
    std::array<uint8_t, 512> exp{};
    std::array<uint8_t, 256> log{};
};

constexpr Galois MakeGalois() {
    Galois g;
    int x = 1;
    for (int i = 0; i < 255; ++i) {
        g.exp[static_cast<size_t>(i)] = static_cast<uint8_t>(x);
        g.log[static_cast<size_t>(x)] = static_cast<uint8_t>(i);
        x <<= 1;
        if (x & 0x100) x ^= 0x11D;
    }
    for (int i = 255; i < 512; ++i) g.exp[static_cast<size_t>(i)] = g.exp[static_cast<size_t>(i - 255)];
    return g;
}

constexpr Galois kGf = MakeGalois();

GLYPHOR_UNTRACED uint8_t Multiply(uint8_t a, uint8_t b) {
    if (!a || !b) return 0;
    return kGf.exp[static_cast<size_t>(kGf.log[a]) + kGf.log[b]];
}

bool IsQrDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Alphanumeric characters other than the digits, which are a class of their own.
bool IsAlphanumeric(uint8_t c) { return qrtables::AlphanumericValue(c) >= 10; }
bool IsByte(uint8_t c) { return qrtables::AlphanumericValue(c) < 0; }

// Look-ahead thresholds per version class.
constexpr int kByteToNumeric[3] = {6, 8, 9};
constexpr int kByteToAlphanumeric[3] = {11, 15, 16};
constexpr int kAlphanumericToNumeric[3] = {13, 15, 17};

int CountBits(BCQRMode mode, int versionClass) {
    static constexpr int kNumeric[3] = {10, 12, 14};
    static constexpr int kAlphanumeric[3] = {9, 11, 13};
    static constexpr int kByte[3] = {8, 16, 16};
    switch (mode) {
        case BCQRMode::Numeric: return kNumeric[versionClass];
        case BCQRMode::Alphanumeric: return kAlphanumeric[versionClass];
        default: return kByte[versionClass];
    }
}

// The smallest version (1..40) whose data codewords at the level hold `bytes`, or 0.
int SmallestVersion(int bytes, int level) {
    for (int v = 1; v <= qrtables::kVersions; ++v)
        if (qrtables::DataCodewords(v, level) >= bytes) return v;
    return 0;
}

}  // namespace

BCQRCode::~BCQRCode() { m_bits.Release(); }

int BCQRCode::Make(void* block) {
    std::memcpy(&m_param, block, sizeof(m_param));
    return Encode();
}

int BCQRCode::Encode() {
    const int length = m_base->length;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length >= kBitBufferBytes) return BC_DATA_TOO_LONG;
    if (m_param.ecLevel < 0 || m_param.ecLevel > 3 || m_param.maskPattern < 0 || m_param.maskPattern > 8 ||
        m_param.moduleSize < 1 || m_param.moduleSize > 500)
        return BC_BAD_PARAMETER;
    if (length < 3 || length > kMaxLength) return BC_BAD_PARAMETER;
    const uint8_t* data = m_base->data;
    if (data[0] != '@' && data[0] != '#') return BC_BAD_PARAMETER;
    if (data[length - 1] != ';') return BC_BAD_PARAMETER;
    if (m_param.structuredAppend != 0 &&
        (m_param.appendPosition < 1 || m_param.appendPosition > 16 || m_param.appendTotal < 2 ||
         m_param.appendTotal > 16))
        return BC_BAD_PARAMETER;
    try {
        return BuildSymbol();
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }
}

int BCQRCode::BuildSymbol() {
    BCQRSymbol symbol;
    int result = BuildCodewords(symbol);
    if (result != BC_OK) return result;
    m_bits.Release();
    return BuildMatrix(symbol);
}

int BCQRCode::BuildCodewords(BCQRSymbol& symbol) {
    const int level = m_param.ecLevel;
    const int length = m_base->length;
    // The class the count fields and thresholds are estimated with: that of the
    // smallest version holding the data as bytes.
    int estimate = qrtables::kVersions;
    for (int v = 1; v <= qrtables::kVersions; ++v)
        if (qrtables::ByteCapacity(v, level) >= length) {
            estimate = v;
            break;
        }
    int versionClass = qrtables::VersionClass(estimate);
    int result = BuildBitStream(versionClass);
    if (result != BC_OK) return result;
    int version = SmallestVersion((m_bits.BitCount() + 7) / 8, level);
    if (version == 0) return BC_ENCODE_FAILED;
    if (qrtables::VersionClass(version) != versionClass) {
        // Built once more with the class of the version found; it must settle there.
        versionClass = qrtables::VersionClass(version);
        result = BuildBitStream(versionClass);
        if (result != BC_OK) return result;
        version = SmallestVersion((m_bits.BitCount() + 7) / 8, level);
        if (version == 0 || qrtables::VersionClass(version) != versionClass) return BC_ENCODE_FAILED;
    }

    // Terminator (shortened when the version has fewer bits left), zero bits to
    // the byte boundary, then the pad codewords.
    const int capacity = qrtables::DataCodewords(version, level);
    Put(0, std::min(4, capacity * 8 - m_bits.BitCount()));
    if (m_bits.UsedBitsInLastByte()) Put(0, m_bits.FreeBitsInLastByte());
    for (bool first = true; m_bits.ByteCount() < capacity; first = !first) Put(first ? 236 : 17, 8);
    if (m_writeFailed) return BC_NO_MEMORY;
    if (m_bits.ByteCount() != capacity) return BC_ENCODE_FAILED;

    const qrtables::Blocks b = qrtables::BlockStructure(version, level);
    const int blocks = b.blocks1 + b.blocks2;
    const int ec = b.ecPerBlock;
    const int total = qrtables::TotalCodewords(version);
    const uint8_t* data = m_bits.Data();
    std::vector<int> start(static_cast<size_t>(blocks));
    std::vector<uint8_t> ecBytes(static_cast<size_t>(blocks) * ec);
    for (int k = 0, offset = 0; k < blocks; ++k) {
        int count = k < b.blocks1 ? b.data1 : b.data2;
        start[static_cast<size_t>(k)] = offset;
        ReedSolomon(data + offset, count, ec, &ecBytes[static_cast<size_t>(k) * ec]);
        offset += count;
    }
    symbol.codewords.assign(static_cast<size_t>(total), 0);
    size_t out = 0;
    for (int col = 0; col < b.data1; ++col)
        for (int k = 0; k < blocks; ++k) symbol.codewords[out++] = data[start[static_cast<size_t>(k)] + col];
    for (int k = b.blocks1; k < blocks; ++k) symbol.codewords[out++] = data[start[static_cast<size_t>(k)] + b.data1];
    for (int col = 0; col < ec; ++col)
        for (int k = 0; k < blocks; ++k) symbol.codewords[out++] = ecBytes[static_cast<size_t>(k) * ec + col];
    if (out != static_cast<size_t>(total)) return BC_ENCODE_FAILED;

    symbol.bitCount = total * 8;
    symbol.level = level;
    symbol.version = version - 1;
    symbol.mask = m_param.maskPattern;
    symbol.blocks1 = b.blocks1;
    symbol.total1 = b.total1;
    symbol.data1 = b.data1;
    symbol.blocks2 = b.blocks2;
    symbol.total2 = b.total2;
    symbol.data2 = b.data2;
    return BC_OK;
}

GLYPHOR_UNTRACED void BCQRCode::ReedSolomon(const uint8_t* data, int dataCount, int ecCount, uint8_t* ec) {
    // Generator with the roots alpha^0 .. alpha^(ecCount-1), highest power first.
    uint8_t generator[256] = {1};
    for (int i = 0; i < ecCount; ++i) {
        uint8_t root = kGf.exp[static_cast<size_t>(i)];
        for (int j = i + 1; j >= 1; --j) generator[j] ^= Multiply(generator[j - 1], root);
    }
    std::memset(ec, 0, static_cast<size_t>(ecCount));
    for (int i = 0; i < dataCount; ++i) {
        uint8_t factor = data[i] ^ ec[0];
        std::memmove(ec, ec + 1, static_cast<size_t>(ecCount - 1));
        ec[ecCount - 1] = 0;
        for (int j = 0; j < ecCount; ++j) ec[j] ^= Multiply(generator[j + 1], factor);
    }
}

bool BCQRCode::Put(uint32_t value, int bits) {
    while (bits > 0) {
        int n = std::min(8, bits);
        auto chunk = static_cast<uint8_t>(((value >> (bits - n)) & ((1u << n) - 1)) << (8 - n));
        if (!m_bits.AppendBits(chunk, n)) {
            m_writeFailed = true;
            return false;
        }
        bits -= n;
    }
    return true;
}

int BCQRCode::BuildBitStream(int versionClass) {
    m_bits.Clear();
    if (!m_bits.Reset(kBitBufferBytes)) return BC_NO_MEMORY;
    m_writeFailed = false;
    m_segments.clear();
    const uint8_t prefixMode = m_base->qrPrefixMode;
    if (prefixMode == 1 || prefixMode == 2) {
        Put(kBCQRPrefixMarker, 8);
        Put(m_base->qrPrefixValue, 8);
    } else if (prefixMode != 0) {
        return BC_BAD_PARAMETER;
    }
    if (m_param.structuredAppend == 1) {
        Put(3, 4);
        Put(static_cast<uint32_t>(m_param.appendPosition - 1), 4);
        Put(static_cast<uint32_t>(m_param.appendTotal - 1), 4);
        Put(static_cast<uint32_t>(m_param.appendParity) & 0xFF, 8);
    }
    // The data begins with '@' or '#', so the first segment is a byte segment.
    // Every segment consumes at least one character; the bound only guards that.
    m_position = m_base->data;
    m_consumed = 0;
    BCQRMode mode = BCQRMode::Byte;
    for (int segments = 0; mode != BCQRMode::End && m_consumed < m_base->length; ++segments) {
        if (segments > m_base->length) return BC_ENCODE_FAILED;
        switch (mode) {
            case BCQRMode::Numeric: mode = NumericSegment(versionClass); break;
            case BCQRMode::Alphanumeric: mode = AlphanumericSegment(versionClass); break;
            default: mode = ByteSegment(versionClass); break;
        }
    }
    return m_writeFailed ? BC_NO_MEMORY : BC_OK;
}

namespace {

// True when the `count` characters from `at` on all satisfy `is`.
template <typename Is>
bool RunOf(const uint8_t* data, int length, int at, int count, Is is) {
    if (at + count > length) return false;
    for (int i = at; i < at + count; ++i)
        if (!is(data[i])) return false;
    return true;
}

}  // namespace

BCQRMode BCQRCode::ByteSegment(int versionClass) {
    const uint8_t* data = m_base->data;
    const int length = m_base->length;
    const int n = kByteToNumeric[versionClass];
    const int a = kByteToAlphanumeric[versionClass];
    const bool numericOn = n + m_consumed <= length;
    const bool alphanumericOn = a + m_consumed <= length;
    BCQRMode next = BCQRMode::End;
    int i = m_consumed;
    for (; i < length; ++i) {
        if (numericOn && RunOf(data, length, i, n, IsQrDigit)) {
            next = BCQRMode::Numeric;
            break;
        }
        if (alphanumericOn && RunOf(data, length, i, a, IsAlphanumeric)) {
            next = BCQRMode::Alphanumeric;
            break;
        }
    }
    WriteSegment(BCQRMode::Byte, i - m_consumed, versionClass);
    return next;
}

BCQRMode BCQRCode::AlphanumericSegment(int versionClass) {
    const uint8_t* data = m_base->data;
    const int length = m_base->length;
    const int m = kAlphanumericToNumeric[versionClass];
    const bool numericOn = m + m_consumed <= length;
    BCQRMode next = BCQRMode::End;
    int i = m_consumed;
    for (; i < length; ++i) {
        if (IsByte(data[i])) {
            next = BCQRMode::Byte;
            break;
        }
        if (numericOn && RunOf(data, length, i, m, IsQrDigit)) {
            next = BCQRMode::Numeric;
            break;
        }
    }
    WriteSegment(BCQRMode::Alphanumeric, i - m_consumed, versionClass);
    return next;
}

BCQRMode BCQRCode::NumericSegment(int versionClass) {
    const uint8_t* data = m_base->data;
    const int length = m_base->length;
    int i = m_consumed;
    while (i < length && IsQrDigit(data[i])) ++i;
    BCQRMode next = i >= length ? BCQRMode::End : IsByte(data[i]) ? BCQRMode::Byte : BCQRMode::Alphanumeric;
    WriteSegment(BCQRMode::Numeric, i - m_consumed, versionClass);
    return next;
}

bool BCQRCode::WriteSegment(BCQRMode mode, int count, int versionClass) {
    const uint8_t* p = m_position;
    const int width = CountBits(mode, versionClass);
    Put(static_cast<uint32_t>(mode), 4);
    // A count too wide for its field only happens in a stream too long for every
    // version of the class, which is then rebuilt or refused.
    Put(static_cast<uint32_t>(count) & ((1u << width) - 1), width);
    switch (mode) {
        case BCQRMode::Numeric: {
            int i = 0;
            for (; i + 3 <= count; i += 3) Put((p[i] - '0') * 100u + (p[i + 1] - '0') * 10u + (p[i + 2] - '0'), 10);
            if (count - i == 2) Put((p[i] - '0') * 10u + (p[i + 1] - '0'), 7);
            if (count - i == 1) Put(p[i] - '0', 4);
            break;
        }
        case BCQRMode::Alphanumeric: {
            int i = 0;
            for (; i + 2 <= count; i += 2)
                Put(static_cast<uint32_t>(qrtables::AlphanumericValue(p[i]) * 45 +
                                          qrtables::AlphanumericValue(p[i + 1])),
                    11);
            if (i < count) Put(static_cast<uint32_t>(qrtables::AlphanumericValue(p[i])), 6);
            break;
        }
        default:
            for (int i = 0; i < count; ++i) Put(p[i], 8);
            break;
    }
    try {
        m_segments.push_back(BCQRSegment{mode, m_consumed, count});
    } catch (const std::bad_alloc&) {
        m_writeFailed = true;
    }
    m_position += count;
    m_consumed += count;
    return !m_writeFailed;
}
