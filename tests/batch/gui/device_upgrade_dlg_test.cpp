// The upgrade dialog and the firmware chooser under a display: the dialog opened
// through its opener against the loader simulator refuses to close while its
// worker runs and shows the progress and the verdict; the chooser's panel shows
// what the selected firmware file holds.
#include "DialogTestSupport.h"
#include "UpgradeFixture.h"
#include "batch/ui/DeviceUpgradeDlg.h"
#include "batch/ui/FileImportDlg.h"
#include "shell/widgets/ProgressST.h"
#include "shell/widgets/SkinButtons.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>

using dlgtest::Key;
using dlgtest::Press;
using dlgtest::Pump;
using dlgtest::WaitUntil;

namespace {

// The file chooser keeps its own settings through GSettings; the tests keep
// them in memory.
const bool kMemorySettings = [] { return ::setenv("GSETTINGS_BACKEND", "memory", 1) == 0; }();

template <class F>
F Toolkit(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
}

// Keeps what the screen shows of the rectangle (the toolkit's own dialogs) or of the
// window with the test artifacts; a file that does not read back fails the test.
void SaveScreenshot(const wxRect& rect, const wxString& name) {
    const wxImage shot = testenv::CaptureScreenRect(rect);
    EXPECT_EQ(shot.GetSize(), rect.GetSize());
    testenv::SaveArtifact(shot, "batch", name.ToStdString(wxConvUTF8));
}

void SaveScreenshot(wxWindow* window, const wxString& name) {
    testenv::SaveArtifact(testenv::CaptureWindow(window), "batch", name.ToStdString(wxConvUTF8));
}

// Where the toolkit placed one of its own windows (wx does not size native dialogs).
wxRect NativeWindowRect(void* widget) {
    using Get = void (*)(void*, int*, int*);
    auto position = Toolkit<Get>("gtk_window_get_position");
    auto size = Toolkit<Get>("gtk_window_get_size");
    wxRect rect;
    if (position && size) {
        position(widget, &rect.x, &rect.y);
        size(widget, &rect.width, &rect.height);
    }
    return rect;
}

CDeviceUpgradeDlg* OpenUpgradeDlg() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<CDeviceUpgradeDlg*>(window); dlg && dlg->IsModal()) return dlg;
    return nullptr;
}

// Opens the dialog through its opener for the loader device and runs the
// script inside its modal loop; a dialog that does not end in time is ended once
// its worker has (the loader's erase is let go) and the test fails. Returns the
// opener's device-opened flag.
int RunOpener(upgradetest::LoaderDevice& device, const wxString& information,
              const std::function<void(CDeviceUpgradeDlg*)>& script) {
    bool scriptRan = false;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        device.sim.SetEraseHeld(false);
        if (CDeviceUpgradeDlg* dlg = OpenUpgradeDlg()) {
            ADD_FAILURE() << "the dialog did not end";
            WaitUntil([&] { return !dlg->Model().IsRunning(); }, 60000);
            dlg->EndModal(dlgtest::kHungResult);
        }
    });
    guard.StartOnce(120000);
    wxTheApp->CallAfter([&] {
        scriptRan = true;
        CDeviceUpgradeDlg* dlg = OpenUpgradeDlg();
        EXPECT_NE(dlg, nullptr);
        if (dlg) script(dlg);
    });
    const int opened = RunDeviceUpgradeDlg(nullptr, &device.record, information, wxT("Zeph-ABC-100-S"));
    guard.Stop();
    EXPECT_TRUE(scriptRan);
    return opened;
}

wxString BoxText(const wxString& text) {
    wxString shown = text;
    shown.Replace(wxT("\r\n"), wxT("\n"));
    return shown;
}

}  // namespace

TEST(DeviceUpgradeDlg, RefusesToCloseWhileItsWorkerRunsThenShowsTheVerdict) {
    ASSERT_TRUE(kMemorySettings);
    testenv::InstallProgramFiles(true);  // the buttons' pictures
    const std::string dir = testenv::MakeTempDir("upgrade-dlg");
    const wxString bin = wxString::FromUTF8(upgradetest::MakeBin(dir, "abc.bin", "ABC-100 scanner").c_str());
    upgradetest::LoaderDevice device;
    sim::LoaderSimOptions options = upgradetest::DeviceAnswers();
    options.startStatus = '4';  // the loader erases first; the test holds it there
    device.sim.SetEraseHeld(true);
    std::string error;
    ASSERT_TRUE(device.StartSerial(options, &error)) << error;
    const wxString information = wxT("Product Name:ABC-100\r\nSerial Number:SN42");

    const int opened = RunOpener(device, information, [&](CDeviceUpgradeDlg* dlg) {
        // As the dialog opens.
        EXPECT_EQ(dlg->GetTitle(), wxString::FromUTF8("固件升级"));
        EXPECT_EQ(dlg->UpdateButton()->GetLabel(), wxString::FromUTF8("更新固件"));
        EXPECT_EQ(dlg->ExitButton()->GetLabel(), wxString::FromUTF8("退出"));
        EXPECT_EQ(dlg->InfoBox()->GetValue(), BoxText(information));
        EXPECT_EQ(dlg->PathEdit()->GetValue(), CDeviceUpgradeModel::LastPath());
        EXPECT_FALSE(dlg->Bar()->IsShown());

        dlg->SetFileChooser([&](wxWindow*, wxString& path) {
            path = bin;
            return true;
        });
        dlg->OnChooseFile();
        EXPECT_EQ(dlg->PathEdit()->GetValue(), bin);
        Press(dlg, CDeviceUpgradeDlg::kUpdateId);
        ASSERT_TRUE(dlg->Model().IsRunning());
        ASSERT_TRUE(WaitUntil([&] {
            const auto c = device.sim.Commands();
            return std::find(c.begin(), c.end(), ">Erase") != c.end();
        }, 30000));
        EXPECT_FALSE(dlg->ExitButton()->IsEnabled());
        EXPECT_FALSE(dlg->UpdateButton()->IsEnabled());
        EXPECT_FALSE(dlg->ChooseButton()->IsEnabled());
        EXPECT_FALSE(dlg->PathEdit()->IsEnabled());
        EXPECT_TRUE(dlg->Bar()->IsShown());

        // Escape, the exit button, Cancel and the close box all do nothing now.
        Key(dlg, WXK_ESCAPE);
        Press(dlg, CDeviceUpgradeDlg::kExitId);
        Press(dlg, wxID_CANCEL);
        Press(dlg, wxID_OK);
        EXPECT_FALSE(dlg->Close());
        Pump(300);
        EXPECT_TRUE(dlg->IsModal());
        EXPECT_TRUE(dlg->IsShown());
        EXPECT_TRUE(dlg->Model().IsRunning());

        ASSERT_TRUE(WaitUntil([&] { return !dlg->ProgressBox()->GetValue().empty(); }, 5000));
        EXPECT_TRUE(dlg->ProgressBox()->GetValue().StartsWith(
            wxString::FromUTF8("更新 Kernel 模块\n\tsend update command and probing\n")))
            << dlg->ProgressBox()->GetValue();
        SaveScreenshot(dlg, wxT("device_upgrade_running.png"));

        device.sim.SetEraseHeld(false);
        ASSERT_TRUE(WaitUntil([&] { return !dlg->TimerRunning(); }, 60000));
        EXPECT_TRUE(dlg->ProgressBox()->GetValue().EndsWith(
            wxString::FromUTF8("\n更新成功.\n注意: 要等待设备重启成功后才可以移除设备.")))
            << dlg->ProgressBox()->GetValue();
        EXPECT_TRUE(dlg->ExitButton()->IsEnabled());
        EXPECT_TRUE(dlg->UpdateButton()->IsEnabled());
        EXPECT_TRUE(dlg->PathEdit()->IsEnabled());
        EXPECT_FALSE(dlg->Bar()->IsShown());
        SaveScreenshot(dlg, wxT("device_upgrade_done.png"));

        Press(dlg, CDeviceUpgradeDlg::kExitId);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(device.ImageBytes(), (std::vector<std::string>{upgradetest::Pattern(2, 1500),
                                                             upgradetest::Pattern(4, 900)}));
    EXPECT_EQ(CDeviceUpgradeModel::LastPath(), bin);
}

TEST(DeviceUpgradeDlg, PackageIsUnpackedInAWaitDialogAndItsRefusalShown) {
    ASSERT_TRUE(kMemorySettings);
    upgradetest::ProgramTexts texts;
    ASSERT_TRUE(texts.loaded);
    const std::string dir = testenv::MakeTempDir("upgrade-ifp");
    const wxString package = wxString::FromUTF8(
        upgradetest::MakeIfp(dir, "abc.ifp", "ABC-100", 5, "{\"product\":\"OTHER\"}").c_str());
    upgradetest::LoaderDevice device;
    std::string error;
    ASSERT_TRUE(device.StartSerial(upgradetest::DeviceAnswers(), &error)) << error;

    wxString box;
    const int opened = RunOpener(device, wxString(), [&](CDeviceUpgradeDlg* dlg) {
        dlg->PathEdit()->SetValue(package);
        Press(dlg, CDeviceUpgradeDlg::kUpdateId);  // the unpack's wait dialog runs inside
        EXPECT_TRUE(dlg->Model().IsRunning());
        EXPECT_TRUE(WaitUntil([&] { return !dlg->TimerRunning(); }, 60000));
        box = dlg->ProgressBox()->GetValue();
        Press(dlg, CDeviceUpgradeDlg::kExitId);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(GetUpgradeErrorText(5).empty());
    EXPECT_TRUE(box.EndsWith(wxT("\n") + GetUpgradeErrorText(5) + wxString::FromUTF8("\n更新失败."))) << box;
    EXPECT_TRUE(device.sim.Images().empty());
}

TEST(DeviceUpgradeDlg, ButtonTextsFitInBothLanguages) {
    const wxString english = wxString::FromUTF8((testenv::BuildProgramDir() + "/Config/text_en.xml").c_str());
    for (const bool inEnglish : {false, true}) {
        SCOPED_TRACE(inEnglish ? "English" : "Chinese");
        CLanguageXmlInfo texts;
        if (inEnglish) {
            ASSERT_TRUE(CLanguageXmlInfo::ReadTextTable(english, texts.m_texts));
        }
        CLanguageXmlInfo::SetActive(&texts);
        {
            CDeviceUpgradeDlg dlg(nullptr);
            dlg.OnInit();
            for (CSkinButtonWindow* button :
                 std::initializer_list<CSkinButtonWindow*>{dlg.ChooseButton(), dlg.UpdateButton(), dlg.ExitButton()}) {
                const wxSize text = button->GetTextExtent(button->GetLabel());
                EXPECT_LT(text.x, button->GetSize().x) << button->GetLabel();
                EXPECT_LT(text.y, button->GetSize().y) << button->GetLabel();
            }
        }
        CLanguageXmlInfo::SetActive(nullptr);
    }
}

TEST(FileImportDlg, PanelShowsTheLinesOfTheSelectedFirmwareFile) {
    ASSERT_TRUE(kMemorySettings);
    // The chooser is the toolkit's own dialog: the test selects files through
    // the toolkit's file-chooser calls, found in the running program.
    auto select = Toolkit<int (*)(void*, const char*)>("gtk_file_chooser_select_filename");
    auto unselect = Toolkit<void (*)(void*)>("gtk_file_chooser_unselect_all");
    ASSERT_NE(select, nullptr);
    ASSERT_NE(unselect, nullptr);

    const std::string dir = testenv::MakeTempDir("chooser");
    upgradetest::MakeFirmwareFiles(dir, {{"abc.bin", upgradetest::BinExpression("ABC-100 scanner")},
                                         {"kit.zfp", "m.zfp([('kern', 14, 1200, 0)], [])"}});
    const wxString expected = ShowKernelInfo(wxString::FromUTF8((dir + "/abc.bin").c_str()), kKernelInfoImage);
    ASSERT_TRUE(expected.StartsWith(wxT("version: V2.1.0\r\n")));

    CFileImportDlg chooser(nullptr);
    chooser.SetDirectory(wxString::FromUTF8(dir.c_str()));
    auto panelLabels = [&] {
        wxString labels;
        if (wxWindow* panel = chooser.GetExtraControl())
            for (wxWindow* child : panel->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child)) labels << text->GetLabel() << wxT("|");
        return labels;
    };
    bool scriptRan = false;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (chooser.IsModal()) {
            ADD_FAILURE() << "the chooser did not end";
            chooser.EndModal(wxID_CANCEL);
        }
    });
    guard.StartOnce(60000);
    chooser.CallAfter([&] {
        scriptRan = true;
        EXPECT_TRUE(panelLabels().StartsWith(wxString(CFileImportDlg::kPanelTitle) + wxT("|"))) << panelLabels();
        ASSERT_TRUE(select(chooser.GetHandle(), (dir + "/abc.bin").c_str()));
        ASSERT_TRUE(WaitUntil([&] { return chooser.PanelText() == expected; }, 10000)) << chooser.PanelText();
        wxString lines = expected;
        lines.Replace(wxT("\r\n"), wxT("\n"));
        lines.Trim();
        EXPECT_TRUE(panelLabels().Contains(wxT("|") + lines + wxT("|"))) << panelLabels();
        const wxRect placed = NativeWindowRect(chooser.GetHandle());
        EXPECT_GT(placed.width, 200);
        SaveScreenshot(placed, wxT("firmware_chooser_bin.png"));

        // A package kind without information, and no selection, empty the panel.
        ASSERT_TRUE(select(chooser.GetHandle(), (dir + "/kit.zfp").c_str()));
        EXPECT_TRUE(WaitUntil([&] { return chooser.PanelText().empty(); }, 10000));
        ASSERT_TRUE(select(chooser.GetHandle(), (dir + "/abc.bin").c_str()));
        ASSERT_TRUE(WaitUntil([&] { return chooser.PanelText() == expected; }, 10000));
        unselect(chooser.GetHandle());
        EXPECT_TRUE(WaitUntil([&] { return chooser.PanelText().empty(); }, 10000));
        chooser.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(chooser.DoModal(), wxID_CANCEL);
    guard.Stop();
    EXPECT_TRUE(scriptRan);
}
