// The drop-down rows on a page read from the scanner simulator.
#include "RowPageSupport.h"

#include "controls/ComboControls.h"
#include "shell/widgets/RangeEdit.h"

#include <dlfcn.h>
#include <wx/eventfilter.h>
#include <wx/uiaction.h>

namespace {

using rowpage::PageRow;
using rowpage::Row;

class ChoiceRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        const std::vector<PageRow> rows = {
            {Row("CBOFFA", "2", "0", "0|1"), "COMBOBOX", "<SettingsList>0:Off|1:On|2:Auto</SettingsList>"},
            {Row("CBUNSP", "2", "0", "0|1"), "COMBOBOX",
             "<SettingsList>0:Off|1:On|2:Auto</SettingsList><UnSupportSettingsList>2</UnSupportSettingsList>"},
            {Row("CBUNSC", "1", "0", "0|1"), "COMBOBOX",
             "<SettingsList>0:Off|1:On|2:Auto</SettingsList><UnSupportSettingsList>2</UnSupportSettingsList>"},
            {Row("ECBALL", "2", "0", "0|1"), "EDITCOMBOBOX", "<SettingsList>0:Off|1:On|2:Auto</SettingsList>"},
            {Row("CBEXTR", "1", "1", "1-2"), "COMBOBOXEX", "<CmdLists>1:CBOFFA|2:Second</CmdLists>"},
            {Row("CBCUST", "37", "1", "1-100_1|2|5"), "COMBOBOXCUSTOM", ""},
            {Row("CBPLAN", "37", "1", "1|2|5"), "COMBOBOXCUSTOM", ""},
        };
        rowpage::WritePage(sim_, "choice_rows.xml", "Choices", rows);
        ReadDevice("choice_rows.xml");
        page_ = OpenPage(wxT("Choices"));
    }
    static std::vector<wxString> Entries(wxItemContainerImmutable* combo) {
        std::vector<wxString> texts;
        for (unsigned i = 0; i < combo->GetCount(); ++i) texts.push_back(combo->GetString(i));
        return texts;
    }
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(ChoiceRows, ListsOfferWhatTheDevicePermitsAndKeepTheDeviceValue) {
    struct Case {
        const wchar_t* name;
        std::vector<wxString> entries;
        int selected;
    } cases[] = {
        // The device holds 2, which it does not permit: nothing is selected
        // and the item keeps 2 (it is not turned into the first entry).
        {L"CBOFFA", {L"Off", L"On"}, wxNOT_FOUND},
        {L"CBUNSP", {L"Off", L"On", L"Auto"}, 2},
        {L"CBUNSC", {L"Off", L"On"}, 1},
        {L"ECBALL", {L"Off", L"On", L"Auto"}, 2},
        // An entry named after a command shows that command's value.
        {L"CBEXTR", {L"2", L"Second"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_string());
        auto* row = RowOf<CComboBoxControl>(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Entries(row->GetCombo()), c.entries);
        EXPECT_EQ(row->GetCombo()->GetSelection(), c.selected);
        EXPECT_FALSE(row->GetCombo()->IsEditable());
    }
    CCmdNameXmlInfo* off = Item(wxT("CBOFFA"));
    EXPECT_EQ(off->m_currentValue, wxT("2"));
    EXPECT_EQ(off->m_deviceValue, wxT("2"));
    EXPECT_EQ(off->m_defaultValue, wxT("0"));
    EXPECT_FALSE(cfg_->UndoList().Contains(off));
    // Showing the default selects it; showing the device value again empties the field.
    auto* row = RowOf<CComboBoxControl>(wxT("CBOFFA"));
    row->ShowValue(1);
    EXPECT_EQ(row->GetCombo()->GetSelection(), 0);
    row->ShowValue(0);
    EXPECT_EQ(row->GetCombo()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(off->m_currentValue, wxT("2"));

    // Choosing an entry writes its number with its text.
    row->GetCombo()->SetSelection(1);
    row->GetCombo()->OnSelectionChanged();
    EXPECT_EQ(off->m_currentValue, wxT("1"));
    EXPECT_EQ(off->m_displayText, wxT("On"));
    EXPECT_TRUE(cfg_->UndoList().Contains(off));
}

TEST_F(ChoiceRows, CustomNumberOnlyForARangeAndListReply) {
    auto* custom = RowOf<CComboBoxCustomControl>(wxT("CBCUST"));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(Entries(custom->GetCombo()), (std::vector<wxString>{wxT("1"), wxT("2"), wxT("5"), CustomEntryText()}));
    EXPECT_EQ(custom->GetCombo()->GetSelection(), 3);
    CRangeEdit* edit = custom->GetCustomEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsEnabled());
    EXPECT_EQ(edit->GetValue(), wxT("37"));
    EXPECT_EQ(edit->Model().minimum, 1);
    EXPECT_EQ(edit->Model().maximum, 100);
    // Combo and edit together span the value width.
    EXPECT_EQ(edit->GetRect().GetRight() + 1 - custom->GetCombo()->GetRect().x, custom->GetValueWidth());

    custom->GetCombo()->SetSelection(1);
    custom->GetCombo()->OnSelectionChanged();
    CCmdNameXmlInfo* item = Item(wxT("CBCUST"));
    EXPECT_EQ(item->m_currentValue, wxT("2"));
    EXPECT_FALSE(edit->IsEnabled());
    EXPECT_EQ(edit->GetValue(), wxT("2"));

    // Back to the custom entry: the typed number is written.
    edit->ChangeValue(wxT("60"));
    custom->GetCombo()->SetSelection(3);
    custom->GetCombo()->OnSelectionChanged();
    EXPECT_TRUE(edit->IsEnabled());
    EXPECT_EQ(item->m_currentValue, wxT("60"));
    EXPECT_EQ(item->m_displayText, CustomEntryText() + wxT("60"));

    // A plain list from an online device: no custom entry, the last option shows
    // and the item keeps its value.
    auto* plain = RowOf<CComboBoxCustomControl>(wxT("CBPLAN"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Entries(plain->GetCombo()), (std::vector<wxString>{wxT("1"), wxT("2"), wxT("5")}));
    EXPECT_EQ(plain->GetCombo()->GetSelection(), 2);
    EXPECT_EQ(plain->GetCustomEdit(), nullptr);
    EXPECT_EQ(Item(wxT("CBPLAN"))->m_currentValue, wxT("37"));
}

namespace {

// Counts the wheel events that reach any window.
class CWheelCounter : public wxEventFilter {
public:
    CWheelCounter() { wxEvtHandler::AddFilter(this); }
    ~CWheelCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MOUSEWHEEL) ++count;
        return Event_Skip;
    }
    int count = 0;
};

// One real wheel step (X buttons 4 and 5) through the X test extension.
bool TurnWheel(bool down) {
    using OpenFn = void* (*)(const char*);
    using FakeFn = int (*)(void*, unsigned, int, unsigned long);
    using FlushFn = int (*)(void*);
    using CloseFn = int (*)(void*);
    static auto open = reinterpret_cast<OpenFn>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    static auto fake = reinterpret_cast<FakeFn>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    static auto flush = reinterpret_cast<FlushFn>(dlsym(RTLD_DEFAULT, "XFlush"));
    static auto close = reinterpret_cast<CloseFn>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    if (!open || !fake || !flush || !close) return false;
    void* display = open(nullptr);
    if (!display) return false;
    const unsigned button = down ? 5 : 4;
    fake(display, button, 1, 0);
    fake(display, button, 0, 0);
    flush(display);
    close(display);
    return true;
}

}  // namespace

TEST_F(ChoiceRows, TheWheelOverAListChangesNothing) {
    const wchar_t* names[] = {L"CBUNSC", L"ECBALL", L"CBEXTR", L"CBCUST"};
    wxUIActionSimulator input;
    for (const wchar_t* name : names) {
        SCOPED_TRACE(wxString(name).utf8_string());
        CCmdNameXmlInfo* item = Item(name);
        auto* combo = dynamic_cast<wxComboBox*>(dynamic_cast<CControlBase*>(item->m_control)->GetValueWindow());
        ASSERT_NE(combo, nullptr);
        const int selected = combo->GetSelection();
        const wxString value = item->m_currentValue;
        const wxRect screen = combo->GetScreenRect();
        input.MouseMove(screen.x + screen.width / 4, screen.y + screen.height / 2);
        widgettest::Pump(20);
        CWheelCounter wheel;
        for (bool down : {true, true, false}) {
            const int before = wheel.count;
            ASSERT_TRUE(TurnWheel(down));
            ASSERT_TRUE(widgettest::WaitUntil([&] { return wheel.count > before; }));
        }
        widgettest::Pump(20);
        EXPECT_EQ(combo->GetSelection(), selected);
        EXPECT_EQ(item->m_currentValue, value);
        EXPECT_FALSE(cfg_->UndoList().Contains(item));
    }
}

TEST_F(ChoiceRows, Screenshot) {
    const wxImage shot = pagetest::SaveScreenshot(page_, wxT("choice_rows.png"));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(shot.GetSize(), page_->GetSize());
}
