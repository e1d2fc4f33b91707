// The image panel's side views under Xvfb: the thumbnail strip filled with images
// from the simulated scanner over a pseudo-terminal, the decode statistics panel
// driven by direct calls with its own clock, and the region cut dialog that writes
// the drawn window to the simulator.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>

#include <atomic>
#include <thread>

#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "common/Artifacts.h"
#include "common/MouseEvents.h"
#include "common/RecordingUiServices.h"
#include "common/ScreenCapture.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SaveCfg.h"
#include "description/RoiValue.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageRoiCutStatic.h"
#include "imaging/ui/ImgroiCutDlg.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "description/CmdNameXmlInfo.h"
#include "description/DeviceCmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "pages/ui/TotalInfoStatic.h"
#include "platform/FileUtil.h"
#include "platform/Tick.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/XStatic.h"
#include "PanelRig.h"
#include "sim/ScannerSim.h"
#include "sim/images/SimImageDevice.h"

namespace {

// Each field's limits end with its letter. The largest X, 1264, is 1280 - 16 and the largest Y,
// 956, is 960 - 4, so the smallest window still fits at the far corner. The limits in the region
// dialog's labels are checked against this text.
const char* const kRoiRange = "0-1264X0-956Y16-1280W4-960H";

// A device with a 1280 x 960 sensor sending a 640 x 480 window, over a
// pseudo-terminal, with its image panel.
struct SideViewRig : paneltest::PanelRig {
    // The order matters: the simulator gets its commands before the connection is made, the page
    // file exists before it is read by name, and the region settings are read before the panel
    // opens. The worker starts last, when what it uses is in place.
    SideViewRig() : PanelRig(640, 480) {
        camera.Install(sim, 8);
        // The second text of an entry is the current value. The window 320X240Y640W480H lies
        // centred on the sensor, since 320 + 640 + 320 = 1280 and 240 + 480 + 240 = 960. INTERF is
        // here because the region dialog polls it after a write.
        for (const sim::SimCommand& c :
             {sim::SimCommand{"IMGGSR", "1280W960H", "", "", sim::SimCommand::ReadOnly},
              sim::SimCommand{"IMGROI", "320X240Y640W480H", "0X0Y1280W960H", kRoiRange, sim::SimCommand::Ok},
              sim::SimCommand{"INTERF", "0", "0", "0-3", sim::SimCommand::Ok}})
            sim.Engine().SetCommand(c);
        Connect(false, 248, wxT("ZEPH-HS100"));
        // The page names both commands as edit settings; Roi() then looks IMGROI up among the
        // panel's settings.
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Main</Value><GroupName><Value>G</Value>"
            "<Command><CommandName>IMGROI</CommandName><ControlType>EDIT</ControlType></Command>"
            "<Command><CommandName>INTERF</CommandName><ControlType>EDIT</ControlType></Command>"
            "</GroupName></Page></Pages>\n";
        platform::MakeDirectories(testenv::ProgramDir() + "/Config");
        platform::WriteFileAtomically(testenv::ProgramDir() + "/Config/side_views_page.xml", xml);
        ReadWithPage(wxT("side_views_page.xml"));
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor
        // does not allow. A failure here is recorded and the set-up goes on.
        EXPECT_EQ(cmd->ReadImageRoiSettings(), 1);
        OpenPanel({}, wxT("side views"), wxSize(1000, 760));
        EXPECT_TRUE(widgettest::WaitUntil([&] { return frame->IsShownOnScreen(); }));
        // What the configuration window's worker does for a wait dialog.
        worker = std::thread([this] {
            // Sleeps a millisecond when no wait was pending, so the idle loop does not take a
            // whole processor; after a wait it looks for the next one at once.
            while (!stop.load())
                if (!cmd->RunPendingWait()) platform::SleepMs(1);
        });
    }
    // The counter is read before the request, because the image may already be shown when the
    // capture returns; read later, the wait could miss it. False means that the request failed or
    // that no new image appeared in time.
    bool TakeImage() {
        const size_t shown = panel->ImagesShown();
        if (panel->CaptureSingleImage() != 1) return false;
        return widgettest::WaitUntil([&] { return panel->ImagesShown() > shown; });
    }
    // The received commands that start with "@". Queries sent in that form, such as "@INTERF*;",
    // are in the list too, so a test comparing the whole list also checks the polling.
    std::vector<std::string> Writes() const { return Sent("@"); }
    // May give null if the panel has no such setting; RegionCut checks this once in SetUp, before
    // its tests use the pointer.
    CCmdNameXmlInfo* Roi() { return panel->SettingItem(wxT("IMGROI")); }
};

// Entries are reached by sequence number, not by position, so each position is translated first.
// The result follows the strip's order, newest image first.
std::vector<int> Numbers(CQuickImageThumbCtrl* strip) {
    std::vector<int> out;
    for (int i = 0; i < int(strip->Count()); ++i)
        strip->WithEntry(strip->SequenceAt(i), [&](const ThumbnailEntry& e) { out.push_back(e.number); });
    return out;
}

// The copied wxBitmap shares its data with the entry's, which is what lets IsSameAs recognise it
// later: that call compares the shared data's identity, not pixels. If the callback does not run,
// an invalid bitmap is returned.
wxBitmap ImageAt(CQuickImageThumbCtrl* strip, int index) {
    wxBitmap image;
    strip->WithEntry(strip->SequenceAt(index), [&](const ThumbnailEntry& e) { image = e.image; });
    return image;
}

// The strip as it draws itself.
wxImage Drawn(CQuickImageThumbCtrl* strip) {
    const wxSize c = strip->GetClientSize();
    wxBitmap bitmap(c.x, c.y, 24);
    {
        // The block ends the memory DC, and with it the bitmap's selection into it, before the
        // bitmap is converted to an image.
        wxMemoryDC dc(bitmap);
        strip->Render(dc);
    }
    return bitmap.ConvertToImage();
}

wxColour Pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The slot counts from the top of the strip as shown. The entry count goes into the geometry
// because the place of a slot depends on it; the click lands in the slot's middle.
void ClickSlot(CQuickImageThumbCtrl* strip, int slot) {
    const StripRect r = strip->Geometry().ShownSlot(slot, strip->Count());
    strip->ClickAt(r.left + r.Width() / 2, r.top + r.Height() / 2);
}

}  // namespace

TEST(SideViews, StripKeepsTheLastTwentyImagesAndAClickShowsOne) {
    // Declared before the rig and so destroyed after it: messages raised while the rig is taken
    // down still find the recorder.
    CRecordingUiServices ui;
    SideViewRig rig;
    CQuickImageThumbCtrl* strip = rig.panel->Strip();
    EXPECT_EQ(strip->GetSize().x, 160);
    // An empty strip: black slots with blank number boxes, no scroll thumb.
    wxImage drawn = Drawn(strip);
    const ThumbStripGeometry& g = strip->Geometry();
    // The slot keeps the 640 x 480 proportion of the rig's images. Multiplying before dividing
    // keeps the integer result exact to the pixel: a slot 120 wide would be 90 high.
    EXPECT_EQ(g.Slot(0).Height(), 480 * g.Slot(0).Width() / 640);
    // The x of 60 falls in the picture part of the slot and the x of 10, below, in the number box
    // at its left, so the two colours tell the parts apart.
    EXPECT_EQ(Pixel(drawn, 60, g.Slot(0).top + 20), *wxBLACK);
    EXPECT_EQ(Pixel(drawn, 10, g.Slot(0).bottom - 10), wxColour(102, 102, 102));
    EXPECT_EQ(Pixel(drawn, g.Track().left, g.Track().bottom - 10), wxColour(77, 77, 77));

    ASSERT_TRUE(rig.TakeImage());
    ASSERT_TRUE(rig.TakeImage());
    // Two images: a click on the empty third slot changes nothing.
    ClickSlot(strip, 2);
    widgettest::Pump(20);
    // Position 0 is the newest image, selected by its arrival. The third slot has no entry behind
    // it, so the click leaves that selection alone.
    EXPECT_EQ(strip->Selection(), 0);
    drawn = Drawn(strip);
    EXPECT_EQ(Pixel(drawn, 10, g.Slot(0).bottom - 10), wxColour(12, 52, 132));  // selected
    EXPECT_EQ(Pixel(drawn, 10, g.Slot(1).bottom - 10), wxColour(102, 102, 102));
    EXPECT_FALSE(g.ScrollBarShown(strip->Count()));

    // With the two above this makes 21 images, one more than the strip keeps.
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(rig.TakeImage()) << i;
    EXPECT_EQ(rig.camera.ImagesServed(), 21u);
    // The number shown runs from 1 to 20 and starts again: the 21st image wears 1, followed by 20
    // down to 2. The first image, which also wore 1, has been dropped, so 1 + 19 = 20 entries
    // remain without a duplicate.
    std::vector<int> expected{1};
    for (int n = 20; n >= 2; --n) expected.push_back(n);
    EXPECT_EQ(Numbers(strip), expected);
    EXPECT_TRUE(g.ScrollBarShown(strip->Count()));
    widgettest::Pump(50);
    ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(rig.frame), "imaging", "thumbnail_strip_21.png"));

    // A click on the fourth shows its image again in the view.
    const wxBitmap fourth = ImageAt(strip, 3);
    // Without this the wait after the click could succeed at once, with the click having done
    // nothing.
    ASSERT_FALSE(rig.panel->CurrentImage().IsSameAs(fourth));
    ClickSlot(strip, 3);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->CurrentImage().IsSameAs(fourth); }));
    EXPECT_EQ(strip->Selection(), 3);
    // A double click selects and tells the panel, which shows nothing for it.
    int doubleClicked = 0;
    // Skip() passes the message on to the panel's own handling, so listening here does not change
    // what the panel does with the double click.
    rig.panel->Bind(wxEVT_PRIVATE_MESSAGE, [&](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_THUMB_DOUBLE_CLICKED) doubleClicked = int(e.GetLParam());
        e.Skip();
    });
    // The place is worked out by hand because ClickSlot sends a single click; the third argument
    // of ClickAt makes it a double one.
    const StripRect second = g.ShownSlot(1, strip->Count());
    strip->ClickAt(second.left + 50, second.top + 5, true);
    // The message carries the entry's sequence number, not its position 1 in the strip.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return doubleClicked == strip->SequenceAt(1); }));
    EXPECT_EQ(strip->Selection(), 1);
    EXPECT_TRUE(rig.panel->CurrentImage().IsSameAs(fourth));
    // A click whose entry was dropped meanwhile finds nothing and changes nothing.
    const int oldest = strip->SequenceAt(19);
    // This image pushes out position 19, the last of the twenty, so the sequence number saved in
    // oldest no longer names an entry when it is asked for below.
    ASSERT_TRUE(rig.TakeImage());
    const wxBitmap newest = rig.panel->CurrentImage();
    rig.panel->OnShowStoredImage(oldest);
    EXPECT_TRUE(rig.panel->CurrentImage().IsSameAs(newest));
    // The 22nd image wears number 2, one after the 21st, which wore 1.
    EXPECT_EQ(Numbers(strip).front(), 2);
}

TEST(SideViews, StripDrawsOutlinesAndResultsScaledIntoTheThumbnail) {
    testenv::InstallProgramFiles(true);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("strip"), wxPoint(0, 0), wxSize(200, 500));
    auto* strip = new CQuickImageThumbCtrl(frame, wxID_ANY, nullptr);
    frame->Show();
    strip->SetSize(0, 0, 160, 460);
    strip->LayoutStrip();
    // The corners below are in this 1280 x 960 system although the bitmap is 640 x 480. Mapping by
    // the bitmap's own size would put them at twice their place.
    strip->SetImageSize(1280, 960);
    auto entry = std::make_unique<ThumbnailEntry>();
    entry->image = wxBitmap(wxImage(640, 480, true));  // black
    auto outline = std::make_shared<DbnnPolygon>();
    // The outline covers the lower half, y 480 to 960, and the result the upper half, y 0 to 480.
    // They meet at y 480, where the order of drawing decides the colour.
    outline->corners = {{{0, 480}, {1280, 480}, {1280, 960}, {0, 960}}};
    outline->cornerCount = 4;
    entry->outlines.push_back(outline);
    auto result = std::make_shared<CodeInfo>();
    result->corners = {{{0, 0}, {1280, 0}, {1280, 480}, {0, 480}}};
    result->cornerCount = 4;
    entry->results.push_back(result);
    // The strip takes ownership; entry is null from here on.
    strip->AddThumbnail(std::move(entry));
    const wxImage drawn = Drawn(strip);
    const ThumbStripGeometry& g = strip->Geometry();
    const StripRect slot = g.Slot(0);
    // The number box takes the left part of the slot, so mapping a corner needs its width as well
    // as the slot.
    const int box = strip->NumberBoxWidth();
    // Along the top edge of the upper half: the result's green; along the lower half's bottom: the outline's blue.
    const StripPoint top = g.MapCorner(640, 0, slot, box), bottom = g.MapCorner(640, 960, slot, box);
    const StripPoint middle = g.MapCorner(640, 480, slot, box);
    EXPECT_EQ(Pixel(drawn, top.x, top.y), wxColour(0, 255, 0));
    // The corner's y of 960 is one past the last row of the image, hence the pixel one row up.
    EXPECT_EQ(Pixel(drawn, bottom.x, bottom.y - 1), wxColour(0, 0, 255));
    // The results are drawn after the outlines, over their shared edge.
    EXPECT_EQ(Pixel(drawn, middle.x, middle.y), wxColour(0, 255, 0));
    EXPECT_EQ(Pixel(drawn, middle.x, (top.y + middle.y) / 2), *wxBLACK);  // the picture inside
    // Destroy() on a frame only queues it; the pump gives the event loop the chance to delete it
    // before the test ends.
    frame->Destroy();
    widgettest::Pump(20);
}

TEST(SideViews, StatisticsPanelShowsTotalsAndOnePointPerSecond) {
    testenv::InstallProgramFiles(true);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("statistics"), wxPoint(0, 0), wxSize(900, 300));
    // A bare event handler stands in for the panel's owner. The page announces itself to it by
    // message, with its own address as the first parameter.
    wxEvtHandler owner;
    CDataParseDlg* announced = nullptr;
    owner.Bind(wxEVT_PRIVATE_MESSAGE, [&](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_STATISTICS_PAGE) announced = reinterpret_cast<CDataParseDlg*>(e.GetWParam());
    });
    auto* panel = new CDataParseDlg(frame, &owner);
    // The panel reads this variable through the lambda, so its time stands still until the test
    // adds to it and the one-second rule can be checked to the millisecond.
    uint32_t now = 50000;
    panel->SetClock([&] { return now; });
    frame->Show();
    panel->SetSize(frame->GetClientSize());
    ASSERT_TRUE(widgettest::WaitUntil([&] { return announced == panel; }));
    // Joins the rows into one text, caption and value with a semicolon after each, so that one
    // comparison covers their content, order and number.
    const auto rows = [&] {
        wxString text;
        const CInfoRowList& r = panel->TextBlock()->Rows();
        for (size_t i = 0; i < r.Count(); ++i) text += r.Row(i).caption + r.Row(i).value + wxT(";");
        return text;
    };
    // With no attempts and no successes both quotients would divide by zero; they are shown as
    // 0.00.
    EXPECT_EQ(rows(), wxString(L"总数:0;成功数量:0;解码成功率:0.00;解码平均时间(ms):0.00;"));
    EXPECT_TRUE(panel->Chart()->Percentages().empty());
    EXPECT_EQ(panel->TextBlock()->GetSize().x, 260);
    EXPECT_EQ(panel->Chart()->GetPosition().x, 270);

    // The arguments are successes, attempts and total decode time in ms. The rate is 45 / 50 =
    // 90.00 % and the mean time 900 / 45 = 20.00 ms, taken over the successes and not over the
    // attempts.
    panel->ShowStatistics(45, 50, 900);
    EXPECT_EQ(rows(), wxString(L"总数:50;成功数量:45;解码成功率:90.00;解码平均时间(ms):20.00;"));
    // The chart holds whole numbers in hundredths: 9000 is 90.00 % and, below, 2000 is 20.00 ms.
    EXPECT_EQ(panel->Chart()->Percentages(), (std::vector<uint32_t>{9000}));
    EXPECT_EQ(panel->Chart()->Times(), (std::vector<uint32_t>{2000}));
    // Calls within the second: the text follows each, the chart does not.
    for (uint32_t step = 1; step <= 9; ++step) {
        // Nine steps of 100 ms end 900 ms after the first point, just short of a second. The last
        // call gives 54 successes in 59 attempts, which is the total looked for in the text.
        now += 100;
        panel->ShowStatistics(45 + step, 50 + step, 900 + 10 * step);
    }
    EXPECT_EQ(panel->Chart()->Percentages().size(), 1u);
    EXPECT_NE(rows().Find(wxString(L"总数:59;")), wxNOT_FOUND);
    // The tenth step makes exactly 1000 ms since the first point, and that is enough for a new
    // one.
    now += 100;
    panel->ShowStatistics(60, 60, 1000);  // more successes than attempts since: capped at 100 %
    // A point covers what came since the previous one: 60 - 45 = 15 successes in 60 - 50 = 10
    // attempts would be 150 %, stored as 10000.
    EXPECT_EQ(panel->Chart()->Percentages(), (std::vector<uint32_t>{9000, 10000}));
    // Eight more seconds give the saved picture a curve. The first step adds two attempts and no
    // success, the later ones three successes in four attempts.
    for (int i = 0; i < 8; ++i) {
        now += 1000;
        panel->ShowStatistics(60 + 3 * uint32_t(i), 62 + 4 * uint32_t(i), 1000 + 40 * uint32_t(i));
    }
    widgettest::Pump(50);
    ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(frame), "imaging", "decode_statistics.png"));
    // A new test empties the chart.
    panel->ShowStatistics(0, 0, 0);
    EXPECT_TRUE(panel->Chart()->Percentages().empty());
    // The totals the read tests and the device's counters give from their own
    // threads reach the chart too.
    std::thread([&] { panel->SetCounts(9, 10, 120); }).join();
    // The thread has already ended, so the wait is for the totals to reach the window's own
    // thread. The clock has not moved since the last point, yet a point appears: emptying the
    // chart also ends the one-second limit.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return panel->Chart()->Percentages().size() == 1; }));
    EXPECT_EQ(panel->Chart()->Percentages(), (std::vector<uint32_t>{9000}));
    // 120 ms over 9 successes is 13.333 ms, cut to 1333 hundredths.
    EXPECT_EQ(panel->Chart()->Times(), (std::vector<uint32_t>{1333}));
    EXPECT_EQ(rows(), wxString(L"总数:10;成功数量:9;解码成功率:90.00;解码平均时间(ms):13.33;"));
    panel->SetCounts(0, 0, 0);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return panel->Chart()->Percentages().empty(); }));
    frame->Destroy();
    widgettest::Pump(20);
}

namespace {

// Gives each test a connected rig with one image taken and at most one region dialog, which Open()
// makes. Its clock is the fixture's, so waiting for a restarting device takes no real sleep.
class RegionCut : public ::testing::Test {
protected:
    void SetUp() override {
        rig_ = std::make_unique<SideViewRig>();
        ASSERT_NE(rig_->Roi(), nullptr);
        ASSERT_TRUE(rig_->TakeImage());
        // Drops what connecting, reading and the first image sent, so that Writes() starts empty
        // and holds the dialog's own commands.
        rig_->sim.ClearReceived();
        rig_->cmd->SetReadTimeout(300);  // a silent device costs little
    }
    // The dialog goes first: it is a child of the rig's panel and works on the rig's setting and
    // image. It is null in a test that did not call Open().
    void TearDown() override {
        if (dlg_) dlg_->Destroy();
        rig_.reset();
    }
    // Replaces an earlier dialog, so a test can start afresh after OnApply() has ended one.
    // Pointers to the previous dialog must not be used afterwards.
    CImgroiCutDlg* Open() {
        if (dlg_) dlg_->Destroy();
        dlg_ = new CImgroiCutDlg(rig_->panel, rig_->Roi(), &rig_->panel->CurrentImage());
        // A clock that moves only when the write sleeps.
        dlg_->SetWaitClock({[this] { return now_.load(); },
                            [this](int ms) {
                                // Records the length asked for and moves the clock by just that
                                // much, so a test can check the waits one by one.
                                sleeps_.push_back(ms);
                                now_ += ms;
                            }});
        dlg_->Show();
        EXPECT_TRUE(widgettest::WaitUntil([&] { return dlg_->IsShownOnScreen(); }));
        return dlg_;
    }
    std::vector<wxString> Fields() const {
        std::vector<wxString> out;
        for (int i = 0; i < 4; ++i) out.push_back(dlg_->Field(i)->GetValue());
        return out;
    }
    // ChangeValue sends no text event, so the field's model does not learn of the new text by
    // itself and is set here as well.
    void Type(int field, const wxChar* text) {
        dlg_->Field(field)->ChangeValue(text);
        dlg_->Field(field)->Model().text = text;
    }

    // Members are destroyed in reverse order, so the message recorder outlives the rig declared
    // after it.
    CRecordingUiServices ui_;
    std::unique_ptr<SideViewRig> rig_;
    CImgroiCutDlg* dlg_ = nullptr;
    std::atomic<int64_t> now_{0};
    std::vector<int> sleeps_;
};

}  // namespace

TEST_F(RegionCut, DrawnWindowIsFittedAndWrittenWhileTheDeviceRestarts) {
    CImgroiCutDlg* dlg = Open();
    EXPECT_EQ(dlg->GetTitle(), wxString(L"裁剪"));
    EXPECT_EQ(Fields(), (std::vector<wxString>{wxT("320"), wxT("240"), wxT("640"), wxT("480")}));
    EXPECT_TRUE(dlg->Label(0)->GetLabel().EndsWith(wxT("X [0-1264]")));
    EXPECT_TRUE(dlg->Label(2)->GetLabel().EndsWith(wxT(" [16-1280]")));
    // The current image sits at its place on the sensor: a quarter in from each side.
    CImageRoiCutStatic* view = dlg->View();
    const wxSize c = view->GetClientSize();
    ASSERT_GT(c.x, 100);
    // The last two numbers are the right and bottom edges, not a size: 320 + 640 = 960 and 240 +
    // 480 = 720, scaled from the sensor to the view.
    EXPECT_EQ(view->ImageRectInView(), (StripRect{c.x / 4, c.y / 4, 960 * c.x / 1280, 720 * c.y / 960}));
    EXPECT_EQ(view->CutRectInView(), view->ImageRectInView());

    // A click without moving changes nothing.
    testenv::Mouse(view, wxEVT_LEFT_DOWN, 30, 30);
    testenv::Mouse(view, wxEVT_LEFT_UP, 30, 30);
    widgettest::Pump(20);
    EXPECT_EQ(view->CutRectInView(), view->ImageRectInView());
    EXPECT_EQ(Fields()[0], wxT("320"));

    // A rectangle drawn up and left, ending past the view's top edge.
    const int x0 = c.x * 3 / 5, y0 = c.y / 2, x1 = c.x / 10;
    testenv::Mouse(view, wxEVT_LEFT_DOWN, x0, y0);
    // A move with the button down is what starts the drag; down and up at one point, as above,
    // leaves the cut as it was.
    testenv::Mouse(view, wxEVT_MOTION, (x0 + x1) / 2, y0 / 2);
    EXPECT_TRUE(view->Dragging());
    testenv::Mouse(view, wxEVT_LEFT_UP, x1, -40);
    // Turns the view's points back into sensor ones; the top is 0 because the drag ended above the
    // view. In a view 640 wide, x1 = 64 gives 128 and x0 = 384 gives 768.
    const int left = x1 * 1280 / c.x, right = x0 * 1280 / c.x, bottom = y0 * 960 / c.y;
    // Width goes up to a multiple of 16 and height to a multiple of 4: 100 becomes 115 / 16 * 16 =
    // 112 and 61 becomes 64 / 4 * 4 = 64.
    const int width = (right - left + 15) / 16 * 16, height = (bottom + 3) / 4 * 4;
    const std::vector<wxString> fitted{wxString::Format(wxT("%d"), left), wxT("0"), wxString::Format(wxT("%d"), width),
                                       wxString::Format(wxT("%d"), height)};
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Fields() == fitted; }));
    StripRect cut;
    ASSERT_TRUE(view->GetCutRect(cut));
    // Going from sensor to view pixels and back loses a little, so the width may differ by up to
    // 3.
    EXPECT_NEAR(cut.Width(), width, 3);
    widgettest::Pump(50);
    ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(dlg), "imaging", "region_cut.png"));

    // After the region is written the next two INTERF queries stay unanswered, as from a device
    // that is restarting.
    rig_->sim.Engine().SilenceAfterWrite("IMGROI", "INTERF", 2);
    dlg->OnApply();
    const std::string value = wxString::Format(wxT("%dX0Y%dW%dH"), left, width, height).ToStdString();
    // One write, then a query until one is answered: two are met with silence and the third gets
    // its reply, with a sleep of 1000 ms after each silent one.
    EXPECT_EQ(rig_->Writes(), (std::vector<std::string>{"@IMGROI" + value + ";", "@INTERF*;", "@INTERF*;", "@INTERF*;"}));
    EXPECT_EQ(sleeps_, (std::vector<int>{1000, 1000}));
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
    // The new value has to arrive in three places: the setting item, the device and the width kept
    // by the command object.
    EXPECT_EQ(rig_->Roi()->m_deviceValue, wxString(value));
    EXPECT_EQ(rig_->sim.Engine().Current("IMGROI"), value);
    EXPECT_EQ(rig_->cmd->m_roiWidth, width);
}

TEST_F(RegionCut, ToolbarCutButtonOpensTheDialogOnTheCurrentImage) {
    CImgroiCutDlg* shown = nullptr;
    wxString x;
    bool withImage = false;
    // Queued before the button is pressed, because Press() does not return while the modal dialog
    // is open; the lambda runs inside the dialog's own event loop.
    rig_->frame->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CImgroiCutDlg*>(w); d && d->IsModal()) shown = d;
        if (!shown) return;
        // The values are copied while the dialog is alive. After Press() has returned, shown is
        // compared with null and not followed.
        x = shown->Field(0)->GetValue();
        withImage = shown->View()->HasImage();
        shown->OnApply();  // unchanged: closes without a command
    });
    rig_->panel->Toolbar()->Press(CImageControlPlayDlg::ID_CROP);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(x, wxT("320"));
    EXPECT_TRUE(withImage);
    EXPECT_TRUE(rig_->Writes().empty());
}

TEST_F(RegionCut, UnchangedValueSendsNothingAndARefusalKeepsTheDialogOpen) {
    CImgroiCutDlg* dlg = Open();
    dlg->OnApply();
    EXPECT_TRUE(rig_->Writes().empty());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);

    // Same value as before, but the device now answers a write with a refusal.
    rig_->sim.Engine().SetCommand(
        sim::SimCommand{"IMGROI", "320X240Y640W480H", "0X0Y1280W960H", kRoiRange, sim::SimCommand::Nak});
    dlg = Open();
    Type(2, wxT("100"));  // becomes 112
    Type(3, wxT("61"));   // becomes 64
    dlg->OnApply();
    // The untouched X and Y go along with the fitted width and height, and no INTERF query follows
    // a refused write.
    EXPECT_EQ(rig_->Writes(), (std::vector<std::string>{"@IMGROI320X240Y112W64H;"}));
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString(L"保存失败!"));
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_NE(dlg->GetReturnCode(), wxID_OK);
    EXPECT_EQ(rig_->Roi()->m_deviceValue, wxT("320X240Y640W480H"));
}

// While a save runs the write is refused with that message alone: no "保存失败!"
// after it, nothing sent, the dialog open and the item as it was.
TEST_F(RegionCut, ApplyWhileASaveRunsIsRefusedAlone) {
    CImgroiCutDlg* dlg = Open();
    Type(2, wxT("100"));
    // Holding the plan is what counts as a running save; it lasts until FinishWritePlan().
    CSaveCfg::WritePlan save = rig_->cmd->TakeWritePlan();
    dlg->OnApply();
    EXPECT_TRUE(rig_->Writes().empty());
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, CSaveCfg::SaveRunningText());
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_NE(dlg->GetReturnCode(), wxID_OK);
    EXPECT_EQ(rig_->Roi()->m_currentValue, wxT("320X240Y640W480H"));
    EXPECT_EQ(rig_->Roi()->m_deviceValue, wxT("320X240Y640W480H"));
    rig_->cmd->FinishWritePlan(save);
    // Once the save has ended the write goes.
    dlg->OnApply();
    ASSERT_FALSE(rig_->Writes().empty());
    // Looks at the first command alone, since queries follow an accepted write.
    EXPECT_EQ(rig_->Writes()[0], "@IMGROI320X240Y112W480H;");
}

TEST_F(RegionCut, FieldsAreFittedAndBothFullRangeFallbacksKept) {
    CImgroiCutDlg* dlg = Open();
    // Traced: 1200 + 160 passes 1280, so X moves back to 1280 - 160 = 1120; 950 + 480 passes 960,
    // so Y becomes 480. An empty start counts as 0, a width of 8 rises to 16 and a height of 2 to
    // 4.
    struct Case {
        const wxChar* fields[4];
        std::vector<wxString> fitted;
    } cases[] = {
        {{wxT("1200"), wxT("0"), wxT("160"), wxT("480")}, {wxT("1120"), wxT("0"), wxT("160"), wxT("480")}},
        {{wxT("0"), wxT(""), wxT("100"), wxT("61")}, {wxT("0"), wxT("0"), wxT("112"), wxT("64")}},
        {{wxT(""), wxT("900"), wxT("8"), wxT("2")}, {wxT("0"), wxT("900"), wxT("16"), wxT("4")}},
        {{wxT("10"), wxT("950"), wxT("640"), wxT("480")}, {wxT("10"), wxT("480"), wxT("640"), wxT("480")}},
    };
    for (const Case& c : cases) {
        // The four fields are typed before the check, because a start is fitted against the size
        // in its partner field.
        for (int i = 0; i < 4; ++i) Type(i, c.fields[i]);
        dlg->ValidateFields();
        EXPECT_EQ(Fields(), c.fitted) << c.fields[0] << "," << c.fields[1];
    }
    // Limits with start minima: a value that does not parse shows x max - x min
    // wide; the Default button gives width max - x min.
    CDeviceCmdNameXmlInfo* record = rig_->cmd->FindDeviceCommand(wxT("IMGROI"));
    ASSERT_NE(record, nullptr);
    record->m_rawRange = wxT("16-1264X8-956Y16-1280W4-960H");
    rig_->Roi()->m_currentValue = wxT("garbage");
    dlg->Start();
    // The width is 1264 - 16 = 1248 and the height 956 - 8 = 948, both from the limits of the
    // start fields.
    EXPECT_EQ(Fields(), (std::vector<wxString>{wxT("16"), wxT("8"), wxT("1248"), wxT("948")}));
    dlg->OnDefault();
    // Here the size limits count: 1280 - 16 = 1264 and 960 - 8 = 952, so the window reaches the
    // sensor's far edges, as the cut below confirms.
    EXPECT_EQ(Fields(), (std::vector<wxString>{wxT("16"), wxT("8"), wxT("1264"), wxT("952")}));
    StripRect cut;
    ASSERT_TRUE(dlg->View()->GetCutRect(cut));
    EXPECT_NEAR(cut.right, 1280, 3);
    EXPECT_NEAR(cut.bottom, 960, 3);
    EXPECT_TRUE(rig_->Writes().empty());
}
