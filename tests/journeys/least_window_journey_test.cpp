// The configuration window in a main window made as small as it goes, as a user
// makes it on a 1366 x 768 screen (restored, its right and bottom edges dragged
// far in), in Chinese and in English: every button of both strips and of the
// image toolbar shows whole where it stands, 保存到设备 there writes a changed
// setting to the device, and every toolbar button there does what it does. The
// window widened again step by step keeps every button whole on the way.
#include "ConfigWindowSteps.h"
#include "CrawlScreen.h"
#include "ShownWhole.h"
#include "TextFit.h"

#include "common/Artifacts.h"

#include "controls/GroupControls.h"
#include "imaging/ui/ImageCfgDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "sim/images/SimImageDevice.h"

#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace journey {
namespace {

using Toolbar = CImageControlPlayDlg;

CImageOptDlg* ShownImagePanel() {
    CDeviceMainDlg* w = ShownDeviceWindow();
    return w ? w->ImagePanel() : nullptr;
}

CPlayButton* ToolbarButton(int id) {
    CImageOptDlg* panel = ShownImagePanel();
    return panel && panel->Toolbar() ? panel->Toolbar()->Button(id) : nullptr;
}

// A button as it draws itself, at its own size, and where the screen shows it
// (user-interface thread).
struct OwnLook {
    std::string name;
    wxRect onScreen;
    wxImage drawn;
    bool caption = false;  // a strip button, which shows its caption
};

OwnLook LookOf(wxWindow* window) {
    OwnLook look;
    auto* button = dynamic_cast<CSkinButtonWindow*>(window);
    if (!button || !button->IsShownOnScreen()) return look;
    look.name = Utf8(NameOf(button));
    look.caption = dynamic_cast<CSkinButton*>(button) != nullptr;
    const wxSize size = button->GetClientSize();
    if (size.x <= 0 || size.y <= 0) return look;
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        button->Render(dc, wxRect(size));
    }
    look.drawn = bitmap.ConvertToImage();
    look.onScreen = wxRect(button->ClientToScreen(wxPoint(0, 0)), size);
    return look;
}

// The name field of the toolkit's file chooser when it has the keyboard and part
// of its text chosen (`whole`: all of it), as a save chooser offers its name.
bool NameChosenInChooser(bool whole) {
    GtkFileChooser* chooser = ShownFileChooser();
    if (!chooser) return false;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(chooser));
    if (!GTK_IS_WINDOW(top) || !gtk_window_is_active(GTK_WINDOW(top))) return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    if (!focus || !GTK_IS_ENTRY(focus)) return false;
    int from = 0, to = 0;
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(focus), &from, &to) || to <= from) return false;
    const int length = int(g_utf8_strlen(gtk_entry_get_text(GTK_ENTRY(focus)), -1));
    return !whole || (from == 0 && to == length);
}

// Whether a strip button's caption (and icon) stands clear of its edges: dark ink
// that runs to the button's left or right edge is a caption the button cuts off.
bool CaptionInside(const wxImage& shown) {
    const int w = shown.GetWidth(), h = shown.GetHeight();
    int first = w, last = -1;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const unsigned char* p = shown.GetData() + 3 * (size_t(y) * size_t(w) + size_t(x));
            if ((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000 < 100) {
                first = std::min(first, x);
                last = std::max(last, x);
                break;
            }
        }
    return last >= 0 && first >= 3 && last <= w - 4;
}

// What a user must find whole in the window: the shown buttons of both strips, of
// the quick view's tabs and of the image toolbar (user-interface thread).
std::vector<wxWindow*> ButtonsToSee() {
    std::vector<wxWindow*> out;
    CDeviceMainDlg* w = ShownDeviceWindow();
    if (!w) return out;
    std::vector<CSkinButtonsStatic*> strips = {w->FirstStrip(), w->SecondStrip()};
    if (w->QuickRight() && w->QuickRight()->Tabs()) strips.push_back(w->QuickRight()->Tabs());
    for (CSkinButtonsStatic* strip : strips)
        for (CSkinButton* b : strip->Buttons())
            if (b->IsShownOnScreen()) out.push_back(b);
    if (CImageOptDlg* panel = w->ImagePanel(); panel && panel->IsShownOnScreen())
        for (wxWindow* c : panel->Toolbar()->GetChildren())
            if (dynamic_cast<CPlayButton*>(c) && c->IsShown()) out.push_back(c);
    return out;
}

// Whether `check`, run on the journey's thread (it reads the screen), holds within
// `timeoutMs`: the program settles between tries, drawing what it has to draw.
bool Within(int timeoutMs, const std::function<bool()>& check) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() > end || !ProgramRunning()) return false;
        Settle();
    }
}

class LeastWindow : public ConfigWindowJourney, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const { return std::string(GetParam()).substr(0, 2); }

    // The main window made as small as it goes, as the crawl's parts at the least
    // size make it: 800 x 600.
    void MakeLeast() {
        const MainWindowResized sizes = MakeMainWindowAsSmallAsItGoes(
            [this](const wxPoint& at, const std::string& step, wxWindow* target) {
                ClickAtPoint(at, step, 1, target);
                Settle();
            },
            [this](const wxPoint& from, const wxPoint& to, const std::string& step) {
                Note(step);
                Input().MoveTo(from.x, from.y);
                Settle();
                PacedDrag(from, to);
                Settle();
            });
        Note("the main window " + std::to_string(sizes.before.width) + "x" + std::to_string(sizes.before.height) +
             " made " + std::to_string(sizes.after.width) + "x" + std::to_string(sizes.after.height));
        ASSERT_TRUE(WaitFor([] { return ProgramWindow()->GetSize() == wxSize(800, 600); },
                            "the main window at its least size, 800 x 600"));
    }

    // The right edge of the main window dragged to make it `width` wide.
    void Widen(int width) {
        const wxRect r = OnUi<wxRect>([] { return ProgramWindow()->GetScreenRect(); });
        const wxPoint from(r.GetRight(), r.y + r.height / 2), to(r.x + width - 1, r.y + r.height / 2);
        Note("drag the main window's right edge to make it " + std::to_string(width) + " wide");
        Input().MoveTo(from.x, from.y);
        Settle();
        PacedDrag(from, to);
        Settle();
        ASSERT_TRUE(WaitFor([width] { return ProgramWindow()->GetSize().x == width; },
                            "the main window " + std::to_string(width) + " wide"));
    }

    // Every button of the strips and of the toolbar shows on the screen as it draws
    // itself: one its window's edge cuts or another window covers shows something
    // else at its place.
    void ExpectEveryButtonWhole(const std::string& where) {
        Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
        std::string worst, cut;
        size_t seen = 0;
        wxImage worstDrawn, worstShown;
        const bool whole = Within(10000, [&] {
            worst.clear();
            cut.clear();
            const std::vector<OwnLook> looks = OnUi<std::vector<OwnLook>>([] {
                std::vector<OwnLook> out;
                for (wxWindow* b : ButtonsToSee()) out.push_back(LookOf(b));
                return out;
            });
            seen = looks.size();
            double most = 0;
            for (const OwnLook& look : looks) {
                const wxImage shown = look.onScreen.IsEmpty() ? wxImage() : ScreenPart(look.onScreen);
                const double d = Difference(look.drawn, shown, true);
                if (d > most) {
                    most = d;
                    worstDrawn = look.drawn;
                    worstShown = shown;
                    worst = look.name + " differs from its own drawing in " + std::to_string(int(d * 1000) / 10.0) +
                            "% of its pixels";
                }
                if (look.caption && shown.IsOk() && !CaptionInside(shown)) cut += " " + look.name;
            }
            return most <= 0.02 && cut.empty();
        });
        Note(where + ": " + std::to_string(seen) + " buttons, the least like its own drawing: " + worst);
        Shot(where);
        if (!whole && worstDrawn.IsOk()) {
            // The button least like its own drawing, as drawn and as shown.
            const std::string area = "journeys/" + std::filesystem::path(ReportDir()).filename().string();
            testenv::SaveArtifact(worstDrawn, area, where + "-worst-drawn.png");
            if (worstShown.IsOk()) testenv::SaveArtifact(worstShown, area, where + "-worst-shown.png");
        }
        EXPECT_TRUE(whole) << where << ": " << worst << (cut.empty() ? "" : "; captions cut by their button's edge:" + cut);
        EXPECT_GE(seen, size_t(10)) << where;
        // Nothing else of the window cut by an edge or too narrow for its text.
        const std::vector<TextFitFinding> unfit = OnUi<std::vector<TextFitFinding>>([] {
            TextFitMemory memory;
            return TextsThatDoNotFit(ShownDeviceWindow(), memory);
        });
        for (const TextFitFinding& f : unfit) ADD_FAILURE() << where << ": " << f.id << " (" << f.detail << ")";
    }

    // The toolbar's button, clicked where it shows.
    void ClickToolbar(int id, const std::string& what) {
        const Spot spot = OnUi<Spot>([id] {
            Spot s;
            CPlayButton* b = ToolbarButton(id);
            if (!b || !b->IsShownOnScreen()) return s;
            s.window = b;
            s.rect = VisibleScreenRect(b);
            s.found = !s.rect.IsEmpty();
            return s;
        });
        ASSERT_TRUE(spot.found) << what << " is not shown";
        ClickAtPoint(spot.Centre(), "the image toolbar's " + what, 1, spot.window);
    }

    // The image view as the screen shows it.
    wxImage ViewOnScreen() {
        const wxRect r = OnUi<wxRect>([] {
            CImageOptDlg* panel = ShownImagePanel();
            return panel ? VisibleScreenRect(panel->View()) : wxRect();
        });
        return ScreenPart(r);
    }
    // The view once two looks in a row, the program settled between them, agree:
    // a picture and the codes drawn over it as they stay.
    wxImage SettledView() {
        Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
        wxImage was = ViewOnScreen(), now;
        Within(10000, [&] {
            Settle();
            now = ViewOnScreen();
            const bool same = Difference(was, now) == 0;
            was = now;
            return same;
        });
        return was;
    }
    int ZoomStep() {
        return OnUi<int>([] { return ShownImagePanel()->View()->ZoomStep(); });
    }
    // The view's picture drawn anew after a zoom: it differs from `was` (`differs`)
    // or shows it again.
    bool ViewShows(const wxImage& was, bool differs, const std::string& what) {
        // The pointer off the toolbar: no tool tip over the picture.
        Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
        double d = 0;
        const bool seen = Within(10000, [&] {
            d = Difference(was, ViewOnScreen());
            return differs ? d > 0.05 : d < 0.01;
        });
        Note(what + ": the view differs in " + std::to_string(int(d * 1000) / 10.0) + "% of its pixels");
        return seen;
    }

    wxString Text(const wchar_t* key, const wchar_t* chinese) {
        return OnUi<wxString>([&] { return TranslateText(key, wxString(chinese)); });
    }
    // The message in front says `text` (user-interface thread).
    static bool MessageShown(const wxString& text) {
        wxWindow* modal = ModalDialog();
        if (auto* box = dynamic_cast<CMyMsgBox*>(modal)) return box->TextLabel()->GetLabel().Contains(text);
        if (auto* box = dynamic_cast<wxMessageDialog*>(modal)) return box->GetMessage().Contains(text);
        const NativeDialog native = FrontNativeDialog();
        return native.shown && native.message && native.text.Contains(text);
    }

    // 瞄准 (aiming) turned off by the first button of its row, which shows in the
    // smallest window too; the device takes it at once as a temporary setting.
    void TurnAimingOff() {
        const Spot off = OnUi<Spot>([] {
            Spot s;
            CCmdNameXmlInfo* item = Setting(wxT("AIMMOD"));
            auto* row = item ? dynamic_cast<COptionGroupControl*>(item->m_control) : nullptr;
            if (!row || row->GetButtonCount() == 0 || row->Options().front().value != wxT("0")) return s;
            auto* radio = dynamic_cast<wxRadioButton*>(row->GetButton(0));
            if (!radio || radio->GetValue()) return s;
            s.window = radio;
            s.rect = VisibleScreenRect(radio);
            s.found = !s.rect.IsEmpty();
            return s;
        });
        ASSERT_TRUE(off.found) << "the aiming's first button, not chosen";
        const size_t from = Frames(Scanner()).size();
        ClickAtPoint(off.Centre(), "the aiming's first button", 1, off.window);
        ASSERT_TRUE(WaitFor([&] { return Received(Scanner(), "#AIMMOD0", from); }, "the aiming previewed on the device"));
    }

    void SaveToDeviceWritesAChange() {
        ASSERT_EQ(Scanner()->Engine().Current("AIMMOD"), "1");
        TurnAimingOff();
        const Spot save = OnUi<Spot>([] {
            Spot s;
            for (CSkinButton* b : ShownDeviceWindow()->FirstStrip()->Buttons())
                if (b->GetButtonId() == CDeviceMainDlg::ID_SAVE_DEVICE) {
                    s.window = b;
                    s.rect = VisibleScreenRect(b);
                    s.found = !s.rect.IsEmpty();
                }
            return s;
        });
        ASSERT_TRUE(save.found) << "保存到设备 is not shown";
        const size_t from = Frames(Scanner()).size();
        ClickAtPoint(save.Centre(), "保存到设备", 1, save.window);
        const wxString saved = Text(L"ID_SAVE_OK", L"保存成功!");
        ASSERT_TRUE(WaitFor([&] { return Received(Scanner(), "@AIMMOD0", from) && MessageShown(saved); },
                            "the change written to the device and its message"));
        EXPECT_EQ(Scanner()->Engine().Current("AIMMOD"), "0");
        CloseFront();
        ASSERT_TRUE(WaitFor([] { return ModalDialog() == ProgramWindow(); }, "the message closed"));
    }

    void EveryToolbarButtonActs() {
        // Get image: a picture in the view.
        const wxImage empty = ViewOnScreen();
        const size_t shown = OnUi<size_t>([] { return ShownImagePanel()->ImagesShown(); });
        ClickToolbar(Toolbar::ID_GET, "get image");
        if (!WaitFor([&] { return ShownImagePanel()->ImagesShown() > shown; }, "a picture in the view")) {
            for (const std::string& f : Frames(Scanner())) Note("frame " + sim::FrameBody(f));
            FAIL();
        }
        EXPECT_TRUE(ViewShows(empty, true, "get image"));

        // Zoom in, zoom out and restore: the picture drawn larger, and back.
        const wxImage picture = SettledView();
        ClickToolbar(Toolbar::ID_ZOOM_IN, "zoom in");
        EXPECT_TRUE(ViewShows(picture, true, "zoom in"));
        EXPECT_EQ(ZoomStep(), 1);
        ClickToolbar(Toolbar::ID_ZOOM_OUT, "zoom out");
        EXPECT_TRUE(ViewShows(picture, false, "zoom out"));
        EXPECT_EQ(ZoomStep(), 0);
        ClickToolbar(Toolbar::ID_ZOOM_IN, "zoom in");
        ClickToolbar(Toolbar::ID_ZOOM_IN, "zoom in");
        EXPECT_TRUE(ViewShows(picture, true, "zoom in twice"));
        ClickToolbar(Toolbar::ID_RESTORE, "restore");
        EXPECT_TRUE(ViewShows(picture, false, "restore"));
        EXPECT_EQ(ZoomStep(), 0);

        // Auto-save on: the next picture is written to a file; then off again.
        ClickToolbar(Toolbar::ID_AUTOSAVE, "auto-save");
        ASSERT_TRUE(WaitFor([] { return ShownImagePanel()->Toolbar()->AutoSaveOn(); }, "auto-save on"));
        const size_t before = OnUi<size_t>([] { return ShownImagePanel()->ImagesShown(); });
        ClickToolbar(Toolbar::ID_GET, "get image");
        wxString written;
        ASSERT_TRUE(WaitFor(
            [&] {
                written = ShownImagePanel()->View()->ImageName();
                return ShownImagePanel()->ImagesShown() > before && !written.empty();
            },
            "the picture saved as it came"));
        EXPECT_TRUE(wxImage(written).IsOk()) << Utf8(written);
        ClickToolbar(Toolbar::ID_AUTOSAVE, "auto-save");
        ASSERT_TRUE(WaitFor([] { return !ShownImagePanel()->Toolbar()->AutoSaveOn(); }, "auto-save off"));

        // Save: the shown picture into the file the user names.
        const std::string path = ReportDir() + "/picture-" + Language() + ".png";
        std::remove(path.c_str());
        ClickToolbar(Toolbar::ID_SAVE, "save");
        // The chooser offers a name of its own: the whole of it chosen, as a user
        // does before typing another.
        ASSERT_TRUE(WaitFor([] { return NameChosenInChooser(false); }, "the file chooser offering a name"));
        Key("a", "Control_L");
        ASSERT_TRUE(WaitFor([] { return NameChosenInChooser(true); }, "the offered name chosen whole"));
        AnswerFileChooser(path);
        const wxString saved = Text(L"ID_SAVE_OK", L"保存成功!");
        ASSERT_TRUE(WaitFor([&] { return MessageShown(saved); }, "the picture saved"));
        CloseFront();
        const wxImage file(wxString::FromUTF8(path.c_str()));
        ASSERT_TRUE(file.IsOk()) << path;
        EXPECT_EQ(file.GetSize(), OnUi<wxSize>([] { return ShownImagePanel()->View()->Image().GetSize(); }));

        // Image settings: their dialog, closed again.
        ClickToolbar(Toolbar::ID_SETTINGS, "image settings");
        ASSERT_TRUE(WaitFor([] { return ModalOf<CImageCfgDlg>() != nullptr; }, "the image settings"));
        Shot("image-settings");
        CloseFront();
        ASSERT_TRUE(WaitFor([] { return ModalOf<CImageCfgDlg>() == nullptr; }, "the image settings closed"));

        // Trigger: the device is triggered.
        size_t from = Frames(Scanner()).size();
        ClickToolbar(Toolbar::ID_TRIGGER, "trigger");
        EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "SCNTRG1", from); }, "the trigger sent"));

        // Play: live pictures, with stop in its place; stop ends them.
        const size_t beforeLive = OnUi<size_t>([] { return ShownImagePanel()->ImagesShown(); });
        ClickToolbar(Toolbar::ID_PLAY, "play");
        ASSERT_TRUE(WaitFor([&] { return ShownImagePanel()->ImagesShown() >= beforeLive + 2; }, "live pictures"));
        ExpectEveryButtonWhole("live-" + Language());
        ClickToolbar(Toolbar::ID_STOP, "stop");
        ASSERT_TRUE(WaitFor([] { return !ShownImagePanel()->LiveRunning() && ToolbarButton(Toolbar::ID_PLAY)->IsShown(); },
                            "the live pictures stopped"));

        // Fold: the toolbar goes to its fold button at the view's right; unfold brings it back.
        const wxRect zoomOut = OnUi<wxRect>([] { return ToolbarButton(Toolbar::ID_ZOOM_OUT)->GetScreenRect(); });
        const OwnLook zoomOutLook = OnUi<OwnLook>([] { return LookOf(ToolbarButton(Toolbar::ID_ZOOM_OUT)); });
        ClickToolbar(Toolbar::ID_FOLD, "fold");
        EXPECT_TRUE(Within(10000, [&] { return Difference(zoomOutLook.drawn, ScreenPart(zoomOut), true) > 0.2; }))
            << "zoom out still shows where it stood";
        ClickToolbar(Toolbar::ID_UNFOLD, "unfold");
        ExpectEveryButtonWhole("unfolded-" + Language());
    }

    sim::SimImageDevice camera_;
};

TEST_P(LeastWindow, SaveToDeviceAndEveryToolbarButtonActThere) {
    Start({.language = Language(), .serialScanner = true});
    ASSERT_FALSE(HasFatalFailure());
    // The scanner's camera gives its pictures.
    camera_.Install(*Scanner());
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    ASSERT_FALSE(HasFatalFailure());
    MakeLeast();
    ASSERT_FALSE(HasFatalFailure());
    ExpectEveryButtonWhole("least-" + Language());
    SaveToDeviceWritesAChange();
    ASSERT_FALSE(HasFatalFailure());
    EveryToolbarButtonActs();
    ASSERT_FALSE(HasFatalFailure());
    // The quick view in the smallest window.
    ClickPlaced(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view"));
    ExpectEveryButtonWhole("quick-least-" + Language());
    ClickPlaced(IDB_DEVICE_PARAMETERS);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_PARAMETERS; }, "the settings view"));
    // Wider step by step, up to where the strips stand side by side as on a full screen.
    for (int width : {880, 960, 1040, 1120, 1200, 1300}) {
        Widen(width);
        ASSERT_FALSE(HasFatalFailure());
        ExpectEveryButtonWhole(std::to_string(width) + "-wide-" + Language());
    }
    EXPECT_FALSE(OnUi<bool>([] { return ShownDeviceWindow()->LastLayout().stripsStacked; }));
}

INSTANTIATE_TEST_SUITE_P(Languages, LeastWindow, ::testing::Values("cn_1366x768", "en_1366x768"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace journey
