// The monitoring device choice, the read-statistics panel and the device tile as
// windows: the tree's items and pictures, its check boxes and OK; the panel's links
// and what it draws before it is connected; the tile without a picture.
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "devices/DeviceMonitoringSelectDlg.h"
#include "devices/DeviceStatistics.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets_gui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

using widgettest::Pump;

namespace {

// A null model leaves the record without a catalogue entry, and so without a name or picture. All
// records share one address, so captions differ only by model and serial number. The copy is
// bounded to 31 characters and pads the rest with zeros, which also ends the string.
DeviceRecordPtr Record(const wchar_t* serial, const wchar_t* model, bool rfid = false) {
    auto r = std::make_shared<DeviceRecord>();
    r->serialNumber = serial;
    r->connectionType = kConnectionNetwork;
    std::wcsncpy(r->netInfo.ipAddress, L"10.0.0.9", 31);
    r->netInfo.rfid = rfid ? 1 : 0;
    if (model) {
        auto* info = new CDeviceInfo;
        info->m_name = model;
        info->m_picturePath = wxT("devices_fixed.png");
        r->SetCatalogueModel(info);
    }
    return r;
}

// The frame is the parent of each window under test and notes the private messages that reach it,
// in order; ui_ takes the message boxes, so none waits for a user.
class MonitoringWindows : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("monitoring"), wxPoint(0, 0), wxSize(700, 500));
        // The handler writes to the fixture, so the frame has to be gone before the fixture is;
        // TearDown() pumps events after Destroy() for that.
        frame_->Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) { messages_.push_back(e.GetMessage()); });
        frame_->Show();
    }
    void TearDown() override {
        frame_->Destroy();
        Pump(20);
    }
    wxFrame* frame_ = nullptr;
    std::vector<int> messages_;
    CRecordingUiServices ui_;
};

TEST_F(MonitoringWindows, ChoiceListsEachDeviceOnceAndKeepsOpenWithNothingChecked) {
    // One record for each rule: the second S1 is a duplicate and the first wins, S3 is an RFID
    // device, S4 has no catalogue model and the last has no serial number. Only S1 and S2 are
    // offered.
    const DeviceRecordList all = {Record(L"S1", L"VZ470"), Record(L"S2", L"HS100"), Record(L"S1", L"Other"),
                                  Record(L"S3", L"RF10", true), Record(L"S4", nullptr), Record(L"", L"VZ470")};
    CDeviceMonitoringSelectDlg dialog(frame_, all);
    wxTreeListCtrl* tree = dialog.Tree();
    const wxTreeListItem root = dialog.RootItem();
    EXPECT_EQ(tree->GetItemText(root), wxString(L"未分组设备"));
    EXPECT_TRUE(tree->IsExpanded(root));
    std::vector<wxString> texts;
    for (wxTreeListItem i = tree->GetFirstChild(root); i.IsOk(); i = tree->GetNextSibling(i))
        texts.push_back(tree->GetItemText(i));
    // HS100 comes first although S1 precedes S2 in the list given.
    EXPECT_EQ(texts, (std::vector<wxString>{wxString(L"HS100_10.0.0.9(序列号:S2)"), wxString(L"VZ470_10.0.0.9(序列号:S1)")}));
    // A cell for the unknown-device picture and one per unique device (four
    // serial numbers), of which the two offered ones hold pictures.
    EXPECT_EQ(dialog.ImageCount(), 5u);

    // Called directly, without showing the dialog. With nothing checked it asks for a device and
    // leaves the result empty.
    dialog.OnOk();
    EXPECT_TRUE(dialog.Result().empty());
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString(L"请选择一台设备"));

    // The tree toggles the clicked box before it reports the click.
    const wxTreeListItem first = tree->GetFirstChild(root);
    // Checking the root passes the mark down to its devices.
    tree->CheckItem(root, wxCHK_CHECKED);
    dialog.OnBoxClicked(root);
    EXPECT_EQ(tree->GetCheckedState(first), wxCHK_CHECKED);
    // Unchecking one device clears the root too but leaves its sibling checked, so OK then returns
    // just the VZ470.
    tree->CheckItem(first, wxCHK_UNCHECKED);
    dialog.OnBoxClicked(first);
    EXPECT_EQ(tree->GetCheckedState(root), wxCHK_UNCHECKED);
    EXPECT_EQ(tree->GetCheckedState(first), wxCHK_UNCHECKED);
    dialog.OnOk();
    ASSERT_EQ(dialog.Result().size(), 1u);
    // Compares pointers: the result is the caller's own first S1 record, not a copy and not the
    // duplicate named "Other".
    EXPECT_EQ(dialog.Result()[0], all[0]);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(MonitoringWindows, ChoiceWithoutDevicesShowsTheRootOnly) {
    CDeviceMonitoringSelectDlg dialog(frame_, DeviceRecordList{});
    EXPECT_TRUE(dialog.RootItem().IsOk());
    EXPECT_FALSE(dialog.Tree()->GetFirstChild(dialog.RootItem()).IsOk());
    // Only the cell for the unknown-device picture.
    EXPECT_EQ(dialog.ImageCount(), 1u);
}

TEST_F(MonitoringWindows, PanelLinksPostOnlyOnceDrawnAndShown) {
    auto* panel = new CDeviceStatistics(frame_, 1585, wxPoint(0, 0), wxSize(680, 100));
    wxMouseEvent up(wxEVT_LEFT_UP);
    // Hands the click straight to the panel in its own coordinates, then pumps so that a posted
    // message reaches the frame.
    auto release = [&](const wxPoint& at) {
        up.SetPosition(at);
        panel->GetEventHandler()->ProcessEvent(up);
        Pump(20);
    };
    release(wxPoint(600, 50));  // before the first paint: no link rectangles
    EXPECT_TRUE(messages_.empty());

    panel->SetDevice(wxT("devices_fixed.png"), wxT("VZ470(S1)"));
    EXPECT_EQ(panel->InformationLine(), wxString(L"设备信息:VZ470(S1)"));
    wxImage notConnected = widgettest::Render(panel, wxSize(680, 100));
    EXPECT_TRUE(panel->Links().reset.IsEmpty());  // not connected: no links drawn

    panel->m_connected = 1;
    panel->m_statisticsShown = 1;
    panel->SetCounts(95, 100, 1234);
    // Link rectangles are set by drawing, so the panel must be rendered after the flags change and
    // before the links are read.
    widgettest::Render(panel, wxSize(680, 100));
    // A copy, so the positions can still be clicked after the panel's state changes.
    const StatisticsLinks links = panel->Links();
    ASSERT_FALSE(links.reset.IsEmpty());
    ASSERT_FALSE(links.view.IsEmpty());
    EXPECT_LT(links.view.GetRight(), links.reset.GetLeft());
    release(wxPoint(links.reset.x + 2, links.reset.y + 2));
    release(wxPoint(links.view.x + 2, links.view.y + 2));
    release(wxPoint(5, 5));
    EXPECT_EQ(messages_, (std::vector<int>{WM_STATISTICS_RESET, WM_STATISTICS_VIEW}));
    // Not rendered again, so the old rectangles are still there: the click itself has to check the
    // flag.
    panel->m_statisticsShown = 0;
    release(wxPoint(links.reset.x + 2, links.reset.y + 2));
    EXPECT_EQ(messages_.size(), 2u);
    // Total, good reads, rate and average: 95 of 100 is 95.00, and 1234 / 95 is 12.99. The average
    // is over the good reads; over all 100 it would be 12.34.
    EXPECT_EQ(panel->Counts().Line(), wxT("100,95,95.00,12.99"));

    // A narrow panel puts the links under the picture.
    panel->m_statisticsShown = 1;
    widgettest::Render(panel, wxSize(300, 100));
    EXPECT_LT(panel->Links().reset.GetRight(), 110);
    EXPECT_GT(panel->Links().reset.y, 50);
    widgettest::Save(notConnected, wxT("statistics_panel_not_connected.png"));
}

TEST_F(MonitoringWindows, TileWithoutPictureShowsOnlyItsBackground) {
    auto* tile = new CDeviceThumbnail(frame_, wxID_ANY, wxPoint(0, 0), wxSize(300, 60));
    tile->SetDevice(wxT("no_such_picture.png"), wxT("HS100 SN:1"));
    EXPECT_FALSE(tile->HasPicture());
    // Rendered over red, so a spot the tile failed to paint would show.
    const wxImage bare = widgettest::Render(tile, wxSize(300, 60), *wxRED);
    // Samples 43 by 12 points instead of each pixel and stops at the first wrong one. The caption
    // must be missing as well, not just the picture.
    for (int x = 0; x < 300; x += 7)
        for (int y = 0; y < 60; y += 5) ASSERT_EQ(wxColour(bare.GetRed(x, y), bare.GetGreen(x, y), bare.GetBlue(x, y)), wxColour(240, 240, 240));
    // The long caption is there to make the text wrap; its layout is only saved as an image, not
    // checked.
    tile->SetDevice(wxT("devices_handheld.png"), wxString(L"HS100 序列号:0001 一段很长的说明文字会换行显示"));
    EXPECT_TRUE(tile->HasPicture());
    widgettest::Save(widgettest::Render(tile, wxSize(300, 60)), wxT("device_tile.png"));
}

}  // namespace
