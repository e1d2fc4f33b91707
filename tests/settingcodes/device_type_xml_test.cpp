// The barcode calculators' device table and the device selection filter.
#include "settingcodes/DeviceTypeXml.h"

#include "DeviceToolFiles.h"

#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <cctype>

namespace {

using devicetooltest::Tool;
using devicetooltest::WriteTable;

// Digits, optionally a point and more digits: nothing before, between or after.
bool IsPlainNumber(const std::string& text, bool allowFraction = true) {
    size_t i = 0, digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (digits == 0) return false;
    if (i < text.size() && text[i] == '.' && allowFraction) {
        size_t fraction = 0;
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++fraction;
        if (fraction == 0) return false;
    }
    return i == text.size();
}

TEST(DeviceTypeXml, UnusableFilesLeaveTheTableEmpty) {
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"not XML", "device hfov=40"},
        {"other root", "<tools><device name=\"A\"/></tools>"},
        {"root without children", "<tool/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDeviceTypeXml table;
        WriteTable(Tool("<device name=\"A\"/>"));
        ASSERT_TRUE(table.Load());
        ASSERT_EQ(table.Devices().size(), 1u);
        if (c.text)
            WriteTable(c.text);
        else
            std::filesystem::remove(devicetooltest::TablePath());
        EXPECT_FALSE(table.Load());
        EXPECT_TRUE(table.Devices().empty());
    }
}

TEST(DeviceTypeXml, ReadsAttributesWithDefaultsAndLeadingNumbers) {
    WriteTable(Tool(
        "<device name=\"A\" hfov=\"46.5xyz\" vfov=\"30\" image=\"a.png\">"
        "  <node type=\"1D\" symbologies=\"Code 128\" mil=\"10.0x\" distance1=\"50\" distance2=\"330mm\"/>"
        "  <lens/>"
        "  <node/>"
        "</device>"
        "<reader name=\"skipped\"/>"
        "<device name=\"B\" width=\"abc\"/>"
        "<device name=\"A\" width=\"2448\" hfov=\"x1\"/>"));
    CDeviceTypeXml table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.Devices().size(), 3u);

    const ToolDeviceInfo& a = *table.Devices()[0];
    EXPECT_EQ(a.name, wxT("A"));
    EXPECT_DOUBLE_EQ(a.hfov, 46.5);
    EXPECT_DOUBLE_EQ(a.vfov, 30);
    EXPECT_EQ(a.width, 1280);  // absent
    EXPECT_EQ(a.image, wxT("a.png"));
    EXPECT_EQ(a.pictureIndex, 0u);
    EXPECT_TRUE(a.hFieldText.empty());
    ASSERT_EQ(a.nodes.size(), 2u);
    EXPECT_EQ(a.nodes[0].type, wxT("1D"));
    EXPECT_EQ(a.nodes[0].symbologies, wxT("Code 128"));
    EXPECT_EQ(a.nodes[0].mil, wxT("10.0x"));  // shown as written
    EXPECT_DOUBLE_EQ(a.nodes[0].distance1, 50);
    EXPECT_DOUBLE_EQ(a.nodes[0].distance2, 330);
    EXPECT_TRUE(a.nodes[1].type.empty());
    EXPECT_EQ(a.nodes[1].distance2, 0);

    EXPECT_EQ(table.Devices()[1]->name, wxT("B"));
    EXPECT_EQ(table.Devices()[1]->width, 0);  // "abc"
    EXPECT_TRUE(table.Devices()[1]->nodes.empty());
    // The same name twice: both kept, in document order.
    EXPECT_EQ(table.Devices()[2]->name, wxT("A"));
    EXPECT_EQ(table.Devices()[2]->width, 2448);
    EXPECT_EQ(table.Devices()[2]->hfov, 0);
}

// The lenient reading would turn a typo such as "46,5" into 46: every number of
// the shipped table must be a number from its first character to its last.
TEST(DeviceTypeXml, ShippedTableHoldsOnlyWholeNumbers) {
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(testenv::SourceDir() + "/Config/deviceTool.xml", wxT("UTF-8")));
    ASSERT_EQ(doc.GetRoot()->GetName(), wxT("tool"));
    int devices = 0;
    for (const wxXmlNode* d = doc.GetRoot()->GetChildren(); d; d = d->GetNext()) {
        if (d->GetType() != wxXML_ELEMENT_NODE) continue;
        ASSERT_EQ(d->GetName(), wxT("device"));
        ++devices;
        for (const char* attr : {"hfov", "vfov", "width"}) {
            const std::string text(d->GetAttribute(attr, wxT("missing")).utf8_str());
            EXPECT_TRUE(IsPlainNumber(text)) << d->GetAttribute("name") << " " << attr << "=" << text;
        }
        EXPECT_TRUE(IsPlainNumber(std::string(d->GetAttribute("width").utf8_str()), false));
        EXPECT_FALSE(d->GetAttribute("image").empty());
        int nodes = 0;
        for (const wxXmlNode* n = d->GetChildren(); n; n = n->GetNext()) {
            if (n->GetType() != wxXML_ELEMENT_NODE) continue;
            ASSERT_EQ(n->GetName(), wxT("node"));
            ++nodes;
            for (const char* attr : {"mil", "distance1", "distance2"}) {
                const std::string text(n->GetAttribute(attr, wxT("missing")).utf8_str());
                EXPECT_TRUE(IsPlainNumber(text)) << d->GetAttribute("name") << " " << attr << "=" << text;
            }
        }
        EXPECT_GT(nodes, 0) << d->GetAttribute("name");
    }
    EXPECT_GE(devices, 3);
}

TEST(DeviceTypeXml, FieldWidthsAtADistance) {
    ToolDeviceInfo d;
    d.hfov = 40;
    d.vfov = 30;
    d.ComputeFieldWidths(200);
    EXPECT_EQ(d.hFieldText, wxT("145.5880981"));
    EXPECT_EQ(d.vFieldText, wxT("107.1796801"));
}

class DeviceSelection : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTable(Tool(
            "<device name=\"A\" hfov=\"40\" vfov=\"30\">"
            "  <node type=\"1D\" distance1=\"100\" distance2=\"200\"/>"   // exactly the default span
            "  <node type=\"2D\" distance1=\"50\" distance2=\"400\"/>"
            "  <node type=\"1D\" distance1=\"101\" distance2=\"400\"/>"   // starts too far
            "</device>"
            "<device name=\"B\" hfov=\"20\" vfov=\"10\">"
            "  <node type=\"1D\" distance1=\"10\" distance2=\"199.99\"/>"  // ends too near
            "</device>"
            "<device name=\"C\" hfov=\"60\" vfov=\"45\">"
            "  <node type=\"2D\" distance1=\"0\" distance2=\"1000\"/>"
            "</device>"));
        ASSERT_TRUE(table.Load());
    }
    CDeviceTypeXml table;
};

TEST_F(DeviceSelection, ListsEveryCoveringNodeWithBothBoundsInclusive) {
    const auto rows = SelectDevices(table, 100, 200);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].device->name, wxT("A"));
    EXPECT_EQ(rows[0].node->distance1, 100);
    EXPECT_EQ(rows[1].device, rows[0].device);  // one row per matching node
    EXPECT_EQ(rows[1].node->distance1, 50);
    EXPECT_EQ(rows[2].device->name, wxT("C"));
    EXPECT_EQ(rows[0].device->hFieldText, wxT("145.5880981"));
    EXPECT_EQ(rows[0].device->vFieldText, wxT("107.1796801"));
}

TEST_F(DeviceSelection, DevicesMatchingNothingStillGetTheirFieldWidths) {
    const ToolDeviceInfo& b = *table.Devices()[1];
    SelectDevices(table, 100, 200);
    const wxString at200 = b.hFieldText;
    EXPECT_FALSE(at200.empty());
    const auto rows = SelectDevices(table, 100, 400);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(b.hFieldText, at200);
    EXPECT_EQ(table.Devices()[0]->hFieldText, wxT("291.1761962"));
    // Equal distances are a valid request.
    EXPECT_EQ(SelectDevices(table, 150, 150).size(), 5u);
}

TEST_F(DeviceSelection, EmptyTableGivesNoRows) {
    CDeviceTypeXml empty;
    EXPECT_TRUE(SelectDevices(empty, 100, 200).empty());
}

}  // namespace
