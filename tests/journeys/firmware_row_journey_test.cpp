// The firmware-version row of the system page: a click asks the device, and its
// answer is drawn below the button at once, not only after the page was left and
// entered again.
#include "ConfigWindowSteps.h"

#include "shell/LayoutMetrics.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace journey {
namespace {

class FirmwareRow : public ConfigWindowJourney {
protected:
    // The row's answer area (its label window) on the screen, and the text it holds.
    struct Answer {
        wxRect rect;
        wxString text;
    };
    static Answer AnswerShown() {
        CCmdNameXmlInfo* item = Setting(wxT("QRYFWV"));
        auto* row = item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
        CLabel* label = row ? row->GetLabel() : nullptr;
        return label && IsVisible(label) ? Answer{VisibleScreenRect(label), label->GetLabel()} : Answer{};
    }
    // How many pixels of the screen's rectangle differ from the colour of its
    // top-left corner (the area's background) by more than a faint shade: the
    // strokes of a drawn text, whatever its font. -1 when the screen is not read.
    int Ink(const wxRect& r) {
        const wxImage shown = ScreenPart(r);
        if (!shown.IsOk()) return -1;
        const unsigned char* corner = shown.GetData();
        const unsigned char* p = shown.GetData();
        int ink = 0;
        for (int i = 0; i < shown.GetWidth() * shown.GetHeight(); ++i, p += 3) {
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(int(p[c]) - int(corner[c])));
            if (difference > 48) ++ink;
        }
        return ink;
    }
    // Waits, reading the screen, until the rectangle shows ink; false when it does not in time.
    bool InkShows(const wxRect& r, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            if (Ink(r) > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
};

TEST_F(FirmwareRow, TheDevicesAnswerIsDrawnRightAfterTheClick) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    ShowPage(wxT("系统"), wxT("System"));
    const wxString caption = wxString(L"固件版本");
    const wxRect page = OnUi<wxRect>([] { return ShownDeviceWindow()->RightPane()->GetScreenRect(); });
    // The row lies below the page's first screen: the wheel brings it up, with its
    // answer area whole.
    auto rowInView = [caption] {
        const Answer answer = AnswerShown();
        return FindControl(caption).found && !answer.rect.IsEmpty() && answer.rect.height >= 2 * g_controlHeight;
    };
    for (int i = 0; i < 200 && !OnUi<bool>(rowInView); ++i) {
        Input().WheelAt(page.x + 12, page.y + page.height / 2, false);
        Settle();
    }
    ASSERT_TRUE(OnUi<bool>(rowInView)) << "the firmware row on the screen";
    Settle();
    const Answer before = OnUi<Answer>(AnswerShown);
    EXPECT_TRUE(before.text.empty()) << Utf8(before.text);
    EXPECT_EQ(Ink(before.rect), 0) << "the answer area is blank before the click";
    Shot("before-the-click");

    const size_t from = Frames(Scanner()).size();
    Click(caption);
    ASSERT_TRUE(WaitFor([&] { return Received(Scanner(), "QRYFWV", from); }, "the query at the device"));
    const wxString expected = wxString::FromUTF8(Scanner()->Engine().Current("QRYFWV"));
    ASSERT_TRUE(WaitFor([&] { return AnswerShown().text == expected; }, "the answer taken by the row"));
    WaitForMainWindowInFront("the query's wait dialog done");
    // What the screen shows there, read from the X server, without any repaint asked for.
    const wxRect area = OnUi<Answer>(AnswerShown).rect;
    EXPECT_TRUE(InkShows(area, 5000)) << "the answer " << Utf8(expected) << " is not drawn";
    Shot("answer-drawn");
}

}  // namespace
}  // namespace journey
