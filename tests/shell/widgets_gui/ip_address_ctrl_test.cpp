// The dotted IPv4 field under its two rules: what it shows of a value, what it
// makes of typed fields and what it writes to its item when the fields are left,
// the dot and the refused keys typed through the X server, and a picture of both
// at the sizes their callers give them.
#include "ShiftedDigitsLayout.h"
#include "WidgetTestSupport.h"
#include "shell/Utilities.h"
#include "shell/widgets/IPAddressCtrlEx.h"
#include "tests/common/TestEnvironment.h"
#include "tests/shell/widgets/RecordingLink.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

using widgettest::WaitUntil;
using Fields = std::array<wxString, 4>;

const char* RuleName(Ipv4Rule rule) { return rule == Ipv4Rule::Number ? "Number" : "DeviceText"; }

class IpAddressCtrl : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("IPv4"), wxPoint(10, 10), wxSize(420, 200));
        panel_ = new wxPanel(frame_);
        other_ = new wxTextCtrl(panel_, wxID_ANY, wxString(), wxPoint(10, 120), wxSize(120, 30));
        frame_->Show();
        ASSERT_TRUE(WaitUntil([&] { return frame_->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame_->Destroy();
        widgettest::Pump(20);
    }
    CIPAddressCtrlEx* Make(Ipv4Rule rule, const wxSize& size = wxSize(220, 24)) {
        return new CIPAddressCtrlEx(panel_, wxID_ANY, rule, wxPoint(10, 10), size);
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxTextCtrl* other_ = nullptr;
};

TEST_F(IpAddressCtrl, EachRuleShowsTypesAndWritesItsOwnWay) {
    struct Case {
        const char* what;
        Ipv4Rule rule;
        const wchar_t* value;
        Fields shown;
        int field;             // the field typed into (-1: none)
        const wchar_t* typed;  // as the field takes it (a change event follows)
        Fields after;
        std::optional<wxString> written;
    } cases[] = {
        {"an address shows as it is", Ipv4Rule::Number, L"192.168.1.10", {L"192", L"168", L"1", L"10"}, -1, L"",
         {L"192", L"168", L"1", L"10"}, std::nullopt},
        {"an emptied field counts as 0", Ipv4Rule::Number, L"192.168.1.10", {L"192", L"168", L"1", L"10"}, 3, L"",
         {L"192", L"168", L"1", L""}, wxString(L"192.168.1.0")},
        {"a number field never shows more than 255", Ipv4Rule::Number, L"1.2.3.4", {L"1", L"2", L"3", L"4"}, 0,
         L"300", {L"255", L"2", L"3", L"4"}, wxString(L"255.2.3.4")},
        // A part above 255 carries into the part before it, as the dotted text of a number does.
        {"a number carries a part above 255", Ipv4Rule::Number, L"1.2.3.300", {L"1", L"2", L"4", L"44"}, -1, L"",
         {L"1", L"2", L"4", L"44"}, std::nullopt},
        {"device text shows as it is", Ipv4Rule::DeviceText, L"192.168.1.10", {L"192", L"168", L"1", L"10"}, -1,
         L"", {L"192", L"168", L"1", L"10"}, std::nullopt},
        {"device text: an emptied field writes 0", Ipv4Rule::DeviceText, L"192.168.1.10",
         {L"192", L"168", L"1", L"10"}, 3, L"", {L"192", L"168", L"1", L""}, wxString(L"192.168.1.0")},
        {"device text shows what was typed and writes at most 255", Ipv4Rule::DeviceText, L"1.2.3.4",
         {L"1", L"2", L"3", L"4"}, 0, L"300", {L"300", L"2", L"3", L"4"}, wxString(L"255.2.3.4")},
        {"device text keeps a part it cannot show", Ipv4Rule::DeviceText, L"1.2.3.300", {L"1", L"2", L"3", L""}, 0,
         L"10", {L"10", L"2", L"3", L""}, wxString(L"10.2.3.300")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(RuleName(c.rule)) + ": " + c.what);
        CRecordingLink item(wxT("NETIPA"));
        CIPAddressCtrlEx* address = Make(c.rule);
        address->BindItem(&item);
        address->ShowAddress(c.value);
        EXPECT_EQ(address->GetFields(), c.shown);
        if (c.field >= 0) address->Field(c.field)->SetValue(c.typed);
        EXPECT_EQ(address->GetFields(), c.after);
        address->Leave();
        if (c.written) {
            ASSERT_EQ(item.values.size(), 1u);
            EXPECT_EQ(item.values[0], *c.written);
            EXPECT_EQ(item.displays[0], *c.written);
            // What was written is what the fields show now: leaving again writes nothing.
            address->Leave();
            EXPECT_EQ(item.values.size(), 1u);
        } else {
            EXPECT_TRUE(item.values.empty());
        }
        address->Destroy();
    }
}

TEST_F(IpAddressCtrl, NumbersInAndOut) {
    CIPAddressCtrlEx* address = Make(Ipv4Rule::Number);
    address->SetAddress(DottedVersionToInt(wxT("127.0.0.21")));
    EXPECT_EQ(address->GetFields(), (Fields{L"127", L"0", L"0", L"21"}));
    EXPECT_EQ(address->GetAddress(), 0x7F000015u);
    EXPECT_EQ(address->GetAddressText(), wxT("127.0.0.21"));
    address->Enable(false);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(address->Field(i)->IsEnabled());
    address->Enable(true);
    EXPECT_TRUE(address->Field(3)->IsEnabled());
}

// Typed through the X server: digits go in, letters do not, and the dot moves on
// from a field with digits under both rules, from an empty one only where an empty
// field is a part of the device's text. Leaving for another window writes.
TEST_F(IpAddressCtrl, TypedKeysAndTheDot) {
    for (Ipv4Rule rule : {Ipv4Rule::Number, Ipv4Rule::DeviceText}) {
        SCOPED_TRACE(RuleName(rule));
        CRecordingLink item(wxT("NETIPA"));
        CIPAddressCtrlEx* address = Make(rule);
        address->BindItem(&item);
        address->ShowAddress(wxT("0.0.0.0"));
        for (int i = 0; i < 4; ++i) address->Field(i)->ChangeValue(wxString());
        address->Field(0)->SetFocus();
        // Entering the fields marks the item's row hot.
        ASSERT_TRUE(WaitUntil([&] { return !item.hotEvents.empty(); }));
        EXPECT_EQ(item.hotEvents.front(), "set");
        wxUIActionSimulator input;
        input.Text(".5");
        const int afterDot = rule == Ipv4Rule::Number ? 0 : 1;
        ASSERT_TRUE(WaitUntil([&] { return address->Field(afterDot)->GetValue() == wxT("5"); }));
        EXPECT_EQ(address->Field(1 - afterDot)->GetValue(), wxString());
        address->Field(afterDot)->ChangeValue(wxString());
        address->Field(0)->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == address->Field(0); }));
        input.Text("1x0.7");
        ASSERT_TRUE(WaitUntil([&] { return address->Field(1)->GetValue() == wxT("7"); }));
        EXPECT_EQ(address->Field(0)->GetValue(), wxT("10"));
        other_->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return !item.values.empty(); }));
        EXPECT_EQ(item.values, (std::vector<wxString>{wxT("10.7.0.0")}));
        EXPECT_EQ(item.hotEvents.back(), "clear");
        address->Destroy();
    }
}

// A whole address typed in one go: a number of three digits fills its field, which
// then takes no more characters, and the dot after it still moves on; the keypad's
// decimal key does the same.
TEST_F(IpAddressCtrl, AnAddressTypedInOneGo) {
    for (Ipv4Rule rule : {Ipv4Rule::Number, Ipv4Rule::DeviceText}) {
        SCOPED_TRACE(RuleName(rule));
        CRecordingLink item(wxT("NETIPA"));
        CIPAddressCtrlEx* address = Make(rule);
        address->BindItem(&item);
        address->ShowAddress(wxT("10.0.0.1"));
        address->Field(0)->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == address->Field(0); }));
        address->Field(0)->SelectAll();
        wxUIActionSimulator input;
        input.Text("192.168.1.60");
        ASSERT_TRUE(WaitUntil([&] { return address->Field(3)->GetValue() == wxT("60"); }));
        EXPECT_EQ(address->GetFields(), (Fields{L"192", L"168", L"1", L"60"}));
        address->Field(2)->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == address->Field(2); }));
        address->Field(2)->SelectAll();
        input.Text("254");
        input.Char(WXK_NUMPAD_DECIMAL);
        input.Text("7");
        ASSERT_TRUE(WaitUntil([&] { return address->Field(3)->GetValue() == wxT("7"); }));
        EXPECT_EQ(address->GetFields(), (Fields{L"192", L"168", L"254", L"7"}));
        other_->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return !item.values.empty(); }));
        EXPECT_EQ(item.values, (std::vector<wxString>{wxT("192.168.254.7")}));
        address->Destroy();
    }
}

// Typed through the X server into a part that shows 0, with the caret before the 0
// (where a click at the part's left lands) and after it: the number takes the 0's
// place under both rules, and leaving writes it.
TEST_F(IpAddressCtrl, ANumberTypedIntoAPartShowingZeroReplacesIt) {
    for (Ipv4Rule rule : {Ipv4Rule::Number, Ipv4Rule::DeviceText}) {
        for (long caret : {0L, 1L}) {
            SCOPED_TRACE(std::string(RuleName(rule)) + (caret == 0 ? ", caret before the 0" : ", caret after the 0"));
            CRecordingLink item(wxT("NETIPA"));
            CIPAddressCtrlEx* address = Make(rule);
            address->BindItem(&item);
            address->ShowAddress(wxT("10.0.0.1"));
            address->Field(1)->SetFocus();
            ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == address->Field(1); }));
            address->Field(1)->SetSelection(caret, caret);
            wxUIActionSimulator input;
            input.Text("127");
            ASSERT_TRUE(WaitUntil([&] { return address->Field(1)->GetValue() == wxT("127"); }))
                << address->Field(1)->GetValue();
            EXPECT_EQ(address->Field(1)->GetInsertionPoint(), 3);
            // A full part takes no fourth digit.
            input.Text("5");
            widgettest::Pump(50);
            EXPECT_EQ(address->Field(1)->GetValue(), wxT("127"));
            other_->SetFocus();
            ASSERT_TRUE(WaitUntil([&] { return !item.values.empty(); }));
            EXPECT_EQ(item.values, (std::vector<wxString>{wxT("10.127.0.1")}));
            address->Destroy();
        }
    }
}

// On a layout whose digits and dot need Shift, typed through the X server: a
// number typed with Shift into a part that shows 0 takes the 0's place, and the
// dot with Shift moves on, under both rules. Ctrl makes a digit a command of the
// toolkit, which types nothing.
TEST_F(IpAddressCtrl, DigitsAndTheDotTypedWithShift) {
    CShiftedDigitsLayout layout;
    ASSERT_TRUE(layout.Ok()) << "the digits could not be put on Shift";
    for (Ipv4Rule rule : {Ipv4Rule::Number, Ipv4Rule::DeviceText}) {
        SCOPED_TRACE(RuleName(rule));
        CRecordingLink item(wxT("NETIPA"));
        CIPAddressCtrlEx* address = Make(rule);
        address->BindItem(&item);
        address->ShowAddress(wxT("10.0.0.1"));
        address->Field(1)->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == address->Field(1); }));
        address->Field(1)->SetSelection(0, 0);  // before the 0, where a click at the part's left puts it
        wxUIActionSimulator input;
        for (char c : std::string("127.5")) input.Char(c, wxMOD_SHIFT);
        ASSERT_TRUE(WaitUntil([&] { return address->Field(2)->GetValue() == wxT("5"); }))
            << address->Field(1)->GetValue() << " / " << address->Field(2)->GetValue();
        EXPECT_EQ(address->GetFields(), (Fields{L"10", L"127", L"5", L"1"}));
        input.Char('9', wxMOD_CONTROL | wxMOD_SHIFT);
        widgettest::Pump(50);
        EXPECT_EQ(address->Field(2)->GetValue(), wxT("5"));
        other_->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return !item.values.empty(); }));
        EXPECT_EQ(item.values, (std::vector<wxString>{wxT("10.127.5.1")}));
        address->Destroy();
    }
}

TEST_F(IpAddressCtrl, PictureOfBothAtTheirCallersSizes) {
    // A settings row gives it 24 pixels; a network dialog 110 x 14 dialog units.
    CIPAddressCtrlEx* row = Make(Ipv4Rule::DeviceText);
    row->ShowAddress(wxT("192.168.1.300"));
    CIPAddressCtrlEx* dialog = new CIPAddressCtrlEx(panel_, wxID_ANY, Ipv4Rule::Number, wxPoint(10, 50),
                                                    panel_->ConvertDialogToPixels(wxSize(110, 14)));
    dialog->SetAddress(DottedVersionToInt(wxT("255.255.255.0")));
    for (CIPAddressCtrlEx* address : {row, dialog}) {
        address->SetFont(panel_->GetFont());  // as both callers give it one
        // Every field lies inside the box, and so does its text.
        const wxSize box = address->GetClientSize();
        for (int i = 0; i < 4; ++i) {
            const wxRect r = address->Field(i)->GetRect();
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.GetRight(), box.x);
            EXPECT_LE(address->Field(i)->GetTextExtent(wxT("255")).x, r.width);
        }
    }
    // In an active window, as the user sees it (an inactive one draws the fields' frames).
    other_->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return other_->HasFocus(); }));
    widgettest::Pump(100);
    const wxImage shot = widgettest::Capture(panel_);
    ASSERT_TRUE(shot.IsOk());
    widgettest::Save(shot, wxT("ip_address_fields.png"));
}

}  // namespace
