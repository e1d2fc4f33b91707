// A settings file saved beside the handheld scanner carries its data-format rules
// as the scanner shows them (blocks ending in ";\r\n"). Opened for the fixed
// reader, whose pages have no rules item, and its model mismatch accepted, the
// rules' text is a value no setting takes: 保存到设备 refuses it by name and says
// nothing of success, and no frame carries it (the simulators mark any frame a
// device would misread). Opened again beside the scanner, whose pages have the
// rules item, the same file writes the rules as DFMCAL and the rule command.
#include "ConfigWindowSteps.h"

#include "common/TestEnvironment.h"

#include <unistd.h>

namespace journey {
namespace {

const std::string kFileRule = "069999999999F10D";
const std::string kFileRulesShown =
    "Data Format 0:" + kFileRule + ";\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";

class FileRules : public ConfigWindowJourney, public ::testing::WithParamInterface<const char*> {
protected:
    bool English() const { return std::string(GetParam()) == "en"; }
    wxString T(const wchar_t* cn, const wchar_t* en) const { return English() ? wxString(en) : wxString(cn); }
    // The model a simulator reports, as the home page lists it.
    static wxString Product(sim::ScannerSim* device) {
        return wxString::FromUTF8(device->Engine().Current("QRYPDN"));
    }
    // The scanner's rules as it reports them (its defaults keep none).
    void GiveScannerRules(const std::string& shown) {
        sim::CommandEngine& scanner = Scanner()->Engine();
        scanner.SetCommand({"DFMQCU", shown, scanner.Stored("DFMQFA"), "", sim::SimCommand::ReadOnly});
    }
    // 保存 beside the scanner holding one rule: the file that the journeys open.
    std::string SaveScannerFile() {
        GiveScannerRules(kFileRulesShown);
        OpenOnline(Product(Scanner()));
        const std::string path = testenv::MakeTempDir("file-rules") + "/scanner.xml";
        Click(T(L"保存", L"Save"));
        AnswerFileChooser(path);
        WaitFor([&] { return ::access(path.c_str(), R_OK) == 0; }, "the settings file " + path);
        EXPECT_EQ(SettingsFileValues(path)["DFMSET"], kFileRulesShown);
        ReturnHomeKeepingChanges();
        return path;
    }
    // 打开 and the file chosen; the model mismatch, when asked, answered with 是.
    void OpenFile(const std::string& path, bool mismatch) {
        Click(T(L"打开", L"Open"));
        AnswerFileChooser(path);
        const wxString loaded = T(L"导入配置成功", L"Settings file loaded");
        auto loadedShown = [loaded] {
            auto* box = dynamic_cast<CMyMsgBox*>(ModalDialog());
            return box && box->TextLabel()->GetLabel().Contains(loaded);
        };
        if (mismatch) {
            const wxString question = T(L"打开的配置文件和当前设备不匹配", L"does not match this device");
            ASSERT_TRUE(WaitFor([&] { return FrontNativeDialog().message && FrontNativeDialog().text.Contains(question); },
                                "the question whether to open another model's file"));
            Shot("mismatch");
            const MessageBoxButton yes = OnUi<MessageBoxButton>([] { return NativeMessageBoxButton(GTK_RESPONSE_YES); });
            ASSERT_FALSE(yes.rect.IsEmpty()) << "no Yes button";
            EXPECT_EQ(yes.label, T(L"是", L"Yes"));
            ClickAtPoint(yes.rect.GetPosition() + yes.rect.GetSize() / 2, "the question's " + Utf8(yes.label));
        }
        ASSERT_TRUE(WaitFor(loadedShown, "the message " + Utf8(loaded)));
        CloseFront();
        ASSERT_TRUE(WaitFor([] { return !ModalOf<CMyMsgBox>() && !NativeDialogShown(); }, "the message gone"));
    }
};

TEST_P(FileRules, AnotherModelsRulesAreRefusedOnAReaderWithoutRules) {
    Start({.language = GetParam(), .serialScanner = true, .fixedReader = true});
    const std::string path = SaveScannerFile();
    if (HasFatalFailure()) return;
    OpenOnline(Product(FixedReader()));
    OpenFile(path, true);
    if (HasFatalFailure()) return;

    const size_t from = Frames(FixedReader()).size();
    Click(T(L"保存到设备", L"Save to devices"));
    const wxString saved = T(L"保存成功!", L"Saved!");
    const wxString refused =
        T(L"DFMSET: 值中含有控制字符", L"DFMSET: The value holds control characters");
    const int outcome = FirstOf({[&] { return FrontNativeDialog().text.Contains(refused); },
                                 [&] { return FrontNativeDialog().text.Contains(saved); }},
                                "the save's outcome", 60000);
    Shot("saved");
    Note("the save says: " + Utf8(OnUi<wxString>([] { return FrontNativeDialog().text; })));
    EXPECT_EQ(outcome, 0) << Utf8(OnUi<wxString>([] { return FrontNativeDialog().text; }));
    for (const std::string& body : sim::FrameBodies(Frames(FixedReader())))
        EXPECT_EQ(body.find("DFM"), std::string::npos) << testing::PrintToString(body);
    EXPECT_GT(Frames(FixedReader()).size(), from) << "the file's other values were written";
    CloseFront();
    LeaveDroppingChanges();
}

TEST_P(FileRules, TheScannersRulesAreWrittenAsRuleCommands) {
    Start({.language = GetParam(), .serialScanner = true});
    const std::string path = SaveScannerFile();
    if (HasFatalFailure()) return;
    // The scanner loses its rules; its file gives them back.
    GiveScannerRules(Scanner()->Engine().Stored("DFMQFA"));
    OpenOnline(Product(Scanner()));
    OpenFile(path, false);
    if (HasFatalFailure()) return;

    const std::vector<std::string> bodies = WriteToDevice(Scanner());
    const std::set<std::string> kept = FrameSettings(bodies, '@');
    EXPECT_EQ(kept.count("DFMCAL"), 1u) << testing::PrintToString(bodies);
    EXPECT_EQ(kept.count("DFMSET" + kFileRule), 1u) << testing::PrintToString(bodies);
    EXPECT_EQ(Scanner()->Engine().Current("DFMQCU"), kFileRulesShown);
    LeaveDroppingChanges();
}

INSTANTIATE_TEST_SUITE_P(Languages, FileRules, ::testing::Values("cn", "en"));

}  // namespace
}  // namespace journey
