// The regions of a fixed reader on its image: the device read fills the
// multi-region list, choosing the multi-region mode on the imaging page shows the
// regions and the toolbar's region indicator, a region drawn on the picture is
// written to the device, kept in a settings file and read back from it, and the
// region-of-interest page switches the panel's region frame.
#include "ImageJourney.h"

#include "platform/FileUtil.h"

#include <wx/xml/xml.h>

namespace journey {
namespace {

const wxString kReaderRegions = wxT("4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B");

class MultiRegion : public ImageJourney {
protected:
    // The imaging page, its decoding area mode set to "several regions" (two
    // entries below the crop area the reader starts with).
    void ChooseMultiRegionMode() {
        ClickItem(wxT("成像"), 10000, wxT("navigation node"));
        ChooseInCombo(L"CADENA", 2);
        ASSERT_TRUE(WaitFor(
            [] {
                CDeviceMainDlg* w = ConfigurationWindow();
                return w->Command().GetCropMode() == 3 && w->ImagePanel()->MultiRegionMode();
            },
            "the multi-region mode"));
    }
    // The regions of the model as "l,t,r,b" texts, in slot order.
    static std::vector<std::string> Regions() {
        return OnUi<std::vector<std::string>>([] {
            std::vector<std::string> out;
            if (!CCadmriMnt::HasInstance()) return out;
            for (const CCadmriMnt::Slot& s : CCadmriMnt::Instance().Slots())
                if (!s.rect.IsEmpty())
                    out.push_back(std::to_string(s.rect.left) + "," + std::to_string(s.rect.top) + "," +
                                  std::to_string(s.rect.right) + "," + std::to_string(s.rect.bottom));
            return out;
        });
    }
};

TEST_F(MultiRegion, ReadFillsTheRegionListThatTheMultiRegionModeShows) {
    StartFixedReader();
    OpenConfigurationWindow();
    // The read filled the program's region list from the reader's answers.
    EXPECT_TRUE(OnUi<bool>([] {
        return CCadmriMnt::HasInstance() && CCadmriMnt::Instance().IsLoaded() &&
               CCadmriMnt::Instance().Slots().size() == 4 &&
               CCadmriMnt::Instance().OwnItem().m_deviceValue == kReaderRegions;
    }));
    EXPECT_EQ(Regions(), std::vector<std::string>{"10,20,110,120"});
    const int narrow = OnUi<int>([] { return WindowImagePanel()->Toolbar()->GetSize().x; });
    EXPECT_FALSE(OnUi<bool>(
        [] { return WindowImagePanel()->Toolbar()->Button(CImageControlPlayDlg::ID_REGION)->IsShown(); }));

    ChooseMultiRegionMode();
    EXPECT_TRUE(WaitFor([this] { return Received(FixedReader(), "#CADENA3"); }, "the mode sent to the reader"));
    // The region shows on the image, editable; the toolbar shows its region
    // indicator and is placed again for it.
    EXPECT_TRUE(OnUi<bool>([] {
        CImageDeviceBarCodeStatic* view = WindowImagePanel()->View();
        const CDrawBarCodeArea* region = view->Model().Overlay(CImageViewModel::kFixedOverlays);
        return view->MultiRegionEditing() && region && region->visible && region->left == 10 && region->top == 20 &&
               region->right == 110 && region->bottom == 120;
    }));
    EXPECT_TRUE(OnUi<bool>(
        [] { return WindowImagePanel()->Toolbar()->Button(CImageControlPlayDlg::ID_REGION)->IsShown(); }));
    EXPECT_GT(OnUi<int>([] { return WindowImagePanel()->Toolbar()->GetSize().x; }), narrow);
    Shot("regions-shown");
    LeaveDroppingChanges();
}

TEST_F(MultiRegion, DrawnRegionIsWrittenSavedAndReadBack) {
    StartFixedReader();
    OpenConfigurationWindow();
    ChooseMultiRegionMode();
    GetOneImage();

    // A rubber band on the picture, away from the reader's region.
    const wxRect picture = PictureOnScreen();
    ASSERT_FALSE(picture.IsEmpty());
    DragOn(wxPoint(picture.x + picture.width * 55 / 100, picture.y + picture.height * 55 / 100),
           wxPoint(picture.x + picture.width * 75 / 100, picture.y + picture.height * 75 / 100), "draw a region");
    ASSERT_TRUE(WaitFor([] { return Regions().size() == 2; }, "a second region"));
    const std::vector<std::string> drawn = Regions();
    EXPECT_EQ(drawn.front(), "10,20,110,120");
    const wxString value = OnUi<wxString>([] { return CCadmriMnt::Instance().OwnItem().m_currentValue; });
    EXPECT_TRUE(value.StartsWith(wxT("4S0I10L20T110R120B1I")));
    EXPECT_TRUE(WaitFor([&] { return Received(FixedReader(), "#CADMRI" + value.utf8_string()); },
                        "the regions sent to the reader"));
    Shot("drawn");

    // Saved in a settings file.
    const std::string path = platform::JoinPath(ReportDir(), "regions.xml");
    FileDialog(wxString(L"保存"), path);
    ASSERT_TRUE(WaitFor([&] { return platform::FileExists(path); }, "the settings file"));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(wxString::FromUTF8(path), wxT("UTF-8")));
    wxString saved;
    for (const wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
        if (n->GetAttribute(wxT("CommandName")) == wxT("CADMRI")) saved = n->GetAttribute(wxT("Value"));
    EXPECT_EQ(saved, value);

    // "Delete all regions" leaves one over the whole picture; the file brings the two back.
    ClickAtPoint(wxPoint(picture.x + picture.width / 3, picture.y + picture.height / 2), "the view's menu", 3);
    ClickItem(wxT("删除所有区域"), 10000, wxT("menu item"));
    ASSERT_TRUE(WaitFor([&] { return Regions() != drawn && Regions().size() == 1; }, "one region left"));
    FileDialog(wxString(L"打开"), path);
    ASSERT_TRUE(WaitFor([] { return MessageBoxSays(wxString(L"导入配置成功")); }, "the import message"));
    CloseFront();
    ASSERT_TRUE(WaitFor([&] { return Regions() == drawn; }, "the regions of the file"));
    EXPECT_TRUE(OnUi<bool>([] {
        return WindowImagePanel()->View()->Model().Overlay(CImageViewModel::kFixedOverlays + 1)->visible;
    }));
    Shot("read-back");
    LeaveDroppingChanges();
}

class RegionPage : public ImageJourney {
protected:
    static bool FrameShown() { return OnUi<bool>([] { return WindowImagePanel()->RegionFrameShown(); }); }
};

TEST_F(RegionPage, EnteringBoxSelectionAndLeavingSwitchTheFrame) {
    StartFixedReader();
    OpenConfigurationWindow();
    // The scanning page holds the region row far down: the wheel over the page's
    // margin (beside its lists, which take the wheel themselves) brings it.
    const wxRect page = OnUi<wxRect>([] { return ConfigurationWindow()->RightPane()->GetScreenRect(); });
    for (int i = 0; i < 200 && !OnUi<Spot>([] { return FindControl(wxString(L"框选")); }).found; ++i) {
        Input().WheelAt(page.x + 12, page.y + page.height / 2, false);
        Settle();
    }
    ASSERT_TRUE(WaitForControl(wxString(L"框选")));
    Click(wxString(L"框选"));
    EXPECT_TRUE(WaitFor([] { return FrameShown(); }, "the region frame on"));
    Shot("box-selection");
    // Leaving the page switches it off, coming back on.
    ClickItem(wxT("成像"), 10000, wxT("navigation node"));
    EXPECT_TRUE(WaitFor([] { return !FrameShown(); }, "the region frame off"));
    ClickItem(wxT("扫描"), 10000, wxT("navigation node"));
    EXPECT_TRUE(WaitFor([] { return FrameShown(); }, "the region frame on again"));
}

}  // namespace
}  // namespace journey
