// The result panel's tabs and buttons at every width from the least main window's
// panel up, in Chinese and in English, with the tabs as the toolkit sizes their
// captions, for each set of tabs and buttons a device brings: every tab and button
// whole, clear of the others and of the content, inside the panel; one row as
// before wherever the tabs fit beside the buttons, and the rows the same in every view.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/tglbtn.h>

#include "WidgetTestSupport.h"
#include "common/PixelChecks.h"
#include "common/ProgramLanguage.h"
#include "common/TestEnvironment.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ui/TextMeasure.h"
#include "shell/widgets/SkinEnv.h"

namespace {

// The tabs of a panel with all three, as the toolkit sizes them in the active
// language and in the program's dialog font on a screen up to 1440 wide, which
// the panel takes from the window it sits in.
std::vector<PanelTab> MeasuredTabs() {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"), wxPoint(0, 0), wxSize(900, 300));
    wxFont font(wxFontInfo().FaceName(skin::InterfaceFontFace()));
    SetFontPixelHeight(font, 16);
    frame->SetFont(font);
    OutPutSettings all;
    all.connectionType = 1;
    all.statisticsAvailable = true;
    all.testTabAvailable = true;
    auto* panel = new CImageOutPutDlg(frame, all, RowContext{}, frame, {});
    panel->SetSize(frame->GetClientSize());
    frame->Show();
    widgettest::Pump(10);
    std::vector<PanelTab> tabs;
    for (wxToggleButton* t : panel->Tabs()) tabs.push_back({t->GetBestSize().x + 10, t->GetBestSize().x, true});
    frame->Destroy();
    widgettest::Pump(5);
    return tabs;
}

bool Overlap(const PanelRect& a, const PanelRect& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

struct Shown {
    std::string name;
    PanelRect rect;
};

std::vector<Shown> ShownParts(const PanelLayout& l) {
    std::vector<Shown> out;
    const char* tabNames[] = {"results tab", "scan tab", "tests tab"};
    for (size_t i = 0; i < l.tabs.size(); ++i)
        if (l.tabs[i].shown) out.push_back({tabNames[i], l.tabs[i]});
    const std::pair<const char*, const PanelRect*> buttons[] = {
        {"custom", &l.custom}, {"report", &l.report}, {"copy", &l.copy}, {"clear", &l.clear}, {"reset", &l.reset}};
    for (const auto& [name, r] : buttons)
        if (r->shown) out.push_back({name, *r});
    return out;
}

}  // namespace

TEST(ResultPanelLayout, TabsAndButtonsWholeAtEveryWidth) {
    testenv::InstallProgramFiles(true);
    for (const std::string& lang : testenv::JudgedLanguages()) {
        SCOPED_TRACE(lang);
        const std::vector<PanelTab> measured = [&] {
            testenv::ProgramLanguage language(lang);
            EXPECT_TRUE(language.Loaded());
            return MeasuredTabs();
        }();
        ASSERT_EQ(measured.size(), 3u);

        // The devices' sets: connection, statistics, test tab, data-only list.
        struct Device {
            const char* name;
            int connection;
            bool statistics, tests, dataOnly;
        } devices[] = {
            {"handheld scanner", 1, false, false, false}, {"fixed reader", 1, true, true, false},
            {"reader with counts", 1, true, false, false}, {"reader with read tests", 0, false, true, false},
            {"networked reader", 2, true, true, false},   {"networked data-only reader", 2, true, false, true},
        };
        for (const Device& d : devices) {
            SCOPED_TRACE(d.name);
            OutPutSettings s;
            s.connectionType = d.connection;
            s.statisticsAvailable = d.statistics;
            s.testTabAvailable = d.tests;
            s.dataOnlyList = d.dataOnly;
            std::vector<PanelTab> tabs = measured;
            tabs[1].shown = d.statistics;
            tabs[2].shown = d.tests;
            std::vector<int> views = {kViewResults, kViewTests};
            if (d.statistics) views.push_back(kViewStatistics);
            // From the panel of the least main window (about 250 wide) to a wide screen's.
            for (int width = 250; width <= 1600; ++width) {
                std::vector<PanelLayout> layouts;
                for (int view : views) layouts.push_back(ComputePanelLayout(width, 214, view, s, false, tabs));
                // The tabs fit beside the buttons of every view in one row: it stays as it was.
                int natural = 8 - 8, buttonsLeft = width;
                for (const PanelTab& t : tabs)
                    if (t.shown) natural += 8 + t.width;
                for (const PanelLayout& l : layouts)
                    for (const Shown& part : ShownParts(l))
                        if (part.name.find("tab") == std::string::npos) buttonsLeft = std::min(buttonsLeft, part.rect.x);
                const bool oneRow = natural + 8 <= buttonsLeft;
                for (size_t v = 0; v < layouts.size(); ++v) {
                    const PanelLayout& l = layouts[v];
                    const std::string where = std::to_string(width) + " wide, view " + std::to_string(views[v]);
                    const std::vector<Shown> parts = ShownParts(l);
                    for (size_t i = 0; i < parts.size(); ++i) {
                        const PanelRect& r = parts[i].rect;
                        ASSERT_TRUE(r.x >= 8 && r.Right() <= width - 4 && r.y >= 8 && r.Bottom() <= l.content.y + 1)
                            << where << ": " << parts[i].name << " at " << r.x << "," << r.y << " " << r.width << "x"
                            << r.height << ", content from " << l.content.y;
                        for (size_t j = i + 1; j < parts.size(); ++j)
                            ASSERT_FALSE(Overlap(r, parts[j].rect)) << where << ": " << parts[i].name << " and "
                                                                    << parts[j].name;
                    }
                    for (size_t i = 0; i < tabs.size(); ++i) {
                        if (tabs[i].shown) {
                            ASSERT_GE(l.tabs[i].width, tabs[i].least) << where << ": tab " << i << "'s caption cut";
                        }
                    }
                    // Switching views moves no tab and no content.
                    for (size_t i = 0; i < tabs.size(); ++i)
                        ASSERT_TRUE(l.tabs[i].x == layouts[0].tabs[i].x && l.tabs[i].y == layouts[0].tabs[i].y)
                            << where << ": tab " << i;
                    ASSERT_EQ(l.content.y, layouts[0].content.y) << where;
                    if (!oneRow) continue;
                    ASSERT_EQ(l.rows, 1) << where;
                    ASSERT_EQ(l.content.y, 60) << where;
                    int x = 8;
                    for (size_t i = 0; i < tabs.size(); ++i) {
                        if (!tabs[i].shown) continue;
                        ASSERT_TRUE(l.tabs[i].x == x && l.tabs[i].y == 8 && l.tabs[i].width == tabs[i].width)
                            << where << ": tab " << i;
                        x += tabs[i].width + 8;
                    }
                    // The buttons from the right edge, 42 apart.
                    int right = width - 4;
                    for (const PanelRect* b : {&l.custom, &l.report, &l.copy, &l.clear, &l.reset}) {
                        if (!b->shown) continue;
                        ASSERT_EQ(b->y, 8) << where;
                    }
                    std::vector<int> xs;
                    for (const Shown& p : parts)
                        if (p.name.find("tab") == std::string::npos) xs.push_back(p.rect.x);
                    std::sort(xs.rbegin(), xs.rend());
                    for (int bx : xs) {
                        ASSERT_EQ(bx, right - 38) << where;
                        right -= 42;
                    }
                }
            }
        }
    }
    if (!testenv::ChineseIsDrawn()) GTEST_SKIP() << testenv::kChineseNotMeasured;
}
