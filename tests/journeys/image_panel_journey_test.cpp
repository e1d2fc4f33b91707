// A device's image panel as a user meets it: the label dialog of the image
// view's menu offers what the reader reports, Clear in the result panel empties
// the picture with its overlays, caption and thumbnails, a batch of reads whose
// last one carries no grades leaves the grading panel's grades, a read test grows
// the statistics chart, and the read-statistics window shows the device's
// pictures without Play.
#include "ImageJourney.h"

#include "batch/ui/DeviceStatisticsDlg.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "devicewindow/DeviceCfgQuickRightDlg.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageBarcodeSettingsDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "shell/widgets/XStatic.h"

#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

namespace journey {
namespace {

class ImagePanel : public ImageJourney {};

TEST_F(ImagePanel, LabelDialogOffersOnlyTheItemsTheReaderReports) {
    StartFixedReader();
    OpenConfigurationWindow();
    GetOneImage();
    const wxRect picture = PictureOnScreen();
    ClickAtPoint(wxPoint(picture.x + picture.width / 2, picture.y + picture.height / 2), "the view's menu", 3);
    ClickItem(wxString(L"图像条码显示信息"), 10000, wxT("menu item"));
    ASSERT_TRUE(WaitFor([] { return dynamic_cast<CImageBarcodeSettingsDlg*>(ModalDialog()) != nullptr; },
                        "the label dialog"));
    Shot("label-dialog");
    // The reader answers "ACI": type, decode time and content, nothing else.
    const std::vector<ShownText> texts = OnUi<std::vector<ShownText>>([] { return ShownTexts(ModalDialog()); });
    auto shows = [&](const wchar_t* name) {
        for (const ShownText& t : texts)
            if (t.text == wxString(name)) return true;
        return false;
    };
    for (const wchar_t* offered : {L"条码类型", L"解码时间", L"条码内容"}) EXPECT_TRUE(shows(offered)) << wxString(offered);
    for (const wchar_t* missing : {L"PPM", L"对比度", L"信噪比", L"清晰度", L"污损度", L"条码质量"})
        EXPECT_FALSE(shows(missing)) << wxString(missing);
    CloseFront();
}

TEST_F(ImagePanel, ClearEmptiesPictureOverlaysCaptionAndThumbnails) {
    // The reader sends the image of each read with the outline of its code.
    StartFixedReader(2);
    OpenConfigurationWindow(wxT("ZEPH-VZ470"), true);
    // Saved pictures carry their file name as caption.
    ClickId(CImageControlPlayDlg::ID_AUTOSAVE);
    ClickId(CDeviceCfgQuickDlg::ID_PREVIEW);
    ASSERT_TRUE(WaitFor(
        [] {
            CImageOptDlg* panel = WindowImagePanel();
            CImageDeviceBarCodeStatic* view = panel->View();
            return view->HasImage() && !view->ImageName().empty() && !view->Model().Results().empty() &&
                   panel->Strip()->Count() >= 2 && !panel->ResultPanel()->Log()->GetValue().empty();
        },
        "read pictures with their codes"));
    // Clear must find nothing on its way. The code leaves the reader's field: it
    // reports no more reads, and a picture it sends after its last read follows
    // them on the line, so the program has taken every read once it has asked for
    // that picture. The preview stops; once the reader has taken the monitor's
    // switch-off, every picture the program asked for has been sent, and each is
    // shown. (The pictures are not counted against the reads: a poll that finds
    // several reads asks for one picture, the latest, and the live image brings
    // pictures of its own.)
    FixedReader()->StopPushingResults();
    const size_t servedBefore = camera_.ImagesServed();
    ASSERT_TRUE(WaitFor([&] { return camera_.ImagesServed() > servedBefore; }, "a picture after the last read"));
    ClickId(CDeviceCfgQuickDlg::ID_PREVIEW);
    ASSERT_TRUE(WaitFor([this] { return !FixedReader()->ScanMonitorOn(); }, "the scan monitor off"));
    size_t served = 0, shown = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            served = camera_.ImagesServed();
            shown = WindowImagePanel()->ImagesShown();
            return shown == served;
        },
        "every picture the reader sent shown"))
        << served << " pictures sent, " << shown << " shown";
    Shot("before-clear");
    ClickId(CImageOutPutDlg::ID_CLEAR);
    EXPECT_TRUE(WaitFor(
        [] {
            CImageOptDlg* panel = WindowImagePanel();
            CImageDeviceBarCodeStatic* view = panel->View();
            return !view->HasImage() && view->ImageName().empty() && view->Model().Results().empty() &&
                   view->Model().Outlines().empty() && panel->Strip()->Count() == 0 &&
                   panel->ResultPanel()->Log()->GetValue().empty();
        },
        "an empty picture, result list and strip"));
    Shot("cleared");
    ClickId(CImageControlPlayDlg::ID_AUTOSAVE);
}

TEST_F(ImagePanel, BatchWhoseLastReadHasNoGradesKeepsTheGrades) {
    Start({.networkReader = true});
    // The reader grades its codes (the quick view shows its grading panel) and,
    // with its scan monitor on, reports each read as a graded code followed by
    // one without grades.
    sim::CommandEngine& device = NetworkReader()->Engine();
    device.SetCommand({"INCCQP", "1", "1", "0-1", sim::SimCommand::Ok});
    device.SetCommand({"INTERF", "1", "0", "0|1|2|3", sim::SimCommand::Ok});  // a link that carries images
    device.SetCommand({"SCNMTR", "0", "0", "0-1", sim::SimCommand::Ok});
    device.SetCommand({"SCNMTG", "0", "", "", sim::SimCommand::ReadOnly});
    sim::SimBarcode graded, plain;
    graded.data = "GRADED";
    plain.data = "PLAIN";
    plain.grades = false;
    NetworkReader()->SetScanMonitorReads({graded, plain}, 300);
    OpenConfigurationWindow(wxT("ZEPH-FR500_127.0.0.2"), true);
    ClickId(CDeviceCfgQuickRightDlg::ID_TAB_GRADES);
    auto grading = [] { return ConfigurationWindow()->QuickRight()->GradingPanel(); };
    ASSERT_TRUE(WaitFor([&] { return grading() && grading()->IsShownOnScreen(); }, "the grading panel"));
    ASSERT_EQ(OnUi<int>([&] { return grading()->Model().OverallGrade(); }), -1);
    ClickId(CDeviceCfgQuickDlg::ID_PREVIEW);
    ASSERT_TRUE(WaitFor([] { return WindowImagePanel()->ResultPanel()->ResultList()->GetItemCount() >= 4; },
                        "two batches listed"));
    // The last row is the read without grades; the panel keeps the graded one's:
    // the linear grades the reader sent with it (ISO/IEC 15416, overall grade first),
    // the overall one on its label and the others in the grid's rows.
    std::vector<std::string> sentGrades;
    const std::string item = sim::BarcodeItemText(graded);
    for (size_t at = item.find("BQ15416_"); at != std::string::npos; at = item.find("BQ15416_", at + 1)) {
        const size_t colon = item.find(':', at);
        sentGrades.push_back(item.substr(colon + 1, item.find(';', colon) - colon - 1));
    }
    ASSERT_EQ(sentGrades.size(), size_t(kBlock1D));
    EXPECT_TRUE(OnUi<bool>([] {
        wxListCtrl* list = WindowImagePanel()->ResultPanel()->ResultList();
        return list->GetItemText(list->GetItemCount() - 1, 1) == wxT("PLAIN");
    }));
    struct Shown {
        int overall = -1;
        std::vector<std::string> rows;
    };
    const Shown shown = OnUi<Shown>([&] {
        Shown s;
        const CGradePanelModel& model = grading()->Model();
        s.overall = model.OverallGrade();
        for (size_t i = 0; i < model.Rows().RowsInUse(); ++i) s.rows.push_back(model.Rows().Row(i).number.utf8_string());
        return s;
    });
    EXPECT_EQ(std::to_string(shown.overall), sentGrades.front());
    EXPECT_EQ(shown.rows, std::vector<std::string>(sentGrades.begin() + 1, sentGrades.end()));
    Shot("grades-kept");
    ClickId(CDeviceCfgQuickDlg::ID_PREVIEW);
    EXPECT_TRUE(WaitFor([this] { return !NetworkReader()->ScanMonitorOn(); }, "the scan monitor off"));
}

TEST_F(ImagePanel, ReadTestGrowsTheStatisticsChart) {
    StartFixedReader();
    // The reader takes trigger tests: a read after each trigger, at once.
    FixedReader()->Engine().SetCommand({"SCNITG", "0", "", "", sim::SimCommand::ReadOnly});
    sim::ScannerSim::ReadTestProfile profile;
    profile.triggerWait = "0";
    FixedReader()->SetReadTestProfile(profile);
    OpenConfigurationWindow(wxT("ZEPH-VZ470"), true);
    // While the test runs the result panel takes no clicks; its chart is seen after.
    ClickId(CDeviceCfgQuickDlg::ID_TRIGGER);
    auto points = [] {
        CDataParseDlg* statistics = WindowImagePanel()->ResultPanel()->StatisticsPage();
        return statistics ? statistics->Chart()->Percentages().size() : size_t(0);
    };
    EXPECT_TRUE(WaitFor([&] { return points() >= 2; }, "two points on the chart"));
    // Each point is the share of reads that delivered a code (hundredths of a per
    // cent): every read the reader reported did.
    EXPECT_GE(static_cast<size_t>(FixedReader()->ReadTestReads()), points());
    EXPECT_EQ(FixedReader()->ReadTestSuccesses(), FixedReader()->ReadTestReads());
    const std::vector<uint32_t> drawn = OnUi<std::vector<uint32_t>>(
        [] { return WindowImagePanel()->ResultPanel()->StatisticsPage()->Chart()->Percentages(); });
    for (uint32_t share : drawn) EXPECT_EQ(share, 10000u);
    ClickId(CDeviceCfgQuickDlg::ID_TRIGGER);
    EXPECT_TRUE(WaitFor([] { return !ConfigurationWindow()->QuickPane()->TriggerRunning(); }, "the test ended"));
    ClickId(CImageOutPutDlg::ID_TAB_SCAN);
    EXPECT_TRUE(WaitFor([] { return WindowImagePanel()->ResultPanel()->CurrentView() == kViewStatistics; },
                        "the scan performance shown"));
    Shot("chart");
}

class ReadStatistics : public ImageJourney {};

TEST_F(ReadStatistics, WindowShowsTheDevicesPicturesWithoutPlay) {
    StartFixedReader();
    Click(wxString(L"分析统计"));
    ASSERT_TRUE(WaitFor([] { return FindControlById(1312).found; }, "the device choice"));
    // The device's box in the choice's tree.
    const wxRect row = OnUi<wxRect>([] {
        auto* tree = dynamic_cast<wxTreeListCtrl*>(FindControlById(1312).window);
        if (!tree) return wxRect();
        const wxTreeListItem group = tree->GetFirstChild(tree->GetRootItem());
        const wxTreeListItem device = group.IsOk() ? tree->GetFirstChild(group) : wxTreeListItem();
        if (!device.IsOk()) return wxRect();
        wxDataViewCtrl* view = tree->GetDataView();
        wxRect r = view->GetItemRect(wxDataViewItem(device.GetID()), view->GetColumn(0));
        r.SetPosition(view->GetMainWindow()->ClientToScreen(r.GetPosition()));
        return r;
    });
    ASSERT_FALSE(row.IsEmpty());
    ClickAtPoint(wxPoint(row.x + 8, row.y + row.height / 2), "the device's box");
    Click(wxString(L"确定"));
    auto panel = [] {
        auto* window = dynamic_cast<CDeviceStatisticsDlg*>(
            FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceStatisticsDlg*>(w) != nullptr; }).window);
        return window ? window->ImagePanel() : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return panel() && panel()->ImagesShown() >= 2; }, "the device's pictures", 30000));
    EXPECT_GE(camera_.ImagesServed() + camera_.TriggerImagesServed(), 2u) << "the pictures came from the reader";
    EXPECT_TRUE(OnUi<bool>([&] {
        return panel()->LiveRunning() && panel()->Toolbar()->Button(CImageControlPlayDlg::ID_STOP)->IsShown();
    }));
    Shot("pictures");
    ClickId(kHomeButton);
    EXPECT_TRUE(WaitFor([&] { return panel() == nullptr; }, "the home page"));
}

}  // namespace
}  // namespace journey
