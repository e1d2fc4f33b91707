// Each widget drawn in its states, saved as test artifacts; the selection colour,
// the progress cells and bars, the chart and the Chinese default texts checked on
// the pixels.
#include "WidgetTestSupport.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/ProgressST.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/XStatic.h"
#include "tests/common/PixelChecks.h"
#include "tests/common/RecordingUiServices.h"
#include "tests/common/TestEnvironment.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

namespace {

using widgettest::Render;
using widgettest::Save;

bool SameColour(const wxImage& image, int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    return image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b;
}

// Pixels that differ from the background inside a rectangle.
int InkIn(const wxImage& image, const wxRect& rect, const wxColour& background) {
    int ink = 0;
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x)
            if (!SameColour(image, x, y, background.Red(), background.Green(), background.Blue())) ++ink;
    return ink;
}

struct WidgetStates : testing::Test {
    CRecordingUiServices ui;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("states"), wxDefaultPosition, wxSize(600, 400));
        panel = new wxPanel(frame);
    }
    void TearDown() override { frame->Destroy(); }
};

TEST_F(WidgetStates, PictureButtonLooksAndTheSelectionColour) {
    wxSize size(120, 32);
    auto* button = new CPngMenuButton(panel, wxID_ANY, wxT("OK"), wxDefaultPosition, size);
    wxImage normal = Render(button, size);
    button->SetHover(true);
    wxImage hover = Render(button, size);
    button->SetHover(false);
    button->SetSelected(true);
    wxImage selected = Render(button, size);
    button->SetSelected(false);
    button->Enable(false);
    wxImage disabled = Render(button, size);
    Save(normal, wxT("png_menu_button_normal.png"));
    Save(hover, wxT("png_menu_button_hover.png"));
    Save(selected, wxT("png_menu_button_selected.png"));
    Save(disabled, wxT("png_menu_button_disabled.png"));
    // The selected face is the program's selection colour 0x84340C: RGB 12, 52, 132.
    EXPECT_TRUE(SameColour(selected, 10, 16, 12, 52, 132));
    EXPECT_TRUE(SameColour(hover, 10, 16, 12, 52, 132));
    EXPECT_TRUE(SameColour(normal, 10, 16, 255, 255, 255));
    EXPECT_FALSE(SameColour(disabled, 10, 16, 12, 52, 132));
    // The caption is drawn white on the selected face, black on the normal one.
    const wxRect caption(40, 4, 40, 24);
    EXPECT_TRUE(testenv::InkIsColour(selected, caption, wxColour(12, 52, 132), *wxWHITE));
    EXPECT_TRUE(testenv::InkIsColour(normal, caption, *wxWHITE, *wxBLACK));
}

TEST_F(WidgetStates, DisabledDropDownShowsTheDisabledMark) {
    wxSize size(140, 32);
    auto* button = new CPngMenuButton(panel, wxID_ANY, wxT("Menu"), wxDefaultPosition, size);
    button->SetDropDown(true, 20001);
    wxImage active = Render(button, size);
    wxRect area = button->GetDropDownArea();
    EXPECT_EQ(area.GetRight(), size.x - 1);
    EXPECT_EQ(area.x, size.x - 12 - 8);
    button->Enable(false);
    wxImage disabled = Render(button, size);
    Save(active, wxT("png_menu_button_dropdown.png"));
    Save(disabled, wxT("png_menu_button_dropdown_disabled.png"));
    // menu0.png is dark grey, menu2.png light grey.
    int cx = area.x + 6, cy = size.y / 2 - 1;
    EXPECT_LT(active.GetRed(cx, cy), 0x60);
    EXPECT_GT(disabled.GetRed(cx, cy), 0x90);
}

TEST_F(WidgetStates, ButtonFamilyFaces) {
    wxSize size(100, 32);
    struct Face {
        wxString name;
        CSkinButtonWindow* button;
    } faces[] = {
        {wxT("ok"), new COKButton(panel, wxID_ANY, wxT("确定"), wxDefaultPosition, size)},
        {wxT("cancel"), new CCancelButton(panel, wxID_ANY, wxT("取消"), wxDefaultPosition, size)},
        {wxT("fixheight"), new CPngFixHeightButton(panel, wxID_ANY, wxT("Apply"), wxDefaultPosition, size)},
        {wxT("bmp"), new CBmpButton(panel, wxID_ANY, wxT("Read"), wxDefaultPosition, size)},
        {wxT("skinbase"), new CSKinButtonBase(panel, wxID_ANY, wxT("Home"), wxDefaultPosition, size)},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name.ToStdString());
        wxImage normal = Render(f.button, size);
        f.button->SetPressed(true);
        f.button->SetHover(true);
        wxImage pressed = Render(f.button, size);
        f.button->SetPressed(false);
        f.button->SetHover(false);
        Save(normal, wxT("button_") + f.name + wxT("_normal.png"));
        Save(pressed, wxT("button_") + f.name + wxT("_pressed.png"));
        EXPECT_GT(InkIn(normal, wxRect(size), wxColour(240, 240, 240)), 100);
        EXPECT_NE(normal.GetData()[(16 * size.x + 8) * 3 + 2], 0);  // something drawn, not black
    }
}

TEST_F(WidgetStates, BitmapButtonLoadsAllFourBitmapsOrNone) {
    auto* button = new CBmpButton(panel, wxID_ANY, wxT("Read"), wxDefaultPosition, wxSize(100, 40));
    EXPECT_FALSE(button->LoadBitmaps(4419, 4418, 9999, 4411));
    EXPECT_FALSE(button->HasOwnBitmaps());
    EXPECT_EQ(button->StateBitmap(Look::Normal).GetSize(), wxSize(74, 46));  // the shared ones stay
    wxImage shared = button->StateBitmap(Look::Normal);
    EXPECT_TRUE(button->LoadBitmaps(4419, 4418, 4417, 4411));
    EXPECT_TRUE(button->HasOwnBitmaps());
    EXPECT_NE(button->StateBitmap(Look::Normal).GetRed(36, 23), shared.GetRed(36, 23));
}

TEST_F(WidgetStates, CheckButtonOnOffAndIndeterminate) {
    wxSize size(60, 30);
    auto* check = new CCheckButton(panel, wxID_ANY, wxDefaultPosition, size);
    wxImage off = Render(check, size);
    check->SetCheckState(BST_INDETERMINATE);
    EXPECT_EQ(check->GetCheck(), 1);
    wxImage on = Render(check, size);
    Save(off, wxT("check_button_off.png"));
    Save(on, wxT("check_button_on.png"));
    // turnon.png is green where the knob is not; turnoff.png grey.
    EXPECT_GT(on.GetGreen(6, 15), on.GetRed(6, 15) + 40);
    EXPECT_EQ(off.GetGreen(40, 15), off.GetRed(40, 15));
    check->SetCheckState(BST_UNCHECKED);
    EXPECT_EQ(check->GetCheck(), 0);
}

TEST_F(WidgetStates, PictureOnlyButtonLargerThanItself) {
    auto* small = new CPngFileButton(panel, wxID_ANY, wxDefaultPosition, wxSize(30, 20));
    small->SetImages(wxT("bitmap4137.png"), wxT("bitmap4137.png"));  // 220 x 40
    wxImage shot = Render(small, wxSize(30, 20));
    Save(shot, wxT("png_file_button_shrunk.png"));
    // Drawn from the top-left corner, shrunk: the dark title colour reaches the corner.
    EXPECT_LT(shot.GetRed(0, 0), 40);
    EXPECT_LT(shot.GetBlue(29, 19), 130);
}

TEST_F(WidgetStates, SliderStates) {
    wxSize size(240, 36);
    auto* slider = new CBitmapSlider(panel, wxID_ANY, wxDefaultPosition, size);
    slider->SetRange(0, 100);
    slider->SetPos(40);
    wxImage middle = Render(slider, size);
    slider->SetRange(5, 5);
    wxImage empty = Render(slider, size);
    Save(middle, wxT("slider_40_of_100.png"));
    Save(empty, wxT("slider_empty_range.png"));
    // Filled (blue) left of the thumb, grey track right of it.
    EXPECT_LT(middle.GetRed(30, 7), 60);
    EXPECT_GT(middle.GetRed(200, 7), 150);
    // The thumb is white in its middle.
    int thumbX = 14 + (40 * 212 / 100) - 7 + 7;
    EXPECT_EQ(middle.GetRed(thumbX, 7), 255);
    // An empty range fills the whole track and stands the thumb at its right end.
    EXPECT_LT(empty.GetRed(100, 7), 60);
    EXPECT_EQ(empty.GetRed(size.x - 14 - 7, 7), 255);

    auto* vertical = new CBitmapSliderVertical(panel, wxID_ANY, wxDefaultPosition, wxSize(34, 120));
    vertical->SetRange(0, 10);
    vertical->SetPos(5);
    Save(Render(vertical, wxSize(34, 120)), wxT("slider_vertical_5_of_10.png"));
}

TEST_F(WidgetStates, ReportListProgressCell) {
    auto* list = new CListCtrlEx(panel, wxID_ANY, wxDefaultPosition, wxSize(420, 200));
    list->InsertColumn(0, wxT("设备"), 120);
    list->InsertColumn(1, wxT("进度"), 204);
    list->InsertItem(0, wxT("QX-2000"));
    list->SetItemText(0, 1, wxT("45%"));
    list->SetItemData(0, 45);
    list->InsertItem(1, wxT("QX-3000"));
    list->SetItemText(1, 1, wxT("done"));
    wxBitmap bitmap(wxSize(324, 64), 24);
    {
        wxMemoryDC dc(bitmap);
        list->DrawRow(dc, wxRect(0, 0, 324, 32), 0, false);
        list->DrawRow(dc, wxRect(0, 32, 324, 32), 1, true);
    }
    wxImage rows = bitmap.ConvertToImage();
    Save(rows, wxT("report_list_rows.png"));
    // Cell 120..324 shrunk by 2/1, framed, inside 198 wide: 45 % is 89 pixels.
    int insideLeft = 120 + 2 + 1;
    wxColour fill = list->progressFill, rest = list->progressRest;
    EXPECT_TRUE(SameColour(rows, insideLeft + 2, 4, fill.Red(), fill.Green(), fill.Blue()));
    EXPECT_TRUE(SameColour(rows, insideLeft + 87, 4, fill.Red(), fill.Green(), fill.Blue()));
    EXPECT_TRUE(SameColour(rows, insideLeft + 91, 4, rest.Red(), rest.Green(), rest.Blue()));
    // Row 0 is an even row; row 1 is selected.
    EXPECT_TRUE(SameColour(rows, 1, 1, 0xEE, 0xEE, 0xEE));
    EXPECT_TRUE(SameColour(rows, 1, 33, 49, 106, 197));
}

TEST_F(WidgetStates, ChartAndItsChineseTabCaptions) {
    wxSize size(520, 300);
    auto* chart = new CXStatic(panel, wxID_ANY, wxDefaultPosition, size);
    wxImage none = Render(chart, size);
    chart->AddPoint(9500, 800);
    wxImage one = Render(chart, size);
    chart->AddPoint(9900, 2500);
    chart->AddPoint(9700, 1200);
    wxImage three = Render(chart, size);
    EXPECT_EQ(chart->GetTimeMaximum(), 2500u);
    chart->SelectTab(1);
    wxImage time = Render(chart, size);
    Save(none, wxT("chart_empty.png"));
    Save(one, wxT("chart_one_point.png"));
    Save(three, wxT("chart_percent.png"));
    Save(time, wxT("chart_time.png"));
    // The selected tab's caption (Chinese default text) is drawn white on blue, the
    // other one grey on white (inside the tabs' frames).
    const wxRect tab = chart->GetTabRect(1).Deflate(2), otherTab = chart->GetTabRect(0).Deflate(2);
    EXPECT_TRUE(testenv::InkIsColour(time, tab, wxColour(12, 52, 132), *wxWHITE));
    EXPECT_TRUE(testenv::InkIsColour(time, otherTab, *wxWHITE, wxColour(0x8D, 0x8D, 0x8D)));
    // One point is a square in 0xFF0000 (COLORREF: blue): present on `one`, absent before.
    int x = 36 + (size.x - 36) / 5;
    int chartTop = 26, bottom = size.y - 18;
    int division = (bottom - chartTop) / 20;
    int y = bottom - 9500 * (division * 20) / 10000;
    EXPECT_TRUE(SameColour(one, x, y, 0, 0, 255));
    EXPECT_FALSE(SameColour(none, x, y, 0, 0, 255));
    EXPECT_FALSE(SameColour(three, x - 1, y - 1, 0, 0, 255));  // a line now, not the square
}

TEST_F(WidgetStates, ListCheckBoxCell) {
    wxBitmap bitmap(wxSize(200, 44), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawListCheckBoxCell(dc, wxRect(0, 0, 200, 22), wxT("启用"), *wxBLACK, *wxWHITE, *wxWHITE, 1, false);
        DrawListCheckBoxCell(dc, wxRect(0, 22, 200, 22), wxString(), *wxBLACK, *wxWHITE, *wxWHITE, 1, false);
    }
    wxImage cells = bitmap.ConvertToImage();
    Save(cells, wxT("list_check_box_cells.png"));
    // The frame colour 0x996633 is RGB 51, 102, 153; a text cell's box starts at x 9.
    EXPECT_TRUE(SameColour(cells, 9, 10, 51, 102, 153));
    int centred = 100 - 21 / 2 - 1;
    EXPECT_TRUE(SameColour(cells, centred, 22 + 10, 51, 102, 153));
}

TEST_F(WidgetStates, LabelAndProgressBar) {
    auto* label = new CLabel(panel, wxID_ANY, wxString::FromUTF8("曝光时间"), wxDefaultPosition, wxSize(140, 30));
    label->SetMarker(true);
    wxImage marked = Render(label, wxSize(140, 30));
    label->SetMarker(false);
    label->SetHot(true);
    wxImage hot = Render(label, wxSize(140, 30));
    Save(marked, wxT("label_marker.png"));
    Save(hot, wxT("label_hot.png"));
    // "*" and the text in red; the hot text in its own colour 0x458A94.
    const wxColour face(marked.GetRed(139, 0), marked.GetGreen(139, 0), marked.GetBlue(139, 0));
    EXPECT_TRUE(testenv::InkIsColour(marked, wxRect(0, 0, 140, 30), face, *wxRED));
    EXPECT_TRUE(testenv::InkIsColour(hot, wxRect(0, 0, 140, 30), face, wxColour(0x45, 0x8A, 0x94)));

    auto* bar = new CProgressST(panel, wxID_ANY, wxDefaultPosition, wxSize(200, 16));
    bar->SetRange(0, 100);
    bar->SetPos(100);
    wxImage full = Render(bar, wxSize(200, 16));
    bar->SetPos(30);
    wxImage part = Render(bar, wxSize(200, 16));
    Save(full, wxT("progress_full.png"));
    Save(part, wxT("progress_30.png"));
    EXPECT_FALSE(SameColour(full, 199, 8, 236, 236, 236));
    EXPECT_TRUE(SameColour(part, 100, 8, 236, 236, 236));
    EXPECT_FALSE(SameColour(part, 50, 8, 236, 236, 236));
}

TEST_F(WidgetStates, MenuItemsInTheProgramColours) {
    CMenuEx menu(frame);
    auto* sub = new wxMenu;
    sub->Append(3101, wxT("选项\tCtrl+O"));
    sub->AppendSeparator();
    sub->Append(3102, wxT("关于"));
    sub->Enable(3102, false);
    auto* top = new wxMenu;
    top->AppendSubMenu(sub, wxT("工具"));
    menu.Attach(top);
    menu.MakeOwnerDraw(true);
    CMenuEx* tools = menu.SubMenu(0);
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->Items().size(), 3u);
    EXPECT_EQ(tools->Items()[1].id, 0);
    EXPECT_EQ(menu.Items()[0].id, -1);

    wxBitmap bitmap(wxSize(200, 120), 24);
    {
        wxMemoryDC dc(bitmap);
        wxSize item = tools->MeasureItem(dc, tools->Items()[0]);
        wxSize separator = tools->MeasureItem(dc, tools->Items()[1]);
        EXPECT_EQ(separator.y, 1);
        EXPECT_GT(item.y, 16);
        tools->DrawItem(dc, wxRect(0, 0, 200, 34), tools->Items()[0], true);
        tools->DrawItem(dc, wxRect(0, 34, 200, 9), tools->Items()[1], false);
        tools->DrawItem(dc, wxRect(0, 43, 200, 34), tools->Items()[2], true);
        tools->DrawItem(dc, wxRect(0, 77, 200, 34), tools->Items()[0], false);
    }
    wxImage items = bitmap.ConvertToImage();
    Save(items, wxT("menu_items.png"));
    EXPECT_TRUE(SameColour(items, 2, 2, 244, 254, 255));      // highlight fill
    EXPECT_TRUE(SameColour(items, 100, 34 + 4, 217, 217, 217));  // separator line in the middle
    EXPECT_TRUE(SameColour(items, 2, 45, 240, 240, 240));     // grayed and highlighted: no highlight fill
    EXPECT_TRUE(SameColour(items, 2, 79, 240, 240, 240));
    // The highlighted text is in the selection colour RGB 12, 52, 132, the grayed
    // one grey and the plain one black.
    EXPECT_TRUE(testenv::InkIsColour(items, wxRect(0, 0, 200, 34), wxColour(244, 254, 255), wxColour(12, 52, 132)));
    EXPECT_TRUE(testenv::InkIsColour(items, wxRect(0, 43, 200, 34), wxColour(240, 240, 240), wxColour(192, 192, 192)));
    EXPECT_TRUE(testenv::InkIsColour(items, wxRect(0, 77, 200, 34), wxColour(240, 240, 240), *wxBLACK));

    EXPECT_TRUE(menu.SetItemText(3102, wxT("关于 Vendrix")));  // only in the sub-menu
    EXPECT_EQ(tools->Items()[2].text, wxT("关于 Vendrix"));
    EXPECT_FALSE(menu.SetItemText(9999, wxT("x")));
}

}  // namespace
