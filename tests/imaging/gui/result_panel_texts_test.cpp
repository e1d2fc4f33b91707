// The result panel's texts in Chinese and in English: view tabs, column titles of
// the result and test tables, the buttons' tips and the scan-performance page fit
// where they are shown, measured with the fonts they are drawn with; in English
// none of them is Chinese.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "WidgetTestSupport.h"
#include "common/PixelChecks.h"
#include "common/TestEnvironment.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"

namespace {

bool HasCjk(const wxString& s) {
    for (wxUniChar c : s)
        if (c.GetValue() >= 0x2E80 && c.GetValue() <= 0x9FFF) return true;
    return false;
}

// A list header draws its title with a margin on either side.
constexpr int kHeaderMargin = 12;

void ExpectColumnsFit(wxListCtrl* list, const wxString& where, bool english) {
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, item);
        const int width = list->GetColumnWidth(c);
        SCOPED_TRACE(where + wxString::Format(wxT(" column %d \""), c) + item.GetText() + wxT("\""));
        EXPECT_FALSE(english && HasCjk(item.GetText()));
        if (width == 0) continue;  // hidden by the user's choice
        EXPECT_LE(list->GetTextExtent(item.GetText()).x + kHeaderMargin, width);
    }
}

}  // namespace

TEST(ResultPanelTexts, FitInBothLanguages) {
    testenv::InstallProgramFiles(true);
    const bool chineseDrawn = testenv::ChineseIsDrawn();
    for (const char* lang : {"cn", "en"}) {
        if (std::string(lang) == "cn" && !chineseDrawn) continue;
        SCOPED_TRACE(lang);
        const bool english = std::string(lang) == "en";
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "lang", lang);
        CLanguageXmlInfo table;
        ASSERT_TRUE(table.Load());
        CLanguageXmlInfo::SetActive(&table);
        // The widest layouts: a networked reader with grades, the extended test table.
        for (bool grades : {false, true}) {
            SCOPED_TRACE(grades ? "grades" : "quality letters");
            auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("texts"), wxPoint(0, 0), wxSize(1100, 700));
            OutPutSettings settings;
            settings.connectionType = 2;
            settings.statisticsAvailable = true;
            settings.testTabAvailable = true;
            settings.qualityInspection = grades;
            settings.extendedTestLayout = true;
            auto* out = new CImageOutPutDlg(frame, settings, RowContext{}, frame, {});
            out->SetSize(frame->GetClientSize());
            frame->Show();
            widgettest::Pump(20);
            for (wxWindow* w : out->GetChildren()) {
                EXPECT_FALSE(english && HasCjk(w->GetToolTipText())) << w->GetId();
                auto* tab = dynamic_cast<wxToggleButton*>(w);
                if (!tab) continue;
                SCOPED_TRACE(tab->GetLabel());
                EXPECT_FALSE(english && HasCjk(tab->GetLabel()));
                EXPECT_LE(tab->GetBestSize().x, tab->GetSize().x);
                EXPECT_LE(tab->GetTextExtent(tab->GetLabel()).y, tab->GetSize().y);
            }
            ExpectColumnsFit(out->ResultList(), wxT("results"), english);
            ExpectColumnsFit(out->TestList(), wxT("tests"), english);
            ASSERT_NE(out->StatisticsPage(), nullptr);
            out->StatisticsPage()->SetCounts(7, 10, 120);
            widgettest::Pump(10);
            for (wxWindow* w : out->StatisticsPage()->GetChildren()) {
                auto* text = dynamic_cast<wxStaticText*>(w);
                if (!text) continue;
                SCOPED_TRACE(text->GetLabel());
                EXPECT_FALSE(english && HasCjk(text->GetLabel()));
                const wxSize need = text->GetBestSize();
                EXPECT_LE(need.x, text->GetSize().x);
                EXPECT_LE(need.y, text->GetSize().y);
            }
            frame->Destroy();
            widgettest::Pump(10);
        }
        CLanguageXmlInfo::SetActive(nullptr);
    }
    if (!chineseDrawn) GTEST_SKIP() << testenv::kChineseNotMeasured;
}
