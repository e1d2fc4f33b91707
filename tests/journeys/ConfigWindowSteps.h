#pragma once
// Steps shared by the journeys through a device's configuration window: opening
// it from the home page, reading which view and which top-bar buttons it shows,
// the row captions a pane shows, and a device that keeps a configuration library.
#include "JourneySteps.h"

#include "app/VendrixDlg.h"
#include "common/TestEnvironment.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "devicewindow/DeviceCfgQuickRightDlg.h"
#include "devicewindow/DeviceMainDlg.h"
#include "devices/DeviceMonitoringSelectDlg.h"
#include "devices/HomePageDlg.h"
#include "devices/TreeCtrlEx.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "pages/ui/ControlBase.h"
#include "shell/dialogs/MyMsgBox.h"
#include "shell/dialogs/UndoSaveInfoDlg.h"
#include "shell/widgets/Label.h"
#include "sim/CommandEngine.h"
#include "sim/LibraryRecords.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace journey {

// The home page's buttons that open the selected device's window.
enum : int { kHomeParameters = 1355, kHomeQuick = 1356 };

// The home page, when the main window shows it (user-interface thread).
inline CHomePageDlg* HomePage() {
    CVendrixDlg* main = ProgramWindow();
    return main ? dynamic_cast<CHomePageDlg*>(main->HomePlaceholder()->m_content) : nullptr;
}

// Whether the main window's top bar shows the button (user-interface thread).
inline bool TopBarShows(int id) {
    CVendrixDlg* main = ProgramWindow();
    return main && main->PageStrip() && FindControlById(id, {main->PageStrip()}).found;
}

// Whether the toolkit has put the window and its parents up to the top-level one
// where their layout says: it applies a new layout at its next frame, and a click
// before that lands where the window was (user-interface thread).
inline bool Placed(wxWindow* window) {
    for (wxWindow* w = window; w && !w->IsTopLevel(); w = w->GetParent()) {
        GtkAllocation at;
        gtk_widget_get_allocation(static_cast<GtkWidget*>(w->GetHandle()), &at);
        if (at.x != w->GetPosition().x || at.y != w->GetPosition().y || at.width != w->GetSize().x ||
            at.height != w->GetSize().y)
            return false;
    }
    return true;
}

// The captions of the rows a window shows (user-interface thread).
inline std::vector<wxString> RowCaptions(wxWindow* root) {
    std::vector<wxString> captions;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (!w->IsShown()) return;
        if (auto* label = dynamic_cast<CLabel*>(w))
            if (!label->GetLabel().empty()) captions.push_back(label->GetLabel());
        for (wxWindow* child : w->GetChildren()) walk(child);
    };
    if (root) walk(root);
    return captions;
}

// The value window of a setting's row (user-interface thread; null without one).
inline wxWindow* ValueWindowOf(const wxString& command) {
    CDeviceMainDlg* window = ShownDeviceWindow();
    CCmdNameXmlInfo* item = window ? window->Command().GetPageDescription()->FindCommand(command) : nullptr;
    auto* control = item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
    return control ? control->GetValueWindow() : nullptr;
}

class ConfigWindowJourney : public DeviceJourney {
protected:
    // The refresh button: the list as the devices announce themselves now.
    void RefreshHomeList() {
        const int done = OnUi<int>([] { return HomePage()->RefreshesDone(); });
        ClickId(CHomePageDlg::IDC_REFRESH);
        ASSERT_TRUE(WaitFor(
            [done] {
                CHomePageDlg* home = HomePage();
                return home->RefreshesDone() > done && !home->RefreshRunning() && !home->RebuildPending();
            },
            "the refreshed list", 30000));
    }
    // Selects the device on the home page and opens its window with a home-page
    // button; waits until the window shows `view`.
    void OpenDevice(const wxString& node, int homeButton, int view) {
        ChooseDevice(node);
        if (HasFatalFailure()) return;
        ClickPlaced(homeButton);
        ASSERT_TRUE(WaitFor(
            [view] {
                CDeviceMainDlg* w = ShownDeviceWindow();
                return w && w->View() == view;
            },
            "the configuration window in view " + std::to_string(view), 60000));
    }
    // Home by the top bar; the question whether to keep the changed settings is
    // answered with 是 (the device keeps them).
    void ReturnHomeKeepingChanges() {
        auto home = [] {
            CVendrixDlg* main = ProgramWindow();
            return main && ModalDialog() == main && main->HomePlaceholder()->IsShown();
        };
        ClickPlaced(IDB_HOME);
        if (FirstOf({[] { return dynamic_cast<CUndoSaveInfoDlg*>(ModalDialog()) != nullptr; }, home},
                    "the question whether to keep the changed settings, or the home page") == 0)
            ClickPlaced(CUndoSaveInfoDlg::kYesId);
        if (!WaitFor(home, "the home page again", 30000)) {
            const auto frames = Frames(Scanner());
            for (size_t i = frames.size() > 8 ? frames.size() - 8 : 0; i < frames.size(); ++i) Note("frame " + frames[i]);
        }
    }
    // A settings file opened by 打开 and the file chooser, up to the message that
    // the file was taken (left in front).
    ::testing::AssertionResult OpenSettingsFile(const std::string& path) {
        Click(wxString(L"打开"));
        AnswerFileChooser(path);
        if (WaitFor(
                [] {
                    auto* box = dynamic_cast<CMyMsgBox*>(ModalDialog());
                    return box && box->TextLabel()->GetLabel().Contains(wxString(L"导入配置成功"));
                },
                "the file taken"))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path << " not taken";
    }
    // Clicks the drop-down arrow of a quick pane's menu button (kQuickFocus,
    // kQuickLearning, ...) once the toolkit has put the button where it is shown.
    ::testing::AssertionResult ClickQuickButtonArrow(int button, const std::string& what) {
        wxRect arrow;
        if (!WaitFor(
                [&] {
                    CDeviceMainDlg* w = ShownDeviceWindow();
                    CPngMenuButton* menu = w && w->QuickPane() ? w->QuickPane()->Button(button) : nullptr;
                    if (!menu || !menu->IsShownOnScreen() || !Placed(menu)) return false;
                    const wxRect area = menu->GetDropDownArea();
                    if (area.IsEmpty()) return false;
                    arrow = wxRect(menu->ClientToScreen(area.GetTopLeft()), area.GetSize());
                    return true;
                },
                what))
            return ::testing::AssertionFailure() << what << " not shown";
        ClickAtPoint(wxPoint(arrow.x + arrow.width / 2, arrow.y + arrow.height / 2), what);
        return ::testing::AssertionSuccess();
    }
    // Clicks a control once the toolkit has put it where it is shown.
    void ClickPlaced(int id, int waitMs = 10000) {
        WaitFor(
            [id] {
                const Spot spot = FindControlById(id);
                return spot.found && spot.enabled && Placed(spot.window);
            },
            "control " + std::to_string(id) + " in place", waitMs);
        ClickId(id, waitMs);
    }
    int View() {
        return OnUi<int>([] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            return w ? w->View() : 0;
        });
    }
    // A device keeps a library of these sets (before its window opens; the serial
    // scanner unless named).
    void GiveLibrary(const std::vector<sim::LibrarySet>& sets, sim::ScannerSim* device = nullptr) {
        std::vector<std::string> records;
        for (const sim::LibrarySet& set : sets) records.push_back(sim::EncodeLibrarySet(set));
        sim::SetLibrary((device ? device : Scanner())->Engine(), records, true);
    }
    // The library records the device received after frame `from`.
    std::vector<sim::LibrarySet> SetsReceived(size_t from, sim::ScannerSim* device = nullptr) {
        std::vector<sim::LibrarySet> sets;
        const std::vector<std::string> frames = Frames(device ? device : Scanner());
        for (size_t i = from; i < frames.size(); ++i)
            for (const std::string& record : sim::LibraryRecordsInFrame(frames[i])) {
                sim::LibrarySet set;
                if (sim::DecodeLibrarySet(record, set)) sets.push_back(set);
            }
        return sets;
    }
};

// The monitoring page as a user opens it, for the journeys of any device: 分析统计,
// the first device of the device choice ticked (it names `serial`), 确定.
template <class Base>
class MonitoringSteps : public Base {
protected:
    void OpenMonitoring(const wxString& serial) {
        this->ClickId(IDB_MONITORING);
        ASSERT_TRUE(this->WaitFor([] { return ModalOf<CDeviceMonitoringSelectDlg>() != nullptr; }, "the device choice"));
        const Spot box = OnUi<Spot>([] {
            CDeviceMonitoringSelectDlg* dlg = ModalOf<CDeviceMonitoringSelectDlg>();
            return TreeListCheckBox(dlg->Tree(), dlg->Tree()->GetFirstChild(dlg->RootItem()));
        });
        ASSERT_TRUE(box.found) << "the device offered for monitoring";
        EXPECT_TRUE(box.text.Contains(serial)) << Utf8(box.text);
        this->ClickAt(box, "tick the device");
        this->Shot("chosen");
        this->ClickId(wxID_OK);  // 确定, in the dialog's language
        ASSERT_TRUE(
            this->WaitFor([] { return ModalOf<CDeviceMonitoringSelectDlg>() == nullptr; }, "the device choice closed"));
    }
};

// A second handheld scanner attached beside the serial scanner, for the journeys
// of the batch pages: serial number SIM0002 on COM44, the shipped table with the
// current values `currents` gives; the home page takes it at its refresh (both
// scanners listed).
template <class Base>
class SecondScannerSteps : public Base {
protected:
    void TearDown() override {
        Base::TearDown();
        if (m_second) m_second->Stop();
    }
    void AttachSecondScanner(const std::map<std::string, std::string>& currents) {
        sim::CommandTable table;
        std::string error;
        ASSERT_TRUE(table.LoadDefault(&error)) << error;
        table.Find("QRYPSN")->current = "SIM0002";
        for (const auto& [name, value] : currents) table.Find(name)->current = value;
        m_second = std::make_unique<sim::ScannerSim>(std::move(table));
        ASSERT_TRUE(m_second->StartSerial(44, testenv::SettingsDir() + "/QxDataStream.ini", &error)) << error;
        const int done = OnUi<int>([] { return HomePage()->RefreshesDone(); });
        this->ClickId(CHomePageDlg::IDC_REFRESH);
        ASSERT_TRUE(this->WaitFor(
            [done] {
                CHomePageDlg* home = HomePage();
                if (home->RefreshesDone() <= done || home->RefreshRunning()) return false;
                int scanners = 0;
                for (const ShownItem& item : ItemsOf(home->Tree()))
                    scanners += item.kind == wxT("device tree node") && item.text.StartsWith(wxT("ZEPH-HS100\r\n"));
                return scanners == 2;
            },
            "both scanners on the home page", 30000));
    }
    std::unique_ptr<sim::ScannerSim> m_second;
};

}  // namespace journey
