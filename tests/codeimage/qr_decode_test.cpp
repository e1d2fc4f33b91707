// QR Code setting codes made through the middle layer, read back by ZXing-C++
// and zbarimg, and compared module for module with zint's QR Code symbols.
#include "codeimage/include/ZephCodeMid.h"
#include "common/TestEnvironment.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"
#include "symbols/QRTables.h"
#include "symbols/ReadBack.h"
#include "symbols/include/Glyphor.h"

#include <zint.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct Made {
    int result = -100;
    bmptest::Pixels pixels;
};

// Generates `text` through the exports; the picture has no quiet zone.
Made MakeQR(const std::string& text, BCQRCodeParam block) {
    BCBaseParam base = codetest::SettingCodeBase(text, BC_QRCODE);
    Made m;
    if (SetBCBaseParam(&base) != 1 || SetBCEachParam(&block, BC_QRCODE) != 1) return m;
    if (GenBarCode() != 1) {
        m.result = GetBCLastError();
        return m;
    }
    m.result = BC_OK;
    m.pixels = bmptest::Read(GetImagePtr());
    return m;
}

readback::ZxRead ReadQR(const bmptest::Pixels& p, int module) {
    return readback::ReadWithZxing(bmptest::WithQuietZone(p, 4 * module), ZXing::BarcodeFormat::QRCode);
}

// Texts of setting commands: runs of digits, the other alphanumerics, lower
// case, punctuation, control bytes and Chinese in the system code page.
class TextMaker {
public:
    explicit TextMaker(uint32_t seed) : m_rng(seed) {
        for (const wchar_t* word : {L"设置", L"扫描器", L"条码", L"读取成功", L"参数"})
            m_chinese.push_back(platform::WideToCodePage(word, 936));
    }

    std::string Body(int length) {
        std::string body;
        std::uniform_int_distribution<int> kind(0, 5), run(1, 40);
        while (static_cast<int>(body.size()) < length) {
            int k = kind(m_rng), n = run(m_rng);
            for (int i = 0; i < n; ++i) {
                switch (k) {
                    case 0: body += Pick("0123456789"); break;
                    case 1: body += Pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"); break;
                    case 2: body += Pick("abcdefghijklmnopqrstuvwxyz"); break;
                    case 3: body += Pick("!\"#&'(),;<=>?@[\\]^_`{|}~"); break;
                    case 4: body += static_cast<char>(Number(0, 1) ? Number(1, 31) : 127); break;
                    default: body += m_chinese[static_cast<size_t>(Number(0, 4))]; break;
                }
            }
        }
        body.resize(static_cast<size_t>(length));
        return body;
    }

    int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    char Pick(const std::string& alphabet) {
        return alphabet[static_cast<size_t>(Number(0, static_cast<int>(alphabet.size()) - 1))];
    }

private:
    std::mt19937 m_rng;
    std::vector<std::string> m_chinese;
};

// Whether a text can fit version 40 at the level at all: every digit takes at
// least 10/3 bits, every other alphanumeric 5.5 and every other byte 8.
bool FitsNoEncoding(const std::string& text, int level) {
    double bits = 4 + 8;
    for (unsigned char c : text) {
        int v = qrtables::AlphanumericValue(c);
        bits += v < 0 ? 8 : v < 10 ? 10.0 / 3 : 5.5;
    }
    return std::ceil(bits / 8) > qrtables::DataCodewords(40, level);
}

class QRDecoders : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitBCDll(), 1); }
    void TearDown() override { FreeMemory(); }
    std::string m_dir = testenv::MakeTempDir("qrdecode");
};

}  // namespace

TEST_F(QRDecoders, RandomSettingTextsReadBackAsTheSameBytes) {
    TextMaker maker(20261215);
    std::vector<std::string> texts = {"@ABC;", "@SETUPE1;", codetest::SettingText("SCNMOD0", '#')};
    // Lengths spread from 3 to 4096 bytes, more of them short.
    for (int i = 0; i < 40; ++i) {
        int length = static_cast<int>(std::exp(std::log(3.0) + (std::log(4096.0) - std::log(3.0)) * i / 39));
        char first = maker.Number(0, 1) ? '@' : '#';
        texts.push_back(codetest::SettingText(maker.Body(length - 2), first));
    }

    std::vector<std::string> files, expected;
    int made = 0, refused = 0;
    for (size_t t = 0; t < texts.size(); ++t) {
        const std::string& text = texts[t];
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(testing::Message() << "text " << t << " (" << text.size() << " bytes) level " << level);
            int mask = maker.Number(0, 2) ? 8 : maker.Number(0, 7);
            // ZXing's detector loses version 40 at 2 pixels a module; 3 it reads.
            int module = maker.Number(3, 5);
            Made m = MakeQR(text, codetest::QRSettingCodeBlock(level, mask, module));
            const bool comfortable = static_cast<double>(text.size()) <= 0.85 * qrtables::ByteCapacity(40, level);
            if (FitsNoEncoding(text, level)) {
                EXPECT_EQ(m.result, BC_ENCODE_FAILED);
                ++refused;
                continue;
            }
            if (!comfortable && m.result == BC_ENCODE_FAILED) {
                ++refused;  // near the limit the segmentation decides
                continue;
            }
            ASSERT_EQ(m.result, BC_OK);
            ++made;
            if (mask != 8) {
                EXPECT_EQ(bmptest::QRMask(bmptest::QRFormatBits(m.pixels, module)), mask);
            }
            readback::ZxRead zx = ReadQR(m.pixels, module);
            ASSERT_TRUE(zx.valid) << ToString(zx.result.error()) << " module " << module << " mask " << mask;
            EXPECT_EQ(zx.bytes, text);
            EXPECT_EQ(zx.result.ecLevel(), std::string(1, "LMQH"[level]));
            EXPECT_EQ(zx.sequenceIndex, -1);

            std::string path = m_dir + "/qr" + std::to_string(files.size()) + ".pgm";
            ASSERT_TRUE(platform::WriteFileAtomically(path, bmptest::Pgm(bmptest::WithQuietZone(m.pixels, 4 * module))));
            files.push_back(path);
            expected.push_back(text);
        }
    }
    EXPECT_GT(made, 100);
    EXPECT_GT(refused, 10);

    // Raw bytes carry no separator: the output is the texts one after another.
    std::string out = readback::RunZbar({"--raw", "-Sbinary", "-Sdisable", "-Sqrcode.enable"}, files, m_dir + "/zbar");
    size_t at = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        ASSERT_EQ(out.compare(at, expected[i].size(), expected[i]), 0) << "zbarimg read " << files[i] << " otherwise";
        at += expected[i].size();
    }
    EXPECT_EQ(at, out.size());
}

TEST_F(QRDecoders, StructuredAppendCarriesPositionTotalAndTheMiddleLayersParity) {
    TextMaker maker(99);
    for (int total : {2, 5, 16}) {
        SCOPED_TRACE(total);
        std::vector<std::string> parts;
        std::string message;
        for (int i = 0; i < total; ++i) {
            parts.push_back(codetest::SettingText(maker.Body(maker.Number(1, 60))));
            message += parts.back();
        }
        uint8_t parity = 0;
        int32_t id = CodeMid_GetAppendID(1, reinterpret_cast<const uint8_t*>(message.data()),
                                         static_cast<int32_t>(message.size()), &parity, 1);
        ASSERT_EQ(id, parity * 256);

        ZXing::Results results;
        for (int position = 1; position <= total; ++position) {
            SCOPED_TRACE(position);
            BCQRCodeParam block = codetest::QRSettingCodeBlock(1, 8, 3);
            block.structuredAppend = 1;
            block.appendPosition = position;
            block.appendTotal = total;
            block.appendParity = parity;
            Made m = MakeQR(parts[static_cast<size_t>(position - 1)], block);
            ASSERT_EQ(m.result, BC_OK);
            readback::ZxRead zx = ReadQR(m.pixels, 3);
            ASSERT_TRUE(zx.valid);
            EXPECT_EQ(zx.bytes, parts[static_cast<size_t>(position - 1)]);
            EXPECT_EQ(zx.sequenceIndex, position - 1);
            EXPECT_EQ(zx.sequenceSize, total);
            EXPECT_EQ(zx.sequenceId, std::to_string(parity));
            results.push_back(zx.result);
        }
        ZXing::Result whole = ZXing::MergeStructuredAppendSequence(results);
        EXPECT_EQ(std::string(whole.bytes().begin(), whole.bytes().end()), message);
    }
}

TEST_F(QRDecoders, ThePagesOwnOptionsReadBack) {
    // The page's block: level L, automatic mask, 20-pixel modules.
    const std::string text = "@SCNMOD0;IMGROI0,0,1280,800;";
    Made m = MakeQR(text, codetest::QRSettingCodeBlock());
    ASSERT_EQ(m.result, BC_OK);
    EXPECT_EQ(m.pixels.width, qrtables::Size(2) * 20);
    readback::ZxRead zx = ReadQR(m.pixels, 20);
    ASSERT_TRUE(zx.valid);
    EXPECT_EQ(zx.bytes, text);
}

TEST(QRPrefixPair, ReadersThatDoNotExpectItRefuseTheSymbol) {
    const std::string text = "@ABC;";
    BCBaseParam base = codetest::SettingCodeBase(text, BC_QRCODE);
    BCWriteCallerMark(base);
    BCQRCodeParam block = codetest::QRSettingCodeBlock(0, 8, 3);
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(mode));
        base.qrPrefixMode = mode;
        base.qrPrefixValue = 0x21;
        uint8_t* image = nullptr;
        ASSERT_EQ(MakeBarCode(&base, &block, &image), BC_OK);
        readback::ZxRead zx = ReadQR(bmptest::Read(image), 3);
        DeleteData();
        EXPECT_EQ(zx.valid, mode == 0);
        if (mode == 0) {
            EXPECT_EQ(zx.bytes, text);
        }
    }
}

namespace {

// zint's QR Code of `text` with level, version and mask forced, one byte a module.
std::vector<uint8_t> ZintQR(const std::string& text, int level, int version, int mask, int& side) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_QRCODE;
    s->input_mode = DATA_MODE;
    s->option_1 = level + 1;
    s->option_2 = version;
    s->option_3 = (mask + 1) << 8;
    std::vector<uint8_t> modules;
    side = 0;
    if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) <
        ZINT_ERROR) {
        side = s->width;
        for (int r = 0; r < s->rows; ++r)
            for (int c = 0; c < s->width; ++c) modules.push_back((s->encoded_data[r][c >> 3] >> (c & 7)) & 1);
    }
    ZBarcode_Delete(s);
    return modules;
}

}  // namespace

TEST_F(QRDecoders, MatricesEqualZintsForOneByteSegmentTexts) {
    // Characters that are bytes to both encoders: one byte segment each.
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz!\"&'(),;<=>?[]^_`{|}~";
    TextMaker maker(4242);
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(testing::Message() << version << "-" << "LMQH"[level]);
            // Long enough that neither a smaller version nor a higher level holds it.
            int low = std::max(version > 1 ? qrtables::ByteCapacity(version - 1, level) : 0,
                               level < 3 ? qrtables::ByteCapacity(version, level + 1) : 0) + 1;
            int length = maker.Number(std::max(low, 3), qrtables::ByteCapacity(version, level));
            std::string body;
            for (int i = 0; i < length - 2; ++i) body += maker.Pick(alphabet);
            std::string text = codetest::SettingText(body);
            int mask = (version + level) % 3 == 0 ? 8 : maker.Number(0, 7);
            Made m = MakeQR(text, codetest::QRSettingCodeBlock(level, mask, 1));
            ASSERT_EQ(m.result, BC_OK);
            ASSERT_EQ(m.pixels.width, qrtables::Size(version));
            int ours = bmptest::QRMask(bmptest::QRFormatBits(m.pixels, 1));
            if (mask != 8) {
                EXPECT_EQ(ours, mask);
            }
            int side = 0;
            std::vector<uint8_t> zint = ZintQR(text, level, version, ours, side);
            ASSERT_EQ(side, m.pixels.width);
            EXPECT_EQ(m.pixels.dark, zint);
        }
}
