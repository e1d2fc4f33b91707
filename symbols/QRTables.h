#pragma once
// QR Code tables of ISO/IEC 18004 for versions 1 to 40 and the levels L, M, Q
// and H (0 to 3), as the encoder and the matrix builder read them.
#include <array>
#include <cstdint>

namespace qrtables {

constexpr int kVersions = 40;
constexpr int kLevels = 4;

// Error-correction codewords in each block.
inline constexpr uint8_t kEcPerBlock[kLevels][kVersions] = {
    {7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

// Number of error-correction blocks (both groups together).
inline constexpr uint8_t kBlocks[kLevels][kVersions] = {
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Side of the symbol in modules; `version` is 1..40.
constexpr int Size(int version) { return 4 * version + 17; }

// Modules left for codewords once every function pattern is drawn.
constexpr int DataModules(int version) {
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        int align = version / 7 + 2;
        modules -= (25 * align - 10) * align - 55;
        if (version >= 7) modules -= 36;
    }
    return modules;
}

constexpr int TotalCodewords(int version) { return DataModules(version) / 8; }

constexpr int DataCodewords(int version, int level) {
    return TotalCodewords(version) - kEcPerBlock[level][version - 1] * kBlocks[level][version - 1];
}

// Characters of byte mode a version holds at a level (count field 8 bits below
// version 10, 16 bits from there on).
constexpr int ByteCapacity(int version, int level) {
    return (DataCodewords(version, level) * 8 - 4 - (version < 10 ? 8 : 16)) / 8;
}

// The block structure: group 1 blocks hold `data1` data codewords, group 2
// blocks one more; every block has `ecPerBlock` error-correction codewords.
struct Blocks {
    int blocks1, total1, data1;
    int blocks2, total2, data2;
    int ecPerBlock;
};

constexpr Blocks BlockStructure(int version, int level) {
    int blocks = kBlocks[level][version - 1];
    int ec = kEcPerBlock[level][version - 1];
    int total = TotalCodewords(version);
    int blocks2 = total % blocks;
    int shortTotal = total / blocks;
    return Blocks{blocks - blocks2, shortTotal, shortTotal - ec,
                  blocks2,          blocks2 ? shortTotal + 1 : 0, blocks2 ? shortTotal + 1 - ec : 0,
                  ec};
}

// Centre coordinates of the alignment patterns (rows and columns alike).
struct AlignmentCentres {
    int count = 0;
    int at[7] = {};
};

constexpr AlignmentCentres Alignment(int version) {
    AlignmentCentres a;
    if (version < 2) return a;
    a.count = version / 7 + 2;
    int step = version == 32 ? 26 : (version * 4 + a.count * 2 + 1) / (a.count * 2 - 2) * 2;
    a.at[0] = 6;
    for (int i = a.count - 1, pos = Size(version) - 7; i >= 1; --i, pos -= step) a.at[i] = pos;
    return a;
}

// Value of a character of the alphanumeric set, or -1.
constexpr int AlphanumericValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    switch (c) {
        case ' ': return 36;
        case '$': return 37;
        case '%': return 38;
        case '*': return 39;
        case '+': return 40;
        case '-': return 41;
        case '.': return 42;
        case '/': return 43;
        case ':': return 44;
        default: return -1;
    }
}

// Version class: 0 for versions 1..9, 1 for 10..26, 2 for 27..40.
constexpr int VersionClass(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }

static_assert(DataCodewords(1, 0) == 19 && DataCodewords(1, 1) == 16 && DataCodewords(1, 2) == 13 &&
              DataCodewords(1, 3) == 9);
static_assert(DataCodewords(40, 0) == 2956 && DataCodewords(40, 1) == 2334 && DataCodewords(40, 2) == 1666 &&
              DataCodewords(40, 3) == 1276);
static_assert(ByteCapacity(1, 0) == 17 && ByteCapacity(40, 0) == 2953 && ByteCapacity(40, 3) == 1273);
static_assert(Alignment(2).count == 2 && Alignment(2).at[1] == 18);

}  // namespace qrtables
