// The rendering settings file of one-dimensional codes and the code sheet's
// geometry.
#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"
#include "settingcodes/BarCodeSettingsXmlInfo.h"
#include "settingcodes/CodeSheetLayout.h"

#include <gtest/gtest.h>

namespace {

CBarCodeSettingsXmlInfo LoadFrom(const std::string& d1Children, bool* ok = nullptr) {
    const std::string path = testenv::MakeTempDir("barcodexml") + "/barcode.xml";
    platform::WriteFileAtomically(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<setting><D1>" + d1Children +
                                       "</D1></setting>\n");
    CBarCodeSettingsXmlInfo s;
    const bool loaded = s.Load(wxString::FromUTF8(path));
    if (ok) *ok = loaded;
    return s;
}

}  // namespace

TEST(BarCodeSettingsXml, DefaultsRangesAndShowFlag) {
    CBarCodeSettingsXmlInfo missing;
    EXPECT_FALSE(missing.Load(wxT("/nonexistent/barcode.xml")));
    EXPECT_EQ(missing.m_barHeight, 254);
    EXPECT_EQ(missing.m_moduleWidth, 6);
    EXPECT_EQ(missing.m_fontWidth, 24);
    EXPECT_EQ(missing.m_fontHeight, 60);
    EXPECT_EQ(missing.m_fontWeight, 400);
    EXPECT_TRUE(missing.m_showText);

    bool ok = false;
    auto s = LoadFrom("<D1Height>120</D1Height><FontHeight>401</FontHeight><fnWeight>950</fnWeight>"
                      "<FontWidth>abc</FontWidth><d1width>9</d1width>",
                      &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.m_barHeight, 120);
    EXPECT_EQ(s.m_fontHeight, 60);
    EXPECT_EQ(s.m_fontWeight, 400);
    EXPECT_EQ(s.m_fontWidth, 24);   // not a number
    EXPECT_EQ(s.m_moduleWidth, 6);  // names are compared exactly
    EXPECT_EQ(LoadFrom("<fnWeight>100</fnWeight>").m_fontWeight, 100);
    EXPECT_EQ(LoadFrom("<FontHeight>400</FontHeight>").m_fontHeight, 400);
    // D1Width 0 falls to 6 wherever it stands; a key given twice takes its last value.
    EXPECT_EQ(LoadFrom("<D1Width>0</D1Width><D1Height>5</D1Height>").m_moduleWidth, 6);
    EXPECT_EQ(LoadFrom("<D1Height>5</D1Height><D1Width>0</D1Width>").m_moduleWidth, 6);
    EXPECT_EQ(LoadFrom("<D1Width>3</D1Width><D1Width>4</D1Width>").m_moduleWidth, 4);
    for (auto [text, on] : {std::pair{"0", false}, {"2", false}, {"1", true}})
        EXPECT_EQ(LoadFrom(std::string("<show>") + text + "</show>").m_showText, on) << text;

    const std::string dir = testenv::MakeTempDir("barcodexml");
    platform::WriteFileAtomically(dir + "/wrong.xml", "<other><D1><D1Width>3</D1Width></D1></other>");
    CBarCodeSettingsXmlInfo wrongRoot;
    EXPECT_FALSE(wrongRoot.Load(wxString::FromUTF8(dir + "/wrong.xml")));
    EXPECT_EQ(wrongRoot.m_moduleWidth, 6);
    platform::WriteFileAtomically(dir + "/nod1.xml", "<setting><D2/></setting>");
    EXPECT_TRUE(CBarCodeSettingsXmlInfo().Load(wxString::FromUTF8(dir + "/nod1.xml")));
}

TEST(CodeSheetLayout, ContentHeightTable) {
    struct Case {
        int n;
        bool captions, frame;
        int vScale;
        int expected;
    };
    const Case cases[] = {
        {0, false, false, 1, 0},
        {0, true, true, 1, 3 * 16 + 3 * 86},
        {3, false, false, 2, 3 * (32 * 2 + 16)},
        {3, true, false, 1, 3 * (32 + 16) + 3 * 20},
        {1, true, true, 4, (32 * 4 + 16) + 20 + 3 * 16 + 3 * 86},
    };
    for (const Case& c : cases) {
        SheetGeometry g;
        g.pictureCount = c.n;
        g.showCaptions = c.captions;
        g.frameCodes = c.frame;
        g.vScale = c.vScale;
        g.enterHeight = g.batchHeight = g.exitHeight = 86;
        EXPECT_EQ(SheetContentHeight(g), c.expected) << c.n << c.captions << c.frame;
    }
}

TEST(CodeSheetLayout, PlacesCodesCaptionsAndFramePictures) {
    SheetGeometry g;
    g.pictureCount = 3;
    g.captionCount = 2;  // the third picture has no caption
    g.showCaptions = true;
    g.itemWidth = 100;
    g.hScale = 2;
    g.vScale = 1;
    auto places = LayoutSheet(g, 0, 500, 8, true, 1000);
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[0].part, SheetPart::Code);
    EXPECT_EQ(places[0].rect.x, 150);
    EXPECT_EQ(places[0].rect.y, 8);
    EXPECT_EQ(places[0].rect.width, 200);
    EXPECT_EQ(places[1].part, SheetPart::Caption);
    EXPECT_EQ(places[1].rect.y, 8 + 32);
    EXPECT_EQ(places[1].rect.width, 500);
    EXPECT_EQ(places[2].rect.y, 8 + 32 + 20 + 16);
    EXPECT_EQ(places[4].part, SheetPart::Code);
    EXPECT_EQ(places[4].index, 2);

    // Wider than the sheet: drawn exactly as wide as the client area, height kept.
    g.hScale = 10;
    g.vScale = 3;
    places = LayoutSheet(g, 0, 500, 8, true, 1000);
    EXPECT_EQ(places[0].rect.x, 0);
    EXPECT_EQ(places[0].rect.width, 500);
    EXPECT_EQ(places[0].rect.height, 96);

    // Captions above; frame pictures around the codes.
    g = SheetGeometry{};
    g.pictureCount = 1;
    g.captionCount = 1;
    g.showCaptions = g.captionsAbove = g.frameCodes = true;
    g.enterWidth = g.batchWidth = g.exitWidth = 320;
    g.enterHeight = g.batchHeight = g.exitHeight = 86;
    places = LayoutSheet(g, 0, 400, 0, false);
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[0].part, SheetPart::Enter);
    EXPECT_EQ(places[0].rect.x, 40);
    EXPECT_EQ(places[1].part, SheetPart::Batch);
    EXPECT_EQ(places[1].rect.y, 102);
    EXPECT_EQ(places[2].part, SheetPart::Caption);
    EXPECT_EQ(places[2].rect.y, 204);
    EXPECT_EQ(places[3].rect.y, 224);
    EXPECT_EQ(places[4].part, SheetPart::Exit);
    EXPECT_EQ(places[4].rect.y, 224 + 32 + 16);

    // On screen the walk ends after the first code below the client area.
    g = SheetGeometry{};
    g.pictureCount = 50;
    places = LayoutSheet(g, 0, 400, 8, true, 100);
    EXPECT_EQ(places.size(), 3u);
}
