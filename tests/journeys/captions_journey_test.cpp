// What a user reads whole and where dialogs come up, in Chinese and in English:
// the row captions of the OCR reader's pages (its focus editor among them) and of
// the fixed reader's network page, offline, and the OCR line-rule editor's labels,
// each inside the room its control gives it, on the screens users have; the title
// of the toolkit's small message boxes whole in the window manager's title bar;
// the image settings centred over the configuration window; Escape closing the
// read-statistics history; and a letter typed over a number field's selection
// leaving it chosen, so that the next digit replaces it.
#include "ConfigWindowSteps.h"
#include "TextFit.h"

#include "batch/ui/DeviceStatisticsDlg.h"
#include "batch/ui/DeviceStatisticsHistoryViewDlg.h"
#include "batch/ui/DeviceUpgradeDlg.h"
#include "controls/OcrControls.h"
#include "description/GroupNameXmlInfo.h"
#include "devices/DeviceStatistics.h"
#include "imaging/ui/ImageCfgDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"

#include <gtk/gtk.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

namespace journey {
namespace {

std::string PlaceText(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The language of a test's parameter ("cn", "en_1366x768").
template <class Base>
class InLanguage : public Base, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const { return std::string(GetParam()).substr(0, 2); }
    bool Chinese() const { return Language() == "cn"; }
    wxString Text(const wchar_t* cn, const wchar_t* en) const { return wxString(Chinese() ? cn : en); }
};

std::string CaptionsParamName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

// ---------------------------------------------------------------- captions

class WholeCaptions : public InLanguage<ConfigWindowJourney> {
protected:
    static CPageDlg* CurrentPage() {
        CDeviceMainDlg* w = ShownDeviceWindow();
        return w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
    }
    // Every text `root` shows fits the room its control gives it, once the window
    // is laid out.
    void ExpectWhole(const std::string& where, const std::function<wxWindow*()>& root) {
        std::vector<TextFitFinding> unfit;
        Poll(
            [&] {
                wxWindow* w = root();
                if (!w || !LaidOut(w)) return false;
                TextFitMemory memory;
                unfit = TextsThatDoNotFit(w, memory);
                return unfit.empty();
            },
            5000);
        Shot(where);
        ASSERT_NE(OnUi<wxWindow*>(root), nullptr) << where;
        for (const TextFitFinding& f : unfit) ADD_FAILURE() << where << ": " << f.id << ", " << f.detail;
    }
    void ShowOfflinePage(const wxString& node, const wxString& page) {
        ShowPage(node, page);
        if (HasFatalFailure()) return;
        ExpectWhole("the page " + Utf8(node), [] { return static_cast<wxWindow*>(CurrentPage()); });
    }
};

// The OCR reader offline: its scanning page, with the focus editor's position
// and distance, in the parameter view and in the quick one; its OCR page's line
// rules, whose rule editor names the rule's type beside its choice.
TEST_P(WholeCaptions, OcrReaderPagesAndLineRuleEditor) {
    Start({.language = Language()});
    OpenOffline(Text(L"离线设备", L"Offline devices"), Text(L"固定式读码器", L"Fixed-mount readers"), wxT("ZEPH-OCR200"));
    if (HasFatalFailure()) return;
    ShowOfflinePage(Text(L"扫描", L"Scanning"), wxT("Scanning"));
    ShowOfflinePage(Text(L"快速扫描设置", L"Quick scanning"), wxT("Scanning"));
    ShowOfflinePage(Text(L"OCR 识别", L"OCR"), wxT("OCR"));
    if (HasFatalFailure()) return;

    // The line rules' editor, then a new rule's editor, for either type of rule.
    ClickAt(RowValue(wxT("INCORU")), "the line rules' button");
    ASSERT_TRUE(WaitFor([] { return ModalOf<CINCORUControlDlg>() != nullptr; }, "the line rules' editor"));
    ExpectWhole("the line rules' editor", [] { return static_cast<wxWindow*>(ModalOf<CINCORUControlDlg>()); });
    ClickId(CINCORUControlDlg::kAddId);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CINCORURuleControlDlg>() != nullptr; }, "the rule's editor"));
    const auto ruleEditor = [] { return static_cast<wxWindow*>(ModalOf<CINCORURuleControlDlg>()); };
    ExpectWhole("the rule's editor, a per-character check", ruleEditor);
    ClickId(CINCORURuleControlDlg::kTypeId);
    Key("Down");
    Key("Return");
    ASSERT_TRUE(WaitFor(
        [] {
            CINCORURuleControlDlg* dlg = ModalOf<CINCORURuleControlDlg>();
            return dlg && dlg->TypeName()->GetLabel() == wxString(OcrRuleTypeName(2));
        },
        "the whole-text match chosen"));
    ExpectWhole("the rule's editor, a whole-text match", ruleEditor);
    CloseFront();
    ASSERT_TRUE(WaitFor([] { return ModalOf<CINCORUControlDlg>() != nullptr; }, "back in the line rules' editor"));
    CloseFront();
    ASSERT_TRUE(WaitFor([] { return ModalOf<CINCORUControlDlg>() == nullptr; }, "the line rules' editor closed"));
}

// The fixed reader offline: the network page, whose result servers' keep-alive
// row is made of two parts with long captions.
TEST_P(WholeCaptions, FixedReaderNetworkPage) {
    Start({.language = Language()});
    OpenOffline(Text(L"离线设备", L"Offline devices"), Text(L"固定式读码器", L"Fixed-mount readers"), wxT("ZEPH-VZ470"));
    if (HasFatalFailure()) return;
    ShowOfflinePage(Text(L"网络", L"Network"), wxT("Network"));
    // The keep-alive's parts are among what was judged.
    EXPECT_TRUE(OnUi<bool>([] {
        CCmdNameXmlInfo* keepAlive = Setting(wxT("NETKAL"));
        if (!keepAlive || !keepAlive->m_nestedGroup) return false;
        for (CCmdNameXmlInfo* part : keepAlive->m_nestedGroup->m_items)
            if (auto* row = dynamic_cast<CControlBase*>(part->m_control); row && row->GetLabel())
                if (!VisibleScreenRect(row->GetLabel()).IsEmpty()) return true;
        return false;
    })) << "the keep-alive's parts are not in sight";
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeCaptions,
                         ::testing::Values("cn_1366x768", "en_1366x768", "cn_1600x1000", "en_1600x1000"), CaptionsParamName);

// ---------------------------------------------------------------- message box titles

// The window manager's title font, as the settings it runs with name it (Debian's
// openbox settings, with which the journeys' displays run it), as Pango reads it.
std::string TitleFont() {
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    const std::string rc = text.str();
    const std::regex active(R"(<font place="ActiveWindow">\s*<name>([^<]*)</name>\s*<size>([^<]*)</size>)"
                            R"(\s*(?:<!--[^>]*-->\s*)?<weight>([^<]*)</weight>)");
    if (std::regex_search(rc, m, active)) return m[1].str() + " " + m[3].str() + " " + m[2].str();
    return "sans bold 8";
}

// The toolkit's message box shown, as the X server and the window manager show
// it: its title, its text, its frame and the height of its title bar, and the
// title's width in the window manager's title font (user-interface thread).
struct TitleBar {
    wxString title, text;
    wxRect frame;
    int barHeight = 0, titleWidth = 0;
};

TitleBar ShownMessageBoxTitle() {
    TitleBar bar;
    GtkWidget* box = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && !box; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) box = GTK_WIDGET(l->data);
    g_list_free(all);
    if (!box) return bar;
    const NativeDialog shown = FrontNativeDialog();
    if (!shown.message || shown.rect.IsEmpty()) return bar;
    bar.title = shown.title;
    bar.text = shown.text;
    bar.frame = shown.rect;
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(box), &x, &y);
    bar.barHeight = y - bar.frame.y;
    PangoLayout* layout = gtk_widget_create_pango_layout(box, bar.title.utf8_str());
    PangoFontDescription* font = pango_font_description_from_string(TitleFont().c_str());
    pango_layout_set_font_description(layout, font);
    pango_layout_get_pixel_size(layout, &bar.titleWidth, nullptr);
    pango_font_description_free(font);
    g_object_unref(layout);
    return bar;
}

// Whether the title shows whole: the bar centres it, and keeps on each side room
// for three of its squares (the window's icon on one side, the buttons to
// minimise, maximise and close on the other).
bool TitleWhole(const TitleBar& bar) {
    return bar.barHeight > 0 && bar.frame.width >= bar.titleWidth + 2 * 3 * bar.barHeight;
}

class MessageTitles : public InLanguage<ConfigWindowJourney> {
protected:
    // The box that says `text` shows its title whole; it is then closed.
    void ExpectTitleWhole(const wxString& text, const std::string& where) {
        TitleBar bar;
        ASSERT_TRUE(WaitFor(
            [&] {
                bar = ShownMessageBoxTitle();
                return bar.text == text && bar.barHeight > 0;
            },
            "the message " + Utf8(text)));
        Poll([&] { return TitleWhole(bar = ShownMessageBoxTitle()); }, 5000);
        Shot(where);
        EXPECT_EQ(Utf8(bar.title), "Vendrix") << where;
        EXPECT_TRUE(TitleWhole(bar)) << where << ": the box's frame " << PlaceText(bar.frame) << " under a title bar "
                                     << bar.barHeight << " high, for a title " << bar.titleWidth << " wide in "
                                     << TitleFont();
        CloseFront();
        ASSERT_TRUE(WaitFor([] { return !FrontNativeDialog().shown; }, "the message closed"));
    }
};

TEST_P(MessageTitles, SmallBoxesShowTheirTitleWhole) {
    Start({.language = Language(), .serialScanner = true});
    // The single device's firmware upgrade started without a file.
    ChooseDevice(wxT("SIM0001"));
    ClickPlaced(CHomePageDlg::IDC_UPGRADE);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CDeviceUpgradeDlg>() != nullptr; }, "the upgrade dialog"));
    ClickId(CDeviceUpgradeDlg::kUpdateId);
    ExpectTitleWhole(Text(L"文件不能为空?", L"Choose a firmware file first."), "no firmware file");
    CloseFront();
    ASSERT_TRUE(WaitFor([] { return ModalOf<CDeviceUpgradeDlg>() == nullptr; }, "the upgrade dialog closed"));

    // A save to the device.
    OpenDevice(wxT("SIM0001"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    Click(Text(L"保存到设备", L"Save to devices"));
    ExpectTitleWhole(Text(L"保存成功!", L"Saved!"), "saved");
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageTitles, ::testing::Values("cn", "en"), CaptionsParamName);

// ---------------------------------------------------------------- places and keys

class PlacesAndKeys : public InLanguage<MonitoringSteps<ConfigWindowJourney>> {};

// 图像参数 from the image toolbar comes up centred over the configuration window,
// its first time after the program starts and again.
TEST_P(PlacesAndKeys, ImageSettingsComeUpCentredOverTheConfigurationWindow) {
    Start({.language = Language(), .fixedReader = true});
    ChooseDevice(wxT("SIMFX0001"));
    ClickPlaced(kHomeParameters);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow() != nullptr; }, "the configuration window", 60000));
    wxRect placed, over;
    const auto centred = [&] {
        std::tie(placed, over) = OnUi<std::pair<wxRect, wxRect>>([] {
            CImageCfgDlg* dialog = ModalOf<CImageCfgDlg>();
            CDeviceMainDlg* window = ShownDeviceWindow();
            if (!dialog || !dialog->IsShownOnScreen() || !window) return std::make_pair(wxRect(), wxRect());
            return std::make_pair(ShownFrame(dialog), window->GetScreenRect());
        });
        const wxPoint off = placed.GetPosition() + placed.GetSize() / 2 - (over.GetPosition() + over.GetSize() / 2);
        // The program centres the dialog with the frame the toolkit knows then; the
        // window manager's title bar, learnt once the dialog shows, may move its
        // middle by part of the bar's height. A dialog left at the screen's corner
        // stands hundreds of pixels off.
        constexpr int kFrameSlack = 12;
        return !placed.IsEmpty() && std::abs(off.x) <= kFrameSlack && std::abs(off.y) <= kFrameSlack;
    };
    for (const std::string opening : {"first", "second"}) {
        SCOPED_TRACE(opening + " opening");
        ClickPlaced(CImageControlPlayDlg::ID_SETTINGS);
        ASSERT_TRUE(WaitFor([] { return ModalOf<CImageCfgDlg>() != nullptr; }, "the image settings"));
        Poll(centred, 10000);
        // Where it stays once the program and the window manager are done with it.
        Settle();
        const bool atRest = centred();
        Shot("image-settings-" + opening);
        EXPECT_TRUE(atRest) << "the dialog stands at " << PlaceText(placed) << " over the window at " << PlaceText(over);
        CloseFront();
        ASSERT_TRUE(WaitFor([] { return ModalOf<CImageCfgDlg>() == nullptr; }, "the image settings closed"));
    }
}

// The read-statistics window's history (查看) closes by Escape.
TEST_P(PlacesAndKeys, EscapeClosesTheReadStatisticsHistory) {
    Start({.language = Language(), .fixedReader = true});
    OpenMonitoring(wxT("SIMFX0001"));
    if (HasFatalFailure()) return;
    // The link shows once the reader's counts do.
    wxRect view;
    ASSERT_TRUE(WaitFor(
        [&] {
            auto* window = dynamic_cast<CDeviceStatisticsDlg*>(
                FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceStatisticsDlg*>(w) != nullptr; }).window);
            CDeviceStatistics* panel = window ? window->StatisticsPanel() : nullptr;
            if (!panel || !panel->m_statisticsShown || panel->Links().view.IsEmpty() || !LaidOut(panel)) return false;
            view = wxRect(panel->ClientToScreen(panel->Links().view.GetTopLeft()), panel->Links().view.GetSize());
            return true;
        },
        "the reader's counts with the history's link", 30000));
    ClickAtPoint(wxPoint(view.x + view.width / 2, view.y + view.height / 2), "the history's link");
    ASSERT_TRUE(WaitFor([] { return ModalOf<CDeviceStatisticsHistoryViewDlg>() != nullptr; }, "the history"));
    Shot("history");
    Key("Escape");
    EXPECT_TRUE(WaitFor([] { return ModalOf<CDeviceStatisticsHistoryViewDlg>() == nullptr; }, "the history closed by Escape"));
}

// A number field: its number chosen, a letter typed over it changes nothing, and
// the digit typed next takes the number's place; the device gets it when the
// field is left.
TEST_P(PlacesAndKeys, ALetterTypedOverANumberFieldsSelectionLeavesItChosen) {
    Start({.language = Language(), .serialScanner = true});
    OpenDevice(wxT("SIM0001"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    ShowPage(Text(L"扫描", L"Scanning"), wxT("Scanning"));
    const Spot field = RowValue(wxT("RRDDLY"));
    ASSERT_TRUE(field.found) << "the reread delay's field";
    ClickAt(field, "the reread delay's field");
    Key("End");
    Key("Home", "Shift_L");
    const auto shown = [] {
        auto* edit = dynamic_cast<wxTextCtrl*>(RowSpot(wxT("RRDDLY")).window);
        return edit ? Utf8(edit->GetValue()) : std::string("(no field)");
    };
    ASSERT_EQ(OnUi<std::string>(shown), "1500");
    const size_t from = Frames(Scanner()).size();
    Type("a");
    Type("5");
    EXPECT_TRUE(WaitFor([&] { return shown() == "5"; }, "the field showing 5")) << "it shows " << OnUi<std::string>(shown);
    Key("Tab");
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "RRDDLY5", from); }, "the new delay at the device"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PlacesAndKeys, ::testing::Values("cn", "en"), CaptionsParamName);

}  // namespace
}  // namespace journey
