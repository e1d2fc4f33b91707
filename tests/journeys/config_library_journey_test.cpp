// The configuration library of a device whose read returned sets, as a user
// works with it: the library button of the top bar, the selection strip's Rename
// and Enable dialogs, the library view's grid, its copy bar and the code
// selection of a set. What reaches the device is read from the simulator's frames.
#include "ConfigWindowSteps.h"

#include "controls/LedPanels.h"
#include "pages/libraryui/GridCellPopups.h"
#include "pages/libraryui/LibraryDialogs.h"
#include "pages/libraryui/MultipleBarcodeAttributeDlg.h"
#include "pages/libraryui/MultipleConfigurationViewDlg.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/choice.h>
#include <wx/grid.h>

namespace journey {
namespace {

// Set 0 reads Code 128 and QR codes, set 1 Code 39 and QR codes, set 2 is off.
std::vector<sim::LibrarySet> ThreeSets() {
    return {{0, "Line A", true, 3, -1, -1, "SCNMOD0;FOCPOS2;C12ENA1;C39ENA0;QRCENA1;"},
            {1, "Line B", true, 2, -1, -1, "SCNMOD1;FOCPOS1;C12ENA0;C39ENA1;QRCENA1;"},
            {2, "Line C", false, 1, -1, -1, "SCNMOD2;FOCPOS0;C12ENA1;C39ENA1;QRCENA0;"}};
}

class ConfigLibrary : public ConfigWindowJourney {
protected:
    void StartWithSets() {
        Start({.serialScanner = true});
        if (HasFatalFailure()) return;
        GiveLibrary(ThreeSets());
    }
    // The text of the page strip's library button.
    wxString LibraryButtonText() {
        return OnUi<wxString>([] {
            CSkinButton* button = ProgramWindow()->PageStrip()->FindButton(IDB_DEVICE_LIBRARY);
            return button ? button->GetLabel() : wxString();
        });
    }
    // Chooses an entry of a drop-down list as a user does: opens it, moves down
    // `downs` entries from the selected one and takes it.
    void Choose(int id, int downs) {
        ClickPlaced(id);
        for (int i = 0; i < downs; ++i) Key("Down");
        Key("Return");
    }
    wxString SelectionOf(int id) {
        return OnUi<wxString>([id] {
            auto* choice = dynamic_cast<wxChoice*>(FindControlById(id).window);
            return choice ? choice->GetStringSelection() : wxString();
        });
    }
    // The screen rectangle of a library grid cell (empty when not shown).
    wxRect CellRect(int row, int column) {
        return OnUi<wxRect>([row, column] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            wxGrid* grid = w && w->LibraryView() ? w->LibraryView()->Grid() : nullptr;
            if (!grid || !IsVisible(grid) || !Placed(grid->GetGridWindow())) return wxRect();
            const wxRect cell = grid->CellToRect(row, column);
            wxWindow* area = grid->GetGridWindow();
            return wxRect(area->ClientToScreen(grid->CalcScrolledPosition(cell.GetTopLeft())), cell.GetSize());
        });
    }
    wxString CellText(int row, int column) {
        return OnUi<wxString>([row, column] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            return w && w->LibraryView() ? w->LibraryView()->Grid()->GetCellValue(row, column) : wxString();
        });
    }
    // The last set of `number` the device received after frame `from`.
    bool LastSetReceived(size_t from, int number, sim::LibrarySet& out, sim::ScannerSim* device = nullptr) {
        bool found = false;
        for (const sim::LibrarySet& set : SetsReceived(from, device))
            if (set.number == number) {
                out = set;
                found = true;
            }
        return found;
    }
    // The grid row that shows a command of the sets (-1 when none does).
    int RowOf(const wxString& command) {
        return OnUi<int>([command] {
            CMultipleConfigurationViewDlg* view = ShownDeviceWindow()->LibraryView();
            for (int row = 0; view && row < view->Grid()->GetNumberRows(); ++row)
                if (const CCmdNameXmlInfo* item = view->CellItem(row, 1); item && item->m_commandName == command)
                    return row;
            return -1;
        });
    }
    void ClickCell(int row, int column, const std::string& what) {
        wxRect cell;
        ASSERT_TRUE(WaitFor([&] { return !(cell = CellRect(row, column)).IsEmpty(); }, what + " shown", 5000));
        ClickAtPoint(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2), what);
    }
    // A toggle switch of the modal code-selection dialog, by the caption of its row.
    void ClickCodeSwitch(const wxString& caption) {
        const wxRect at = OnUi<wxRect>([caption] {
            auto* dialog = dynamic_cast<CMultipleBarcodeAttributeDlg*>(ModalDialog());
            if (!dialog) return wxRect();
            wxRect found;
            std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
                for (wxWindow* child : w->GetChildren()) {
                    if (auto* check = dynamic_cast<CCheckButton*>(child); check && found.IsEmpty() &&
                                                                          check->GetLabel() == caption && IsVisible(check))
                        found = VisibleScreenRect(check);
                    walk(child);
                }
            };
            walk(dialog);
            return found;
        });
        ASSERT_FALSE(at.IsEmpty()) << "the switch of " << caption;
        ClickAtPoint(wxPoint(at.x + at.width / 2, at.y + at.height / 2), "the switch of " + std::string(caption.utf8_str()));
    }
};

TEST_F(ConfigLibrary, RenameRefusesABadNameAndTheNewNameGoesWithTheSetsNextSend) {
    StartWithSets();
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    EXPECT_TRUE(OnUi<bool>([] { return TopBarShows(IDB_DEVICE_LIBRARY); })) << "配置库 for a device with sets";
    EXPECT_EQ(LibraryButtonText(), wxString(L"配置库(启用)"));
    // The strip lists the current settings and the three sets; the first set is chosen.
    ASSERT_TRUE(WaitForControl(wxString(L"重命名")));
    Choose(CLibSelectDlg::kList, 1);
    ASSERT_EQ(SelectionOf(CLibSelectDlg::kList), wxT("Line A"));
    const size_t beforeRename = Frames(Scanner()).size();

    // An empty name is refused with its message, and the dialog stays.
    ClickPlaced(CLibSelectDlg::kRename);
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CLibRenameDlg*>(ModalDialog()) != nullptr; }, "the rename dialog", 5000));
    ClickPlaced(CLibRenameDlg::kEdit);
    Key("End");
    Key("Home", "Shift_L");
    Key("Delete");
    ClickPlaced(wxID_OK);
    ASSERT_TRUE(WaitFor([] { return FrontNativeDialog().shown; }, "the message about the name", 5000));
    EXPECT_TRUE(OnUi<NativeDialog>([] { return FrontNativeDialog(); }).text.Contains(wxString(L"名称不能为空!")));
    Shot("empty-name-refused");
    Key("Return");
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CLibRenameDlg*>(ModalDialog()) != nullptr && !NativeDialogShown(); },
                        "the rename dialog still open", 5000));
    // A good name, typed with blanks around it and a ";" inside, is taken trimmed.
    ClickPlaced(CLibRenameDlg::kEdit);
    Type("  Line;D  ");
    ClickPlaced(wxID_OK);
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CLibRenameDlg*>(ModalDialog()) == nullptr; }, "the rename dialog gone", 5000));
    EXPECT_TRUE(WaitFor([this] { return SelectionOf(CLibSelectDlg::kList) == wxT("LineD"); }, "LineD in the strip", 5000));
    EXPECT_TRUE(SetsReceived(beforeRename).empty()) << "a rename sends nothing";

    // The library view shows the new name when it is shown, and back again.
    ClickPlaced(IDB_DEVICE_LIBRARY);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow() && ShownDeviceWindow()->View() == IDB_DEVICE_LIBRARY; },
                        "the library view", 5000));
    EXPECT_TRUE(WaitFor([this] { return CellText(0, 1) == wxT("LineD"); }, "LineD in the grid", 5000));
    Shot("library-view");
    ClickPlaced(IDB_DEVICE_QUICK);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_QUICK; }, "the quick view again", 5000));

    // The enable dialog: switching the set off sends that set at once, with its new name.
    const size_t beforeSwitch = Frames(Scanner()).size();
    ClickPlaced(CLibSelectDlg::kEnable);
    ASSERT_TRUE(WaitFor([] { return FindWindowWhere([](wxWindow* w) { return dynamic_cast<CLibEnableDlg*>(w); }).found; },
                        "the enable switches", 5000));
    Shot("enable-switches");
    ClickPlaced(CLibEnableDlg::kFirstRowId + 1);
    sim::LibrarySet sent;
    ASSERT_TRUE(WaitFor([&] { return LastSetReceived(beforeSwitch, 0, sent); }, "set 0 sent", 10000));
    EXPECT_EQ(sent.name, "LineD");
    EXPECT_FALSE(sent.enabled);
    EXPECT_TRUE(Received(Scanner(), "#MPCADD", beforeSwitch)) << "sent as a temporary setting";
    for (const sim::LibrarySet& other : SetsReceived(beforeSwitch)) EXPECT_EQ(other.number, 0) << "only the switched set";
    // Set 1 off as well: no set is enabled any more, and the top bar says so.
    ClickPlaced(CLibEnableDlg::kFirstRowId + 3);
    ASSERT_TRUE(WaitFor([&] { return LastSetReceived(beforeSwitch, 1, sent) && !sent.enabled; }, "set 1 sent off", 10000));
    EXPECT_TRUE(WaitFor([this] { return LibraryButtonText() == wxString(L"配置库(禁用)"); }, "配置库(禁用)", 5000));
    ReturnHomeKeepingChanges();
}

TEST_F(ConfigLibrary, LibraryViewCopiesASetAndEditsItsCodeSelection) {
    StartWithSets();
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    ClickPlaced(IDB_DEVICE_LIBRARY);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_LIBRARY; }, "the library view", 5000));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(CellText(0, k + 1), wxString::FromUTF8(ThreeSets()[size_t(k)].name));
    Shot("grid");

    // Copy: set 0 ("Line A", after the current settings) onto set 1 ("Line B").
    Choose(CMultipleConfigurationViewDlg::kSourceList, 1);
    ASSERT_EQ(SelectionOf(CMultipleConfigurationViewDlg::kSourceList), wxT("Line A"));
    // The target list: the current settings, then Line B and Line C.
    Choose(CMultipleConfigurationViewDlg::kTargetList, 1);
    ASSERT_EQ(SelectionOf(CMultipleConfigurationViewDlg::kTargetList), wxT("Line B"));
    size_t before = Frames(Scanner()).size();
    ClickPlaced(CMultipleConfigurationViewDlg::kCopyButton);
    sim::LibrarySet sent;
    ASSERT_TRUE(WaitFor([&] { return LastSetReceived(before, 1, sent); }, "set 1 sent after the copy", 10000));
    EXPECT_NE(sent.commands.find("SCNMOD0"), std::string::npos) << sent.commands;
    EXPECT_NE(sent.commands.find("C39ENA0"), std::string::npos) << sent.commands;

    // The code selection of set 0: Code 39 switched on, confirmed with OK.
    const wxString codes = CellText(2, 1);
    ClickCell(2, 1, "the 1-D codes of set 0");
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CMultipleBarcodeAttributeDlg*>(ModalDialog()) != nullptr; },
                        "the code selection", 5000));
    Shot("code-selection");
    before = Frames(Scanner()).size();
    ClickCodeSwitch(wxT("Code 39"));
    ClickPlaced(wxID_OK);
    ASSERT_TRUE(WaitFor([&] { return LastSetReceived(before, 0, sent); }, "set 0 sent after OK", 10000));
    EXPECT_NE(sent.commands.find("C39ENA1"), std::string::npos) << sent.commands;
    const wxString confirmed = CellText(2, 1);
    EXPECT_NE(confirmed, codes);
    EXPECT_TRUE(confirmed.Contains(wxT("Code 39"))) << confirmed;

    // Cancel drops the edit: nothing is sent and the cell stays.
    ClickCell(2, 1, "the 1-D codes of set 0 again");
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CMultipleBarcodeAttributeDlg*>(ModalDialog()) != nullptr; },
                        "the code selection again", 5000));
    before = Frames(Scanner()).size();
    ClickCodeSwitch(wxT("Code 128"));
    ClickPlaced(wxID_CANCEL);
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CMultipleBarcodeAttributeDlg*>(ModalDialog()) == nullptr; },
                        "the code selection closed", 5000));
    Settle();
    EXPECT_TRUE(SetsReceived(before).empty());
    EXPECT_EQ(CellText(2, 1), confirmed);
    ReturnHomeKeepingChanges();
}

// The cells whose value is edited in a pop-up, on a fixed reader whose sets
// carry the LED selection and the image pre-processing: OK keeps the edit.
TEST_F(ConfigLibrary, GridPopupsKeepTheirEditOnOk) {
    Start({.fixedReader = true});
    const std::string prepro = "1ZI3ZS2ZF5AC1ZF0AB0ZF0AA2ZI3ZS0ZF0AA0ZF0AA0ZF0AA";
    GiveLibrary({{0, "Line A", true, 3, -1, -1, "LEDSTA2;IMGPRE" + prepro + ";"},
                 {1, "Line B", true, 2, -1, -1, "LEDSTA14;IMGPRE" + prepro + ";"}},
                FixedReader());
    OpenDevice(wxT("ZEPH-VZ470"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    ClickPlaced(IDB_DEVICE_LIBRARY);
    ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow()->View() == IDB_DEVICE_LIBRARY; }, "the library view", 5000));
    const int led = RowOf(wxT("LEDSTA")), steps = RowOf(wxT("IMGPRE"));
    ASSERT_GE(led, 0);
    ASSERT_GE(steps, 0);
    auto popup = [] { return dynamic_cast<CGridCtrlBaseDlg*>(ModalDialog()); };

    // The LED pop-up: an LED that is off, clicked on the device's picture, is lit;
    // OK sends the set with the new value, which the cell shows, and the pop-up
    // shows the LED lit when it opens again.
    ClickCell(led, 1, "the LED cell of set 0");
    ASSERT_TRUE(WaitFor([&] { return popup() != nullptr; }, "the LED pop-up", 5000));
    Shot("led-popup");
    auto panel = [&] { return popup() ? dynamic_cast<CLedBasePanel*>(popup()->Content()) : nullptr; };
    struct Led {
        int index = -1;
        wxPoint at;
        wxWindow* panel = nullptr;
    };
    const Led off = OnUi<Led>([&] {
        Led l;
        CLedBasePanel* p = panel();
        for (int i = 0; p && i < p->LedCount() && l.index < 0; ++i) {
            if (p->States().IsLit(i) || p->Regions(i).empty()) continue;
            const std::vector<wxPoint>& area = p->Regions(i).front();
            wxPoint middle;
            for (const wxPoint& corner : area) middle += corner;
            middle = wxPoint(middle.x / static_cast<int>(area.size()), middle.y / static_cast<int>(area.size()));
            if (!PointInPolygon(area, middle)) continue;
            l = {i, p->ClientToScreen(middle), p};
        }
        return l;
    });
    ASSERT_GE(off.index, 0) << "an LED that is off on the picture";
    const std::string ledBefore = Utf8(CellText(led, 1));
    size_t before = Frames(FixedReader()).size();
    ClickAtPoint(off.at, "LED " + std::to_string(off.index) + " on the picture", 1, off.panel);
    ASSERT_TRUE(WaitFor([&] { return panel() && panel()->States().IsLit(off.index); }, "the LED lit"));
    Shot("led-lit");
    ClickPlaced(wxID_OK);
    ASSERT_TRUE(WaitFor([&] { return popup() == nullptr; }, "the LED pop-up closed by OK", 5000));
    sim::LibrarySet sent;
    ASSERT_TRUE(WaitFor([&] { return LastSetReceived(before, 0, sent, FixedReader()); }, "set 0 sent", 10000));
    const size_t at = sent.commands.find("LEDSTA");
    ASSERT_NE(at, std::string::npos) << sent.commands;
    const std::string ledSent = sent.commands.substr(at + 6, sent.commands.find(';', at) - at - 6);
    EXPECT_NE(ledSent, ledBefore);
    EXPECT_TRUE(WaitFor([&] { return Utf8(CellText(led, 1)) == ledSent; }, "the cell showing " + ledSent, 5000));
    ClickCell(led, 1, "the LED cell of set 0 again");
    ASSERT_TRUE(WaitFor([&] { return panel() != nullptr; }, "the LED pop-up again", 5000));
    EXPECT_TRUE(OnUi<bool>([&] { return panel()->States().IsLit(off.index); }));
    ClickPlaced(wxID_OK);
    ASSERT_TRUE(WaitFor([&] { return popup() == nullptr; }, "the LED pop-up closed", 5000));

    // The pre-processing pop-up: a step's method changed and confirmed reaches the set.
    ClickCell(steps, 1, "the pre-processing cell of set 0");
    ASSERT_TRUE(WaitFor([&] { return popup() != nullptr; }, "the pre-processing pop-up", 5000));
    Shot("prepro-popup");
    const int choice = OnUi<int>([&] {
        std::function<int(wxWindow*)> first = [&](wxWindow* w) -> int {
            for (wxWindow* child : w->GetChildren()) {
                if (dynamic_cast<wxChoice*>(child) && IsVisible(child) && child->IsEnabled()) return child->GetId();
                if (const int id = first(child)) return id;
            }
            return 0;
        };
        return popup() ? first(popup()) : 0;
    });
    ASSERT_NE(choice, 0) << "a choice of the pre-processing editor";
    before = Frames(FixedReader()).size();
    ClickPlaced(choice);
    Key("Down");
    Key("Return");
    ClickPlaced(wxID_OK);
    ASSERT_TRUE(WaitFor([&] { return popup() == nullptr; }, "the pre-processing pop-up closed by OK", 5000));
    ASSERT_TRUE(WaitFor([&] { return LastSetReceived(before, 0, sent, FixedReader()); }, "set 0 sent", 10000));
    EXPECT_EQ(sent.commands.find("IMGPRE" + prepro + ";"), std::string::npos) << sent.commands;
    EXPECT_NE(sent.commands.find("IMGPRE"), std::string::npos) << sent.commands;
    ReturnHomeKeepingChanges();
}

}  // namespace
}  // namespace journey
