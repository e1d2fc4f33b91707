// Every window and menu the program can show, in Chinese and in English: each
// caption, label, button text and menu item fits the rectangle it is drawn in,
// measured with the font it is drawn with; wrapped texts break only between
// words (or beside a CJK character); in English no shown text is Chinese. Pictures
// of the main ones are kept with the test artifacts.
#include "tests/app/gui/StripClick.h"
#include "app/AboutDlg.h"
#include "app/MainIds.h"
#include "app/ProgramTools.h"
#include "app/VendrixDlg.h"
#include "batch/ui/CmdDlg.h"
#include "batch/ui/DeviceLogDlg.h"
#include "common/RecordingUiServices.h"
#include "controls/SelfLearningDlg.h"
#include "common/PixelChecks.h"
#include "common/TestEnvironment.h"
#include "connection/NetDiscovery.h"
#include "devices/DeviceMonitoringSelectDlg.h"
#include "devices/HomePageDlg.h"
#include "devicewindow/QuickTestDlgs.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "platform/IniFile.h"
#include "settingcodes/gui/BarcodeToolQuickSelectionDlg.h"
#include "common/Artifacts.h"
#include "common/ScreenCapture.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/dialogs/FtpSettingsDlg.h"
#include "shell/dialogs/LocalConfigurationDlg.h"
#include "shell/dialogs/MyMsgBox.h"
#include "shell/dialogs/PasswordDlgs.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "sim/CommandTable.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/stattext.h>

#include <functional>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {

bool IsCjk(wxUniChar c) {
    const unsigned v = c.GetValue();
    return (v >= 0x2E80 && v <= 0x9FFF) || (v >= 0xF900 && v <= 0xFAFF) || (v >= 0xFF00 && v <= 0xFFEF);
}
bool HasCjk(const wxString& s) {
    for (wxUniChar c : s)
        if (IsCjk(c)) return true;
    return false;
}

// A text as a window shows it: where, the rectangle it must fit (its window's
// client area less what the window reserves beside the text) and its font.
struct ShownText {
    ShownText(const wxString& where_, const wxString& text_, const wxSize& box_, const wxFont& font_,
              bool wrapped_ = false)
        : where(where_), text(text_), box(box_), font(font_), wrapped(wrapped_) {}
    wxString where;
    wxString text;
    wxSize box;
    wxFont font;
    bool wrapped = false;  // the window wraps it to the box's width
    wxArrayString lines;   // for wrapped texts: the lines the window drew
    bool menuItem = false;
    bool separator = false;
};
// Texts the toolkit measures itself (its best size against the size given), or
// that need no room of their own (titles, tool tips, list entries).
const wxSize kAnyRoom(INT_MAX, INT_MAX);

// Fit, measured on a memory context with the text's own font.
void ExpectFits(const ShownText& t) {
    SCOPED_TRACE(t.where + wxT(": \"") + t.text + wxT("\""));
    wxBitmap bitmap(4, 4);
    wxMemoryDC dc(bitmap);
    dc.SetFont(t.font);
    if (t.separator) {
        EXPECT_LE(t.box.y, 3) << "a separator is a thin line";
        return;
    }
    if (t.menuItem) {
        wxString shown = t.text;
        shown.Replace(wxT("\t"), wxT("    "));
        const wxSize ext = dc.GetTextExtent(shown);
        EXPECT_GE(t.box.x, ext.x + 2 * 14) << "item narrower than its text and margins";
        EXPECT_GE(t.box.y, ext.y + 2 * 8) << "item lower than its text and margins";
        return;
    }
    if (!t.wrapped) {
        const wxSize ext = dc.GetMultiLineTextExtent(t.text);
        EXPECT_LE(ext.x, t.box.x) << "text " << ext.x << " wide in a box " << t.box.x << " wide";
        EXPECT_LE(ext.y, t.box.y) << "text " << ext.y << " high in a box " << t.box.y << " high";
        return;
    }
    // Wrapped: the lines drawn make up the text, break only between words or
    // beside a CJK character, and each fits the width; together they fit the height.
    ASSERT_FALSE(t.lines.empty());
    wxString rest = t.text;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        const wxString& line = t.lines[i];
        EXPECT_LE(dc.GetTextExtent(line).x, t.box.x) << "line \"" << line << "\"";
        ASSERT_TRUE(rest.StartsWith(line)) << "line \"" << line << "\" is not the text's next part";
        rest = rest.Mid(line.length());
        if (i + 1 == t.lines.size()) break;
        const bool atSpace = !rest.empty() && (rest[0] == ' ' || rest[0] == '\n');
        const bool besideCjk = (!line.empty() && IsCjk(line.Last())) || (!rest.empty() && IsCjk(rest[0]));
        EXPECT_TRUE(atSpace || besideCjk) << "broken inside a word after \"" << line << "\"";
        while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\n')) rest = rest.Mid(1);
    }
    EXPECT_LE(int(t.lines.size()) * dc.GetCharHeight(), t.box.y);
}

wxString Name(wxWindow* w) {
    return wxString(w->GetClassInfo() ? w->GetClassInfo()->GetClassName() : wxT("?")) +
           wxString::Format(wxT(" %d"), w->GetId());
}

// The texts of a window and its shown children.
void Collect(wxWindow* w, const wxString& where, std::vector<ShownText>& out) {
    if (!w->IsShown()) return;
    const wxString at = where + wxT(" / ") + Name(w);
    const wxSize client = w->GetClientSize();
    if (auto* label = dynamic_cast<CLabel*>(w)) {
        ShownText t{at, label->GetLabel(), client, label->GetFont(), true};
        wxBitmap bitmap(4, 4);
        wxMemoryDC dc(bitmap);
        dc.SetFont(label->GetFont());
        t.lines = WrapTextLines(dc, label->GetLabel(), client.x);
        out.push_back(t);
    } else if (auto* info = dynamic_cast<COnLineDeviceInfoStatic*>(w)) {
        if (info->Rows().Count() == 0) {
            ShownText t{at, info->HintText(), info->HintBox().GetSize(), info->HintFont(), true};
            t.lines = info->HintLines();
            out.push_back(t);
        }
    } else if (auto* strip = dynamic_cast<CSkinButtonsStatic*>(w)) {
        for (const auto& label : strip->Labels())
            out.emplace_back(ShownText{at + wxT(" label"), label->text, label->rect.GetSize(), strip->ButtonFont()});
    } else if (auto* skin = dynamic_cast<CSkinButtonWindow*>(w)) {
        if (!skin->GetLabel().empty()) {
            wxSize box = client;
            box.x -= 8;  // the face's edges
            if (dynamic_cast<CSkinButton*>(w)) box.x -= skin::ScaleToScreen(24);  // the page buttons' icon
            out.emplace_back(ShownText{at, skin->GetLabel(), box, skin->GetFont()});
        }
    } else if (auto* text = dynamic_cast<wxStaticText*>(w)) {
        // The toolkit's own measure of the label against the size it was given.
        ShownText t{at, text->GetLabel(), client, text->GetFont()};
        out.push_back(t);
        const wxSize best = text->GetBestSize();
        EXPECT_LE(best.x, w->GetSize().x) << at << " \"" << text->GetLabel() << "\"";
    } else if (auto* check = dynamic_cast<wxCheckBox*>(w)) {
        out.emplace_back(ShownText{at, check->GetLabel(), kAnyRoom, check->GetFont()});
        EXPECT_LE(check->GetBestSize().x, w->GetSize().x) << at << " \"" << check->GetLabel() << "\"";
    } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
        for (const wxString& item : choice->GetStrings())
            out.emplace_back(ShownText{at + wxT(" item"), item, kAnyRoom, choice->GetFont()});
        EXPECT_LE(choice->GetBestSize().x, w->GetSize().x) << at << " items wider than the list";
    } else if (auto* button = dynamic_cast<wxButton*>(w)) {
        out.emplace_back(ShownText{at, button->GetLabel(), kAnyRoom, button->GetFont()});
        EXPECT_LE(button->GetBestSize().x, w->GetSize().x) << at << " \"" << button->GetLabel() << "\"";
    }
    if (!w->GetToolTipText().empty())
        out.emplace_back(ShownText{at + wxT(" tip"), w->GetToolTipText(), kAnyRoom, w->GetFont()});
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(w))
        out.emplace_back(ShownText{at + wxT(" title"), top->GetTitle(), kAnyRoom, w->GetFont()});
    for (wxWindow* child : w->GetChildren()) Collect(child, at, out);
}

void CollectMenu(CMenuExPopup* popup, const CMenuEx& menu, const wxString& where, std::vector<ShownText>& out) {
    for (size_t i = 0; i < menu.Items().size(); ++i) {
        const CMenuEx::Item& item = menu.Items()[i];
        ShownText t{where + wxString::Format(wxT(" item %zu"), i), item.text, MenuExPopupItemRect(popup, i).GetSize(),
                    skin::MenuFont()};
        t.menuItem = true;
        t.separator = item.id == 0;
        out.push_back(t);
    }
}

class WindowTexts : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        // The home page's discovery stays on a loopback port nobody answers.
        DiscoveryOptions options;
        options.target = "127.0.0.1";
        options.listenAddress = "127.0.0.1";
        options.devicePort = testenv::FreeLoopbackPort();
        options.localAddresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
        CHomePageDlg::SetDiscoveryOptions(options);
        CHomePagePlaceholder::SetContentFactory([](wxWindow* parent) { return new CHomePageDlg(parent); });
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        // Serial ports of the test: the scanner simulator's pseudo-terminal only.
        ini = testenv::SettingsDir() + "/QxDataStream.ini";
        setenv("QXDS_INI", ini.c_str(), 1);
    }
    void TearDown() override {
        if (scanner) scanner->Stop();
        delete dlg;
        dlg = nullptr;
        Pump(50);
        CHomePagePlaceholder::SetContentFactory({});
        CHomePageDlg::SetDiscoveryOptions(DiscoveryOptions());
    }
    void Open(const char* lang) {
        g_programDir.clear();
        g_settingsDir.clear();
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", lang);
        dlg = new CVendrixDlg();
        dlg->OnInitDialog();
        RegisterProgramTools(*dlg);
        dlg->Show();
        auto* home = dynamic_cast<CHomePageDlg*>(dlg->HomePlaceholder()->m_content);
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return home->RefreshesDone() > 0 && !home->RefreshRunning(); }, 20000));
        Pump(100);
    }
    CHomePageDlg* Home() const { return dynamic_cast<CHomePageDlg*>(dlg->HomePlaceholder()->m_content); }

    void Save(const wxImage& image, const wxString& name) {
        testenv::SaveArtifact(image, "main-window", name.ToStdString(wxConvUTF8));
    }
    // Shows a menu button's menu, collects its items and keeps its picture.
    void CollectMenuOf(CSkinButtonsStatic* strip, int button, const wxString& name, const wxString& lang,
                       std::vector<ShownText>& out) {
        ClickStripButton(strip, button);
        Pump(150);
        ASSERT_NE(dlg->LastMenu(), nullptr) << name;
        CMenuExPopup* popup = dlg->LastPopup();
        ASSERT_NE(popup, nullptr);
        CollectMenu(popup, *dlg->LastMenu(), name, out);
        wxWindow* window = MenuExPopupWindow(popup);
        Save(testenv::CaptureScreenRect(window->GetScreenRect()), name + wxT("-") + lang + wxT(".png"));
        window->Hide();
        Pump(50);
    }
    static void ClickStripButton(CSkinButtonsStatic* strip, int id) {
        ASSERT_TRUE(apptest::ClickStripButton(strip, id)) << id;
    }
    // A dialog shown over the main window: its texts, and its picture.
    void CollectDialog(wxWindow* window, const wxString& name, const wxString& lang, std::vector<ShownText>& out,
                       bool picture = false) {
        window->Show();
        Pump(150);
        Collect(window, name, out);
        if (picture) Save(testenv::CaptureScreenRect(window->GetScreenRect()), name + wxT("-") + lang + wxT(".png"));
        window->Hide();
        Pump(50);
    }

    // A scanner on a serial port; the home page's next refresh finds it and shows
    // its information.
    void CollectSerialDeviceInfo(std::vector<ShownText>& out) {
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDefault());
        scanner = std::make_unique<sim::ScannerSim>(std::move(table));
        std::string error;
        ASSERT_TRUE(scanner->StartSerial(241, ini, &error)) << error;
        const int done = Home()->RefreshesDone();
        PostPrivateMessage(Home(), WM_HOME_REFRESH_LIST, 0, 0);
        ASSERT_TRUE(WaitUntil(
            [&] { return Home()->RefreshesDone() > done && Home()->Info()->Rows().Count() > 0; }, 20000));
        const CInfoRowList& rows = Home()->Info()->Rows();
        bool port = false;
        for (size_t i = 0; i < rows.Count(); ++i) {
            out.emplace_back(
                ShownText{wxT("device information caption"), rows.Row(i).caption, kAnyRoom, g_defaultFont});
            out.emplace_back(ShownText{wxT("device information value"), rows.Row(i).value, kAnyRoom, g_defaultFont});
            port = port || rows.Row(i).value.StartsWith(wxT("COM241"));
        }
        EXPECT_TRUE(port) << "the serial device's port line is listed";
        scanner->Stop();
        scanner.reset();
    }

    CRecordingUiServices ui;
    CVendrixDlg* dlg = nullptr;
    std::string ini;
    std::unique_ptr<sim::ScannerSim> scanner;
};

TEST_F(WindowTexts, EveryWindowAndMenuFitsInBothLanguages) {
    const bool chineseDrawn = testenv::ChineseIsDrawn();
    for (const char* lang : {"cn", "en"}) {
        if (std::string(lang) == "cn" && !chineseDrawn) continue;
        SCOPED_TRACE(lang);
        const wxString code = wxString::FromUTF8(lang);
        Open(lang);
        std::vector<ShownText> texts;

        // The main window with the home page, nothing chosen.
        Collect(dlg, wxT("main window"), texts);
        Save(testenv::CaptureWindow(dlg), wxT("home-") + code + wxT(".png"));

        // Its menus.
        CollectMenuOf(dlg->PageStrip(), IDB_OPTIONS_MENU, wxT("options-menu"), code, texts);
        CollectMenuOf(dlg->WindowStrip(), IDB_HELP_MENU, wxT("help-menu"), code, texts);
        CollectMenuOf(dlg->PageStrip(), IDB_TOOLS_MENU, wxT("tools-menu"), code, texts);

        // The dialogs it opens.
        {
            CLocalConfigurationDlg local(dlg, &dlg->TextTable());
            CollectDialog(&local, wxT("local-settings"), code, texts, true);
        }
        {
            CFtpSettingsDlg ftp(dlg);
            CollectDialog(&ftp, wxT("ftp-settings"), code, texts, true);
        }
        {
            CPermissionValidationDlg ask(dlg, dlg->TextTable().m_toolSettings);
            CollectDialog(&ask, wxT("administrator-password"), code, texts);
        }
        {
            CUserPwdEditDlg edit(dlg, dlg->TextTable().m_toolSettings);
            CollectDialog(&edit, wxT("password-edit"), code, texts);
        }
        {
            CBarcodeToolQuickSelectionDlg quick(dlg);
            CollectDialog(&quick, wxT("quick-selection"), code, texts);
        }
        {
            CAboutDlg about(dlg);
            CollectDialog(&about, wxT("about"), code, texts);
        }
        {
            CMyMsgBox box(dlg);
            const wxString text =
                TranslateText(wxT("ID_INIT_ERROR_RC"), wxT("打开资源文件失败,请确认程序是否正常安装!"));
            box.SetParams(dlg, text, wxString(), MB_OKCANCEL, 0, 1);
            box.OnInitBox();
            CollectDialog(&box, wxT("message-box"), code, texts);
        }

        // Dialogs of the configuration window's quick view, of the self-learning
        // parameters and of the monitoring page's device choice.
        {
            AutoTestParameters parameters;
            CTestAutoDlg test(dlg, nullptr, &parameters);
            CollectDialog(&test, wxT("auto-test"), code, texts);
        }
        {
            CTestAutoExDlg test(dlg, 1000);
            CollectDialog(&test, wxT("debug-test"), code, texts);
        }
        {
            CDeviceFocusCfgDlg focus(dlg);
            CollectDialog(&focus, wxT("focus-choice"), code, texts);
        }
        {
            CSelfLearningDlg learning(dlg);
            learning.Initialise();
            CollectDialog(&learning, wxT("self-learning"), code, texts);
        }
        {
            CDeviceMonitoringSelectDlg choose(dlg, DeviceRecordList{});
            CollectDialog(&choose, wxT("monitoring-choice"), code, texts);
        }

        // The port console page, through the tools menu's console command, and
        // the device log window.
        dlg->Dispatcher().OnCommand(ID_CMD_CONSOLE);
        CCmdDlg* console = nullptr;
        for (wxWindow* child : dlg->GetChildren())
            if (auto* page = dynamic_cast<CCmdDlg*>(child); page && page->IsShown()) console = page;
        EXPECT_NE(console, nullptr) << "the console command shows the port console page";
        if (console) {
            Pump(50);
            Collect(console, wxT("port-console"), texts);
            Save(testenv::CaptureWindow(dlg), wxT("console-") + code + wxT(".png"));
        }
        dlg->Dispatcher().OnSkinButtonClick(IDB_HOME);
        {
            CDeviceLogDlg log(dlg);
            log.OnInit();
            CollectDialog(&log, wxT("device-log"), code, texts);
        }

        // The home page with a serial device chosen.
        CollectSerialDeviceInfo(texts);

        for (const ShownText& t : texts) ExpectFits(t);
        if (code == wxT("en")) {
            // The languages on offer keep their own names.
            std::set<wxString> ownNames;
            for (const LanguageEntry& l : dlg->TextTable().m_languages) ownNames.insert(l.displayName);
            for (const ShownText& t : texts) {
                if (ownNames.count(t.text)) continue;
                EXPECT_FALSE(HasCjk(t.text)) << t.where << ": \"" << t.text << "\"";
            }
        }
        delete dlg;
        dlg = nullptr;
        Pump(50);
    }
    if (!chineseDrawn) GTEST_SKIP() << testenv::kChineseNotMeasured;
}

}  // namespace
