// The match windows (password, bank, start, length, data) are one group in the
// tag filter and in the tag operations' dialogs: the hex-input dialog's answer
// lands in either the same way, and the match data edit takes an answer longer
// than its own limit whole.
#include "RfidPageFixture.h"

#include "rfid/ui/RfidActionControls.h"
#include "shell/widgets/HexEdit.h"
#include "shell/widgets/HexInputDlg.h"

namespace {

using namespace rfidtest;

// Answers the next hex-input dialog with `hex`, as if typed and confirmed.
void AnswerHexDialog(const wxString& hex) {
    WhenOpen<CHexInputDlg>([hex](CHexInputDlg* dlg) {
        dlg->GetHexEdit()->SetHexText(hex);
        dlg->OnOK();
    });
}

TEST_F(RfidPage, TheMatchTakesTheHexDialogsAnswerInTheFilterAndTheTagDialogs) {
    auto* filter = RowOf<CURFIFPControl>(wxT("URFIFP"));
    auto* read = RowOf<CURFTRDControl>(wxT("URFTRD"));
    ASSERT_TRUE(filter && read);
    const wxString twentyBytes = wxT("0102030405060708090A0B0C0D0E0F1011121314");
    struct Case {
        const char* what;
        bool inFilter;
        bool password;
        wxString answer, shown;
        int byteLimit;
    } cases[] = {
        {"filter: a short password is padded to 8 digits", true, true, wxT("1234"), wxT("12340000"), 4},
        {"filter: data beyond its own 16 bytes is taken whole", true, false, twentyBytes, twentyBytes, 20},
        {"filter: a short answer puts its own limit back", true, false, wxT("0102"), wxT("0102"), 16},
        {"read dialog: a short password is padded to 8 digits", false, true, wxT("1234"), wxT("12340000"), 4},
        {"read dialog: data within its own 32 bytes", false, false, twentyBytes, twentyBytes, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxString shown;
        int byteLimit = 0;
        auto ask = [&](const CTagMatchGroup& match, const std::function<void()>& press) {
            AnswerHexDialog(c.answer);
            press();
            CHexEdit* edit = c.password ? match.Password() : match.Data();
            shown = edit->GetValue();
            byteLimit = edit->Range().byteLimit;
        };
        if (c.inFilter) {
            CURFIFPControlDlg* dlg = filter->GetDialog();
            ask(dlg->Match(), [&] { c.password ? dlg->OnPasswordInput() : dlg->OnDataInput(); });
            // The filter writes every change back.
            EXPECT_TRUE(Item(wxT("URFIFP"))->m_currentValue.StartsWith(dlg->PasswordEdit()->GetValue()));
            EXPECT_NE(Item(wxT("URFIFP"))->m_currentValue.Find(dlg->DataEdit()->GetValue()), wxNOT_FOUND);
        } else {
            bool opened = false;
            WhenOpen<CURFTRDControlDlg>([&](CURFTRDControlDlg* dlg) {
                opened = true;
                ask(dlg->Match(), [&] { c.password ? dlg->OnPasswordInput() : dlg->OnMatchDataInput(); });
                dlg->EndModal(wxID_CANCEL);
            });
            read->OnClick();
            EXPECT_TRUE(opened);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(byteLimit, c.byteLimit);
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RfidPage, AValueLongerThanAnEditTakesByItselfIsShownWholeAndKept) {
    auto* filter = RowOf<CURFIFPControl>(wxT("URFIFP"));
    ASSERT_NE(filter, nullptr);
    CURFIFPControlDlg* dlg = filter->GetDialog();
    const wxString twentyBytes = wxT("0102030405060708090A0B0C0D0E0F1011121314");
    const wxString longFilter = wxT("00000000W1M32P160L") + twentyBytes + wxT("V0R");
    // Match data beyond the filter's 16 bytes, as the reader reported it: shown
    // whole, and the focus leaving the edit writes the same value back.
    Item(wxT("URFIFP"))->m_currentValue = longFilter;
    filter->ShowValue(2);
    EXPECT_EQ(dlg->DataEdit()->GetValue().utf8_string(), twentyBytes.utf8_string());
    EXPECT_EQ(dlg->DataEdit()->Range().byteLimit, 20);
    dlg->OnDataKillFocus();
    dlg->OnPasswordKillFocus();
    EXPECT_EQ(Item(wxT("URFIFP"))->m_currentValue.utf8_string(), longFilter.utf8_string());
    // A value within the limit puts the filter's own 16 bytes back for typing.
    Item(wxT("URFIFP"))->m_currentValue = wxT("00000000W1M32P16L3000V0R");
    filter->ShowValue(2);
    EXPECT_EQ(dlg->DataEdit()->GetValue(), wxT("3000"));
    EXPECT_EQ(dlg->DataEdit()->Range().byteLimit, 16);

    // An EPC beyond the tag dialogs' 32 bytes, chosen in the tag list, is the match.
    auto* read = RowOf<CURFTRDControl>(wxT("URFTRD"));
    ASSERT_NE(read, nullptr);
    wxString longEpc;
    for (int i = 0; i < 34; ++i) longEpc += wxString::Format(wxT("%02X"), i + 1);
    selected_.epc = longEpc;
    wxString shown;
    WhenOpen<CURFTRDControlDlg>([&](CURFTRDControlDlg* d) {
        shown = d->DataEdit()->GetValue();
        d->EndModal(wxID_CANCEL);
    });
    read->OnClick();
    EXPECT_EQ(shown.utf8_string(), longEpc.utf8_string());
    EXPECT_NE(read->GetParams().Find(wxT("P272L") + longEpc + wxT("V")), wxNOT_FOUND) << read->GetParams();
    // Write data beyond the dialog's limit (the limit the reader gives may shrink
    // between two runs) is shown whole too.
    const wxString data = wxT("A1B2C3D4");
    CURFTWRControlDlg write(page_, wxT("00000000W1M32P8L00V1X0Y") + data + wxT("Z1000T1N"), wxString(), 1);
    EXPECT_EQ(write.WriteDataEdit()->GetValue().utf8_string(), data.utf8_string());
    EXPECT_NE(write.BuildParams().Find(data + wxT("Z")), wxNOT_FOUND);
    selected_.epc.clear();
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
