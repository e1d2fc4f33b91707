// Setting codes of a device opened over the scanner simulator: the codes made
// from its changed settings read back by real decoders, and the two-dimensional
// text, sent as the reader would send it, changing a second device.
#include "BmpImage.h"
#include "save_cfg_fixture.h"
#include "settingcodes/CodeImages.h"
#include "settingcodes/SettingCodeText.h"
#include "symbols/ReadBack.h"

using namespace savecfg_test;

namespace {

std::vector<std::string> ReadCode128WithZbar(const std::vector<std::string>& files, const std::string& out) {
    return readback::Lines(readback::RunZbar({"--raw", "-Sdisable", "-Scode128.enable"}, files, out));
}

class SettingCodesOfDevice : public SimulatedDevice {
protected:
    std::vector<const CCmdNameXmlInfo*> Changed() {
        std::vector<const CCmdNameXmlInfo*> items;
        for (CCmdNameXmlInfo* i : cfg_->UndoList().GetItems()) items.push_back(i);
        return items;
    }
    void Change(const wxChar* name, const wxChar* value) {
        CCmdNameXmlInfo* item = Item(name);
        ASSERT_NE(item, nullptr) << name;
        item->SetValue(value);
    }
    std::string m_dir = testenv::MakeTempDir("setcodes");
};

}  // namespace

TEST_P(SettingCodesOfDevice, OneDimensionalCodesAndFramePicturesReadBackInSheetOrder) {
    // A page with the data-format rules beside two settings.
    ReadDeviceWith({}, {Command("BEPVOL", "EDIT"), Command("SCNTMO", "EDIT"), Command("DFMSET", "EDIT")});
    Change(wxT("BEPVOL"), wxT("1"));
    Change(wxT("SCNTMO"), wxT("3000"));
    Change(wxT("DFMSET"), wxT("Data Format 0:0a1b2c3d4e5f6;\r\nData Format 1:;\r\n"));
    ASSERT_EQ(cfg_->UndoList().GetCount(), 3u);

    const auto codes = OneDimensionalCodes(Changed(), cfg_->GetSetupCommand());
    ASSERT_EQ(codes.size(), 2u + 2u + 15u);  // mode codes, two settings, DFMSET, thirteen digits, DIGSAV
    CBarCodeSettingsXmlInfo settings;
    std::vector<std::string> files, texts;
    for (size_t i = 0; i < codes.size(); ++i) {
        std::string narrow;
        ASSERT_TRUE(ToOemText(codes[i].code, narrow));
        std::vector<uint8_t> bmp;
        ASSERT_TRUE(MakeCode128Bmp(narrow, settings, true, "DejaVu Sans", bmp)) << narrow;
        const bmpimage::Image img = bmpimage::Read(bmp);
        const auto zx = readback::ReadWithZxing(bmpimage::ToPixels(img), ZXing::BarcodeFormat::Code128, 40);
        EXPECT_TRUE(zx.valid) << narrow;
        EXPECT_EQ(zx.bytes, narrow);
        EXPECT_TRUE(zx.readerInit);
        files.push_back(m_dir + "/code" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(bmpimage::WriteWithMargin(img, 40, files.back()));
        texts.push_back(narrow);
    }
    EXPECT_EQ(texts.front(), "@SETUPE1");
    EXPECT_EQ(texts.back(), "@SETUPE0");
    EXPECT_EQ(ReadCode128WithZbar(files, m_dir + "/zbar.txt"), texts);

    // The frame pictures drawn at build time.
    const std::string frames = testenv::BuildProgramDir() + "/Images/setcode/";
    std::vector<std::string> frameFiles;
    const std::vector<std::string> frameTexts = {"@SETUPE1", "@BATCHS", "@SETUPE0", "@SETUPN1", "@SETUPN0"};
    for (const char* name : {"setupe1", "batchs", "setupe0", "setupn1", "setupn0"}) {
        const bmpimage::Image img = bmpimage::Read(bmpimage::ReadFile(frames + name + ".bmp"));
        ASSERT_EQ(img.width, 320) << name;
        ASSERT_EQ(img.height, 86) << name;
        const auto zx = readback::ReadWithZxing(bmpimage::ToPixels(img), ZXing::BarcodeFormat::Code128, 20);
        EXPECT_EQ(zx.bytes, frameTexts[frameFiles.size()]);
        EXPECT_TRUE(zx.readerInit);
        frameFiles.push_back(frames + name + ".bmp");
    }
    EXPECT_EQ(ReadCode128WithZbar(frameFiles, m_dir + "/frames.txt"), frameTexts);
}

TEST_P(SettingCodesOfDevice, TwoDimensionalCodeCarriesTheChangesToAnotherDevice) {
    ReadDevice();
    Change(wxT("BEPVOL"), wxT("1"));
    Change(wxT("SCNTMO"), wxT("3000"));
    const TwoDimensionalCode code = TwoDimensionalChangesCode(Changed(), nullptr);
    ASSERT_TRUE(code.render);
    EXPECT_EQ(code.text, wxT("@BEPVOL1;SCNTMO3000;"));
    std::string narrow;
    ASSERT_TRUE(ToOemText(code.text, narrow));
    const std::vector<uint8_t> bmp = MakeDataMatrixBmp(narrow);
    const bmpimage::Image img = bmpimage::Read(bmp);
    ASSERT_GT(img.width, 0);
    const auto zx = readback::ReadWithZxing(bmpimage::ToPixels(img), ZXing::BarcodeFormat::DataMatrix, 8);
    ASSERT_TRUE(zx.valid);
    EXPECT_EQ(zx.bytes, narrow);
    EXPECT_TRUE(zx.readerInit);
    const std::string padded = m_dir + "/dm.bmp";
    ASSERT_TRUE(bmpimage::WriteWithMargin(img, 10, padded));
    platform::SpawnOptions options;
    options.stdoutPath = m_dir + "/dmtx.txt";
    ASSERT_EQ(platform::RunProcess("dmtxread", {padded}, 60000, options), 0);
    std::string dmtx;
    platform::ReadWholeFile(options.stdoutPath, dmtx);
    EXPECT_EQ(dmtx, narrow);

    // A second device gets the decoded text as one command frame, as a reader that
    // scanned the symbol applies it.
    sim::ScannerSim second;
    ASSERT_TRUE(second.StartTcp());
    DeviceRecord record;
    simlink::PointAtTcp(record, second);
    CSaveCfg other(&record);
    ASSERT_EQ(other.OpenDevice(&record, 0), 1);
    ASSERT_EQ(second.Engine().Current("BEPVOL"), "2");
    const std::string body = zx.bytes.substr(1, zx.bytes.size() - 2);  // without '@' and the last ';'
    int count = 0;
    bool got = false;
    ASSERT_NE(other.SendCommand(wxString::FromUTF8(body).wc_str(), L"", &count, &got, true), nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(second.Engine().Current("BEPVOL"), "1");
    EXPECT_EQ(second.Engine().Current("SCNTMO"), "3000");
    other.CloseDevice(0);
    second.Stop();
}

INSTANTIATE_TEST_SUITE_P(Links, SettingCodesOfDevice, ::testing::Values("serial"), LinkName);
