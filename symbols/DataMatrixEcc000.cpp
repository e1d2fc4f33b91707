// ECC 000-140 symbols: a prefix with format, CRC and length, the text in the
// densest format that carries it, a convolutional code by level, randomising
// and the fixed placement grids.
#include "symbols/DataMatrix.h"
#include "symbols/Ecc000Tables.h"

#include <algorithm>

namespace {

constexpr int kPrefixBits = 30;
constexpr int kBufferBytes = 3233;

// Per base format: the group length, then the bits that 1, 2, ... characters take
// (the last entry that a row uses is the full group).
constexpr int Ecc000_140PartialBits[4][7] = {
    {6, 4, 7, 11, 14, 18, 21},  // Base 11
    {5, 5, 10, 15, 20, 24, 0},  // Base 27
    {4, 6, 11, 17, 22, 0, 0},   // Base 41
    {4, 6, 11, 16, 21, 0, 0},   // Base 37
};
constexpr int kBases[4] = {11, 27, 41, 37};

// The value of c in a base format, or -1 when the format cannot carry it.
int BaseValue(int formatId, int c) {
    if (c == ' ') return 0;
    if (formatId == 0) return c >= '0' && c <= '9' ? c - '0' + 1 : -1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (formatId == 1) return -1;
    if (c >= '0' && c <= '9') return c - '0' + 27;
    if (formatId == 3) return -1;
    switch (c) {
        case '.': return 37;
        case ',': return 38;
        case '-': return 39;
        case '/': return 40;
        default: return -1;
    }
}

// One convolutional coder: input bits enter `group` at a time behind `zeros`
// zero cells; every step emits one bit per tap list, each the exclusive or of
// the cells at those offsets from the step's first new bit.
constexpr int kEndOfTaps = 99;
struct Convolution {
    int zeros;
    int group;
    int flushSteps;
    int outputs;
    int taps[4][12];
};

const Convolution ConvolveEcc050 = {9, 3, 3, 4,
                                    {{0, -1, -4, -7, -8, kEndOfTaps},
                                     {1, -2, -6, -8, -9, kEndOfTaps},
                                     {2, -1, -2, -3, -6, -9, kEndOfTaps},
                                     {2, 1, 0, -1, -2, -3, -5, -7, kEndOfTaps}}};
const Convolution ConvolveEcc080 = {22, 2, 11, 3,
                                    {{0, -2, -5, -6, -10, -12, -13, -14, -15, -20, -21, kEndOfTaps},
                                     {1, -2, -5, -8, -10, -11, -15, -16, -17, -18, -20, kEndOfTaps},
                                     {1, 0, -1, -3, -7, -10, -12, -13, -14, -17, -21, kEndOfTaps}}};
const Convolution ConvolveEcc100 = {15, 1, 15, 2,
                                    {{0, -2, -5, -6, -7, -8, -9, -10, -15, kEndOfTaps},
                                     {0, -1, -3, -4, -6, -11, -13, -14, -15, kEndOfTaps}}};
const Convolution ConvolveEcc140 = {13, 1, 13, 4,
                                    {{0, -4, -7, -10, -12, -13, kEndOfTaps},
                                     {0, -3, -4, -7, -8, -9, -10, -11, -13, kEndOfTaps},
                                     {0, -1, -2, -4, -5, -7, -9, -11, -12, -13, kEndOfTaps},
                                     {0, -1, -2, -4, -5, -7, -9, -10, -11, -12, -13, kEndOfTaps}}};

// Runs the coder over n bits. The cells are kept 64 to a word so that each output
// is the parity of one masked window of the cells around the step.
std::vector<uint8_t> Convolve(const Convolution& code, const uint8_t* bits, int n) {
    int lowest = 0;
    for (int o = 0; o < code.outputs; ++o)
        for (int t = 0; t < 12 && code.taps[o][t] != kEndOfTaps; ++t) lowest = std::min(lowest, code.taps[o][t]);
    uint64_t masks[4] = {};
    for (int o = 0; o < code.outputs; ++o)
        for (int t = 0; t < 12 && code.taps[o][t] != kEndOfTaps; ++t) masks[o] |= uint64_t{1} << (code.taps[o][t] - lowest);

    int padded = (n + code.group - 1) / code.group * code.group;
    int steps = padded / code.group + code.flushSteps;
    size_t cells = static_cast<size_t>(code.zeros + steps * code.group + code.group);
    std::vector<uint64_t> words(cells / 64 + 2, 0);
    for (int k = 0; k < n; ++k)
        if (bits[k]) {
            size_t cell = static_cast<size_t>(code.zeros + k);
            words[cell / 64] |= uint64_t{1} << (cell % 64);
        }
    std::vector<uint8_t> out(static_cast<size_t>(steps) * code.outputs);
    size_t next = 0;
    for (int s = 0; s < steps; ++s) {
        size_t low = static_cast<size_t>(code.zeros + s * code.group + lowest);
        size_t shift = low % 64;
        uint64_t window = words[low / 64] >> shift;
        if (shift) window |= words[low / 64 + 1] << (64 - shift);
        for (int o = 0; o < code.outputs; ++o) out[next++] = static_cast<uint8_t>(__builtin_parityll(window & masks[o]));
    }
    return out;
}

struct Level {
    int headerBits;
    uint32_t header;
    const Convolution* code;
    int smallestRegion;
};

const Level kLevels[5] = {
    {7, 126, nullptr, 7},
    {19, 57358, &ConvolveEcc050, 9},
    {19, 465934, &ConvolveEcc080, 11},
    {19, 523278, &ConvolveEcc100, 11},
    {19, 517006, &ConvolveEcc140, 15},
};

}  // namespace

void BCDataMatrix::PutBits(uint32_t value, int count) {
    for (int k = 0; k < count; ++k) m_bits[m_bitCount++] = (value >> k) & 1;
}

int BCDataMatrix::EncodeBaseN(int formatId) {
    m_formatId = formatId;
    m_bitCount = kPrefixBits;
    const int* table = Ecc000_140PartialBits[formatId];
    const int group = table[0];
    for (int start = 0; start < m_length; start += group) {
        int k = m_length - start < group ? m_length - start : group;
        uint32_t value = 0, weight = 1;
        for (int j = 0; j < k; ++j) {
            int v = BaseValue(formatId, m_text[start + j]);
            if (v < 0) return BC_ENCODE_FAILED;
            value += static_cast<uint32_t>(v) * weight;
            weight *= static_cast<uint32_t>(kBases[formatId]);
        }
        PutBits(value, table[k]);
        if (m_bitCount >= kMaxEcc000Bits) return BC_DATA_TOO_LONG;
    }
    return BC_OK;
}

// ASCII (seven bits, format 4) and bytes (eight bits, format 5), each byte's
// bits least significant first.
int BCDataMatrix::EncodeByteBits(int formatId, int bits) {
    m_formatId = formatId;
    m_bitCount = kPrefixBits;
    for (int p = 0; p < m_length; ++p) {
        if (m_text[p] >> bits) return BC_ENCODE_FAILED;
        PutBits(m_text[p], bits);
        if (m_bitCount >= kMaxEcc000Bits) return BC_DATA_TOO_LONG;
    }
    return BC_OK;
}

int BCDataMatrix::EncodeEcc000_140() {
    m_bits.assign(kBufferBytes, 0);
    // The densest format first; the bytes format carries any text.
    int (BCDataMatrix::*const formats[])() = {&BCDataMatrix::EncodeBase11, &BCDataMatrix::EncodeBase27,
                                              &BCDataMatrix::EncodeBase37, &BCDataMatrix::EncodeBase41,
                                              &BCDataMatrix::EncodeAscii7, &BCDataMatrix::EncodeBytes8};
    int result = BC_ENCODE_FAILED;
    for (auto format : formats) {
        result = (this->*format)();
        if (result != BC_ENCODE_FAILED) break;
    }
    if (result == BC_OK) {
        m_dataBitCount = m_bitCount;
        result = WriteEcc000_140Header();
        if (result == BC_OK) result = BuildEcc000_140Symbol();
    }
    m_bits.clear();
    m_bits.shrink_to_fit();
    return result;
}

int BCDataMatrix::WriteEcc000_140Header() {
    for (int k = 0; k < 9; ++k) m_bits[21 + k] = (m_length >> k) & 1;
    for (int k = 0; k < 5; ++k) m_bits[k] = (m_formatId >> (4 - k)) & 1;
    int result = AddCrc();
    if (result == BC_OK) result = ConvolveAndSize();
    if (result == BC_OK) RandomizeBits();
    return result;
}

int BCDataMatrix::AddCrc() {
    std::vector<uint8_t> input;
    input.reserve(static_cast<size_t>(m_length) * 8 + 16);
    for (int k = 0; k < 8; ++k) input.push_back(((m_formatId + 1) >> k) & 1);
    for (int k = 0; k < 8; ++k) input.push_back(0);
    for (int p = 0; p < m_length; ++p)
        for (int k = 0; k < 8; ++k) input.push_back((m_text[p] >> k) & 1);
    uint16_t crc = Crc16Bits(input.data(), static_cast<int>(input.size()));
    for (int k = 0; k < 16; ++k) m_bits[5 + k] = (crc >> (15 - k)) & 1;
    return BC_OK;
}

// The CCITT generator x^16 + x^12 + x^5 + 1 over single bits, register starting
// at zero; bit 15 of the result is the x^15 cell.
uint16_t BCDataMatrix::Crc16Bits(const uint8_t* bits, int count) {
    uint16_t r = 0;
    for (int k = 0; k < count; ++k) {
        unsigned t = ((r >> 15) ^ bits[k]) & 1;
        r = static_cast<uint16_t>(r << 1);
        if (t) r ^= 0x1021;
    }
    return r;
}

int BCDataMatrix::ConvolveAndSize() {
    int level = m_param.eccLevel;
    if (level < 0 || level > 4) return BC_BAD_PARAMETER;
    const Level& l = kLevels[level];
    std::vector<uint8_t> coded = l.code ? Convolve(*l.code, m_bits.data(), m_bitCount)
                                        : std::vector<uint8_t>(m_bits.begin(), m_bits.begin() + m_bitCount);
    if (l.headerBits + static_cast<int>(coded.size()) > kMaxEcc000Bits) return BC_DATA_TOO_LONG;
    std::fill(m_bits.begin(), m_bits.end(), 0);
    m_bitCount = 0;
    PutBits(l.header, l.headerBits);
    for (uint8_t b : coded) m_bits[m_bitCount++] = b;
    int n = l.smallestRegion;
    while (n <= 47 && n * n <= m_bitCount) n += 2;
    if (n > 47) return BC_DATA_TOO_LONG;
    if (m_param.fixedSize != 0) {
        int64_t rows = static_cast<int64_t>(m_param.fixedRows) - 2;
        int64_t columns = static_cast<int64_t>(m_param.fixedColumns) - 2;
        // A size above 49 x 49 has no placement grid and is refused like any
        // other size that cannot be built, before the tables are read.
        if (rows == columns && rows >= n && rows % 2 == 1 && rows <= 47) {
            n = static_cast<int>(rows);
        } else {
            m_param.fixedRows = m_param.fixedColumns = n + 2;
            return BC_BAD_PARAMETER;
        }
    }
    m_param.fixedRows = m_param.fixedColumns = n + 2;
    m_rows = m_columns = n;
    m_bitCount = n * n;
    return BC_OK;
}

void BCDataMatrix::RandomizeBits() {
    for (int k = 0; k < m_bitCount; ++k) m_bits[k] ^= (MasterRandomBits[k / 8] >> (7 - k % 8)) & 1;
}

int BCDataMatrix::BuildEcc000_140Symbol() {
    const int n = m_rows;
    const uint16_t* grid = Ecc000_140PlacementGrid(n);
    if (!grid) return BC_BAD_PARAMETER;
    const int side = n + 2;
    const int rowBytes = (n + 9) / 8;
    std::vector<uint8_t> packed(static_cast<size_t>(side) * rowBytes + 1, 0);
    auto set = [&](int y, int x) { packed[static_cast<size_t>(side - 1 - y) * rowBytes + x / 8] |= 0x80 >> (x % 8); };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            bool dark;
            if (x == 0 || y == side - 1)
                dark = true;
            else if (y == 0)
                dark = x % 2 == 0;
            else if (x == side - 1)
                dark = y % 2 == 0;
            else
                dark = m_bits[grid[(y - 1) * n + (x - 1)]] != 0;
            if (dark) set(y, x);
        }
    }
    return Render(packed, side, side);
}
