// Row captions on a page read from the scanner simulator: a caption wider than
// the label column wraps between its words, and its row is as high as the lines
// that makes, a part of an assembled row as any other row; the focus editor's two
// captions stand in the label column on a line each.
#include "PageWindowTestSupport.h"

#include "controls/AssemblyControl.h"
#include "controls/FocusControls.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/SkinLooks.h"

#include <wx/dcclient.h>

namespace {

sim::SimCommand CaptionRow(const char* name, const char* current, const char* range) {
    sim::SimCommand c;
    c.name = name;
    c.current = c.defaultValue = current;
    c.range = range;
    return c;
}

std::string CaptionCommand(const std::string& name, const std::string& type, const wxString& caption,
                    const std::string& more = "") {
    return "<Command><CommandName>" + name + "</CommandName><ControlType>" + type + "</ControlType><FriendlyText>" +
           caption.utf8_string() + "</FriendlyText>" + more + "</Command>";
}

// The lines a caption draws at its width.
size_t CaptionLines(CLabel* label, bool marked) {
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    return WrapTextLines(dc, LabelShownText(label->GetLabel(), marked), label->GetClientSize().x).size();
}

class CaptionRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        // The rows as high as the program makes them for its font: a line of a
        // caption wider than the label column takes the row's height.
        savedRowHeight_ = g_rowHeight;
        savedControlHeight_ = g_controlHeight;
        const wxFont font = CControlBase::RowFont();
        InitLayoutMetrics(font.GetPixelSize().y > 0 ? font.GetPixelSize().y : font.GetPointSize() * 96 / 72);
        // Three words each a little wider than half the label column: no two share
        // a line, though the three together measure less than two columns.
        wxClientDC dc(frame_);
        dc.SetFont(CControlBase::RowFont());
        wxString word = wxT("W");
        while (dc.GetTextExtent(word).x <= g_labelColumnWidth / 2) word += wxT("w");
        longCaption_ = word + wxT(" ") + word + wxT(" ") + word;
        ASSERT_LT(dc.GetTextExtent(longCaption_ + wxT("*")).x, 2 * g_labelColumnWidth);
        // The focus editor's captions in a language whose position caption is long.
        texts_.m_texts[wxT("ID_FRDTEXT_FOCPOS")] = wxT("Position of the focus of the lens");
        texts_.m_texts[wxT("ID_FRDTEXT_FOCPOS_DIS")] = wxT("Distance");
        CLanguageXmlInfo::SetActive(&texts_);

        const std::string parts = "<GroupName><Value>Parts</Value>" + CaptionCommand("TMO", "RANGEEDIT", longCaption_) +
                                  CaptionCommand("DLY", "RANGEEDIT", wxT("Delay")) + "</GroupName>";
        struct {
            sim::SimCommand row;
            std::string xml;
        } rows[] = {
            {CaptionRow("CAPROW", "5", "0-100"), CaptionCommand("CAPROW", "RANGEEDIT", longCaption_)},
            {CaptionRow("CAPASM", "TMO3000DLY500", "0-30000TMO0-5000DLY"), CaptionCommand("CAPASM", "ASSEMBLY", wxT("Parts"), parts)},
            {CaptionRow("CAPSHT", "5", "0-100"), CaptionCommand("CAPSHT", "RANGEEDIT", wxT("Short"))},
        };
        std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Captions</Value>"
                           "<GroupName><Value>G</Value>";
        for (const auto& r : rows) {
            sim_.Engine().SetCommand(r.row);
            page += r.xml;
        }
        // The focus editor on a page of its own, beside a row with a short caption.
        sim_.Engine().SetCommand(CaptionRow("CAPFOC", "2400", "1000-4700"));
        sim_.Engine().SetCommand(CaptionRow("CAPFSH", "5", "0-100"));
        page += "</GroupName></Page><Page><Value>Focus</Value><GroupName><Value>G</Value>" +
                CaptionCommand("CAPFSH", "RANGEEDIT", wxT("Short")) +
                CaptionCommand("CAPFOC", "FOCUSEDIT", wxT("Focus")) + "</GroupName></Page></Pages>\n";
        const std::string folder = testenv::ProgramDir() + "/Config";
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxFile(wxString::FromUTF8(folder + "/caption_rows.xml"), wxFile::write).Write(page);
        ReadDevice("caption_rows.xml");
        frame_->SetSize(wxSize(700, 700));
    }
    void TearDown() override {
        CLanguageXmlInfo::SetActive(nullptr);
        pagetest::DevicePages::TearDown();
        g_rowHeight = savedRowHeight_;
        g_controlHeight = savedControlHeight_;
    }
    int savedRowHeight_ = 0, savedControlHeight_ = 0;
    CLanguageXmlInfo texts_;
    wxString longCaption_;
};

// Each caption of a page: the lines it draws fit its height, with the changed
// mark before it when the row may show that.
struct Caption {
    CLabel* label;
    bool mayBeMarked;
};
void ExpectAsHighAsItsLines(const std::vector<Caption>& captions) {
    for (const Caption& c : captions) {
        ASSERT_NE(c.label, nullptr);
        SCOPED_TRACE(c.label->GetLabel().utf8_string());
        wxClientDC dc(c.label);
        dc.SetFont(c.label->GetFont());
        for (bool marked : {false, true}) {
            if (marked && !c.mayBeMarked) continue;
            const size_t lines = CaptionLines(c.label, marked);
            EXPECT_LE(int(lines) * dc.GetCharHeight(), c.label->GetClientSize().y)
                << lines << " lines" << (marked ? " with the mark" : "") << " in " << c.label->GetClientSize().x << "x"
                << c.label->GetClientSize().y;
        }
    }
}

}  // namespace

TEST_F(CaptionRows, EveryCaptionIsAsHighAsItsLines) {
    CPageDlg* page = OpenPage(wxT("Captions"));
    ASSERT_TRUE(page->IsInitialised());
    CGroupNameXmlInfo* parts = Item(wxT("CAPASM"))->m_nestedGroup;
    ASSERT_EQ(parts->m_items.size(), 2u);
    auto caption = [](ISettingControl* row) { return Caption{dynamic_cast<CControlBase*>(row)->GetLabel(), true}; };
    const std::vector<Caption> captions = {caption(Item(wxT("CAPROW"))->m_control), caption(parts->m_items[0]->m_control),
                                           caption(parts->m_items[1]->m_control), caption(Item(wxT("CAPSHT"))->m_control)};
    ExpectAsHighAsItsLines(captions);
    // The long captions do take three lines, a word a line.
    EXPECT_EQ(CaptionLines(captions[0].label, false), 3u);
    EXPECT_EQ(CaptionLines(captions[1].label, false), 3u);
    // The assembled row holds its parts, and the row below stands below them.
    EXPECT_EQ(RowOf<CAssemblyControl>(wxT("CAPASM"))->GetRowHeight(), parts->GetHeight());
    EXPECT_GT(pagetest::PageRect(page, captions[3].label).y, pagetest::PageRect(page, captions[2].label).GetBottom());
    pagetest::SaveScreenshot(page, wxT("caption_rows.png"));
}

TEST_F(CaptionRows, TheFocusEditorsCaptionsKeepALineEach) {
    CPageDlg* page = OpenPage(wxT("Focus"));
    ASSERT_TRUE(page->IsInitialised());
    CEditFocusDlg* focus = RowOf<CEditFocusControl>(wxT("CAPFOC"))->GetDialog();
    ASSERT_NE(focus, nullptr);
    ExpectAsHighAsItsLines({{focus->PositionLabel(), false}, {focus->DistanceLabel(), false}});
    EXPECT_EQ(CaptionLines(focus->PositionLabel(), false), 1u);
    pagetest::SaveScreenshot(page, wxT("caption_rows_focus.png"));
}
