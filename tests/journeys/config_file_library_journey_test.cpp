// A settings file opened through the configuration window's strip while a set of
// the device's configuration library is chosen: the file's values for that set
// show in the set's rows, and reach the device only with the save to it.
#include "ConfigWindowSteps.h"

#include "common/TestEnvironment.h"
#include "pages/libraryui/LibraryDialogs.h"
#include "shell/dialogs/MyMsgBox.h"

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

namespace journey {
namespace {

// Both sets keep their own scan time-out; the device's own is 5000 ms.
std::vector<sim::LibrarySet> TwoSets(const std::string& firstTimeout) {
    return {{0, "Line A", true, 3, -1, -1, "SCNMOD0;SCNTMO" + firstTimeout + ";"},
            {1, "Line B", true, 2, -1, -1, "SCNMOD1;SCNTMO2000;"}};
}

// The settings file at `path` with its library replaced by `sets`.
void WriteLibraryInto(const std::string& path, const std::vector<sim::LibrarySet>& sets) {
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(wxString::FromUTF8(path)));
    wxXmlNode* root = doc.GetRoot();
    for (wxXmlNode* n = root->GetChildren(); n;) {
        wxXmlNode* next = n->GetNext();
        if (n->GetName() == wxT("Command") && n->GetAttribute(wxT("CommandName")) == wxT("MPCADD")) {
            root->RemoveChild(n);
            delete n;
        }
        n = next;
    }
    std::string library;
    for (const sim::LibrarySet& set : sets) library += (library.empty() ? "" : "|") + sim::EncodeLibrarySet(set);
    auto* command = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Command"));
    command->AddAttribute(wxT("CommandName"), wxT("MPCADD"));
    command->AddAttribute(wxT("Value"), wxString::FromUTF8(library));
    root->AddChild(command);
    ASSERT_TRUE(doc.Save(wxString::FromUTF8(path)));
}

class ConfigFileLibrary : public ConfigWindowJourney {
protected:
    // What the scan time-out's row shows.
    wxString TimeoutShown() {
        return OnUi<wxString>([] {
            auto* edit = dynamic_cast<wxTextCtrl*>(ValueWindowOf(wxT("SCNTMO")));
            return edit && edit->IsShownOnScreen() ? edit->GetValue() : wxString(wxT("(not shown)"));
        });
    }
};

TEST_F(ConfigFileLibrary, FileOpenedWithASetChosenShowsTheFilesValuesInTheSetsRows) {
    Start({.serialScanner = true});
    GiveLibrary(TwoSets("3000"));
    OpenDevice(wxT("ZEPH-HS100"), kHomeQuick, IDB_DEVICE_QUICK);
    // The strip lists the current settings, then the sets: Line A is chosen.
    ASSERT_TRUE(WaitForControl(wxString(L"重命名")));
    ClickPlaced(CLibSelectDlg::kList);
    Key("Down");
    Key("Return");
    ASSERT_TRUE(WaitFor(
        [] {
            auto* list = dynamic_cast<wxChoice*>(FindControlById(CLibSelectDlg::kList).window);
            return list && list->GetStringSelection() == wxT("Line A");
        },
        "Line A chosen"));
    ClickPlaced(IDB_DEVICE_PARAMETERS);
    ShowPage(wxString(L"扫描"), wxT("Scanning"));
    ASSERT_TRUE(WaitFor([this] { return TimeoutShown() == wxT("3000"); }, "Line A's time-out in the row"));

    // A settings file of this device whose library gives Line A 4321 ms.
    const std::string path = testenv::MakeTempDir("library-file") + "/line-a.xml";
    const std::map<std::string, std::string> saved = SaveSettingsFile(path);
    ASSERT_FALSE(saved.empty());
    WriteLibraryInto(path, TwoSets("4321"));
    if (HasFatalFailure()) return;

    const size_t before = Frames(Scanner()).size();
    ASSERT_TRUE(OpenSettingsFile(path));
    Shot("file-opened");
    CloseFront();
    EXPECT_TRUE(WaitFor([this] { return TimeoutShown() == wxT("4321"); }, "the file's time-out of Line A in the row"))
        << Utf8(TimeoutShown());
    EXPECT_EQ(CurrentValue(wxT("SCNTMO")), wxT("4321"));
    // Still Line A: its rows, not the device's own values.
    EXPECT_EQ(OnUi<wxString>([] { return ShownDeviceWindow()->LibraryStrip()->List()->GetStringSelection(); }),
              wxT("Line A"));
    Shot("row-shows-the-file");
    // Nothing was sent: not the set bound again with the file's values either.
    EXPECT_TRUE(SetsReceived(before).empty()) << "a library record sent on opening";
    EXPECT_FALSE(Received(Scanner(), "MPCADD", before));

    // 保存到设备: the file's record of Line A goes to the device.
    const size_t saving = Frames(Scanner()).size();
    const std::vector<std::string> written = WriteToDevice(Scanner());
    bool lineA = false;
    for (const sim::LibrarySet& set : SetsReceived(saving))
        lineA = lineA || (set.name == "Line A" && FrameSettings({"@" + set.commands}, '@').count("SCNTMO4321"));
    EXPECT_TRUE(lineA) << "Line A with the file's time-out in the save: " << testing::PrintToString(written);
}

}  // namespace
}  // namespace journey
