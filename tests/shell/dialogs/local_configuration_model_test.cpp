// The options dialog's rules over the [cfg] settings.
#include "shell/Globals.h"
#include "shell/dialogs/LocalConfigurationModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {
struct OptionsFixture {
    ToolSettings settings;
    std::vector<LanguageEntry> languages{{wxT("cn"), wxT("中文"), wxT("text_cn.xml"), wxString()},
                                         {wxT("en"), wxT("English"), wxT("text_en.xml"), wxString()}};
    OptionsFixture() {
        settings.imagePath = wxT("/images/");
        settings.imageQuality = 90;
        settings.imageType = 2;
        settings.lang = wxT("en");
        settings.statAutoSaveInterval = 180;
    }
};
}  // namespace

TEST(LocalConfiguration, OpensWithTheStoredValues) {
    OptionsFixture f;
    CLocalConfigurationModel model(f.settings, f.languages);
    auto form = model.Load();
    EXPECT_EQ(form.language, 1);
    EXPECT_EQ(form.quality, 2);
    EXPECT_EQ(form.imageType, 2);
    EXPECT_EQ(form.statInterval, 2);
    EXPECT_EQ(form.inputMode, 1);
    EXPECT_FALSE(model.IsChanged(form));
}

TEST(LocalConfiguration, UnknownStoredValuesTakeTheFirstItem) {
    OptionsFixture f;
    f.settings.imageQuality = 60;
    f.settings.imageType = 9;
    f.settings.statAutoSaveInterval = 45;
    f.settings.lang = wxT("de");
    CLocalConfigurationModel model(f.settings, f.languages);
    auto form = model.Load();
    EXPECT_EQ(form.quality, 0);
    EXPECT_EQ(f.settings.imageQuality, 50);  // list and record agree
    EXPECT_EQ(f.settings.imageType, 0);
    EXPECT_EQ(f.settings.statAutoSaveInterval, 30);
    EXPECT_EQ(form.language, 0);
}

TEST(LocalConfiguration, OnlyFolderTypeQualityAndLanguageCountAsChanges) {
    OptionsFixture f;
    CLocalConfigurationModel model(f.settings, f.languages);
    const auto opened = model.Load();
    struct Case {
        const char* what;
        std::function<void(CLocalConfigurationModel::Form&)> edit;
        bool changed;
    } cases[] = {
        {"NG counts", [](auto& form) { form.ngCount = wxT("5"); form.ngGet = wxT("9"); }, false},
        {"switches", [](auto& form) { form.saveImages = !form.saveImages; }, false},
        {"folder with a blank", [](auto& form) { form.imagePath += wxT(" "); }, true},
        {"type", [](auto& form) { form.imageType = 0; }, true},
        {"quality", [](auto& form) { form.quality = 3; }, true},
        {"language", [](auto& form) { form.language = 0; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = opened;
        c.edit(form);
        EXPECT_EQ(model.IsChanged(form), c.changed);
    }
}

TEST(LocalConfiguration, SaveStoresTheFormAndUsesAClampedRefreshPeriod) {
    OptionsFixture f;
    CLocalConfigurationModel model(f.settings, f.languages);
    auto form = model.Load();
    form.imagePath = wxT("  /new/images  ");
    form.refreshInterval = wxT("500");
    form.ngCount = wxT("");
    form.ngGet = wxT("99999999999999");
    form.quality = 3;
    form.inputMode = 0;
    auto out = model.Save(form);
    EXPECT_TRUE(out.saved);
    EXPECT_FALSE(out.writeFailed);
    EXPECT_FALSE(out.languageChanged);
    EXPECT_EQ(f.settings.imagePath, wxT("/new/images"));
    EXPECT_EQ(f.settings.refreshIntervalSec, 500);
    EXPECT_EQ(g_netRefreshIntervalMs.load(), 120000);
    EXPECT_EQ(f.settings.ngCount, 0);
    EXPECT_EQ(f.settings.ngGet, INT_MAX);
    EXPECT_EQ(f.settings.imageQuality, 100);
    EXPECT_EQ(f.settings.hexInputMode, 0);

    ToolSettings reread;
    LoadToolSettings(reread);
    EXPECT_EQ(reread.refreshIntervalSec, 500);
    EXPECT_EQ(reread.imageQuality, 100);
}

TEST(LocalConfiguration, LanguageChangeIgnoresLetterCaseAndAnEmptyFolderSavesNothing) {
    OptionsFixture f;
    f.settings.lang = wxT("CN");
    CLocalConfigurationModel model(f.settings, f.languages);
    auto form = model.Load();
    form.language = 0;  // "cn"
    EXPECT_TRUE(model.IsChanged(form));
    EXPECT_FALSE(model.Save(form).languageChanged);
    form.language = 1;
    EXPECT_TRUE(model.Save(form).languageChanged);

    form.imagePath = wxT("   ");
    form.quality = 0;
    auto out = model.Save(form);
    EXPECT_TRUE(out.emptyPath);
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(f.settings.imagePath, wxT("/images/"));
}
