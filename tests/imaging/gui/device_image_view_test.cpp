// The device image view under Xvfb: a generated grey image with two decoded codes,
// the decode rectangle and two regions, drawn and checked pixel by pixel at the
// positions the rules compute; the indicator colours; the zoomed picture with its
// overview; drags by real pointer events that reach the panel's setters; and the
// label-item chooser writing zeph.ini.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "common/TestEnvironment.h"
#include "imaging/ui/ImageBarcodeSettingsDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"

namespace {

struct RecordingOwner : IImageViewOwner {
    bool live = false;
    std::vector<std::string> calls;
    bool Note(const char* what, int l, int r, int t, int b) {
        calls.push_back(std::string(what) + " " + std::to_string(l) + " " + std::to_string(r) + " " +
                        std::to_string(t) + " " + std::to_string(b));
        return true;
    }
    bool LiveRunning() const override { return live; }
    bool SetImageRoiFromArea(int l, int r, int t, int b) override { return Note("roi", l, r, t, b); }
    bool SetCropFromRect(int l, int r, int t, int b) override { return Note("crop", l, r, t, b); }
    bool SetDecodeAreaFromRect(int l, int r, int t, int b) override { return Note("decode", l, r, t, b); }
    bool SetAimAreaFromRect(int l, int r, int t, int b) override { return Note("aim", l, r, t, b); }
    bool SetRegionRect(int l, int r, int t, int b, void*) override { return Note("region", l, r, t, b); }
};

std::unique_ptr<CodeInfo> Code(int l, int t, int r, int b, const wchar_t* data) {
    auto code = std::make_unique<CodeInfo>();
    code->corners = {{{l, t}, {r, t}, {r, b}, {l, b}}};
    code->cornerCount = 4;
    code->symbologyName = wxT("QR Code");
    code->timeText = wxT("15ms");
    code->dataText = data;
    return code;
}

bool Is(const wxImage& image, int x, int y, const wxColour& c) {
    return image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() && image.GetBlue(x, y) == c.Blue();
}

class DeviceImageView : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("view"));
        view_ = new CImageDeviceBarCodeStatic(frame_, wxID_ANY, &owner_);
        frame_->SetClientSize(752, 480);
        view_->SetSize(0, 0, 752, 480);
        frame_->Show();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return view_->IsShownOnScreen() && view_->GetClientSize().x == 752; }));
        view_->SetImageSize(752, 480);
        view_->SetOverlayImageSize(752, 480);
        wxImage grey(752, 480);
        grey.SetRGB(wxRect(0, 0, 752, 480), 128, 128, 128);
        view_->SetImage(wxBitmap(grey), wxT("sample.bmp"), true);
        view_->AddDecodeOverlay(Code(100, 100, 300, 200, L"FIRST"), true);
        view_->AddDecodeOverlay(Code(400, 440, 520, 470, L"NEAR THE BOTTOM"), false);
        view_->SetDecodeRectOverlay(true, 450, 60, 700, 250);
        region1_ = view_->AddRegionOverlay(RegionRect{20, 300, 150, 400});
        region2_ = view_->AddRegionOverlay(RegionRect{200, 300, 330, 400});
    }
    // Gone before the fixture's owner is: a frame left for the idle time to delete
    // would still be painted, through its dangling owner, during the next test.
    void TearDown() override { delete frame_; }

    wxImage Rendered() {
        view_->Render();
        return view_->Output().ConvertToImage();
    }

    RecordingOwner owner_;
    wxFrame* frame_ = nullptr;
    CImageDeviceBarCodeStatic* view_ = nullptr;
    void* region1_ = nullptr;
    void* region2_ = nullptr;
};

TEST_F(DeviceImageView, DrawsCodeOutlinesLabelsOverlaysAndIndicators) {
    const wxImage shot = Rendered();
    widgettest::Save(shot, wxT("device_image_view.png"));
    const wxColour green(0, 255, 0), red(255, 0, 0), grey(128, 128, 128);
    // Each outline is drawn one pixel left and one down of the corners.
    EXPECT_TRUE(Is(shot, 200, 101, green));
    EXPECT_TRUE(Is(shot, 99, 150, green));
    EXPECT_TRUE(Is(shot, 200, 150, grey));  // inside the code: the image
    // The decode rectangle and the regions: 4-pixel red frames.
    EXPECT_TRUE(Is(shot, 600, 60, red));
    EXPECT_TRUE(Is(shot, 20, 350, red));
    EXPECT_TRUE(Is(shot, 265, 400, red));
    // The label of the bottom code is moved up: type, time and data end at the bottom.
    const ViewRect image{0, 0, 752, 480};
    CodeInfo bottom = *Code(400, 440, 520, 470, L"NEAR THE BOTTOM");
    ComputeBox(bottom, 752, 480);
    EXPECT_EQ(ComputeLabelBlock(bottom, view_->Model().labels, image, 752, 480, 20).top, 420);

    struct Bar {
        int value, largest;
        wxColour colour;
    } bars[] = {{5, 5, wxColour(0, 255, 0)}, {3, 5, wxColour(255, 255, 0)}, {2, 5, wxColour(255, 0, 0)}};
    for (const Bar& b : bars) {
        view_->Model().value = b.value, view_->Model().largestValue = b.largest;
        const wxImage withBar = Rendered();
        // The bar spans x 652..732 and y 40..440; filled from the bottom.
        EXPECT_TRUE(Is(withBar, 692, 430, b.colour)) << b.value << "/" << b.largest;
        if (b.value == 5) widgettest::Save(withBar, wxT("device_image_view_bar.png"));
    }
    // The screen shows what the view drew.
    view_->Refresh();
    view_->Update();
    widgettest::Save(widgettest::Capture(view_), wxT("device_image_view_screen.png"));
}

TEST_F(DeviceImageView, ZoomShowsThumbsAndABlendedOverview) {
    for (int i = 0; i < 4; ++i) view_->ZoomIn();
    EXPECT_EQ(view_->ZoomStep(), 4);
    const wxImage shot = Rendered();
    widgettest::Save(shot, wxT("device_image_view_zoomed.png"));
    const ViewLayout& l = view_->Model().CurrentLayout();
    // The visible part is tinted red in the overview; the rest of it stays grey.
    const int hx = (l.highlight.left + l.highlight.right) / 2, hy = (l.highlight.top + l.highlight.bottom) / 2;
    EXPECT_GT(int(shot.GetRed(hx, hy)), int(shot.GetGreen(hx, hy)) + 40);
    const int ox = l.overview.right - 10, oy = l.overview.bottom - 10;
    EXPECT_NEAR(int(shot.GetRed(ox, oy)), int(shot.GetGreen(ox, oy)), 4);
    // The thumbs are drawn at the start of their tracks.
    EXPECT_EQ(l.vThumb.top, 4);
    EXPECT_EQ(l.hThumb.left, 4);
    view_->RestoreZoom();
    EXPECT_EQ(view_->ZoomStep(), 0);
    // No image: the toolbar's zoom does nothing.
    view_->ClearImage();
    view_->ZoomIn();
    EXPECT_EQ(view_->ZoomStep(), 0);
}

TEST_F(DeviceImageView, SmallWindowShowsOnlyTheBackground) {
    view_->SetSize(0, 0, 16, 200);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return view_->GetClientSize().x == 16; }));
    const wxImage shot = Rendered();
    for (int y = 0; y < shot.GetHeight(); y += 7)
        for (int x = 0; x < shot.GetWidth(); ++x) ASSERT_TRUE(Is(shot, x, y, *wxBLACK)) << x << "," << y;
}

TEST_F(DeviceImageView, PointerDragsReachThePanel) {
    wxUIActionSimulator input;
    auto drag = [&](wxPoint from, wxPoint to) {
        const wxPoint a = view_->ClientToScreen(from), b = view_->ClientToScreen(to);
        input.MouseMove(a);
        widgettest::Pump(30);
        input.MouseDown();
        widgettest::Pump(30);
        input.MouseMove((a + b) / 2);
        widgettest::Pump(30);
        input.MouseMove(b);
        widgettest::Pump(30);
        input.MouseUp();
    };
    // The decode rectangle's right edge handle, 50 pixels to the left.
    drag({700, 155}, {650, 155});
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !owner_.calls.empty(); }));
    EXPECT_EQ(owner_.calls.back(), "decode 450 650 60 250");
    // A region moved by its edge band: hovering selects it, the drag moves it.
    auto* region = static_cast<CDrawBarCodeArea*>(region1_);
    drag({25, 320}, {45, 300});
    ASSERT_TRUE(widgettest::WaitUntil([&] { return owner_.calls.size() >= 2; }));
    EXPECT_EQ(owner_.calls.back(), "region 40 170 280 380");
    EXPECT_EQ(region->left, 40);
    EXPECT_FALSE(view_->HasCapture());
    // While the live image runs nothing moves.
    owner_.live = true;
    drag({40 + 5, 330}, {100, 330});
    widgettest::Pump(100);
    EXPECT_EQ(region->left, 40);
    EXPECT_EQ(owner_.calls.size(), 2u);
}

TEST_F(DeviceImageView, LabelItemChooserWritesTheSettings) {
    view_->SetSupportedInfoItems(nullptr);  // nothing happens
    const wxString reply = wxT("ABCHI");
    view_->SetSupportedInfoItems(&reply);
    std::vector<wxString> offered;
    CImageDeviceBarCodeStatic::SetDialogRunner([&](wxDialog& d) {
        auto& dialog = dynamic_cast<CImageBarcodeSettingsDlg&>(d);
        offered = dialog.m_names;
        dialog.m_states.assign(dialog.m_states.size(), 1);
        return int(wxID_OK);
    });
    view_->RunCommand(ID_LABEL_ITEMS);
    CImageDeviceBarCodeStatic::SetDialogRunner(nullptr);
    EXPECT_EQ(offered.size(), 5u);  // only the supported items
    const std::string ini = (SettingsFolder() + wxT("zeph.ini")).utf8_string();
    EXPECT_EQ(platform::GetProfileString(ini, "Barcode", "quality", ""), "1");
    EXPECT_EQ(platform::GetProfileString(ini, "Barcode", "contrast", ""), "0");
    // The menu offers the label items and full screen in every state.
    const auto entries = view_->ContextMenuEntries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].first, int(ID_LABEL_ITEMS));
    EXPECT_EQ(entries.back().first, int(ID_FULL_SCREEN));
}

}  // namespace
