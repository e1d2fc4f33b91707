// A fixed reader on the scanner simulator: its own page description and event
// file, a row for every command on every page, the LED picture each model word
// chooses, and the reading page's rows from clicks to the frames the save sends.
#include "PageWindowTestSupport.h"

#include "controls/CoordControl.h"
#include "controls/GroupControls.h"
#include "controls/GroupNameControl.h"
#include "controls/IVDCodeControl.h"
#include "controls/ImageControl.h"
#include "controls/LCAControl.h"
#include "controls/LedControl.h"
#include "controls/LedPanels.h"
#include "controls/model/LedPanelChoice.h"
#include "shell/LanguageXmlInfo.h"
#include "description/EventAllCommandMnt.h"
#include "shell/Parse.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/RangeEdit.h"
#include "sim/CommandEngine.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/xml/xml.h>

#include <map>
#include <set>
#include <typeinfo>

namespace {

sim::SimCommand Identity(const char* name, const std::string& value) {
    sim::SimCommand c;
    c.name = name;
    c.current = value;
    c.mode = sim::SimCommand::ReadOnly;
    return c;
}

// The pages of a description file and the commands each of them names.
std::map<wxString, std::vector<wxString>> PagesOf(const std::string& file) {
    std::map<wxString, std::vector<wxString>> pages;
    wxXmlDocument doc;
    if (!doc.Load(wxString::FromUTF8(testenv::ProgramDir() + "/Config/" + file))) return pages;
    for (wxXmlNode* page = doc.GetRoot()->GetChildren(); page; page = page->GetNext()) {
        if (page->GetName() != wxT("Page")) continue;
        wxString name;
        std::vector<wxString> commands;
        for (wxXmlNode* n = page->GetChildren(); n; n = n->GetNext()) {
            if (n->GetName() == wxT("Value")) name = n->GetNodeContent();
            if (n->GetName() != wxT("GroupName")) continue;
            for (wxXmlNode* c = n->GetChildren(); c; c = c->GetNext()) {
                if (c->GetName() != wxT("Command")) continue;
                for (wxXmlNode* f = c->GetChildren(); f; f = f->GetNext())
                    if (f->GetName() == wxT("CommandName")) commands.push_back(f->GetNodeContent());
            }
        }
        pages[name] = commands;
    }
    return pages;
}

// The page names the navigation file lists.
std::set<wxString> NavigationPages() {
    std::set<wxString> names;
    wxXmlDocument doc;
    if (!doc.Load(wxString::FromUTF8(testenv::ProgramDir() + "/Config/maincfg.xml"))) return names;
    std::vector<wxXmlNode*> open{doc.GetRoot()};
    while (!open.empty()) {
        wxXmlNode* node = open.back();
        open.pop_back();
        if (node->GetName() == wxT("Page")) names.insert(node->GetAttribute(wxT("name")));
        for (wxXmlNode* c = node->GetChildren(); c; c = c->GetNext()) open.push_back(c);
    }
    return names;
}

class FixedReader : public pagetest::DevicePages {
protected:
    void SetUp() override {
        sim::CommandTable table;
        std::string error;
        ASSERT_TRUE(table.LoadDevice("fixed/vz470.tbl", &error)) << error;
        sim_.Engine().ReplaceTable(std::move(table));
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        frame_->SetSize(wxSize(760, 980));
        mainDc_ = std::make_unique<wxClientDC>(frame_);
        g_mainDc = mainDc_.get();
    }
    void TearDown() override {
        if (page_) page_->DestroyPage();
        g_illuminationType = 1;
        g_mainDc = nullptr;
        mainDc_.reset();
        pagetest::DevicePages::TearDown();
    }

    // What discovery and the device read learn before the pages load: the
    // product name and the illumination type; then the device's description.
    void ReadFixedReader() {
        wxString name, illumination;
        bool got = false;
        ASSERT_TRUE(cfg_->QueryValue(wxT("QRYPDN"), wxEmptyString, name, &got, wxT("@"), false));
        record_.productName = name;
        ASSERT_TRUE(cfg_->QueryValue(wxT("ILLTYP"), wxT("*"), illumination, &got, wxT("@"), false));
        g_illuminationType = static_cast<int>(LeadingDecimal(illumination));
        ASSERT_NO_FATAL_FAILURE(ReadDevice(cfg_->GetPageInfoFileName().utf8_string()));
    }
    void Open(const wxString& page) {
        if (page_) page_->DestroyPage();
        page_ = OpenPage(page);
    }
    // Which option buttons show and which is checked ("Trigger*,Continuous").
    template <class Row>
    std::string Options(const wxString& name) {
        auto* row = RowOf<Row>(name);
        if (!row) return "no row";
        wxString out;
        for (size_t i = 0; i < row->GetButtonCount(); ++i) {
            if (!out.empty()) out += wxT(",");
            out += row->GetButton(i)->GetLabel();
            if (row->IsButtonChecked(i)) out += wxT("*");
        }
        return out.utf8_string();
    }
    // The page as one picture, scrolled through when it is taller than its window.
    wxImage WholePage() {
        const wxSize client = page_->GetClientSize();
        const int height = std::max(client.y, page_->GetContentHeight());
        wxImage whole(client.x, height);
        page_->Scroll(ScrollRequest::Top);
        for (int top = 0;;) {
            widgettest::Pump(10);
            const wxImage shot = testenv::CaptureWindow(page_, testenv::WindowArea::Client);
            if (!shot.IsOk()) return wxImage();
            const int at = page_->GetScrollPosition();
            // Rows top..at+client.y of the page are on this picture.
            const int from = top - at, rows = std::min(client.y - from, height - top);
            whole.Paste(shot.GetSubImage(wxRect(0, from, client.x, rows)), 0, top);
            top += rows;
            if (top >= height) break;
            page_->Scroll(ScrollRequest::PageDown);
            if (page_->GetScrollPosition() == at) return wxImage();
        }
        page_->Scroll(ScrollRequest::Top);
        return whole;
    }

    std::unique_ptr<wxClientDC> mainDc_;
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(FixedReader, EveryPageOfItsDescriptionOpensWithARowForEachCommand) {
    ASSERT_NO_FATAL_FAILURE(ReadFixedReader());
    EXPECT_EQ(record_.productName, wxT("ZEPH-VZ470"));
    EXPECT_EQ(cfg_->GetPageInfoFileName(), wxT("pageinfo_smoke.xml"));
    // The fixed readers' own rules: the reading mode decides on the time-out row.
    ASSERT_NE(cfg_->GetEventTable()->Find(wxT("SCNMOD")), nullptr);
    EXPECT_EQ(cfg_->GetEventTable()->Find(wxT("PFXENA")), nullptr);  // a handheld rule

    // What the image page's panel and its brightness slider look up.
    for (const wxChar* name : {wxT("SCNMOD"), wxT("IMGROI"), wxT("FOCAUT"), wxT("EXPLUM"), wxT("EXPLEN"), wxT("CADATP"),
                               wxT("CADABT"), wxT("CADALF"), wxT("CADARG"), wxT("CADDTP"), wxT("CADDBT"), wxT("CADDLF"),
                               wxT("CADDRG"), wxT("CADTOP"), wxT("CADBOT"), wxT("CADLEF"), wxT("CADRIG"), wxT("NGRENA"),
                               wxT("NGRSET"), wxT("TSUENA"), wxT("TSUSET")})
        EXPECT_NE(cfg_->GetPageDescription()->FindCommand(name), nullptr) << wxString(name);
    const auto pages = PagesOf("pageinfo_smoke.xml");
    // The navigation, which the handheld's pages share, names every page.
    const std::set<wxString> named = NavigationPages();
    for (const auto& [name, commands] : pages) EXPECT_EQ(named.count(name), 1u) << name;
    for (const auto& [name, commands] : pages) {
        SCOPED_TRACE(name.utf8_string());
        ASSERT_FALSE(commands.empty());
        Open(name);
        ASSERT_NE(page_, nullptr);
        for (const wxString& command : commands) {
            CCmdNameXmlInfo* item = Item(command);
            ASSERT_NE(item, nullptr) << command;  // the device knows it
            ASSERT_NE(item->m_control, nullptr) << command;
            // A type without a row of its own gets the bare base, which shows nothing.
            const ISettingControl& control = *item->m_control;
            EXPECT_NE(typeid(control), typeid(CControlBase)) << command << " " << item->m_controlType;
        }
    }
}

TEST_F(FixedReader, EachModelWordGetsItsLedPicture) {
    struct Case {
        const char* product;
        int illumination;
        const std::type_info& panel;
        int rowHeight;  // 0: the row's own
    } cases[] = {
        {"ZEPH-VZ470", 2, typeid(CLedBastel300_2Panel), 300}, {"ZEPH-VZ470", 0, typeid(CLedBastel300_1Panel), 300},
        {"ZEPH-VZ470", 1, typeid(CLedBastel300Panel), 300},   {"SIM-Bastel100", 1, typeid(CLedBastel100Panel), 0},
        {"SIM-Bastel160", 1, typeid(CLedBastel100Panel), 0}, {"SIM-Bastel180", 1, typeid(CLedBastel180Panel), 0},
        {"SIM-Bastel300", 2, typeid(CLedBastel300_2Panel), 300}, {"SIM-Bastel800", 1, typeid(CLedBastel800Panel), 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + std::to_string(c.illumination));
        sim_.Engine().SetCommand(Identity("QRYPDN", c.product));
        sim_.Engine().SetCommand(Identity("ILLTYP", std::to_string(c.illumination)));
        if (page_) page_->DestroyPage();
        page_ = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReadFixedReader());
        // Only the fixed readers' names choose this description; the others try their pictures on it.
        ASSERT_TRUE(cfg_->GetPageDescription()->Load(wxT("pageinfo_smoke.xml")));
        Open(wxT("Scanning"));
        auto* row = RowOf<CLedControl>(wxT("LEDSTA"));
        ASSERT_NE(row, nullptr);
        const CLedBasePanel& panel = *row->GetPanel();
        EXPECT_EQ(typeid(panel), c.panel);
        EXPECT_NE(row->GetCheckButton(), nullptr);
        if (c.rowHeight) {
            EXPECT_EQ(row->GetRowHeight(), c.rowHeight);
        }
    }
}

TEST_F(FixedReader, TheReadingPageSendsExactlyWhatWasClicked) {
    ASSERT_NO_FATAL_FAILURE(ReadFixedReader());
    Open(wxT("Scanning"));

    // Options the device does not support stay hidden while not current.
    EXPECT_EQ(Options<CGroupRadioControl>(wxT("SCNMOD")), "Trigger*,Continuous");
    EXPECT_EQ(Options<CGroupCheckControl>(wxT("DECINV")), "Normal only*,Inverse only");
    // The first group's caption has no separator line, the second one has.
    auto caption = [&](const wxString& command) {
        return dynamic_cast<CGroupNameControl*>(Item(command)->m_group->m_titleControl);
    };
    ASSERT_NE(caption(wxT("SCNMOD")), nullptr);
    ASSERT_NE(caption(wxT("LCAOUT")), nullptr);
    EXPECT_EQ(caption(wxT("SCNMOD"))->GetSeparator(), nullptr);
    EXPECT_NE(caption(wxT("LCAOUT"))->GetSeparator(), nullptr);
    CCoordDlg* coord = RowOf<CCoordControl>(wxT("DECWIN"))->GetDialog();
    EXPECT_EQ(coord->GetRangeText(0)->GetLabel(), wxT("Range: 0-640"));
    EXPECT_EQ(coord->GetRangeText(1)->GetLabel(), wxT("Range: 0-480"));
    CIVDCodeDlg* lengths = RowOf<CIVDCodeControl>(wxT("DECLEN"))->GetDialog();
    EXPECT_EQ(lengths->GetModeList()->GetSelection(), 1);
    EXPECT_EQ(lengths->GetLengthEdit(2)->GetValue(), wxT("20"));
    CLCADlg* signals = RowOf<CLCAControl>(wxT("LCAOUT"))->GetDialog();
    EXPECT_EQ(signals->GetOfferedCount(), 3);
    ASSERT_NE(RowOf<CImageControl>(wxT("LEDIMG")), nullptr);
    // The fixed reader with illumination type 2: the second variant's picture, 300 pixels high.
    CLedControl* led = RowOf<CLedControl>(wxT("LEDSTA"));
    ASSERT_NE(dynamic_cast<CLedBastel300_2Panel*>(led->GetPanel()), nullptr);
    EXPECT_EQ(led->GetRowHeight(), 300);
    EXPECT_EQ(led->GetPanel()->StateCode(), 2);

    const wxImage shot = WholePage();
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(testenv::SaveArtifact(shot, "pages", "fixed_reader_reading_page.png"));

    // Two LEDs added to the lit one (2 + 1 + 4).
    CLedBasePanel* panel = led->GetPanel();
    for (int i : {0, 2}) {
        const auto& p = panel->Regions(i).front();
        panel->ClickAt(wxPoint((p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2));
    }
    EXPECT_EQ(Item(wxT("LEDSTA"))->m_currentValue, wxT("7"));
    // Continuous reading: the time-out row goes.
    auto* mode = RowOf<CGroupRadioControl>(wxT("SCNMOD"));
    auto* continuous = dynamic_cast<wxRadioButton*>(mode->GetButton(1));
    ASSERT_NE(continuous, nullptr);
    continuous->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, continuous->GetId());
    click.SetEventObject(continuous);
    click.SetInt(1);
    continuous->ProcessWindowEvent(click);
    EXPECT_EQ(Options<CGroupRadioControl>(wxT("SCNMOD")), "Trigger,Continuous*");
    EXPECT_FALSE(Item(wxT("SCNTMO"))->m_control->IsShown());
    // A narrower decoding window.
    coord->GetEdit(0)->SelectAll();
    for (wxChar c : wxString(wxT("320"))) coord->GetEdit(0)->TypeChar(c);
    coord->GetEdit(0)->CommitNow();
    coord->OnEditKillFocus();
    EXPECT_EQ(Item(wxT("DECWIN"))->m_currentValue, wxT("320W480H"));
    // The "reading failed" output switched on.
    signals->Entry(5).button->Click(wxPoint(2, 2));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Item(wxT("LCAOUT"))->m_currentValue == wxT("1B1S1F"); }));

    // The window's save: the changes, then the re-read of every value.
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false));
    EXPECT_EQ(Sent(true), (std::vector<std::string>{"@LEDSTA7;SCNMOD1;DECWIN320W480H;LCAOUT1B1S1F;", "@*;"}));
    const std::map<std::string, std::string> written = {
        {"LEDSTA", "7"}, {"SCNMOD", "1"}, {"DECWIN", "320W480H"}, {"LCAOUT", "1B1S1F"}, {"SCNTMO", "5000"}};
    for (const auto& [command, value] : written) EXPECT_EQ(sim_.Engine().Current(command), value) << command;
}

TEST_F(FixedReader, TheExamplePictureComesFromTheTextTable) {
    ASSERT_NO_FATAL_FAILURE(ReadFixedReader());
    CLanguageXmlInfo texts;
    ASSERT_TRUE(texts.Load());
    CLanguageXmlInfo::SetActive(&texts);
    Open(wxT("Scanning"));
    CImageControl* row = RowOf<CImageControl>(wxT("LEDIMG"));
    CLanguageXmlInfo::SetActive(nullptr);
    ASSERT_NE(row, nullptr);
    // The language's own picture, shipped beside the program.
    EXPECT_TRUE(row->GetPicturePath().EndsWith(wxT(".png")) &&
                row->GetPicturePath().Contains(wxT("/Images/ex/fixed_leds_")))
        << row->GetPicturePath();
    EXPECT_TRUE(wxFileExists(row->GetPicturePath())) << row->GetPicturePath();
}
