// The crawl's judgement of controls that another window covers, on small windows
// of its own under the test's X display: which window lies over which as the
// toolkit paints them (and the X server shows them), each covered control named
// with the window over it, and what a scroll bar can bring out from under it.
#include "journeys/Covered.h"
#include "journeys/Finder.h"
#include "journeys/TextFit.h"

#include "common/ScreenCapture.h"
#include "shell/widgets/DrawnScrollBars.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace journey {
namespace {

class CoveredControls : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("covered"), wxPoint(0, 0), wxSize(420, 320));
        area_ = new wxPanel(frame_, wxID_ANY);
        area_->SetBackgroundColour(*wxWHITE);
        frame_->Show();
    }
    void TearDown() override { frame_->Destroy(); }

    // The windows as the screen shows them once the toolkit has placed each where
    // it was put and they have painted.
    wxImage Shown() {
        wxStopWatch watch;
        while (!TreeLaidOut(area_)) {
            if (watch.Time() > 20000) {
                ADD_FAILURE() << "the toolkit did not place the windows";
                return wxImage();
            }
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
        return testenv::CaptureWindow(frame_);
    }

    std::set<std::string> Covered() {
        std::set<std::string> out;
        for (const TextFitFinding& f : ControlsCovered(frame_)) out.insert(f.id);
        return out;
    }

    wxPanel* Panel(wxWindow* parent, int id, const wxRect& r, const wxColour& colour = *wxLIGHT_GREY) {
        auto* p = new wxPanel(parent, id, r.GetPosition(), r.GetSize());
        p->SetBackgroundColour(colour);
        return p;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* area_ = nullptr;
};

struct CoverCase {
    const char* what;
    std::function<void(wxWindow* area)> build;
    std::set<std::string> covered;
};

wxButton* Button(wxWindow* parent, int id, const char* label, const wxRect& r) {
    return new wxButton(parent, id, label, r.GetPosition(), r.GetSize());
}

TEST_F(CoveredControls, EachControlIsNamedWithTheWindowPaintedOverIt) {
    const CoverCase cases[] = {
        {"a tab made after a button, over the button's right half",
         [](wxWindow* a) {
             Button(a, 101, "Clear", {10, 10, 80, 30});
             new wxToggleButton(a, 102, wxT("Tab"), wxPoint(50, 10), wxSize(80, 30));
         },
         {"control covered: wxButton 101 \"Clear\" by wxToggleButton 102 \"Tab\" in wxFrame"}},
        {"the same two made the other way round",
         [](wxWindow* a) {
             new wxToggleButton(a, 102, wxT("Tab"), wxPoint(50, 10), wxSize(80, 30));
             Button(a, 101, "Clear", {10, 10, 80, 30});
         },
         {"control covered: wxToggleButton 102 \"Tab\" by wxButton 101 \"Clear\" in wxFrame"}},
        {"a panel made after a check box, over it",
         [](wxWindow* a) {
             new wxCheckBox(a, 103, wxT("Box"), wxPoint(10, 60));
             new wxPanel(a, 104, wxPoint(30, 50), wxSize(100, 40));
         },
         {"control covered: wxCheckBox 103 \"Box\" by wxPanel 104 in wxFrame"}},
        {"a label over a list",
         [](wxWindow* a) {
             new wxListBox(a, 107, wxPoint(10, 10), wxSize(150, 100));
             new wxStaticText(a, 108, wxT("Note"), wxPoint(20, 20));
         },
         {"control covered: wxListBox 107 by wxStaticText 108 \"Note\" in wxFrame"}},
        {"a panel over another panel's buttons, named once for each",
         [](wxWindow* a) {
             wxWindow* first = new wxPanel(a, 110, wxPoint(10, 10), wxSize(200, 60));
             Button(first, 111, "One", {0, 0, 80, 30});
             Button(first, 112, "Two", {90, 0, 80, 30});
             wxWindow* second = new wxPanel(a, 113, wxPoint(10, 30), wxSize(200, 60));
             Button(second, 114, "Three", {0, 0, 80, 30});
         },
         {"control covered: wxButton 111 \"One\" by wxPanel 113 in wxFrame",
          "control covered: wxButton 112 \"Two\" by wxPanel 113 in wxFrame"}},
        {"a disabled button with a tooltip under a field",
         [](wxWindow* a) {
             Button(a, 101, "", {10, 10, 200, 40})->SetToolTip(wxT("Refresh"));
             a->FindWindow(101)->Disable();
             new wxTextCtrl(a, 105, wxT("text"), wxPoint(10, 15), wxSize(150, -1));
         },
         {"control covered: wxButton 101 \"Refresh\" by wxTextCtrl 105 in wxFrame"}},
        // A window's parent is painted under it, a panel painted before a control
        // lies under it, and a window hidden is not painted at all.
        {"a button made after a panel it lies on",
         [](wxWindow* a) {
             new wxPanel(a, 104, wxPoint(30, 50), wxSize(100, 40));
             Button(a, 101, "Clear", {10, 60, 80, 30});
         },
         {}},
        {"controls inside their panel",
         [](wxWindow* a) {
             wxWindow* panel = new wxPanel(a, 104, wxPoint(10, 10), wxSize(200, 100));
             new wxCheckBox(panel, 103, wxT("Box"), wxPoint(10, 10));
             new wxTextCtrl(panel, 105, wxT("text"), wxPoint(10, 50), wxSize(120, -1));
         },
         {}},
        {"a hidden panel over a button",
         [](wxWindow* a) {
             Button(a, 101, "Clear", {10, 10, 80, 30});
             new wxPanel(a, 104, wxPoint(0, 0), wxSize(200, 100));
             a->FindWindow(104)->Hide();
         },
         {}},
        {"a backdrop (a disabled button without text or tooltip) under a field",
         [](wxWindow* a) {
             Button(a, 101, "", {10, 10, 200, 40})->Disable();
             new wxTextCtrl(a, 105, wxT("text"), wxPoint(10, 15), wxSize(150, -1));
         },
         {}},
        {"buttons side by side, and two that share a pixel",
         [](wxWindow* a) {
             Button(a, 101, "One", {10, 10, 80, 30});
             Button(a, 105, "Two", {90, 10, 80, 30});
             Button(a, 106, "Three", {169, 10, 80, 30});
         },
         {}},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.what);
        area_->DestroyChildren();
        c.build(area_);
        ASSERT_TRUE(Shown().IsOk());
        EXPECT_EQ(Covered(), c.covered);
    }
}

TEST_F(CoveredControls, TheWindowJudgedOverIsTheOneTheScreenShows) {
    // A red panel over half of a control, made before or after it: the judgement
    // names the control covered exactly where the X server shows the panel's red
    // over the control.
    const std::pair<const char*, std::function<wxWindow*(wxWindow*)>> controls[] = {
        {"button", [](wxWindow* a) { return Button(a, 101, "Clear", {40, 40, 120, 40}); }},
        {"field", [](wxWindow* a) { return new wxTextCtrl(a, 101, wxT("text"), wxPoint(40, 40), wxSize(120, 40)); }},
        {"list", [](wxWindow* a) { return new wxListBox(a, 101, wxPoint(40, 40), wxSize(120, 80)); }},
        {"table", [](wxWindow* a) { return new wxListCtrl(a, 101, wxPoint(40, 40), wxSize(120, 80), wxLC_REPORT); }},
        {"slider", [](wxWindow* a) { return new wxSlider(a, 101, 5, 0, 10, wxPoint(40, 40), wxSize(120, 40)); }},
    };
    for (const auto& [kind, make] : controls)
        for (const bool panelFirst : {true, false}) {
            SCOPED_TRACE(std::string(kind) + (panelFirst ? ", the panel made first" : ", the panel made last"));
            area_->DestroyChildren();
            const wxRect over(100, 20, 100, 120);
            if (panelFirst) Panel(area_, 104, over, *wxRED);
            wxWindow* control = make(area_);
            if (!panelFirst) Panel(area_, 104, over, *wxRED);
            const wxImage shown = Shown();
            ASSERT_TRUE(shown.IsOk());
            // The middle of the part of the control under the panel's place.
            wxRect part = control->GetRect();
            part.Intersect(over);
            ASSERT_FALSE(part.IsEmpty());
            // The picture is the frame's client area, which the area fills.
            const wxPoint at(part.x + part.width / 2, part.y + part.height / 2);
            const bool red = shown.GetRed(at.x, at.y) == 255 && shown.GetGreen(at.x, at.y) == 0 && shown.GetBlue(at.x, at.y) == 0;
            EXPECT_EQ(!Covered().empty(), red) << "the screen shows " << (red ? "the panel" : "the control")
                                               << " at the middle of their common part";
            EXPECT_EQ(red, !panelFirst);
        }
}

TEST_F(CoveredControls, AScrollBarThatBringsTheControlOutFromUnderIsNoCover) {
    // A button near the bottom of a scrolled window's view, under a panel over the
    // view's lower part: the bar that can move it up into the free part uncovers
    // it; one that cannot move it far enough, or no bar, leaves it covered.
    const std::string covered = "control covered: wxButton 121 \"Low\" by wxPanel 122 in wxFrame";
    const std::pair<int, std::set<std::string>> cases[] = {
        {400, {}},          // room to scroll the button above the panel
        {180, {covered}},   // a bar, but 30 px of range where 40 are needed
        {150, {covered}},   // the content fits: no bar
    };
    for (const auto& [contentHeight, expected] : cases) {
        SCOPED_TRACE("content " + std::to_string(contentHeight) + " px high in a view of 150");
        area_->DestroyChildren();
        auto* scrolled = new wxScrolledWindow(area_, 120, wxPoint(10, 10), wxSize(200, 150), wxVSCROLL);
        DrawScrollBarsAsBars(scrolled);
        scrolled->SetScrollRate(0, 1);
        scrolled->SetVirtualSize(150, contentHeight);
        Button(scrolled, 121, "Low", {10, 100, 80, 30});
        Panel(area_, 122, {10, 100, 200, 70});
        ASSERT_TRUE(Shown().IsOk());
        EXPECT_EQ(Covered(), expected);
    }
}

TEST_F(CoveredControls, TheTextJudgementJudgesAgainOnceAWindowMovedOverAControl) {
    // The crawl and the journeys judge a window's texts and controls through one
    // memory: the same layout once, a layout in which a window has moved again. A
    // control of the window judged is covered by a window of its top-level window
    // outside it too.
    wxPanel* judged = Panel(area_, 100, {0, 0, 200, 100});
    Button(judged, 101, "Clear", {10, 10, 80, 30});
    wxPanel* panel = Panel(area_, 104, {250, 10, 100, 40});
    TextFitMemory memory;
    auto covered = [&] {
        std::set<std::string> out;
        for (const TextFitFinding& f : TextsThatDoNotFit(judged, memory))
            if (f.id.rfind("control covered:", 0) == 0) out.insert(f.id);
        return out;
    };
    ASSERT_TRUE(Shown().IsOk());
    EXPECT_EQ(covered(), std::set<std::string>{});
    panel->Move(50, 10);
    ASSERT_TRUE(Shown().IsOk());
    EXPECT_EQ(covered(), std::set<std::string>{"control covered: wxButton 101 \"Clear\" by wxPanel 104 in wxFrame"});
}

}  // namespace
}  // namespace journey
