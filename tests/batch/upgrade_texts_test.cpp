// The batch item and the upgrade texts: model-name reduction, module and step
// names, the progress box text and bar position of the single-device upgrade.
#include "batch/DeviceUpgradeModel.h"
#include "connection/BatchDeviceItem.h"
#include "connection/UpgradeTexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The cases fix the order of the reduction: the maker's name goes first, with or without its '-',
// then the text is cut at the last '-' left. "Zeph-ABC-100-S" becomes "ABC-100-S" and then
// "ABC-100"; "Q-Zeph" leaves "Q-" and then "Q". A name without any '-' after the removals stays
// whole, and an empty name stays empty.
TEST(UpgradeTexts, ReducesModelNames) {
    struct Case {
        const wchar_t* name;
        const wchar_t* reduced;
    } cases[] = {
        {L"Zeph-ABC-100-S", L"ABC-100"},  // prefix, model word, '-', revision
        {L"Zeph-ABC-S", L"ABC"},
        {L"ZephABC-100-S", L"ABC-100"},   // the model written directly after the maker
        {L"ZephABC100", L"ABC100"},       // no '-': everything after the removals
        {L"ABC100", L"ABC100"},
        {L"X-Y-Z", L"X-Y"},               // two '-': the part before the last
        {L"Zeph-Zeph-Q-1", L"Q"},         // every "Zeph-" goes
        {L"Q-Zeph", L"Q"},
        // The prefix in any case, as the catalogue and the files saved beside its
        // devices spell it; the model word keeps its own letters.
        {L"ZEPH-VZ470", L"VZ470"},
        {L"ZEPH-HS100-A", L"HS100"},
        {L"zeph-Hs100", L"Hs100"},
        {L"ZEPHZEPH-Q", L"Q"},
        {L"ZEPH-FR500 Lite", L"FR500 Lite"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_str().data());
        EXPECT_EQ(ReduceModelName(c.name), wxString(c.reduced));
    }
}

// Module codes other than 1 to 4 share one fallback text, 0 included, while a step outside 0 to 3
// gives an empty text. The expected texts are UTF-8 bytes, so they are decoded before the
// comparison.
TEST(UpgradeTexts, NamesModulesAndSteps) {
    struct Case {
        int code;
        const char* text;
    } modules[] = {{1, "更新 Boot 模块"}, {2, "更新 Kernel 模块"}, {3, "更新 Config 模块"},
                   {4, "更新 Appl 模块"}, {7, "更新其他模块"},     {16, "更新其他模块"},
                   {0, "更新其他模块"}},
      steps[] = {{0, "send update command and probing"}, {1, "set param"}, {2, "send data"},
                 {3, "wait device to update"},           {4, ""},          {-1, ""}};
    for (const auto& c : modules) EXPECT_EQ(GetUpgradeModuleText(c.code), wxString::FromUTF8(c.text)) << c.code;
    for (const auto& c : steps) EXPECT_EQ(GetUpgradeStepText(c.code), wxString::FromUTF8(c.text)) << c.code;
}

// Modules before image_index count as finished and get all five step lines; the fifth is a lone
// tab, since step 4 has no text. The current module, index 1, lists its steps up to and including
// step 2, which makes three lines. The third module, type 16, lies after the index and does not
// appear.
TEST(UpgradeTexts, ProgressTextListsFinishedModulesWithFiveStepLines) {
    qxds_update_status status{};
    status.image_types[0] = 2;
    status.image_types[1] = 4;
    status.image_types[2] = 16;
    status.image_index = 1;
    status.progress.step = 2;
    EXPECT_EQ(CDeviceUpgradeModel::BuildProgressText(status),
              wxString::FromUTF8("更新 Kernel 模块\r\n"
                                 "\tsend update command and probing\r\n\tset param\r\n\tsend data\r\n"
                                 "\twait device to update\r\n\t\r\n"
                                 "更新 Appl 模块\r\n"
                                 "\tsend update command and probing\r\n\tset param\r\n\tsend data\r\n"));

    // A record that claims more modules or steps than there are stays bounded.
    status.image_index = 1000;
    status.progress.step = 1000;
    const wxString bounded = CDeviceUpgradeModel::BuildProgressText(status);
    // Both values are cut to their limits: 16 modules, each with one heading and five step lines,
    // give 96 line ends. Entries whose type is still 0 are listed too, under the fallback name.
    EXPECT_EQ(bounded.Freq('\n'), 16 * 6);
}

// The bar runs from 0 to 1000, ten positions for each percent, so 57 gives 570. A percentage above
// 100 gives 0 rather than a full bar; 4000000000 times ten would not even fit in 32 bits. A step
// outside 0 to 3 gives 0 as well.
TEST(UpgradeTexts, BarFollowsTheCurrentStepsPercentage) {
    struct Case {
        uint32_t step, percent;
        int position;
    } cases[] = {{0, 0, 0}, {0, 40, 400}, {2, 57, 570}, {3, 100, 1000}, {2, 101, 0}, {1, 4000000000u, 0}, {7, 50, 0}};
    for (const auto& c : cases) {
        qxds_update_status status{};
        status.progress.step = c.step;
        uint32_t* percents[] = {&status.progress.prepare_percent, &status.progress.parameters_percent,
                                &status.progress.send_percent, &status.progress.complete_percent};
        // Only the current step's field is filled, so reading another step's field would give 0
        // and fail. Step 7 has no field of its own; its 50 goes into send_percent to show that an
        // unknown step does not fall back on that one.
        if (c.step < 4) *percents[c.step] = c.percent;
        else status.progress.send_percent = c.percent;
        EXPECT_EQ(CDeviceUpgradeModel::BarPosition(status), c.position) << c.step << " " << c.percent;
    }
}

TEST(BatchDeviceItem, StartsAsTheListExpectsAndEndsInOneStore) {
    DeviceRecord record;
    record.serialNumber = wxT("SN42");
    record.productName = wxT("ABC-100");
    BatchDeviceItem item(record);
    // Changed after the item was built, so an item that shared the caller's record would show the
    // new text.
    record.serialNumber = wxT("changed");
    EXPECT_EQ(item.Device()->serialNumber, wxT("SN42"));  // its own copy
    EXPECT_EQ(item.present.load(), 1);
    EXPECT_EQ(item.online.load(), 1);
    EXPECT_EQ(item.stateColour.load(), 0xFFFFFFu);
    // -1 lies below the first step number, 0, so the first step reported differs from what is
    // stored.
    EXPECT_EQ(item.lastShownModule, -1);
    EXPECT_EQ(item.lastShownStep, -1);
    EXPECT_FALSE(item.Finished());

    item.BeginJob();
    EXPECT_EQ(item.running.load(), 1);
    // The result code is set before Finish, and the failed outcome comes from the argument of
    // Finish.
    item.resultCode = kBatchIfpOnly;
    item.Finish(false);
    EXPECT_TRUE(item.Finished());
    EXPECT_FALSE(item.Succeeded());

    // A second job on the same item must start clean: BeginJob clears the old result code and the
    // finished state, so the earlier failure cannot leak into the new run.
    item.BeginJob();
    EXPECT_EQ(item.resultCode.load(), 0);
    EXPECT_FALSE(item.Finished());
    item.Finish(true);
    EXPECT_TRUE(item.Finished());
    EXPECT_TRUE(item.Succeeded());
}

TEST(BatchDeviceItem, TextsAreNeverSeenHalfWritten) {
    DeviceRecord record;
    BatchDeviceItem item(record);
    // Different letters and lengths make a mixture of the two texts, or one text with the other's
    // length, compare unequal to both.
    const wxString first(wxT('a'), 4000), second(wxT('b'), 3000);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) item.SetStateText(i % 2 ? first : second);
    });
    for (int i = 0; i < 20000; ++i) {
        const wxString seen = item.StateText();
        // An empty text is allowed because the first reads may come before the writer has stored
        // anything.
        ASSERT_TRUE(seen.empty() || seen == first || seen == second) << seen.length();
    }
    stop = true;
    writer.join();
}

TEST(BatchDeviceItem, ProgressIsReadFieldByField) {
    qxds_update_status status{};
    status.progress.send_percent = 42;
    status.progress.step = 2;
    status.image_index = 1;
    // Index 1 is used, not 0, so a copy that took only the first array element would be noticed.
    status.image_types[1] = 4;
    status.waiting_for_reset = 1;
    const qxds_update_status copy = ReadUpdateStatus(status);
    EXPECT_EQ(copy.progress.send_percent, 42u);
    EXPECT_EQ(copy.progress.step, 2u);
    EXPECT_EQ(copy.image_index, 1u);
    EXPECT_EQ(copy.image_types[1], 4);
    EXPECT_EQ(copy.waiting_for_reset, 1);
}
