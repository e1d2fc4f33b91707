// 克隆 on the two comparison pages copies the data-format rules with the other
// values: the device is not given the rules' shown text for the moment (a "#"
// frame whose value holds ';', ',' or a line break would add commands of its
// own), and 保存到设备 writes them as rules, each its own command after DFMCAL.
#include "Journey.h"
#include "JourneySteps.h"

#include "common/TestEnvironment.h"
#include "controls/CompareDefaultControl.h"
#include "controls/CompareXmlControl.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <fstream>

namespace journey {
namespace {

// One rule of data format 0 in the device's default rules, the other three empty,
// as the device reports them; and the rule command the save must write for it.
const std::string kRule = "069999999999F10D";
const std::string kRulesShown = "Data Format 0:" + kRule +
                                ";\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";
// A second setting that differs, whose preview follows that of the rules: the
// scan time-out, 3000 on the device.
const std::string kTimeout = "5000";

class CloneRules : public DeviceJourney, public ::testing::WithParamInterface<const char*> {
protected:
    bool English() const { return std::string(GetParam()) == "en"; }
    // A navigation node's caption in the language of the run.
    wxString Node(const wchar_t* cn, const wchar_t* en) const { return English() ? wxString(en) : wxString(cn); }
    // Waits until the comparison lists the setting as differing.
    template <class Editor>
    void WaitForDifferingRow(int listId, const wxString& command) {
        WaitFor(
            [listId, command] {
                auto* list = dynamic_cast<CCompareList*>(InEditor<Editor>(listId).window);
                if (!list) return false;
                for (const CompareRow& row : list->Rows())
                    if (row.item && row.item->m_commandName == command && row.differs) return true;
                return false;
            },
            Utf8(command) + " among the settings that differ");
    }
    // The device's rules and time-out as the clone takes them: the value text of
    // the rules (a setting shows it whole), the time-out, and then its preview
    // received, which the device gets after any of the rules'.
    void WaitForClonedValues(size_t from) {
        ASSERT_TRUE(WaitFor([] { return Utf8(Setting(wxT("DFMSET"))->m_currentValue) == kRulesShown; },
                            "the rules cloned"));
        ASSERT_TRUE(WaitFor([] { return Utf8(Setting(wxT("SCNTMO"))->m_currentValue) == kTimeout; },
                            "the time-out cloned"));
        ASSERT_TRUE(WaitFor([&] { return Received(Scanner(), "#SCNTMO" + kTimeout, from); },
                            "the time-out tried on the device"));
    }
    // No temporary frame since `from` carries a separator or a control character
    // in its command.
    void ExpectPlainPreviews(size_t from) {
        const std::vector<std::string> frames = Frames(Scanner());
        for (size_t i = from; i < frames.size(); ++i) {
            std::string body = sim::FrameBody(frames[i]);
            if (body.empty() || body[0] != '#') continue;
            body = body.substr(1, body.size() - 2);  // '#' and the closing ';'
            const bool plain = std::none_of(body.begin(), body.end(), [](char c) {
                return c == ';' || c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            });
            EXPECT_TRUE(plain) << "tried on the device: " << testing::PrintToString(body);
        }
    }
    // 保存到设备: the rules go out as DFMCAL and their rule command, and the device
    // holds them afterwards.
    void ExpectRulesWritten() {
        const std::vector<std::string> bodies = WriteToDevice(Scanner());
        const std::set<std::string> kept = FrameSettings(bodies, '@');
        EXPECT_EQ(kept.count("DFMCAL"), 1u) << testing::PrintToString(bodies);
        EXPECT_EQ(kept.count("DFMSET" + kRule), 1u) << testing::PrintToString(bodies);
        EXPECT_EQ(kept.count("SCNTMO" + kTimeout), 1u) << testing::PrintToString(bodies);
        EXPECT_EQ(Scanner()->Engine().Current("DFMQCU"), kRulesShown);
        EXPECT_EQ(Scanner()->Engine().Current("SCNTMO"), kTimeout);
    }
};

TEST_P(CloneRules, FromTheDefaultsWritesTheRulesWithoutTryingTheirText) {
    Start({.language = GetParam(), .serialScanner = true});
    // Defaults with a rule and another time-out than the device has.
    Scanner()->Engine().SetCommand({"DFMQFA", kRulesShown, "", "", sim::SimCommand::ReadOnly});
    Scanner()->Engine().SetCommand({"SCNTMO", "3000", kTimeout, "0-60000", sim::SimCommand::Ok});
    OpenOnline(wxT("ZEPH-HS100"));
    ShowPage(Node(L"与默认值比较", L"Compare with defaults"), wxT("CompareDefault"));
    const size_t from = Frames(Scanner()).size();
    ClickEditor<CCompareDefaultDlg>(CCompareDefaultDlg::kShowDifferingId, "显示不匹配设置");
    WaitForMainWindowInFront("the comparison made");
    WaitForDifferingRow<CCompareDefaultDlg>(CCompareDefaultDlg::kListId, wxT("DFMSET"));
    WaitForDifferingRow<CCompareDefaultDlg>(CCompareDefaultDlg::kListId, wxT("SCNTMO"));
    ClickEditor<CCompareDefaultDlg>(CCompareDefaultDlg::kSelectAllId, "全选");
    ClickEditor<CCompareDefaultDlg>(CCompareDefaultDlg::kCloneId, "克隆");
    WaitForClonedValues(from);
    Shot("cloned");
    ExpectPlainPreviews(from);
    ExpectRulesWritten();
    ExpectPlainPreviews(from);
}

TEST_P(CloneRules, FromASettingsFileWritesTheRulesWithoutTryingTheirText) {
    Start({.language = GetParam(), .serialScanner = true});
    // Another device's file: a rule, and another time-out.
    const std::string file = testenv::MakeTempDir("rules") + "/rules.xml";
    std::string attribute;
    for (char c : kRulesShown) attribute += c == '\r' ? "&#13;" : c == '\n' ? "&#10;" : std::string(1, c);
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"other\">"
                        << "<Command CommandName=\"DFMSET\" Value=\"" << attribute << "\"/>"
                        << "<Command CommandName=\"SCNTMO\" Value=\"" << kTimeout << "\"/></Tambel>\n";
    Scanner()->Engine().SetCommand({"SCNTMO", "3000", "3000", "0-60000", sim::SimCommand::Ok});
    OpenOnline(wxT("ZEPH-HS100"));
    ShowPage(Node(L"与设置文件比较", L"Compare with a file"), wxT("CompareFile"));
    const size_t from = Frames(Scanner()).size();
    ChooseComparisonFile(file);
    ClickEditor<CCompareXmlDlg>(CCompareXmlDlg::kShowUnmatchedId, "显示不匹配设置");
    WaitForMainWindowInFront("the comparison made");
    WaitForDifferingRow<CCompareXmlDlg>(CCompareXmlDlg::kListId, wxT("DFMSET"));
    WaitForDifferingRow<CCompareXmlDlg>(CCompareXmlDlg::kListId, wxT("SCNTMO"));
    ClickEditor<CCompareXmlDlg>(CCompareXmlDlg::kSelectAllId, "全选");
    ClickEditor<CCompareXmlDlg>(CCompareXmlDlg::kCloneId, "克隆");
    // This page shows no image panel: the changes are tried once a page with it shows.
    ShowPage(Node(L"扫描", L"Scanning"), wxT("Scanning"));
    WaitForClonedValues(from);
    Shot("cloned");
    ExpectPlainPreviews(from);
    ExpectRulesWritten();
    ExpectPlainPreviews(from);
}

INSTANTIATE_TEST_SUITE_P(Languages, CloneRules, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
