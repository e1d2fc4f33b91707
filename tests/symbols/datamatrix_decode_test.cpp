// Data Matrix symbols read back by real decoders (dmtxread of dmtx-utils and
// ZXing-C++), compared with zint's own symbols, and ECC 000-140 symbols read by
// the test reader tools/ecc000_read.py.
#include "common/TestEnvironment.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "symbols/BmpPixels.h"
#include "symbols/ReadBack.h"
#include "symbols/CodeFixtures.h"
#include "symbols/DataMatrix.h"
#include "symbols/include/Glyphor.h"

#include <zint.h>

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

struct Symbol {
    int result = 0;
    BCDataMatrixParam block{};
    bmptest::Pixels pixels;
};

Symbol Make(const std::string& text, BCDataMatrixParam block, int resolution = 600) {
    BCBaseParam base = codetest::SettingCodeBase(text, BC_DATAMATRIX);
    base.resolution = resolution;
    BCWriteCallerMark(base);
    uint8_t* image = nullptr;
    Symbol s;
    s.result = MakeBarCode(&base, &block, &image);
    s.block = block;
    if (s.result == BC_OK) s.pixels = bmptest::Read(image);
    DeleteData();
    return s;
}

BCDataMatrixParam Ecc200(int modulePixels) {
    BCDataMatrixParam p = codetest::SettingCodeDataMatrixBlock(modulePixels);
    p.eccLevel = 5;
    return p;
}

// dmtxread over many files, four at a time: each file's output as it stands.
std::vector<std::string> ReadWithDmtx(const std::vector<std::string>& files, const std::vector<std::string>& options) {
    std::vector<std::string> outputs(files.size());
    for (size_t first = 0; first < files.size(); first += 4) {
        std::vector<std::pair<size_t, pid_t>> running;
        for (size_t i = first; i < files.size() && i < first + 4; ++i) {
            platform::SpawnOptions spawn;
            spawn.stdoutPath = files[i] + ".out";
            std::vector<std::string> args = options;
            args.push_back(files[i]);
            auto pid = platform::SpawnProcess("dmtxread", args, spawn);
            EXPECT_TRUE(pid.has_value()) << "dmtxread did not start";
            if (pid) running.emplace_back(i, *pid);
        }
        for (auto [i, pid] : running) {
            EXPECT_TRUE(platform::WaitProcess(pid, 120000).has_value()) << files[i];
            platform::ReadWholeFile(files[i] + ".out", outputs[i]);
        }
    }
    return outputs;
}

// The data codewords that dmtxread -c finds in a symbol (pads excluded).
std::vector<int> DmtxCodewords(const std::string& output) {
    std::vector<int> codewords;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("d:", 0) == 0) codewords.push_back(std::stoi(line.substr(2)));
    return codewords;
}

// Module rows as text, '#' dark, so that a difference shows where it is.
std::vector<std::string> Rows(const std::vector<std::vector<uint8_t>>& modules) {
    std::vector<std::string> rows;
    for (const auto& r : modules) {
        rows.emplace_back();
        for (uint8_t m : r) rows.back().push_back(m ? '#' : '.');
    }
    return rows;
}

std::vector<std::string> ZintRows(const std::string& text, int size) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_DATAMATRIX;
    z->output_options = READER_INIT;
    z->option_2 = size;
    std::vector<std::string> rows;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 5) {
        for (int r = 0; r < z->rows; ++r) {
            rows.emplace_back();
            for (int c = 0; c < z->width; ++c) rows.back().push_back((z->encoded_data[r][c >> 3] >> (c & 7)) & 1 ? '#' : '.');
        }
    }
    ZBarcode_Delete(z);
    return rows;
}

// zint numbers the sizes from 1 in the order of the size table, without its pseudo-row.
int ZintSize(int rows, int columns) {
    for (int i = 0; i < 31; ++i)
        if (i != BCDataMatrix::kShortBlocksIndex && DataMatrixSizeTable[i].symbolRows == rows &&
            DataMatrixSizeTable[i].symbolColumns == columns)
            return i < BCDataMatrix::kShortBlocksIndex ? i + 1 : i;
    return 0;
}

// Text from runs of characters that bring each encodation: upper case (C40),
// lower case (Text), X12's set, digits, punctuation, bytes above 127 (Base 256),
// Chinese in the system code page and control characters.
class DmTextMaker {
public:
    explicit DmTextMaker(uint32_t seed) : m_rng(seed) {
        std::string chinese = platform::WideToCodePage(L"设置码扫描器条码读取参数恢复出厂", 936);
        std::string high;
        for (int c = 128; c < 256; ++c) high.push_back(static_cast<char>(c));
        std::string control;
        for (int c = 0; c < 32; ++c) control.push_back(static_cast<char>(c));
        m_alphabets = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ   ", "abcdefghijklmnopqrstuvwxyz   ", "\r*> ABCDEFGHIJ0123456789",
                       "0123456789", "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", high, control, chinese};
    }
    std::string Text(size_t length) {
        std::string t;
        while (t.size() < length) {
            const std::string& a = m_alphabets[Pick(m_alphabets.size())];
            size_t run = 1 + Pick(16);
            if (&a == &m_alphabets.back()) {
                size_t start = Pick(a.size() / 2) * 2;  // whole two-byte characters
                t += a.substr(start, std::min(a.size() - start, 2 * run));
            } else {
                for (size_t i = 0; i < run; ++i) t.push_back(a[Pick(a.size())]);
            }
        }
        t.resize(length);
        return t;
    }
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }

private:
    std::mt19937 m_rng;
    std::vector<std::string> m_alphabets;
};

class DataMatrixDecoders : public testing::Test {
protected:
    struct Case {
        std::string text;
        Symbol symbol;
        int module;
        std::string file;
    };

    void Add(const std::string& text, BCDataMatrixParam block, int resolution = 600) {
        Symbol symbol = Make(text, block, resolution);
        ASSERT_EQ(symbol.result, BC_OK) << testing::PrintToString(text);
        AddSymbol(text, std::move(symbol));
    }

    void AddSymbol(const std::string& text, Symbol symbol) {
        Case c{text, std::move(symbol), 0, ""};
        c.module = c.symbol.block.modulePixels;
        c.file = m_dir + "/dm" + std::to_string(m_cases.size()) + ".pbm";
        ASSERT_TRUE(bmptest::WritePbm(bmptest::WithQuietZone(c.symbol.pixels, 4 * c.module), c.file));
        m_cases.push_back(std::move(c));
    }

    // Every symbol read by ZXing-C++ and by dmtxread as its text; ZXing also
    // reports the reader-programming codeword.
    void ExpectAllRead() {
        std::vector<std::string> files;
        for (const auto& c : m_cases) files.push_back(c.file);
        auto dmtx = ReadWithDmtx(files, {"-N1", "-q", "5"});
        for (size_t i = 0; i < m_cases.size(); ++i) {
            const Case& c = m_cases[i];
            // dmtxread expects the error codewords of 144 x 144 in another order
            // than zint and ZXing-C++ (and this encoder) put them.
            bool dmtxReads = c.symbol.pixels.width != 144 * c.module || c.symbol.pixels.height != 144 * c.module;
            SCOPED_TRACE(testing::Message() << c.file << " " << c.symbol.pixels.height / c.module << "x"
                                            << c.symbol.pixels.width / c.module << " "
                                            << testing::PrintToString(c.text));
            readback::ZxRead zx =
                readback::ReadWithZxing(bmptest::WithQuietZone(c.symbol.pixels, 4 * c.module), ZXing::BarcodeFormat::DataMatrix);
            EXPECT_TRUE(zx.valid);
            EXPECT_EQ(zx.bytes, c.text);
            EXPECT_TRUE(zx.readerInit);
            if (dmtxReads) {
                EXPECT_EQ(dmtx[i], c.text);
            }
        }
    }

    std::string m_dir = testenv::MakeTempDir("datamatrix");
    std::vector<Case> m_cases;
};

}  // namespace

TEST_F(DataMatrixDecoders, RandomTextsInEverySizeReadBack) {
    DmTextMaker maker(20261214);
    // Every size, asked for as a fixed size and filled as far as a random text goes.
    for (int i = 0; i < 31; ++i) {
        if (i == BCDataMatrix::kShortBlocksIndex) continue;
        const DataMatrixSize& s = DataMatrixSizeTable[i];
        BCDataMatrixParam block = Ecc200(s.symbolColumns > 64 ? 3 : 4);
        block.fixedSize = 1;
        block.fixedRows = s.symbolRows;
        block.fixedColumns = s.symbolColumns;
        block.rectangular = i >= BCDataMatrix::kFirstRectangular;
        size_t length = std::min<size_t>(2048, static_cast<size_t>(s.dataCodewords) * 3 / 2);
        for (;;) {
            std::string text = maker.Text(std::max<size_t>(1, length));
            Symbol probe = Make(text, block);
            if (probe.result == BC_OK) {
                Add(text, block);
                break;
            }
            ASSERT_TRUE(probe.result == BC_BAD_PARAMETER || probe.result == BC_DATA_TOO_LONG) << probe.result;
            ASSERT_GT(length, 1u);
            length = length * 9 / 10;
        }
    }
    // Automatic sizes, square and rectangular, up to the longest texts.
    for (int n = 0; n < 40; ++n) {
        BCDataMatrixParam block = Ecc200(3);
        block.rectangular = n % 3 == 0;
        size_t length = 1 + maker.Pick(n < 30 ? 120 : 1400);
        std::string text = maker.Text(length);
        while (Make(text, block).result == BC_DATA_TOO_LONG) text.resize(text.size() * 9 / 10);
        Add(text, block);
    }
    ExpectAllRead();
}

TEST_F(DataMatrixDecoders, WidthModeSymbolsReadBack) {
    DmTextMaker maker(99);
    struct Case { float widthMm; int growToFit, rectangular, resolution; size_t length; } cases[] = {
        {20.0f, 1, 0, 600, 3},   {20.0f, 0, 0, 600, 3},    {10.0f, 1, 0, 300, 40},
        {30.0f, 1, 0, 600, 200}, {12.0f, 1, 1, 600, 10},   {8.0f, 0, 0, 600, 60},
        // No size is large enough for the bound: 144 x 144 with larger modules.
        {183.0f, 1, 0, 100, 300},
    };
    for (const auto& c : cases) {
        BCDataMatrixParam block = Ecc200(4);
        block.widthMode = 1;
        block.symbolWidthMm = c.widthMm;
        block.growToFit = c.growToFit;
        block.rectangular = c.rectangular;
        Add(maker.Text(c.length), block, c.resolution);
    }
    ExpectAllRead();
}

TEST_F(DataMatrixDecoders, TextsThatOnceLoopedReadBack) {
    for (std::string text : {"@AA*A*B**>B", "@BBBB>***B*", "@*AAA*B*B*>B", "A@BCA*>B*>**", "@*ACBA*>>BA"})
        Add(text, Ecc200(4));
    ExpectAllRead();
}

TEST_F(DataMatrixDecoders, EdifactSegmentsReadBack) {
    // The look-ahead's counts never propose EDIFACT, so its segments are written
    // here directly: every number of values before the unlatch, inside a text and
    // at its end.
    for (std::string segment : {"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEFG", "A1:.<=>?@[\\]^ZQ", "MIXED-EDI/FACT."}) {
        for (std::string tail : {"", "abc", "x"}) {
            std::string text = segment + tail;
            BCBaseParam base = codetest::SettingCodeBase(text, BC_DATAMATRIX);
            uint8_t* image = nullptr;
            BCDataMatrix dm;
            dm.SetBase(&base, &image);
            dm.SetResolution(600);
            dm.Param() = Ecc200(4);
            dm.SetText(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
            dm.SetCodewords({234, 240});
            int p = dm.EncodeEdifact(0, static_cast<int>(segment.size()));
            ASSERT_GT(p, 0);
            if (p < static_cast<int>(text.size())) {
                ASSERT_EQ(dm.EncodeAscii(p, static_cast<int>(text.size())), static_cast<int>(text.size()));
            }
            Symbol symbol;
            symbol.result = dm.BuildEcc200();
            ASSERT_EQ(symbol.result, BC_OK);
            symbol.block = dm.Param();
            symbol.pixels = bmptest::Read(image);
            DeleteData();
            AddSymbol(text, std::move(symbol));
        }
    }
    ExpectAllRead();
}

TEST_F(DataMatrixDecoders, StructuredAppendCodewordsAreInTheSymbol) {
    // Readers refuse or misread 233 after 234; the symbol's codewords show it.
    BCDataMatrixParam block = Ecc200(4);
    block.structuredAppend = 1;
    block.appendPosition = 2;
    block.appendTotal = 5;
    block.fileId1 = 10;
    block.fileId2 = 20;
    Add("1234", block);
    block.appendPosition = 16;
    block.appendTotal = 16;
    block.fileId1 = 254;
    block.fileId2 = 1;
    Add("ABCDEF", block);
    std::vector<std::string> files = {m_cases[0].file, m_cases[1].file};
    auto out = ReadWithDmtx(files, {"-N1", "-c"});
    EXPECT_EQ(DmtxCodewords(out[0]), (std::vector<int>{234, 233, 28, 10, 20, 142, 164, 129}));
    auto second = DmtxCodewords(out[1]);
    ASSERT_GE(second.size(), 5u);
    EXPECT_EQ(std::vector<int>(second.begin(), second.begin() + 5), (std::vector<int>{234, 233, 241, 254, 1}));
}

TEST(DataMatrixZint, MatricesEqualZintsWithReaderInitialisation) {
    std::vector<std::pair<std::string, BCDataMatrixParam>> cases;
    auto block = [](int fixedRows, int fixedColumns, int rectangular) {
        BCDataMatrixParam b = Ecc200(1);
        b.fixedSize = fixedRows != 0;
        b.fixedRows = fixedRows;
        b.fixedColumns = fixedColumns;
        b.rectangular = rectangular;
        return b;
    };
    std::mt19937 rng(5);
    auto digits = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
        return s;
    };
    auto lower = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + rng() % 26));
        return s;
    };
    cases.push_back({"1234", block(0, 0, 0)});
    // Short setting texts, which both write in ASCII.
    for (std::string text : {"@ABC;", "@SET;", "@QRY;", "@ABCD;", "#1;", "@X1;", "A1b2", "Hi!", "Zz", "!?", "a", "%"})
        cases.push_back({text, block(0, 0, 0)});
    for (size_t n : {1, 2, 5, 9, 17, 40, 87, 151, 300, 551, 1000, 2047, 2048}) cases.push_back({digits(n), block(0, 0, 0)});
    for (size_t n : {6, 11, 21, 45, 95}) cases.push_back({digits(n), block(0, 0, 1)});
    cases.push_back({"1234", block(24, 24, 0)});
    cases.push_back({"1234", block(52, 52, 0)});
    cases.push_back({"1234", block(16, 48, 1)});
    // Lower-case text in the Text encodation up to 144 x 144.
    for (size_t n : {300, 1500, 1998, 2046}) cases.push_back({lower(n), block(0, 0, 0)});
    for (const auto& [text, b] : cases) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes " << testing::PrintToString(text.substr(0, 20)));
        Symbol s = Make(text, b);
        ASSERT_EQ(s.result, BC_OK);
        int size = ZintSize(s.pixels.height, s.pixels.width);
        ASSERT_GT(size, 0);
        auto zint = ZintRows(text, size);
        ASSERT_FALSE(zint.empty());
        EXPECT_EQ(Rows(bmptest::SampleModules(s.pixels, 1, 1)), zint);
    }
    // "1234" is the smallest symbol.
    EXPECT_EQ(Make("1234", block(0, 0, 0)).pixels.width, 10);
}

TEST(DataMatrixEcc000Reader, Ecc050StreamOfAB12X) {
    // "AB12-X" at ECC 050 as the symbology's worked example has it: the
    // de-randomised 121 bits of the 11 x 11 region (header, then the rate 3/4
    // code of the Base 41 prefix and data, then zeros).
    std::string dir = testenv::MakeTempDir("ecc050");
    BCDataMatrixParam block = codetest::SettingCodeDataMatrixBlock(3);
    block.eccLevel = 1;
    std::string text = "AB12-X";
    BCBaseParam base = codetest::SettingCodeBase(text, BC_DATAMATRIX);
    BCWriteCallerMark(base);
    uint8_t* image = nullptr;
    ASSERT_EQ(MakeBarCode(&base, &block, &image), BC_OK);
    std::string file = dir + "/ab12x.bmp";
    ASSERT_TRUE(platform::WriteFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(image), bmptest::Le32(image + 2))));
    DeleteData();
    platform::SpawnOptions spawn;
    spawn.stdoutPath = dir + "/out.txt";
    std::string reader = testenv::SourceDir() + "/tests/symbols/tools/ecc000_read.py";
    ASSERT_EQ(platform::RunProcess("python3", {"-S", reader, "--stream", file}, 60000, spawn), 0);
    std::string out;
    ASSERT_TRUE(platform::ReadWholeFile(dir + "/out.txt", out));
    EXPECT_EQ(out,
              "0111000000000111000000010101011111110101010101000000100001101101000010100011000000011101010100110101001100001"
              "001010000000\n");
    ASSERT_EQ(platform::RunProcess("python3", {"-S", reader, file}, 60000, spawn), 0);
    ASSERT_TRUE(platform::ReadWholeFile(dir + "/out.txt", out));
    EXPECT_EQ(out, "OK 1 2 13 414231322d58\n");
}
