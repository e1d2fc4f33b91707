// The optics table: reading the file, the angle look-up and the barcode factors.
#include "settingcodes/QuickSelectionXml.h"

#include "QuickTableFiles.h"

#include <gtest/gtest.h>

namespace {

std::string QuickTool(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tool>" + body + "</tool>"; }

TEST(QuickSelectionXml, UnusableFilesLeaveBothListsEmpty) {
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"not XML", "device width=1280"},
        {"cut-off XML", "<tool><device width=\"1280\">"},
        {"other root", "<tools><device/><barcodetype><node type=\"1D\"/></barcodetype></tools>"},
        {"root without children", "<tool/>"},
        {"root with blanks only", "<tool>  \n  </tool>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuickSelectionXml table;
        // A previous load must not survive a failed one.
        quicktest::WriteTable(QuickTool("<device/><barcodetype><node type=\"1D\"/></barcodetype>"));
        ASSERT_TRUE(table.Load());
        ASSERT_EQ(table.Devices().size(), 1u);
        if (c.text)
            quicktest::WriteTable(c.text);
        else
            std::filesystem::remove(quicktest::TablePath());
        EXPECT_FALSE(table.Load());
        EXPECT_TRUE(table.Devices().empty());
        EXPECT_TRUE(table.BarcodeTypes().empty());
    }
}

TEST(QuickSelectionXml, DeviceWithoutAttributesTakesTheDefaults) {
    quicktest::WriteTable(QuickTool("<device/>"));
    CQuickSelectionXml table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.Devices().size(), 1u);
    const QuickDeviceInfo& d = *table.Devices()[0];
    EXPECT_EQ(d.width, 1280);
    EXPECT_EQ(d.height, 960);
    EXPECT_FALSE(d.LiquidLens);
    EXPECT_EQ(d.focus, 0);
    EXPECT_EQ(d.aperture, 0);
    EXPECT_EQ(d.distance, 0);
    EXPECT_EQ(d.angeldistance, 0);
    EXPECT_EQ(d.min, 0);
    EXPECT_EQ(d.max, 0);
    EXPECT_EQ(d.rangeLimit, 0);
    EXPECT_EQ(d.offset, 0);
    EXPECT_TRUE(d.name.empty());
    EXPECT_TRUE(d.image.empty());
    EXPECT_TRUE(d.barcodeFactors.empty());
    EXPECT_TRUE(d.angleH.empty() && d.angleV.empty() && d.angleViewH.empty() && d.angleViewV.empty());
    EXPECT_TRUE(table.BarcodeTypes().empty());
}

TEST(QuickSelectionXml, AttributeValuesReadAsTheirLeadingNumber) {
    struct Case {
        const char* attributes;
        int width;
        bool liquidLens;
        double focus;
    } cases[] = {
        {"width=\"1280px\"", 1280, false, 0},
        {"width=\"px\"", 0, false, 0},
        {"", 1280, false, 0},
        {"width=\"\"", 0, false, 0},
        {"width=\" 640\"", 640, false, 0},
        {"width=\"99999999999\"", 2147483647, false, 0},
        {"LiquidLens=\"1\"", 1280, true, 0},
        {"LiquidLens=\"true\"", 1280, false, 0},
        {"LiquidLens=\"01\"", 1280, false, 0},
        {"LiquidLens=\"1 \"", 1280, false, 0},
        {"focus=\"16.5mm\"", 1280, false, 16.5},
        {"focus=\"-2.5e1x\"", 1280, false, -25},
        {"focus=\".5\"", 1280, false, 0.5},
        {"focus=\"7e\"", 1280, false, 7},
        {"focus=\"f16\"", 1280, false, 0},
        {"focus=\"1e999\"", 1280, false, 0},
        {"focus=\"0x10\"", 1280, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        quicktest::WriteTable(QuickTool(std::string("<device ") + c.attributes + "/>"));
        CQuickSelectionXml table;
        ASSERT_TRUE(table.Load());
        const QuickDeviceInfo& d = *table.Devices()[0];
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.LiquidLens, c.liquidLens);
        EXPECT_DOUBLE_EQ(d.focus, c.focus);
    }
}

TEST(QuickSelectionXml, ReadsEveryFieldAndIgnoresMisplacedChildren) {
    quicktest::WriteTable(QuickTool(
        "<device name=\"Reader A\" image=\"a.png\" width=\"1920\" height=\"1080\" focus=\"16\" aperture=\"2.8\""
        " distance=\"400\" angeldistance=\"40\" LiquidLens=\"1\" min=\"100\" max=\"1500\" offset=\"20\">"
        "  <barcode><node type=\"1D\" value=\"1.5\" coefficient=\"0.1\"/><distance min=\"1\" angle=\"9\"/></barcode>"
        "  <angleH><distance min=\"0\" max=\"500\" angle=\"30\"/><node type=\"X\" value=\"9\"/></angleH>"
        "  <angleH><distance min=\"500\" max=\"0\" angle=\"20\"/></angleH>"
        "  <angleV><distance angle=\"22\"/></angleV>"
        "  <angleViewH><distance min=\"1\" max=\"2\" angle=\"3\"/></angleViewH>"
        "  <angleViewV><distance min=\"4\" max=\"5\" angle=\"6\"/></angleViewV>"
        "  <angles><distance angle=\"7\"/></angles>"
        "  <node type=\"2D\" value=\"4\"/>"
        "</device>"
        "<barcodetype><node type=\"1D\" name=\"One\"/><distance type=\"Z\"/></barcodetype>"
        "<node type=\"stray\" name=\"Stray\"/>"
        "<device name=\"Reader B\"/>"
        "<barcodetype><node type=\"2D\" name=\"Two\"/><node/></barcodetype>"));
    CQuickSelectionXml table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.Devices().size(), 2u);
    const QuickDeviceInfo& a = *table.Devices()[0];
    EXPECT_EQ(a.name, wxT("Reader A"));
    EXPECT_EQ(a.image, wxT("a.png"));
    EXPECT_EQ(a.width, 1920);
    EXPECT_EQ(a.height, 1080);
    EXPECT_DOUBLE_EQ(a.focus, 16);
    EXPECT_DOUBLE_EQ(a.aperture, 2.8);
    EXPECT_DOUBLE_EQ(a.distance, 400);
    EXPECT_DOUBLE_EQ(a.angeldistance, 40);
    EXPECT_TRUE(a.LiquidLens);
    EXPECT_EQ(a.min, 100);
    EXPECT_EQ(a.max, 1500);
    EXPECT_EQ(a.offset, 20);
    ASSERT_EQ(a.barcodeFactors.size(), 1u);  // the distance child of barcode is ignored
    EXPECT_EQ(a.barcodeFactors[0].type, wxT("1D"));
    EXPECT_DOUBLE_EQ(a.barcodeFactors[0].value, 1.5);
    EXPECT_DOUBLE_EQ(a.barcodeFactors[0].coefficient, 0.1);
    // Two angleH elements extend one table; the node child of angleH is ignored.
    ASSERT_EQ(a.angleH.size(), 2u);
    EXPECT_EQ(a.angleH[0].max, 500);
    EXPECT_EQ(a.angleH[1].min, 500);
    EXPECT_DOUBLE_EQ(a.angleH[1].angle, 20);
    ASSERT_EQ(a.angleV.size(), 1u);
    EXPECT_EQ(a.angleV[0].min, 0);
    EXPECT_EQ(a.angleV[0].max, 0);
    EXPECT_DOUBLE_EQ(a.angleV[0].angle, 22);
    ASSERT_EQ(a.angleViewH.size(), 1u);
    EXPECT_DOUBLE_EQ(a.angleViewH[0].angle, 3);
    ASSERT_EQ(a.angleViewV.size(), 1u);
    EXPECT_DOUBLE_EQ(a.angleViewV[0].angle, 6);
    EXPECT_EQ(table.Devices()[1]->name, wxT("Reader B"));
    // Two barcodetype elements form one list in document order.
    ASSERT_EQ(table.BarcodeTypes().size(), 3u);
    EXPECT_EQ(table.BarcodeTypes()[0]->name, wxT("One"));
    EXPECT_EQ(table.BarcodeTypes()[1]->type, wxT("2D"));
    EXPECT_TRUE(table.BarcodeTypes()[2]->type.empty());
    EXPECT_TRUE(table.BarcodeTypes()[2]->name.empty());
}

TEST(QuickSelectionXml, ReadsUtf8NamesAndReloadsFromScratch) {
    quicktest::WriteTable(QuickTool("<device name=\"固定焦距读码器\"/><barcodetype><node type=\"1D\" name=\"一维码\"/></barcodetype>"));
    CQuickSelectionXml table;
    ASSERT_TRUE(table.Load());
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.Devices().size(), 1u);
    ASSERT_EQ(table.BarcodeTypes().size(), 1u);
    EXPECT_EQ(table.Devices()[0]->name, wxString::FromUTF8("固定焦距读码器"));
    EXPECT_EQ(table.BarcodeTypes()[0]->name, wxString::FromUTF8("一维码"));
    table.Clear();
    EXPECT_TRUE(table.Devices().empty());
}

TEST(QuickSelectionXml, ShippedTableIsComplete) {
    std::filesystem::create_directories(testenv::ProgramDir() + "/Config");
    std::filesystem::copy_file(testenv::SourceDir() + "/Config/deviceTool_quick.xml", quicktest::TablePath());
    CQuickSelectionXml table;
    ASSERT_TRUE(table.Load());
    ASSERT_FALSE(table.BarcodeTypes().empty());
    bool fixed = false, liquid = false;
    for (const auto& d : table.Devices()) {
        SCOPED_TRACE(d->name.utf8_str().data());
        EXPECT_FALSE(d->name.empty());
        EXPECT_TRUE(std::filesystem::exists(testenv::SourceDir() + "/Images/tool/" + d->image.ToStdString()));
        (d->LiquidLens ? liquid : fixed) = true;
        EXPECT_FALSE(d->angleH.empty());
        EXPECT_FALSE(d->angleV.empty());
        if (d->LiquidLens) {
            EXPECT_FALSE(d->angleViewH.empty());
            EXPECT_FALSE(d->angleViewV.empty());
        }
        for (const auto& type : table.BarcodeTypes()) {
            double value = 0, coefficient = 0;
            EXPECT_TRUE(d->FindBarcodeFactor(*type, value, coefficient)) << type->type.utf8_str().data();
            EXPECT_GT(value, 0);
        }
    }
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(liquid);
}

TEST(QuickSelectionXml, LookupAngle) {
    using T = std::vector<AngleRange>;
    struct Case {
        const char* what;
        T table;
        int value;
        bool found;
        double angle;  // -1: left as it was
    } cases[] = {
        {"empty table", {}, 300, false, -1},
        {"first entry", {{0, 500, 30}, {500, 0, 20}}, 300, true, 30},
        {"open-ended entry", {{0, 500, 30}, {500, 0, 20}}, 700, true, 20},
        {"min inclusive", {{0, 500, 30}, {500, 0, 20}}, 500, true, 20},
        {"max exclusive", {{0, 500, 30}, {500, 1000, 20}}, 1000, false, -1},
        {"open-ended first takes all", {{500, 0, 20}, {0, 500, 30}}, 300, true, 20},
        {"one entry answers every value", {{1000, 2000, 25}}, 50, true, 25},
        {"one entry, negative value", {{1000, 2000, 25}}, -5, true, 25},
        {"no entry applies", {{0, 500, 30}, {500, 1000, 20}}, 1500, false, -1},
        {"below every entry", {{100, 500, 30}, {500, 1000, 20}}, 50, false, -1},
        {"first of overlapping", {{0, 800, 30}, {400, 900, 20}}, 600, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double angle = -1;
        EXPECT_EQ(LookupAngle(c.table, c.value, angle), c.found);
        EXPECT_DOUBLE_EQ(angle, c.angle);
    }
}

TEST(QuickSelectionXml, FindBarcodeFactorMatchesTheTypeExactly) {
    QuickDeviceInfo d;
    d.barcodeFactors = {{wxT("1D"), 1, 0.1}, {wxT("QR"), 3, 0.2}, {wxT("1D"), 9, 0.9}};
    struct Case {
        const char* type;
        bool found;
        double value, coefficient;
    } cases[] = {
        {"1D", true, 1, 0.1},   // the first of two in file order
        {"QR", true, 3, 0.2},
        {"qr", false, -1, -1},  // letter case counts
        {"1D ", false, -1, -1},
        {"Q", false, -1, -1},
        {"", false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QuickBarcodeType type{wxString::FromUTF8(c.type), wxT("name")};
        double value = -1, coefficient = -1;
        EXPECT_EQ(d.FindBarcodeFactor(type, value, coefficient), c.found);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_DOUBLE_EQ(coefficient, c.coefficient);
    }
}

}  // namespace
