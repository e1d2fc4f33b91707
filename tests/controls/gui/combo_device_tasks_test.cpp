// The drop-down lists whose selection acts on the device at once: the image
// resolution, and the crop mode of the readers that cut their image, each in a
// wait dialog on a worker that serves the command object.
#include "PageWindowTestSupport.h"
#include "RowPageSupport.h"
#include "common/RecordingUiServices.h"
#include "controls/ComboControls.h"
#include "description/CadmriMnt.h"
#include "shell/widgets/ComboBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using rowpage::PageRow;
using rowpage::Row;

class ComboDeviceTasks : public pagetest::DevicePages {
protected:
    void Open(const char* productName) {
        record_.productName = wxString::FromUTF8(productName);
        const std::vector<PageRow> rows = {
            {Row("IMGRSE", "0", "0", "0-1"), "COMBOBOX", "<SettingsList>0:Full|1:Half</SettingsList>"},
            {Row("CADENA", "0", "0", "0-3"), "COMBOBOX", "<SettingsList>0:Off|1:One|2:Auto|3:Regions</SettingsList>"},
            {Row("IMGROI", "X0Y0W640H480", "X0Y0W640H480", ""), "EDIT", ""},
            {Row("BEPVOL", "1", "2", "0-2"), "COMBOBOX", "<SettingsList>0:Low|1:Medium|2:High</SettingsList>"},
        };
        sim_.Engine().SetCommand(Row("CADMRI", "1X0Y0W320H240", "", ""));
        rowpage::WritePage(sim_, "combo_tasks.xml", "Combos", rows);
        ReadDevice("combo_tasks.xml");
        page_ = OpenPage(wxT("Combos"));
        StartWorker();
        sim_.ClearReceived();
    }
    // Chooses the entry as the user does: the list's own selection event.
    void Choose(const wxString& command, int index) {
        auto* row = RowOf<CComboBoxControl>(command);
        ASSERT_NE(row, nullptr) << command;
        CMyComboBox* combo = row->GetCombo();
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(index);
        combo->ProcessWindowEvent(event);
    }
    bool SentBody(const std::string& body) const {
        const std::vector<std::string> bodies = Bodies();
        return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
    }

    CRecordingUiServices ui_;
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(ComboDeviceTasks, ImageResolutionIsWrittenAtOnceAndTheRegionReadAgain) {
    Open("ZEPH-HS100");
    sim_.Engine().SetCommand(Row("IMGROI", "X0Y0W320H240", "X0Y0W640H480", "X0-639Y0-479W1-640H1-480"));
    Choose(wxT("IMGRSE"), 1);
    EXPECT_TRUE(SentBody("@IMGRSE1;"));
    EXPECT_TRUE(SentBody("@IMGROI^;"));
    EXPECT_TRUE(SentBody("@IMGROI*;"));
    // The value is the device's at once: nothing waits in the change list.
    CCmdNameXmlInfo* item = Item(wxT("IMGRSE"));
    EXPECT_EQ(item->m_currentValue, wxT("1"));
    EXPECT_EQ(item->m_deviceValue, wxT("1"));
    EXPECT_EQ(item->m_savedValue, wxT("1"));
    EXPECT_TRUE(cfg_->UndoList().GetItems().empty());
    EXPECT_EQ(Item(wxT("IMGROI"))->m_range, wxT("X0-639Y0-479W1-640H1-480"));
    EXPECT_EQ(Item(wxT("IMGROI"))->m_deviceValue, wxT("X0Y0W320H240"));
}

TEST_F(ComboDeviceTasks, CropModeIsImmediateOnlyOnTheCroppingReaders) {
    Open("QX-Bastel180");
    // The window's read binds the region model to its command object.
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.m_rangeText = wxT("1-4S0-1279L0-959T0-1279R0-959B");
    model.Load(cfg_.get());
    Choose(wxT("CADENA"), 3);
    EXPECT_TRUE(SentBody("@CADENA3;"));
    EXPECT_TRUE(SentBody("@CADMRI*;"));
    EXPECT_EQ(Item(wxT("CADENA"))->m_deviceValue, wxT("3"));
    EXPECT_TRUE(cfg_->UndoList().GetItems().empty());
    EXPECT_EQ(CCadmriMnt::Instance().OwnItem().m_deviceValue, wxT("1X0Y0W320H240"));
    // Any other list only changes its item, which waits for saving.
    sim_.ClearReceived();
    Choose(wxT("BEPVOL"), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_currentValue, wxT("0"));
    EXPECT_EQ(cfg_->UndoList().GetItems().size(), 1u);
    CCadmriMnt::DeleteInstance();
}

TEST_F(ComboDeviceTasks, CropModeOfOtherReadersWaitsForSaving) {
    Open("ZEPH-HS100");
    Choose(wxT("CADENA"), 2);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Item(wxT("CADENA"))->m_currentValue, wxT("2"));
    EXPECT_EQ(Item(wxT("CADENA"))->m_deviceValue, wxT("0"));
}
