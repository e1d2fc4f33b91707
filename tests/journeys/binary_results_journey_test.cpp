// A reader on a serial link that sends its decode results as binary result
// packets (a header, the kind byte, the code and a check byte), under either
// reading of the packet's length field: the image panel's result history, what
// its Copy puts on the clipboard and the spreadsheet its Report writes hold the
// codes alone; the command console names the kind and shows the code while its
// single-data display is ticked, and shows what the device sent when it is not.
#include "ImageJourney.h"

#include "app/MainIds.h"
#include "batch/ui/CmdOnLineDlg.h"
#include "batch/ui/CommandCenterDlg.h"
#include "common/TestEnvironment.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "shell/widgets/MenuEx.h"

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <cstdio>
#include <thread>

namespace journey {
namespace {

const std::string kCode = "CODE9";

// The lines of a text, without their line ends and without empty ones.
std::vector<std::string> LinesOf(const wxString& text) {
    std::vector<std::string> lines;
    wxStringTokenizer lines_(text, wxT("\r\n"), wxTOKEN_STRTOK);
    while (lines_.HasMoreTokens()) lines.push_back(Utf8(lines_.GetNextToken()));
    return lines;
}

// The image panel's text log (user-interface thread).
wxString ResultLog() {
    CImageOptDlg* panel = WindowImagePanel();
    return panel && panel->ResultPanel() ? panel->ResultPanel()->Log()->GetValue() : wxString();
}

// The console panel shown, or null (user-interface thread).
CCommandCenterDlg* ConsolePanel() {
    const Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CCommandCenterDlg*>(w) != nullptr; });
    return spot.found ? static_cast<CCommandCenterDlg*>(spot.window) : nullptr;
}

wxString ConsoleText() {
    CCommandCenterDlg* console = ConsolePanel();
    const Spot log = console ? FindControlById(CCommandCenterDlg::kLogId, {console}) : Spot();
    return log.found ? static_cast<wxTextCtrl*>(log.window)->GetValue() : wxString();
}

bool ConsoleBoxTicked(int id) {
    CCommandCenterDlg* console = ConsolePanel();
    const Spot box = console ? FindControlById(id, {console}) : Spot();
    return box.found && static_cast<wxCheckBox*>(box.window)->GetValue();
}

// The bytes as the console's hexadecimal display shows them.
std::string HexOf(const std::string& bytes) {
    std::string hex;
    for (unsigned char b : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, hex.empty() ? "%02X" : " %02X", b);
        hex += two;
    }
    return hex;
}

class BinaryResults : public ImageJourney {
protected:
    // The fixed reader (its camera, a USB serial link) with the program in `language`.
    void StartReader(const std::string& language) {
        Start({.language = language, .fixedReader = true});
        if (HasFatalFailure()) return;
        camera_.Install(*FixedReader());
        FixedReader()->Engine().SetCommand({"INTERF", "1", "0", "0-2", sim::SimCommand::Ok});
        FixedReader()->Engine().SetCommand({"CADENA", "1", "0", "0-6", sim::SimCommand::Ok});
    }
    // The reader sends `codes` every 300 ms, each as a packet read as `length`,
    // until the log holds `lines` lines; then every code it sent is in the log.
    void ReaderSends(const std::vector<std::string>& codes, sim::ResultLength length, size_t lines) {
        FixedReader()->SetSerialResultForm({true, ';', length});
        std::vector<sim::SimBarcode> sent;
        for (const std::string& code : codes) {
            sim::SimBarcode c;
            c.data = code;
            sent.push_back(c);
        }
        const size_t before = FixedReader()->PushedResultCount();
        FixedReader()->StartPushingResults(sent, 300);
        EXPECT_TRUE(WaitFor([&] { return LinesOf(ResultLog()).size() >= lines; },
                            std::to_string(lines) + " lines in the result history"))
            << Utf8(OnUi<wxString>(ResultLog));
        FixedReader()->StopPushingResults();
        sentCodes_ += (FixedReader()->PushedResultCount() - before) * codes.size();
        EXPECT_TRUE(WaitFor([&] { return LinesOf(ResultLog()).size() == sentCodes_; },
                            "a line for each of the " + std::to_string(sentCodes_) + " codes sent"))
            << Utf8(OnUi<wxString>(ResultLog));
    }
    void OpenConsole() {
        ClickId(IDB_TOOLS_MENU);
        ASSERT_TRUE(WaitFor([] { return !FrontWindows().empty() && !ItemsOf(FrontWindows().front()).empty(); },
                            "the tools menu"));
        ClickMenuId(ID_CMD_CONSOLE - kMenuItemIdBase);
        ASSERT_TRUE(WaitFor([] { return ConsolePanel() != nullptr; }, "the command console"));
    }
    // The history, Copy and Report in the language `language`, whose data column is `dataTitle`.
    void HistoryCopyAndReport(const std::string& language, const std::string& dataTitle) {
        StartReader(language);
        OpenConfigurationWindow(wxT("ZEPH-VZ470"), true);
        ASSERT_TRUE(WaitFor([] { return WindowImagePanel() && WindowImagePanel()->ResultPanel()->Log()->IsShownOnScreen(); },
                            "the result history"));
        // The length field counting the kind byte (the ';' packet then ends its code
        // with a 0x00), then counting only the code, two packets in each sending.
        ReaderSends({kCode}, sim::ResultLength::KindAndBody, 2);
        ReaderSends({kCode, kCode}, sim::ResultLength::BodyOnly, 6);
        Settle();
        Shot("history");
        const std::vector<std::string> shown = LinesOf(OnUi<wxString>(ResultLog));
        EXPECT_TRUE(OnlyCodes(shown, sentCodes_)) << Utf8(OnUi<wxString>(ResultLog));

        // Copy: the data column's title, then the codes.
        ClickId(CImageOutPutDlg::ID_COPY);
        // The program answers the clipboard's requests from its event loop, so they are
        // asked from this thread.
        std::vector<std::string> copied;
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             copied.empty() && std::chrono::steady_clock::now() < end;) {
            copied = LinesOf(wxString::FromUTF8(Input().ClipboardText(10000)));
            if (copied.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_FALSE(copied.empty()) << "nothing on the clipboard";
        EXPECT_EQ(copied.front(), dataTitle);
        EXPECT_EQ(copied.size(), shown.size() + 1);
        EXPECT_TRUE(OnlyCodes(std::vector<std::string>(copied.begin() + 1, copied.end()), shown.size()))
            << testing::PrintToString(copied);

        // Report as a spreadsheet, read back by Python's standard library.
        const std::string workbook = platform::JoinPath(ReportDir(), "codes.xlsx");
        ClickId(CImageOutPutDlg::ID_REPORT);
        AnswerFileChooser(workbook);
        ASSERT_TRUE(WaitFor([&] { return platform::FileExists(workbook); }, "the workbook written"));
        const std::string out = platform::JoinPath(ReportDir(), "codes.txt");
        platform::SpawnOptions options;
        options.stdoutPath = out;
        options.extraEnv = {"PYTHONIOENCODING=utf-8"};
        std::vector<std::string> args = {testenv::SourceDir() + "/tests/shell/read_xlsx.py", workbook};
        for (size_t row = 1; row <= shown.size() + 1; ++row) args.push_back("barcode!A" + std::to_string(row));
        ASSERT_EQ(platform::RunProcess("python3", args, 60000, options), std::optional<int>(0));
        std::string read;
        platform::ReadWholeFile(out, read);
        EXPECT_NE(read.find("sheet barcode " + std::to_string(shown.size() + 1) + "\n"), std::string::npos) << read;
        EXPECT_NE(read.find("cell barcode A1 " + dataTitle + "\n"), std::string::npos) << read;
        for (size_t row = 2; row <= shown.size() + 1; ++row)
            EXPECT_NE(read.find("cell barcode A" + std::to_string(row) + " " + kCode + "\n"), std::string::npos)
                << row << "\n" << read;
    }

    // Whether every line of the result history is the code, and there are `n` or more.
    static bool OnlyCodes(const std::vector<std::string>& lines, size_t n) {
        if (lines.size() < n) return false;
        for (const std::string& line : lines)
            if (line != kCode) return false;
        return true;
    }

    size_t sentCodes_ = 0;
};

TEST_F(BinaryResults, HistoryCopyAndReportHoldTheCodesAlone) { HistoryCopyAndReport("cn", "数据"); }

TEST_F(BinaryResults, HistoryCopyAndReportHoldTheCodesAloneInEnglish) { HistoryCopyAndReport("en", "Data"); }

TEST_F(BinaryResults, ConsoleShowsTheCodeWithSingleDataAndWhatWasSentWithout) {
    StartReader("cn");
    OpenConfigurationWindow(wxT("ZEPH-VZ470"), true);
    OpenConsole();
    ASSERT_TRUE(OnUi<bool>([] { return ModalOf<CCmdOnLineDlg>() != nullptr; })) << "the console window";
    const std::string packet = sim::BinaryResultPacket(';', kCode, sim::ResultLength::BodyOnly);

    // Single-data display ticked: the kind's name (the shipped symbology table
    // has none for ';'), then the code.
    ClickId(CCommandCenterDlg::kSingleDataId);
    ASSERT_TRUE(WaitFor([] { return ConsoleBoxTicked(CCommandCenterDlg::kSingleDataId); }, "single-data display on"));
    ASSERT_TRUE(FixedReader()->Push(packet));
    ASSERT_TRUE(WaitFor([] { return LinesOf(ConsoleText()).size() >= 2; }, "the packet in the console"));
    EXPECT_EQ(LinesOf(OnUi<wxString>(ConsoleText)), (std::vector<std::string>{"Unknown", kCode}));
    Settle();
    Shot("single-data");

    // Unticked, the raw view: what the device sent, header and check byte too.
    ClickId(CCommandCenterDlg::kSingleDataId);
    ASSERT_TRUE(WaitFor([] { return !ConsoleBoxTicked(CCommandCenterDlg::kSingleDataId); }, "single-data display off"));
    ASSERT_TRUE(FixedReader()->Push(packet));
    ASSERT_TRUE(WaitFor([] { return LinesOf(ConsoleText()).size() >= 3; }, "the packet as sent in the console"));
    const std::string raw = LinesOf(OnUi<wxString>(ConsoleText)).back();
    EXPECT_EQ(raw.rfind(std::string("\x02  \x05;") + kCode, 0), 0u) << testing::PrintToString(raw);

    // The hexadecimal display shows every byte of both.
    ClickId(CCommandCenterDlg::kHexDisplayId);
    ASSERT_TRUE(WaitFor([] { return ConsoleBoxTicked(CCommandCenterDlg::kHexDisplayId); }, "hexadecimal display on"));
    EXPECT_TRUE(WaitFor(
        [&] {
            return LinesOf(ConsoleText()) ==
                   std::vector<std::string>{"Unknown", HexOf(kCode), HexOf(packet)};
        },
        "the packets in hexadecimal"))
        << Utf8(OnUi<wxString>(ConsoleText));
    Settle();
    Shot("hex");
    CloseFront();
}

}  // namespace
}  // namespace journey
