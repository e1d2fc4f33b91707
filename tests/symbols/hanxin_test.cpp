// Han Xin Code: the vectors of the encoding steps, the segmentation, version
// choice and limits, the symbol structure of every version, the image, both
// classes side by side, and matrices compared with zint's (no decoder at hand
// reads Han Xin Code).
#include "platform/CodePage.h"
#include "symbols/BmpPixels.h"
#include "symbols/HanXin.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

BCHanXinParam Block(int ecLevel = 0, int version = 0, int moduleSize = 1, int maskPattern = 0, int black = 1) {
    return BCHanXinParam{ecLevel, version, moduleSize, maskPattern, black, 0, 1, 2, 0};
}

struct Call {
    BCBaseParam base{};
    uint8_t* image = nullptr;
};

int Make(BCHanXin& hx, const std::string& data, BCHanXinParam block, Call& run, int length = -1) {
    run.base.data = reinterpret_cast<const uint8_t*>(data.data());
    run.base.length = length >= 0 ? length : static_cast<int>(data.size());
    hx.SetBase(&run.base, &run.image);
    return hx.Make(&block);
}

std::string Bits(const std::vector<uint8_t>& bits) {
    std::string s;
    for (uint8_t b : bits) s.push_back(b ? '1' : '0');
    return s;
}

// Fields as bit text: each pair is (value, width).
std::string Fields(std::initializer_list<std::pair<unsigned, int>> fields) {
    std::string s;
    for (const auto& [value, width] : fields)
        for (int i = width - 1; i >= 0; --i) s.push_back((value >> i) & 1 ? '1' : '0');
    return s;
}

std::string BytesField(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) s += Fields({{c, 8}});
    return s;
}

// The stream of a made symbol without the 0 bits that fill its last codeword.
std::string Stream(const BCHanXin& hx, size_t length) {
    std::string s = Bits(hx.StreamBits());
    EXPECT_EQ(s.find('1', length), std::string::npos) << "filler bits";
    return s.substr(0, std::min(length, s.size()));
}

TEST(HanXin, TwelveThreeFourFiveStepByStep) {
    BCHanXin hx;
    Call run;
    ASSERT_EQ(Make(hx, "12345", Block(0, 0, 1), run), 0);
    EXPECT_EQ(Stream(hx, 34), Fields({{1, 4}, {123, 10}, {45, 10}, {1022, 10}}));
    EXPECT_EQ(hx.Version(), 1);
    EXPECT_EQ(hx.Size(), 23);
    EXPECT_EQ(hx.LevelIndex(), 1);
    EXPECT_EQ(hx.Mask(), 2);
    EXPECT_EQ(hx.MaskScores(), (std::vector<int>{1700 + 1872, 2900 + 1140, 1700 + 1568, 1750 + 1540}));
    EXPECT_EQ(hx.FinderScores(), (std::vector<int>{1700, 2900, 1700, 1750}));
    EXPECT_EQ(hx.DataCodewords(), (std::vector<uint8_t>{17, 236, 45, 255, 128}));
    std::vector<uint8_t> block = {17, 236, 45, 255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  78, 102, 201, 1, 67, 37, 227, 186};
    EXPECT_EQ(hx.BlockSequence(), block);
    EXPECT_EQ(hx.Interleaved(), (std::vector<uint8_t>{17, 0, 236, 0, 45, 0, 255, 0, 128, 78, 0, 102, 0, 201, 0, 1, 0,
                                                       67, 0, 37, 0, 227, 0, 186, 0}));
    EXPECT_EQ(hx.FreeModules(), 205);

    // Function information in both copies: 1 5 6, check symbols 0 1 1 13, 101010.
    const std::string info = "000101010110" "0000000100011101" "101010";
    const int s = 23;
    auto dark = [&](int x, int y) { return hx.Modules()[static_cast<size_t>(y) * s + x] ? '1' : '0'; };
    std::string first, second;
    for (int i = 0; i <= 8; ++i) first += dark(i, 8), second += dark(s - 1 - i, s - 9);
    for (int i = 0; i <= 7; ++i) first += dark(8, 7 - i), second += dark(s - 9, s - 8 + i);
    for (int i = 0; i <= 8; ++i) first += dark(s - 9, i), second += dark(8, s - 1 - i);
    for (int i = 0; i <= 7; ++i) first += dark(s - 8 + i, 8), second += dark(7 - i, s - 9);
    EXPECT_EQ(first, info);
    EXPECT_EQ(second, info);

    // The last five free modules (after 25 codewords of 8 bits) are dark.
    std::vector<int> freeAt;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const bool corner = (x < 9 || x >= s - 9) && (y < 9 || y >= s - 9);
            if (!corner) freeAt.push_back(y * s + x);
        }
    ASSERT_EQ(freeAt.size(), 205u);
    EXPECT_EQ(hx.FreePositions(), freeAt);
    for (int free = 200; free < 205; ++free) EXPECT_EQ(hx.Modules()[static_cast<size_t>(freeAt[free])], 1) << free;

    // The image with one pixel a module equals the matrix, and the matrix
    // builder makes the same symbol.
    bmptest::Pixels p = bmptest::Read(run.image);
    ASSERT_EQ(p.width, 23);
    BCHanXinMatrix matrix;
    Call run2;
    ASSERT_EQ(Make(matrix, "12345", Block(0, 0, 1), run2), 1);
    ASSERT_EQ(matrix.MatrixBytes(), 23 * 23);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            ASSERT_EQ(p.At(x, y), hx.Modules()[static_cast<size_t>(y) * s + x] == 1);
            ASSERT_EQ(matrix.Matrix()[y * s + x], hx.Modules()[static_cast<size_t>(y) * s + x]);
        }
    glyphor::ReleaseHeldImage();
}

TEST(HanXin, Segments) {
    const std::string cdefgh = "cdefgh";
    struct Case {
        std::string data;
        std::string image;   // BCHanXin's stream
        std::string matrix;  // BCHanXinMatrix's, when it differs
    };
    const std::string text = Fields({{2, 4}});
    const Case cases[] = {
        {"1234567", Fields({{1, 4}, {123, 10}, {456, 10}, {7, 10}, {1021, 10}}), ""},
        {"ABC", Fields({{3, 4}, {3, 13}}) + BytesField("ABC"), text + Fields({{10, 6}, {11, 6}, {12, 6}, {63, 6}})},
        {"abcdefgh", text + Fields({{36, 6}, {37, 6}, {63, 6}, {3, 4}, {6, 13}}) + BytesField(cdefgh),
         text + Fields({{36, 6}, {37, 6}, {38, 6}, {39, 6}, {40, 6}, {41, 6}, {42, 6}, {43, 6}, {63, 6}})},
        {"A1234567890",
         text + Fields({{10, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}, {9, 6}, {0, 6}, {63, 6}}),
         ""},
        {"ab#cdefgh", text + Fields({{36, 6}, {37, 6}, {62, 6}, {31, 6}, {63, 6}, {3, 4}, {6, 13}}) + BytesField(cdefgh),
         text + Fields({{36, 6}, {37, 6}, {62, 6}, {31, 6}, {62, 6}, {38, 6}, {39, 6}, {40, 6}, {41, 6}, {42, 6},
                        {43, 6}, {63, 6}})},
        {"12ab", Fields({{1, 4}, {12, 10}, {1022, 10}, {3, 4}, {2, 13}}) + BytesField("ab"),
         Fields({{1, 4}, {12, 10}, {1022, 10}}) + text + Fields({{36, 6}, {37, 6}, {63, 6}})},
        {"AB 01234", text + Fields({{10, 6}, {11, 6}, {63, 6}, {3, 4}, {6, 13}}) + BytesField(" 01234"),
         text + Fields({{10, 6}, {11, 6}, {62, 6}, {28, 6}, {62, 6}, {0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {63, 6}})},
        {"\\000026", Fields({{8, 4}, {26, 8}}), ""},
        {"\\123456", Fields({{8, 4}, {0xC00000 | 123456, 24}}), ""},
        {"\\016383", Fields({{8, 4}, {0x8000 | 16383, 16}}), ""},
        {"\xB0\xA1\xB0\xA2\xB0\xA3", Fields({{4, 4}, {0, 12}, {1, 12}, {2, 12}, {4095, 12}}), ""},
        {"\xD8\xA1\xF7\xFE", Fields({{5, 4}, {0, 12}, {31 * 94 + 93, 12}, {4095, 12}}), ""},
        {"\xA1\xA1\xA8\xC0", Fields({{4, 4}, {3760, 12}, {4042 + 31, 12}, {4095, 12}}), ""},
        // Double-byte characters, then region 1 pairs that join them (fewer than six).
        {"\x81\x40\xFE\xFE\xB0\xA1", Fields({{6, 4}, {0, 15}, {125 * 190 + 189, 15}, {47 * 190 + 0xA1 - 0x41, 15}, {32767, 15}}), ""},
        {"\x81\x30\x81\x30\x82\x35\x87\x39", Fields({{7, 4}, {0, 21}, {7, 4}, {12600 + 5 * 1260 + 60 + 9, 21}}), ""},
        // After an ECI segment a backslash in text is written twice (always, in the matrix builder).
        {"\\000003ab\\cdefghij",
         Fields({{8, 4}, {3, 8}}) + text + Fields({{36, 6}, {37, 6}, {62, 6}, {52, 6}, {52, 6}, {62, 6}, {38, 6}, {39, 6}, {63, 6}, {3, 4}, {6, 13}}) + BytesField("efghij"),
         Fields({{8, 4}, {3, 8}}) + text + Fields({{36, 6}, {37, 6}, {62, 6}, {52, 6}, {52, 6}, {62, 6}, {38, 6}, {39, 6}, {40, 6}, {41, 6}, {42, 6}, {43, 6}, {44, 6}, {45, 6}, {63, 6}})},
        {"ab\\cdefghij", text + Fields({{36, 6}, {37, 6}, {62, 6}, {52, 6}, {62, 6}, {38, 6}, {39, 6}, {63, 6}, {3, 4}, {6, 13}}) + BytesField("efghij"),
         text + Fields({{36, 6}, {37, 6}, {62, 6}, {52, 6}, {52, 6}, {62, 6}, {38, 6}, {39, 6}, {40, 6}, {41, 6}, {42, 6}, {43, 6}, {44, 6}, {45, 6}, {63, 6}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.data));
        BCHanXin hx;
        Call run;
        ASSERT_EQ(Make(hx, c.data, Block(), run), 0);
        EXPECT_EQ(Stream(hx, c.image.size()), c.image);
        BCHanXinMatrix matrix;
        ASSERT_EQ(Make(matrix, c.data, Block(), run), 1);
        const std::string& expected = c.matrix.empty() ? c.image : c.matrix;
        EXPECT_EQ(Stream(matrix, expected.size()), expected);
    }
    glyphor::ReleaseHeldImage();
}

TEST(HanXin, StructuredAppendHeader) {
    BCHanXin hx;
    Call run;
    BCHanXinParam block = Block();
    block.structuredAppend = 1;
    block.appendPosition = 3;
    block.appendTotal = 16;
    block.appendParity = 0x1A5;
    ASSERT_EQ(Make(hx, "12", block, run), 0);
    EXPECT_EQ(Stream(hx, 44), Fields({{0xB, 4}, {2, 4}, {15, 4}, {0xA5, 8}, {1, 4}, {12, 10}, {1022, 10}}));
    // The matrix builder has no structured append.
    BCHanXinMatrix matrix;
    ASSERT_EQ(Make(matrix, "12", block, run), 1);
    EXPECT_EQ(Stream(matrix, 24), Fields({{1, 4}, {12, 10}, {1022, 10}}));
    glyphor::ReleaseHeldImage();
}

TEST(HanXin, VersionChoiceAndLimits) {
    struct Case {
        std::string data;
        BCHanXinParam block;
        int image;          // BCHanXin's result
        int imageVersion;
        int matrixLast;     // BCHanXinMatrix's last result (its Make gives 1 for 0)
        int matrixVersion;
    };
    const Case cases[] = {
        {std::string(36, '7'), Block(), 0, 1, 0, 2},  // exactly the 17 codewords of version 1
        {std::string(37, '7'), Block(), 0, 2, 0, 2},
        {std::string(10, '7'), Block(0, 5), 0, 5, 0, 5},  // a given version larger than needed is kept
        {std::string(200, '7'), Block(0, 1), BC_HX_VERSION_TOO_SMALL, 0, BC_HX_VERSION_TOO_SMALL, 0},
        {std::string(4000, '7'), Block(4), -1, 0, 0, 0},
        {std::string(7827, '7'), Block(1), 0, 84, BC_HX_BAD_LENGTH, 0},
        {std::string(7826, '7'), Block(1), 0, 84, 0, 84},
        {std::string(7828, '7'), Block(1), BC_HX_BAD_LENGTH, 0, BC_HX_BAD_LENGTH, 0},
        {std::string(3400, '\xC1'), Block(1), BC_HX_TOO_MANY_BITS, 0, BC_HX_TOO_MANY_BITS, 0},
        // 17 + 8 x 3261 bits: the 3264 codewords of version 84, which the matrix
        // builder, wanting more capacity than data, finds too small.
        {std::string(3261, '\x80'), Block(1), 0, 84, 0, 0},
        {std::string(3262, '\x80'), Block(1), BC_HX_TOO_MANY_BITS, 0, BC_HX_TOO_MANY_BITS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data.size() << " bytes, level " << c.block.ecLevel);
        BCHanXin hx;
        Call run;
        EXPECT_EQ(Make(hx, c.data, c.block, run), c.image);
        if (c.image == 0) {
            EXPECT_EQ(hx.Version(), c.imageVersion);
        } else if (c.image != -1) {
            EXPECT_EQ(hx.LastResult(), c.image);
        }
        BCHanXinMatrix matrix;
        EXPECT_EQ(Make(matrix, c.data, c.block, run), c.matrixVersion ? 1 : 0);
        EXPECT_EQ(matrix.LastResult(), c.matrixLast);
        if (c.matrixVersion) {
            EXPECT_EQ(matrix.Version(), c.matrixVersion);
        } else {
            EXPECT_EQ(matrix.Matrix(), nullptr);
        }
    }
    glyphor::ReleaseHeldImage();
}

TEST(HanXin, EveryVersionHasItsCodewordsInItsFreeModules) {
    const std::pair<int, int> known[] = {{1, 205}, {4, 439}, {11, 1289}, {84, 31091}};
    for (const auto& [version, free] : known) EXPECT_EQ(BCHanXin::CountFreeModules(version), free) << version;
    BCHanXin hx;
    for (int v = 1; v <= 84; ++v) {
        int totals[4] = {};
        for (int level = 0; level < 4; ++level)
            for (const HanXinBlockType& t : kHanXinBlocks[v - 1][level]) totals[level] += t.count * (t.data + t.ec);
        EXPECT_TRUE(totals[0] == totals[1] && totals[1] == totals[2] && totals[2] == totals[3]) << v;
        const int leftover = BCHanXin::CountFreeModules(v) - 8 * totals[0];
        EXPECT_TRUE(leftover >= 1 && leftover <= 7) << "version " << v << " leaves " << leftover;
    }
    EXPECT_EQ(hx.Capacity(84, 0), 3264);
    EXPECT_EQ(hx.Capacity(84, 1), 2720);
    EXPECT_EQ(hx.Capacity(84, 2), 2098);
    EXPECT_EQ(hx.Capacity(84, 3), 1554);
    EXPECT_EQ(hx.Capacity(74, 3), 1248);
}

// The module (x, y) of a made symbol, 1 dark.
int At(const BCHanXin& hx, int x, int y) { return hx.Modules()[static_cast<size_t>(y) * hx.Size() + x]; }

TEST(HanXin, AlignmentOfVersionsFiveFourAndEleven) {
    BCHanXin hx;
    Call run;
    ASSERT_EQ(Make(hx, "1", Block(0, 5, 1, 1), run), 0);
    ASSERT_EQ(hx.Size(), 31);
    for (int x = 0; x <= 14; ++x) EXPECT_EQ(At(hx, x, 16), 1) << x;
    for (int y = 16; y <= 30; ++y) EXPECT_EQ(At(hx, 14, y), 1) << y;
    EXPECT_EQ(At(hx, 30, 16), 1);  // right-edge assistant pattern and its light neighbours
    EXPECT_EQ(At(hx, 30, 15) + At(hx, 30, 17) + At(hx, 29, 15) + At(hx, 29, 16) + At(hx, 29, 17), 0);
    EXPECT_EQ(At(hx, 14, 0), 1);  // top-edge assistant pattern
    EXPECT_EQ(At(hx, 13, 0) + At(hx, 15, 0) + At(hx, 13, 1) + At(hx, 14, 1) + At(hx, 15, 1), 0);

    // Version 4: the dark edge lines of the image encoder stay light in the matrix builder.
    BCHanXinMatrix matrix;
    ASSERT_EQ(Make(hx, "1", Block(0, 4, 1, 1), run), 0);
    ASSERT_EQ(Make(matrix, "1", Block(0, 4, 1, 1), run), 1);
    const int s = 29;
    for (int y = 9; y <= 13; ++y) {
        EXPECT_EQ(At(hx, 0, y), 1) << y;
        EXPECT_EQ(matrix.Matrix()[y * s], 0) << y;
    }
    int differences = 0;
    for (int i = 0; i < s * s; ++i) differences += hx.Modules()[static_cast<size_t>(i)] != matrix.Matrix()[i];
    // Column 0 rows 9..13 and the bottom row from column 15 to 19.
    EXPECT_EQ(differences, 5 + 5);

    // Version 11, the staircase of the example.
    ASSERT_EQ(Make(hx, "1", Block(0, 11, 1, 1), run), 0);
    for (int y = 0; y <= 14; ++y) EXPECT_EQ(At(hx, 14, y), 1);
    for (int x = 14; x <= 28; ++x) EXPECT_EQ(At(hx, x, 14), 1);
    for (int y = 14; y <= 28; ++y) EXPECT_EQ(At(hx, 28, y), 1);
    for (int x = 0; x <= 14; ++x) EXPECT_EQ(At(hx, x, 28), 1);
    for (int y = 16; y <= 28; ++y) EXPECT_EQ(At(hx, 0, y), 1);
    for (int y = 28; y <= 33; ++y) EXPECT_EQ(At(hx, 42, y), 1);
    for (int x = 14; x <= 26; ++x) EXPECT_EQ(At(hx, x, 42), 1);
    for (int x = 9; x <= 14; ++x) EXPECT_EQ(At(hx, x, 0), 1);
    glyphor::ReleaseHeldImage();
}

TEST(HanXin, Image) {
    BCHanXin hx;
    Call run;
    ASSERT_EQ(Make(hx, "12345", Block(0, 0, 3), run), 0);
    ASSERT_NE(run.image, nullptr);
    EXPECT_EQ(run.image, glyphor::g_lastImage);
    EXPECT_EQ(bmptest::Le32(run.image + 2), 890u);
    EXPECT_EQ(bmptest::Le32(run.image + 18), 69u);
    EXPECT_EQ(bmptest::Le32(run.image + 22), 69u);
    EXPECT_EQ(bmptest::Le32(run.image + 34), 12u * 69);
    bmptest::Pixels black = bmptest::Read(run.image);
    EXPECT_TRUE(black.At(0, 0));  // the finder's outer ring, black on white
    for (int y = 0; y < 69; ++y)
        for (int x = 0; x < 69; ++x) ASSERT_EQ(black.At(x, y), At(hx, x / 3, y / 3) == 1);

    BCHanXin white;
    ASSERT_EQ(Make(white, "12345", Block(0, 0, 3, 0, 0), run), 0);
    bmptest::Pixels inverted = bmptest::Read(run.image);
    EXPECT_FALSE(inverted.At(0, 0));  // white on black
    EXPECT_EQ(run.image[54], 0);
    EXPECT_EQ(run.image[58], 0xFF);

    // Module size 0: headers and palette only.
    BCHanXin empty;
    ASSERT_EQ(Make(empty, "12345", Block(0, 0, 0), run), 0);
    EXPECT_EQ(bmptest::Le32(run.image + 2), 62u);
    EXPECT_EQ(bmptest::Le32(run.image + 18), 0u);

    // A module size whose image passes 32 bits fails like memory and keeps the held image.
    uint8_t* held = glyphor::g_lastImage;
    for (int size : {400000, 1 << 30, 0x7FFFFFFF}) {
        BCHanXin huge;
        uint8_t* before = run.image;
        EXPECT_EQ(Make(huge, "12345", Block(0, 0, size), run), -1) << size;
        EXPECT_EQ(run.image, before);
        EXPECT_EQ(glyphor::g_lastImage, held);
    }
    glyphor::ReleaseHeldImage();
}

TEST(HanXin, BadInput) {
    struct Case {
        int length;
        bool nullData;
        BCHanXinParam block;
        int image;
        int matrixLast;  // the matrix builder's last result; it builds when this is 0 and the module size is not negative
    };
    auto append = [](int position, int total) {
        BCHanXinParam b = Block();
        b.structuredAppend = 1;
        b.appendPosition = position;
        b.appendTotal = total;
        return b;
    };
    const Case cases[] = {
        {0, false, Block(), BC_HX_BAD_LENGTH, BC_HX_BAD_LENGTH},
        {-3, false, Block(), BC_HX_BAD_LENGTH, BC_HX_BAD_LENGTH},
        {7828, false, Block(), BC_HX_BAD_LENGTH, BC_HX_BAD_LENGTH},
        {0, true, Block(9, 99, -1, 9), BC_HX_BAD_LENGTH, BC_HX_BAD_LENGTH},
        {5, true, Block(), BC_HX_BAD_DATA, BC_HX_BAD_DATA},
        {5, false, Block(-1), BC_HX_BAD_LEVEL, BC_HX_BAD_LEVEL},
        {5, false, Block(5, 99), BC_HX_BAD_LEVEL, BC_HX_BAD_LEVEL},
        {5, false, Block(0, -1), BC_HX_BAD_VERSION, BC_HX_BAD_VERSION},
        {5, false, Block(0, 85, 1, 9), BC_HX_BAD_VERSION, BC_HX_BAD_VERSION},
        {5, false, Block(0, 0, 1, -1), BC_HX_BAD_MASK, BC_HX_BAD_MASK},
        {5, false, Block(0, 0, 1, 5), BC_HX_BAD_MASK, BC_HX_BAD_MASK},
        {5, false, append(0, 2), BC_HX_BAD_DATA, 0},
        {5, false, append(17, 2), BC_HX_BAD_DATA, 0},
        {5, false, append(1, 1), BC_HX_BAD_DATA, 0},
        {5, false, append(1, 17), BC_HX_BAD_DATA, 0},
        {5, false, append(16, 16), 0, 0},
        {5, false, Block(0, 0, -1), -1, 0},
    };
    const std::string data(8000, '5');
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.nullData ? " null" : "") << " level " << c.block.ecLevel
                                        << " version " << c.block.version << " mask " << c.block.maskPattern
                                        << " module " << c.block.moduleSize << " append " << c.block.appendPosition
                                        << "/" << c.block.appendTotal);
        glyphor::ReleaseHeldImage();
        Call run;
        run.base.data = c.nullData ? nullptr : reinterpret_cast<const uint8_t*>(data.data());
        run.base.length = c.length;
        BCHanXin hx;
        hx.SetBase(&run.base, &run.image);
        BCHanXinParam block = c.block;
        EXPECT_EQ(hx.Make(&block), c.image);
        if (c.image != 0) {
            EXPECT_EQ(run.image, nullptr);
            EXPECT_EQ(glyphor::g_lastImage, nullptr);
        }
        BCHanXinMatrix matrix;
        matrix.SetBase(&run.base, &run.image);
        EXPECT_EQ(matrix.Make(&block), c.matrixLast == 0 && c.block.moduleSize >= 0 ? 1 : 0);
        EXPECT_EQ(matrix.LastResult(), c.matrixLast);
    }
    // A failure keeps the matrix of an earlier success.
    Call run;
    BCHanXinMatrix matrix;
    ASSERT_EQ(Make(matrix, "12345", Block(), run), 1);
    const std::vector<uint8_t> kept(matrix.Matrix(), matrix.Matrix() + matrix.MatrixBytes());
    EXPECT_EQ(Make(matrix, std::string(200, '1'), Block(0, 1), run), 0);
    EXPECT_EQ(matrix.LastResult(), BC_HX_VERSION_TOO_SMALL);
    ASSERT_NE(matrix.Matrix(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(matrix.Matrix(), matrix.Matrix() + matrix.MatrixBytes()), kept);
    // A null block.
    BCHanXin hx;
    hx.SetBase(&run.base, &run.image);
    EXPECT_EQ(hx.Make(nullptr), -1);
    EXPECT_EQ(matrix.Make(nullptr), 0);
    glyphor::ReleaseHeldImage();
}

std::vector<uint8_t> ZintHanXin(const std::string& data, int level, int version, int mask) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_HANXIN;
    z->input_mode = DATA_MODE;
    z->option_1 = level;
    z->option_2 = version;
    z->option_3 = ZINT_FULL_MULTIBYTE | (mask + 1) << 8;
    std::vector<uint8_t> modules;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) < 5) {
        for (int r = 0; r < z->rows; ++r)
            for (int c = 0; c < z->width; ++c) modules.push_back((z->encoded_data[r][c >> 3] >> (c & 7)) & 1);
    }
    ZBarcode_Delete(z);
    return modules;
}

// Every version and level with a forced mask, filled with digits, with Chinese
// text of GB 2312 region 1 or 2, and with both, equal module for module to
// zint's symbol outside this encoder's own choices: the six filler bits of
// each copy of the function information (101010 here) and the leftover free
// modules (dark here). Version 5, whose alignment lines lie two modules off
// zint's, and version 74 at level 4, whose blocks this encoder takes as given
// (five data codewords more than the capacity), are left out.
TEST(HanXin, MatricesEqualZintsOutsideTheOwnChoices) {
    const std::string chinese = platform::WideToCodePage(
        L"设置码扫描器条码读取参数恢复出厂汉信码中文数据编码亍丌兀丐廿卅丕亘丞鬲孬噩丨禺丿匕乇夭爻卮氐囟胤馗毓睾鼗丶亟鼐", 936);
    ASSERT_EQ(chinese.size() % 2, 0u);
    // zint passes from region 1 to region 2 with a switch code inside one
    // segment; this encoder ends the segment and starts one of the other
    // region (the same characters, 4 bits longer). Each symbol therefore takes
    // its characters from one region.
    std::string regions[2];
    for (size_t k = 0; k < chinese.size(); k += 2)
        regions[static_cast<uint8_t>(chinese[k]) >= 0xD8] += chinese.substr(k, 2);
    ASSERT_FALSE(regions[0].empty());
    ASSERT_FALSE(regions[1].empty());
    std::mt19937 rng(84);
    int compared = 0;
    for (int version = 1; version <= 84; ++version) {
        if (version == 5) continue;
        for (int level = 1; level <= 4; ++level) {
            if (version == 74 && level == 4) continue;
            BCHanXin probe;
            const int capacity = probe.Capacity(version, level - 1);
            const int kind = (version + level) % 3;
            std::string data;
            if (kind == 0) {
                const int digits = std::max(1, (capacity * 8 - 30) * 3 / 10);
                for (int k = 0; k < digits; ++k) data.push_back(static_cast<char>('0' + rng() % 10));
            } else {
                // The analysis counts 24 bits a region pair against its limit of
                // 26112, so about 1080 pairs are the most it takes.
                const int budget = std::min(capacity * 8 - 40, 1000 * 13);
                int bits = 0;
                if (kind == 2) {
                    // Digits, then Chinese. (Digits after Chinese go into a text
                    // segment here, since the analysis tries text before the next
                    // pass looks for digits, where zint writes a numeric segment;
                    // and zint writes up to four digits as text, which costs it
                    // fewer bits, where this encoder always writes digits that
                    // start a pass as a numeric segment.)
                    const int digits = 5 + static_cast<int>(rng() % std::min(40, capacity));
                    for (int k = 0; k < digits; ++k) data.push_back(static_cast<char>('0' + rng() % 10));
                    bits += 4 + 10 * (digits / 3 + 2);
                }
                while (bits < budget) {
                    const std::string& region = regions[version % 2];
                    data += region.substr(2 * (rng() % (region.size() / 2)), 2);
                    bits += 13;
                }
            }
            const int mask = (version + level) % 4;
            SCOPED_TRACE(testing::Message() << "version " << version << " level " << level << " mask " << mask << " "
                                            << data.size() << " bytes");
            BCHanXin hx;
            Call run;
            // The estimate of the filling can pass the capacity a little.
            while (Make(hx, data, Block(level, version, 1, mask + 1), run) == BC_HX_VERSION_TOO_SMALL) data.resize(data.size() - 2);
            ASSERT_EQ(hx.LastResult(), 0);
            std::vector<uint8_t> theirs = ZintHanXin(data, level, version, mask);
            ASSERT_EQ(theirs.size(), hx.Modules().size());
            std::vector<uint8_t> ours = hx.Modules();
            const int s = hx.Size();
            auto ignore = [&](int x, int y) { ours[static_cast<size_t>(y) * s + x] = theirs[static_cast<size_t>(y) * s + x]; };
            for (int i = 2; i < 8; ++i) {
                ignore(s - 8 + i, 8);
                ignore(7 - i, s - 9);
            }
            const std::vector<int>& free = hx.FreePositions();
            for (size_t t = hx.Interleaved().size() * 8; t < free.size(); ++t)
                ours[static_cast<size_t>(free[t])] = theirs[static_cast<size_t>(free[t])];
            int differences = 0;
            for (size_t i = 0; i < ours.size(); ++i) differences += ours[i] != theirs[i];
            EXPECT_EQ(differences, 0);
            if (differences) {
                std::string picture;
                for (int y = 0; y < s; ++y, picture += '\n')
                    for (int x = 0; x < s; ++x) {
                        size_t i = static_cast<size_t>(y) * s + x;
                        picture += ours[i] == theirs[i] ? (ours[i] ? '#' : '.') : (ours[i] ? 'O' : 'Z');
                    }
                std::string hex;
                for (unsigned char c : data) {
                    hex += ' ';
                    hex += std::to_string(c);
                }
                ADD_FAILURE() << picture << hex;
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 83 * 4 - 1);
    glyphor::ReleaseHeldImage();
}

}  // namespace
