// The export menu of the configuration window's second strip: the settings saved
// as a file, the setting-code sheet saved as a picture and read back, and the
// sheet's print preview.
#include "ConfigWindowSteps.h"

#include "settingcodes/gui/PreviewPrintDlg.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace journey {
namespace {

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
    OpenDevice(wxT("SIM-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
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
    OpenDevice(wxT("SIM-HS100"), kHomeParameters, IDB_DEVICE_PARAMETERS);
    // The menu below the export button offers the three exports.
    ClickPlaced(CDeviceMainDlg::ID_EXPORT_MENU);
    ASSERT_TRUE(WaitFor([] { return !NativeMenuItems().empty(); }, "the export menu", 5000));
    std::vector<wxString> texts;
    for (const ShownItem& item : OnUi<std::vector<ShownItem>>([] { return NativeMenuItems(); })) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<wxString>{wxString(L"导出配置"), wxString(L"导出设置码"), wxString(L"打印设置码")}));
    Shot("export-menu");
    DismissMenus();
    ASSERT_TRUE(WaitFor([] { return NativeMenuItems().empty(); }, "the export menu closed", 5000));

    // 32854: the setting-code sheet as a BMP picture of the sheet's size.
    const std::string sheet = ReportDir() + "/sheet.bmp";
    ChooseExport(wxString(L"导出设置码"));
    AnswerFileChooser(sheet);
    ASSERT_TRUE(WaitFor([&] { return wxFileName::FileExists(wxString::FromUTF8(sheet)); }, "the sheet file", 20000));
    const wxSize expected = OnUi<wxSize>([] { return ShownDeviceWindow()->RenderSettingCodeSheet().GetSize(); });
    wxImage picture;
    {
        wxLogNull quiet;
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(sheet), wxBITMAP_TYPE_BMP)) << "a BMP picture";
    }
    EXPECT_EQ(picture.GetSize(), expected);
    EXPECT_GT(expected.GetWidth(), 300);

    // 32853: the settings as a settings file.
    const std::string settings = ReportDir() + "/settings.xml";
    ChooseExport(wxString(L"导出配置"));
    AnswerFileChooser(settings);
    ASSERT_TRUE(WaitFor([&] { return wxFileName::FileExists(wxString::FromUTF8(settings)); }, "the settings file", 10000));
    wxString content;
    wxFFile(wxString::FromUTF8(settings)).ReadAll(&content, wxConvUTF8);
    EXPECT_TRUE(content.Contains(wxT("<Tambel"))) << "the settings file's root";
    EXPECT_TRUE(content.Contains(wxT("SCNTMO"))) << "a setting of the device";

    // 32855: the print preview of the sheet.
    ChooseExport(wxString(L"打印设置码"));
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CPreviewPrintDlg*>(ModalDialog()) != nullptr; }, "the print preview",
                        10000));
    Shot("print-preview");
    CloseFront();
    EXPECT_TRUE(WaitFor([] { return dynamic_cast<CPreviewPrintDlg*>(ModalDialog()) == nullptr; }, "the preview closed",
                        5000));
}

}  // namespace
}  // namespace journey
