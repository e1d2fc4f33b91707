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

}  // namespace
