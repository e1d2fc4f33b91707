// The batch device update's rules that need neither server nor device.
#include "connection/UpgradeTexts.h"
#include "server/update/DeviceUpdateRules.h"
#include "server/update/RemoteDeviceInfoMnt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace {

// Clears the whole field, then copies at most size - 1 units, so the text ends in a zero unit and
// longer text is cut. The size counts char16_t units, not bytes, and must be at least 1.
void Put(char16_t* field, size_t size, const std::u16string& text) {
    std::memset(field, 0, size * sizeof(char16_t));
    std::memcpy(field, text.data(), std::min(text.size(), size - 1) * sizeof(char16_t));
}

}  // namespace

// The last ending decides, in either case: "a.pak/fw.zfp" gives 4, not the 1 of its folder. An
// ending without a type of its own, an empty one or none at all gives 2.
TEST(DeviceUpdateRules, PackageTypeByLocation) {
    struct Case {
        const char* location;
        int type;
    } cases[] = {
        {"http://h/files/firmware", 2},  {"http://h/fw.PAK", 1},   {"http://h/fw.pak", 1},
        {"http://h/fw.bin2", 2},         {"http://h/fw.bin3", 2},  {"http://h/fw.pk2", 3},
        {"http://h/fw.Pk2", 3},          {"http://h/fw.zfp", 4},   {"http://h/fw.efp", 2},
        {"http://h/a.pak/fw.zfp", 4},    {"http://h/fw.", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(PackageTypeOfLocation(wxString(c.location)), c.type);
    }
}

// Blanks inside and non-ASCII letters pass; an empty name, control characters and the signs ; , @
// # do not. The longest name has 31 characters, which with the ending zero fills a 32-unit field.
TEST(DeviceUpdateRules, NewModelMustBePlainName) {
    struct Case {
        std::wstring name;
        bool plain;
    } cases[] = {
        {L"ABC-200", true},   {L"型号 X", true},        {L"", false},         {L"A;FACDEF", false},
        {L"A,B", false},      {L"A@B", false},          {L"#A", false},       {L"A\x01", false},
        {L"A\nB", false},     {std::wstring(31, L'x'), true}, {std::wstring(32, L'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(IsPlainModelName(wxString(c.name)), c.plain);
    }
}

// Marks are bits kept per serial number: 1 and then 2 give 3, and clearing 1 leaves 2.
TEST(DeviceUpdateRules, MarksAddAndClearBits) {
    CRemoteDeviceInfoMnt mnt;
    const wxString sn = wxT("SN1");
    mnt.SetMark(sn, 1);
    EXPECT_EQ(mnt.Marks(sn), 1);
    mnt.SetMark(sn, 2);
    EXPECT_EQ(mnt.Marks(sn), 3);
    mnt.ClearMark(sn, 1);
    EXPECT_EQ(mnt.Marks(sn), 2);
    EXPECT_FALSE(mnt.HasMark(sn, 1));
    EXPECT_TRUE(mnt.HasMark(sn, 2));
    mnt.ClearMark(sn, 2);
    EXPECT_EQ(mnt.Marks(sn), 0);
    EXPECT_FALSE(mnt.HasMark(sn, 2));
    mnt.ClearMark(wxT("none"), 1);  // no entry: nothing happens
    EXPECT_EQ(mnt.Marks(wxT("none")), 0);
}

TEST(DeviceUpdateRules, RowsGoToTheSmallestFreeAndComeBack) {
    CRemoteDeviceInfoMnt mnt;
    // Releasing each row first makes the test independent of the state a new object starts in.
    for (int row = 0; row < CRemoteDeviceInfoMnt::kRows; ++row) mnt.ReleaseRow(row);
    EXPECT_EQ(mnt.TakeFreeRow(), 0);
    EXPECT_EQ(mnt.TakeFreeRow(), 1);
    // Row 1 is still held here, so the next take must reuse 0 instead of going on to 2.
    mnt.ReleaseRow(0);
    EXPECT_EQ(mnt.TakeFreeRow(), 0);
    // Rows 0 and 1 are held already. Taking the others by number leaves none, which TakeFreeRow
    // reports as -1 without waiting.
    for (int row = 2; row < CRemoteDeviceInfoMnt::kRows; ++row) mnt.TakeRow(row);
    EXPECT_EQ(mnt.TakeFreeRow(), -1);

    // A device that found every row held gets the next one that frees.
    std::atomic<int> waited{-2};
    // The release may come before or during the wait; both orders must give 7. The start value -2
    // differs from both possible results.
    std::thread job([&] { waited = mnt.WaitForFreeRow(); });
    mnt.ReleaseRow(7);
    job.join();
    EXPECT_EQ(waited.load(), 7);

    // Closing ends such a wait.
    std::thread late([&] { waited = mnt.WaitForFreeRow(); });
    // The first waiter still holds row 7, so no row is free and the stop has to end this wait,
    // with -1.
    mnt.SetStop(true);
    late.join();
    EXPECT_EQ(waited.load(), -1);
}

TEST(DeviceUpdateRules, ChangeTextAndModelTable) {
    ProjectInfo project;
    Put(project.project_no, std::size(project.project_no), u"P7");
    project.detail_count = 3;
    // The braces clear the records, so new_model stays empty in records 1 and 2, which the text
    // shows as needing no change.
    project.detail = new ProjectModelInfo[3]{};
    Put(project.detail[0].model, 32, u"A");
    Put(project.detail[0].new_model, 32, u"B");
    Put(project.detail[1].model, 32, u"B");
    Put(project.detail[2].model, 32, u"C");

    CDeviceUpdateModel model;
    model.SetProject(&project);
    EXPECT_EQ(model.ProjectNo(), wxT("P7"));
    EXPECT_EQ(model.ChangeText(),
              wxString(L"设备变更信息\r\n") + wxString::Format(wxString(L"源型号 %20s==> 目标型号 %s\r\n"), "A", "B") +
                  wxString::Format(wxString(L"源型号 %20s==> 不需要变更\r\n"), "B") +
                  wxString::Format(wxString(L"源型号 %20s==> 不需要变更\r\n"), "C"));

    // "B" is the new name in record 0 and the old name in record 1, and the earlier record wins.
    // Outer blanks are ignored, case is not, and an empty name does not match the empty new_model
    // fields.
    struct Case {
        const wchar_t* name;
        int record;  // -1: none
    } cases[] = {
        {L"A", 0}, {L"B", 0}, {L"C", 2}, {L"C  ", 2}, {L" C\t", 2}, {L"c", -1}, {L"D", -1}, {L"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        ProjectModelInfo* found = model.FindProjectModel(wxString(c.name));
        // Comparing addresses proves that the caller's own record comes back, not a copy.
        EXPECT_EQ(found, c.record < 0 ? nullptr : &project.detail[c.record]);
    }
}

TEST(DeviceUpdateRules, ProgressBarMovesUntilStepOrImageChanges) {
    CRowProgressTable table;
    auto progress = std::make_shared<RowDownloadProgress>();
    progress->status.image_types[0] = 2;
    progress->status.image_types[1] = 4;
    table.Set(3, progress);
    EXPECT_EQ(progress->row, 3);

    struct Seen {
        int row = -1, bar = -1;
        wxString text;
        bool hasText = false;
    } seen;
    auto tick = [&] {
        // Cleared on each tick, so hasText tells whether this very tick passed a text.
        seen = {};
        table.Tick([&](int row, const wxString* text, int bar) {
            seen.row = row;
            seen.bar = bar;
            seen.hasText = text != nullptr;
            if (text) seen.text = *text;
        });
    };
    tick();
    EXPECT_TRUE(seen.hasText);
    EXPECT_EQ(seen.row, 3);
    EXPECT_EQ(seen.text, GetUpgradeModuleText(2) + wxT(":") + GetUpgradeStepText(0) + wxT("%"));
    EXPECT_EQ(seen.bar, 0);
    for (int i = 1; i <= 99; ++i) {
        tick();
        ASSERT_FALSE(seen.hasText);
        ASSERT_EQ(seen.bar, i % 100 == 0 ? 0 : i);
    }
    tick();  // would reach 100: starts again from empty
    EXPECT_EQ(seen.bar, 0);
    tick();
    EXPECT_EQ(seen.bar, 1);

    // A new step brings the text again, and the bar stays at 1 for that tick.
    progress->status.progress.step = 2;
    tick();
    EXPECT_EQ(seen.text, GetUpgradeModuleText(2) + wxT(":") + GetUpgradeStepText(2) + wxT("%"));
    EXPECT_EQ(seen.bar, 1);
    // The index now selects image_types[1], so the module part changes from 2 to 4 while the step
    // stays.
    progress->status.image_index = 1;
    tick();
    EXPECT_EQ(seen.text, GetUpgradeModuleText(4) + wxT(":") + GetUpgradeStepText(2) + wxT("%"));

    table.Remove(3);
    EXPECT_TRUE(table.Empty());
}
