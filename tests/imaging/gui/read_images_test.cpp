// Images that explain a read, in the image panel under Xvfb against the simulated
// scanner: trigger images of types 2, 4, 5 and 6 with their code outlines, bursts
// of failed-read images saved in their folder (read back by PIL), and pictures
// from a folder sent to the device's decoder, which reads them with ZXing.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <zint.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "PanelRig.h"
#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "common/Artifacts.h"
#include "common/RecordingUiServices.h"
#include "common/ScreenCapture.h"
#include "common/TestEnvironment.h"
#include "connection/save_cfg_fixture.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SaveCfg.h"
#include "imaging/FailedRead.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "description/PageMntXmlInfo.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "shell/LanguageXmlInfo.h"
#include "sim/ScannerSim.h"
#include "sim/images/SimImageDevice.h"
#include "sim/images/SimPictureDecoder.h"

namespace {

// Tool settings of [cfg], written to zeph.ini and taken over by the active text table.
void SetToolSettings(const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string ini(ToolSettingsPath().utf8_str());
    for (const auto& [key, value] : values) platform::WriteProfileString(ini, "cfg", key, value);
    // Writing the file is not enough, because settings already loaded into the active table would
    // keep their old values. The reload runs after all pairs are written, and is skipped while no
    // table is active.
    if (CLanguageXmlInfo* active = CLanguageXmlInfo::Active()) LoadToolSettings(active->m_toolSettings);
}

// Lists the regular files below a directory by running find with its output sent to a text file.
// That file lies in a temporary directory of its own, so it does not turn up in the result. If
// nothing could be listed, the vector is empty.
std::vector<std::string> FilesUnder(const std::string& dir) {
    std::vector<std::string> out;
    const std::string list = testenv::MakeTempDir("list") + "/files.txt";
    platform::SpawnOptions o;
    o.stdoutPath = list;
    // Names ending in .part are left out, so tests that wait for a certain number of files do not
    // count them.
    platform::RunProcess("/usr/bin/find", {dir, "-type", "f", "!", "-name", "*.part"}, 20000, o);
    std::string text;
    platform::ReadWholeFile(list, text);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        // A last line without a newline gives npos, and npos + 1 would wrap to 0 and start the
        // text again without end. Going to text.size() ends the loop instead.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    // find reports entries in directory order, which is not fixed; sorting lets callers index the
    // result.
    std::sort(out.begin(), out.end());
    return out;
}

// Image.open reads little more than the header, so load() is called to force the pixels to be
// decoded. A Python exception makes the exit code non-zero, and a run without an exit code does
// not equal optional 0 either, so both count as not opening. The path goes in as an argument and
// needs no quoting inside the script.
bool OpensInPil(const std::string& path) {
    return platform::RunProcess("/usr/bin/python3",
                                {"-c", "import sys; from PIL import Image; Image.open(sys.argv[1]).load()", path},
                                60000, {}) == std::optional<int>(0);
}

// A panel rig whose simulated scanner also has a camera, failed-read images and a picture decoder.
// The constructor installs these before Connect, then reads a settings page, queries the image
// format and opens the panel. Polling is left to StartWorker, so a test can still change items or
// profiles before it begins.
struct ReadImagesRig : paneltest::PanelRig {
    ReadImagesRig(int triggerType, bool failedReadItems, bool failedReadCapture, bool network = false, int width = 320,
        int height = 240, bool statisticsMode = false)
        : PanelRig(width, height) {
        camera.SetTriggerType(triggerType);
        camera.Install(sim, 8);
        sim::SimImageDevice::InstallFailedRead(sim);
        decoder.Install(sim);
        Connect(network, 246, wxT("ZEPH-VZ470"));
        std::vector<std::string> page{savecfg_test::Command("CADENA", "EDIT")};
        // With these four items on the page the panel can take the failed-read texts from there.
        // The statistics test leaves them out to see them requested from the device instead.
        if (failedReadItems)
            for (const char* n : {"NGRENA", "NGRSET", "TSUENA", "TSUSET"})
                page.push_back(savecfg_test::Command(n, "EDIT"));
        savecfg_test::WritePage("read_images_page.xml", page);
        // The page file has to be written before this reads it by the same name.
        ReadWithPage(wxT("read_images_page.xml"));
        EXPECT_EQ(cmd->QueryImageFormat(), 1);
        // Type 0 stands for a rig without trigger images, so the range query is left out for it.
        if (triggerType) {
            EXPECT_EQ(cmd->QueryTriggerImageRange(), 1);
        }
        CImageOptDlg::Setup setup;
        setup.failedReadCapture = failedReadCapture;
        setup.statisticsMode = statisticsMode;
        OpenPanel(setup, wxT("read images"), wxSize(1000, 700));
        ImageCaptureSettings s = panel->Settings();
        s.type = 0, s.ratio = 0, s.format = 1, s.interval = 60000;  // BMP at full size; no live requests of its own
        panel->SetSettings(s);
    }
    // The picture decoder is called by the simulator: it stops first.
    ~ReadImagesRig() { TearDown(); }
    void StartWorker() {
        StartPolling();
        // Bytes pushed during the one-time queries of the first steps belong to those exchanges.
        const size_t target = steps.load() + 3;
        // The target is taken after polling has begun, so three further steps must finish before a
        // test pushes data. If the counter stood at 2, this returns once it reaches 5.
        EXPECT_TRUE(widgettest::WaitUntil([&] { return steps.load() >= target; }));
    }
    // Decode results as the device pushes them after a read.
    void PushRead(const std::string& data) {
        // Over the network the text is wrapped as one result in a frame; on other connections the
        // bytes go out just as given, so the caller supplies any CR LF.
        if (record.connectionType == kConnectionNetwork) {
            sim::SimBarcode code;
            code.data = data;
            sim.Push(sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload({code})));
        } else {
            sim.Push(data);
        }
    }

    sim::SimPictureDecoder decoder;
};

class ReadImages : public ::testing::Test {
protected:
    void SetUp() override {
        imageDir_ = testenv::MakeTempDir("saved-images");
        // These are the defaults for each test. A test that needs other values calls
        // SetToolSettings again before it builds its rig, and keys it does not name keep the
        // values from here.
        SetToolSettings({{"ImagePath", imageDir_ + "/"}, {"ImageType", "1"}, {"NGGET", "4"}, {"NGCNT", "100"},
                         {"BARCODE_IMAGE_SAVE", "0"}, {"BARCODE_SAVE", "1"}});
        // Saving asks for more than 1 GiB free; this machine's disk is not the question here.
        SetFreeSpaceProbe([](const std::string&) { return std::optional<uint64_t>(uint64_t(1) << 40); });
        // The count of failed-read images is a global held against NGCNT. Left over from an
        // earlier test, it would use up part of the limit.
        g_failedReadImageCount = 0;
    }
    // The probe is global too, so it is taken out again for tests outside this fixture.
    void TearDown() override { SetFreeSpaceProbe(nullptr); }
    CRecordingUiServices ui_;
    std::string imageDir_;
};

}  // namespace

TEST_F(ReadImages, TriggerImagesCarryTheOutlinesOfTheirCodes) {
    for (int type : {2, 4, 5, 6}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        ReadImagesRig rig(type, false, false, false, 640, 480);
        ASSERT_EQ(rig.panel->TriggerImageType(), type);
        rig.StartWorker();
        rig.panel->StartPreview();
        rig.PushRead(rig.camera.CodeText() + "\r\n");
        // The reply's records end in the view, which draws them over the image.
        const CImageViewModel& model = rig.panel->View()->Model();
        // The result list is shared with the code that fills it, so each look takes the list's
        // lock. The lock is released between looks, otherwise the list could not be filled while
        // this waits.
        ASSERT_TRUE(widgettest::WaitUntil([&] {
            std::lock_guard<std::mutex> lock(model.ListLock());
            return !model.Results().empty();
        }));
        const auto corners = rig.camera.CodeCorners();
        {
            std::lock_guard<std::mutex> lock(model.ListLock());
            ASSERT_EQ(model.Results().size(), 1u);
            const CodeInfo& code = *model.Results()[0];
            EXPECT_EQ(code.cornerCount, 4);
            // The box starts inside out, with the minimums at the image's far edges and the
            // maximums at 0, so the first corner replaces all four values and the later ones widen
            // it.
            int32_t box[4] = {640, 480, 0, 0};
            for (int i = 0; i < 4; ++i) {
                const CodePoint want{corners[size_t(i)].first, corners[size_t(i)].second};
                EXPECT_EQ(code.corners[size_t(i)], want) << i;
                box[0] = std::min(box[0], want.x), box[1] = std::min(box[1], want.y);
                box[2] = std::max(box[2], want.x), box[3] = std::max(box[3], want.y);
            }
            // The box is worked out in the view's image size.
            EXPECT_EQ((std::array<int32_t, 4>{code.box[0], code.box[1], code.box[2], code.box[3]}),
                      (std::array<int32_t, 4>{box[0], box[1], box[2], box[3]}));
            EXPECT_EQ(code.timeText, wxT("1.23ms"));
            // What a record carries depends on the type: 2 has corners and time but no text or
            // module width, 4 adds both of these, 5 adds the quality, and 6 also brings an
            // outline.
            EXPECT_EQ(code.dataText, type == 2 ? wxString() : wxString(rig.camera.CodeText()));
            EXPECT_EQ(code.moduleWidthText, type == 2 ? wxString() : wxString(wxT("12.00")));
            EXPECT_EQ(code.quality, type >= 5 ? 91 : 0);
            EXPECT_EQ(model.Outlines().size(), type == 6 ? 1u : 0u);
        }
        EXPECT_EQ(rig.panel->View()->ImageWidth(), 640);
        EXPECT_GE(rig.camera.TriggerImagesServed(), 1u);
        const std::vector<std::string> frames = rig.sim.ReceivedFrames();
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const std::string& f) {
            return f.find("IMGTGT" + std::to_string(type) + "T0R1F;") != std::string::npos;
        }));

        // The thumbnail keeps the records themselves for its own drawing.
        size_t thumbResults = 0, thumbOutlines = 0;
        // The counts are copied out of the callback and checked after it. Should no entry be found
        // and the callback not run, they stay 0 and the checks fail instead of passing unnoticed.
        rig.panel->Strip()->WithEntry(rig.panel->Strip()->SequenceAt(0), [&](const ThumbnailEntry& e) {
            thumbResults = e.results.size();
            thumbOutlines = e.outlines.size();
            if (thumbResults) {
                EXPECT_EQ(e.results[0]->corners[0], (CodePoint{corners[0].first, corners[0].second}));
            }
        });
        EXPECT_EQ(thumbResults, 1u);
        EXPECT_EQ(thumbOutlines, type == 6 ? 1u : 0u);
        rig.panel->View()->Refresh();
        // Refresh merely marks the window for painting; Update paints it at once, so the capture
        // below shows the records.
        rig.panel->View()->Update();
        const wxImage drawn = testenv::CaptureWindow(rig.panel->View());
        testenv::SaveArtifact(drawn, "imaging", "trigger_image_type" + std::to_string(type) + ".png");
        rig.panel->StopPreview();
    }
}

TEST_F(ReadImages, FailedReadsLeaveABurstOfImagesInTheirFolder) {
    // ngGet is the number of images fetched for a failed read and ngCount the limit on those
    // saved, so saved is the smaller of the two: 4 of 100, 1 of 100, and 2 where 4 are fetched
    // under a limit of 2.
    struct Case { const char* name; const char* push; int ngGet, ngCount; size_t saved; bool ngFolder; } cases[] = {
        {"NOREAD CR LF, four images in a dated folder", "NOREAD\r\n", 4, 100, 4, false},
        {"one image goes to NG", "NOREAD", 1, 100, 1, true},
        {"the limit stops at two", "NOREAD\r\n", 4, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testenv::MakeTempDir("burst");
        SetToolSettings({{"ImagePath", dir + "/"}, {"NGGET", std::to_string(c.ngGet)}, {"NGCNT", std::to_string(c.ngCount)}});
        g_failedReadImageCount = 0;
        ReadImagesRig rig(0, true, true);
        ASSERT_NE(rig.panel->SettingItem(wxT("NGRSET")), nullptr);
        // The page holds the message as hexadecimal ASCII: 4E 4F 52 45 41 44 is NOREAD, the text
        // pushed below.
        ASSERT_EQ(rig.panel->SettingItem(wxT("NGRSET"))->m_currentValue, wxT("4E4F52454144"));
        rig.StartWorker();
        const size_t before = rig.panel->ImagesShown();
        rig.PushRead(c.push);
        // This waits for images shown, not saved. In the limit case all four are still fetched and
        // shown though two reach the disk, which is why the served count below is compared with
        // ngGet.
        ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->ImagesShown() >= before + size_t(c.ngGet); }));
        EXPECT_EQ(rig.camera.FailedReadImagesServed(), size_t(c.ngGet));
        const std::vector<std::string> files = FilesUnder(dir);
        ASSERT_EQ(files.size(), c.saved);
        for (const std::string& f : files) {
            SCOPED_TRACE(f);
            // Cuts out the folder between dir and the file name. With dir "/t/b" and file
            // "/t/b/NG/NG_1.bmp", the last slash is at 7, so 7 - 4 - 1 = 2 characters from
            // position 5 give "NG".
            const std::string folder = f.substr(dir.size() + 1, f.rfind('/') - dir.size() - 1);
            // "NG", or the date and time YYYY-MM-DD_hh-mm-ss.
            EXPECT_EQ(c.ngFolder ? folder == "NG" : folder.size() == 19u && folder[10] == '_', true) << folder;
            EXPECT_EQ(f.substr(f.rfind('/') + 1, 3), "NG_");
            EXPECT_TRUE(OpensInPil(f));
            std::string bytes;
            ASSERT_TRUE(platform::ReadWholeFile(f, bytes));
            ASSERT_GT(bytes.size(), 38u);
            // Bytes 34 to 37 of a BMP hold the size of the pixel data, low byte first. For 320 x
            // 240 at one byte a pixel that is 76800, stored as 00 2C 01 00. The uint8_t casts keep
            // bytes above 127 from being sign-extended into the higher ones.
            const uint32_t field = uint8_t(bytes[34]) | uint8_t(bytes[35]) << 8 | uint8_t(bytes[36]) << 16 |
                                   uint32_t(uint8_t(bytes[37])) << 24;
            EXPECT_EQ(field, 320u * 240u);
        }
    }
}

// The worker recognises failed reads by texts the user-interface thread copies from
// the page's items: a message edited on the page counts from then on.
TEST_F(ReadImages, AFailedReadMessageEditedOnThePageIsRecognised) {
    const std::string dir = testenv::MakeTempDir("edited");
    SetToolSettings({{"ImagePath", dir + "/"}, {"NGGET", "1"}, {"NGCNT", "100"}});
    g_failedReadImageCount = 0;
    ReadImagesRig rig(0, true, true);
    CCmdNameXmlInfo* message = rig.panel->SettingItem(wxT("NGRSET"));
    ASSERT_NE(message, nullptr);
    message->m_currentValue = wxT("4D4953534544");  // "MISSED"
    // The edited text is copied on the user-interface thread, so its events are run here before
    // polling starts.
    widgettest::Pump(10);
    rig.StartWorker();
    const size_t before = rig.panel->ImagesShown();
    rig.PushRead("MISSED\r\n");
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->ImagesShown() >= before + 1; }));
    EXPECT_EQ(rig.camera.FailedReadImagesServed(), 1u);
}

TEST_F(ReadImages, ImagesOfGoodReadsAreSavedWithTheirDataInTheName) {
    // ImagePath stays at the fixture's directory. ImageType 2 gives the .png ending checked below.
    SetToolSettings({{"BARCODE_IMAGE_SAVE", "1"}, {"ImageType", "2"}});
    ReadImagesRig rig(3, true, true);
    rig.StartWorker();
    rig.PushRead(rig.camera.CodeText() + "\r\n");
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !FilesUnder(imageDir_).empty(); }));
    const std::vector<std::string> files = FilesUnder(imageDir_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("_barcode_" + rig.camera.CodeText() + ".png"), std::string::npos) << files[0];
    EXPECT_TRUE(OpensInPil(files[0]));
    // Failed-read capture is switched on in this rig, so the zero shows that a good read does not
    // set off a burst.
    EXPECT_EQ(rig.camera.FailedReadImagesServed(), 0u);
}

namespace {

// A QR code of `text` (4 pixels a module, 4 modules of quiet zone) on a grey field
// of at least width x height, as grey pixels top row first.
std::vector<uint8_t> QrPicture(const std::string& text, int& width, int& height) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_QRCODE;
    // zint returns values below 5 for success and warnings, and 5 or more for errors.
    EXPECT_LT(ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.data()), int(text.size())), 5);
    const int n = z->width, side = (n + 8) * 4;
    width = std::max(width, side), height = std::max(height, side);
    std::vector<uint8_t> grey(size_t(width) * size_t(height), 200);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The division turns pixels into modules and the 4 takes off the quiet zone: pixel 15
            // gives -1, still quiet, and pixel 16 gives module 0.
            const int mx = x / 4 - 4, my = y / 4 - 4;
            // The range checks come first because they guard the array access. Modules are packed
            // eight to a byte, lowest bit first, so module 10 is bit 2 of byte 1.
            const bool dark = mx >= 0 && my >= 0 && mx < n && my < n && ((z->encoded_data[my][mx >> 3] >> (mx & 7)) & 1);
            grey[size_t(y) * size_t(width) + size_t(x)] = dark ? 0 : 255;
        }
    ZBarcode_Delete(z);
    return grey;
}

// Writes four bytes with the lowest first, as BMP headers need them on any machine: 1078 becomes
// 36 04 00 00.
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (8 * i));
}

// A BMP file of the grey picture at 8 (grey palette), 24 or 32 bits, or a 1-bit one.
std::string BmpFile(const std::vector<uint8_t>& grey, int width, int height, int bits, bool topDown) {
    // BMP rows are padded to a multiple of four bytes. At 150 pixels and 24 bits, (3600 + 31) / 32
    // * 4 gives 452, two more than the 450 bytes of pixels.
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    // A palette entry takes 4 bytes, so 8 bits need 1024 bytes and the pixels start at 1078; 1 bit
    // needs 8 bytes, and 24 and 32 bits have no palette.
    const size_t palette = bits <= 8 ? 4u << bits : 0;
    const size_t offset = 54 + palette;
    std::string b(offset + stride * size_t(height), '\0');
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(offset));
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    // A negative height tells a BMP reader that the top row is stored first.
    Put32(b, 22, uint32_t(topDown ? -height : height));
    b[26] = 1;
    b[28] = char(bits);
    // The entries are spread evenly from black to white: steps of 1 at 8 bits, and just 0 and 255
    // at 1 bit. The fourth byte of each entry stays 0.
    for (size_t i = 0; i < palette / 4; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = char(i * (255 / ((1u << bits) - 1)));
    for (int y = 0; y < height; ++y) {
        // Unless topDown is set, the picture's first row goes to the end of the file.
        char* row = b.data() + offset + stride * size_t(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint8_t v = grey[size_t(y) * size_t(width) + size_t(x)];
            if (bits == 1) {
                // The leftmost pixel is the highest bit, so x = 10 sets 0x20 in byte 1. The grey
                // field of 200 lies above 127 and turns white.
                if (v > 127) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            } else if (bits == 8) {
                row[x] = char(v);
            } else {
                char* p = row + size_t(x) * size_t(bits / 8);
                p[0] = p[1] = p[2] = char(v);
            }
        }
    }
    return b;
}

void WritePicture(const std::string& path, const std::string& text, int bits, bool topDown) {
    int w = 150, h = 140;
    const std::vector<uint8_t> grey = QrPicture(text, w, h);
    ASSERT_TRUE(platform::WriteFileAtomically(path, BmpFile(grey, w, h, bits, topDown))) << path;
}

// Splits the log into lines, dropping carriage returns and blank lines, so the tests can compare
// it with a plain list.
std::vector<std::string> LogLines(CImageOptDlg* panel) {
    std::vector<std::string> lines;
    const std::string text(panel->ResultPanel()->Log()->GetValue().utf8_str());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

}  // namespace

TEST_F(ReadImages, PicturesOfAFolderAreDecodedByTheDevice) {
    const std::string root = testenv::MakeTempDir("pictures");
    for (const char* d : {"/sub/deeper", "/.hidden"}) platform::MakeDirectories(root + d);
    WritePicture(root + "/a8.bmp", "PIC-8", 8, false);
    WritePicture(root + "/one.bmp", "PIC-1", 1, false);
    WritePicture(root + "/sub/b24.bmp", "PIC-24", 24, false);
    WritePicture(root + "/sub/deeper/c32.BMP", "PIC-32", 32, true);
    WritePicture(root + "/.hidden/h.bmp", "HIDDEN", 8, false);
    // The link leads back to the root. A walk that followed it would meet the same pictures again,
    // and the log would no longer match the list below.
    ASSERT_EQ(symlink(root.c_str(), (root + "/sub/deeper/loop").c_str()), 0);

    ReadImagesRig rig(0, false, false);
    rig.StartWorker();  // the poll step runs on meanwhile
    CImageOptDlg::SetPictureChooser([&](wxWindow*, bool folder) { return folder ? wxString::FromUTF8(root.c_str()) : wxString(); });
    rig.panel->LoadImageFolder();
    EXPECT_FALSE(rig.panel->PictureRunPending());
    // The order is part of the check: a folder's files, then its subfolders. The hidden folder is
    // missing, the ending .BMP counts like .bmp, and the 1-bit file is refused before it reaches
    // the decoder, which therefore sees three pictures.
    const std::vector<std::string> expected = {
        root + "/a8.bmp", "Length = 5 Barcode:PIC-8", "Time = 17 ms.",
        root + "/one.bmp", "Invalid Image!",
        root + "/sub/b24.bmp", "Length = 6 Barcode:PIC-24", "Time = 17 ms.",
        root + "/sub/deeper/c32.BMP", "Length = 6 Barcode:PIC-32", "Time = 17 ms.",
    };
    // Waiting for at least this many lines and then comparing the whole list also shows lines that
    // differ or are too many.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return LogLines(rig.panel).size() >= expected.size(); }));
    EXPECT_EQ(LogLines(rig.panel), expected);
    // The device got every converted picture as 8-bit grey, the 24- and 32-bit ones
    // in a frame of its own image size.
    const auto pictures = rig.decoder.Pictures();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].width, 150);  // the 8-bit file as it stands
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(pictures[i].width, 320);
        EXPECT_EQ(pictures[i].height, 240);
        EXPECT_EQ(pictures[i].pixelBytes, 320u * 240u);
    }
    ASSERT_TRUE(widgettest::WaitUntil([&] { return rig.panel->Strip()->Count() >= 3; }));
    // The chooser is kept outside the test and refers to the local root, so it is removed before
    // root goes away.
    CImageOptDlg::SetPictureChooser(nullptr);
}

TEST_F(ReadImages, DeviceAnswersThatEndAPicture) {
    using P = sim::SimPictureDecoder::Profile;
    struct Case { const char* name; P profile; std::vector<std::string> lines; bool timeAsked; } cases[] = {
        {"four zero bytes", P::ZeroLength, {"Fail!"}, false},
        {"data that does not convert", P::UndecodableData, {"Send Fail => Error 303!", "Time = 17 ms."}, true},
        {"header refused", P::HeaderNak, {"Read Fail => Error 103!"}, false},
        {"short time", P::ShortTime, {"Length = 5 Barcode:PIC-8", "Send Fail => Error 202!"}, true},
    };
    const std::string root = testenv::MakeTempDir("one-picture");
    WritePicture(root + "/p.bmp", "PIC-8", 8, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case gives an empty log and a fresh list of decoder steps.
        ReadImagesRig rig(0, false, false);
        rig.decoder.SetProfile(c.profile);
        CImageOptDlg::SetPictureChooser([&](wxWindow*, bool folder) { return folder ? wxString() : wxString::FromUTF8((root + "/p.bmp").c_str()); });
        rig.panel->LoadImageFile();
        std::vector<std::string> expected{root + "/p.bmp"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        ASSERT_TRUE(widgettest::WaitUntil([&] { return LogLines(rig.panel).size() >= expected.size(); }));
        EXPECT_EQ(LogLines(rig.panel), expected);
        const std::vector<int> steps = rig.decoder.Steps();
        // Step 4 is the request for the decoding time. It follows data that does not convert as
        // well, but not an empty answer or a refused header.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), 4), c.timeAsked ? 1 : 0);
    }
    CImageOptDlg::SetPictureChooser(nullptr);
}

TEST_F(ReadImages, TheStatisticsWindowAsksForTheFailedReadSettingsOnce) {
    const std::string dir = testenv::MakeTempDir("burst-statistics");
    SetToolSettings({{"ImagePath", dir + "/"}, {"NGGET", "1"}});
    // The page lacks the failed-read items and statistics mode is on, so the panel has to get the
    // texts from the device before it can recognise NOREAD.
    ReadImagesRig rig(0, false, true, false, 320, 240, true);
    rig.StartWorker();
    rig.PushRead("NOREAD\r\n");
    ASSERT_TRUE(widgettest::WaitUntil([&] { return FilesUnder(dir).size() == 1; }));
    const std::vector<std::string> files = FilesUnder(dir);
    EXPECT_EQ(files[0].substr(dir.size(), 7), "/NG/NG_");
    const std::vector<std::string> frames = rig.sim.ReceivedFrames();
    // Both settings are requested in one frame, and exactly one such frame may arrive during the
    // whole test.
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const std::string& f) { return f.find("@NGRENA*,SET*;TSUENA*,SET*;") != std::string::npos; }),
              1);
}

TEST_F(ReadImages, OverTheNetworkEachReportIsARow) {
    const std::string root = testenv::MakeTempDir("net-pictures");
    WritePicture(root + "/p.bmp", "PIC-8", 8, false);
    WritePicture(root + "/q.bmp", "PIC-1", 1, false);
    ReadImagesRig rig(0, false, false, true);
    CImageOptDlg::SetPictureChooser([&](wxWindow*, bool folder) { return folder ? wxString::FromUTF8(root.c_str()) : wxString(); });
    rig.panel->LoadImageFolder();
    wxListCtrl* list = rig.panel->ResultPanel()->ResultList();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return list->GetItemCount() >= 2; }));
    ASSERT_EQ(list->GetItemCount(), 2);
    // The columns are path, text and length. A refused picture still gets its row, with the
    // message as text and no length.
    const std::vector<std::vector<wxString>> rows = {{wxString::FromUTF8((root + "/p.bmp").c_str()), wxT("PIC-8"), wxT("5")},
                                                     {wxString::FromUTF8((root + "/q.bmp").c_str()), wxT("Invalid Image!"), wxT("")}};
    for (long r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(list->GetItemText(r, c).Strip(wxString::both), rows[size_t(r)][size_t(c)]) << r << "," << c;
    CImageOptDlg::SetPictureChooser(nullptr);
}
