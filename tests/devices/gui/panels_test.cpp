// The caption and value list and the device tree as windows: hint, scroll bar,
// copy command, band and scroll buttons.
#include "common/TestEnvironment.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "devices/TreeCtrlEx.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets_gui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

using widgettest::Pump;

namespace {

// Each test gets its own shown 500 x 400 frame. The list or tree under test is made with plain new
// and the frame as parent, so the frame owns it and it must not be deleted by the test.
class Panels : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("panels"), wxPoint(0, 0), wxSize(500, 400));
        frame_->Show();
    }
    void TearDown() override {
        // Destroy() on a top-level window only marks it for deletion, which happens once events
        // are processed, hence the pump before the next test starts.
        frame_->Destroy();
        Pump(20);
    }
    wxFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(Panels, InfoListHintScrollAndCopy) {
    auto* list = new COnLineDeviceInfoStatic(frame_, 1508);
    list->SetSize(0, 0, 300, 100);
    list->m_copyEnabled = true;
    wxBitmap bitmap(300, 100);
    {
        wxMemoryDC dc(bitmap);
        list->Update();
    }
    EXPECT_EQ(list->HintText(), wxString(L"请选择一台设备"));
    EXPECT_GT(list->GetPreferredWidth(), 40);

    list->SetInfoText(wxT("SN:1234\r\nMAC:AA:BB\r\n"));
    list->Refresh();
    Pump(50);
    EXPECT_FALSE(list->Scroll().shown);  // two rows of 30 fit into 96 pixels

    // Six rows of 30 need 180 pixels where 96 are free, so the bar appears. These lines end in a
    // bare \n, yet the copied text below has \r\n after each row: it is rebuilt from the rows, not
    // taken from this string.
    list->SetInfoText(wxT("A:1\nB:2\nC:3\nD:4\nE:5\nF:6"));
    list->Refresh();
    list->Update();
    Pump(50);
    ASSERT_TRUE(list->Scroll().shown);
    // Both steps overshoot on purpose: the offset has to stop at MaxOffset() and at 0.
    list->ScrollBy(1000);
    EXPECT_EQ(list->ScrollOffset(), list->Scroll().MaxOffset());
    list->ScrollBy(-5000);
    EXPECT_EQ(list->ScrollOffset(), 0);

    // The menu item carries the command less the shared base.
    wxCommandEvent copy(wxEVT_MENU, COnLineDeviceInfoStatic::kCopyCommand - kMenuItemIdBase);
    // ProcessEvent() runs the handler before it returns, so the clipboard can be read straight
    // away.
    list->GetEventHandler()->ProcessEvent(copy);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(text.GetText(), wxT("A:1\r\nB:2\r\nC:3\r\nD:4\r\nE:5\r\nF:6\r\n"));
}

TEST_F(Panels, TreeBandMovesRightOfTheScrollBarAndDownButtonStopsAtTheEnd) {
    auto* tree = new CTreeCtrlEx(frame_, 1585);
    tree->SetSize(0, 0, 300, 200);
    CTreeCtrlNodeMntInfo& c = tree->Content();
    auto root = std::make_unique<CTreeCtrlNodeInfo>();
    // The same setup is reused for the children below with only the text changed.
    CTreeCtrlNodeInfo::Setup s;
    s.rowHeight = c.RowHeight();
    s.text = wxT("root");
    s.rootStatus = kRootOnline;
    root->SetUp(s);
    c.Online().push_back(std::move(root));
    wxBitmap bitmap(300, 200);
    wxMemoryDC dc(bitmap);
    tree->RenderTo(dc, bitmap.GetSize());
    EXPECT_FALSE(c.needsScroll);
    EXPECT_EQ(tree->BandLeft(), 0);
    tree->Wheel(-120);
    EXPECT_EQ(c.scrollOffset, 0);  // the wheel does nothing while everything fits

    for (int i = 0; i < 8; ++i) {
        s.text = wxString::Format(wxT("node %d"), i);
        c.Online()[0]->AddChild(s);
    }
    c.Online()[0]->expanded = true;
    // The bar's state and rectangles are read after a render, so a change to the nodes needs a new
    // RenderTo() before the next check or click.
    tree->RenderTo(dc, bitmap.GetSize());
    ASSERT_TRUE(c.needsScroll);
    EXPECT_GT(tree->BandLeft(), 0);
    // The offset counts pixels of thumb travel, so its largest value is the track height less the
    // thumb height.
    const int maximum = c.trackRect.height - c.thumbRect.height;
    c.scrollOffset = maximum;
    tree->RenderTo(dc, bitmap.GetSize());
    tree->LeftDown(wxPoint(c.downRect.x + 2, c.downRect.y + 2));
    EXPECT_EQ(c.scrollOffset, maximum);
    tree->LeftDown(wxPoint(c.upRect.x + 2, c.upRect.y + 2));
    EXPECT_EQ(c.scrollOffset, std::max(0, maximum - c.RowHeight()));
    // A press may leave the tree holding the mouse, and wxWidgets complains when a window is
    // destroyed while it has the capture.
    if (tree->HasCapture()) tree->ReleaseMouse();
}
