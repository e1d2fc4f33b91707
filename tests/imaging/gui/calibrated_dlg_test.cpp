// The image calibration tool under Xvfb: the folder tree (hidden folders and links
// left out), areas drawn by mouse events read back by Python's json and from the
// saved file, the save question before Next, Previous and a double-click lose
// edits, refused files, and a picture of the view.
#include <gtest/gtest.h>

#include <wx/treectrl.h>

#include <filesystem>

#include "WidgetTestSupport.h"
#include "common/Artifacts.h"
#include "common/MouseEvents.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "imaging/CalibratedImage.h"
#include "imaging/ui/CalibratedDlg.h"
#include "imaging/ui/ImageCalibratedStatic.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "tests/imaging/ToolTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs a snippet under python3 with arg as sys.argv[1] and returns what it printed. The output
// goes to a file in a fresh temp folder and is read once the process has ended. A non-zero exit is
// recorded with EXPECT, because a gtest ASSERT cannot be used in a function that returns a value.
std::string Python(const std::string& code, const std::string& arg) {
    const std::string out = testenv::MakeTempDir("calib-python") + "/out.txt";
    platform::SpawnOptions options;
    options.stdoutPath = out;
    EXPECT_EQ(platform::RunProcess("python3", {"-c", code, arg}, 60000, options), std::optional<int>(0));
    std::string text;
    platform::ReadWholeFile(out, text);
    return text;
}

class CalibrationTool : public ::testing::Test {
protected:
    // Builds the sample tree before the dialog: four bitmaps that belong in the list, and a hidden
    // folder, a text file and a folder link that do not.
    void SetUp() override {
        testenv::InstallProgramFiles(false);
        root_ = testenv::MakeTempDir("calib") + "/samples";
        fs::create_directories(root_ + "/sub");
        fs::create_directories(root_ + "/.hidden");
        fs::create_directories(root_ + "/ro");
        for (const char* name : {"/a.bmp", "/b.BMP", "/sub/c.bmp", "/.hidden/d.bmp", "/ro/e.bmp"})
            ASSERT_TRUE(platform::WriteFileAtomically(root_ + name, tooltest::MakeBmp(320, 240)));
        ASSERT_TRUE(platform::WriteFileAtomically(root_ + "/notes.txt", "x"));
        // If the link were followed, sub/c.bmp would be listed a second time and the total would
        // be 5 instead of 4.
        fs::create_directory_symlink(root_ + "/sub", root_ + "/zlink");
        // Has to come after e.bmp is written, since an ordinary user cannot create a file in a
        // folder without write permission.
        fs::permissions(root_ + "/ro", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        dlg_ = new CCalibratedDlg(nullptr);
        dlg_->Show();
        // The window gets its real size only as events are handled. The tests place their mouse
        // events relative to the image rectangle, so the view must be laid out first.
        ASSERT_TRUE(widgettest::WaitUntil([&] { return dlg_->View()->GetClientSize().x > 200; }));
    }
    void TearDown() override {
        // gtest runs TearDown even when an ASSERT in SetUp fails, so the dialog may not exist yet.
        // Destroy only schedules a top-level window for deletion, and the pump below lets that
        // happen while ui_ is still alive.
        if (dlg_) dlg_->Destroy();
        widgettest::Pump(20);
        // Gives the owner write access back, without which the files inside could not be deleted.
        fs::permissions(root_ + "/ro", fs::perms::owner_write, fs::perm_options::add);
    }
    // Draws a rectangle with the left button from (x0,y0) to (x1,y1) in view pixels.
    void Draw(int x0, int y0, int x1, int y1) {
        // The drag passes through the midpoint before it reaches the end, so the view gets two
        // moves between press and release. The end point may lie left of or above the start.
        wxWindow* v = dlg_->View();
        testenv::Mouse(v, wxEVT_LEFT_DOWN, x0, y0);
        testenv::Mouse(v, wxEVT_MOTION, (x0 + x1) / 2, (y0 + y1) / 2);
        testenv::Mouse(v, wxEVT_MOTION, x1, y1);
        testenv::Mouse(v, wxEVT_LEFT_UP, x1, y1);
    }
    // Counts only the save question, because ui_ also records success and refusal messages. Each
    // comparison adds 0 or 1.
    size_t Questions() const {
        size_t n = 0;
        for (const auto& m : ui_.messages) n += m.text == wxString::FromUTF8("是否保存修改?");
        return n;
    }

    std::string root_;
    CRecordingUiServices ui_;
    CCalibratedDlg* dlg_ = nullptr;
};

TEST_F(CalibrationTool, TreeListsBmpFilesWithoutHiddenFoldersOrLinks) {
    dlg_->OpenFolder(wxString::FromUTF8(root_));
    ASSERT_EQ(dlg_->Total(), 4);
    std::vector<std::string> names;
    for (const wxString& f : dlg_->Files()) names.push_back(fs::path(std::string(f.utf8_str())).lexically_relative(root_));
    // Other tests rely on this order for their file numbers: 1 is a.bmp, 2 is b.BMP, 3 is ro/e.bmp
    // and 4 is sub/c.bmp.
    EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "b.BMP", "ro/e.bmp", "sub/c.bmp"}));
    EXPECT_EQ(dlg_->Current(), 1);
    EXPECT_EQ(dlg_->CounterText(), "1/4");
    EXPECT_EQ(dlg_->Tree()->GetItemText(dlg_->Tree()->GetRootItem()), "samples");
    EXPECT_EQ(dlg_->Tree()->GetSelection(), dlg_->ItemOf(1));
    dlg_->Previous();
    EXPECT_EQ(dlg_->Current(), 1) << "previous at the first file shows it again";
    // From file 1 the first three steps reach file 4 and the remaining two must stay there.
    for (int i = 0; i < 5; ++i) dlg_->Next();
    EXPECT_EQ(dlg_->Current(), 4);
    EXPECT_EQ(dlg_->CounterText(), "4/4");
    EXPECT_TRUE(ui_.messages.empty()) << "nothing changed, nothing asked";
}

TEST_F(CalibrationTool, DrawnAreasAreSavedIntoTheFileAndReadBackByOutsideReaders) {
    dlg_->OpenFolder(wxString::FromUTF8(root_));
    CImageCalibratedStatic* view = dlg_->View();
    // Positions below are offsets from this rectangle, so the drags land on the image whatever
    // size the view was given.
    const ViewRect r = view->Model().ImageRect();
    ASSERT_FALSE(r.IsEmpty());
    Draw(r.left + 20, r.top + 30, r.left + r.Width() / 2, r.top + r.Height() / 2);
    // Runs from the lower right to the upper left and covers 70 by 50 view pixels.
    Draw(r.right - 10, r.bottom - 10, r.right - 80, r.bottom - 60);  // drawn backwards
    ASSERT_EQ(view->Model().First().size(), 2u);
    EXPECT_TRUE(view->IsModified());
    // Hover over the first area's edge: the status shows its corners as the view reports them.
    testenv::Mouse(view, wxEVT_MOTION, r.left + 20, r.top + 60);
    // The status text numbers the corners from 0 and the mark from 1, so x0 is compared with
    // first.x1 and x3 with first.x4.
    const CalibrationMark first = view->Model().First()[0];
    EXPECT_NE(dlg_->StatusText().Find(wxString::Format("x0=%d,y0=%d,x1=%d,y1=%d,x2=%d,y2=%d,x3=%d,y3=%d", first.x1, first.y1,
                                                       first.x2, first.y2, first.x3, first.y3, first.x4, first.y4)),
              wxNOT_FOUND)
        << dlg_->StatusText();
    const std::string json(view->GetMarksJson().utf8_str());
    // Prints ai_m and the two list lengths on one line, then each ai_l entry on its own line. The
    // list comprehension stands in for a loop, because Python does not accept a for statement
    // after a semicolon.
    const std::string corners = Python(
        "import json,sys; d=json.loads(sys.argv[1]); print(d['ai_m'], len(d['ai_l']), len(d['al_l'])); "
        "[print(s) for s in d['ai_l']]",
        json);
    EXPECT_EQ(corners, "1 2 0\n" + std::string(view->Model().First()[0].CornerText().utf8_str()) + "\n" +
                           std::string(view->Model().First()[1].CornerText().utf8_str()) + "\n");

    dlg_->SaveFile();
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_EQ(ui_.messages.back().text, wxString::FromUTF8("保存成功."));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(root_ + "/a.bmp", bytes));
    // Saving must not change the length: the areas are stored within the size of a freshly made
    // bitmap.
    EXPECT_EQ(bytes.size(), tooltest::MakeBmp(320, 240).size());
    const auto read = calibrated::ReadCalibratedImage(bytes);
    ASSERT_EQ(read.status, calibrated::ReadStatus::Ok);
    ASSERT_EQ(read.marks.first.size(), 2u);
    EXPECT_EQ(read.marks.first[1].CornerText(), view->Model().First()[1].CornerText());
    platform::SpawnOptions quiet;
    quiet.quiet = true;
    // Exit code 0 from ImageMagick's identify shows that another program still accepts the bitmap
    // with the areas inside.
    EXPECT_EQ(platform::RunProcess("identify", {root_ + "/a.bmp"}, 60000, quiet), std::optional<int>(0));

    testenv::SaveArtifact(view->Render().ConvertToImage(), "imaging", "calibration_view.png");

    // Shown again, the saved areas come back as user areas.
    dlg_->Next();
    dlg_->Previous();
    EXPECT_EQ(view->Model().First().size(), 2u);
    EXPECT_EQ(view->Model().First()[0].custom, 1);
    EXPECT_FALSE(view->IsModified());
}

TEST_F(CalibrationTool, LostMouseCaptureCancelsTheRubberBand) {
    // Another window taking the mouse mid-drag (a menu, a dialog, the window
    // manager) must not leave an area the user never let go of.
    dlg_->OpenFolder(wxString::FromUTF8(root_));
    CImageCalibratedStatic* view = dlg_->View();
    const ViewRect r = view->Model().ImageRect();
    testenv::Mouse(view, wxEVT_LEFT_DOWN, r.left + 20, r.top + 20);
    testenv::Mouse(view, wxEVT_MOTION, r.left + 80, r.top + 70);
    // Makes sure a drag really is under way, otherwise the checks after the lost capture would
    // pass without testing it.
    ASSERT_FALSE(view->Model().RubberBand().IsEmpty());
    // The event is built by hand and given straight to the view's handler, so the drag ends
    // without any button release.
    wxMouseCaptureLostEvent lost(view->GetId());
    lost.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(lost);
    EXPECT_TRUE(view->Model().First().empty());
    EXPECT_FALSE(view->IsModified());
    EXPECT_TRUE(view->Model().RubberBand().IsEmpty());
    EXPECT_FALSE(view->Model().IsDragging());
    dlg_->Next();
    EXPECT_EQ(Questions(), 0u) << "nothing to save";
}

TEST_F(CalibrationTool, NextPreviousAndDoubleClickAskBeforeLosingEdits) {
    dlg_->OpenFolder(wxString::FromUTF8(root_));
    // Taken once and reused for the other files, since the samples are all 320 by 240 and shown in
    // the same view.
    const ViewRect r = dlg_->View()->Model().ImageRect();
    // Stands for every question until an entry is put into answers further down.
    ui_.defaultAnswer = IDCANCEL;  // do not save
    Draw(r.left + 10, r.top + 10, r.left + 60, r.top + 60);
    dlg_->Next();
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(dlg_->Current(), 2);
    Draw(r.left + 10, r.top + 10, r.left + 60, r.top + 60);
    dlg_->Previous();
    EXPECT_EQ(Questions(), 2u);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(root_ + "/b.BMP", bytes));
    EXPECT_FALSE(calibrated::ReadCalibratedImage(bytes).hasBlock) << "answered Cancel: nothing written";

    // Double-click on the fourth file while the first has edits.
    Draw(r.left + 10, r.top + 10, r.left + 60, r.top + 60);
    wxTreeCtrl* tree = dlg_->Tree();
    const wxTreeItemId target = dlg_->ItemOf(4);
    // An item has a bounding rectangle only while it is visible, so it is scrolled into view and
    // events are pumped before the rectangle is read.
    tree->EnsureVisible(target);
    widgettest::Pump(50);
    wxRect box;
    ASSERT_TRUE(tree->GetBoundingRect(target, box, true));
    const wxPoint inside(box.x + box.width / 2, box.y + box.height / 2);
    tree->WarpPointer(inside.x, inside.y);
    // The X server moves the pointer asynchronously. OpenItemUnderCursor takes no position, so the
    // pointer must have arrived over the item before the call.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return tree->ScreenToClient(wxGetMousePosition()) == inside; }));
    ui_.answers = {IDOK};  // save this time
    dlg_->OpenItemUnderCursor();
    EXPECT_EQ(Questions(), 3u);
    EXPECT_EQ(dlg_->Current(), 4);
    EXPECT_EQ(tree->GetSelection(), target);
    ASSERT_TRUE(platform::ReadWholeFile(root_ + "/a.bmp", bytes));
    // One area and not two: the one drawn first on a.bmp was dropped by the Cancel answer, and
    // only the later one was saved.
    EXPECT_EQ(calibrated::ReadCalibratedImage(bytes).marks.first.size(), 1u) << "answered OK: the edits were saved";
}

TEST_F(CalibrationTool, RefusedFilesLeaveTheShownImage) {
    ASSERT_TRUE(platform::WriteFileAtomically(root_ + "/a.bmp", tooltest::MakeBmp(64, 48, 24)));
    std::string lying = tooltest::MakeBmp(64, 48);
    // Six bytes replace six, so the size stays the same, and the two bytes set next follow the
    // text directly at 1084 and 1085. The file passes the 8-bit check and is refused for its json
    // instead.
    lying.replace(1078, 6, "KORVEX");
    lying[1084] = '\xFF', lying[1085] = '\x7F';
    ASSERT_TRUE(platform::WriteFileAtomically(root_ + "/b.BMP", lying));
    dlg_->OpenFolder(wxString::FromUTF8(root_));
    // OpenFolder shows the first file at once, so its refusal is already recorded here.
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_TRUE(ui_.messages.back().text.EndsWith(wxString::FromUTF8(" 不是8位bmp!"))) << ui_.messages.back().text;
    dlg_->Next();
    EXPECT_TRUE(ui_.messages.back().text.EndsWith(wxString::FromUTF8(" json 格式错误!"))) << ui_.messages.back().text;
    EXPECT_FALSE(dlg_->View()->Model().HasImage());
    // Next moves on past refused files while no image is shown, so this step reaches file 3.
    dlg_->Next();
    EXPECT_TRUE(dlg_->View()->Model().HasImage());
    EXPECT_EQ(dlg_->CounterText(), "3/4");
    dlg_->Next();
    // Overwritten after it was listed and shown once, so the list still has four entries and only
    // loading it again can fail.
    ASSERT_TRUE(platform::WriteFileAtomically(root_ + "/sub/c.bmp", "short"));
    dlg_->Previous();
    EXPECT_EQ(dlg_->CounterText(), "3/4");
    dlg_->Next();
    EXPECT_TRUE(ui_.messages.back().text.EndsWith(wxString::FromUTF8(" 无效图像!"))) << ui_.messages.back().text;
    EXPECT_EQ(dlg_->CounterText(), "3/4") << "the shown image stays";
    EXPECT_EQ(dlg_->CurrentPath(), wxString::FromUTF8(root_ + "/ro/e.bmp"));
    // File numbers run from 1 to 4 here, so 5 and 0 are the nearest values outside the range.
    EXPECT_FALSE(dlg_->ShowFile(5));
    EXPECT_FALSE(dlg_->ShowFile(0));
}

}  // namespace
