// The stored-barcode retrieval dialog under a display, against the scanner
// simulator: its work runs on a worker that serves the command object as the
// configuration window's does, and the commands it queues are sent by that worker.
#include "StoredDataDevice.h"
#include "batch/ui/BrisyncDlg.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "platform/IniFile.h"
#include "shell/Globals.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The first sheet of a workbook as Python's zipfile and XML parser read it: one
// line per row, cells joined by '|'.
std::string ReadWorkbook(const std::string& path) {
    const char* script =
        "import sys, zipfile, xml.etree.ElementTree as ET\n"
        "ns = {\"m\": \"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"}\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "shared = []\n"
        "if \"xl/sharedStrings.xml\" in z.namelist():\n"
        "    for si in ET.fromstring(z.read(\"xl/sharedStrings.xml\")).findall(\"m:si\", ns):\n"
        "        shared.append(\"\".join(t.text or \"\" for t in si.iter(\"{%s}t\" % ns[\"m\"])))\n"
        "sheet = ET.fromstring(z.read(\"xl/worksheets/sheet1.xml\"))\n"
        "for row in sheet.iter(\"{%s}row\" % ns[\"m\"]):\n"
        "    cells = []\n"
        "    for c in row.findall(\"m:c\", ns):\n"
        "        v = c.find(\"m:v\", ns)\n"
        "        is_ = c.find(\"m:is\", ns)\n"
        "        if c.get(\"t\") == \"s\": cells.append(shared[int(v.text)])\n"
        "        elif is_ is not None: cells.append(\"\".join(t.text or \"\" for t in is_.iter(\"{%s}t\" % ns[\"m\"])))\n"
        "        else: cells.append(v.text if v is not None else \"\")\n"
        "    print(\"|\".join(cells))\n";
    return storedsim::RunCommand("python3 -c '" + std::string(script) + "' '" + path + "' 2>&1");
}

bool BrisyncWaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const uint32_t start = platform::GetTickMs();
    while (!condition()) {
        if (platform::GetTickMs() - start > uint32_t(timeoutMs)) return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

class BrisyncWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(device_.Start(245, testenv::SettingsDir() + "/QxDataStream.ini", &error)) << error;
        device_.StartWorker();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("configuration window"), wxPoint(0, 0), wxSize(900, 700));
        frame_->Show();
        dlg_ = new CBrisyncDlg(frame_);
        dlg_->SetCommandObject(device_.Cfg());
        dlg_->SetLiveCommandQueue([this](const wxString& c) { device_.Queue(c); });
    }
    void TearDown() override {
        if (dlg_) dlg_->Destroy();
        if (frame_) frame_->Destroy();
        wxTheApp->ProcessPendingEvents();
        device_.Stop();
    }
    void Open() {
        dlg_->InitDialog();
        dlg_->Move(0, 0);
        dlg_->Show();
    }
    bool WaitForBody(const std::string& body) {
        return BrisyncWaitUntil([&] {
            const auto b = device_.Bodies();
            return std::find(b.begin(), b.end(), body) != b.end();
        });
    }
    void Screenshot(const std::string& name) {
        testenv::SaveArtifact(testenv::CaptureWindow(dlg_, testenv::WindowArea::Whole), "batch", name);
    }

    storedsim::StoredDataDevice device_;
    CRecordingUiServices ui_;
    wxFrame* frame_ = nullptr;
    CBrisyncDlg* dlg_ = nullptr;
};

}  // namespace

TEST_F(BrisyncWindow, OpensWithStoredOptionsAndSavesThemOnClose) {
    const std::string ini = (ProgramFolder() + wxT("zeph.ini")).utf8_string();
    platform::WriteProfileString(ini, "Brisync", "TimeFormat", "US");
    platform::WriteProfileString(ini, "Brisync", "IsAutoNaming", "1");
    platform::WriteProfileString(ini, "Brisync", "Sepeartor", "tab");
    platform::WriteProfileString(ini, "Brisync", "IsText", "1");
    Open();
    EXPECT_EQ(dlg_->GetTitle(), wxString(L"批量获取数据"));
    EXPECT_TRUE(dlg_->Radio(CBrisyncDlg::IDC_US)->GetValue());
    EXPECT_TRUE(dlg_->Radio(CBrisyncDlg::IDC_CSV)->GetValue());
    EXPECT_EQ(dlg_->SeparatorBox()->GetValue(), wxT("tab"));
    // Automatic naming: the name edit is empty and read-only.
    EXPECT_TRUE(dlg_->NameEdit()->GetValue().empty());
    EXPECT_FALSE(dlg_->NameEdit()->IsEditable());
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(dlg_->ColumnList(c)->GetSelection(), c);
        EXPECT_TRUE(dlg_->Check(CBrisyncDlg::IDC_USE_COLUMN1 + c)->GetValue());
    }
    Screenshot("brisync_dialog.png");

    dlg_->Check(CBrisyncDlg::IDC_AUTO_NAMING)->SetValue(false);
    dlg_->OnAutoNaming();
    EXPECT_TRUE(dlg_->NameEdit()->IsEditable());
    dlg_->NameEdit()->SetValue(wxT("mine"));
    dlg_->Radio(CBrisyncDlg::IDC_EU)->SetValue(true);
    dlg_->SeparatorBox()->SetValue(wxT("|"));
    dlg_->OnClose();
    struct Row { const char* key; const char* stored; } rows[] = {
        {"TimeFormat", "EU"}, {"IsAutoNaming", "0"}, {"CustomFileName", "mine"}, {"Sepeartor", "|"}, {"IsText", "1"},
    };
    for (const auto& r : rows) EXPECT_EQ(platform::GetProfileString(ini, "Brisync", r.key, "?"), r.stored) << r.key;
}

TEST_F(BrisyncWindow, ClockFormatAndDeleteReachTheDevice) {
    Open();
    dlg_->OnGetTime();
    EXPECT_EQ(dlg_->TimeEdit()->GetValue(), wxT("2024/01/02,10:20:30"));
    dlg_->OnWriteTime();
    EXPECT_TRUE(WaitForBody("@WLSTMS20240102102030;"));
    dlg_->TimeEdit()->SetValue(wxT("not a time"));
    dlg_->OnWriteTime();
    EXPECT_TRUE(WaitForBody("@WLSTMS00000000000000;"));
    dlg_->Radio(CBrisyncDlg::IDC_EU)->SetValue(true);
    dlg_->OnTimeFormat(CBrisyncDlg::IDC_EU);
    EXPECT_TRUE(WaitForBody("@WLSTSF1;"));
    dlg_->OnDeleteBarcodes();
    EXPECT_TRUE(WaitForBody("@WLSCLF;"));
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(BrisyncWindow, TwoRetrievalsViewTheSecondExportBoth) {
    Open();
    dlg_->Check(CBrisyncDlg::IDC_SERIAL)->SetValue(true);
    dlg_->Check(CBrisyncDlg::IDC_TIME_STAMP)->SetValue(true);
    dlg_->Radio(CBrisyncDlg::IDC_UNIX)->SetValue(true);
    device_.Sim().SetStoredStream({"2024/01/02,10:20:30,FIRST1\r\n", "2024/01/02,10:20:31,FIRST2\r\n"}, 1300, 150);
    dlg_->OnGetBarcodes();
    EXPECT_EQ(dlg_->View()->GetValue(),
              wxT("SN0001,2024/01/02,10:20:30,FIRST1\nSN0001,2024/01/02,10:20:31,FIRST2\n"));
    device_.Sim().SetStoredStream({"2024/01/03,08:00:00,SECOND\r\n"}, 1300, 0);
    dlg_->OnGetBarcodes();
    EXPECT_EQ(dlg_->View()->GetValue(), wxT("SN0001,2024/01/03,08:00:00,SECOND\n"));
    Screenshot("brisync_dialog_retrieved.png");
    const auto bodies = device_.Bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "@WLSSBT;"), 2);
    EXPECT_EQ(bodies.back(), "@WLSBAT1;");

    // Columns Data, SN (column 3 off): every entry since the dialog opened.
    dlg_->ColumnList(0)->SetSelection(2);
    dlg_->ColumnList(1)->SetSelection(0);
    dlg_->Check(CBrisyncDlg::IDC_USE_COLUMN1 + 2)->SetValue(false);
    const std::string path = testenv::MakeTempDir("brisync_export") + "/stored.xlsx";
    dlg_->SetExportPathChooser([&](wxWindow*) { return wxString::FromUTF8(path); });
    dlg_->OnExport();
    EXPECT_EQ(ReadWorkbook(path), "Data|SN\nFIRST1|SN0001\nFIRST2|SN0001\nSECOND|SN0001\n");

    // No column chosen: nothing is asked and nothing written.
    for (int c = 0; c < 3; ++c) dlg_->Check(CBrisyncDlg::IDC_USE_COLUMN1 + c)->SetValue(false);
    bool asked = false;
    dlg_->SetExportPathChooser([&](wxWindow*) {
        asked = true;
        return wxString();
    });
    dlg_->OnExport();
    EXPECT_FALSE(asked);
}

TEST_F(BrisyncWindow, EnglishColumnListsAreSorted) {
    g_uiLanguageId = 1033;
    Open();
    g_uiLanguageId = 2052;
    const char* shown[] = {"Data", "SN", "Time"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(dlg_->ColumnList(c)->GetString(unsigned(c)), wxString(shown[c]));
        EXPECT_EQ(dlg_->ColumnList(c)->GetSelection(), c);
    }
}
