// The crawl's judgement of the captions the program paints itself on its
// navigation panels: lines against the room their painter clipped them to, a
// tile's caption against the inside of its frame, words broken inside, and a
// caption the panel's edge or a window around it cuts off where no scroll bar
// brings it in. First on captions given as drawn, then on an on/off panel of
// code tiles in small windows of the test's own.
#include "journeys/Finder.h"
#include "journeys/PaintedCaptions.h"

#include "common/TestEnvironment.h"
#include "description/Panel1D2DMntInfo.h"
#include "pages/ui/NavWidget.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/DrawnScrollBars.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/stopwatch.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace journey {
namespace {

// ---------------------------------------------------------------- captions as drawn

// A line of 10 px a character, 17 px high, at (x, y), in a room its painter clipped.
DrawnText Line(const wchar_t* text, int x, int y, const wxRect& room) {
    const wxString t(text);
    return {t, wxRect(x, y, 10 * int(t.length()), 17), room};
}

// The kinds of findings about one caption: "text cut" and/or "tile cut".
std::set<std::string> Kinds(const std::vector<TextFitFinding>& findings) {
    std::set<std::string> out;
    for (const TextFitFinding& f : findings) out.insert(f.id.substr(0, f.id.find(':')));
    return out;
}

TEST(PaintedCaptions, ACaptionIsCutWhereItLeavesItsRoomOrBreaksAWord) {
    // A tile from 0 to 160 across and 0 to 48 down in a panel of 360 x 200; the
    // inside of its frame from (6, 2) to (154, 42); its caption clipped to x 30 to 148.
    const wxRect frame(6, 2, 148, 40);
    const wxRect clip(30, 0, 118, 48);
    struct Case {
        const char* what;
        PaintedCaption caption;
        std::set<std::string> kinds;
    };
    const Case cases[] = {
        {"two lines inside the frame", {L"GS1 DataBar 限定式", {Line(L"GS1 DataBar", 30, 5, clip), Line(L"限定式", 30, 22, clip)}, frame}, {}},
        {"three lines over the frame's top and bottom",
         {L"GS1 DataBar 限定式", {Line(L"GS1", 30, -1, clip), Line(L"DataBar", 30, 16, clip), Line(L"限定式", 30, 33, clip)}, frame},
         {"text cut"}},
        {"a word broken between two lines", {L"Plessey", {Line(L"Ples", 30, 5, clip), Line(L"sey", 30, 22, clip)}, frame}, {"text cut"}},
        {"Chinese broken anywhere", {L"交叉二五码", {Line(L"交叉二", 30, 5, clip), Line(L"五码", 30, 22, clip)}, frame}, {}},
        {"not drawn: no room beside its switch", {L"Code 128", {}, frame}, {"text cut"}},
        {"a line past its clipping inside the panel", {L"", {Line(L"Interleaved 2 of 5", 30, 10, clip)}, wxRect()}, {"text cut"}},
        {"shortened with dots", {L"Minimum Reflectance", {Line(L"Minimum...", 30, 10, clip)}, wxRect()}, {"text cut"}},
        {"past the panel's right edge: the reach tells",
         {L"", {Line(L"Code 39", 340, 10, wxRect(340, 0, 20, 48))}, wxRect()}, {"tile cut"}},
    };
    // The panel cuts what passes its right edge at 360, and nothing brings it in.
    const OutOfReach reach = [](const wxRect& r) { return r.GetRight() >= 360 ? std::string("cut at the right") : std::string(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TextFitFinding> found = JudgePaintedCaptions("CPanel1D2DStatic", {c.caption}, wxSize(360, 200), reach);
        EXPECT_EQ(Kinds(found), c.kinds);
        for (const TextFitFinding& f : found)
            EXPECT_NE(f.id.find("CPanel1D2DStatic \""), std::string::npos) << f.id << " names the panel and the caption";
    }
}

// ---------------------------------------------------------------- an on/off panel of code tiles

// The panel's switches, which the panel reads from a navigation file; here put
// in by hand.
struct SwitchesAccess : CSwitchPanelMntInfo {
    static std::vector<std::unique_ptr<CSwitchPanelInfo>>& Items(CSwitchPanelMntInfo& list) {
        return list.*(&SwitchesAccess::m_items);
    }
};

class PaintedTiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame and switch pictures of the program's folder.
        testenv::InstallProgramFiles(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("tiles"), wxPoint(0, 0), wxSize(760, 360));
        area_ = new wxPanel(frame_, wxID_ANY);
        frame_->Show();
    }
    void TearDown() override { frame_->Destroy(); }

    // A panel of the tiles under a header, `width` wide, in `parent`.
    CPanel1D2DStatic* Tiles(wxWindow* parent, const wxPoint& at, int width, const std::vector<const wchar_t*>& captions) {
        auto* panel = new CPanel1D2DStatic(parent, wxID_ANY);
        CPanel1D2DMntInfo& list = panel->List();
        list.Header().m_caption = wxT("All 1-D codes");
        list.Header().m_height = g_controlHeight + 4;
        list.Header().m_noFrame = true;
        for (const wchar_t* caption : captions) {
            auto item = std::make_unique<CPanel1D2DInfo>();
            item->m_caption = caption;
            item->m_check = 1;
            item->m_height = 2 * g_controlHeight + 4;
            item->m_panelWindow = panel;
            SwitchesAccess::Items(list).push_back(std::move(item));
        }
        panel->SetSize(wxRect(at, wxSize(width, list.GetPanelHeight())));
        return panel;
    }
    // The least width the panel asks for to show its captions whole.
    static int LeastWidth(CPanel1D2DStatic* panel) {
        wxClientDC dc(panel);
        CDcNavPainter painter(dc);
        return panel->List().LeastWidth(painter);
    }
    // Once the toolkit has placed every window where it was put.
    void Placed() {
        wxStopWatch watch;
        while (!TreeLaidOut(frame_) && watch.Time() < 20000) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
        ASSERT_TRUE(TreeLaidOut(frame_)) << "the toolkit did not place the windows";
    }
    // Each caption found with the kinds of its findings.
    static std::map<std::string, std::set<std::string>> Findings(wxWindow* panel) {
        std::map<std::string, std::set<std::string>> out;
        for (const TextFitFinding& f : PaintedCaptionsThatDoNotFit(panel)) {
            const size_t quote = f.id.find('"');
            out[f.id.substr(quote + 1, f.id.size() - quote - 2)].insert(f.id.substr(0, f.id.find(':')));
        }
        return out;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* area_ = nullptr;
};

const std::vector<const wchar_t*> kCodes = {L"Code 128", L"MSI Plessey", L"GS1 DataBar 限定式", L"GS1 DataBar 扩展式",
                                            L"EAN-8"};

TEST_F(PaintedTiles, AtItsLeastWidthEveryCaptionStaysInsideItsFrameAndNarrowerItRunsOver) {
    CPanel1D2DStatic* probe = Tiles(area_, {0, 0}, 600, kCodes);
    const int least = LeastWidth(probe);
    probe->Destroy();
    ASSERT_GT(least, 3 * 60) << "three columns of tiles with a switch and a frame each";
    for (const int width : {least, least + 90}) {
        SCOPED_TRACE("a panel " + std::to_string(width) + " px wide, its least " + std::to_string(least));
        area_->DestroyChildren();
        CPanel1D2DStatic* panel = Tiles(area_, {0, 0}, width, kCodes);
        Placed();
        EXPECT_EQ(Findings(panel), (std::map<std::string, std::set<std::string>>{}));
    }
    // Two thirds of that: the long captions wrap onto more lines than the tile holds.
    area_->DestroyChildren();
    CPanel1D2DStatic* narrow = Tiles(area_, {0, 0}, least * 2 / 3, kCodes);
    Placed();
    const auto found = Findings(narrow);
    EXPECT_EQ(found.count("GS1 DataBar 限定式"), 1u);
    EXPECT_EQ(found.count("GS1 DataBar 扩展式"), 1u);
    EXPECT_EQ(found.count("Code 128"), 0u);
    // (the last row's tile may pass the panel's bottom edge as well)
    for (const auto& [caption, kinds] : found) EXPECT_EQ(kinds.count("text cut"), 1u) << caption;
}

TEST_F(PaintedTiles, ATileAWindowAroundCutsIsCutUnlessAScrollBarBringsItIn) {
    // The panel at its least width in a view a sixth narrower: the right column
    // passes the view's edge. A view that scrolls across with a drawn bar brings
    // it in; a plain panel does not.
    CPanel1D2DStatic* probe = Tiles(area_, {0, 0}, 600, kCodes);
    const int least = LeastWidth(probe);
    probe->Destroy();
    for (const bool scrolls : {false, true}) {
        SCOPED_TRACE(scrolls ? "in a view that scrolls across" : "in a plain panel");
        area_->DestroyChildren();
        wxWindow* view = nullptr;
        if (scrolls) {
            auto* scrolled = new wxScrolledWindow(area_, wxID_ANY, wxPoint(10, 10), wxSize(least * 5 / 6, 300), wxHSCROLL);
            DrawScrollBarsAsBars(scrolled);
            scrolled->SetScrollRate(1, 0);
            scrolled->SetVirtualSize(least, 200);
            view = scrolled;
        } else {
            view = new wxPanel(area_, wxID_ANY, wxPoint(10, 10), wxSize(least * 5 / 6, 300));
        }
        CPanel1D2DStatic* panel = Tiles(view, {0, 0}, least, kCodes);
        Placed();
        const auto found = Findings(panel);
        // Code 128, MSI Plessey | GS1 DataBar 限定式 in the right column, cut.
        std::map<std::string, std::set<std::string>> expected;
        if (!scrolls) expected = {{"GS1 DataBar 限定式", {"tile cut"}}};
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
}  // namespace journey
