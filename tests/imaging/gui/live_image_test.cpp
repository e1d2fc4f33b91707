// Images from the simulated scanner in the image panel under Xvfb, over TCP and a
// pseudo-terminal: raw pictures equal to ImageMagick's reading of the bytes sent,
// widths that are not a multiple of 4, 10-bit samples, the live image with the
// toolbar and the brightness slider, saving in every format (read back by PIL and
// decoded by zbarimg), broken replies, thumbnails, image settings, crop values and
// the label chooser.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "PanelRig.h"
#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "common/Artifacts.h"
#include "common/RecordingUiServices.h"
#include "common/ScreenCapture.h"
#include "common/ParamNames.h"
#include "common/TestEnvironment.h"
#include "connection/save_cfg_fixture.h"
#include "connection/DecodeResult.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SaveCfg.h"
#include "imaging/ui/ImageBarcodeSettingsDlg.h"
#include "imaging/ui/ImageCfgDlg.h"
#include "imaging/ui/ImageControlBrightnessDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "description/CadmriMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "sim/ScannerSim.h"
#include "sim/images/SimImageDevice.h"

namespace {

using Play = CImageControlPlayDlg;

// The picture of the strip's entry at `index` (newest first).
wxBitmap ThumbAt(CQuickImageThumbCtrl* strip, int index) {
    wxBitmap image;
    strip->WithEntry(strip->SequenceAt(index), [&](const ThumbnailEntry& e) { image = e.image; });
    return image;
}

std::string RunTool(const std::string& program, const std::vector<std::string>& args) {
    const std::string out = testenv::MakeTempDir("live-tool") + "/out.txt";
    platform::SpawnOptions options;
    options.stdoutPath = out;
    EXPECT_EQ(platform::RunProcess(program, args, 120000, options), std::optional<int>(0)) << program;
    std::string text;
    platform::ReadWholeFile(out, text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The grey pixels of a binary PGM that ImageMagick wrote.
std::vector<uint8_t> ReadPgm(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    return pixels;
}

std::vector<uint8_t> GreyOf(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    std::vector<uint8_t> grey(size_t(image.GetWidth()) * size_t(image.GetHeight()));
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = image.GetData()[3 * i];
    return grey;
}

// One device with its command object and image panel, worked by a poll thread.
struct LiveRig : paneltest::PanelRig {
    LiveRig(bool network, int width, int height, int bits, bool statisticsMode = false) : PanelRig(width, height) {
        camera.Install(sim, bits);
        for (const sim::SimCommand& c :
             {sim::SimCommand{"EXPLUM", "50", "50", "0-100", sim::SimCommand::Ok},
              sim::SimCommand{"EXPLEN", "1", "1", "0-1", sim::SimCommand::Ok},
              sim::SimCommand{"SCNMOD", "2", "2", "0-19", sim::SimCommand::Ok},
              sim::SimCommand{"IMGROI", "0X0Y640W480H", "0X0Y640W480H", "", sim::SimCommand::Ok}})
            sim.Engine().SetCommand(c);
        Connect(network, 247, wxT("ZEPH-HS100"));
        std::vector<std::string> page;
        for (const char* name : {"CADENA", "CADLEF", "CADRIG", "CADTOP", "CADBOT", "EXPLUM"})
            page.push_back(savecfg_test::Command(name, "RANGEEDIT"));
        for (const char* name : {"EXPLEN", "IMGROI", "SCNMOD"}) page.push_back(savecfg_test::Command(name, "EDIT"));
        savecfg_test::WritePage("live_page.xml", page);
        ReadWithPage(wxT("live_page.xml"));
        EXPECT_EQ(cmd->QueryImageFormat(), 1);
        CImageOptDlg::Setup setup;
        setup.statisticsMode = statisticsMode;
        OpenPanel(setup, wxT("live image"), wxSize(1100, 760));
        StartPolling();
    }
    void Settings(int type, int ratio, int format) {
        ImageCaptureSettings s = panel->Settings();
        s.type = type, s.ratio = ratio, s.format = format, s.interval = 50;
        panel->SetSettings(s);
    }
    // One image through the toolbar's get-image button.
    bool GetOne() {
        const size_t shown = panel->ImagesShown();
        panel->Toolbar()->Press(Play::ID_GET);
        return widgettest::WaitUntil([&] { return panel->ImagesShown() > shown; });
    }
};

class LiveImage : public ::testing::TestWithParam<const char*> {
protected:
    bool Network() const { return std::string(GetParam()) == "tcp"; }
    CRecordingUiServices ui_;
};


}  // namespace

TEST_P(LiveImage, RawPicturesShowTheBytesSentUnshearedAndTenBitSamplesScaled) {
    struct Case { int width, height, bits; };
    for (const Case& c : {Case{640, 480, 8}, Case{644, 480, 8}, Case{640, 480, 10}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.bits << " bits");
        LiveRig rig(Network(), c.width, c.height, c.bits);
        rig.Settings(0, 1, 0);
        ASSERT_TRUE(rig.GetOne());
        EXPECT_EQ(rig.Sent("@IMGGET").back(), "@IMGGET0T1R0F;");
        const wxBitmap& shown = rig.panel->CurrentImage();
        ASSERT_EQ(shown.GetWidth(), c.width / 2);
        ASSERT_EQ(shown.GetHeight(), c.height / 2);
        EXPECT_EQ(rig.panel->View()->ImageWidth(), c.width);
        EXPECT_EQ(rig.panel->View()->ImageHeight(), c.height);
        std::vector<uint8_t> expected;
        if (c.bits == 8) {
            const std::string dir = testenv::MakeTempDir("live-raw");
            ASSERT_TRUE(platform::WriteFileAtomically(dir + "/sent.raw", rig.camera.LastImageBytes()));
            RunTool("convert", {"-size", std::to_string(c.width / 2) + "x" + std::to_string(c.height / 2), "-depth", "8",
                            "gray:" + dir + "/sent.raw", dir + "/sent.pgm"});
            int w = 0, h = 0;
            expected = ReadPgm(dir + "/sent.pgm", w, h);
            ASSERT_EQ(w, c.width / 2);
        } else {
            // Ten significant bits, low byte first, shown as their upper eight.
            expected = rig.camera.Pixels(2);
        }
        EXPECT_TRUE(GreyOf(shown) == expected);
        EXPECT_TRUE(rig.panel->HasRawCopy());
    }
}

TEST_P(LiveImage, LiveImageWithToolbarAndBrightnessSlider) {
    LiveRig rig(Network(), 640, 480, 8);
    rig.Settings(0, 1, 2);  // JPEG
    Play* bar = rig.panel->Toolbar();
    // The device has IMGROI, so the crop button is shown beside the initial ones.
    constexpr int kStoppedWidth = 284 + 32;
    EXPECT_EQ(bar->GetSize().x, kStoppedWidth);
    rig.panel->StartPreview();
    EXPECT_EQ(bar->GetSize().x, 220);
    EXPECT_FALSE(bar->Button(Play::ID_SAVE)->IsShown());
    EXPECT_TRUE(bar->Button(Play::ID_STOP)->IsShown());
    CImageControlBrightnessDlg* brightness = rig.panel->BrightnessPanel();
    ASSERT_TRUE(brightness->IsShown());
    EXPECT_EQ(rig.panel->View()->BrightnessPanel(), brightness);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->ImagesShown() >= 3; }));
    // Every live request asks for the JPEG of the settings.
    const std::vector<std::string> requests = rig.Sent("@IMGGET");
    EXPECT_GE(requests.size(), 3u);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "@IMGGET0T1R2F0Q;"), std::ptrdiff_t(requests.size()));
    EXPECT_FALSE(rig.panel->HasRawCopy());  // a JPEG leaves none

    // The slider writes EXPLUM once per position and is not moved back by it.
    CCmdNameXmlInfo* explum = brightness->BrightnessItem();
    ASSERT_NE(explum, nullptr);
    SendPrivateMessage(brightness, WM_SLIDER_POS_CHANGED, CImageControlBrightnessDlg::ID_SLIDER, 73);
    EXPECT_EQ(explum->m_currentValue, wxT("73"));
    // A change made elsewhere moves the slider, clamped into the range.
    explum->SetValue(wxT("250"), wxT("250"));
    EXPECT_EQ(brightness->Slider()->GetPos(), 100);
    explum->SetValue(wxT("20"), wxT("20"));
    EXPECT_EQ(brightness->Slider()->GetPos(), 20);

    widgettest::Pump(50);
    ASSERT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(rig.frame), "imaging",
                                      std::string("live_image_") + GetParam() + ".png"));

    // EXPLEN other than "1" takes the slider away.
    CCmdNameXmlInfo* explen = rig.cmd->GetPageDescription()->FindCommand(wxT("EXPLEN"));
    explen->SetValue(wxT("0"), wxT("0"));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !brightness->IsShown(); }));
    explen->SetValue(wxT("1"), wxT("1"));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return brightness->IsShown(); }));

    // A thumbnail click changes nothing while the live image runs.
    rig.panel->OnShowStoredImage(rig.panel->Strip()->SequenceAt(2));
    EXPECT_TRUE(rig.panel->CurrentImage().IsSameAs(ThumbAt(rig.panel->Strip(), 0)));
    bar->Press(Play::ID_STOP);
    EXPECT_FALSE(rig.panel->LiveRunning());
    EXPECT_FALSE(brightness->IsShown());
    EXPECT_EQ(bar->GetSize().x, kStoppedWidth);
    EXPECT_TRUE(bar->Button(Play::ID_PLAY)->IsShown());

    // Folding leaves 27 pixels at the right edge.
    bar->Press(Play::ID_FOLD);
    EXPECT_EQ(bar->GetSize().x, 27);
    EXPECT_EQ(bar->GetPosition().x, rig.panel->View()->GetClientSize().x - 27 - 2);
    bar->Press(Play::ID_UNFOLD);
    EXPECT_EQ(bar->GetSize().x, kStoppedWidth);
    // A trigger scan mode brings the trigger button, another takes it away.
    CCmdNameXmlInfo* mode = rig.cmd->GetPageDescription()->FindCommand(wxT("SCNMOD"));
    EXPECT_FALSE(bar->Button(Play::ID_TRIGGER)->IsShown());
    mode->SetValue(wxT("0"), wxT("0"));
    EXPECT_TRUE(bar->Button(Play::ID_TRIGGER)->IsShown());
    EXPECT_EQ(bar->GetSize().x, kStoppedWidth + 32);
    // The trigger button queues its command even without the live image.
    bar->Press(Play::ID_TRIGGER);
    ASSERT_TRUE(rig.sim.WaitForFrames(1, 30000));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !rig.Sent("@SCNTRG1").empty(); }));
    mode->SetValue(wxT("2"), wxT("2"));
    EXPECT_FALSE(bar->Button(Play::ID_TRIGGER)->IsShown());
    EXPECT_EQ(bar->GetSize().x, kStoppedWidth);

    // Stopped, with every served image shown: a clicked thumbnail is shown again.
    rig.StopWorker();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->ImagesShown() == rig.camera.ImagesServed(); }));
    const wxBitmap third = ThumbAt(rig.panel->Strip(), 2);
    const StripRect slot = rig.panel->Strip()->Geometry().ShownSlot(2, rig.panel->Strip()->Count());
    rig.panel->Strip()->ClickAt(slot.left + 40, slot.top + 10);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->CurrentImage().IsSameAs(third); }));
}

TEST_P(LiveImage, SavedFilesOpenAndDecodeAndUnknownTypesFail) {
    LiveRig rig(Network(), 640, 480, 8);
    rig.Settings(0, 0, 0);  // raw, full size
    ASSERT_TRUE(rig.GetOne());
    rig.StopWorker();
    const std::string dir = testenv::MakeTempDir("live-save");
    wxString chosen;
    std::string offered;
    CImageOptDlg::SetImageSaveChooser([&](wxWindow*, const wxString& filter, const wxString&) {
        offered = filter.utf8_string();
        return chosen;
    });
    struct ResetChooser {
        ~ResetChooser() { CImageOptDlg::SetImageSaveChooser(nullptr); }
    } reset;
    struct Case { const char* name; bool ok; };
    for (const Case& c : {Case{"a.bmp", true}, Case{"b.PNG", true}, Case{"c.jpg", true}, Case{"d.tif", true},
                          Case{"e.RAW", true}, Case{"f.gif", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        chosen = wxString::FromUTF8(path);
        rig.panel->SaveCurrentImage();
        ASSERT_FALSE(ui_.messages.empty());
        EXPECT_EQ(ui_.messages.back().text, c.ok ? wxString(L"保存成功!") : wxString(L"保存失败!"));
        EXPECT_EQ(platform::FileExists(path), c.ok);
        if (!c.ok) continue;
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
        if (std::string(c.name) == "e.RAW") {
            EXPECT_EQ(bytes, rig.camera.LastImageBytes());
            continue;
        }
        EXPECT_EQ(RunTool("/usr/bin/python3", {"-c", "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                                  "im.load(); print('%dx%d' % im.size)",
                                           path}),
                  "640x480");
        // zbarimg may report on its own before the decoded text: the last line counts.
        const std::string decoded = RunTool("zbarimg", {"--raw", "-q", path});
        EXPECT_EQ(decoded.substr(decoded.rfind('\n') == std::string::npos ? 0 : decoded.rfind('\n') + 1),
                  rig.camera.CodeText());
        if (std::string(c.name) == "a.bmp") {
            ASSERT_GT(bytes.size(), 1078u);
            const uint32_t field = uint8_t(bytes[34]) | uint8_t(bytes[35]) << 8 | uint8_t(bytes[36]) << 16 |
                                   uint32_t(uint8_t(bytes[37])) << 24;
            EXPECT_EQ(field, bytes.size() - 1078);
        }
    }
    EXPECT_NE(offered.find("RAW"), std::string::npos);
}

TEST_P(LiveImage, BrokenRepliesShowNothingAndTheLinkGoesOn) {
    LiveRig rig(Network(), 640, 480, 8);
    rig.StopWorker();
    struct Case { sim::SimImageDevice::Broken broken; int type; };
    for (const Case& c : {Case{sim::SimImageDevice::Broken::ExtraEchoDigit, 0},
                          Case{sim::SimImageDevice::Broken::NoH, 65535}}) {
        rig.camera.SetBroken(c.broken);
        rig.Settings(c.type, 1, 1);
        EXPECT_EQ(rig.panel->CaptureSingleImage(), 0);
    }
    rig.camera.SetBroken(sim::SimImageDevice::Broken::None);
    rig.Settings(65535, 1, 1);  // the barcode-area image in BMP
    ASSERT_EQ(rig.panel->CaptureSingleImage(), 1);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->ImagesShown() == 1; }));
    EXPECT_EQ(rig.Sent("@IMGBGT").back(), "@IMGBGT1F;");
    EXPECT_EQ(rig.panel->View()->ImageWidth(), rig.camera.CodeSize());
    EXPECT_EQ(rig.panel->CurrentImage().GetWidth(), rig.camera.CodeSize());
}

// Self-focus and self-learning take images for their pictures alone while the
// reader may be decoding: the decode results around them stay the connection's.
TEST_P(LiveImage, DecodesAroundAnImageTakenForItsPictureStayWithTheConnection) {
    LiveRig rig(Network(), 640, 480, 8);
    rig.StopWorker();
    rig.Settings(0, 1, 1);
    sim::SimBarcode barcode;
    barcode.data = "AROUND";
    const std::string stray =
        Network() ? sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload({barcode})) : std::string("AROUND\r\n");
    const size_t shown = rig.panel->ImagesShown();
    for (int i = 0; i < 3; ++i) {
        rig.sim.PushBeforeNextReply(stray);
        rig.panel->CaptureImageOnly();
    }
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->ImagesShown() == shown + 3; }));
    CQXDeviceDataStream* link = rig.cmd->Connection();
    ASSERT_NE(link, nullptr);
    EXPECT_GE(link->OwnedPacketCount(), 1u);
    EXPECT_EQ(link->FreePacketCount(), link->OwnedPacketCount());
}

TEST_P(LiveImage, ImageSettingsDialogChoosesTheAreaImage) {
    LiveRig rig(Network(), 640, 480, 8);
    CImageOptDlg::SetSettingsDialogRunner([](wxDialog& dialog) {
        auto& d = static_cast<CImageCfgDlg&>(dialog);
        EXPECT_EQ(d.ResolutionBox()->GetValue(), wxT("640X480"));
        EXPECT_EQ(d.TypeBox()->GetCount(), 4u);  // real-time, decoded, pre-processed, area
        d.ChooseType(3);
        EXPECT_FALSE(d.PreprocessBox()->IsShown());
        EXPECT_EQ(d.FormatBox()->GetCount(), 3u);  // 1-3F
        d.Accept();
        return int(wxID_OK);
    });
    rig.panel->Toolbar()->Press(Play::ID_SETTINGS);
    CImageOptDlg::SetSettingsDialogRunner(nullptr);
    EXPECT_EQ(rig.panel->Settings().type, 65535);
    ASSERT_TRUE(rig.GetOne());
    // The stored format 2 selects by position among the area formats 1-3: TIFF.
    EXPECT_EQ(rig.Sent("@IMGBGT3F").size(), 1u);
    EXPECT_EQ(rig.panel->CurrentImage().GetWidth(), rig.camera.CodeSize());
}

TEST_P(LiveImage, RegionsFromTheDeviceAndDraggedRectanglesWritten) {
    LiveRig rig(Network(), 640, 480, 8);
    rig.Settings(0, 1, 0);
    ASSERT_TRUE(rig.GetOne());
    rig.StopWorker();
    CImageViewModel& view = rig.panel->View()->Model();
    // Crop mode 1 with all five values read: the crop rectangle.
    const CDrawBarCodeArea& crop = *view.Overlay(CImageViewModel::kOverlayDecodeArea);
    EXPECT_TRUE(crop.visible && crop.selected);
    EXPECT_EQ(crop.left, 100);
    EXPECT_EQ(crop.bottom, 400);
    // Mode 2: the auto-crop square the device answered (centre 10,10, half size 50).
    rig.cmd->TrackCropSetting(wxT("CADENA"), wxT("2"));
    rig.panel->RefreshRegionOverlays();
    const CDrawBarCodeArea& square = *view.Overlay(CImageViewModel::kOverlayCenterBox);
    EXPECT_TRUE(square.visible && !square.selected);
    EXPECT_EQ(square.right, 100);
    EXPECT_EQ(square.bottom, 100);
    rig.cmd->TrackCropSetting(wxT("CADENA"), wxT("7"));
    rig.panel->RefreshRegionOverlays();
    EXPECT_FALSE(view.Overlay(CImageViewModel::kOverlayCenterBox)->visible);

    // The region of interest becomes the item's current value, unrecorded.
    rig.cmd->m_sensorWidth = 1280, rig.cmd->m_sensorHeight = 960;
    ASSERT_TRUE(rig.panel->SetImageRoiFromArea(10, 55, 10, 53));
    EXPECT_EQ(rig.cmd->GetPageDescription()->FindCommand(wxT("IMGROI"))->m_currentValue, wxT("64X48Y288W208H"));
    // Decode and aim areas need their items; none of them is written partly.
    EXPECT_FALSE(rig.panel->SetDecodeAreaFromRect(1, 2, 3, 4));
    EXPECT_FALSE(rig.panel->SetAimAreaFromRect(1, 2, 3, 4));

    // A crop dragged past the left edge, as the view's drag end hands it over,
    // then the window's save: the four values reach the device.
    rig.sim.ClearReceived();
    ASSERT_TRUE(rig.panel->SetCropFromRect(-20, 300, 50, 200));
    ASSERT_TRUE(rig.cmd->WriteSettingsToDevice(false, false, false));
    // One group of the CAD commands, in the items' order.
    EXPECT_EQ(rig.Sent("@CAD"), std::vector<std::string>{"@CADTOP50,BOT200,LEF0,RIG300;"});
}

TEST_P(LiveImage, MultiRegionModeShowsTheRegionsAndDragEndsRebuildTheValue) {
    LiveRig rig(Network(), 640, 480, 8);
    ASSERT_TRUE(rig.GetOne());
    rig.StopWorker();
    CCadmriMnt& regions = CCadmriMnt::Instance();
    regions.m_rangeText = wxT("1-4S0-639L0-479T0-639R0-479B");
    regions.m_currentText = wxT("4S0I10L10T100R100B1I200L200T300R300B2I0L0T0R0B3I0L0T0R0B");
    regions.Load(rig.cmd.get());
    rig.cmd->TrackCropSetting(wxT("CADENA"), wxT("3"));
    rig.panel->RefreshRegionOverlays();
    CImageDeviceBarCodeStatic* view = rig.panel->View();
    EXPECT_TRUE(view->MultiRegionEditing());
    CDrawBarCodeArea* first = view->Model().Overlay(CImageViewModel::kFixedOverlays);
    CDrawBarCodeArea* second = view->Model().Overlay(CImageViewModel::kFixedOverlays + 1);
    ASSERT_TRUE(first->visible && second->visible);
    EXPECT_FALSE(view->Model().Overlay(CImageViewModel::kFixedOverlays + 2)->visible);
    EXPECT_EQ(first->right, 100);
    EXPECT_EQ(second->left, 200);
    EXPECT_EQ(view->Model().RegionNumber(second), 2);
    for (int i = 1; i < CImageViewModel::kFixedOverlays; ++i) EXPECT_FALSE(view->Model().Overlay(size_t(i))->visible);

    // A finished drag of the second region, as the view reports it.
    ASSERT_TRUE(rig.panel->SetRegionRect(220, 320, 210, 310, second));
    EXPECT_EQ(regions.OwnItem().m_currentValue, wxT("4S0I10L10T100R100B1I220L210T320R310B2I0L0T0R0B3I0L0T0R0B"));
    // An overlay that no region holds changes nothing.
    EXPECT_FALSE(rig.panel->SetRegionRect(1, 2, 3, 4, view->Model().Overlay(3)));
    EXPECT_FALSE(rig.panel->SetRegionRect(1, 2, 3, 4, nullptr));

    // Another crop mode: the regions go and editing them ends.
    rig.cmd->TrackCropSetting(wxT("CADENA"), wxT("7"));
    rig.panel->RefreshRegionOverlays();
    EXPECT_FALSE(view->MultiRegionEditing());
    EXPECT_FALSE(first->visible);
    CCadmriMnt::DeleteInstance();
}

TEST_P(LiveImage, AChangedRegionOfInterestAsksForTheAimingPositionAgain) {
    LiveRig rig(Network(), 640, 480, 8);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.Sent("@AMLQRY").size() == 1; }));
    rig.panel->ForgetAimingPosition();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.Sent("@AMLQRY").size() == 2; }));
    EXPECT_EQ(rig.Sent("@AMLQRY").size(), 2u);
}

// The read-statistics window starts receiving once it is connected: images come
// without the play button, and the toolbar shows the running state.
TEST_P(LiveImage, StatisticsPanelReceivesWithoutPlay) {
    LiveRig rig(Network(), 640, 480, 8, true);
    ASSERT_FALSE(rig.panel->LiveRunning());
    std::thread([&] { rig.panel->StartReceiving(); }).join();  // the window's device thread
    EXPECT_TRUE(rig.panel->LiveRunning());
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->ImagesShown() >= 2; }));
    EXPECT_TRUE(rig.panel->Toolbar()->Button(Play::ID_STOP)->IsShown());
    EXPECT_FALSE(rig.panel->Toolbar()->Button(Play::ID_PLAY)->IsShown());
}

// The configuration window's panel draws the program's regions; a read-statistics
// panel opened and closed beside it leaves them there.
TEST_P(LiveImage, StatisticsPanelLeavesTheRegionsToTheConfigurationPanel) {
    LiveRig rig(Network(), 640, 480, 8);
    CImageDeviceBarCodeStatic* own = rig.panel->View();
    ASSERT_EQ(CCadmriMnt::Instance().View(), own);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("statistics"), wxPoint(0, 0), wxSize(600, 400));
    CImageOptDlg::Setup setup;
    setup.command = rig.cmd.get();
    setup.statisticsMode = true;
    auto* statistics = new CImageOptDlg(frame, setup);
    frame->Show();
    widgettest::Pump(10);
    EXPECT_EQ(CCadmriMnt::Instance().View(), own);
    statistics->Close();
    frame->Destroy();
    widgettest::Pump(20);
    EXPECT_EQ(CCadmriMnt::Instance().View(), own);
    CCadmriMnt::DeleteInstance();
}

// The grading panel is given the last result of a batch that carries grades: a
// later one without any does not wipe them.
TEST_P(LiveImage, GradingGetsTheLastGradedResultOfABatch) {
    LiveRig rig(Network(), 640, 480, 8);
    rig.StopWorker();
    std::vector<wxString> graded;
    rig.panel->SetGradeSink([&](const DecodeResult& r) { graded.push_back(wxString(r.dataText)); });
    auto result = [](const wchar_t* data, int overall) {
        auto r = std::make_unique<DecodeResult>();
        r->dataText = data;
        std::fill(std::begin(r->grades15415), std::end(r->grades15415), overall);
        return r;
    };
    struct Case {
        std::vector<std::pair<const wchar_t*, int>> batch;
        std::vector<wxString> sunk;
    } cases[] = {
        {{{L"A", 4}, {L"B", -1}}, {wxT("A")}},
        {{{L"A", 4}, {L"C", 2}}, {wxT("C")}},
        {{{L"B", -1}}, {}},
        {{{L"F", 0}}, {wxT("F")}},  // grade F is a grade
    };
    for (const Case& c : cases) {
        graded.clear();
        std::vector<std::unique_ptr<DecodeResult>> owned;
        PacketList list;
        for (const auto& [data, overall] : c.batch) {
            owned.push_back(result(data, overall));
            list.push_back(owned.back().get());
        }
        rig.panel->ShowDecodeResults(list, false);
        EXPECT_EQ(graded, c.sunk) << wxString(c.batch.front().first);
    }
    rig.panel->SetGradeSink({});
}

// Clear in the result panel empties the picture, its code overlays, its caption
// and the thumbnails, not only the lists.
TEST_P(LiveImage, ClearEmptiesPictureOverlaysCaptionAndThumbnails) {
    LiveRig rig(Network(), 640, 480, 8);
    // Saved images carry their file name as caption.
    rig.panel->Toolbar()->Press(Play::ID_AUTOSAVE);
    ASSERT_TRUE(rig.GetOne());
    ASSERT_TRUE(rig.GetOne());
    rig.StopWorker();
    auto code = std::make_shared<CodeInfo>();
    code->dataText = wxT("VENDRIX");
    rig.panel->ApplyCodeOverlays({code}, {});
    CImageDeviceBarCodeStatic* view = rig.panel->View();
    ASSERT_TRUE(view->HasImage());
    ASSERT_FALSE(view->ImageName().empty());
    ASSERT_EQ(view->Model().Results().size(), 1u);
    ASSERT_EQ(rig.panel->Strip()->Count(), 2u);
    wxCommandEvent clear(wxEVT_BUTTON, CImageOutPutDlg::ID_CLEAR);
    rig.panel->ResultPanel()->GetEventHandler()->ProcessEvent(clear);
    EXPECT_FALSE(view->HasImage());
    EXPECT_TRUE(view->ImageName().empty());
    EXPECT_TRUE(view->Model().Results().empty());
    EXPECT_EQ(rig.panel->Strip()->Count(), 0u);
    rig.panel->Toolbar()->Press(Play::ID_AUTOSAVE);
}

INSTANTIATE_TEST_SUITE_P(Links, LiveImage, ::testing::Values("tcp", "serial"), testenv::LinkName);

TEST(LabelChooser, ChecksSelectAllAndCancel) {
    testenv::InstallProgramFiles(true);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("labels"));
    {
        CImageBarcodeSettingsDlg dialog(frame);
        dialog.m_names = {wxT("data"), wxT("symbology"), wxT("time")};
        dialog.m_states = {1, 0, 1};
        dialog.UpdateCheckStates();
        EXPECT_FALSE(dialog.SelectAll()->GetValue());
        dialog.CheckChanged(0, false);
        dialog.List()->SetSelection(2);
        dialog.CheckChanged(2, false);  // the last checked item: checked again
        EXPECT_TRUE(dialog.List()->IsChecked(2));
        dialog.CheckChanged(1, true);
        dialog.CheckChanged(0, true);
        EXPECT_TRUE(dialog.SelectAll()->GetValue());
        dialog.SelectAllClicked(false);
        dialog.Accept();
        EXPECT_EQ(dialog.m_states, (std::vector<uint32_t>{0, 0, 0}));
    }
    {
        CImageBarcodeSettingsDlg dialog(frame);
        dialog.UpdateCheckStates();
        EXPECT_TRUE(dialog.SelectAll()->GetValue());
        dialog.Accept();
        EXPECT_TRUE(dialog.m_states.empty());
    }
    {
        // Cancel: the opener's states stay as they were.
        CImageBarcodeSettingsDlg dialog(frame);
        dialog.m_names = {wxT("data")};
        dialog.m_states = {1};
        dialog.UpdateCheckStates();
        dialog.CheckChanged(0, false);
        EXPECT_EQ(dialog.m_states, (std::vector<uint32_t>{1}));
    }
    frame->Destroy();
    widgettest::Pump(20);
}
