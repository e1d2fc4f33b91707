// The export menu of the configuration window's second strip: the settings saved
// as a file, the setting-code sheet saved as a picture and read back, and the
// sheet's print preview. Names typed without an extension, and a settings file
// opened: it changes the rows and sends nothing until the save to the device.
#include "ConfigWindowSteps.h"

#include "common/TestEnvironment.h"
#include "settingcodes/gui/PreviewPrintDlg.h"
#include "shell/dialogs/MyMsgBox.h"

#include <ReadBarcode.h>
#include <gtk/gtk.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdlib>

namespace journey {
namespace {

// Where a picture shows squares of dark pixels at least `side` pixels wide (the
// codes of a sheet; text lines are wide and low): the dark pixels in cells of 8,
// joined where cells touch.
std::vector<wxRect> DarkSquares(const wxImage& picture, int side) {
    constexpr int kCell = 8;
    const int columns = (picture.GetWidth() + kCell - 1) / kCell, rows = (picture.GetHeight() + kCell - 1) / kCell;
    std::vector<int> dark(static_cast<size_t>(columns * rows), 0);
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.GetGreen(x, y) < 128) dark[static_cast<size_t>(y / kCell * columns + x / kCell)] = 1;
    std::vector<wxRect> squares;
    for (int start = 0; start < columns * rows; ++start) {
        if (dark[static_cast<size_t>(start)] != 1) continue;
        wxRect box(start % columns, start / columns, 1, 1);
        std::vector<int> open{start};
        dark[static_cast<size_t>(start)] = 2;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            box.Union(wxRect(at % columns, at / columns, 1, 1));
            for (const int next : {at - 1, at + 1, at - columns, at + columns}) {
                if (next < 0 || next >= columns * rows || std::abs(next % columns - at % columns) > 1) continue;
                if (dark[static_cast<size_t>(next)] != 1) continue;
                dark[static_cast<size_t>(next)] = 2;
                open.push_back(next);
            }
        }
        const wxRect pixels(box.x * kCell, box.y * kCell, box.width * kCell, box.height * kCell);
        if (pixels.width >= side && pixels.height >= side && pixels.width < 2 * pixels.height &&
            pixels.height < 2 * pixels.width)
            squares.push_back(pixels);
    }
    return squares;
}

// The texts of the Data Matrix codes of a sheet picture, top to bottom and left to
// right, read by ZXing. The sheet draws a module a pixel: each code is enlarged
// first, as a printer and a reader's optics would.
std::vector<std::string> SheetCodes(const std::string& path) {
    wxImage sheet;
    {
        wxLogNull quiet;
        if (!sheet.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_BMP)) return {};
    }
    std::vector<wxRect> squares = DarkSquares(sheet, 24);
    std::sort(squares.begin(), squares.end(), [](const wxRect& a, const wxRect& b) {
        return a.y + a.height <= b.y ? true : b.y + b.height <= a.y ? false : a.x < b.x;
    });
    std::vector<std::string> texts;
    for (const wxRect& square : squares) {
        wxImage code = sheet.GetSubImage(wxRect(square).Inflate(10).Intersect(wxRect(sheet.GetSize())));
        code.Rescale(code.GetWidth() * 3, code.GetHeight() * 3, wxIMAGE_QUALITY_NEAREST);
        std::vector<uint8_t> lum;
        for (int y = 0; y < code.GetHeight(); ++y)
            for (int x = 0; x < code.GetWidth(); ++x) lum.push_back(code.GetGreen(x, y));
        const ZXing::ImageView view(lum.data(), code.GetWidth(), code.GetHeight(), ZXing::ImageFormat::Lum);
        const ZXing::Result read =
            ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::DataMatrix));
        texts.emplace_back(read.isValid() ? std::string(read.bytes().begin(), read.bytes().end())
                                          : std::string("(unreadable code at ") + std::to_string(square.x) + "," +
                                                std::to_string(square.y) + ")");
    }
    return texts;
}

// The toolkit's message box in front has the keyboard.
bool QuestionHasKeyboard() {
    bool has = false;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && !has; l = l->next) {
        auto* box = static_cast<GtkWidget*>(l->data);
        has = GTK_IS_MESSAGE_DIALOG(box) && gtk_widget_get_mapped(box) && gtk_window_has_toplevel_focus(GTK_WINDOW(box));
    }
    g_list_free(all);
    return has;
}

class ConfigExport : public ConfigWindowJourney {
protected:
    // Opens the export menu below its button and chooses an item.
    void ChooseExport(const wxString& item) {
        ClickPlaced(CDeviceMainDlg::ID_EXPORT_MENU);
        ShownItem shown;
        ASSERT_TRUE(WaitFor(
            [&] {
                for (const ShownItem& i : NativeMenuItems())
                    if (i.text == item) shown = i;
                return !shown.rect.IsEmpty();
            },
            "the export menu's item", 5000));
        ClickAtPoint(shown.rect.GetPosition() + wxSize(shown.rect.width / 2, shown.rect.height / 2),
                     "menu item " + std::string(item.utf8_str()));
    }
};

// The defaults menu of the first strip shares the way its commands come back.
TEST_F(ConfigExport, DefaultsMenuSavesTheUserDefaults) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    Click(wxString(L"参数默认"));
    ShownItem save;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const ShownItem& i : NativeMenuItems())
                if (i.text == wxString(L"保存用户默认")) save = i;
            return !save.rect.IsEmpty();
        },
        "the defaults menu", 5000));
    const size_t before = Frames(Scanner()).size();
    ClickAtPoint(save.rect.GetPosition() + wxSize(save.rect.width / 2, save.rect.height / 2), "保存用户默认");
    EXPECT_TRUE(WaitFor([&] { return Received(Scanner(), "CUSSAV", before); }, "CUSSAV sent", 10000));
    ASSERT_TRUE(WaitFor([] { return FrontNativeDialog().shown; }, "the outcome's message", 10000));
    Key("Return");
}

TEST_F(ConfigExport, MenuSavesTheSettingsAndTheSheetAndPrintsIt) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    // The menu below the export button offers the three exports.
    ClickPlaced(CDeviceMainDlg::ID_EXPORT_MENU);
    ASSERT_TRUE(WaitFor([] { return !NativeMenuItems().empty(); }, "the export menu", 5000));
    std::vector<wxString> texts;
    for (const ShownItem& item : OnUi<std::vector<ShownItem>>([] { return NativeMenuItems(); })) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<wxString>{wxString(L"导出配置"), wxString(L"导出设置码"), wxString(L"打印设置码")}));
    Shot("export-menu");
    DismissMenus();
    ASSERT_TRUE(WaitFor([] { return NativeMenuItems().empty(); }, "the export menu closed", 5000));

    // 32853: the settings as a settings file, with the values the scanner holds.
    const std::string settings = ReportDir() + "/settings.xml";
    ChooseExport(wxString(L"导出配置"));
    AnswerFileChooser(settings);
    ASSERT_TRUE(WaitFor([&] { return wxFileName::FileExists(wxString::FromUTF8(settings)); }, "the settings file", 10000));
    wxString content;
    wxFFile(wxString::FromUTF8(settings)).ReadAll(&content, wxConvUTF8);
    EXPECT_TRUE(content.Contains(wxT("<Tambel"))) << "the settings file's root";
    const std::map<std::string, std::string> saved = SettingsFileValues(settings);
    ASSERT_EQ(saved.count("SCNTMO"), 1u) << "a setting of the device";
    // (The data-format rules are kept under their rule command, which the device reports as DFMQCU.)
    for (const auto& [name, value] : saved)
        EXPECT_EQ(value, Scanner()->Engine().Current(name == "DFMSET" || name == "DFMADD" ? "DFMQCU" : name)) << name;

    // 32854: the setting-code sheet as a BMP picture, its Data Matrix codes read by a
    // decoder: together they set every setting of the file to the scanner's value,
    // the interface last.
    const std::string sheet = ReportDir() + "/sheet.bmp";
    ChooseExport(wxString(L"导出设置码"));
    AnswerFileChooser(sheet);
    ASSERT_TRUE(WaitFor([&] { return wxFileName::FileExists(wxString::FromUTF8(sheet)); }, "the sheet file", 20000));
    const std::vector<std::string> codes = SheetCodes(sheet);
    ASSERT_FALSE(codes.empty()) << "no code read off the sheet";
    std::string commands;
    for (const std::string& code : codes) {
        EXPECT_EQ(code.rfind('@', 0), 0u) << code;
        commands += code.substr(1);
    }
    for (const auto& [name, value] : saved) {
        SCOPED_TRACE(name);
        if (name != "DFMSET" && name != "DFMADD") {
            EXPECT_NE(commands.find(name + value + ";"), std::string::npos) << commands;
            continue;
        }
        // The rules: all cleared, then each rule of each format given again.
        EXPECT_NE(commands.find("DFMCAL;"), std::string::npos) << commands;
        for (const wxString& line : wxSplit(wxString::FromUTF8(value), '\n')) {
            const std::string rules = Utf8(line.AfterFirst(':').BeforeLast(';'));
            if (!rules.empty()) {
                EXPECT_NE(commands.find(name + rules + ";"), std::string::npos) << commands;
            }
        }
    }
    EXPECT_NE(codes.back().find("INTERF" + Scanner()->Engine().Current("INTERF") + ";"), std::string::npos)
        << codes.back();

    // 32855: the print preview of the sheet.
    ChooseExport(wxString(L"打印设置码"));
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CPreviewPrintDlg*>(ModalDialog()) != nullptr; }, "the print preview",
                        10000));
    Shot("print-preview");
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return dynamic_cast<CPreviewPrintDlg*>(ModalDialog()) == nullptr; }, "the preview closed",
                        5000));
}

// The language's text of the two given.
class SettingsFileNames : public ConfigExport, public ::testing::WithParamInterface<const char*> {
protected:
    wxString T(const wchar_t* cn, const wchar_t* en) const {
        return std::string(GetParam()) == "en" ? wxString(en) : wxString(cn);
    }
    static bool Exists(const std::string& path) { return wxFileName::FileExists(wxString::FromUTF8(path)); }
    // The program's box that says a settings file was taken is in front.
    static bool LoadedShown(const wxString& text) {
        auto* box = dynamic_cast<CMyMsgBox*>(ModalDialog());
        return box && box->TextLabel()->GetLabel().Contains(text);
    }
};

// A name typed without an extension gets the chosen file type's before anything is
// written or asked: 保存 as "cfg1" writes cfg1.xml, which 打开 lists and opens; the
// export menu's settings and setting-code sheet likewise; saving as "cfg1" again
// asks about cfg1.xml, and No brings the chooser back with that name.
TEST_P(SettingsFileNames, ANameWithoutExtensionGetsTheFileTypesOwn) {
    Start({.language = GetParam(), .serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    const std::string folder = testenv::MakeTempDir("typed-names");

    Click(T(L"保存", L"Save"));
    AnswerFileChooser(folder + "/cfg1");
    ASSERT_TRUE(WaitFor([&] { return Exists(folder + "/cfg1.xml"); }, "cfg1.xml written"));
    EXPECT_FALSE(Exists(folder + "/cfg1")) << "a file without the settings files' extension";
    EXPECT_EQ(SettingsFileValues(folder + "/cfg1.xml").count("SCNTMO"), 1u);

    ChooseExport(T(L"导出配置", L"Export settings"));
    AnswerFileChooser(folder + "/cfg2");
    EXPECT_TRUE(WaitFor([&] { return Exists(folder + "/cfg2.xml"); }, "cfg2.xml written"));
    ChooseExport(T(L"导出设置码", L"Export setting codes"));
    AnswerFileChooser(folder + "/codes1");
    ASSERT_TRUE(WaitFor([&] { return Exists(folder + "/codes1.bmp"); }, "codes1.bmp written", 20000));
    EXPECT_FALSE(Exists(folder + "/codes1"));
    EXPECT_FALSE(SheetCodes(folder + "/codes1.bmp").empty()) << "the sheet's codes in the picture";

    // The same name again: the question names the file that would be replaced.
    Click(T(L"保存", L"Save"));
    AnswerFileChooser(folder + "/cfg1");
    ASSERT_TRUE(WaitFor(
        [] {
            const NativeDialog box = FrontNativeDialog();
            return box.shown && box.message && box.text.Contains(wxT("cfg1.xml"));
        },
        "the question whether to replace cfg1.xml"));
    Shot("replace-question");
    // Escape, No, once the window manager has given the question the keyboard.
    ASSERT_TRUE(WaitFor([] { return QuestionHasKeyboard(); }, "the question with the keyboard"));
    CloseFront();
    ASSERT_TRUE(WaitFor(
        [] {
            GtkFileChooser* chooser = ShownFileChooser();
            gchar* name = chooser ? gtk_file_chooser_get_current_name(chooser) : nullptr;
            const bool back = name && std::string(name) == "cfg1.xml";
            g_free(name);
            return back;
        },
        "the chooser back with cfg1.xml"));
    CloseFileChooser();

    // 打开: its file type lists the two settings files, not the picture.
    Click(T(L"打开", L"Open"));
    const std::vector<std::string> listed = ListFolderInFileChooser(folder);
    Settle();
    Shot("open-dialog");
    EXPECT_NE(std::find(listed.begin(), listed.end(), "cfg1.xml"), listed.end()) << testing::PrintToString(listed);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "cfg2.xml"), listed.end()) << testing::PrintToString(listed);
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "codes1.bmp"), listed.end()) << testing::PrintToString(listed);
    AnswerFileChooser(folder + "/cfg1.xml");
    const wxString loaded = T(L"导入配置成功", L"Settings file loaded");
    ASSERT_TRUE(WaitFor([&] { return LoadedShown(loaded); }, "the file taken"));
    CloseFront();
    EXPECT_TRUE(WaitFor([&] { return !LoadedShown(loaded); }, "the message closed"));
}

// A name with dots of its own: what follows the last dot is no settings file's
// extension, so the settings files' is added ("cfg.old" is written as
// cfg.old.xml), and 打开 lists the file and opens it.
TEST_P(SettingsFileNames, ANameWithADotGetsTheSettingsFilesExtensionToo) {
    Start({.language = GetParam(), .serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    const std::string folder = testenv::MakeTempDir("dotted-names");

    Click(T(L"保存", L"Save"));
    AnswerFileChooser(folder + "/cfg.old");
    ASSERT_TRUE(WaitFor([&] { return Exists(folder + "/cfg.old.xml"); }, "cfg.old.xml written"));
    EXPECT_FALSE(Exists(folder + "/cfg.old")) << "a settings file named as some other kind of file";
    EXPECT_EQ(SettingsFileValues(folder + "/cfg.old.xml").count("SCNTMO"), 1u);
    ChooseExport(T(L"导出配置", L"Export settings"));
    AnswerFileChooser(folder + "/2026.12.16");
    ASSERT_TRUE(WaitFor([&] { return Exists(folder + "/2026.12.16.xml"); }, "2026.12.16.xml written"));
    EXPECT_FALSE(Exists(folder + "/2026.12.16"));

    Click(T(L"打开", L"Open"));
    std::vector<std::string> listed = ListFolderInFileChooser(folder);
    Settle();
    Shot("open-dialog");
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"2026.12.16.xml", "cfg.old.xml"}));
    AnswerFileChooser(folder + "/cfg.old.xml");
    const wxString loaded = T(L"导入配置成功", L"Settings file loaded");
    ASSERT_TRUE(WaitFor([&] { return LoadedShown(loaded); }, "the file taken"));
    CloseFront();
    EXPECT_TRUE(WaitFor([&] { return !LoadedShown(loaded); }, "the message closed"));
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsFileNames, ::testing::Values("cn", "en"));

// A settings file that differs from the device in one value: opening it changes
// that row and the undo list and sends nothing; 保存到设备 sends it.
TEST_F(ConfigExport, OpeningAFileSendsNothingUntilTheSaveToTheDevice) {
    Start({.serialScanner = true});
    OpenDevice(wxT("ZEPH-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    ShowPage(wxT("提示音"), wxT("Beeper"));
    const std::string path = testenv::MakeTempDir("one-value") + "/tone.xml";
    const std::map<std::string, std::string> saved = SaveSettingsFile(path);
    ASSERT_EQ(saved.count("BEPFQ1"), 1u);
    const std::string device = Scanner()->Engine().Current("BEPFQ1");
    ASSERT_EQ(saved.at("BEPFQ1"), device);
    const std::string tone = device == "3100" ? "3200" : "3100";
    {
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(wxString::FromUTF8(path)));
        for (wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
            if (n->GetName() == wxT("Command") && n->GetAttribute(wxT("CommandName")) == wxT("BEPFQ1")) {
                n->DeleteAttribute(wxT("Value"));
                n->AddAttribute(wxT("Value"), wxString::FromUTF8(tone));
            }
        ASSERT_TRUE(doc.Save(wxString::FromUTF8(path)));
    }
    ASSERT_EQ(SettingsFileValues(path).at("BEPFQ1"), tone);

    const size_t before = Frames(Scanner()).size();
    ASSERT_TRUE(OpenSettingsFile(path));
    CloseFront();
    ASSERT_TRUE(WaitFor([&] { return Setting(wxT("BEPFQ1"))->m_currentValue == wxString::FromUTF8(tone); },
                        "the file's tone in its row"));
    EXPECT_TRUE(OnUi<bool>([] { return ShownDeviceWindow()->Command().UndoList().Contains(Setting(wxT("BEPFQ1"))); }))
        << "the tone is a change to save";
    Settle();
    Shot("file-opened");
    const std::vector<std::string> frames = Frames(Scanner());
    const std::vector<std::string> sent(frames.begin() + static_cast<long>(before), frames.end());
    EXPECT_TRUE(sent.empty()) << "sent on opening: " << testing::PrintToString(sim::FrameBodies(sent));
    EXPECT_EQ(Scanner()->Engine().Current("BEPFQ1"), device);

    // 保存到设备: the tone goes to the device with the save, and was never tried before.
    const std::vector<std::string> written = WriteToDevice(Scanner());
    EXPECT_EQ(FrameSettings(written, '@').count("BEPFQ1" + tone), 1u) << testing::PrintToString(written);
    EXPECT_FALSE(Received(Scanner(), "#BEPFQ1", before));
    EXPECT_EQ(Scanner()->Engine().Current("BEPFQ1"), tone);
}

}  // namespace
}  // namespace journey
