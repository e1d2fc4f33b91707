// Han Xin Code data encoding: checks, mode segments, codewords, version and
// level, Reed-Solomon blocks and their interleaving.
#include "symbols/HanXin.h"
#include "symbols/Untraced.h"

#include "symbols/GaloisField.h"

#include <cstring>
#include <new>

namespace {

int Text1Value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

int Text2Value(uint8_t c) {
    if (c <= 0x1B) return c;
    if (c >= 0x20 && c <= 0x2F) return c - 0x20 + 28;
    if (c >= 0x3A && c <= 0x40) return c - 0x3A + 44;
    if (c >= 0x5B && c <= 0x60) return c - 0x5B + 51;
    if (c >= 0x7B && c <= 0x7F) return c - 0x7B + 57;
    return -1;
}

bool IsHxDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool InRange(uint8_t c, int low, int high) { return c >= low && c <= high; }

// The blocks of version 74, level 4 whose data codewords equal its capacity.
constexpr HanXinBlockType kExactBlocks74[3] = {{64, 18, 28}, {2, 33, 30}, {1, 30, 35}};

}  // namespace

int BCHanXin::Check(const void* block) {
    if (block == nullptr || m_base == nullptr) return -1;
    std::memcpy(&m_param, block, sizeof m_param);
    if (m_base->length < 1 || m_base->length > m_variant.maxLength) return BC_HX_BAD_LENGTH;
    if (m_base->data == nullptr) return BC_HX_BAD_DATA;
    if (m_param.ecLevel < 0 || m_param.ecLevel > 4) return BC_HX_BAD_LEVEL;
    if (m_param.version < 0 || m_param.version > 84) return BC_HX_BAD_VERSION;
    if (m_param.maskPattern < 0 || m_param.maskPattern > 4) return BC_HX_BAD_MASK;
    if (m_variant.structuredAppend && m_param.structuredAppend != 0 &&
        (m_param.appendPosition < 1 || m_param.appendPosition > 16 || m_param.appendTotal < 2 ||
         m_param.appendTotal > 16))
        return BC_HX_BAD_DATA;
    m_text = m_base->data;
    m_length = m_base->length;
    return 0;
}

int BCHanXin::Make(void* block) {
    int result = Check(block);
    if (result == 0) result = m_param.moduleSize < 0 ? -1 : BuildMatrixOrFail();
    if (result == 0) result = WriteBmp();
    m_lastResult = result;
    return result;
}

int BCHanXinMatrix::Make(void* block) {
    int result = Check(block);
    if (result == 0 && m_param.moduleSize < 0) result = -1;
    if (result == 0) result = BuildMatrixOrFail();
    // Failures without a code of their own (memory, no version) keep 0.
    m_lastResult = result == -1 ? 0 : result;
    return result == 0 ? 1 : 0;
}

int BCHanXin::BuildMatrixOrFail() {
    try {
        return BuildMatrix();
    } catch (const std::bad_alloc&) {
        return -1;  // memory ran out: no symbol, like data that fits no version
    }
}

bool BCHanXin::PutBits(uint32_t value, int n) {
    if (m_stream.size() + static_cast<size_t>(n) > static_cast<size_t>(kBitLimit)) {
        m_overflow = true;
        return false;
    }
    for (int i = n - 1; i >= 0; --i) m_stream.push_back(static_cast<uint8_t>((value >> i) & 1));
    return true;
}

bool BCHanXin::Estimate(long bits) {
    m_estimate += bits;
    if (m_estimate > kBitLimit) m_overflow = true;
    return !m_overflow;
}

void BCHanXin::EncodeNumeric(int start, int count) {
    PutBits(1, 4);
    int i = 0;
    for (; i + 3 <= count; i += 3)
        PutBits(static_cast<uint32_t>((m_text[start + i] - '0') * 100 + (m_text[start + i + 1] - '0') * 10 +
                                      (m_text[start + i + 2] - '0')),
                10);
    const int rest = count - i;
    if (rest == 1) PutBits(static_cast<uint32_t>(m_text[start + i] - '0'), 10);
    if (rest == 2) PutBits(static_cast<uint32_t>((m_text[start + i] - '0') * 10 + m_text[start + i + 1] - '0'), 10);
    PutBits(rest == 0 ? 1023 : rest == 1 ? 1021 : 1022, 10);
}

// Characters of a text segment in the submode in force (a switch before a
// character of the other one); the caller writes the indicator and end code.
void BCHanXin::EncodeTextRun(int start, int count) {
    for (int i = start; i < start + count; ++i) {
        const uint8_t c = m_text[i];
        int v = Text1Value(c);
        if (v >= 0) {
            if (m_text2) PutBits(62, 6);
            m_text2 = false;
            PutBits(static_cast<uint32_t>(v), 6);
            continue;
        }
        if (!m_text2) PutBits(62, 6);
        m_text2 = true;
        PutBits(static_cast<uint32_t>(Text2Value(c)), 6);
        if (c == '\\' && (m_variant.alwaysDouble || m_eciSeen)) PutBits(52, 6);
    }
}

void BCHanXin::EncodeBinary(int start, int count) {
    PutBits(3, 4);
    PutBits(static_cast<uint32_t>(count), 13);
    for (int i = start; i < start + count; ++i) PutBits(m_text[i], 8);
}

void BCHanXin::EncodeRegion(int start, int pairs, int mode) {
    PutBits(mode == kRegion1 ? 4 : 5, 4);
    for (int p = 0; p < pairs; ++p) {
        const uint8_t b1 = m_text[start + 2 * p], b2 = m_text[start + 2 * p + 1];
        int v;
        if (mode == kRegion2) v = (b1 - 0xD8) * 94 + (b2 - 0xA1);
        else if (b1 >= 0xB0) v = (b1 - 0xB0) * 94 + (b2 - 0xA1);
        else if (b1 <= 0xA3) v = 3760 + (b1 - 0xA1) * 94 + (b2 - 0xA1);
        else v = 4042 + (b2 - 0xA1);
        PutBits(static_cast<uint32_t>(v), 12);
    }
    PutBits(4095, 12);
}

// The pairs as double-byte values; the caller writes the indicator and end code.
void BCHanXin::EncodeDoubleByte(int start, int pairs) {
    for (int p = 0; p < pairs; ++p) {
        const uint8_t b1 = m_text[start + 2 * p], b2 = m_text[start + 2 * p + 1];
        int v = (b1 - 0x81) * 190 + (b2 <= 0x7E ? b2 - 0x40 : b2 - 0x41);
        PutBits(static_cast<uint32_t>(v), 15);
    }
}

void BCHanXin::EncodeFourByte(int start) {
    const uint8_t* b = m_text + start;
    PutBits(7, 4);
    PutBits(static_cast<uint32_t>((b[0] - 0x81) * 12600 + (b[1] - '0') * 1260 + (b[2] - 0x81) * 10 + (b[3] - '0')), 21);
}

void BCHanXin::EncodeEci(int start) {
    int n = 0;
    for (int i = 1; i <= 6; ++i) n = n * 10 + (m_text[start + i] - '0');
    PutBits(8, 4);
    if (n <= 127) PutBits(static_cast<uint32_t>(n), 8);
    else if (n <= 16383) PutBits(0x8000u | static_cast<uint32_t>(n), 16);
    else PutBits(0xC00000u | static_cast<uint32_t>(n), 24);
}

int BCHanXin::SplitSegments() {
    const uint8_t* d = m_text;
    const int length = m_length;
    auto region1 = [&](int i) {
        if (i + 1 >= length) return false;
        uint8_t a = d[i], b = d[i + 1];
        return (InRange(a, 0xB0, 0xD7) && InRange(b, 0xA1, 0xFE)) || (InRange(a, 0xA1, 0xA3) && InRange(b, 0xA1, 0xFE)) ||
               (a == 0xA8 && InRange(b, 0xA1, 0xC0));
    };
    auto region2 = [&](int i) { return i + 1 < length && InRange(d[i], 0xD8, 0xF7) && InRange(d[i + 1], 0xA1, 0xFE); };
    auto doubleByte = [&](int i) {
        return i + 1 < length && InRange(d[i], 0x81, 0xFE) && (InRange(d[i + 1], 0x40, 0x7E) || InRange(d[i + 1], 0x80, 0xFE));
    };
    auto fourByte = [&](int i) {
        return i + 3 < length && InRange(d[i], 0x81, 0xFE) && IsHxDigit(d[i + 1]) && InRange(d[i + 2], 0x81, 0xFE) &&
               IsHxDigit(d[i + 3]);
    };
    auto eci = [&](int i) {
        if (i + 6 >= length || d[i] != '\\') return false;
        for (int k = 1; k <= 6; ++k)
            if (!IsHxDigit(d[i + k])) return false;
        return true;
    };
    auto isText = [&](int i) { return Text1Value(d[i]) >= 0 || Text2Value(d[i]) >= 0; };
    auto countPairs = [&](int i, auto test) {
        int c = 0;
        while (test(i + 2 * c)) ++c;
        return c;
    };

    m_stream.clear();
    m_stream.reserve(static_cast<size_t>(kBitLimit));
    m_estimate = 0;
    m_overflow = false;
    m_previous = kNone;
    m_text2 = false;
    m_eciSeen = false;
    if (m_variant.structuredAppend && m_param.structuredAppend != 0) {
        Estimate(20);
        PutBits(0xB, 4);
        PutBits(static_cast<uint32_t>(m_param.appendPosition - 1), 4);
        PutBits(static_cast<uint32_t>(m_param.appendTotal - 1), 4);
        PutBits(static_cast<uint32_t>(m_param.appendParity) & 0xFF, 8);
    }

    int i = 0;
    while (i < length && !m_overflow) {
        bool matched = false;
        // Digits: appended to a text segment before them, else a numeric segment.
        int n = 0;
        while (i + n < length && IsHxDigit(d[i + n])) ++n;
        if (n > 0) {
            if (m_previous == kText) {
                if (!Estimate(12L * n + 4)) break;
                m_stream.resize(m_stream.size() - 6);
                EncodeTextRun(i, n);
                PutBits(63, 6);
            } else {
                if (!Estimate(10L * (n / 3 + (n % 3 != 0) + 1) + 4)) break;
                EncodeNumeric(i, n);
                m_previous = kNumeric;
            }
            i += n;
            matched = true;
        }
        // GB 2312 regions: a few pairs after a double-byte segment join it.
        for (int mode : {kRegion1, kRegion2}) {
            int c = mode == kRegion1 ? countPairs(i, region1) : countPairs(i, region2);
            if (c == 0) continue;
            if (m_previous == kDoubleByte && c < 6) {
                if (!Estimate(15L * (c + 1))) break;
                m_stream.resize(m_stream.size() - 15);
                EncodeDoubleByte(i, c);
                PutBits(32767, 15);
            } else {
                if (!Estimate(24L * c + 4)) break;
                EncodeRegion(i, c, mode);
                m_previous = static_cast<Segment>(mode);
            }
            i += 2 * c;
            matched = true;
        }
        if (m_overflow) break;
        // Text: the last six bytes of the data never start to join a run here
        // (the image encoder), and an ECI escape ends the run.
        n = 0;
        while (i + n < length && isText(i + n) && !eci(i + n) && (!m_variant.cutTextRuns || i + n + 6 < length)) ++n;
        if (n > 0) {
            if (!Estimate(12L * n + 4)) break;
            PutBits(2, 4);
            m_text2 = false;
            EncodeTextRun(i, n);
            PutBits(63, 6);
            m_previous = kText;
            i += n;
            matched = true;
        }
        int c = countPairs(i, doubleByte);
        if (c > 0) {
            if (!Estimate(15L * c + 4)) break;
            PutBits(6, 4);
            EncodeDoubleByte(i, c);
            PutBits(32767, 15);
            m_previous = kDoubleByte;
            i += 2 * c;
            matched = true;
        }
        if (i < length && eci(i)) {
            int value = 0;
            for (int k = 1; k <= 6; ++k) value = value * 10 + (d[i + k] - '0');
            if (!Estimate(4 + (value <= 127 ? 8 : value <= 16383 ? 16 : 24))) break;
            EncodeEci(i);
            m_eciSeen = true;
            m_previous = kEci;
            i += 7;
            matched = true;
        }
        c = 0;
        while (fourByte(i + 4 * c)) ++c;
        if (c > 0) {
            if (!Estimate(42L * c)) break;
            for (int k = 0; k < c; ++k) EncodeFourByte(i + 4 * k);
            m_previous = kFourByte;
            i += 4 * c;
            matched = true;
        }
        if (!matched) {
            if (!Estimate(17L + 8L * (length - i))) break;
            EncodeBinary(i, length - i);
            m_previous = kBinary;
            i = length;
        }
    }
    return m_overflow ? BC_HX_TOO_MANY_BITS : 0;
}

const HanXinBlockType* BCHanXin::Blocks(int version, int level) const {
    if (m_variant.exactBlocks74 && version == 74 && level == 3) return kExactBlocks74;
    return kHanXinBlocks[version - 1][level];
}

int BCHanXin::Capacity(int version, int level) const {
    if (version == 74 && level == 3) return 1248;
    int total = 0;
    for (const HanXinBlockType& t : kHanXinBlocks[version - 1][level]) total += t.count * t.data;
    return total;
}

int BCHanXin::ChooseVersion(int codewords) {
    int found = 0;
    for (int v = 1; v <= 84 && !found; ++v) {
        int capacity = Capacity(v, m_level);
        if (m_variant.strictCapacity ? capacity > codewords : capacity >= codewords) found = v;
    }
    if (found == 0) return -1;
    if (m_param.version == 0) {
        m_version = found;
    } else {
        if (found > m_param.version) return BC_HX_VERSION_TOO_SMALL;
        m_version = m_param.version;
    }
    return 0;
}

GLYPHOR_UNTRACED int BCHanXin::EncodeCodewords() {
    int result = SplitSegments();
    if (result != 0) return result;
    m_stream.resize((m_stream.size() + 7) / 8 * 8, 0);
    // Bits to bytes and back through pointers: these loops run for every bit of
    // the largest symbols.
    const size_t bytes = m_stream.size() / 8;
    m_data.assign(bytes, 0);
    const uint8_t* stream = m_stream.data();
    uint8_t* data = m_data.data();
    for (size_t i = 0; i < bytes; ++i, stream += 8) {
        uint8_t byte = 0;
        for (int b = 0; b < 8; ++b) byte = static_cast<uint8_t>(byte << 1 | stream[b]);
        data[i] = byte;
    }
    m_level = m_param.ecLevel == 0 ? 1 : m_param.ecLevel - 1;
    result = ChooseVersion(static_cast<int>(m_data.size()));
    if (result != 0) return result;
    ReedSolomon();
    Interleave();
    const size_t codewords = m_interleaved.size();
    m_codewordBits.resize(codewords * 8);
    uint8_t* bit = m_codewordBits.data();
    const uint8_t* interleaved = m_interleaved.data();
    for (size_t i = 0; i < codewords; ++i)
        for (int b = 7; b >= 0; --b) *bit++ = static_cast<uint8_t>((interleaved[i] >> b) & 1);
    return 0;
}

GLYPHOR_UNTRACED void BCHanXin::ReedSolomon() {
    const HanXinBlockType* types = Blocks(m_version, m_level);
    size_t dataTotal = 0;
    for (int t = 0; t < 3; ++t) dataTotal += static_cast<size_t>(types[t].count) * types[t].data;
    size_t blocksTotal = 0;
    for (int t = 0; t < 3; ++t)
        blocksTotal += static_cast<size_t>(types[t].count) * static_cast<size_t>(types[t].data + types[t].ec);
    std::vector<uint8_t> padded = m_data;
    padded.resize(dataTotal, 0);
    const glyphor::GaloisField& gf = glyphor::Field(8, 0x163);
    m_blocks.resize(blocksTotal);
    uint8_t* out = m_blocks.data();
    const uint8_t* block = padded.data();
    int ec[64];
    for (int t = 0; t < 3; ++t) {
        if (types[t].count == 0) continue;
        const std::vector<int> generator = gf.GeneratorLogs(types[t].ec);
        for (int b = 0; b < types[t].count; ++b) {
            std::memcpy(out, block, static_cast<size_t>(types[t].data));
            out += types[t].data;
            gf.Remainder(block, types[t].data, generator, ec);
            for (int k = 0; k < types[t].ec; ++k) *out++ = static_cast<uint8_t>(ec[k]);
            block += types[t].data;
        }
    }
}

GLYPHOR_UNTRACED void BCHanXin::Interleave() {
    const size_t n = m_blocks.size();
    m_interleaved.resize(n);
    const uint8_t* blocks = m_blocks.data();
    uint8_t* out = m_interleaved.data();
    for (size_t column = 0; column < 13; ++column)
        for (size_t k = column; k < n; k += 13) *out++ = blocks[k];
}
