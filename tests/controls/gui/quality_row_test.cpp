// The quality grading row on a page read from the scanner simulator: the table
// shows each standard of the value with its check box, threshold and grades, and
// every edit writes the whole value back to the setting item.
#include "RowPageSupport.h"

#include "controls/BQControl.h"
#include "description/CmdNameXmlInfo.h"
#include "pages/ui/ControlBase.h"
#include "shell/LayoutMetrics.h"

#include <wx/grid.h>

namespace {

using rowpage::PageRow;
using rowpage::Row;

class QualityRow : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        const std::vector<PageRow> rows = {{Row("CQPSTD", "0N1E3T|1N1E4T|2N0E0T", "0N1E2T", ""), "QxBQ", ""}};
        rowpage::WritePage(sim_, "quality_row.xml", "CQPSTD", rows);
        sim_.Engine().SetCommand(Row("INTERF", "0", "0", "0-3"));
        ReadDevice("quality_row.xml");
        frame_->SetSize(700, 400);
        page_ = OpenPage(wxT("CQPSTD"));
        row_ = RowOf<CBQControl>(wxT("CQPSTD"));
        ASSERT_NE(row_, nullptr);
        ASSERT_NE(row_->GetDialog(), nullptr);
    }
    CCmdNameXmlInfo* Item() { return cfg_->GetPageDescription()->FindCommand(wxT("CQPSTD")); }
    std::vector<std::vector<wxString>> Table() {
        std::vector<std::vector<wxString>> lines;
        CBQDlg* dlg = row_->GetDialog();
        for (int line = 0; line < dlg->Lines(); ++line) {
            lines.push_back({dlg->Enabled(line) ? wxT("x") : wxT(" ")});
            for (int c = 0; c < 4; ++c) lines.back().push_back(dlg->CellText(line, c));
        }
        return lines;
    }
    CPageDlg* page_ = nullptr;
    CBQControl* row_ = nullptr;
};

TEST_F(QualityRow, ShowsEachStandardAndWritesEveryEditBack) {
    using Line = std::vector<wxString>;
    EXPECT_EQ(Table(), (std::vector<Line>{
                           {wxT("x"), wxT("ISO/IEC 15416"), wxT("B"), wxT("A,B"), wxT("C,D")},
                           {wxT("x"), wxT("ISO/IEC 15415"), wxT("A"), wxT("A"), wxT("B,C,D")},
                           {wxT(" "), wxT("ISO/IEC TR 29158(AIM DPM-1-2006)"), wxString(L"禁用"), wxT(""), wxT("")},
                       }));
    // The columns of the grades start hidden; the table has the threshold drop-down.
    wxGrid* table = row_->GetDialog()->Table();
    EXPECT_EQ(table->GetColSize(2), 0);
    EXPECT_EQ(table->GetColSize(3), 0);
    EXPECT_EQ(row_->GetRowHeight(), ScaleToScreen(120));

    CBQDlg* dlg = row_->GetDialog();
    dlg->ToggleEnabled(2);
    EXPECT_EQ(Item()->m_currentValue, wxT("0N1E3T|1N1E4T|2N1E0T"));
    dlg->ChooseThreshold(0, wxT("D"));
    EXPECT_EQ(Item()->m_currentValue, wxT("0N1E1T|1N1E4T|2N1E0T"));
    EXPECT_EQ(dlg->CellText(0, CBQDlg::kColumnStable), wxT("A,B,C,D"));
    EXPECT_EQ(dlg->CellText(0, CBQDlg::kColumnUnstable), wxT(""));
    // The change goes to the device as a temporary setting.
    EXPECT_FALSE(queue_.Texts().empty());
    EXPECT_EQ(queue_.Texts().back(), wxT("#CQPSTD0N1E1T|1N1E4T|2N1E0T"));

    // The default value rebuilds the table and clears the changed mark.
    row_->ShowValue(1);
    EXPECT_EQ(Table(), (std::vector<Line>{{wxT("x"), wxT("ISO/IEC 15416"), wxT("C"), wxT("A,B,C"), wxT("D")}}));
    widgettest::Save(widgettest::Capture(page_), wxT("quality_row.png"));
}

TEST_F(QualityRow, ValuesTheTableCannotShowAreWrittenAsItShowsThem) {
    struct Case {
        const char* value;
        int lines;
        const char* written;  // after one check box click on line 0 (or the first change)
    } cases[] = {
        {"0N1E3T|1N1E4", 1, "0N0E3T"},
        {"5N1E7T", 1, "0N0E0T"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Item()->m_currentValue = wxString::FromUTF8(c.value);
        row_->ShowValue(2);
        CBQDlg* dlg = row_->GetDialog();
        ASSERT_EQ(dlg->Lines(), c.lines);
        if (c.lines) {
            if (std::string(c.value) == "5N1E7T") {
                EXPECT_EQ(dlg->CellText(0, 0), wxT(""));
            }
            dlg->ToggleEnabled(0);
            EXPECT_EQ(Item()->m_currentValue, wxString::FromUTF8(c.written));
        }
    }
}

}  // namespace
