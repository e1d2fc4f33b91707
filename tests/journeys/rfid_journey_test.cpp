// The RFID reader's window opened from the home page: a tag inventory listing the
// reader's tags, the read-tag dialog reading the tag chosen in that list, an
// antenna's power changed on the settings page and written to the reader, and a
// tag filter longer than its field takes when typed, kept whole through a visit
// to each of its fields and a save.
#include "ConfigWindowSteps.h"

#include "rfid/ui/RfidActionControls.h"
#include "rfid/ui/RfidControls.h"
#include "pages/ui/TotalInfoStatic.h"
#include "rfid/ui/TagOutPutDlg.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <gtk/gtk.h>

#include <set>

namespace journey {
namespace {

const wxString kFirstTag = wxT("E20000010203040506070809");

// The tag panel of the shown window (user-interface thread).
CTagOutPutDlg* TagPanel() {
    const Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CTagOutPutDlg*>(w) != nullptr; });
    return spot.found ? static_cast<CTagOutPutDlg*>(spot.window) : nullptr;
}

CListCtrlEx* TagList() {
    CTagOutPutDlg* panel = TagPanel();
    const Spot spot = panel ? FindControlById(CTagOutPutDlg::kListId, {panel}) : Spot();
    return spot.found ? dynamic_cast<CListCtrlEx*>(spot.window) : nullptr;
}

// The EPC texts the tag list shows, in its order.
std::vector<wxString> ListedTags() {
    std::vector<wxString> tags;
    if (CListCtrlEx* list = TagList())
        for (int i = 0; i < list->GetItemCount(); ++i) tags.push_back(list->GetItemText(i, 0));
    return tags;
}

// The value of a row of the panel's totals.
wxString TotalOf(const wchar_t* caption) {
    const Spot spot = FindControlById(CTagOutPutDlg::kTotalsId, {TagPanel()});
    auto* totals = spot.found ? dynamic_cast<CTotalInfoStatic*>(spot.window) : nullptr;
    for (size_t i = 0; totals && i < totals->Rows().Count(); ++i)
        if (totals->Rows().Row(i).caption.StartsWith(caption)) return totals->Rows().Row(i).value;
    return wxString(wxT("(no such row)"));
}

// Where the tag list draws the row of an EPC.
Spot TagRow(const wxString& epc) {
    CListCtrlEx* list = TagList();
    if (!list) return Spot();
    wxVListBox* rows = nullptr;
    for (wxWindow* child : list->GetChildren())
        if ((rows = dynamic_cast<wxVListBox*>(child))) break;
    for (int i = 0; rows && i < list->GetItemCount(); ++i) {
        if (list->GetItemText(i, 0) != epc || !rows->IsVisible(i)) continue;
        const wxRect r = rows->GetItemRect(i);
        Spot spot;
        spot.found = true;
        spot.window = rows;
        spot.rect = wxRect(rows->ClientToScreen(r.GetTopLeft()), wxSize(std::min(r.width, 200), r.height));
        spot.text = epc;
        spot.kind = wxT("tag row");
        return spot;
    }
    return Spot();
}

class RfidReaderWindow : public ConfigWindowJourney {
protected:
    void OpenReader() {
        Start({.rfidReader = true});
        OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
        ASSERT_TRUE(OnUi<bool>([] { return ShownDeviceWindow()->IsRfid() && TagPanel() != nullptr; }))
            << "the RFID reader's window with its tag panel";
    }
    // 同步盘存: the reader's tags in the list.
    void RunInventory() {
        const size_t before = Frames(RfidReader()).size();
        ClickAt(OnUi<Spot>([] { return FindControlById(CTagOutPutDlg::kSyncButtonId, {TagPanel()}); }), "同步盘存");
        ASSERT_TRUE(WaitFor([&] { return Received(RfidReader(), "@URFISY1000;", before); },
                            "the synchronous inventory asked of the reader", 10000));
        ASSERT_TRUE(WaitFor([] { return ListedTags().size() == 3; }, "the reader's three tags listed", 20000));
    }
    // Turns the settings page until the control is wholly on the screen.
    void ScrollTo(const wxString& caption) {
        auto whole = [caption] {
            const Spot s = FindControl(caption);
            return s.found && s.rect.height == s.window->GetSize().y && s.rect.width == s.window->GetSize().x;
        };
        const wxPoint over = OnUi<Spot>([] {
                                 CDeviceMainDlg* w = ShownDeviceWindow();
                                 CPageDlg* page = w->RightPane()->CurrentPage();
                                 return FindWindowWhere([page](wxWindow* x) { return x == page; });
                             }).Centre();
        for (int i = 0; i < 40 && !OnUi<bool>(whole); ++i) Wheel(over, false, 3);
        ASSERT_TRUE(WaitFor(whole, "the control " + Utf8(caption) + " on the screen", 5000));
    }
};

TEST_F(RfidReaderWindow, InventoryListsTheReadersTags) {
    OpenReader();
    RunInventory();
    const std::vector<wxString> tags = ListedTags();
    EXPECT_EQ(std::set<wxString>(tags.begin(), tags.end()),
              (std::set<wxString>{kFirstTag, wxT("E2000001020304050607080A"), wxT("3000ABCD")}));
    // The totals: three tags, four reads (the first tag was read twice, the third
    // tag's reports carry no count and count once).
    EXPECT_TRUE(WaitFor([] { return TotalOf(L"标签数") == wxT("3") && TotalOf(L"总次数") == wxT("4"); },
                        "the totals 3 tags, 4 reads"));
    Shot("tags-listed");
    EXPECT_TRUE(RfidRole()->WaitIdle(10000)) << "the reader's inventory ended";
}

TEST_F(RfidReaderWindow, ReadTagDialogReadsTheChosenTag) {
    OpenReader();
    RunInventory();
    ClickAt(OnUi<Spot>([] { return TagRow(kFirstTag); }), "the first tag's row");
    ASSERT_TRUE(WaitFor([] { return TagPanel()->GetSelectedEpc() == kFirstTag; }, "the tag chosen"));
    ScrollTo(wxString(L"读标签"));
    Click(wxString(L"读标签"));
    ASSERT_TRUE(WaitFor([] { return ModalOf<CURFTRDControlDlg>() != nullptr; }, "the read-tag dialog"));
    Shot("read-dialog");
    const size_t before = Frames(RfidReader()).size();
    ClickPlaced(CRfidAccessDlg::kRunId);
    ASSERT_TRUE(WaitFor([] { return Utf8(FrontNativeDialog().text) == "读标签成功."; }, "the message 读标签成功.", 20000));
    CloseFront();
    // The match names the chosen tag's EPC; the result box shows what the reader read.
    EXPECT_TRUE(Received(RfidReader(), "@URFTRD00000000W1M32P96L" + Utf8(kFirstTag) + "V2X0Y6Z1000T1N;", before))
        << "the read request for the chosen tag";
    EXPECT_TRUE(WaitFor(
        [] {
            CURFTRDControlDlg* dlg = ModalOf<CURFTRDControlDlg>();
            return dlg && dlg->ResultBox()->GetValue().Contains(wxT("E2003412"));
        },
        "the data read in the result box"));
    Shot("tag-read");
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return ModalOf<CURFTRDControlDlg>() == nullptr; }, "the read-tag dialog closed"));
}

TEST_F(RfidReaderWindow, AntennaPowerChangedOnThePageIsWrittenToTheReader) {
    OpenReader();
    // Antenna 2's write power, 30 on the reader.
    auto edit = [] {
        CCmdNameXmlInfo* item = DeviceJourney::Setting(wxT("URFAPW"));
        auto* row = item ? dynamic_cast<CURFAPWControl*>(item->m_control) : nullptr;
        return row && row->GetDialog() ? static_cast<CRangeEdit*>(row->GetDialog()->WriteEdit(1)) : nullptr;
    };
    ASSERT_EQ(OnUi<wxString>([&] { return edit() ? edit()->GetValue() : wxString(); }), wxT("30"));
    ClickAt(OnUi<Spot>([&] {
                wxWindow* e = edit();
                return FindWindowWhere([e](wxWindow* w) { return w == e; });
            }),
            "antenna 2's write power");
    // The number edits take no Ctrl+A: the text is chosen from its end.
    Key("End");
    Key("Home", "Shift_L");
    Type("20");
    Key("Tab");
    EXPECT_TRUE(WaitFor([] { CCmdNameXmlInfo* item = Setting(wxT("URFAPW"));
            return item && item->m_currentValue == wxT("30A30B30C20D30E30F30G25H"); },
                        "the new power in the setting"));
    Shot("power-changed");
    const std::set<std::string> written = FrameSettings(WriteToDevice(RfidReader()), '@');
    EXPECT_TRUE(written.count("URFAPW30A30B30C20D30E30F30G25H")) << "the new power written to the reader";
    EXPECT_TRUE(WaitFor([this] { return RfidReader()->Engine().Current("URFAPW") == "30A30B30C20D30E30F30G25H"; },
                        "the reader holding the new power"));
}

TEST_F(RfidReaderWindow, ALongTagFilterSurvivesAVisitToEachFieldAndIsSavedWhole) {
    Start({.rfidReader = true});
    // The reader's filter matches 20 bytes, more than the data field takes when typed.
    const std::string data = "0102030405060708090A0B0C0D0E0F1011121314";
    const std::string filter = "00000000W1M32P160L" + data + "V0R";
    sim::SimCommand command;
    command.name = "URFIFP";
    command.current = filter;
    command.defaultValue = "00000000W1M0P0LV0R";
    command.range = "0-496P0-496L";
    RfidReader()->Engine().SetCommand(command);
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    ScrollTo(wxString(L"反选:"));
    auto editor = [] {
        CCmdNameXmlInfo* item = Setting(wxT("URFIFP"));
        auto* row = item ? dynamic_cast<CURFIFPControl*>(item->m_control) : nullptr;
        return row ? row->GetDialog() : nullptr;
    };
    ASSERT_EQ(OnUi<std::string>([&] { return editor() ? Utf8(editor()->DataEdit()->GetValue()) : std::string(); }),
              data)
        << "the match data shown whole";
    // From the password the focus goes on, field by field, past the match data.
    ClickAt(OnUi<Spot>([&] {
                wxWindow* e = editor()->PasswordEdit();
                return FindWindowWhere([e](wxWindow* w) { return w == e; });
            }),
            "the access password");
    auto focusedField = [&] {
        CURFIFPControlDlg* dlg = editor();
        wxWindow* fields[] = {dlg->PasswordEdit(), dlg->BankCombo(), dlg->StartEdit(), dlg->LengthEdit(),
                              dlg->DataEdit()};
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            for (size_t i = 0; i < std::size(fields); ++i)
                if (w == fields[i]) return static_cast<int>(i);
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] { return focusedField() == 0; }, "the focus in the password"));
    // (A field may hold the focus for more than one press: the bank list has its
    // own button.)
    // The toolkit's widget with the keyboard in the editor's window: each Tab moves it on.
    auto keyboardWidget = [&] {
        GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(editor()->PasswordEdit()->GetHandle()));
        return GTK_IS_WINDOW(top) ? static_cast<void*>(gtk_window_get_focus(GTK_WINDOW(top))) : nullptr;
    };
    std::set<int> visited{0};
    for (int press = 0; press < 16; ++press) {
        const int before = OnUi<int>(focusedField);
        void* const had = OnUi<void*>(keyboardWidget);
        Key("Tab");
        if (!WaitFor([&] { return keyboardWidget() != had; },
                     "the keyboard moved on from field " + std::to_string(before) + " by Tab"))
            break;
        const int now = OnUi<int>(focusedField);
        if (now >= 0) visited.insert(now);
        if (before == 4 && now != 4) break;  // past the match data
    }
    EXPECT_EQ(visited, (std::set<int>{0, 1, 2, 3, 4})) << "every field of the filter had the focus";
    Shot("filter-visited");
    // Nothing was written over: the setting holds the reader's filter still.
    EXPECT_TRUE(WaitFor([&] { return Utf8(Setting(wxT("URFIFP"))->m_currentValue) == filter; },
                        "the filter as the reader holds it"));
    // The inverse selection switched on, and saved: the 20 bytes go to the reader.
    ClickAt(OnUi<Spot>([&] {
                wxWindow* e = editor()->InverseSwitch();
                return FindWindowWhere([e](wxWindow* w) { return w == e; });
            }),
            "the inverse selection switch");
    const std::string changed = "00000000W1M32P160L" + data + "V1R";
    ASSERT_TRUE(WaitFor([&] { return Utf8(Setting(wxT("URFIFP"))->m_currentValue) == changed; },
                        "the inverse selection in the setting"));
    const std::set<std::string> written = FrameSettings(WriteToDevice(RfidReader()), '@');
    EXPECT_TRUE(written.count("URFIFP" + changed)) << "the whole filter written to the reader";
    EXPECT_TRUE(WaitFor([&] { return RfidReader()->Engine().Current("URFIFP") == changed; },
                        "the reader holding the filter"));
    Shot("filter-saved");
}

}  // namespace
}  // namespace journey
