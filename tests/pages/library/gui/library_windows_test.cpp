// The library's windows under Xvfb: the selection strip, the enable switches, the
// rename dialog and the library view's grid, over a library of three sets.
#include "pages/libraryui/LibraryDialogs.h"
#include "pages/libraryui/MultipleBarcodeAttributeDlg.h"
#include "pages/libraryui/PageCmdNameXmlDlg.h"
#include "pages/libraryui/MultipleConfigurationViewDlg.h"

#define LIBRARY_TEST_SUPPORT_COMMAND_OBJECT
#define LIBRARY_TEST_SUPPORT_GRID
#include "library/LibraryTestSupport.h"
#include "common/RecordingUiServices.h"
#include "shell/widgets/CnLimitEditName.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <algorithm>

namespace {

using configrecord::RecordValues;

// Only set 0 is encoded as enabled. A group of 0 drops both the group and the task from the
// record; a group above 0 brings task 1 with it. The command order matters: COD128 stands at index
// 2, where the code selection test looks for it in the sent record.
wxString Record(int number, const wchar_t* name, int group) {
    RecordValues v;
    v.number = number;
    v.name = name;
    v.enabled = number == 0;
    v.retry = 3;
    v.hasGroup = v.hasTask = group > 0;
    v.group = group;
    v.task = 1;
    v.commands = {{wxT("EXPFET"), wxT("20")}, {wxT("BEPVOL"), wxT("1")}, {wxT("COD128"), wxT("1")}};
    return configrecord::Encode(v);
}

// Handling one event can post another, so a single pass could leave work queued. Five rounds let
// such chains finish before a test looks at the result.
void Drain() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// The window's messages as its host sees them.
class CHostFrame : public wxFrame {
public:
    // Private messages are kept as pairs of message number and lParam, menu commands by id alone.
    // Both lists only grow, so a test reads back() for the latest message or compares the whole
    // list to rule out extra entries.
    CHostFrame() : wxFrame(nullptr, wxID_ANY, wxT("library"), wxDefaultPosition, wxSize(900, 600)) {
        Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) { messages.push_back({e.GetMessage(), e.GetLParam()}); });
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    }
    std::vector<std::pair<int, intptr_t>> messages;
    std::vector<int> commands;
};

// The members initialise in the order they are declared, so `object` has to stay above `lib`,
// which refers into it. `device` collects the texts sent through the undo object, and `frame` is a
// new window for each test.
struct LibraryWindows : testing::Test {
    CLibraryObject object;
    CMultipleConfigurationMnt& lib = object.library;
    CRecordingQueue device;
    CRecordingUiServices ui;
    CHostFrame* frame = nullptr;

    // `groups` is only tested for zero. With 0 the sets have no image group; with any other number
    // Line is in group 1, and Belt and Desk share group 2. The sets are loaded before the command
    // records and the page, and the symbology names come last.
    void Load(int groups) {
        lib.LoadConfigurations(Record(0, L"Line", groups ? 1 : 0) + wxT("|") + Record(1, L"Belt", groups ? 2 : 0) +
                               wxT("|") + Record(2, L"Desk", groups ? 2 : 0));
        AddRecord(object, wxT("EXPFET"), wxT("10"), wxT("10"), wxT("1-1000"));
        AddRecord(object, wxT("BEPVOL"), wxT("1"), wxT("1"), wxT("0-2"));
        AddRecord(object, wxT("COD128"), wxT("0"), wxT("0"), wxT("0-1"));
        ASSERT_TRUE(LoadPage(object, {
            CommandXml("EXPFET", "RANGEEDIT"),
            CommandXml("BEPVOL", "COMBOBOX", "<SettingsList>0:Low|1:Medium|2:High</SettingsList>"),
            CommandXml("COD128", "RADIO", "<FriendlyText>Code 128</FriendlyText><SettingsList>0:Off|1:On</SettingsList>"),
        }));
        lib.LoadSymbologyNames({wxT("COD128")}, {});
    }
    void SetUp() override {
        // The index is a global that the selection strip changes, so each test starts by putting
        // it back to the current settings.
        g_currentConfigIndex = kCurrentSettingsIndex;
        object.undo.SetDeviceWindow(&device);
        object.undo.SetDeviceQueueEnabled(true);
        lib.SetCommandObject(&object, &object.undo);
        frame = new CHostFrame;
        frame->Show();
    }
    // wxWidgets delays the deletion of a top-level window after Destroy, so the events are drained
    // while the fixture's library still exists. The rename runner is static and would otherwise
    // carry over into the next test.
    void TearDown() override {
        frame->Destroy();
        Drain();
        CLibSelectDlg::SetRenameRunner(nullptr);
    }
    // The prefix "#MPCADD" has seven characters, so Mid(7) is the bare record. A text that is no
    // such record, or does not decode, becomes "<other>" instead of being dropped, so an
    // unexpected send still upsets the comparison.
    std::vector<wxString> SentNames() const {
        std::vector<wxString> names;
        for (const wxString& text : device.texts) {
            RecordValues v;
            names.push_back(text.StartsWith(wxT("#MPCADD")) && configrecord::Decode(text.Mid(7), v) ? v.name
                                                                                                    : wxT("<other>"));
        }
        return names;
    }
};

TEST_F(LibraryWindows, SelectionStripChoosesRenamesAndOpensTheSwitches) {
    Load(0);
    auto* strip = new CLibSelectDlg(frame, &lib);
    strip->SetSize(200, 120);
    // Row 0 is the current settings and the three sets follow, so row n stands for set n - 1.
    ASSERT_EQ(strip->List()->GetCount(), 4u);
    EXPECT_EQ(strip->List()->GetSelection(), 0);
    EXPECT_EQ(g_currentConfigIndex, kCurrentSettingsIndex);
    EXPECT_FALSE(strip->RenameButton()->IsEnabled());

    // SetSelection raises no event in wxWidgets, so the handler is called by hand. Row 2 is set 1,
    // and the message to the host carries that set number, not the row.
    strip->List()->SetSelection(2);
    strip->OnSelectionChanged();
    EXPECT_EQ(g_currentConfigIndex, 1);
    ASSERT_FALSE(frame->messages.empty());
    EXPECT_EQ(frame->messages.back(), std::make_pair(int(WM_LIBRARY_SHOW_SET), intptr_t(1)));

    // The runner answers in place of a modal dialog. `name` arrives as the present name and leaves
    // as the new one, and returning true accepts it.
    CLibSelectDlg::SetRenameRunner([](wxWindow*, CMultipleConfigurationMnt*, int number, wxString& name) {
        EXPECT_EQ(number, 1);
        EXPECT_EQ(name, wxT("Belt"));
        name = wxT("Conveyor");
        return true;
    });
    strip->OnRename();
    EXPECT_EQ(strip->List()->GetString(2), wxT("Conveyor"));
    EXPECT_EQ(lib.GetConfigName(1), wxT("Conveyor"));
    EXPECT_EQ(frame->messages.back().first, int(WM_LIBRARY_NAMES_CHANGED));
    // The new name is in the list and in the library by now, but the device has been sent nothing.
    EXPECT_TRUE(device.texts.empty());

    // The strip asks its host for the switches through a menu command. Comparing the whole list
    // also shows that neither the selection nor the rename issued one.
    strip->OnEnable();
    EXPECT_EQ(frame->commands, std::vector<int>{kLibraryEnableCommand});
}

TEST_F(LibraryWindows, RenameDialogKeepsTheUserUntilTheNamePasses) {
    Load(0);
    CLibRenameDlg dialog(frame, &lib, 2, wxT("Desk"));
    // One dialog for set 2 goes through all the cases. A null `message` leaves the wording
    // unchecked, though a refusal must still show exactly one message. `name` is the cleaned text,
    // compared only after acceptance: "  Line;A  " loses its outer spaces and the semicolon and
    // gives "LineA". "Desk" passes because it is the set's own name.
    struct Case {
        const wchar_t* typed;
        bool accepted;
        const wchar_t* message;
        const wchar_t* name;
    } cases[] = {
        {L" ; ", false, L"名称不能为空!", L""},
        {L"Belt", false, nullptr, L""},
        {L"库库库库库库库库库库库库库库库库库", false, L"名称太长!", L""},
        {L"库库库库库库库库库库库库库库库库", true, nullptr, L"库库库库库库库库库库库库库库库库"},
        {L"Desk", true, nullptr, L"Desk"},
        {L"  Line;A  ", true, nullptr, L"LineA"},
    };
    for (const Case& c : cases) {
        // ChangeValue, unlike SetValue, sends no text event, so the sample reaches TryAccept
        // without a change notification first.
        dialog.Edit()->ChangeValue(c.typed);
        ui.messages.clear();
        EXPECT_EQ(dialog.TryAccept(), c.accepted) << wxString(c.typed);
        EXPECT_EQ(ui.messages.size(), c.accepted ? 0u : 1u) << wxString(c.typed);
        if (c.message) {
            EXPECT_EQ(dialog.LastMessage(), wxString(c.message));
        }
        if (c.accepted) {
            EXPECT_EQ(dialog.Name(), wxString(c.name));
        } else {
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages[0].caption, wxT("Vendrix"));
        }
    }
}

TEST_F(LibraryWindows, EnableSwitchesWriteTheirSet) {
    Load(0);
    auto* dialog = new CLibEnableDlg(frame, &lib);
    ASSERT_EQ(dialog->Switches().size(), 3u);
    EXPECT_EQ(dialog->Switches()[0]->GetCheck(), 1);
    EXPECT_EQ(dialog->Switches()[2]->GetCheck(), 0);
    // SetCheck alters only the button; OnSwitch is what carries the state into set 2 and sends it.
    // The switches stand in set order, so index 2 is Desk.
    dialog->Switches()[2]->SetCheck(1);
    dialog->OnSwitch(dialog->Switches()[2]);
    EXPECT_EQ(SentNames(), std::vector<wxString>{wxT("Desk")});
    EXPECT_EQ(lib.GetConfiguration(2)->m_enable.m_currentValue, wxT("1"));
    // Here the library changes behind the open dialog, and RefreshSwitches has to bring the button
    // back in line with the set.
    lib.GetConfiguration(0)->m_enable.SetValue(wxT("0"));
    dialog->RefreshSwitches();
    EXPECT_EQ(dialog->Switches()[0]->GetCheck(), 0);
    dialog->Destroy();
}

TEST_F(LibraryWindows, GridShowsTheSetsAndSendsEveryEdit) {
    Load(1);
    auto* view = new CMultipleConfigurationViewDlg(frame, &lib);
    view->SetSize(frame->GetClientSize());
    Drain();
    wxGrid* grid = view->Grid();
    // Rows 0 to 6, then the settings; one column per set after the captions.
    ASSERT_EQ(grid->GetNumberCols(), 4);
    // Seven fixed rows are followed by EXPFET and BEPVOL. COD128 gets no row of its own: as a code
    // it appears by its friendly name in row 2.
    ASSERT_EQ(grid->GetNumberRows(), 9);
    EXPECT_EQ(grid->GetCellValue(0, 1), wxT("Line"));
    EXPECT_EQ(grid->GetCellValue(0, 3), wxT("Desk"));
    EXPECT_EQ(grid->GetCellValue(2, 1), wxT("Code 128"));
    EXPECT_EQ(grid->GetCellValue(7, 0), wxString());  // a setting without a caption
    // BEPVOL holds 1, which its settings list "0:Low|1:Medium|2:High" turns into the text shown.
    EXPECT_EQ(grid->GetCellValue(8, 2), wxT("Medium"));
    // The name and the toggle are closed to the grid's own editors; the toggle is worked through
    // OnCellClick instead. The retry count and the image group are edited in the cell.
    EXPECT_TRUE(grid->IsReadOnly(0, 1));
    EXPECT_TRUE(grid->IsReadOnly(1, 1));
    EXPECT_FALSE(grid->IsReadOnly(4, 1));
    EXPECT_FALSE(grid->IsReadOnly(5, 1));

    // Copy bar: the chosen source is not offered as a target.
    ASSERT_EQ(view->SourceList()->GetCount(), 4u);
    // Source row 2 is set 1, Belt, because row 0 is the current settings. The target list must
    // then hold the other three entries.
    view->SourceList()->SetSelection(2);
    view->OnSourceChanged();
    std::vector<wxString> targets;
    for (unsigned i = 0; i < view->TargetList()->GetCount(); ++i) targets.push_back(view->TargetList()->GetString(i));
    EXPECT_EQ(targets, (std::vector<wxString>{wxString(L"当前配置"), wxT("Line"), wxT("Desk")}));

    // A click beside the toggle's picture does nothing; on it, the set is sent.
    const wxRect cell = grid->CellToRect(1, 3);
    // The rectangle is computed from the cell's size alone, so it and the click points count from
    // the cell's own corner, not from the grid's. Column 3 is Desk, which starts disabled.
    const wxRect picture = CMultipleConfigurationViewDlg::TogglePictureRect(cell.GetSize());
    view->OnCellClick(1, 3, wxPoint(picture.GetRight() + 3, picture.y + 1));
    Drain();
    EXPECT_TRUE(device.texts.empty());
    view->OnCellClick(1, 3, picture.GetTopLeft() + wxPoint(1, 1));
    Drain();
    EXPECT_EQ(lib.GetConfiguration(2)->m_enable.m_currentValue, wxT("1"));
    EXPECT_EQ(SentNames(), std::vector<wxString>{wxT("Desk")});

    // The retry cell's editor caps at 255 and refuses letters.
    wxString shown;
    // Row 4, column 2 is Belt's retry count. From "9a99" the letter is refused, which leaves 999,
    // and that is cut to the maximum of 255.
    ASSERT_TRUE(TypeIntoNumberCell(grid, 4, 2, wxT("9a99"), &shown));
    EXPECT_EQ(shown, wxT("255"));
    Drain();
    EXPECT_EQ(lib.GetConfiguration(1)->m_retry.m_currentValue, wxT("255"));
    // The first send was Desk's toggle and the second is Belt's retry count. Desk takes over the
    // shared value too, but no third send follows for it.
    ASSERT_EQ(SentNames().size(), 2u);
    EXPECT_EQ(SentNames()[1], wxT("Belt"));
    // Belt and Desk share image group 2: the retry count goes to Desk as well.
    EXPECT_EQ(lib.GetConfiguration(2)->m_retry.m_currentValue, wxT("255"));

    // The image group cell reports the group change (3341): Line joins group 2 and
    // takes Belt's imaging values.
    lib.GetConfiguration(1)->FindItem(wxT("EXPFET"))->SetValue(wxT("44"));
    CCmdNameXmlInfo* group = view->CellItem(5, 1);
    ASSERT_NE(group, nullptr);
    group->SetValue(wxT("2"));
    // The message is queued, so nothing happens until Drain runs. It carries the item's address,
    // which therefore has to stay valid until then.
    PostPrivateMessage(view, WM_LIBRARY_GROUP_CHANGED, 1, reinterpret_cast<intptr_t>(group));
    Drain();
    EXPECT_EQ(lib.GetConfiguration(0)->FindItem(wxT("EXPFET"))->m_currentValue, wxT("44"));
    EXPECT_EQ(SentNames().back(), wxT("Line"));

    view->Destroy();
    Drain();
    EXPECT_FALSE(lib.AnyChanged()) << "closing the view reverts what was not saved";
}

// The code selection of a set: the rows edit copies, OK writes every row into the
// set and the view sends the set when its record changed; Cancel writes nothing.
TEST_F(LibraryWindows, CodeSelectionWritesTheSetOnlyWhenConfirmed) {
    Load(0);
    auto* view = new CMultipleConfigurationViewDlg(frame, &lib);
    view->SetSize(frame->GetClientSize());
    Drain();
    // The cases build on each other. The cancelled edit leaves "1", the confirmed one stores "0",
    // and the last confirms the same "0" again. `sends` is a running total, as device.texts is not
    // cleared between cases, so the last case still expects 1.
    struct Case {
        const char* what;
        bool confirm;
        const wxChar* typed;
        const wxChar* stored;
        size_t sends;
    } cases[] = {
        {"cancelled edit", false, wxT("0"), wxT("1"), 0},
        {"confirmed edit", true, wxT("0"), wxT("0"), 1},
        {"confirmed without change", true, wxT("0"), wxT("0"), 1},
    };
    for (const Case& c : cases) {
        bool seen = false;
        CCmdNameXmlInfo& set = *lib.GetConfiguration(1)->FindItem(wxT("COD128"));
        const wxString before = set.m_currentValue;
        // The page cell runs the dialog modally; the test answers it from inside
        // the modal loop, as a user would.
        wxTheApp->CallAfter([&] {
            // This runs while OnCellClick is still waiting in the modal loop, so the locals
            // captured by reference are alive. The host frame is a top-level window too, hence the
            // cast and the IsModal test.
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<CMultipleBarcodeAttributeDlg*>(top);
                if (!dialog || !dialog->IsModal()) continue;
                // If the dialog never opened, none of the checks in here would run; `seen` turns
                // that into a failure after the click.
                seen = true;
                CPageCmdNameXmlDlg* page = dialog->Page();
                EXPECT_EQ(page->Items().size(), 1u);
                // Leaving without ending the dialog would keep the modal loop, and with it the
                // whole test, waiting for ever.
                if (page->Items().size() != 1) {
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
                CCmdNameXmlInfo& row = *page->Items()[0];
                EXPECT_EQ(row.m_commandName, wxT("COD128"));
                EXPECT_TRUE(row.m_isCopy);
                EXPECT_NE(row.m_control, nullptr);
                // With a single row, the label column is that row's label width plus 30.
                EXPECT_EQ(page->GetLabelColumnWidth(), row.m_labelWidth + 30);
                row.SetValue(c.typed);
                EXPECT_EQ(set.m_currentValue, before) << "the set is untouched while the dialog is open";
                if (c.confirm) dialog->Accept();
                else dialog->EndModal(wxID_CANCEL);
            }
        });
        // Row 2, column 2 is Belt's cell for 1D codes. The call returns only once the queued
        // function has closed the dialog.
        view->OnCellClick(2, 2, wxPoint(2, 2));
        Drain();
        EXPECT_TRUE(seen) << c.what;
        EXPECT_EQ(set.m_currentValue, wxString(c.stored)) << c.what;
        EXPECT_EQ(device.texts.size(), c.sends) << c.what;
    }
    ASSERT_EQ(SentNames(), std::vector<wxString>{wxT("Belt")});
    RecordValues sent;
    ASSERT_TRUE(configrecord::Decode(device.texts[0].Mid(7), sent));
    EXPECT_EQ(sent.commands[2], std::make_pair(wxString(wxT("COD128")), wxString(wxT("0"))));
    view->Destroy();
    Drain();
}

TEST_F(LibraryWindows, CodeSelectionPageWiderThanItsWindowScrollsSideways) {
    Load(0);
    // No view is open here, so the test itself sorts the settings into code lists before it
    // creates the dialog.
    lib.ClassifyAllItems();
    // `true` selects the codes of the first symbology list, which holds just COD128; `false`, as
    // in the next test, selects the second, which is empty. The last argument is the set number.
    auto* dialog = new CMultipleBarcodeAttributeDlg(frame, &lib, true, 0);
    CPageCmdNameXmlDlg* page = dialog->Page();
    ASSERT_EQ(page->Items().size(), 1u);
    page->SetSize(60, 200);
    Drain();
    EXPECT_EQ(page->HorizontalBar().maximum, page->GetMinimumWidth());
    EXPECT_GT(page->GetMinimumWidth(), 60);
    page->Scroll(wxHORIZONTAL, ScrollRequest::LineDown);
    EXPECT_EQ(page->HorizontalBar().position, CPageCmdNameXmlDlg::kLineStep);
    // The far end is Limit(), which is what the position is held to, rather than the bar's
    // maximum.
    page->Scroll(wxHORIZONTAL, ScrollRequest::Bottom);
    EXPECT_EQ(page->HorizontalBar().position, page->HorizontalBar().Limit());
    dialog->Destroy();
    Drain();
}

TEST_F(LibraryWindows, CodeSelectionPageOfASetWithoutCodesIsEmpty) {
    Load(0);
    lib.ClassifyAllItems();
    auto* dialog = new CMultipleBarcodeAttributeDlg(frame, &lib, false, 0);
    EXPECT_TRUE(dialog->Page()->Items().empty());
    EXPECT_EQ(dialog->Page()->GetContentHeight(), 0);
    // A page shorter than the window has a vertical range of the client height.
    const ScrollBarState& bar = dialog->Page()->VerticalBar();
    EXPECT_EQ(bar.maximum, std::max(dialog->Page()->GetClientSize().y - 1, 0));
    EXPECT_EQ(dialog->GetSize(), wxSize(240, 310));
    dialog->Destroy();
    Drain();

    // The dialog adds 40 to the page's width and 110 to its height, never goes below 240 by 310,
    // and stops at the screen's height. A 150 by 150 page would give 190 by 260 and is raised to
    // the minimum; 300 by 900 would give 340 by 1010 and is cut to 600 high.
    struct Case {
        wxSize page;
        int screen;
        wxSize dialog;
    } cases[] = {
        {{150, 150}, 1000, {240, 310}}, {{300, 250}, 1000, {340, 360}}, {{300, 900}, 600, {340, 600}}};
    for (const Case& c : cases)
        EXPECT_EQ(CMultipleBarcodeAttributeDlg::SizeForPage(c.page, c.screen), c.dialog) << c.page.x << "x" << c.page.y;
}

}  // namespace
