// The barcode calculators under Xvfb, on a small table of their own.
#include "settingcodes/gui/BarcodeToolDlgs.h"

#include "DeviceToolFiles.h"
#include "common/Artifacts.h"
#include "common/ScreenCapture.h"
#include "WidgetTestSupport.h"
#include "common/RecordingUiServices.h"
#include "connection/DeviceMnt.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "shell/Globals.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {

const char* kTable =
    "<device name=\"FM-12\" hfov=\"40\" vfov=\"30\" width=\"1280\" image=\"tool/reader_fixed.png\">"
    "  <node type=\"1D\" symbologies=\"Code 128\" mil=\"10\" distance1=\"50\" distance2=\"330\"/>"
    "  <node type=\"2D\" symbologies=\"QR Code\" mil=\"10\" distance1=\"100\" distance2=\"200\"/>"
    "</device>"
    "<device name=\"HS-30\" hfov=\"46.57\" vfov=\"36.2\" width=\"1280\">"
    "  <node type=\"1D\" symbologies=\"Code 93\" mil=\"13\" distance1=\"30\" distance2=\"150\"/>"
    "</device>"
    // No picture file: one takes its catalogue model's picture, the other has none.
    "<device name=\"ZEPH-HS100\" hfov=\"40\" vfov=\"30\">"
    "  <node type=\"1D\" distance1=\"100\" distance2=\"200\"/>"
    "</device>"
    "<device name=\"NX-1\" hfov=\"40\" vfov=\"30\">"
    "  <node type=\"1D\" distance1=\"100\" distance2=\"200\"/>"
    "</device>";

class BarcodeTool : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        devicetooltest::WriteTable(devicetooltest::Tool(kTable));
        g_programDir.clear();
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(
            wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"), wxT("cn")));
        frame = new wxFrame(nullptr, wxID_ANY, wxT("owner"));
    }
    void TearDown() override {
        CDeviceMnt::Instance()->Clear();
        dlg.reset();
        frame->Destroy();
        Pump(20);
    }
    void Open() {
        dlg = std::make_unique<CBarcodeToolMainDlg>(frame);
        dlg->Show();
        ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }));
        Pump(50);
    }
    template <class W = wxWindow>
    W* Get(wxWindow* page, int id) const {
        auto* w = dynamic_cast<W*>(page->FindWindow(id));
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    void Tab(int id) { SendPrivateMessage(dlg.get(), WM_SKIN_BUTTON_CLICK, id, 0); }
    void Choose(wxWindow* page, int listId, int index) {
        auto* list = Get<wxChoice>(page, listId);
        list->SetSelection(index);
        wxCommandEvent e(wxEVT_CHOICE, listId);
        e.SetEventObject(list);
        e.SetInt(index);
        list->GetEventHandler()->ProcessEvent(e);
    }
    void Press(wxWindow* page, int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(Get(page, id));
        page->GetEventHandler()->ProcessEvent(e);
    }
    void Type(wxWindow* page, int id, const wxString& text) { Get<wxTextCtrl>(page, id)->ChangeValue(text); }
    wxString Text(wxWindow* page, int id) { return Get<wxTextCtrl>(page, id)->GetValue(); }
    bool Enabled(wxWindow* page, int id) { return Get(page, id)->IsEnabled(); }
    void Screenshot(const wxString& name) {
        const wxImage shot = testenv::CaptureWindow(dlg.get());
        ASSERT_TRUE(shot.IsOk());
        testenv::SaveArtifact(shot, "settingcodes", name.ToStdString(wxConvUTF8));
    }
    static wxString Row(COnLineDeviceInfoStatic* t, size_t i, bool value) {
        const InfoRow& row = t->Rows().Row(i);
        return value ? row.value : row.caption;
    }

    wxFrame* frame = nullptr;
    std::unique_ptr<CBarcodeToolMainDlg> dlg;
    CRecordingUiServices ui;
};

TEST_F(BarcodeTool, OpensOnDeviceSelectionAndSwitchesTabs) {
    Open();
    EXPECT_GT(dlg->GetIcons().GetIconCount(), 0u);  // the program's icon
    wxWindow* selection = dlg->ToolOf(CBarcodeToolMainDlg::kTabDevice);
    EXPECT_EQ(dlg->Current(), selection);
    EXPECT_TRUE(selection->IsShown());
    ASSERT_EQ(dlg->Strip()->Buttons().size(), 5u);
    // The defaults 100 to 200 list every covering node.
    auto* list = static_cast<CBarcodeToolDeviceTypeDlg*>(selection)->List();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetSortIndicator(), 0);
    EXPECT_TRUE(list->IsAscendingSortIndicator());
    EXPECT_EQ(list->GetItemText(0, 0), wxT("0"));
    EXPECT_EQ(list->GetItemText(0, 1), wxT("FM-12"));
    EXPECT_EQ(list->GetItemText(1, 3), wxT("QR Code"));
    EXPECT_EQ(list->GetItemText(1, 5), wxT("100.00"));
    EXPECT_EQ(list->GetItemText(1, 9), wxT("145.5880981"));
    ASSERT_NE(static_cast<CBarcodeToolDeviceTypeDlg*>(selection)->Images(), nullptr);
    EXPECT_EQ(static_cast<CBarcodeToolDeviceTypeDlg*>(selection)->Images()->GetImageCount(), 2);
    EXPECT_EQ(list->OnGetItemColumnImage(0, 0), 0);
    EXPECT_EQ(list->GetItemText(2, 1), wxT("ZEPH-HS100"));
    EXPECT_EQ(list->OnGetItemColumnImage(2, 0), 1);
    EXPECT_EQ(list->GetItemText(3, 1), wxT("NX-1"));
    EXPECT_EQ(list->OnGetItemColumnImage(3, 0), -1);  // neither file nor model: no picture
    Screenshot(wxT("barcode_tool_selection.png"));

    Tab(CBarcodeToolMainDlg::kTabDevice);  // the tab already shown
    EXPECT_EQ(dlg->Current(), selection);
    EXPECT_TRUE(selection->IsShown());
    Tab(4711);  // no such tab
    EXPECT_EQ(dlg->Current(), selection);
    Tab(CBarcodeToolMainDlg::kTabPpm);
    EXPECT_EQ(dlg->Current(), dlg->ToolOf(CBarcodeToolMainDlg::kTabPpm));
    EXPECT_FALSE(selection->IsShown());
    EXPECT_TRUE(dlg->Current()->IsShown());
}

TEST_F(BarcodeTool, DeviceSelectionRefusesAReversedSpan) {
    Open();
    auto* page = static_cast<CBarcodeToolDeviceTypeDlg*>(dlg->ToolOf(CBarcodeToolMainDlg::kTabDevice));
    Type(page, CBarcodeToolDeviceTypeDlg::kNearEditId, wxT("300"));
    Type(page, CBarcodeToolDeviceTypeDlg::kFarEditId, wxT("200"));
    Press(page, CBarcodeToolDeviceTypeDlg::kSelectId);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, wxT("最近距离要小于最远距离!"));
    EXPECT_EQ(page->List()->GetItemCount(), 4);
    Type(page, CBarcodeToolDeviceTypeDlg::kNearEditId, wxT("50"));
    Type(page, CBarcodeToolDeviceTypeDlg::kFarEditId, wxT("150"));
    Press(page, CBarcodeToolDeviceTypeDlg::kSelectId);
    EXPECT_EQ(page->List()->GetItemCount(), 2);
    EXPECT_EQ(page->List()->GetItemText(1, 1), wxT("HS-30"));
}

TEST_F(BarcodeTool, WithoutACatalogueRowsShowNoPicture) {
    CDeviceMnt::Instance()->Clear();
    Open();
    auto* page = static_cast<CBarcodeToolDeviceTypeDlg*>(dlg->ToolOf(CBarcodeToolMainDlg::kTabDevice));
    EXPECT_EQ(page->Images(), nullptr);
    ASSERT_EQ(page->List()->GetItemCount(), 4);
    for (long row = 0; row < 4; ++row) EXPECT_EQ(page->List()->OnGetItemColumnImage(row, 0), -1);
}

TEST_F(BarcodeTool, DistanceFromTypedInputsAndFromADevice) {
    Open();
    Tab(CBarcodeToolMainDlg::kTabDistance);
    wxWindow* page = dlg->Current();
    using D = CBarcodeToolDistanceDlg;
    // The first device fills and locks the optics.
    EXPECT_FALSE(Enabled(page, D::kAngleId));
    EXPECT_EQ(Text(page, D::kAngleId), wxT("40.0"));
    Choose(page, D::kDeviceListId, 4);  // custom
    EXPECT_TRUE(Enabled(page, D::kAngleId));
    EXPECT_TRUE(Enabled(page, D::kResolutionId));
    Type(page, D::kResolutionId, wxT("1280"));
    Type(page, D::kAngleId, wxT("40"));
    Type(page, D::kMilId, wxT("10"));
    Press(page, D::kCalculateId);
    EXPECT_EQ(Text(page, D::kResultId), wxT("446.62991041022"));
    Choose(page, D::kPpmListId, 1);
    Press(page, D::kCalculateId);
    EXPECT_EQ(Text(page, D::kResultId), wxT("223.31495520511"));
    Choose(page, D::kPpmListId, 0);
    Choose(page, D::kDeviceListId, 1);  // hfov 46.57 reaches the formula as 46.6
    EXPECT_EQ(Text(page, D::kAngleId), wxT("46.6"));
    EXPECT_FALSE(Enabled(page, D::kResolutionId));
    Press(page, D::kCalculateId);
    EXPECT_EQ(Text(page, D::kResultId), wxT("377.460080644552"));
    // A non-number is refused and the field keeps its value.
    Type(page, D::kMilId, wxT("ten"));
    Press(page, D::kCalculateId);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(Text(page, D::kMilId), wxT("10"));
    EXPECT_EQ(Text(page, D::kResultId), wxT("377.460080644552"));
    Screenshot(wxT("barcode_tool_distance.png"));
}

TEST_F(BarcodeTool, PixelsPerModuleTable) {
    Open();
    Tab(CBarcodeToolMainDlg::kTabPpm);
    auto* page = static_cast<CBarcodeToolPPMDlg*>(dlg->Current());
    using P = CBarcodeToolPPMDlg;
    EXPECT_EQ(page->Table()->HintText(), wxT("请输入数据后，点击计算"));
    Choose(page, P::kDeviceListId, 4);
    Type(page, P::kResolutionId, wxT("1920"));
    Type(page, P::kAngleId, wxT("60"));
    Type(page, P::kMilId, wxT("5"));
    Type(page, P::kDistanceId, wxT("50"));
    Type(page, P::kIntervalId, wxT("25"));
    Press(page, P::kCalculateId);
    ASSERT_EQ(page->Table()->Rows().Count(), 31u);
    EXPECT_EQ(Row(page->Table(), 0, false), wxT("物距(mm)"));
    EXPECT_EQ(Row(page->Table(), 1, false), wxT("[ 1]   50.00"));
    EXPECT_EQ(Row(page->Table(), 1, true), wxT("4.223432"));
    EXPECT_EQ(Row(page->Table(), 30, false), wxT("[30]   775.00"));
    EXPECT_EQ(Row(page->Table(), 30, true), wxT("0.272480"));
    // A reader overwrites and locks the optics; custom unlocks them with the last values.
    Choose(page, P::kDeviceListId, 0);
    EXPECT_EQ(Text(page, P::kResolutionId), wxT("1280"));
    EXPECT_FALSE(Enabled(page, P::kAngleId));
    Choose(page, P::kDeviceListId, 4);
    EXPECT_TRUE(Enabled(page, P::kAngleId));
    EXPECT_EQ(Text(page, P::kAngleId), wxT("40.0"));
    Type(page, P::kMilId, wxT("10"));
    Type(page, P::kDistanceId, wxT("100"));
    Type(page, P::kIntervalId, wxT("10"));
    Press(page, P::kCalculateId);
    EXPECT_EQ(Row(page->Table(), 1, true), wxT("4.466299"));
    EXPECT_EQ(Row(page->Table(), 30, true), wxT("1.145205"));
    Screenshot(wxT("barcode_tool_ppm.png"));
}

TEST_F(BarcodeTool, FieldAndExposure) {
    Open();
    Tab(CBarcodeToolMainDlg::kTabTm);
    auto* page = static_cast<CBarcodeToolTmDlg*>(dlg->Current());
    using T = CBarcodeToolTmDlg;
    // A reader locks the angle and resolution but leaves VFOV editable.
    EXPECT_FALSE(Enabled(page, T::kHfovId));
    EXPECT_FALSE(Enabled(page, T::kResolutionId));
    EXPECT_TRUE(Enabled(page, T::kVfovId));
    EXPECT_EQ(Text(page, T::kVfovId), wxT("30.0"));
    Type(page, T::kDistanceId, wxT("500"));
    Type(page, T::kSpeedId, wxT("1000"));
    Press(page, T::kCalculateId);
    ASSERT_EQ(page->Table()->Rows().Count(), 3u);
    EXPECT_EQ(Row(page->Table(), 0, true), wxT("363.970245"));
    EXPECT_EQ(Row(page->Table(), 1, true), wxT("267.949200"));
    EXPECT_EQ(Row(page->Table(), 2, true), wxT("284.4"));
    // L, P and cov1 take no part.
    Type(page, T::kLId, wxT("77"));
    Type(page, T::kPId, wxT("3"));
    Type(page, T::kCov1Id, wxT("9"));
    Type(page, T::kCov2Id, wxT("2"));
    Press(page, T::kCalculateId);
    EXPECT_EQ(Row(page->Table(), 2, true), wxT("568.7"));
    Choose(page, T::kDeviceListId, 4);
    Type(page, T::kDistanceId, wxT("300"));
    Type(page, T::kHfovId, wxT("60"));
    Type(page, T::kVfovId, wxT("45"));
    Type(page, T::kResolutionId, wxT("1920"));
    Type(page, T::kSpeedId, wxT("2500"));
    Type(page, T::kCov2Id, wxT("1.5"));
    Press(page, T::kCalculateId);
    EXPECT_EQ(Row(page->Table(), 0, true), wxT("346.410173"));
    EXPECT_EQ(Row(page->Table(), 1, true), wxT("248.528145"));
    EXPECT_EQ(Row(page->Table(), 2, true), wxT("108.3"));
    Screenshot(wxT("barcode_tool_exposure.png"));
}

TEST_F(BarcodeTool, CodeDensityKindsKeepTheirOwnValues) {
    Open();
    Tab(CBarcodeToolMainDlg::kTabMil);
    auto* page = static_cast<CBarcodeToolMilDlg*>(dlg->Current());
    using M = CBarcodeToolMilDlg;
    EXPECT_EQ(Get(page, M::kLengthLabelId)->GetLabel(), wxT("条码的物理长度(mm):"));
    EXPECT_EQ(Get(page, M::kCountLabelId)->GetLabel(), wxT("条码黑色单元个数:"));
    Type(page, M::kLengthId, wxT("30"));
    Type(page, M::kCountId, wxT("16"));
    Press(page, M::kCalculateId);
    EXPECT_DOUBLE_EQ(page->Legend()->Mil(), 30 / (57 * 0.0254));
    Choose(page, M::kKindListId, 2);  // EAN-13: no count
    EXPECT_FALSE(Get(page, M::kCountId)->IsShown());
    EXPECT_EQ(Get(page, M::kLengthLabelId)->GetLabel(), wxT("取条码的物理长度(mm)"));
    EXPECT_EQ(Text(page, M::kLengthId), wxT("0"));
    EXPECT_EQ(page->Legend()->Mil(), 0);
    Choose(page, M::kKindListId, 3);  // QR Code
    EXPECT_TRUE(Get(page, M::kCountId)->IsShown());
    Type(page, M::kLengthId, wxT("10"));
    Type(page, M::kCountId, wxT("25"));
    Press(page, M::kCalculateId);
    const double qr = page->Legend()->Mil();
    EXPECT_NEAR(qr, 15.748031496, 1e-8);
    Type(page, M::kCountId, wxT("0"));  // nothing computed: the last result stays
    Press(page, M::kCalculateId);
    EXPECT_EQ(page->Legend()->Mil(), qr);
    Choose(page, M::kKindListId, 0);  // Code 128 shows what it had
    EXPECT_EQ(Text(page, M::kLengthId), wxT("30"));
    EXPECT_EQ(Text(page, M::kCountId), wxT("16"));
    Type(page, M::kCountId, wxT("1.5"));  // the count is a whole number
    Press(page, M::kCalculateId);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(Text(page, M::kCountId), wxT("16"));
    Screenshot(wxT("barcode_tool_mil.png"));
}

TEST_F(BarcodeTool, CodeDensityHostShowsTheToolAlone) {
    CBarcodeToolMilMainDlg host(frame);
    EXPECT_EQ(host.GetTitle(), wxT("条码密度"));
    EXPECT_GT(host.GetIcons().GetIconCount(), 0u);
    ASSERT_NE(host.Tool(), nullptr);
    ASSERT_EQ(host.Tool()->Kinds().size(), 5u);
    // The legend pictures drawn at build time, in the language folder of the texts.
    for (const auto& kind : host.Tool()->Kinds()) {
        EXPECT_TRUE(kind->picture.IsOk()) << kind->picturePath;
        EXPECT_TRUE(kind->picturePath.Contains(wxT("/Images/tool/cn/"))) << kind->picturePath;
    }
}

}  // namespace
