// The batch progress list without its window: the status line an item's state
// gives at each repaint, the duplicate rule, the scroll bar's maths and the row
// under a click.
#include "devices/NetUpgradeList.h"

#include "common/TestEnvironment.h"
#include "connection/FirmwareUpgradeEngine.h"
#include "connection/UpgradeTexts.h"
#include "platform/Paths.h"
#include "shell/LanguageXmlInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

std::unique_ptr<BatchDeviceItem> Item(const wchar_t* serial) {
    DeviceRecord record;
    record.connectionType = kConnectionSerial;
    record.serialNumber = serial;
    record.productName = wxT("Zeph-HS100-S");
    return std::make_unique<BatchDeviceItem>(record);
}

void SetProgress(BatchDeviceItem& item, uint32_t module, uint8_t code, uint32_t step) {
    std::atomic_ref<uint32_t>(item.progress.image_index).store(module);
    std::atomic_ref<uint8_t>(item.progress.image_types[module]).store(code);
    std::atomic_ref<uint32_t>(item.progress.progress.step).store(step);
}

class ProgressListTest : public ::testing::Test {
protected:
    ProgressListTest() {
        platform::SetProgramDir(testenv::BuildProgramDir());
        loaded_ = texts_.Load();
        CLanguageXmlInfo::SetActive(&texts_);
    }
    ~ProgressListTest() override { CLanguageXmlInfo::SetActive(nullptr); }
    CLanguageXmlInfo texts_;
    bool loaded_ = false;
};

TEST_F(ProgressListTest, FinishedItemsShowTheirVerdict) {
    ASSERT_TRUE(loaded_);
    struct Case {
        bool succeeded;
        int code;
        const wchar_t* detail;
        int mode;
        wxString text;
        uint32_t colour;
    } cases[] = {
        {true, 0, L"", kListTextUpgrade, TranslateText(wxT("ID_DEVICE_UPGRADE_OK"), wxT("")), kStatusGreen},
        {true, 0, L"", kListTextSave, TranslateText(wxT("ID_SAVE_OK"), wxT("")), kStatusGreen},
        {false, 104, L" EVT.xml", kListTextUpgrade, wxString::FromUTF8("更新配置文件失败! EVT.xml"), kStatusRed},
        {false, 101, L"", kListTextUpgrade, wxT("Fail"), kStatusRed},
        {false, 102, L"", kListTextUpgrade, wxString::FromUTF8("设备名称不匹配!"), kStatusRed},
        {false, 109, L"", kListTextSave, wxString::FromUTF8("不支持的固件格式,仅支持ifp格式固件"), kStatusRed},
        {false, 5, L"", kListTextUpgrade, GetUpgradeErrorText(5), kStatusRed},
        {false, 4711, L"", kListTextUpgrade, wxString(), kStatusRed},
    };
    EXPECT_FALSE(GetUpgradeErrorText(5).empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto item = Item(L"S1");
        item->BeginJob();
        item->resultCode.store(c.code);
        item->SetErrorDetail(c.detail);
        item->SetStateText(wxT("old"));
        item->Finish(c.succeeded);
        UpdateItemStatus(*item, c.mode);
        EXPECT_EQ(item->StateText(), c.text);
        EXPECT_EQ(item->stateColour.load(), c.colour);
        EXPECT_EQ(item->running.load(), 0);
    }
}

TEST_F(ProgressListTest, RunningItemNamesModuleAndStepAndCountsWhileTheyStay) {
    auto item = Item(L"S1");
    item->BeginJob();
    item->clearTextRequest.store(1);
    SetProgress(*item, 1, 4, 2);
    UpdateItemStatus(*item, kListTextUpgrade);
    EXPECT_EQ(item->StateText(), GetUpgradeModuleText(4) + wxT(":") + GetUpgradeStepText(2));
    EXPECT_EQ(item->activityCounter, 0);
    EXPECT_EQ(item->clearTextRequest.load(), 0);
    // The pair stays: one step per repaint, back to 0 after 99.
    for (int i = 1; i <= 99; ++i) {
        UpdateItemStatus(*item, kListTextUpgrade);
        ASSERT_EQ(item->activityCounter, i);
    }
    UpdateItemStatus(*item, kListTextUpgrade);
    EXPECT_EQ(item->activityCounter, 0);
    // A new step: new text, the counter is not touched.
    item->activityCounter = 40;
    SetProgress(*item, 1, 4, 3);
    UpdateItemStatus(*item, kListTextUpgrade);
    EXPECT_EQ(item->StateText(), GetUpgradeModuleText(4) + wxT(":") + GetUpgradeStepText(3));
    EXPECT_EQ(item->activityCounter, 40);
    EXPECT_EQ(item->running.load(), 1);

    // Save mode leaves the job's text and only counts.
    auto saving = Item(L"S2");
    saving->BeginJob();
    saving->SetStateText(wxT("writing"));
    UpdateItemStatus(*saving, kListTextSave);
    EXPECT_EQ(saving->StateText(), wxT("writing"));
    EXPECT_EQ(saving->activityCounter, 1);

    // Neither finished nor running: no status line.
    auto idle = Item(L"S3");
    idle->SetStateText(wxT("x"));
    UpdateItemStatus(*idle, kListTextUpgrade);
    EXPECT_TRUE(idle->StateText().empty());
}

TEST(ProgressListRows, AListedDeviceIsNotAddedTwice) {
    CNetUpgradeList list(60);
    list.textMode = kListTextSave;
    auto first = Item(L"S1");
    auto second = Item(L"S2");
    auto again = Item(L"S1");
    EXPECT_EQ(list.AddDevice(first, wxString(), false), 1);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(list.AddDevice(second, wxString(), true), 1);
    EXPECT_EQ(list.AddDevice(again, wxString(), true), 0);
    ASSERT_NE(again, nullptr);  // still the caller's
    std::vector<wxString> order;
    list.ForEachRow([&](CNetUpgradeInfo& row) {
        order.push_back(row.Item().Device()->serialNumber);
        EXPECT_EQ(row.TextMode(), kListTextSave);
    });
    EXPECT_EQ(order, (std::vector<wxString>{wxT("S2"), wxT("S1")}));
    EXPECT_EQ(list.FindSameDevice(*again->Device())->Device()->serialNumber, wxT("S1"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.FindSameDevice(*again->Device()), nullptr);
}

TEST(ProgressListRows, ScrollBarOnlyWhenTheRowsDoNotFit) {
    const wxSize button(16, 20);
    CNetUpgradeList list(60);
    for (const wchar_t* s : {L"A", L"B", L"C"}) {
        auto item = Item(s);
        list.AddDevice(item, wxString(), false);
    }
    // 180 pixels of rows in a 400-pixel view: no bar, and nothing scrolls.
    const wxRect tall(0, 0, 300, 400);
    EXPECT_FALSE(list.Layout(tall, button, button).needsScroll);
    EXPECT_FALSE(list.Wheel(-120));
    EXPECT_FALSE(list.ButtonDown(wxPoint(295, 395), nullptr));
    EXPECT_EQ(list.Offset(), 0);

    // 180 in 120: track 80, thumb 80 x 120 / 180 = 53, offset at most 27.
    const wxRect view(0, 0, 300, 120);
    const UpgradeListLayout& l = list.Layout(view, button, button);
    ASSERT_TRUE(l.needsScroll);
    EXPECT_EQ(l.up, wxRect(284, 0, 16, 20));
    EXPECT_EQ(l.down, wxRect(284, 100, 16, 20));
    EXPECT_EQ(l.track, wxRect(284, 20, 16, 80));
    EXPECT_EQ(l.thumb, wxRect(285, 20, 14, 53));
    EXPECT_EQ(l.rowsRight, 284);
    EXPECT_EQ(list.MaxOffset(), 27);

    // The down button adds one row height, clamped to the maximum.
    EXPECT_TRUE(list.ButtonDown(wxPoint(290, 110), nullptr));
    EXPECT_EQ(list.Offset(), 27);
    const UpgradeListLayout& s = list.Layout(view, button, button);
    EXPECT_EQ(s.rowsTop, -27 * 180 / 80);
    // At the maximum the down button does not scroll; the click clears the selection.
    list.ForEachRow([](CNetUpgradeInfo& row) { row.lastDrawn = wxRect(1, 1, 282, 58); });
    CNetUpgradeInfo* clicked = nullptr;
    EXPECT_TRUE(list.ButtonDown(wxPoint(50, 30), &clicked));
    ASSERT_NE(list.Selected(), nullptr);
    EXPECT_FALSE(list.ButtonDown(wxPoint(290, 110), &clicked));
    EXPECT_EQ(list.Offset(), 27);
    EXPECT_EQ(list.Selected(), nullptr);
    EXPECT_EQ(clicked, nullptr);

    // Wheel: 10 track pixels, clamped both ways; the up button back to 0.
    EXPECT_TRUE(list.Wheel(120));
    EXPECT_EQ(list.Offset(), 17);
    EXPECT_TRUE(list.ButtonDown(wxPoint(290, 5), nullptr));
    EXPECT_EQ(list.Offset(), 0);
    EXPECT_FALSE(list.ButtonDown(wxPoint(290, 5), nullptr));

    // Dragging the thumb moves by the mouse's movement.
    list.Layout(view, button, button);
    EXPECT_FALSE(list.ButtonDown(wxPoint(290, 30), nullptr));
    EXPECT_TRUE(list.Dragging());
    EXPECT_TRUE(list.MouseMove(wxPoint(290, 42)));
    EXPECT_EQ(list.Offset(), 12);
    EXPECT_TRUE(list.MouseMove(wxPoint(290, 142)));
    EXPECT_EQ(list.Offset(), 27);
    list.ButtonUp();
    EXPECT_FALSE(list.MouseMove(wxPoint(290, 10)));
}

TEST(ProgressListRows, ClickSelectsTheRowUnderItFromTheLeftEdge) {
    CNetUpgradeList list(60);
    for (const wchar_t* s : {L"A", L"B"}) {
        auto item = Item(s);
        list.AddDevice(item, wxString(), false);
    }
    int top = 0;
    list.ForEachRow([&](CNetUpgradeInfo& row) {
        row.lastDrawn = wxRect(5, top + 1, 200, 58);
        top += 60;
    });
    CNetUpgradeInfo* clicked = nullptr;
    // Left of the drawn rectangle still counts.
    EXPECT_TRUE(list.ButtonDown(wxPoint(2, 70), &clicked));
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->Item().Device()->serialNumber, wxT("B"));
    EXPECT_FALSE(list.ButtonDown(wxPoint(250, 70), &clicked));
    EXPECT_EQ(list.Selected(), nullptr);
}

}  // namespace
