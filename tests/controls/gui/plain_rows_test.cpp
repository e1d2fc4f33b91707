// The plain value rows on a page read from the scanner simulator.
#include "PageWindowTestSupport.h"

#include "controls/DateTimeControl.h"
#include "controls/EditControls.h"
#include "controls/IPAddressCtrlV4.h"
#include "controls/RangeControls.h"
#include "pages/ui/CreateObject.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/FocusEditCtrl.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SpinStatic.h"

namespace {

sim::SimCommand PlainRow(const char* name, const char* current, const char* def, const char* range) {
    sim::SimCommand c;
    c.name = name;
    c.current = current;
    c.defaultValue = def;
    c.range = range;
    return c;
}

std::string PlainCommand(const std::string& name, const std::string& type) {
    return "<Command><CommandName>" + name + "</CommandName><ControlType>" + type + "</ControlType><FriendlyText>" +
           name + "</FriendlyText></Command>";
}

// Counts the changes an item announces (every SetValue).
class CChangeCounter : public IItemNotifyWindow {
public:
    void OnItemChanged(CCmdNameXmlInfo*, const wxString*) override { ++count; }
    int count = 0;
};

class PlainRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        const sim::SimCommand rows[] = {
            PlainRow("WIFSID", "home", "home", "0-0"),        PlainRow("WIFPWD", "secret", "secret", "0-0"),
            PlainRow("DEVNAM", "Reader", "Reader", "0-8"),    PlainRow("NOTEXT", "free", "free", ""),
            PlainRow("FWVERS", "1.2.3", "1.0.0", ""),         PlainRow("EXPVAL", "100", "100", "0-50000"),
            PlainRow("BIGVAL", "5", "5", "0-2000000"),        PlainRow("SMLVAL", "5", "5", "0-9999"),
            PlainRow("ZROVAL", "0", "0", "0-0"),              PlainRow("CADABT", "100", "100", "0-480"),
            PlainRow("CADARG", "100", "100", "0-640"),        PlainRow("CADATP", "100", "100", "0-480"),
            PlainRow("LEDLVL", "40", "50", "0-100"),          PlainRow("FIXLVL", "5", "5", "5-5"),
            PlainRow("BRTLVL", "250", "30", "0-100"),         PlainRow("MFGDAT", "2020-01-01", "2020-01-01", ""),
            PlainRow("NETIPA", "192.168.1.10", "10.0.0.1", ""), PlainRow("GWYIPA", "1.2.3.300", "1.2.3.4", ""),
        };
        std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Plain</Value>"
                           "<GroupName><Value>G</Value>";
        const char* types[] = {"EDIT",      "EDIT",      "EDIT",      "EDIT",       "EDIT_READONLY", "RANGEEDIT",
                               "RANGEEDIT", "RANGEEDIT", "RANGEEDIT", "RANGEEDIT",  "RANGEEDIT",     "RANGEEDIT",
                               "SLIDEREDIT", "SLIDEREDIT", "SLIDER",  "DATATIME",   "IPV4",          "IPV4"};
        for (size_t i = 0; i < std::size(rows); ++i) {
            sim_.Engine().SetCommand(rows[i]);
            page += PlainCommand(rows[i].name, types[i]);
        }
        page += "</GroupName></Page></Pages>\n";
        const std::string folder = testenv::ProgramDir() + "/Config";
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxFile(wxString::FromUTF8(folder + "/plain_rows.xml"), wxFile::write).Write(page);
        ReadDevice("plain_rows.xml");
        // The image is 640 x 480 and the aiming position lies below it.
        cfg_->m_imageWidth = 640;
        cfg_->m_imageHeight = 480;
        cfg_->m_aimX = 600;
        cfg_->m_aimY = 500;
        page_ = OpenPage(wxT("Plain"));
    }
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(PlainRows, TextRowsLimitTheirLengthAndWriteWhenLeft) {
    struct Case { const wchar_t* name; size_t kept; bool masked; } cases[] = {
        {L"WIFSID", 64, false}, {L"WIFPWD", 64, true}, {L"DEVNAM", 8, false}, {L"NOTEXT", 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_string());
        auto* row = RowOf<CEditControl>(c.name);
        ASSERT_NE(row, nullptr);
        CFocusEditCtrl* edit = row->GetEdit();
        EXPECT_EQ(edit->HasFlag(wxTE_PASSWORD), c.masked);
        edit->Clear();
        for (int i = 0; i < 70; ++i) edit->WriteText(wxT("x"));  // typed one by one
        EXPECT_EQ(edit->GetValue().length(), c.kept);
    }
    EXPECT_EQ(Item(wxT("WIFSID"))->m_maximum, 64);  // whatever the device's range says

    // Typing alone changes nothing; leaving the edit hands its text over, also unchanged.
    CCmdNameXmlInfo* name = Item(wxT("DEVNAM"));
    CChangeCounter changes;
    name->m_notifyWindow = &changes;
    CFocusEditCtrl* edit = RowOf<CEditControl>(wxT("DEVNAM"))->GetEdit();
    edit->ChangeValue(wxT("Dock"));
    EXPECT_EQ(name->m_currentValue, wxT("Reader"));
    EXPECT_EQ(changes.count, 0);
    edit->CommitOnFocusLoss();
    EXPECT_EQ(name->m_currentValue, wxT("Dock"));
    EXPECT_TRUE(cfg_->UndoList().Contains(name));
    edit->CommitOnFocusLoss();
    EXPECT_EQ(changes.count, 2);
    name->m_notifyWindow = nullptr;

    // The read-only row shows the value of the kind asked for and writes nothing.
    auto* version = RowOf<CEditReadOnlyControl>(wxT("FWVERS"));
    auto* text = dynamic_cast<wxTextCtrl*>(version->GetValueWindow());
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->IsEditable());
    EXPECT_EQ(text->GetValue(), wxT("1.2.3"));
    version->ShowValue(1);
    EXPECT_EQ(text->GetValue(), wxT("1.0.0"));
}

TEST_F(PlainRows, RangeRowsTakeSpinStepsAndRanges) {
    struct Case { const wchar_t* name; int step, minimum, maximum; } cases[] = {
        {L"EXPVAL", 100, 0, 50000},
        {L"BIGVAL", 1000, 0, 2000000},
        {L"SMLVAL", 1, 0, 9999},
        {L"ZROVAL", 1, 0, 65535},  // no range of its own: the edit's default
        {L"CADABT", 1, 0, 0},      // image height 480, aiming y 500
        {L"CADARG", 1, 0, 40},     // image width 640, aiming x 600
        {L"CADATP", 1, 0, 500},    // the aiming y itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_string());
        auto* row = RowOf<CEditRangeControl>(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetSpin()->GetStep(), c.step);
        EXPECT_EQ(row->GetSpin()->GetBuddy(), row->GetEdit());
        EXPECT_EQ(row->GetEdit()->Model().minimum, c.minimum);
        EXPECT_EQ(row->GetEdit()->Model().maximum, c.maximum);
        // Label, edit and spin share the row; the spin stands at the value column's end.
        wxRect edit = row->GetEdit()->GetRect(), spin = row->GetSpin()->GetRect();
        EXPECT_EQ(edit.GetRight() + 1, spin.x);
        EXPECT_EQ(spin.GetRight() + 1 - edit.x, row->GetValueWidth());
    }
    // A spin press writes through the item.
    auto* row = RowOf<CEditRangeControl>(wxT("EXPVAL"));
    row->GetSpin()->PointerDown(row->GetSpin()->UpRect().GetTopLeft());
    row->GetSpin()->PointerUp();
    EXPECT_EQ(Item(wxT("EXPVAL"))->m_currentValue, wxT("200"));
    EXPECT_EQ(queue_.Texts().back(), wxT("#EXPVAL200"));
    // Hidden and shown together.
    row->Show(false);
    EXPECT_FALSE(row->GetSpin()->IsShown());
    EXPECT_FALSE(row->GetLabel()->IsShown());
    row->Enable(false);
    EXPECT_FALSE(row->GetSpin()->IsEnabled());
    EXPECT_TRUE(row->GetLabel()->IsEnabled());
}

TEST_F(PlainRows, SlidersFollowTheirValuesWithinTheRange) {
    auto* led = RowOf<CEditSliderRangeControl>(wxT("LEDLVL"));
    ASSERT_NE(led, nullptr);
    ASSERT_TRUE(led->HasSlider());
    EXPECT_EQ(led->GetSlider()->GetPos(), 40);
    EXPECT_EQ(led->GetValueWidth(), 260);
    led->ShowValue(1);
    EXPECT_EQ(led->GetEdit()->GetValue(), wxT("50"));
    EXPECT_EQ(led->GetSlider()->GetPos(), 50);
    // The slider's step reaches the item and the edit.
    led->GetSlider()->Key(WXK_RIGHT);
    EXPECT_EQ(Item(wxT("LEDLVL"))->m_currentValue, wxT("51"));
    EXPECT_EQ(led->GetEdit()->GetValue(), wxT("51"));

    // Minimum equal to maximum: no slider, the edit takes the whole value width.
    auto* fixed = RowOf<CEditSliderRangeControl>(wxT("FIXLVL"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->HasSlider());
    EXPECT_EQ(fixed->GetSlider(), nullptr);
    EXPECT_EQ(fixed->GetEdit()->GetSize().x, fixed->GetValueWidth());

    // A slider showing 250 in 0-100 stands at 100; the item keeps 250 until it moves.
    auto* bright = RowOf<CSliderControl>(wxT("BRTLVL"));
    ASSERT_NE(bright, nullptr);
    EXPECT_EQ(bright->GetRowHeight(), 40);
    EXPECT_EQ(bright->GetSlider()->GetPos(), 100);
    EXPECT_EQ(Item(wxT("BRTLVL"))->m_currentValue, wxT("250"));
    EXPECT_FALSE(cfg_->UndoList().Contains(Item(wxT("BRTLVL"))));
    bright->ShowValue(1);
    EXPECT_EQ(bright->GetSlider()->GetPos(), 30);
    EXPECT_EQ(bright->GetSlider()->GetSize().y, 40);
}

TEST_F(PlainRows, DatePickerWritesEveryPickedDay) {
    auto* row = RowOf<CDateTimeControl>(wxT("MFGDAT"));
    ASSERT_NE(row, nullptr);
    CCmdNameXmlInfo* item = Item(wxT("MFGDAT"));
    // The item starts at today's date, so the row starts unchanged.
    EXPECT_EQ(item->m_currentValue, item->m_deviceValue);
    row->GetPicker()->PickDate(wxDateTime(5, wxDateTime::Mar, 2024));
    EXPECT_EQ(item->m_currentValue, wxT("2024-03-05"));
    EXPECT_EQ(item->m_displayText, wxT("2024-03-05"));
    EXPECT_TRUE(row->HasChangedMark());
    row->ShowValue(0);
    EXPECT_TRUE(row->GetPicker()->GetValue().IsSameDate(row->GetCreationDate()));
    EXPECT_FALSE(row->HasChangedMark());
}

TEST_F(PlainRows, AddressFieldsWriteOnlyWhatTheUserChanged) {
    auto* row = RowOf<CIPAddressCtrlV4>(wxT("NETIPA"));
    ASSERT_NE(row, nullptr);
    CIPAddressCtrlEx* address = row->GetAddressCtrl();
    EXPECT_EQ(address->GetFields(), (std::array<wxString, 4>{wxT("192"), wxT("168"), wxT("1"), wxT("10")}));
    EXPECT_GE(row->GetValueWidth(), address->GetBestSize().x + 16);
    EXPECT_EQ(address->GetSize().y, 24);

    CCmdNameXmlInfo* item = Item(wxT("NETIPA"));
    CChangeCounter changes;
    item->m_notifyWindow = &changes;
    address->Leave();  // nothing changed: nothing written
    EXPECT_EQ(changes.count, 0);
    address->Field(3)->ChangeValue(wxString());
    address->Leave();
    EXPECT_EQ(item->m_currentValue, wxT("192.168.1.0"));
    EXPECT_EQ(changes.count, 1);
    address->Leave();
    EXPECT_EQ(changes.count, 1);
    item->m_notifyWindow = nullptr;

    // After a default restore the row shows the default, not the device's value.
    item->RestoreDefault();
    EXPECT_EQ(address->GetFields(), (std::array<wxString, 4>{wxT("10"), wxT("0"), wxT("0"), wxT("1")}));

    // A part above 255 is not carried into the next byte; editing another part
    // leaves it as the device holds it.
    CIPAddressCtrlEx* gateway = RowOf<CIPAddressCtrlV4>(wxT("GWYIPA"))->GetAddressCtrl();
    EXPECT_EQ(gateway->GetFields(), (std::array<wxString, 4>{wxT("1"), wxT("2"), wxT("3"), wxT("")}));
    gateway->Field(0)->ChangeValue(wxT("10"));
    gateway->Leave();
    EXPECT_EQ(Item(wxT("GWYIPA"))->m_currentValue, wxT("10.2.3.300"));
    pagetest::SaveScreenshot(page_, wxT("plain_rows.png"));
}

TEST_F(PlainRows, TheFirstRegistrationOfAKeywordStays) {
    RegisterControlType(wxT("EDIT"), [] { return static_cast<CControlBase*>(new CEditReadOnlyControl); },
                        DestroyControlObject);
    std::unique_ptr<CControlBase> row(CreateControl(wxT("EDIT")));
    EXPECT_NE(dynamic_cast<CEditControl*>(row.get()), nullptr);
    std::unique_ptr<CControlBase> none(CreateControl(wxT("edit")));
    EXPECT_EQ(typeid(*none), typeid(CControlBase));
    // Rows made without an item create no windows.
    EXPECT_FALSE(row->Create());
    EXPECT_EQ(row->GetValueWindow(), nullptr);
}

namespace {

// A long page: 40 groups of 10 rows, far more than a screen.
class LongPage : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        const char* types[] = {"RANGEEDIT", "EDIT", "SLIDEREDIT", "COMBOBOX", "SLIDER"};
        std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Long</Value>";
        for (int i = 0; i < 400; ++i) {
            const std::string name = wxString::Format(wxT("L%05d"), i).ToStdString();
            if (i % 10 == 0) page += (i ? "</GroupName>" : "") + std::string("<GroupName><Value>G") + std::to_string(i / 10) + "</Value>";
            sim_.Engine().SetCommand(PlainRow(name.c_str(), "10", "20", "0-100"));
            std::string command = PlainCommand(name, types[i % 5]);
            if (i % 5 == 3)  // a list of options for the combo rows
                command.insert(command.find("</Command>"), "<SettingsList>0:Zero|10:Ten|20:Twenty</SettingsList>");
            page += command;
        }
        page += "</GroupName></Page></Pages>\n";
        const std::string folder = testenv::ProgramDir() + "/Config";
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxFile(wxString::FromUTF8(folder + "/long_rows.xml"), wxFile::write).Write(page);
        ReadDevice("long_rows.xml");
        page_ = OpenPage(wxT("Long"));
    }
    CControlBase* RowAt(int i) { return RowOf<CControlBase>(wxString::Format(wxT("L%05d"), i)); }
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(LongPage, RowsFarFromTheViewGetTheirWindowsWhenTheyComeNear) {
    ASSERT_TRUE(page_->IsInitialised());
    // The first rows are there to be seen; the last ones wait.
    EXPECT_FALSE(RowAt(0)->WindowsPending());
    ASSERT_NE(RowAt(0)->GetLabel(), nullptr);
    EXPECT_TRUE(RowAt(399)->WindowsPending());
    EXPECT_EQ(RowAt(399)->GetLabel(), nullptr);
    const int waiting = page_->CountRowsWaitingForWindows();
    EXPECT_GT(waiting, 300);

    // What happens to waiting rows is kept for their windows.
    CCmdNameXmlInfo* changed = Item(wxT("L00390"));
    changed->SetValue(wxT("30"));
    EXPECT_TRUE(RowAt(390)->HasChangedMark());
    RowAt(391)->Enable(false);
    RowAt(392)->SetLabelText(wxT("Renamed"));
    RowAt(393)->Show(false);
    page_->RefreshLayout();  // a hidden row gives up its place
    const int width = page_->GetLabelColumnWidth();
    EXPECT_GT(width, 0);  // measured without the labels' windows

    page_->Scroll(ScrollRequest::Bottom);
    widgettest::Pump(20);
    EXPECT_LT(page_->CountRowsWaitingForWindows(), waiting);
    for (int i = 385; i < 400; ++i) {
        SCOPED_TRACE(i);
        CControlBase* row = RowAt(i);
        ASSERT_FALSE(row->WindowsPending());
        ASSERT_NE(row->GetLabel(), nullptr);
        ASSERT_NE(row->GetValueWindow(), nullptr);
        EXPECT_EQ(row->GetLabel()->IsShown(), i != 393);
        EXPECT_EQ(row->GetValueWindow()->IsEnabled(), i != 391);
        EXPECT_EQ(row->GetLabel()->HasMarker(), i == 390);
        EXPECT_EQ(row->GetLabel()->GetToolTipText().BeforeFirst(' '), Item(wxString::Format(wxT("L%05d"), i))->m_commandName);
    }
    EXPECT_EQ(RowAt(392)->GetLabel()->GetLabel(), wxT("Renamed"));
    // The rows that came in stand one below the other where the page shows them.
    int lastBottom = -1000000;
    for (int i = 394; i < 400; ++i) {
        const wxRect label = pagetest::PageRect(page_, RowAt(i)->GetLabel());
        EXPECT_GT(label.y, lastBottom);
        EXPECT_TRUE(label.Intersects(wxRect(page_->GetClientSize())));
        lastBottom = label.GetBottom();
    }
    // A row's window writes to its item as any other.
    auto* edit = dynamic_cast<CRangeEdit*>(RowAt(395)->GetValueWindow());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), wxT("10"));

    // Jumping to a waiting row (the search does) makes its windows at once.
    page_->Scroll(ScrollRequest::Top);
    widgettest::Pump(5);
    CControlBase* middle = RowAt(200);
    ASSERT_TRUE(middle->WindowsPending());
    middle->FocusValue();
    EXPECT_FALSE(middle->WindowsPending());
    EXPECT_NE(middle->GetValueWindow(), nullptr);
}
