// LED rows on a page read from the scanner simulator: the panel each device
// gets, clicks on its LEDs, the select-all box, and what the save sends.
#include "RowPageSupport.h"

#include "controls/LedControl.h"
#include "controls/LedPanels.h"
#include "controls/model/LedPanelChoice.h"
#include "shell/LayoutMetrics.h"
#include "shell/ui/UiGlobals.h"

#include <wx/dcclient.h>

namespace {

class LedRows : public pagetest::DevicePages {
protected:
    // Opens a page of two LED rows for a device of the type name.
    void Open(const wxString& typeName) {
        record_.productName = typeName;
        rowpage::WritePage(sim_, "led_rows.xml", "Leds",
                           {{rowpage::Row("LEDBAS", "0", "14", "-1|0|2|14"), "LED",
                             "<SettingsList>-1:None|0:Top|2:Top and bottom|14:All</SettingsList>"},
                            {rowpage::Row("LEDMSK", "5", "0", "0-15"), "LED", ""}});
        ASSERT_NO_FATAL_FAILURE(ReadDevice("led_rows.xml"));
        frame_->SetSize(wxSize(700, 820));
        mainDc_ = std::make_unique<wxClientDC>(frame_);
        g_mainDc = mainDc_.get();
        page_ = OpenPage(wxT("Leds"));
    }
    void TearDown() override {
        g_illuminationType = 1;
        g_mainDc = nullptr;
        mainDc_.reset();
        pagetest::DevicePages::TearDown();
    }
    CLedControl* Led(const wxString& name) { return RowOf<CLedControl>(name); }
    // A click in the middle of LED i's first area.
    static void ClickLed(CLedBasePanel* panel, int i) {
        const auto& polygon = panel->Regions(i).front();
        panel->ClickAt(wxPoint((polygon[0].x + polygon[2].x) / 2, (polygon[0].y + polygon[2].y) / 2));
    }

    std::unique_ptr<wxClientDC> mainDc_;
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(LedRows, TheDeviceLineChoosesThePanel) {
    struct Case {
        const wchar_t* type;
        int illumination;
        const char* panel;
        bool checkBox;
        int rowHeight;  // 0: the row's own scaled height
    } cases[] = {
        {L"SIM-Bastel180-300", 1, "180", true, 0},  // the first rule wins
        {L"SIM-BASTEL100", 1, "100", true, 0},
        {L"SIM-Bastel800", 1, "800", true, 300},
        {L"SIM-Bastel300", 1, "300", true, 300},
        {L"SIM-Bastel300", 0, "300_1", true, 300},
        {L"SIM-Bastel300", 2, "300_2", true, 300},
        {L"ZEPH-HS100", 1, "one", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.type).utf8_string() + " " + std::to_string(c.illumination));
        g_illuminationType = c.illumination;
        if (page_) page_->DestroyPage();
        ASSERT_NO_FATAL_FAILURE(Open(c.type));
        CLedControl* row = Led(wxT("LEDBAS"));
        ASSERT_TRUE(row);
        CLedBasePanel* panel = row->GetPanel();
        const std::map<std::string, bool> kinds = {
            {"180", dynamic_cast<CLedBastel180Panel*>(panel) != nullptr},
            {"100", dynamic_cast<CLedBastel100Panel*>(panel) != nullptr},
            {"800", dynamic_cast<CLedBastel800Panel*>(panel) != nullptr},
            {"300", dynamic_cast<CLedBastel300Panel*>(panel) != nullptr},
            {"300_1", dynamic_cast<CLedBastel300_1Panel*>(panel) != nullptr},
            {"300_2", dynamic_cast<CLedBastel300_2Panel*>(panel) != nullptr},
            {"one", dynamic_cast<CLedOnePanel*>(panel) != nullptr},
        };
        EXPECT_TRUE(kinds.at(c.panel));
        EXPECT_EQ(row->GetCheckButton() != nullptr, c.checkBox);
        EXPECT_EQ(row->GetRowHeight(), c.rowHeight ? c.rowHeight : ScaleToScreen(120));
    }
}

TEST_F(LedRows, AMissingLitPictureGivesTheDrawnPanel) {
    ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(testenv::ProgramDir() + "/Images/Bastel180Red.png")));
    ASSERT_NO_FATAL_FAILURE(Open(wxT("SIM-Bastel180")));
    CLedControl* row = Led(wxT("LEDBAS"));
    EXPECT_NE(dynamic_cast<CLedOnePanel*>(row->GetPanel()), nullptr);
    EXPECT_EQ(row->GetCheckButton(), nullptr);
    EXPECT_EQ(row->GetRowHeight(), ScaleToScreen(120));
}

TEST_F(LedRows, ClicksAndTheSelectAllBoxWriteTheValueTheDeviceGets) {
    ASSERT_NO_FATAL_FAILURE(Open(wxT("SIM-Bastel180")));
    CLedControl* base = Led(wxT("LEDBAS"));
    CLedBasePanel* panel = base->GetPanel();
    CCmdNameXmlInfo* item = Item(wxT("LEDBAS"));
    // 0 is LED 0 alone.
    EXPECT_TRUE(panel->States().IsLit(0));
    EXPECT_FALSE(panel->States().IsLit(1));
    EXPECT_FALSE(base->GetCheckButton()->GetValue());

    // LED 1 added gives 2: a permitted value, written with its display text.
    ClickLed(panel, 1);
    EXPECT_EQ(item->m_currentValue, wxT("2"));
    EXPECT_EQ(item->m_displayText, wxT("Top and bottom"));
    // LED 2 added would give 6, which the device does not permit: undone.
    ClickLed(panel, 2);
    EXPECT_FALSE(panel->States().IsLit(2));
    EXPECT_EQ(item->m_currentValue, wxT("2"));

    // Select all lights all four (14) and the row ticks its box through the item.
    base->GetCheckButton()->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, base->GetCheckButton()->GetId());
    tick.SetInt(1);
    base->GetCheckButton()->ProcessWindowEvent(tick);
    EXPECT_EQ(item->m_currentValue, wxT("14"));
    EXPECT_TRUE(base->GetCheckButton()->GetValue());
    // ShowValue of the device's value clears the box again.
    base->ShowValue(0);
    EXPECT_FALSE(base->GetCheckButton()->GetValue());
    item->SetValue(wxT("14"), wxT("All"));

    // The second row has no allowed values (no settings list): every click is undone.
    CLedBasePanel* mask = Led(wxT("LEDMSK"))->GetPanel();
    ClickLed(mask, 3);
    EXPECT_EQ(Item(wxT("LEDMSK"))->m_currentValue, wxT("5"));

    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@LEDBAS14;"}));
    EXPECT_EQ(sim_.Engine().Current("LEDBAS"), "14");
}

TEST_F(LedRows, LitLedsShowTheGlowingPictureAndANarrowRowIsSquare) {
    ASSERT_NO_FATAL_FAILURE(Open(wxT("SIM-Bastel180")));
    CLedControl* row = Led(wxT("LEDBAS"));
    CLedBasePanel* panel = row->GetPanel();
    ClickLed(panel, 1);
    const wxImage shot = pagetest::SaveScreenshot(frame_, wxT("led_rows.png"));
    ASSERT_TRUE(shot.IsOk());
    auto colourAt = [&](int led) {
        const auto& p = panel->Regions(led).front();
        const wxPoint at = pagetest::PagePosition(frame_, panel) + wxPoint((p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2);
        return wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
    };
    // Lit LEDs are red from the glowing picture, dark ones keep the device's dark grey.
    for (int led : {0, 1}) EXPECT_GT(colourAt(led).Red(), 200) << led;
    for (int led : {2, 3}) EXPECT_LT(colourAt(led).Red(), 120) << led;
    // The select-all box sits right under the picture, starting at its left edge.
    const wxRect box = row->GetCheckButton()->GetRect();
    EXPECT_EQ(box.x, panel->GetPosition().x + panel->GetPictureLeft());
    EXPECT_EQ(box.y, panel->GetPosition().y + panel->GetSize().y);

    // A row narrower than its height: the panel area is square with the row's width as
    // side (the select-all box takes 30 pixels of it), centred in the row's height.
    const int top = panel->GetPosition().y - (row->GetRowHeight() - panel->GetSize().y - 30) / 2;
    row->Layout(RowRect{0, 0, 80, 1});
    EXPECT_EQ(panel->GetSize().y, 80 - 30);
    EXPECT_EQ(panel->GetPosition().y, top + (row->GetRowHeight() - 80) / 2);
}
