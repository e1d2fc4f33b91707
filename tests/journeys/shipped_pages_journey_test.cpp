// The pages the shipped description files hold beyond the everyday ones, reached
// from the title column of a model that has them, online beside the simulator that
// plays it and offline from the catalogue: the handheld scanner's driver's-licence,
// device script and file comparison pages, the OCR reader's page, the fixed reader's
// imaging and network pages and its file comparison. On each a value is changed as
// a user changes it; online it is written to the device (保存到设备), and it is
// saved in a settings file (保存).
#include "Journey.h"
#include "JourneySteps.h"

#include "common/TestEnvironment.h"
#include "controls/CompareDefaultControl.h"
#include "controls/CompareXmlControl.h"
#include "controls/JsControl.h"
#include "controls/LicenseCodeControl.h"
#include "controls/OcrControls.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <fstream>

namespace journey {
namespace {

// A setting a page's change must leave in the device and in the file.
struct Changed {
    std::string command;
    std::string value;
    bool temporary = false;  // written for the moment ('#'), before the kept ones
};

class ShippedPages : public DeviceJourney {
protected:
    template <class Editor>
    bool Checked(int id) {
        return OnUi<bool>([id] {
            auto* box = dynamic_cast<wxCheckBox*>(InEditor<Editor>(id).window);
            return box && box->GetValue();
        });
    }
    // The embedded editor of a comparison or licence row reaches down to the
    // bottom of the settings page, so that its list shows as many rows as fit.
    template <class Editor>
    void ExpectListDownToPageBottom(int listId) {
        struct Rects {
            wxRect list, page;
        };
        const Rects r = OnUi<Rects>([listId] {
            CDeviceMainDlg* w = ShownDeviceWindow();
            CPageDlg* page = w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
            return page ? Rects{InEditor<Editor>(listId).rect, VisibleScreenRect(page)} : Rects();
        });
        ASSERT_FALSE(r.list.IsEmpty()) << "list " << listId;
        EXPECT_GE(r.list.GetBottom(), r.page.GetBottom() - 12)
            << "the list ends at " << r.list.GetBottom() << ", the page at " << r.page.GetBottom();
    }

    // 驾照解析: element extraction turned on.
    Changed DriverLicence() {
        ShowPage(wxT("驾照解析"), wxT("DriverLicense"));
        ExpectListDownToPageBottom<CLicenseCodeDlg>(CLicenseCodeDlg::kListId);
        EXPECT_FALSE(Checked<CLicenseCodeDlg>(CLicenseCodeDlg::kExtractionId));
        ClickEditor<CLicenseCodeDlg>(CLicenseCodeDlg::kExtractionId, "the licence code's extraction");
        // The licence value: its version, the two flags, the element list.
        WaitFor([] { return Setting(wxT("DLPARS"))->m_currentValue == wxT("00045d005e01"); }, "the licence value");
        Shot("driver-licence");
        return {"DLPARS", "00045d005e01"};
    }
    // 设备脚本: a script typed into the editor, taken when the editor is left.
    Changed Script() {
        ShowPage(wxT("设备脚本"), wxT("Script"));
        ClickEditor<CJsDlg>(CJsDlg::kEditorId, "the script's text");
        Key("a", "Control_L");
        Type("ab");
        ClickEditor<CJsDlg>(CJsDlg::kCheckId, "the script's check");
        // The mode, "M", the count of hexadecimal digits, "L", the script's bytes.
        WaitFor([] { return Setting(wxT("SCRDAT"))->m_currentValue == wxT("0M4L6162"); }, "the script value");
        Shot("script");
        return {"SCRDAT", "0M4L6162"};
    }
    // 与设置文件比较: another device's settings file opened; its differing beeper
    // volume shown, ticked and cloned into this device's.
    Changed CompareWithFile() {
        ShowPage(wxT("与设置文件比较"), wxT("CompareFile"));
        ExpectListDownToPageBottom<CCompareXmlDlg>(CCompareXmlDlg::kListId);
        const std::string volume = Utf8(CurrentValue(wxT("BEPVOL"))) == "0" ? "1" : "0";
        const std::string file = testenv::MakeTempDir("other") + "/other.xml";
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"other\">"
                            << "<Command CommandName=\"BEPVOL\" Value=\"" << volume << "\"/></Tambel>\n";
        ChooseComparisonFile(file);
        if (!Checked<CCompareXmlDlg>(CCompareXmlDlg::kShowUnmatchedId)) ClickEditor<CCompareXmlDlg>(CCompareXmlDlg::kShowUnmatchedId, "显示不匹配设置");
        // The comparison is made under a wait dialog.
        WaitForMainWindowInFront("the comparison made");
        // The settings that differ from the file (those it has no value for among them).
        WaitFor(
            [] {
                auto* list = dynamic_cast<CCompareList*>(InEditor<CCompareXmlDlg>(CCompareXmlDlg::kListId).window);
                if (!list) return false;
                for (const CompareRow& row : list->Rows())
                    if (row.item && row.item->m_commandName == wxT("BEPVOL") && row.differs) return true;
                return false;
            },
            "the beeper volume among the settings that differ from the file");
        // All of them ticked and cloned: the file's values go into those it has.
        ClickEditor<CCompareXmlDlg>(CCompareXmlDlg::kSelectAllId, "全选");
        ClickEditor<CCompareXmlDlg>(CCompareXmlDlg::kCloneId, "克隆");
        WaitFor([&] { return Utf8(Setting(wxT("BEPVOL"))->m_currentValue) == volume; }, "the volume cloned");
        Shot("compare-with-file");
        return {"BEPVOL", volume};
    }

    // OCR 识别: the comparison output's OK text, in its editor.
    Changed OcrComparisonOutput() {
        ShowPage(wxT("OCR 识别"), wxT("OCR"));
        const wxString before = CurrentValue(wxT("INCCMP"));
        // The separator, "ZA", the OK text, "ZB", the NG text, "ZC", the items, each
        // text in hexadecimal.
        wxString expected = before;
        EXPECT_EQ(expected.Replace(wxT("ZA4F4BZB"), wxT("ZA474FZB")), 1u) << Utf8(before);
        ClickAt(RowValue(wxT("INCCMP")), "the comparison output's 设置");
        WaitFor([] { return dynamic_cast<CINCCMPControlDlg*>(ModalDialog()) != nullptr; }, "the comparison output editor");
        ClickId(CINCCMPControlDlg::kOkTextId);
        Key("a", "Control_L");
        Type("GO");
        Shot("ocr-comparison-output");
        ClickId(1);  // 确定
        WaitFor([&] { return Setting(wxT("INCCMP"))->m_currentValue == expected; }, "the comparison output value");
        return {"INCCMP", Utf8(expected)};
    }

    // 成像: the light output's slider taken to its lowest with the keyboard.
    Changed LightOutput() {
        ShowPage(wxT("成像"), wxT("Imaging"));
        ClickAt(RowValue(wxT("ILLPWR")), "the light output's slider");
        Key("Home");
        WaitFor([] { return Setting(wxT("ILLPWR"))->m_currentValue == wxT("0"); }, "the light output at 0");
        Shot("imaging");
        return {"ILLPWR", "0"};
    }
    // 网络: the address typed; the network trace switched on, which the reader keeps until it restarts.
    std::vector<Changed> Network() {
        ShowPage(wxT("网络"), wxT("Network"));
        const Spot address = RowValue(wxT("NETIPA"));
        EXPECT_TRUE(address.found) << "the address";
        if (!address.found) return {};
        // Typed from its first number on, "." going on to the next number (also
        // after a number of three digits), and left with Tab.
        ClickAtPoint(wxPoint(address.rect.x + address.rect.width / 8, address.rect.y + address.rect.height / 2),
                     "the address's first number");
        Key("a", "Control_L");
        Type("192.168.1.60");
        Key("Tab");
        WaitFor([] { return Setting(wxT("NETIPA"))->m_currentValue == wxT("192.168.1.60"); }, "the address taken");
        EXPECT_EQ(Utf8(CurrentValue(wxT("NETIPA"))).rfind("192.168.1.", 0), 0u);
        EXPECT_EQ(Utf8(CurrentValue(wxT("NETTRC"))), "0");
        ClickAt(RowValue(wxT("NETTRC")), "the network trace");
        WaitFor([] { return Setting(wxT("NETTRC"))->m_currentValue == wxT("1"); }, "the trace on");
        Shot("network");
        return {{"NETIPA", "192.168.1.60"}, {"NETTRC", "1", true}};
    }

    // What the device and the file got.
    void ExpectWrittenAndSaved(const std::vector<Changed>& changes, sim::ScannerSim* device) {
        if (device) {
            const std::vector<std::string> bodies = WriteToDevice(device);
            const std::set<std::string> kept = FrameSettings(bodies, '@'), moment = FrameSettings(bodies, '#');
            // (A value tried on the device as it was changed may come in these frames
            // for the moment too.)
            for (const Changed& c : changes) {
                SCOPED_TRACE(c.command);
                EXPECT_EQ((c.temporary ? moment : kept).count(c.command + c.value), 1u) << testing::PrintToString(bodies);
            }
        }
        const std::string path = testenv::MakeTempDir("saved") + "/settings.xml";
        const std::map<std::string, std::string> saved = SaveSettingsFile(path);
        for (const Changed& c : changes) {
            SCOPED_TRACE(c.command);
            ASSERT_EQ(saved.count(c.command), 1u) << path;
            EXPECT_EQ(saved.at(c.command), c.value);
        }
    }
};

TEST_F(ShippedPages, HandheldScannerOnline) {
    Start({.serialScanner = true});
    OpenOnline(wxT("ZEPH-HS100"));
    ExpectWrittenAndSaved({DriverLicence(), Script(), CompareWithFile()}, Scanner());
    LeaveDroppingChanges();
}

TEST_F(ShippedPages, HandheldScannerOffline) {
    Start({});
    OpenOffline(wxT("离线设备"), wxT("手持扫描器"), wxT("ZEPH-HS100"));
    ExpectWrittenAndSaved({DriverLicence(), Script(), CompareWithFile()}, nullptr);
    LeaveDroppingChanges();
}

TEST_F(ShippedPages, OcrReaderOnline) {
    Start({.ocrReader = true});
    OpenOnline(wxT("ZEPH-OCR200"));
    ExpectWrittenAndSaved({OcrComparisonOutput()}, OcrReader());
    LeaveDroppingChanges();
}

TEST_F(ShippedPages, OcrReaderOffline) {
    Start({});
    OpenOffline(wxT("离线设备"), wxT("固定式读码器"), wxT("ZEPH-OCR200"));
    ExpectWrittenAndSaved({OcrComparisonOutput()}, nullptr);
    LeaveDroppingChanges();
}

std::vector<Changed> FixedReaderChanges(std::vector<Changed> network, Changed light, Changed compare) {
    network.push_back(light);
    network.push_back(compare);
    return network;
}

TEST_F(ShippedPages, FixedReaderOnline) {
    Start({.fixedReader = true});
    OpenOnline(wxT("ZEPH-VZ470"));
    const Changed light = LightOutput();
    const std::vector<Changed> network = Network();
    ExpectWrittenAndSaved(FixedReaderChanges(network, light, CompareWithFile()), FixedReader());
    LeaveDroppingChanges();
}

TEST_F(ShippedPages, FixedReaderOffline) {
    Start({});
    OpenOffline(wxT("离线设备"), wxT("固定式读码器"), wxT("ZEPH-VZ470"));
    const Changed light = LightOutput();
    const std::vector<Changed> network = Network();
    ExpectWrittenAndSaved(FixedReaderChanges(network, light, CompareWithFile()), nullptr);
    LeaveDroppingChanges();
}

}  // namespace
}  // namespace journey
