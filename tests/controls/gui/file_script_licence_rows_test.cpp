// The rows that compare with a settings file, edit the device script and edit the
// driver's-licence element list, on pages read from the scanner simulator.
#include "RowPageSupport.h"

#include "common/RecordingUiServices.h"
#include "controls/CompareXmlControl.h"
#include "controls/JsControl.h"
#include "controls/LicenseCodeControl.h"
#include "controls/model/JsScriptValue.h"
#include "description/JsFunMnt.h"
#include "platform/QxJS.h"
#include "platform/Tick.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>

namespace {

using rowpage::PageRow;
using rowpage::Row;

std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.ToStdString(wxConvUTF8), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

wxString FixturePath(const std::string& name) { return wxString::FromUTF8(testenv::FixturePath(name)); }

class FileScriptLicenceRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        CJsFunMnt::Instance().SetFunctionList(wxT("a|b||c"));
        const std::vector<PageRow> compare = {
            {Row("BEPVOL", "1", "2", "0-2"), "COMBOBOX", "<SettingsList>0:Low|1:Medium|2:High</SettingsList>"},
            {Row("LEDONN", "1", "1", "0-1"), "COMBOBOX", "<SettingsList>0:Off|1:On</SettingsList>"},
            {Row("BEPLVL", "0", "0", "0-2"), "EDIT", ""},
            {Row("WIFPWD", "secret", "", ""), "EDIT", ""},
            {Row("CMPXML", "", "", ""), "COMPAREXML", ""},
        };
        sim_.Engine().SetCommand(Row("SCRDAT", "0M4L6162", "0M0L", ""));
        sim_.Engine().SetCommand(Row("DLPARS", "0000", "0000", ""));
        sim_.Engine().SetCommand(Row("DLPUPP", "00085D005E01145A0D31", "", ""));
        sim_.Engine().SetCommand(Row("DLPCLR", "", "", ""));
        rowpage::WritePage(
            sim_, "file_script_rows.xml", "Compare", compare,
            "<Page><Value>Script</Value><GroupName><Value>S</Value><Command><CommandName>SCRDAT</CommandName>"
            "<ControlType>JS</ControlType></Command></GroupName></Page>"
            "<Page><Value>Licence</Value><GroupName><Value>L</Value><Command><CommandName>DLPARS</CommandName>"
            "<ControlType>LICENSECODE</ControlType></Command><Command><CommandName>DLPUPP</CommandName>"
            "<ControlType>LICENSECODE</ControlType></Command></GroupName></Page>");
        ReadDevice("file_script_rows.xml");
        StartWorker();
        sim_.ClearReceived();
        temp_ = wxFileName::CreateTempFileName(wxT("vendrix-js"));
        wxRemoveFile(temp_);
    }
    void TearDown() override {
        StopWorker();
        CHalvorBase::SetDocumentOpener([](const wxString&) { return false; });
        if (!temp_.empty()) wxRemoveFile(temp_);
        pagetest::DevicePages::TearDown();
    }

    CRecordingUiServices ui_;
    wxString temp_;
};

}  // namespace

TEST_F(FileScriptLicenceRows, CompareListsClonesAndTheSaveWritesOnlyClonedValues) {
    CPageDlg* page = OpenPage(wxT("Compare"));
    ASSERT_NE(page, nullptr);
    auto* row = RowOf<CCompareXmlControl>(wxT("CMPXML"));
    ASSERT_NE(row, nullptr);
    CCompareXmlDlg* dlg = row->GetDialog();
    ASSERT_NE(dlg, nullptr);
    CCompareList* list = dlg->List();
    EXPECT_EQ(list->GetColumnCount(), 4);
    auto names = [list] {
        std::vector<wxString> n;
        for (const CompareRow& r : list->Rows()) n.push_back(r.item->m_commandName);
        return n;
    };

    // A filter without a file asks for one.
    dlg->ShowUnmatched()->SetValue(true);
    dlg->OnShowFilterChanged();
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString(L"请选择XML文件!"));

    const wxString tamble = FixturePath("compare/settings_root_tamble.xml");
    dlg->OpenChosenFile(tamble);
    EXPECT_EQ(dlg->PathEdit()->GetValue(), tamble);
    // Every page's settings in descending names; the duplicate's first value (0)
    // counts; settings missing from the file count as differing.
    const std::vector<wxString> unmatched = {wxT("SCRDAT"), wxT("DLPUPP"), wxT("DLPARS"), wxT("BEPVOL"), wxT("BEPLVL")};
    EXPECT_EQ(names(), unmatched);
    EXPECT_EQ(list->GetItemText(3, 1), wxT("BEPVOL(BEPVOL)"));
    EXPECT_EQ(list->GetItemText(3, 2), wxT("Low"));
    EXPECT_EQ(list->GetItemText(3, 3), wxT("Medium"));
    EXPECT_EQ(list->GetItemText(4, 2), wxString());
    EXPECT_EQ(list->CellAttr(3, 2)->GetBackgroundColour(), wxColour(234, 177, 119));
    EXPECT_EQ(list->CellAttr(4, 3)->GetBackgroundColour(), wxColour(234, 177, 119));

    // A file with another root names the file and keeps the comparison.
    const wxString other = FixturePath("compare/settings_root_other.xml");
    dlg->OpenChosenFile(other);
    ASSERT_EQ(ui_.Messages().size(), 2u);
    EXPECT_TRUE(ui_.Messages()[1].text.Contains(other)) << ui_.Messages()[1].text;
    EXPECT_EQ(dlg->PathEdit()->GetValue(), tamble);
    EXPECT_EQ(dlg->FileValues().count(wxT("BEPVOL")), 1u);
    EXPECT_EQ(names(), unmatched);

    // The password is hidden; both filters off leave the list empty.
    dlg->ShowMatched()->SetValue(true);
    dlg->OnShowFilterChanged();
    EXPECT_EQ(names(), (std::vector<wxString>{wxT("WIFPWD"), wxT("SCRDAT"), wxT("LEDONN"), wxT("DLPUPP"), wxT("DLPARS"),
                                              wxT("BEPVOL"), wxT("BEPLVL")}));
    EXPECT_EQ(list->GetItemText(0, 2), wxT("******"));
    EXPECT_EQ(list->GetItemText(0, 3), wxT("******"));
    dlg->ShowMatched()->SetValue(false);
    dlg->ShowUnmatched()->SetValue(false);
    dlg->OnShowFilterChanged();
    EXPECT_EQ(list->GetItemCount(), 0);

    // Select all, then Clone: only the differing value changes and turns to the match colour.
    dlg->ShowMatched()->SetValue(true);
    dlg->ShowUnmatched()->SetValue(true);
    dlg->OnShowFilterChanged();
    dlg->SelectAll()->SetValue(true);
    dlg->OnSelectAll();
    dlg->OnClone();
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_currentValue, wxT("0"));
    EXPECT_EQ(Item(wxT("BEPLVL"))->m_currentValue, wxT("0"));
    EXPECT_EQ(cfg_->UndoList().GetCount(), 1u);
    ASSERT_EQ(names()[5], wxT("BEPVOL"));
    EXPECT_EQ(list->CellAttr(5, 3)->GetBackgroundColour(), wxColour(238, 238, 238));
    EXPECT_EQ(list->GetItemText(5, 3), wxT("Low"));
    EXPECT_TRUE(Bodies().empty());

    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@BEPVOL0;"}));
    EXPECT_EQ(sim_.Engine().Current("BEPVOL"), "0");
    EXPECT_TRUE(pagetest::SaveScreenshot(page, wxT("compare_file_rows.png")).IsOk());
    page->Destroy();
}

TEST_F(FileScriptLicenceRows, ScriptEditorChecksCommitsImportsAndExports) {
    CPageDlg* page = OpenPage(wxT("Script"));
    ASSERT_NE(page, nullptr);
    auto* row = RowOf<CJsControl>(wxT("SCRDAT"));
    ASSERT_NE(row, nullptr);
    CJsDlg* dlg = row->GetDialog();
    ASSERT_NE(dlg, nullptr);
    CCmdNameXmlInfo* item = Item(wxT("SCRDAT"));
    EXPECT_EQ(dlg->Editor()->GetValue(), wxT("ab"));
    // The device's functions were registered when the editor opened.
    EXPECT_EQ(platform::RegisteredScriptFunctions(), (std::vector<std::string>{"a", "b", "", "c"}));

    // A faulty script shows at once and never reaches the item.
    dlg->Editor()->SetValue(wxT("function f( {"));
    EXPECT_EQ(dlg->Status(), wxT("ERROR"));
    dlg->CheckAndCommit();
    EXPECT_EQ(item->m_currentValue, wxT("0M4L6162"));
    EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);

    dlg->Editor()->SetValue(wxString(L"var s = '\u4E2D';"));
    EXPECT_EQ(dlg->Status(), wxT("OK"));
    dlg->CheckAndCommit();
    EXPECT_EQ(item->m_currentValue, wxT("0M28L7661722073203D2027E4B8AD273B"));
    EXPECT_TRUE(cfg_->UndoList().Contains(item));

    dlg->Editor()->SetValue(wxString());
    dlg->CheckAndCommit();
    EXPECT_EQ(item->m_currentValue, wxT("0M0L"));

    // A value without a script leaves the editor's text.
    dlg->Editor()->SetValue(wxT("x();"));
    item->m_deviceValue = wxString();
    row->ShowValue(0);
    EXPECT_EQ(dlg->Editor()->GetValue(), wxT("x();"));

    // Import: the file's lines, committed when they pass.
    dlg->ImportFile(FixturePath("scripts/script_utf16le_bom.js"));
    EXPECT_EQ(dlg->Editor()->GetValue(),
              wxString::FromUTF8("var name = '中文';\nfunction f() { return name; }\nf();\n"));
    wxString expected;
    ASSERT_EQ(CheckScriptText(dlg->Editor()->GetValue(), expected), ScriptCheck::Accepted);
    EXPECT_EQ(item->m_currentValue, expected);
    // A missing file leaves an empty editor and the value.
    dlg->ImportFile(FixturePath("scripts/no_such_script.js"));
    EXPECT_TRUE(dlg->Editor()->IsEmpty());
    EXPECT_EQ(item->m_currentValue, expected);

    // Export writes plain spaces; the editor keeps its non-breaking ones.
    const wxString nbsp(L"var\u00A0a = 1;");
    dlg->Editor()->SetValue(nbsp);
    dlg->ExportFile(temp_);
    EXPECT_EQ(ReadBytes(temp_), "var a = 1;");
    EXPECT_EQ(dlg->Editor()->GetValue(), nbsp);
    EXPECT_TRUE(ui_.Messages().empty());

    // A character the file's code page cannot hold asks first; "no" writes nothing.
    wxRemoveFile(temp_);
    dlg->Editor()->SetValue(wxString(L"var t = '\u0E01';"));
    ui_.answers = {IDNO, IDYES};
    dlg->ExportFile(temp_);
    EXPECT_FALSE(wxFileExists(temp_));
    ASSERT_EQ(ui_.Messages().size(), 1u);
    dlg->ExportFile(temp_);
    EXPECT_EQ(ReadBytes(temp_), "var t = '?';");
    // A file that cannot be created is named.
    const wxString unwritable = temp_ + wxT("-missing-folder/out.js");
    dlg->Editor()->SetValue(wxT("f();"));
    dlg->ExportFile(unwritable);
    ASSERT_EQ(ui_.Messages().size(), 3u);
    EXPECT_TRUE(ui_.Messages()[2].text.Contains(unwritable)) << ui_.Messages()[2].text;

    // Help: the Chinese document of the program folder while no language is chosen.
    wxString opened;
    CHalvorBase::SetDocumentOpener([&opened](const wxString& path) {
        opened = path;
        return false;
    });
    dlg->OnHelp();
    EXPECT_EQ(opened, wxString::FromUTF8(testenv::ProgramDir()) + wxT("/doc/js_cn.pdf"));
    // Both documents are installed beside the program.
    for (const char* doc : {"/doc/js_cn.pdf", "/doc/js_en.pdf"})
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(testenv::BuildProgramDir() + doc))) << doc;
    ASSERT_EQ(ui_.Messages().size(), 4u);
    EXPECT_EQ(ui_.Messages()[3].text, wxString(L"打开帮助文件失败!"));
    EXPECT_TRUE(pagetest::SaveScreenshot(page, wxT("script_row.png")).IsOk());
    page->Destroy();
}

TEST_F(FileScriptLicenceRows, FileComparisonAndLicenceEditorReachDownToThePageBottom) {
    struct Case { const char* page; const char* command; } cases[] = {{"Compare", "CMPXML"}, {"Licence", "DLPARS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CPageDlg* page = OpenPage(wxString::FromUTF8(c.page));
        ASSERT_NE(page, nullptr);
        // At least as wide as the settings pane gives the page.
        page->SetSize(std::max(page->GetSize().x, page->GetPreferredWidth()), page->GetSize().y);
        auto* row = RowOf<CControlBase>(wxString::FromUTF8(c.command));
        ASSERT_NE(row, nullptr);
        wxWindow* editor = row->GetValueWindow();
        ASSERT_NE(editor, nullptr);
        const wxRect shown = rowpage::ShownRect(page, editor);
        EXPECT_EQ(shown.GetBottom() + 1, page->GetClientSize().y);
        EXPECT_EQ(shown.GetSize(), editor->GetSize());
        page->Destroy();
    }
}

TEST_F(FileScriptLicenceRows, LicenceEditorReadsWritesAndClears) {
    CPageDlg* page = OpenPage(wxT("Licence"));
    ASSERT_NE(page, nullptr);
    auto* row = RowOf<CLicenseCodeControl>(wxT("DLPARS"));
    ASSERT_NE(row, nullptr);
    CLicenseCodeDlg* dlg = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("DLPARS"));
    CCmdNameXmlInfo* upper = Item(wxT("DLPUPP"));

    // "0000" from the device: every value becomes the empty list, no change recorded.
    EXPECT_TRUE(dlg->IsLoaded());
    EXPECT_EQ(item->m_defaultValue, wxT("00045d005e00"));
    EXPECT_EQ(item->m_deviceValue, wxT("00045d005e00"));
    EXPECT_EQ(item->m_currentValue, wxT("00045d005e00"));
    EXPECT_FALSE(cfg_->UndoList().Contains(item));
    // Upper-case digits are rewritten in lower case, which is a change.
    EXPECT_EQ(upper->m_currentValue, wxT("00085d005e01145a0d31"));
    EXPECT_TRUE(cfg_->UndoList().Contains(upper));
    EXPECT_EQ(RowOf<CLicenseCodeControl>(wxT("DLPUPP"))->GetDialog()->List()->GetCount(), 3u);

    // Ticking element extraction writes at once.
    dlg->Extraction()->SetValue(true);
    dlg->UpdateItemValue();
    EXPECT_EQ(item->m_currentValue, wxT("00045d005e01"));
    EXPECT_TRUE(cfg_->UndoList().Contains(item));

    // The device refuses the clear: the failed command is named, nothing changes.
    sim_.Engine().SetCommand(Row("DLPCLR", "", "", "", sim::SimCommand::Nak));
    dlg->OnClear();
    EXPECT_EQ(Bodies(), std::vector<std::string>{"@DLPCLR;"});
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_TRUE(ui_.Messages()[0].text.Contains(wxT(":[DLPCLR]"))) << ui_.Messages()[0].text;
    EXPECT_EQ(item->m_currentValue, wxT("00045d005e01"));
    EXPECT_TRUE(dlg->Extraction()->GetValue());

    // Acknowledged: every value holds the empty list and no old list waits to be written.
    sim_.Engine().SetCommand(Row("DLPCLR", "", "", ""));
    sim_.ClearReceived();
    dlg->OnClear();
    EXPECT_EQ(Bodies(), std::vector<std::string>{"@DLPCLR;"});
    EXPECT_EQ(ui_.Messages().size(), 1u);
    EXPECT_FALSE(dlg->Extraction()->GetValue());
    EXPECT_EQ(item->m_currentValue, wxT("00045d005e00"));
    EXPECT_EQ(item->m_deviceValue, wxT("00045d005e00"));
    EXPECT_EQ(item->m_savedValue, wxT("00045d005e00"));
    EXPECT_FALSE(cfg_->UndoList().Contains(item));
    EXPECT_FALSE(row->HasChangedMark());

    // Without a device the clear is a change like any other.
    CLicenseCodeDlg* up = RowOf<CLicenseCodeControl>(wxT("DLPUPP"))->GetDialog();
    cfg_->SetOnline(0);
    sim_.ClearReceived();
    up->OnClear();
    EXPECT_TRUE(Bodies().empty());
    EXPECT_EQ(up->List()->GetCount(), 0u);
    EXPECT_EQ(upper->m_currentValue, wxT("00045d005e00"));
    EXPECT_TRUE(cfg_->UndoList().Contains(upper));
    cfg_->SetOnline(1);
    EXPECT_TRUE(pagetest::SaveScreenshot(page, wxT("licence_row.png")).IsOk());
    page->Destroy();
}

// While a save runs the clear is refused with that message alone: no failure
// naming DLPCLR after it, nothing sent, the editor and the item as they were.
TEST_F(FileScriptLicenceRows, LicenceClearWhileASaveRunsIsRefusedAlone) {
    CPageDlg* page = OpenPage(wxT("Licence"));
    ASSERT_NE(page, nullptr);
    CLicenseCodeDlg* dlg = RowOf<CLicenseCodeControl>(wxT("DLPARS"))->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("DLPARS"));
    dlg->Extraction()->SetValue(true);
    dlg->UpdateItemValue();
    sim_.ClearReceived();
    CSaveCfg::WritePlan save = cfg_->TakeWritePlan();
    dlg->OnClear();
    EXPECT_TRUE(Bodies().empty());
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, CSaveCfg::SaveRunningText());
    EXPECT_TRUE(dlg->Extraction()->GetValue());
    EXPECT_EQ(item->m_currentValue, wxT("00045d005e01"));
    EXPECT_EQ(item->m_deviceValue, wxT("00045d005e00"));
    cfg_->FinishWritePlan(save);
    page->Destroy();
}

TEST_F(FileScriptLicenceRows, ElementDialogLimitsMovesAndKeepsTheLastClick) {
    FillLicenseFieldTables();
    LicenseEntryList entries(499, &LicenseDataFields[0]);
    {
        CDriverLicenseInfoDlg dlg(frame_, entries);
        for (int i = 0; i < 3; ++i) {
            dlg.Source(i)->SetSelection(1);
            dlg.OnCommand(dlg.Source(i));
        }
        // The data field fills the list to 500; the second list is refused with the message.
        dlg.OnAdd();
        ASSERT_EQ(dlg.Chosen()->GetCount(), 500u);
        EXPECT_EQ(dlg.Chosen()->GetString(499), LicenseDataFields[1].text);
        ASSERT_EQ(ui_.Messages().size(), 1u);
        EXPECT_EQ(ui_.Messages()[0].text, wxString(L"最大支持500!"));
        EXPECT_EQ(dlg.Source(1)->GetSelection(), 1);
        EXPECT_EQ(dlg.Source(2)->GetSelection(), 1);
        // Nothing reaches the caller without OK.
        EXPECT_EQ(entries.size(), 499u);
        // A second click on the selected line deselects it.
        dlg.OnCommand(dlg.Source(1));
        EXPECT_EQ(dlg.Source(1)->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(CDriverLicenseInfoDlg::LastClicked(1), -1);
        EXPECT_EQ(CDriverLicenseInfoDlg::LastClicked(2), 1);
    }
    // The last clicked line outlives the dialog.
    entries = {&LicenseDataFields[0], &LicenseDataFields2[0], &LicenseSeparators[0x0D]};
    CDriverLicenseInfoDlg dlg(frame_, entries);
    dlg.Source(2)->SetSelection(1);
    dlg.OnCommand(dlg.Source(2));
    EXPECT_EQ(dlg.Source(2)->GetSelection(), wxNOT_FOUND);

    // Up on the first line wraps to the end, down on the last to the top.
    dlg.Chosen()->SetSelection(0);
    dlg.OnUp();
    EXPECT_EQ(dlg.Chosen()->GetString(2), LicenseDataFields[0].text);
    EXPECT_EQ(dlg.Chosen()->GetSelection(), 2);
    dlg.OnDown();
    EXPECT_EQ(dlg.Chosen()->GetString(0), LicenseDataFields[0].text);
    dlg.Chosen()->SetSelection(1);
    dlg.OnRemove();
    EXPECT_EQ(dlg.Chosen()->GetCount(), 2u);
    dlg.CallAfter([&dlg] { dlg.OnOK(); });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(entries, (LicenseEntryList{&LicenseDataFields[0], &LicenseSeparators[0x0D]}));
}

TEST_F(FileScriptLicenceRows, ElementDialogRefusesAValueOfAThousandBytes) {
    FillLicenseFieldTables();
    LicenseEntryList entries(497, &LicenseSeparators[0x20]);  // 4 + 994 bytes
    CDriverLicenseInfoDlg dlg(frame_, entries);
    dlg.Source(0)->SetSelection(0);
    dlg.OnAdd();
    EXPECT_EQ(dlg.Chosen()->GetCount(), 498u);  // 999 bytes
    dlg.Source(2)->SetSelection(0x20);
    dlg.OnAdd();
    EXPECT_EQ(dlg.Chosen()->GetCount(), 498u);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_TRUE(ui_.Messages()[0].text.Contains(wxT("999"))) << ui_.Messages()[0].text;
}
