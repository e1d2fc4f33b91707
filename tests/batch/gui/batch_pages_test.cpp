// The batch host and its pages under a display: page switching and titles, the
// Start buttons' checks, the compare page against two simulated scanners with
// its differing row in orange, and a picture of each page.
#include "BatchFixture.h"
#include "DialogTestSupport.h"
#include "batch/ui/CompareOnLineDeviceDlg.h"
#include "batch/ui/DeviceBatDlg.h"
#include "batch/ui/DeviceBatchPages.h"
#include "connection/DeviceInfo.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtons.h"
#include "tests/common/Artifacts.h"
#include "tests/common/ScreenCapture.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

using batchtest::BatchDevices;
using dlgtest::Press;
using dlgtest::Pump;

namespace {

class BatchPagesTest : public BatchDevices {
protected:
    bool WithImages() const override { return true; }
    void SetUp() override {
        BatchDevices::SetUp();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("batch"), wxPoint(0, 0), wxSize(1100, 700));
        host_ = new CDeviceBatDlg(frame_);
        frame_->Show();
        host_->SetSize(frame_->GetClientSize());
        Pump(50);
    }
    void TearDown() override {
        frame_->Destroy();
        Pump(50);
        BatchDevices::TearDown();
    }
    void Shot(const std::string& name) {
        testenv::SaveArtifact(testenv::CaptureWindow(host_), "batch", name);
    }
    // Attached scanners with a catalogue model, as the home page lists them.
    void AttachModelled() {
        for (auto& s : scanners_) {
            DeviceRecordPtr r = s->Record();
            auto* model = new CDeviceInfo;
            model->m_name = model->m_key = wxString::FromUTF8(s->product);
            r->SetCatalogueModel(model);
            CQXDataStreamMnt::Instance()->LocalDevices().push_back(r);
        }
    }

    wxFrame* frame_ = nullptr;
    CDeviceBatDlg* host_ = nullptr;
};

}  // namespace

TEST_F(BatchPagesTest, HostSwitchesPagesInTableOrderWithTheirTitles) {
    EXPECT_EQ(host_->CurrentPage(), host_->GetPageForCommand(kCmdBatchFactory));
    struct Case {
        int command;
        const char* title;
        const char* picture;
    } cases[] = {
        {kCmdBatchCopy, "选择要复制的设备,点击开始后，接入要设备进行操作", "batch_copy_page.png"},
        {kCmdBatchFileCopy, "选择配置文件,点击开始后，接入要设备进行操作", "batch_file_page.png"},
        {kCmdBatchFactory, "点击开始后，接入要设备进行操作", "batch_factory_page.png"},
        {kCmdBatchCompare, "选择要比较的设备,点击开始后，接入要设备进行操作", "batch_compare_page_empty.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        host_->SetPageCommand(c.command);
        Pump(50);
        EXPECT_EQ(host_->CurrentPage(), host_->GetPageForCommand(c.command));
        EXPECT_TRUE(host_->CurrentPage()->IsShown());
        EXPECT_EQ(host_->GetPageCommand(), c.command);
        EXPECT_EQ(host_->Title()->GetLabel(), wxString::FromUTF8(c.title));
        Shot(c.picture);
    }
    for (int command : {kCmdBatchUpgrade, kCmdNetUpgrade, kCmdNetConfigCopy, kCmdNetLogDownload})
        EXPECT_NE(host_->GetPageForCommand(command), nullptr) << command;
    // A command without a page here changes nothing.
    host_->SetPageCommand(12345);
    EXPECT_EQ(host_->GetPageCommand(), kCmdBatchCompare);
    EXPECT_EQ(CDeviceBatDlg::GetPageTitle(kCmdNetLogDownload), wxString());
}

TEST_F(BatchPagesTest, StartButtonsCheckTheirInputAndToggle) {
    auto* copy = static_cast<CDeviceBatchCopyDlg*>(host_->GetPageForCommand(kCmdBatchCopy));
    EXPECT_EQ(copy->SourceList()->GetCount(), 0u);
    Press(copy, kIdStart);
    auto* file = static_cast<CDeviceBatchFileCopyDlg*>(host_->GetPageForCommand(kCmdBatchFileCopy));
    Press(file, kIdStart);
    file->PathEdit()->SetValue(wxString::FromUTF8(testenv::MakeTempDir("f") + "/missing.xml"));
    Press(file, kIdStart);
    const std::vector<CRecordingUiServices::Message> messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, wxString::FromUTF8("请选择一台要拷贝的设备!"));
    EXPECT_EQ(messages[1].text, wxString::FromUTF8("文件不能为空?"));
    EXPECT_EQ(messages[2].text, wxString::FromUTF8("无效文件!"));
    EXPECT_FALSE(copy->CopyModel().IsRunning());
    EXPECT_FALSE(file->FileModel().IsRunning());

    auto* factory = static_cast<CDeviceBatchFactoryDlg*>(host_->GetPageForCommand(kCmdBatchFactory));
    Press(factory, kIdStart);
    EXPECT_TRUE(factory->FactoryModel().IsRunning());
    EXPECT_EQ(factory->StartButton()->GetLabel(), wxString::FromUTF8("停止"));
    // Leaving the page stops the run.
    host_->SetPageCommand(kCmdBatchCopy);
    EXPECT_FALSE(factory->FactoryModel().IsRunning());
    EXPECT_EQ(factory->StartButton()->GetLabel(), wxString::FromUTF8("开始"));
}

TEST_F(BatchPagesTest, FactoryPageRowsShowWhatTheJobsDid) {
    batchtest::Scanner& a = Add(12, "SN-A");
    auto* factory = static_cast<CDeviceBatchFactoryDlg*>(host_->GetPageForCommand(kCmdBatchFactory));
    factory->ConfirmBox()->SetValue(false);
    Press(factory, kIdStart);
    host_->OnDeviceChange(true, a.Notice());
    Press(factory, kIdStart);  // stops: waits for the job while the window keeps running
    EXPECT_EQ(factory->ResultList()->GetItemText(0, 0), a.Label());
    EXPECT_EQ(factory->ResultList()->GetItemText(0, 1), wxString::FromUTF8("恢复出厂默认成功."));
    Shot("batch_factory_rows.png");
}

TEST_F(BatchPagesTest, CompareShowsTheDifferingRowInOrange) {
    Add(12, "SN-A");
    Add(13, "SN-B", "ZEPH-HS100", "1", "60");
    AttachModelled();
    host_->SetPageCommand(kCmdBatchCompare);
    auto* page = static_cast<CCompareOnLineDeviceDlg*>(host_->CurrentPage());
    wxTreeListCtrl* tree = page->Tree();
    const wxTreeListItem root = tree->GetFirstChild(tree->GetRootItem());
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree->GetItemText(root), wxString::FromUTF8("所有在线设备(2)"));

    // Nothing ticked: nothing is read.
    Press(page, kIdCompareStart);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString::FromUTF8("请至少选择一台设备!"));

    tree->CheckItem(root, wxCHK_CHECKED);
    page->OnRootChecked();
    ASSERT_EQ(page->CheckedDevices().size(), 2u);
    Press(page, kIdCompareStart);
    wxGrid* grid = page->ResultGrid();
    ASSERT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(grid->GetColLabelValue(1), wxString::FromUTF8("ZEPH-HS100(序列号:SN-A)"));
    ASSERT_EQ(grid->GetNumberRows(), 4);
    int differing = -1;
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        if (grid->GetCellValue(r, 0).EndsWith(wxT("(ILLBRT)"))) differing = r;
    ASSERT_EQ(differing, 2);
    EXPECT_EQ(grid->GetCellValue(differing, 1), wxT("50"));
    EXPECT_EQ(grid->GetCellValue(differing, 2), wxT("60"));

    const wxImage shot = testenv::CaptureWindow(grid->GetGridWindow());
    testenv::SaveArtifact(testenv::CaptureWindow(host_), "batch", "batch_compare_page.png");
    ASSERT_TRUE(shot.IsOk());
    // A point of the cell right of its short value and inside the visible grid.
    auto colourAt = [&](int row, int col) {
        const wxRect cell = grid->CellToRect(row, col);
        const wxPoint p(std::min(cell.GetLeft() + 60, shot.GetWidth() - 2), cell.GetTop() + cell.height / 2);
        return wxColour(shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y));
    };
    EXPECT_EQ(colourAt(differing, 1), wxColour(234, 177, 119));
    EXPECT_EQ(colourAt(differing, 2), wxColour(234, 177, 119));
    EXPECT_EQ(colourAt(0, 1), wxColour(0xEE, 0xEE, 0xEE));

    // The filters redraw from what was read.
    const size_t frames = scanners_[0]->device->ReceivedFrames().size();
    page->MatchedBox()->SetValue(false);
    page->OnFilterChanged();
    EXPECT_EQ(grid->GetNumberRows(), 1);
    page->UnmatchedBox()->SetValue(false);
    page->OnFilterChanged();
    EXPECT_EQ(grid->GetNumberRows(), 0);
    page->MatchedBox()->SetValue(true);
    page->UnmatchedBox()->SetValue(true);
    page->OnFilterChanged();
    EXPECT_EQ(grid->GetNumberRows(), 4);
    EXPECT_EQ(scanners_[0]->device->ReceivedFrames().size(), frames);
}

namespace {

// Services as the program has them: posted work goes to the user-interface
// thread's queue; the confirmation boxes are answered from a list and note the
// thread they were asked on.
class CallAfterUi final : public IUiServices {
public:
    CallAfterUi() : m_previous(InstallUiServices(this)) {}
    ~CallAfterUi() override { InstallUiServices(m_previous); }
    int MessageBox(const wxString& text, const wxString&, long) override {
        asked.push_back(text);
        onUiThread = onUiThread && wxIsMainThread();
        const int answer = answers.empty() ? IDOK : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    void Progress(int, int, const wxString&) override {}
    void PostToUi(std::function<void()> work) override { wxTheApp->CallAfter(std::move(work)); }

    std::vector<wxString> asked;
    std::vector<int> answers;
    bool onUiThread = true;

private:
    IUiServices* m_previous;
};

}  // namespace

TEST_F(BatchPagesTest, FactoryConfirmationIsAskedOnTheWindowThreadWhileTheJobWaits) {
    batchtest::Scanner& a = Add(12, "SN-A");
    CallAfterUi ui;
    ui.answers = {IDCANCEL, IDOK};
    auto* factory = static_cast<CDeviceBatchFactoryDlg*>(host_->GetPageForCommand(kCmdBatchFactory));
    auto resets = [&] {
        size_t n = 0;
        for (const std::string& f : a.device->ReceivedFrames()) n += f.find("FACDEF") != std::string::npos;
        return n;
    };
    for (size_t run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Press(factory, kIdStart);
        host_->OnDeviceChange(true, a.Notice());
        Press(factory, kIdStart);  // the stop's wait lets the question through
        EXPECT_EQ(ui.asked.size(), run + 1);
        EXPECT_EQ(resets(), run);
    }
    EXPECT_TRUE(ui.onUiThread);
    EXPECT_EQ(ui.asked.back(), wxString::FromUTF8("确认要恢复出厂默认?"));
    EXPECT_EQ(factory->ResultList()->GetItemText(1, 1), wxString::FromUTF8("恢复出厂默认成功."));
}
