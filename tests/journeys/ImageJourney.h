#pragma once
// What the journeys of a device's image side share: a fixed reader of the VZ470
// family with the simulated camera (pictures with a QR code), whose link carries
// images and whose scan monitor reports a read every 200 ms while it is on; its
// configuration window opened from the home page, and the reads a journey makes
// of what the window shows.
#include "JourneySteps.h"

#include "app/VendrixDlg.h"
#include "connection/SaveCfg.h"
#include "description/CadmriMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "devicewindow/DeviceMainDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "pages/ui/ControlBase.h"
#include "shell/dialogs/MyMsgBox.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"
#include "sim/images/SimImageDevice.h"

namespace journey {

// Top-bar buttons of the main window and the strip buttons of the configuration window.
enum : int { kHomeButton = 3020, kQuickViewButton = 3021, kParametersButton = 1355, kQuickButton = 1356 };

// The configuration window shown, or null (user-interface thread).
inline CDeviceMainDlg* ConfigurationWindow() {
    return dynamic_cast<CDeviceMainDlg*>(
        FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; }).window);
}

// Its image panel, or null (user-interface thread).
inline CImageOptDlg* WindowImagePanel() {
    CDeviceMainDlg* w = ConfigurationWindow();
    return w ? w->ImagePanel() : nullptr;
}

// Where the row of a setting shows its value (its combo box, its field), on the
// screen; empty when the row is not shown (user-interface thread).
inline wxRect ValueRectOf(const wchar_t* command) {
    CDeviceMainDlg* w = ConfigurationWindow();
    CCmdNameXmlInfo* item = w ? w->Command().GetPageDescription()->FindCommand(command) : nullptr;
    auto* row = item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
    wxWindow* value = row ? row->GetValueWindow() : nullptr;
    return value && value->IsShownOnScreen() ? value->GetScreenRect() : wxRect();
}

// The program's own message box in front says `text` (user-interface thread).
inline bool MessageBoxSays(const wxString& text) {
    auto* box = dynamic_cast<CMyMsgBox*>(ModalDialog());
    return box && box->TextLabel()->GetLabel().Contains(text);
}

class ImageJourney : public Journey {
protected:
    // The fixed reader with its camera, images over its link and a scan monitor.
    void StartFixedReader(int triggerImageType = 0) {
        Start({.fixedReader = true});
        if (HasFatalFailure()) return;
        if (triggerImageType) camera_.SetTriggerType(triggerImageType);
        camera_.Install(*FixedReader());
        sim::CommandEngine& device = FixedReader()->Engine();
        // A USB serial link: the reader's pictures travel over it.
        device.SetCommand({"INTERF", "1", "0", "0-2", sim::SimCommand::Ok});
        device.SetCommand({"CADENA", "1", "0", "0-6", sim::SimCommand::Ok});
        FixedReader()->SetScanMonitorReads({sim::SimBarcode{}}, 200);
    }
    // From the home page: the device's node, then "parameter configuration" (or,
    // with `quick`, "quick configuration"). A networked device's node names it with
    // its address after it ("ZEPH-FR500_127.0.0.2").
    void OpenConfigurationWindow(const wxString& device = wxT("ZEPH-VZ470"), bool quick = false) {
        ChooseDevice(device);
        if (HasFatalFailure()) return;
        ClickId(quick ? kQuickButton : kParametersButton);
        ASSERT_TRUE(WaitFor([] { return ConfigurationWindow() != nullptr; }, "the configuration window", 60000));
    }
    // A settings file through the toolkit's file dialog of the window's strip
    // button that reads `caption`.
    void FileDialog(const wxString& caption, const std::string& path) {
        const Spot button =
            OnUi<Spot>([&] { return FindControl(caption, {ConfigurationWindow()->FirstStrip()}); });
        ASSERT_TRUE(button.found) << caption.utf8_string();
        ClickAt(button, "the strip's " + caption.utf8_string());
        AnswerFileChooser(path);
    }
    // The home page, the question about changed settings answered "No" (the device
    // gets its own values back): the window goes.
    void LeaveDroppingChanges() {
        ClickId(kHomeButton);
        if (FirstOf({[] { return FindControl(wxString(L"否")).found; }, [] { return HomePageBack(); }},
                    "the question whether to keep the changed settings, or the home page") == 0)
            Click(wxString(L"否"));
        ASSERT_TRUE(WaitFor([] { return HomePageBack(); }, "the configuration window gone", 30000));
    }
    // Chooses the entry `downs` rows below the current one in the combo box of the
    // setting's row: its arrow opens the list, the keys move and take the entry.
    void ChooseInCombo(const wchar_t* command, int downs) {
        wxRect combo;
        ASSERT_TRUE(WaitFor([&] { return !(combo = ValueRectOf(command)).IsEmpty(); },
                            "the combo box of " + wxString(command).utf8_string()));
        ClickAtPoint(wxPoint(combo.GetRight() - 8, combo.y + combo.height / 2),
                     "the arrow of the combo box of " + wxString(command).utf8_string());
        for (int i = 0; i < downs; ++i) Key("Down");
        Key("Return");
    }
    // The toolbar's "get image" button, then the picture in the view.
    void GetOneImage() {
        const size_t shown = OnUi<size_t>([] { return WindowImagePanel()->ImagesShown(); });
        ClickId(CImageControlPlayDlg::ID_GET);
        if (!WaitFor([&] { return WindowImagePanel()->ImagesShown() > shown; }, "a picture in the view")) {
            for (const std::string& f : Frames(FixedReader())) Note("frame " + sim::FrameBody(f));
            FAIL();
        }
    }
    // A drag with the left button, the toolkit taking each step before the next:
    // the press, the moves and the release as a hand makes them.
    void DragOn(const wxPoint& from, const wxPoint& to, const std::string& step) {
        Note("drag: " + step);
        Input().MoveTo(from.x, from.y);
        Settle();
        PacedDrag(from, to);
    }
    // The view's drawing area on the screen (the picture lies centred in it).
    wxRect PictureOnScreen() {
        return OnUi<wxRect>([] {
            CImageDeviceBarCodeStatic* view = WindowImagePanel()->View();
            const ViewRect r = view->Model().CurrentLayout().image;
            const wxPoint at = view->ClientToScreen(wxPoint(r.left, r.top));
            return wxRect(at.x, at.y, r.right - r.left, r.bottom - r.top);
        });
    }

    sim::SimImageDevice camera_;
};

}  // namespace journey
