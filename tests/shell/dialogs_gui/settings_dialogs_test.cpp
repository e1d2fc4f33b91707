// The password, options, FTP settings and save-changes dialogs under a display,
// driven through their handlers.
#include "DialogTestSupport.h"
#include "FtpTestSupport.h"
#include "platform/FileUtil.h"
#include "shell/FtpServerProcess.h"
#include "shell/Md5.h"
#include "shell/ToolSettings.h"
#include "shell/dialogs/FtpServerConfig.h"
#include "shell/dialogs/FtpSettingsDlg.h"
#include "shell/dialogs/LocalConfigurationDlg.h"
#include "shell/dialogs/PasswordDlgs.h"
#include "shell/dialogs/PasswordRules.h"
#include "shell/dialogs/UndoSaveInfoDlg.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtons.h"
#include "tests/common/RecordingUiServices.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

using dlgtest::RunModal;

namespace {
// The throttle that limits password attempts is one object shared by the whole process. Each test
// therefore starts with it reset and with a clock that stands still until the test moves it, and
// the stored password is "old".
class PasswordDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        CPasswordThrottle::Shared().Reset();
        CPasswordThrottle::Shared().SetClock([this] { return now; });
        settings.userPasswordDigest = Md5HexOfText(wxT("old"));
    }
    void TearDown() override {
        // The clock function holds a pointer to this fixture, so it must be taken out of the
        // shared throttle before the fixture is destroyed.
        CPasswordThrottle::Shared().SetClock(nullptr);
        CPasswordThrottle::Shared().Reset();
    }
    uint64_t now = 1000;
    ToolSettings settings;
    CRecordingUiServices ui;
};
}  // namespace

// Both dialogs work on the same settings object: the edit dialog puts the new digest there, and
// the validation dialog then checks against it. An EndResult of 0 means that the dialog has not
// ended.
TEST_F(PasswordDialogs, AfterAChangeOnlyTheNewPasswordValidates) {
    {
        CUserPwdEditDlg change(nullptr, settings);
        change.Edit(CUserPwdEditDlg::kOldId)->SetValue(wxT("old"));
        change.Edit(CUserPwdEditDlg::kNewId)->SetValue(wxT("new-pass"));
        change.Edit(CUserPwdEditDlg::kConfirmId)->SetValue(wxT("new-pasz"));
        // The old password is right, and the two new ones differ only in the last letter. The
        // dialog reports it, stays open and leaves the digest alone, so the same dialog can be
        // corrected and confirmed below.
        change.OnOK();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, wxT("两次输入的新密码不一致!"));
        EXPECT_EQ(change.EndResult(), 0);
        EXPECT_EQ(settings.userPasswordDigest, Md5HexOfText(wxT("old")));

        change.Edit(CUserPwdEditDlg::kConfirmId)->SetValue(wxT("new-pass"));
        change.OnOK();
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[1].text, wxT("修改成功"));
        EXPECT_EQ(change.EndResult(), IDOK);
    }
    // A fresh object is filled from storage, which shows that the change was saved and not just
    // made in memory.
    ToolSettings stored;
    LoadToolSettings(stored);
    EXPECT_EQ(stored.userPasswordDigest, Md5HexOfText(wxT("new-pass")));

    CPermissionValidationDlg check(nullptr, settings);
    check.PasswordEdit()->SetValue(wxT("old"));
    check.OnLogin();
    EXPECT_EQ(check.EndResult(), 0);
    EXPECT_EQ(ui.messages.back().text, wxT("密码错误!"));
    EXPECT_FALSE(check.LoginButton()->IsEnabled());  // paused after the failure

    // During the pause even the right password is not taken.
    check.PasswordEdit()->SetValue(wxT("new-pass"));
    check.OnLogin();
    EXPECT_EQ(check.EndResult(), 0);
    // One failure has been counted, so the clock moves by exactly the delay for one. The login
    // then succeeds, so the attempt refused during the pause has not made the pause longer. The
    // edit is not filled again and must still hold the new password.
    now += CPasswordThrottle::DelayAfter(1);
    check.OnLogin();
    EXPECT_EQ(check.EndResult(), IDOK);
}

TEST_F(PasswordDialogs, AWrongOldPasswordChangesNothing) {
    CUserPwdEditDlg change(nullptr, settings);
    change.Edit(CUserPwdEditDlg::kOldId)->SetValue(wxT("guess"));
    change.Edit(CUserPwdEditDlg::kNewId)->SetValue(wxT("n"));
    change.Edit(CUserPwdEditDlg::kConfirmId)->SetValue(wxT("n"));
    change.OnOK();
    EXPECT_EQ(ui.messages.back().text, wxT("密码修改失败"));
    EXPECT_EQ(change.EndResult(), 0);
    // A refused change must not write the settings at all. The check relies on there being no
    // settings file when the test begins.
    EXPECT_FALSE(platform::FileExists(ToolSettingsPath().utf8_string()));
    // A wrong old password counts in the same throttle as a failed login, so the edit dialog gives
    // no extra guesses.
    EXPECT_EQ(CPasswordThrottle::Shared().Failures(), 1);
}

namespace {
// Runs the FTP server on the loopback address with a free port and a temporary root that holds a
// single file. A failed ASSERT in SetUp skips the test body, but TearDown still runs.
class FtpSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ftptest::InstallLauncher());
        CFtpServerProcess::Instance().SetListenAddress("127.0.0.1");
        root = testenv::MakeTempDir("ftproot");
        ASSERT_TRUE(platform::WriteFileAtomically(root + "/image_001.bmp", "BM"));
        port = ftptest::FreeLoopbackPort();
    }
    void TearDown() override {
        // The server is not tied to the dialog's life: it keeps serving after OK, so it has to be
        // stopped here before the next test.
        StopFtpServer();
        CFtpServerProcess::Instance().SetListenAddress("");
    }
    std::string ConfigText() {
        std::string text;
        platform::ReadWholeFile(CFtpServerProcess::ConfigPath(), text);
        return text;
    }
    std::string root;
    int port = 0;
    CRecordingUiServices ui;
};
}  // namespace

TEST_F(FtpSettingsDialog, OkWritesTheFileAndRestartsTheServer) {
    CFtpSettingsDlg dlg(nullptr);
    EXPECT_EQ(dlg.Edit(CFtpSettingsDlg::kPortId)->GetValue(), wxT("21"));
    wxString typedRoot = wxString::FromUTF8(root);
    // The root is typed with backslashes, the user name with spaces around it and the password
    // with a quote. The file must hold forward slashes, the bare name and an escaped quote.
    typedRoot.Replace(wxT("/"), wxT("\\"));
    dlg.Edit(CFtpSettingsDlg::kUserId)->SetValue(wxT(" scanner "));
    dlg.Edit(CFtpSettingsDlg::kPasswordId)->SetValue(wxT("pa\"ss"));
    dlg.Edit(CFtpSettingsDlg::kPortId)->SetValue(wxString::Format(wxT("%d"), port));
    dlg.Edit(CFtpSettingsDlg::kRootId)->SetValue(typedRoot);
    dlg.OnOK();
    // The streamed part is evaluated only when the check fails, so messages[0] is not read while
    // the list is empty.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_EQ(dlg.EndResult(), IDOK);
    EXPECT_EQ(ConfigText(), "{\"root\":\"" + root + "\",\"user\":\"scanner\",\"pass\":\"pa\\\"ss\",\"port\":" +
                                std::to_string(port) + "}");
    // A real client logs in with the password as typed, quote included. This shows that the server
    // was started with the new settings and reads the escaped text back correctly.
    EXPECT_EQ(ftptest::ListWithFtplib(port, "scanner", "pa\"ss"), "image_001.bmp\n");
}

TEST_F(FtpSettingsDialog, BadInputAndAFailedRestartAreReported) {
    // A valid file is written first, so the dialog opens with good values in its fields and each
    // case below spoils just one of them.
    ASSERT_TRUE(WriteFtpServerConfig(wxT("u"), wxT("p"), wxString::FromUTF8(root), port));
    const std::string before = ConfigText();
    CFtpSettingsDlg dlg(nullptr);
    EXPECT_EQ(dlg.Edit(CFtpSettingsDlg::kUserId)->GetValue(), wxT("u"));
    struct Case {
        int edit;
        wxString value;
        const wxChar* message;
    } cases[] = {
        {CFtpSettingsDlg::kPortId, wxT("0"), wxT("监听端口必须在1到65535之间!")},
        {CFtpSettingsDlg::kPortId, wxT("70000"), wxT("监听端口必须在1到65535之间!")},
        {CFtpSettingsDlg::kUserId, wxT("  "), wxT("用户名不能为空!")},
        {CFtpSettingsDlg::kRootId, wxT(""), wxT("访问目录不能为空!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The good value is put back after each case, otherwise the next one would meet two bad
        // fields and might get the wrong message. For example, the port returns from 0 to the free
        // port before 70000 is tried.
        wxString kept = dlg.Edit(c.edit)->GetValue();
        dlg.Edit(c.edit)->SetValue(c.value);
        dlg.OnOK();
        EXPECT_EQ(ui.messages.back().text, c.message);
        // Input that is refused must leave the file byte for byte as it was.
        EXPECT_EQ(ConfigText(), before);
        dlg.Edit(c.edit)->SetValue(kept);
    }
    // The text is acceptable but the directory does not exist, so the input checks pass and the
    // settings are saved. Only the server's start fails, and the dialog stays open for a
    // correction.
    dlg.Edit(CFtpSettingsDlg::kRootId)->SetValue(wxString::FromUTF8(root + "/missing"));
    dlg.OnOK();
    EXPECT_EQ(ui.messages.back().text, wxT("设置已保存,但FTP服务启动失败,请检查端口是否被占用、访问目录是否存在!"));
    EXPECT_EQ(dlg.EndResult(), 0);
}

// Closes the dialog twice with a changed value. The edited NG count does not count as a change, so
// the dialog ends silently with IDCANCEL and the value is dropped. A changed image type does
// count, so the dialog asks and saves.
TEST(LocalConfigurationDialog, ClosingAsksOnlyForCountedChanges) {
    CRecordingUiServices ui;
    CLanguageXmlInfo language;
    language.m_languages = {{wxT("cn"), wxT("中文"), wxT("text_cn.xml"), wxString()},
                            {wxT("en"), wxT("English"), wxT("text_en.xml"), wxString()}};
    language.m_toolSettings.imagePath = wxT("/images/");
    language.m_toolSettings.imageQuality = 70;
    language.m_toolSettings.imageType = 1;
    language.m_toolSettings.lang = wxT("cn");
    {
        CLocalConfigurationDlg dlg(nullptr, &language);
        auto* ng = static_cast<wxTextCtrl*>(dlg.Control(CLocalConfigurationDlg::kNgCountId));
        EXPECT_EQ(ng->GetValue(), wxT("200"));
        // The quality is stored as a number but shown as a choice: 70 has to select the entry at
        // index 1.
        EXPECT_EQ(static_cast<wxChoice*>(dlg.Control(CLocalConfigurationDlg::kQualityId))->GetSelection(), 1);
        ng->SetValue(wxT("10"));
        dlgtest::Key(&dlg, WXK_RETURN);  // Enter keeps the dialog and its values
        EXPECT_EQ(dlg.EndResult(), 0);
        dlg.OnCloseRequest();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(dlg.EndResult(), IDCANCEL);
        // The typed 10 never reaches the settings, which keep their default of 200.
        EXPECT_EQ(language.m_toolSettings.ngCount, 200);
    }
    {
        CLocalConfigurationDlg dlg(nullptr, &language);
        static_cast<wxChoice*>(dlg.Control(CLocalConfigurationDlg::kImageTypeId))->SetSelection(2);
        // The answer has to be queued before the call, because the question is asked and answered
        // inside OnCloseRequest. The second message only reports the save.
        ui.answers.push_back(IDOK);
        dlg.OnCloseRequest();
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text, wxT("参数被修改,是否保存!"));
        EXPECT_EQ(ui.messages[1].text, wxT("保存成功!"));
        EXPECT_EQ(dlg.EndResult(), IDOK);
        EXPECT_EQ(language.m_toolSettings.imageType, 2);
    }
}

// The expected results are the Windows values that callers compare with: 6 for Yes, 7 for No and 2
// for Cancel. The Yes case has no rows, so an empty list must work too.
TEST(UndoSaveInfoDialog, ShowsTheChangesAndAnswersYesNoCancel) {
    struct Case {
        std::vector<UndoSaveRow> rows;
        int button;
        int result;
    } cases[] = {
        {{{wxT("曝光"), wxT("20")}, {wxT("照明"), wxT("开")}, {wxT("增益"), wxT("4")}}, CUndoSaveInfoDlg::kNoId, 7},
        {{}, CUndoSaveInfoDlg::kYesId, 6},
        {{{wxT("曝光"), wxT("20")}}, CUndoSaveInfoDlg::kCancelId, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        CUndoSaveInfoDlg dlg(nullptr);
        dlg.SetChangedRows(c.rows);
        int result = RunModal(dlg, [&] {
            // A failed ASSERT leaves only this script. The button is then not pressed, and
            // RunModal's limit ends the dialog.
            ASSERT_EQ(dlg.List()->GetItemCount(), static_cast<int>(c.rows.size()));
            for (size_t i = 0; i < c.rows.size(); ++i) {
                EXPECT_EQ(dlg.List()->GetItemText(i, 0), c.rows[i].caption);
                EXPECT_EQ(dlg.List()->GetItemText(i, 1), c.rows[i].value);
            }
            dlgtest::Press(&dlg, c.button);
        });
        EXPECT_EQ(result, c.result);
    }
}
