// The configuration library of a simulated device over a pseudo-terminal and over
// TCP: the sets read with the device, a set edited on the pages previewed as a
// temporary record, the changed set written with the save, and the library kept
// in a settings file.
#include "pages/library/MultipleConfiguration.h"

#include "save_cfg_fixture.h"
#include "sim/CommandEngine.h"
#include "../LibraryTestSupport.h"

#include <wx/filename.h>

#include <array>
#include <cstdio>

namespace {

using namespace savecfg_test;
using configrecord::RecordValues;

// Forwards the previews to the device as the configuration window's worker does.
class CForwardingQueue : public ICommandQueue {
public:
    void QueueCommand(const wxString& text) override {
        texts.push_back(text);
        int n = 0;
        bool got = false;
        if (cfg) cfg->SendCommand(text.wc_str(), L"", &n, &got, false);
    }
    CSaveCfg* cfg = nullptr;
    std::vector<wxString> texts;
};

std::string Record(int number, const wchar_t* name, int group, const char* focus, const char* volume) {
    RecordValues v;
    v.number = number;
    v.name = name;
    v.enabled = true;
    v.retry = 3;
    v.hasGroup = v.hasTask = true;
    v.group = group;
    v.task = 1;
    v.commands = {{wxT("FOCPOS"), focus}, {wxT("BEPVOL"), volume}};
    return configrecord::Encode(v).ToStdString();
}

class LibraryDevice : public SimulatedDevice {
protected:
    void SetUp() override {
        SimulatedDevice::SetUp();
        if (HasFatalFailure()) return;
        g_currentConfigIndex = kCurrentSettingsIndex;
        sim::SetLibrary(sim_.Engine(),
                        {Record(0, L"Line", 1, "1", "0"), Record(1, L"Belt", 1, "1", "1"), Record(2, L"Desk", 2, "0", "2")});
        library_.SetCommandObject(cfg_.get(), &cfg_->UndoList());
        cfg_->SetConfigurationLibrary(&library_);
        queue_.cfg = cfg_.get();
        cfg_->UndoList().SetDeviceWindow(&queue_);
        cfg_->UndoList().SetDeviceQueueEnabled(true);
    }
    void TearDown() override {
        if (cfg_) {
            cfg_->UndoList().SetDeviceWindow(nullptr);
            cfg_->SetConfigurationLibrary(nullptr);
        }
        SimulatedDevice::TearDown();
    }
    // The device read, then the pages (whose items register with the library).
    void ReadWithLibrary() {
        // A library device's pages name the library among their settings.
        WritePage("library_page.xml", {Command("FOCPOS", "RANGEEDIT"), Command("BEPVOL", "COMBOBOX"),
                                       Command("BEPFQ1", "RANGEEDIT"), Command("MPCADD", "MPCADD")});
        ASSERT_EQ(cfg_->ReadDeviceSettings(), 1) << FailureText();
        library_.LoadConfigurations(cfg_->LibraryItem().m_currentValue);
        wxString flag;
        if (cfg_->QueryValue(wxT("MPCQL0"), wxT("*"), flag, wxT("@"))) library_.SetCurrentSettingsFlag(flag != wxT("0"));
        ASSERT_TRUE(cfg_->GetPageDescription()->Load(wxT("library_page.xml")));
    }

    CMultipleConfigurationMnt library_;
    CForwardingQueue queue_;
};

TEST_P(LibraryDevice, SetsAreReadEditedPreviewedAndSaved) {
    ReadWithLibrary();
    ASSERT_EQ(library_.Count(), 3);
    EXPECT_EQ(library_.GetConfigName(0), wxT("Line"));
    EXPECT_EQ(library_.GetConfigName(2), wxT("Desk"));
    EXPECT_TRUE(library_.CurrentSettingsFlag());
    ASSERT_TRUE(Item(wxT("BEPVOL"))->m_libraryManaged);
    EXPECT_FALSE(Item(wxT("BEPFQ1"))->m_libraryManaged);

    // The pages show set 2; an edit there is previewed as that set's record.
    library_.ShowConfiguration(2);
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_currentValue, wxT("2"));
    Item(wxT("BEPVOL"))->SetValue(wxT("0"));
    ASSERT_EQ(queue_.texts.size(), 1u);
    EXPECT_TRUE(queue_.texts[0].StartsWith(wxT("#MPCADD")));
    const std::vector<std::string> stored = sim::LibraryRecords(sim_.Engine());
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(wxString(stored[2]), queue_.texts[0].Mid(7));
    const std::string fields = RecordFieldsByPython(stored[2]);
    EXPECT_NE(fields.find("name=Desk"), std::string::npos) << fields;
    EXPECT_NE(fields.find("text=FOCPOS0;BEPVOL0;"), std::string::npos) << fields;
    EXPECT_EQ(cfg_->UndoList().GetCount(), 0u) << "the device's own settings did not change";

    // The save writes the changed set, and only that one, permanently.
    const size_t before = sim_.ReceivedFrames().size();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(true, false, true)) << FailureText();
    std::string written;
    const std::vector<std::string> bodies = Sent();
    for (size_t i = before; i < bodies.size(); ++i) written += bodies[i];
    EXPECT_NE(written.find("@MPCADD" + stored[2]), std::string::npos) << written;
    EXPECT_EQ(written.find(stored[0]), std::string::npos);
    EXPECT_FALSE(library_.AnyChanged());

    // Back to the device's current settings: the page shows its own value again.
    library_.ShowConfiguration(-1);
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_currentValue, wxString(sim_.Engine().Current("BEPVOL")));
}

TEST_P(LibraryDevice, SettingsFileKeepsTheLibrary) {
    ReadWithLibrary();
    ASSERT_EQ(library_.Count(), 3);
    library_.SetItemValue(1, wxT("FOCPOS"), wxT("2"));
    const wxString saved = library_.EncodeAll();
    const wxString path = wxString::FromUTF8(testenv::ProgramDir()) + wxT("/library_settings.xml");
    ASSERT_TRUE(cfg_->SaveToFile(path)) << FailureText();

    library_.SetItemValue(-1, wxT("FOCPOS"), wxT("0"));
    ASSERT_TRUE(cfg_->LoadFromFile(path)) << FailureText();
    cfg_->ApplyLoadedValuesToItems();
    EXPECT_EQ(library_.EncodeAll(), saved);
    EXPECT_EQ(library_.GetConfiguration(1)->FindItem(wxT("FOCPOS"))->m_currentValue, wxT("2"));
    EXPECT_EQ(library_.GetConfiguration(1)->FindItem(wxT("FOCPOS"))->m_deviceValue, wxT("1"));
}

TEST_P(LibraryDevice, SaveRefusesASetItCannotEncode) {
    ReadWithLibrary();
    library_.SetItemValue(1, wxT("BEPVOL"), wxT("1;SYSRBT1"));
    library_.SendIfChanged(1);
    EXPECT_TRUE(queue_.texts.empty()) << "no empty or broken preview";
    const size_t before = sim_.ReceivedFrames().size();
    EXPECT_FALSE(cfg_->WriteSettingsToDevice(true, false, true));
    EXPECT_NE(FailureText().find("BEPVOL"), std::string::npos) << FailureText();
    const std::vector<std::string> bodies = Sent();
    for (size_t i = before; i < bodies.size(); ++i) EXPECT_EQ(bodies[i].find("MPCADD"), std::string::npos) << bodies[i];
    EXPECT_EQ(sim::LibraryRecords(sim_.Engine()).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Links, LibraryDevice, ::testing::Values("serial", "tcp"), LinkName);

}  // namespace
