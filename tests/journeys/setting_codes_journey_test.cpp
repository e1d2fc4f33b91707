// The setting-code window (工具 › 设置码) beside the configuration window: its
// pages rebuilt from the changed settings, its print preview, and the sheets of an
// offline window exported as PDF and Word.
#include "Journey.h"
#include "JourneySteps.h"

#include "app/MainIds.h"
#include "common/TestEnvironment.h"
#include "connection/SaveCfg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "devicewindow/DeviceMainDlg.h"
#include "pages/ui/ControlBase.h"
#include "platform/IniFile.h"
#include "settingcodes/gui/PreviewPrintDlg.h"
#include "settingcodes/gui/SettingCodeDlgs.h"

#include <ReadBarcode.h>
#include <glib.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace journey {
namespace {

CBarCodeDlg* SettingCodeWindow() {
    const Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CBarCodeDlg*>(w) != nullptr; },
                                      ShownTopWindows());
    return spot.found ? static_cast<CBarCodeDlg*>(spot.window) : nullptr;
}

// The texts of the codes on the first page of a PDF, read by ZXing from the
// page's pictures (a module a pixel each: enlarged first).
std::vector<std::string> PdfCodeTexts(const std::string& pdf) {
    const std::string dir = testenv::MakeTempDir("pdf-images");
    CommandOutput("pdfimages -f 1 -l 1 -png '" + pdf + "' '" + dir + "/code' 2>&1");
    std::vector<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(dir)) pictures.push_back(entry.path().string());
    std::sort(pictures.begin(), pictures.end());
    std::vector<std::string> texts;
    for (const std::string& path : pictures) {
        wxImage picture;
        {
            wxLogNull quiet;
            if (!picture.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) continue;
        }
        // A quiet zone of four modules around it, as the page gives it.
        picture.Resize(picture.GetSize() + wxSize(8, 8), wxPoint(4, 4), 255, 255, 255);
        picture.Rescale(picture.GetWidth() * 3, picture.GetHeight() * 3, wxIMAGE_QUALITY_NEAREST);
        std::vector<uint8_t> lum;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x) lum.push_back(picture.GetGreen(x, y));
        const ZXing::ImageView view(lum.data(), picture.GetWidth(), picture.GetHeight(), ZXing::ImageFormat::Lum);
        for (const ZXing::Result& read : ZXing::ReadBarcodes(view))
            if (read.isValid()) texts.emplace_back(read.bytes().begin(), read.bytes().end());
    }
    return texts;
}

class SettingCodes : public DeviceJourney {
protected:
    void OpenSettingCodeWindow() {
        ClickId(IDB_TOOLS_MENU);
        ClickMenuId(ID_CMD_SETTING_CODES - kMenuItemIdBase);
        ASSERT_TRUE(WaitFor([] { return SettingCodeWindow() != nullptr; }, "the setting-code window"));
    }
    // A message box of the program's or of the toolkit's in front.
    std::string MessageShown() {
        const wxString own = MessageBoxText();
        if (!own.empty()) return Utf8(own);
        const NativeDialog native = OnUi<NativeDialog>([] { return FrontNativeDialog(); });
        return native.message ? Utf8(native.text) : std::string();
    }
    bool CheckBoxValue(int id) {
        return OnUi<bool>([id] {
            auto* box = dynamic_cast<wxCheckBox*>(FindControlById(id).window);
            return box && box->GetValue();
        });
    }
    // Saves a sheet through its button and the toolkit's save chooser.
    void SaveThroughChooser(int button, const std::string& path) {
        ClickId(button);
        AnswerFileChooser(path);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(path); }, "the file " + path));
    }
};

// A prefix that the device's code page has no character for: the code of that
// change cannot be made. Rebuilding the pages leaves it out without a message
// each time: the 1-D page entered and rebuilt by its option boxes, the 2-D page
// entered twice.
TEST_F(SettingCodes, RebuildsLeaveACodeThatCannotBeMadeOutWithoutAMessage) {
    Start({.serialScanner = true});
    OpenOnline(wxT("ZEPH-HS100"));
    ClickItem(wxT("数据格式"), 10000, wxT("navigation node"));
    ClickAt(RowValue(wxT("PFXENA")), "the prefix switch");
    // The prefix text's row shows once the prefix is on.
    Spot prefix;
    ASSERT_TRUE(WaitFor([&] { return (prefix = RowSpot(wxT("PFXTXT"))).found; }, "the prefix text's edit", 5000));
    ClickAt(prefix, "the prefix text");
    Key("a", "Control_L");
    Type("AB\xE0\xB8\x81");  // U+0E01, Thai
    Key("Tab");
    ASSERT_TRUE(WaitFor([] { return Setting(wxT("PFXTXT"))->m_currentValue == wxString::FromUTF8("AB\xE0\xB8\x81"); },
                        "the prefix text taken"));

    OpenSettingCodeWindow();  // opens on the 2-D page: its first entry
    EXPECT_EQ(MessageShown(), "");
    EXPECT_TRUE(OnUi<bool>([] { return SettingCodeWindow()->Page2D()->Sheet()->CodeBitmaps().empty(); }))
        << "the 2-D code of every change holds the prefix, which has no code";

    ClickId(CBarCodeDlg::kTab1DId);
    ASSERT_TRUE(WaitFor([] { return SettingCodeWindow()->CurrentPage() == SettingCodeWindow()->Page1D(); }, "the 1-D page"));
    EXPECT_EQ(MessageShown(), "") << "on entering the 1-D page";
    const size_t codes = OnUi<size_t>([] { return SettingCodeWindow()->Page1D()->Sheet()->CodeBitmaps().size(); });
    EXPECT_GT(codes, 0u) << "the codes that can be made are on the sheet";
    // 显示文本 off, 显示功能文字 on, 功能文字显示上方 on, 显示文本 on: four more rebuilds.
    const int toggles[] = {CBarCode1DDlg::kShowTextId, CBarCode1DDlg::kShowCaptionsId, CBarCode1DDlg::kCaptionsAboveId,
                           CBarCode1DDlg::kShowTextId};
    for (int id : toggles) {
        SCOPED_TRACE("option box " + std::to_string(id));
        const bool was = CheckBoxValue(id);
        ClickId(id);
        ASSERT_TRUE(WaitFor([&] { return CheckBoxValue(id) != was || !MessageBoxText().empty() || NativeDialogShown(); },
                            "the option box toggled"));
        EXPECT_EQ(MessageShown(), "");
        if (!MessageShown().empty()) CloseFront();
        EXPECT_EQ(OnUi<size_t>([] { return SettingCodeWindow()->Page1D()->Sheet()->CodeBitmaps().size(); }), codes);
    }
    EXPECT_EQ(OnUi<size_t>([] { return SettingCodeWindow()->Page1D()->Sheet()->Captions().size(); }), codes);
    Shot("one-dimensional");

    ClickId(CBarCodeDlg::kTab2DId);
    ASSERT_TRUE(WaitFor([] { return SettingCodeWindow()->CurrentPage() == SettingCodeWindow()->Page2D(); }, "the 2-D page"));
    EXPECT_EQ(MessageShown(), "") << "on entering the 2-D page again";
    Shot("two-dimensional");
    LeaveDroppingChanges();
}

// An offline window has no device: the sheets name the model it configures.
TEST_F(SettingCodes, OfflineSheetsExportedAsPdfAndWordNameTheModel) {
    Start({});
    const wxString model = wxT("ZEPH-HS100");
    OpenOffline(wxT("离线设备"), wxT("手持扫描器"), model);
    const wxString before = CurrentValue(wxT("RRDENA"));
    ClickAt(RowValue(wxT("RRDENA")), "same-code reread");
    ASSERT_TRUE(WaitFor([&] { return Setting(wxT("RRDENA"))->m_currentValue != before; }, "the setting changed"));
    OpenSettingCodeWindow();
    const std::string dir = testenv::MakeTempDir("sheets");
    const std::string product = "Product: " + Utf8(model);
    // The 2-D page (shown first) saved as PDF, the 1-D page as Word.
    ASSERT_FALSE(OnUi<bool>([] { return SettingCodeWindow()->Page2D()->Sheet()->CodeBitmaps().empty(); }));
    const std::string pdf = dir + "/two.pdf";
    SaveThroughChooser(CSettingCodePage::kPdfId, pdf);
    const std::string pdfText = CommandOutput("pdftotext -l 1 '" + pdf + "' - 2>&1");
    EXPECT_NE(pdfText.find(product + "\n"), std::string::npos) << pdfText;
    // Its codes, read by a decoder, carry the changed setting.
    const std::string changed = "RRDENA" + Utf8(CurrentValue(wxT("RRDENA")));
    const std::vector<std::string> codes = PdfCodeTexts(pdf);
    EXPECT_TRUE(std::any_of(codes.begin(), codes.end(),
                            [&](const std::string& code) { return code.find(changed) != std::string::npos; }))
        << changed << " in " << testing::PrintToString(codes);

    ClickId(CBarCodeDlg::kTab1DId);
    ASSERT_TRUE(WaitFor([] { return SettingCodeWindow()->CurrentPage() == SettingCodeWindow()->Page1D(); }, "the 1-D page"));
    ASSERT_FALSE(OnUi<bool>([] { return SettingCodeWindow()->Page1D()->Sheet()->CodeBitmaps().empty(); }));
    const std::string word = dir + "/one.docx";
    SaveThroughChooser(CSettingCodePage::kWordId, word);
    const std::string wordText = CommandOutput(
        "/usr/bin/python3 -c 'import sys, docx\nfor p in docx.Document(sys.argv[1]).paragraphs: print(p.text)' '" + word +
        "' 2>&1");
    EXPECT_NE(wordText.find(product + "\n"), std::string::npos) << wordText;
    EXPECT_EQ(MessageShown(), "");
    LeaveDroppingChanges();
}

// The print system the preview prints to: the toolkit's own printer search finds
// its file printer; the job is taken by a printer that takes its time, the event
// loop running meanwhile as it does during a real job, until the journey lets it
// finish. It counts the jobs it was given.
std::atomic<int> g_jobs{0};
std::atomic<bool> g_printerDone{false};
std::string g_jobPrinter;

bool SlowPrinter(wxWindow*, wxPrintout&, const wxPrintData& data) {
    if (++g_jobs == 1) g_jobPrinter = Utf8(data.GetPrinterName());
    const gint64 end = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    const guint wake = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!g_printerDone && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
    return g_printerDone.load();
}

// A second click on 打印 while the first job is under way prints nothing more: the
// toolbar takes no click until the job is done, and the preview closes after it.
TEST_F(SettingCodes, TwoQuickClicksOnPrintPrintOnce) {
    const wxString filePrinter = wxT("Print to File");
    platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "print", Utf8(filePrinter));
    SetPrintJobRunner(SlowPrinter);
    Start({.serialScanner = true});
    OpenOnline(wxT("ZEPH-HS100"));
    // A changed setting for the sheet: same-code reread turned over.
    const wxString before = CurrentValue(wxT("RRDENA"));
    ClickAt(RowValue(wxT("RRDENA")), "same-code reread");
    ASSERT_TRUE(WaitFor([&] { return Setting(wxT("RRDENA"))->m_currentValue != before; }, "the setting changed"));
    OpenSettingCodeWindow();
    ClickId(CBarCodeDlg::kTab1DId);
    ASSERT_TRUE(WaitFor([] { return SettingCodeWindow()->CurrentPage() == SettingCodeWindow()->Page1D(); }, "the 1-D page"));
    ClickId(CSettingCodePage::kPrintId);
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CPreviewPrintDlg*>(ModalDialog()) != nullptr; }, "the print preview"));
    const Spot print = OnUi<Spot>([] { return FindControlById(CPreviewPrintDlg::kPrintId); });
    ASSERT_TRUE(print.found);
    Shot("preview");

    ClickAt(print, "打印");
    ASSERT_TRUE(WaitFor([] { return g_jobs > 0; }, "the job at the printer"));
    // The second click, where 打印 is, while the printer works.
    ClickAtPoint(print.Centre(), "打印 again");
    EXPECT_FALSE(OnUi<bool>([] { return FindControlById(CPreviewPrintDlg::kPrintId).enabled; }))
        << "打印 takes clicks while the job is under way";
    g_printerDone = true;
    ASSERT_TRUE(WaitFor([] { return !dynamic_cast<CPreviewPrintDlg*>(ModalDialog()); }, "the preview closed after the job"));
    Settle();
    EXPECT_EQ(g_jobs.load(), 1);
    EXPECT_EQ(g_jobPrinter, Utf8(filePrinter));
    EXPECT_EQ(MessageShown(), "");
    EXPECT_TRUE(OnUi<bool>([] { return SettingCodeWindow() != nullptr; }));
    LeaveDroppingChanges();
    SetPrintJobRunner({});
}

// What a tab of the setting-code window shows, read off the screen: the face
// beside its caption, its foot, and the hue of its caption's strokes.
struct TabLook {
    bool read = false;
    bool whiteFace = false;   // the chosen tab's face beside its caption; the strip's grey otherwise
    bool blueFoot = false;    // the chosen tab's blue line along its bottom edge
    bool blueText = false;    // dark-blue strokes
    bool blackText = false;   // strokes without a hue
    std::string Describe() const {
        return std::string(whiteFace ? "white face" : "grey face") + (blueFoot ? ", blue foot" : ", no blue foot") +
               (blueText ? ", dark-blue text" : blackText ? ", black text" : ", text of no clear colour");
    }
};

TabLook LookOfTab(const wxImage& shown) {
    TabLook look;
    if (!shown.IsOk() || shown.GetWidth() < 40 || shown.GetHeight() < 20) return look;
    look.read = true;
    const int w = shown.GetWidth(), h = shown.GetHeight();
    const auto blueness = [&](int x, int y) {
        return int(shown.GetBlue(x, y)) - std::max(int(shown.GetRed(x, y)), int(shown.GetGreen(x, y)));
    };
    // A tab is 30 pixels wider than its caption, which starts at its left edge.
    const int faceX = w - 8;
    look.whiteFace =
        shown.GetRed(faceX, h / 2) >= 248 && shown.GetGreen(faceX, h / 2) >= 248 && shown.GetBlue(faceX, h / 2) >= 248;
    look.blueFoot = blueness(w / 2, h - 2) > 60;
    long strokes = 0, hue = 0;
    for (int y = 4; y < h - 8; ++y)
        for (int x = 1; x < w - 20; ++x) {
            if (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) >= 3 * 120) continue;
            ++strokes;
            hue += blueness(x, y);
        }
    look.blueText = strokes >= 10 && hue / strokes > 40;
    look.blackText = strokes >= 10 && std::abs(hue / strokes) < 10;
    return look;
}

class SettingCodeTabs : public SettingCodes, public ::testing::WithParamInterface<const char*> {
protected:
    // Both tabs as the screen shows them.
    std::pair<TabLook, TabLook> TabsShown() {
        const std::pair<wxRect, wxRect> at = OnUi<std::pair<wxRect, wxRect>>([] {
            CBarCodeDlg* window = SettingCodeWindow();
            return window ? std::make_pair(window->FindWindow(CBarCodeDlg::kTab1DId)->GetScreenRect(),
                                           window->FindWindow(CBarCodeDlg::kTab2DId)->GetScreenRect())
                          : std::make_pair(wxRect(), wxRect());
        });
        return {LookOfTab(ScreenPart(at.first)), LookOfTab(ScreenPart(at.second))};
    }
    static bool Chosen(const TabLook& tab) { return tab.whiteFace && tab.blueFoot && tab.blueText; }
    static bool AtRest(const TabLook& tab) { return tab.read && !tab.whiteFace && !tab.blueFoot && tab.blackText; }
};

// The tab of the page shown is drawn as chosen (white face, blue foot, dark-blue
// caption) and the other as at rest (the strip's grey, a black caption), whichever
// tab has the keyboard: judged on the pixels the screen shows, the pointer away
// from both.
TEST_P(SettingCodeTabs, TheTabOfThePageShownIsDrawnApartFromTheOther) {
    Start({.language = GetParam(), .serialScanner = true});
    OpenOnline(wxT("ZEPH-HS100"));
    OpenSettingCodeWindow();
    if (HasFatalFailure()) return;
    const wxRect page = OnUi<wxRect>([] { return SettingCodeWindow()->Page2D()->GetScreenRect(); });
    const struct {
        int click;  // 0: as the window opens
        bool twoDimensional;
    } steps[] = {{0, true}, {CBarCodeDlg::kTab1DId, false}, {CBarCodeDlg::kTab2DId, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.twoDimensional ? "the 2-D page shown" : "the 1-D page shown");
        if (step.click) ClickId(step.click);
        Input().MoveTo(page.x + page.width / 2, page.y + page.height - 10);
        // The screen is read until it shows the tabs so, or the time is up.
        std::pair<TabLook, TabLook> tabs;
        bool drawn = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!drawn && std::chrono::steady_clock::now() < end) {
            Settle();
            tabs = TabsShown();
            const TabLook& chosen = step.twoDimensional ? tabs.second : tabs.first;
            const TabLook& other = step.twoDimensional ? tabs.first : tabs.second;
            drawn = Chosen(chosen) && AtRest(other);
            if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Shot(step.twoDimensional ? "2d-tab-chosen" : "1d-tab-chosen");
        EXPECT_TRUE(drawn) << "1-D tab: " << tabs.first.Describe() << "; 2-D tab: " << tabs.second.Describe();
    }
    LeaveDroppingChanges();
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingCodeTabs, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
