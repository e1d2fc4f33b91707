// The device model catalogue: reading devicesinfo.xml, matching product names,
// the models that devices get.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "common/TestEnvironment.h"
#include "connection/DeviceMnt.h"
#include "connection/DeviceRecord.h"

#include <wx/filefn.h>

namespace {

std::string WriteCatalogue(const std::string& body) {
    const std::string path = testenv::MakeTempDir("catalogue") + "/devicesinfo.xml";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << body;
    return path;
}

// Two categories; keys where one is the other's prefix; models for one language
// and for all; a model without key; a model key given twice.
const char* const kCatalogue = R"(<Devices>
  <Category name="Handheld" langID="NO_SUCH_KEY" key="handheld" icon="h.png">
    <Device name="ZEPH-HS100" key="HS100" filename="devices_handheld.png" CmpKey="HS"/>
    <Device name="ZEPH-HS100PRO" key="HS100PRO" filename="devices_handheld.png" barcode="3" getimage="2"
            SET="SETUPX" offlinever="V9" Fixed="0" hide="1" link="l" ctrllink="c"/>
    <Device name="English only" lang="EN" key="HSEN"/>
    <Device name="Chinese only" lang="cn" key="HSCN"/>
    <Device name="keyless"/>
    <Device name="first AA" key="AA1"/>
    <Device name="second AA" key="AA1"/>
    <Other key="XX"/>
  </Category>
  <Category name="Fixed" key="fixed">
    <Device name="ZEPH-FR500" key="FR500" filename="devices_fixed.png"/>
  </Category>
</Devices>)";

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mnt_.Load(WriteCatalogue(kCatalogue), wxT("en"))); }
    CDeviceCategory& Category(size_t i) { return *mnt_.Categories().at(i); }
    CDeviceMnt mnt_;
};

TEST_F(Catalogue, ReadsCategoriesAndModelsWithTheirDefaults) {
    ASSERT_EQ(mnt_.Categories().size(), 2u);
    CDeviceCategory& handheld = Category(0);
    EXPECT_EQ(handheld.m_name, wxT("Handheld"));  // no translation: the file's name
    EXPECT_EQ(handheld.m_key, wxT("handheld"));
    EXPECT_TRUE(handheld.m_picturePath.EndsWith(wxT("Images/h.png")));
    EXPECT_TRUE(Category(1).m_picturePath.empty());

    std::vector<wxString> keys;
    for (auto& [key, model] : handheld.m_devices) keys.push_back(key);
    // "HSCN" is for another language, the keyless model and <Other> are not models.
    EXPECT_EQ(keys, (std::vector<wxString>{wxT("AA1"), wxT("HS100"), wxT("HS100PRO"), wxT("HSEN")}));
    EXPECT_EQ(handheld.m_devices[wxT("AA1")]->m_name, wxT("first AA"));  // the first of a key is kept

    const CDeviceInfo& plain = *handheld.m_devices[wxT("HS100")];
    EXPECT_EQ(plain.m_barcode, 1);
    EXPECT_EQ(plain.m_getImage, 0);
    EXPECT_EQ(plain.m_setupCommand, wxT("SETUPE"));
    EXPECT_EQ(plain.m_offlineVersion, wxT("V1.0.0"));
    EXPECT_EQ(plain.m_compareKey, wxT("HS"));
    EXPECT_EQ(plain.m_typeName, wxT("HS100"));
    EXPECT_TRUE(plain.m_fixed);
    EXPECT_FALSE(plain.m_hide);
    EXPECT_TRUE(plain.m_picturePath.EndsWith(wxT("Images/devices_handheld.png")));

    const CDeviceInfo& full = *handheld.m_devices[wxT("HS100PRO")];
    EXPECT_EQ(full.m_barcode, 3);
    EXPECT_EQ(full.m_getImage, 2);
    EXPECT_EQ(full.m_setupCommand, wxT("SETUPX"));
    EXPECT_EQ(full.m_offlineVersion, wxT("V9"));
    EXPECT_EQ(full.m_compareKey, wxT("ZEPH-HS100PRO"));  // defaults to the name
    EXPECT_FALSE(full.m_fixed);
    EXPECT_TRUE(full.m_hide);
    EXPECT_EQ(full.m_link, wxT("l"));
    EXPECT_EQ(full.m_ctrlLink, wxT("c"));
}

TEST_F(Catalogue, BrokenFilesLeaveTheCatalogueAsItWas) {
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"not XML", "<Devices><Category"},
        {"another root", "<Models><Category key=\"x\"/></Models>"},
        {"a root without children", "<Devices/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(mnt_.Load(WriteCatalogue(c.body), wxT("en")));
        EXPECT_EQ(mnt_.Categories().size(), 2u);
    }
    EXPECT_FALSE(mnt_.Load(wxT("/nonexistent/devicesinfo.xml"), wxT("en")));
    EXPECT_EQ(mnt_.Categories().size(), 2u);
}

TEST_F(Catalogue, FindsTheModelWithTheLongestMatchingKey) {
    struct Case {
        const char* product;
        const char* key;  // null: none
    } cases[] = {
        {"ZEPH-HS100PRO", "HS100PRO"},  // both keys match one way: the longer wins
        {"ZEPH-HS100", "HS100"},
        {"zeph-hs100pro-x", "HS100PRO"},  // letter case and a further suffix
        {"HS100", "HS100"},
        {"ZEPHHS100", "HS100"},
        {"HS10", nullptr},  // a key containing the name matches only both ways
        {"FR500", nullptr},  // in another category
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        CDeviceInfo* model = Category(0).FindDevice(wxString::FromUTF8(c.product));
        if (!c.key) {
            EXPECT_EQ(model, nullptr);
        } else {
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->m_key, wxString::FromUTF8(c.key));
        }
    }
}

TEST(CatalogueModel, MatchesOneWayOrBothWays) {
    struct Case {
        const char* key;
        const char* name;
        bool oneWay, bothWays;
    } cases[] = {
        {"HS100", "HS100", true, true},
        {"HS100", "ZEPH-HS100-W", true, true},
        {"HS100PRO", "HS100", false, true},  // the key holds the whole name
        {"HS100", "FR500", false, false},
        {"ZEPH-HS100", "HS100", true, true},  // the prefix is removed from the key too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.name);
        CDeviceInfo model;
        model.m_key = model.m_typeName = wxString::FromUTF8(c.key);
        EXPECT_EQ(model.Matches(wxString::FromUTF8(c.name), false), c.oneWay);
        EXPECT_EQ(model.Matches(wxString::FromUTF8(c.name), true), c.bothWays);
    }
}

TEST_F(Catalogue, DevicesGetACopyOfTheirModelOrTheFirstModelWithTheUnknownPicture) {
    DeviceRecord known;
    known.productName = wxT("ZEPH-HS100PRO");
    CDeviceInfo* model = mnt_.AttachDeviceInfo(&known);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(known.catalogueModel, model);
    EXPECT_NE(model, Category(0).m_devices[wxT("HS100PRO")].get());  // a copy
    EXPECT_EQ(model->m_name, wxT("ZEPH-HS100PRO"));
    EXPECT_EQ(model->m_key, wxT("ZEPH-HS100PRO"));
    EXPECT_EQ(model->m_barcode, 3);
    EXPECT_EQ(model->m_offlineVersion, wxT("V1.0.0"));  // a copy keeps a new model's defaults here
    EXPECT_EQ(model->m_getImage, 0);
    EXPECT_TRUE(model->m_hide);
    EXPECT_TRUE(model->m_picturePath.EndsWith(wxT("devices_handheld.png")));

    DeviceRecord fixed;
    fixed.productName = wxT("ZEPH-FR500");
    ASSERT_NE(mnt_.AttachDeviceInfo(&fixed), nullptr);
    EXPECT_TRUE(fixed.catalogueModel->m_picturePath.EndsWith(wxT("devices_fixed.png")));

    DeviceRecord unknown;
    unknown.productName = wxT("OTHER-9");
    ASSERT_NE(mnt_.AttachDeviceInfo(&unknown), nullptr);
    EXPECT_EQ(unknown.catalogueModel->m_name, wxT("OTHER-9"));
    EXPECT_EQ(unknown.catalogueModel->m_compareKey, wxT("OTHER-9"));
    EXPECT_EQ(unknown.catalogueModel->m_langId, wxEmptyString);  // from AA1, the first model in key order
    EXPECT_TRUE(unknown.catalogueModel->m_picturePath.EndsWith(wxT("Images/unknowndevice.png")));

    // A new model replaces the old one, which the record deletes.
    known.productName = wxT("ZEPH-HS100");
    ASSERT_NE(mnt_.AttachDeviceInfo(&known), nullptr);
    EXPECT_EQ(known.catalogueModel->m_barcode, 1);

    wxString compare;
    EXPECT_TRUE(mnt_.GetCompareKey(wxT("ZEPH-HS100-B"), compare));
    EXPECT_EQ(compare, wxT("HS"));
    EXPECT_FALSE(mnt_.GetCompareKey(wxT("OTHER-9"), compare));

    CDeviceMnt empty;
    EXPECT_EQ(empty.AttachDeviceInfo(&unknown), nullptr);
}

TEST(CatalogueFile, PicturesGoThroughTheInstalledLoader) {
    std::vector<wxString> asked;
    const wxImage* const token = reinterpret_cast<const wxImage*>(&asked);
    SetCataloguePictureLoader([&](const wxString& path) {
        asked.push_back(path);
        return token;
    });
    CDeviceMnt mnt;
    const bool loaded = mnt.Load(WriteCatalogue(kCatalogue), wxT("en"));
    SetCataloguePictureLoader(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(mnt.Categories()[0]->m_picture, token);
    EXPECT_EQ(mnt.Categories()[0]->m_devices[wxT("HS100")]->m_picture, token);
    EXPECT_EQ(mnt.Categories()[1]->m_picture, nullptr);  // no icon, nothing asked
    EXPECT_NE(std::find(asked.begin(), asked.end(), mnt.Categories()[0]->m_picturePath), asked.end());
}

TEST(CatalogueFile, ShippedCatalogueNamesPicturesThatExist) {
    CDeviceMnt mnt;
    const std::string source = testenv::SourceDir();
    ASSERT_TRUE(mnt.Load(wxString::FromUTF8(source + "/Config/devicesinfo.xml"), wxT("cn")));
    ASSERT_GE(mnt.Categories().size(), 4u);
    size_t models = 0;
    for (const auto& category : mnt.Categories()) {
        for (const auto& [key, model] : category->m_devices) {
            ++models;
            const wxString file = model->m_picturePath.AfterLast(wxT('/'));
            EXPECT_TRUE(wxFileExists(wxString::FromUTF8(source + "/Images/") + file)) << file;
        }
    }
    EXPECT_GE(models, 7u);
    // The simulator's product name finds the handheld model.
    DeviceRecord record;
    record.productName = wxT("ZEPH-HS100");
    ASSERT_NE(mnt.AttachDeviceInfo(&record), nullptr);
    EXPECT_TRUE(record.catalogueModel->m_picturePath.EndsWith(wxT("devices_handheld.png")));
}

}  // namespace
