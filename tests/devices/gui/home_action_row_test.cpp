// The home page's action buttons at every size of the page from the least main
// window up, in Chinese and in English, with the captions as the page measures
// them, for each set of buttons a device brings: every button whole, inside the
// pane, clear of the others and of the information list; the one row as before
// wherever it fits.
#include "devices/HomePageDlg.h"

#include "common/PixelChecks.h"
#include "common/ProgramLanguage.h"
#include "common/TestEnvironment.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ui/TextMeasure.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "sim/DiscoverySim.h"

#include "HomePageTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <unistd.h>

namespace {

constexpr int kIds[] = {CHomePageDlg::IDC_QUICK, CHomePageDlg::IDC_PARAMETERS, CHomePageDlg::IDC_EDIT_GROUPS,
                        CHomePageDlg::IDC_NETWORK, CHomePageDlg::IDC_UPGRADE};
constexpr const char* kIcons[] = {"adv", "cfg", "editgroup", "net", "upgrade"};

struct MeasuredActions {
    int commonWidth = 0;
    std::vector<int> least;  // quick, parameters, edit groups, network, upgrade
};

class HomeActionRow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(hometest::PrepareProgram(mnt_).empty());
        std::string error;
        ASSERT_TRUE(segment_.Start("127.0.0.1", 0, &error)) << error;
        CHomePageDlg::SetDiscoveryOptions(hometest::LoopbackDiscovery(
            segment_.Port(), static_cast<uint16_t>(43000 + (getpid() % 300) * 64), 60000));
    }
    void TearDown() override {
        segment_.Stop();
        CHomePageDlg::SetDiscoveryOptions(DiscoveryOptions());
    }
    // The page in the active language and the program's dialog font on a screen
    // up to 1440 wide, all five buttons shown as for a networked reader.
    MeasuredActions Measure() {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("home"), wxPoint(0, 0), wxSize(1180, 720));
        wxFont font(wxFontInfo().FaceName(skin::InterfaceFontFace()));
        SetFontPixelHeight(font, 16);
        frame->SetFont(font);
        auto* page = new CHomePageDlg(frame, &mnt_);
        frame->Show();
        page->SetSize(frame->GetClientSize());
        page->SetActionButtons(5, true, true, 5);
        widgettest::Pump(20);
        MeasuredActions m;
        m.commonWidth = page->ActionWidth();
        for (size_t i = 0; i < std::size(kIds); ++i) {
            CPngFixHeightButton* b = page->ActionButton(kIds[i]);
            const wxImage icon(ProgramFolder() + wxT("Images/") + kIcons[i] + wxT("0.png"));
            m.least.push_back(ActionButtonLeastWidth(b->GetTextExtent(b->GetLabel()).x, icon.GetWidth()));
        }
        frame->Destroy();
        widgettest::Pump(20);
        return m;
    }

    CQXDataStreamMnt mnt_;
    sim::DiscoverySim segment_;
};

bool Overlap(const wxRect& a, const wxRect& b) { return a.Intersects(b); }

}  // namespace

TEST_F(HomeActionRow, ButtonsWholeAtEverySize) {
    for (const std::string& lang : testenv::JudgedLanguages()) {
        SCOPED_TRACE(lang);
        const MeasuredActions measured = [&] {
            testenv::ProgramLanguage language(lang);
            EXPECT_TRUE(language.Loaded());
            return Measure();
        }();
        ASSERT_EQ(measured.least.size(), 5u);

        // The buttons each kind of device brings, by their index in kIds.
        const struct {
            const char* device;
            std::vector<int> shown;
        } sets[] = {{"networked reader", {0, 1, 2, 3, 4}}, {"networked RFID reader", {1, 2, 3, 4}},
                    {"attached scanner", {0, 1, 4}},       {"attached RFID reader", {1, 4}},
                    {"catalogue model", {1}}};
        for (const auto& set : sets) {
            SCOPED_TRACE(set.device);
            // The page of the least main window is 796 x 500; up to a wide screen's.
            for (int height : {500, 668, 940})
                for (int listHeight : {260, 360, 440})
                    for (int width = 796; width <= 1920; ++width) {
                        RightPaneInput in;
                        in.client = wxSize(width, height);
                        in.listHeight = listHeight;
                        in.listPreferredWidth = 300;
                        in.actionWidth = measured.commonWidth;
                        for (int i : set.shown) in.actionLeast.push_back(measured.least[size_t(i)]);
                        const RightPaneLayout l = ComputeRightPane(in);
                        const std::string where = std::to_string(width) + "x" + std::to_string(height) + ", list " +
                                                  std::to_string(listHeight);
                        ASSERT_EQ(l.actions.size(), set.shown.size()) << where;
                        const wxRect pane(418, 8, width - 4 - 418, height - 4 - 8);
                        for (size_t i = 0; i < l.actions.size(); ++i) {
                            const wxRect& b = l.actions[i];
                            ASSERT_TRUE(pane.Contains(b)) << where << ": button " << set.shown[i] << " at " << b.x
                                                           << "," << b.y << " " << b.width << "x" << b.height;
                            ASSERT_GE(b.width, in.actionLeast[i]) << where << ": button " << set.shown[i] << " cut";
                            ASSERT_FALSE(Overlap(b, l.list)) << where << ": button " << set.shown[i] << " on the list";
                            for (size_t j = i + 1; j < l.actions.size(); ++j)
                                ASSERT_FALSE(Overlap(b, l.actions[j])) << where << ": buttons " << i << " and " << j;
                        }
                        ASSERT_LE(l.list.GetBottom(), height - 4) << where;
                        // The one row of the common width where it fits, the list centred
                        // where the row leaves it room.
                        const int n = int(set.shown.size());
                        if (418 + n * measured.commonWidth + (n - 1) * 16 > width - 4) {
                            // Mended: as far in as the list may reach.
                            for (const wxRect& b : l.actions) ASSERT_LE(b.GetRight(), width - 23) << where;
                            continue;
                        }
                        for (int i = 0; i < n; ++i)
                            ASSERT_EQ(l.actions[size_t(i)], wxRect(418 + i * (measured.commonWidth + 16), 40,
                                                                   measured.commonWidth, 36))
                                << where << ": button " << i;
                        const int height360 = listHeight < 200 ? 360 : listHeight;
                        const int centred = 8 + (height - 4 - 8 - height360) / 2;
                        if (centred >= 40 + 36 + 16) {
                            ASSERT_EQ(l.list.y, centred) << where;
                        }
                    }
        }
    }
    if (!testenv::ChineseIsDrawn()) GTEST_SKIP() << testenv::kChineseNotMeasured;
}
