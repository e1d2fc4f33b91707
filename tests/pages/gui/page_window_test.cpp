// Settings pages of the handheld scanner, read from the scanner simulator,
// shown in page windows under Xvfb.
#include "PageWindowTestSupport.h"

#include <algorithm>

#include "controls/AssemblyControl.h"
#include "controls/RangeControls.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabPageNodeDlg.h"
#include "description/SwitchPanelMntInfo.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SpinStatic.h"

#include <algorithm>
#include <typeinfo>

using pagetest::DevicePages;

namespace {

// Every page of a description: the pages of a page's tab groups, then the page
// (its tab container makes its tab pages' rows, which are made once).
void CollectPages(CPageXmlInfo* page, std::vector<CPageXmlInfo*>& out) {
    for (CGroupNameXmlInfo* group : page->m_groups)
        for (CPageXmlInfo* tab : group->m_tabPages) CollectPages(tab, out);
    out.push_back(page);
}

bool IsPlainRow(ISettingControl* control) { return control && typeid(*control) == typeid(CControlBase); }

// A red pixel of the changed mark in the label as it draws itself.
bool LabelShowsRedMark(CLabel* label) {
    wxImage image = widgettest::Render(label, label->GetClientSize());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60) return true;
    return false;
}

}  // namespace

TEST_F(DevicePages, EveryPageOpensWithItsRows) {
    ReadDevice();
    std::vector<CPageXmlInfo*> pages;
    for (const auto& [name, page] : cfg_->GetPageDescription()->Pages()) CollectPages(page, pages);
    ASSERT_GE(pages.size(), 20u);
    int registeredRows = 0;
    for (CPageXmlInfo* info : pages) {
        SCOPED_TRACE(info->m_name.utf8_string());
        CPageDlg* page = OpenPage(info->m_name);
        ASSERT_TRUE(page->IsInitialised());
        EXPECT_GE(page->GetMinimumWidth(), 300);
        int lastBottom = -1000000;
        bool shownRows = false;  // in sight
        for (CGroupNameXmlInfo* group : info->m_groups) {
            if (group->m_isTabGroup || group->m_isTabGroupEx) {
                // Tab groups show their pages through a tab container.
                EXPECT_NE(group->m_tabContainer, nullptr);
                EXPECT_GT(group->GetHeight(), 0);
                continue;
            }
            ASSERT_NE(group->m_titleControl, nullptr);
            for (CCmdNameXmlInfo* item : group->m_items) {
                SCOPED_TRACE(item->m_commandName.utf8_string());
                auto* row = dynamic_cast<CControlBase*>(item->m_control);
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(row->GetTypeKey(), item->m_controlType);
                // Rows far below the view make their windows when they come near.
                row->MakeWindows();
                if (IsPlainRow(row)) {
                    // A keyword no row registered yet: an empty row without windows.
                    EXPECT_EQ(row->GetLabel(), nullptr);
                    EXPECT_EQ(row->GetValueWindow(), nullptr);
                    continue;
                }
                ++registeredRows;
                // Rows without a label of their own, or without one value window.
                // Action buttons stand in the value column without a label
                // (the label of "BUTTONGETTEXT" is its answer area); a button
                // group has one button per option.
                static const wxString kNoLabel[] = {wxT("ASSEMBLY"), wxT("ENABLE1D2D"), wxT("CHECKGROUP"),
                                                    wxT("RADIOGROUP"), wxT("IVDCODE"), wxT("COORD"),
                                                    wxT("LCA"), wxT("IMAGE"), wxT("BUTTON"),
                                                    wxT("BUTTONGETTEXT"), wxT("BUTTONUPDATE"), wxT("DEFCMD"),
                                                    wxT("COMPAREDEFAULT"), wxT("BUTTONGROUP"), wxT("COMPAREXML"),
                                                    wxT("JS"), wxT("LICENSECODE")};
                if (std::find(std::begin(kNoLabel), std::end(kNoLabel), item->m_controlType) != std::end(kNoLabel))
                    continue;
                ASSERT_NE(row->GetLabel(), nullptr);
                ASSERT_NE(row->GetValueWindow(), nullptr);
                EXPECT_EQ(row->GetLabel()->GetLabel(), item->GetLabelText());
                EXPECT_TRUE(page->IsDescendant(row->GetLabel()));
                EXPECT_EQ(row->GetLabel()->GetToolTipText().BeforeFirst(' '), item->m_commandName);
                EXPECT_EQ(row->GetLabel()->IsShown(), row->IsShown());
                if (!row->IsShown()) continue;
                // Shown rows stand one below the other and share the value column.
                wxRect label = pagetest::PageRect(page, row->GetLabel());
                if (label.Intersects(wxRect(page->GetClientSize()))) shownRows = true;
                EXPECT_GE(label.y, lastBottom);
                lastBottom = label.GetBottom();
                wxWindow* first = row->GetValueWindow();
                if (auto* slider = dynamic_cast<CEditSliderRangeControl*>(row); slider && slider->HasSlider())
                    first = slider->GetSlider();
                const int valueColumn = label.x + page->GetLabelColumnWidth();
                if (item->m_controlType.StartsWith(wxT("RADIO"))) {
                    // The switch stands at the value column's end.
                    EXPECT_EQ(pagetest::PagePosition(page, first).x + first->GetSize().x,
                              valueColumn + row->GetValueWidth()) << "switch";
                    continue;
                }
                if (item->m_controlType == wxT("HEXEDIT")) {
                    // The caption takes the first line; the hex edit starts the second at the label.
                    EXPECT_EQ(pagetest::PagePosition(page, first).x, label.x) << "hex edit";
                    continue;
                }
                EXPECT_EQ(pagetest::PagePosition(page, first).x, valueColumn) << "value column " << item->m_controlType;
            }
        }
        wxImage shot = pagetest::SaveScreenshot(page, wxT("page_") + info->m_name + wxT(".png"));
        ASSERT_TRUE(shot.IsOk());
        EXPECT_EQ(shot.GetSize(), page->GetSize());
        // A page with rows shows more than its background.
        wxImageHistogram colours;
        if (shownRows) {
            EXPECT_GT(shot.ComputeHistogram(colours), 2u);
        }
        page->DestroyPage();
        widgettest::Pump(10);
    }
    EXPECT_GT(registeredRows, 40);

    // The rows outlive their page window: an item can still change.
    CCmdNameXmlInfo* timeout = Item(wxT("SCNTMO"));
    ASSERT_NE(timeout, nullptr);
    EXPECT_FALSE(timeout->m_control->RelayoutParent());
    timeout->SetValue(wxT("7000"));
    EXPECT_TRUE(cfg_->UndoList().Contains(timeout));
}

TEST_F(DevicePages, LeavingARangeRowRecordsMarksAndPreviewsTheValue) {
    ReadDevice();
    CPageDlg* page = OpenPage(wxT("Scanning"));
    auto* row = RowOf<CEditRangeControl>(wxT("SCNTMO"));
    ASSERT_NE(row, nullptr);
    CRangeEdit* edit = row->GetEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), wxT("5000"));
    EXPECT_EQ(row->GetSpin()->GetStep(), 100);  // range 0-60000
    EXPECT_FALSE(row->HasChangedMark());

    // Typing alone writes nothing; leaving the edit does.
    edit->SelectAll();
    for (wxChar c : wxString(wxT("6000"))) edit->TypeChar(c);
    EXPECT_EQ(edit->GetValue(), wxT("6000"));
    EXPECT_FALSE(cfg_->UndoList().Contains(Item(wxT("SCNTMO"))));
    edit->CommitNow();

    CCmdNameXmlInfo* item = Item(wxT("SCNTMO"));
    EXPECT_EQ(item->m_currentValue, wxT("6000"));
    EXPECT_TRUE(cfg_->UndoList().Contains(item));
    EXPECT_TRUE(row->HasChangedMark());
    widgettest::Pump(30);
    EXPECT_TRUE(LabelShowsRedMark(row->GetLabel()));

    // The preview went into the image panel's queue; from there it reaches the device.
    std::vector<wxString> queued = queue_.Texts();
    ASSERT_EQ(queued, std::vector<wxString>{wxT("#SCNTMO6000")});
    sim_.ClearReceived();
    std::vector<CommandReplyItem> reply;
    ASSERT_TRUE(cfg_->SendCommand(queued[0], wxT(""), reply, true));
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].status, kReplyAck);
    EXPECT_EQ(Bodies(), std::vector<std::string>{"#SCNTMO6000;"});

    // Back to the device's value: the change and its mark go.
    edit->SelectAll();
    for (wxChar c : wxString(wxT("5000"))) edit->TypeChar(c);
    edit->CommitNow();
    EXPECT_FALSE(cfg_->UndoList().Contains(item));
    EXPECT_FALSE(row->HasChangedMark());
    EXPECT_FALSE(LabelShowsRedMark(row->GetLabel()));
    pagetest::SaveScreenshot(page, wxT("range_row_left.png"));
}

TEST_F(DevicePages, TheWheelScrollsThePageButStepsOnlyAFocusedSlider) {
    ReadDevice();
    frame_->SetClientSize(600, 260);
    CPageDlg* page = OpenPage(wxT("Scanning"));
    page->SetSize(frame_->GetClientSize());
    widgettest::Pump(30);
    ASSERT_TRUE(page->IsScrollBarShown());
    ASSERT_GT(page->GetScrollBar().maximum, page->GetClientSize().y);

    auto* timeout = RowOf<CEditRangeControl>(wxT("SCNTMO"));
    ASSERT_NE(timeout, nullptr);
    auto labelY = [&] { return pagetest::PagePosition(page, timeout->GetLabel()).y; };
    const int y0 = labelY();
    auto wheel = [](wxWindow* over, int rotation) {
        wxMouseEvent e(wxEVT_MOUSEWHEEL);
        e.m_wheelRotation = rotation;
        e.m_wheelDelta = 120;
        e.SetEventObject(over);
        over->ProcessWindowEvent(e);
    };
    // A turn towards the user: one line (20 pixels) down, whatever the amount,
    // also over a row's own window.
    wheel(timeout->GetEdit(), -360);
    EXPECT_EQ(page->GetScrollPosition(), 20);
    EXPECT_EQ(labelY(), y0 - 20);
    wheel(page, 120);
    EXPECT_EQ(page->GetScrollPosition(), 0);
    EXPECT_EQ(labelY(), y0);
    // Thumb-position requests do not move the rows; a line request does.
    page->Scroll(ScrollRequest::ThumbPosition, 200);
    EXPECT_EQ(page->GetScrollPosition(), 0);
    page->Scroll(ScrollRequest::LineDown);
    page->Scroll(ScrollRequest::LineDown);
    EXPECT_EQ(labelY(), y0 - 40);
    page->Scroll(ScrollRequest::Top);

    // With a focused slider the wheel goes to the slider only.
    auto* aim = RowOf<CEditSliderRangeControl>(wxT("AIMBRT"));
    ASSERT_NE(aim, nullptr);
    ASSERT_TRUE(aim->HasSlider());
    CBitmapSlider* slider = aim->GetSlider();
    const int before = slider->GetPos();
    slider->SetFocus();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return slider->HasFocus(); }));
    wheel(timeout->GetEdit(), -120);
    EXPECT_EQ(page->GetScrollPosition(), 0);
    EXPECT_NE(slider->GetPos(), before);
    // The slider reports its new position to the item once the wheel rests.
    ASSERT_TRUE(widgettest::WaitUntil([&] { return Item(wxT("AIMBRT"))->m_currentValue != wxT("60"); }));
    EXPECT_EQ(Item(wxT("AIMBRT"))->m_currentValue, wxString::Format(wxT("%d"), slider->GetPos()));

    // A slider that does not accept the wheel leaves it to the page.
    slider->Enable(false);
    timeout->GetEdit()->SetFocus();
    widgettest::Pump(20);
    wheel(page, -120);
    EXPECT_EQ(page->GetScrollPosition(), 20);
}

TEST_F(DevicePages, APageNarrowerThanItsRowsScrollsThemAcross) {
    ReadDevice();
    frame_->SetClientSize(600, 260);
    CPageDlg* page = OpenPage(wxT("Scanning"));
    page->SetSize(frame_->GetClientSize());
    widgettest::Pump(30);
    // As wide as its rows: no bar across, the rows start at the left edge.
    ASSERT_GE(page->GetClientSize().x, page->GetMinimumWidth());
    EXPECT_FALSE(page->IsScrollBarAcrossShown());
    auto* timeout = RowOf<CEditRangeControl>(wxT("SCNTMO"));
    ASSERT_NE(timeout, nullptr);
    auto labelX = [&] { return pagetest::PagePosition(page, timeout->GetLabel()).x; };
    auto valueRight = [&] { return pagetest::PageRect(page, timeout->GetEdit()).GetRight(); };
    const int x0 = labelX();

    // Narrower than its rows (a pane beside an image panel): the rows keep their
    // width and the bar across reaches every part of them.
    const int narrow = page->GetMinimumWidth() - 120;
    page->SetSize(narrow, 260);
    ASSERT_TRUE(widgettest::WaitUntil([&] { return page->GetClientSize().x < page->GetMinimumWidth(); }));
    widgettest::Pump(20);
    ASSERT_TRUE(page->IsScrollBarAcrossShown());
    EXPECT_EQ(page->GetLayoutWidth(), page->GetMinimumWidth());
    EXPECT_EQ(page->GetScrollBarAcross().maximum + 1, page->GetMinimumWidth());
    EXPECT_EQ(page->GetScrollBarAcross().page, page->GetClientSize().x);
    EXPECT_EQ(labelX(), x0);
    EXPECT_GT(valueRight(), page->GetClientSize().x) << "the row reaches past the page's edge";

    page->ScrollAcross(ScrollRequest::LineDown);
    EXPECT_EQ(page->GetScrollPositionAcross(), 20);
    EXPECT_EQ(labelX(), x0 - 20);
    // A tilted wheel, over a row's own window too, moves the rows a line across
    // and leaves them where they are up and down.
    auto tilt = [](wxWindow* over, int rotation) {
        wxMouseEvent e(wxEVT_MOUSEWHEEL);
        e.m_wheelRotation = rotation;
        e.m_wheelDelta = 120;
        e.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
        e.SetEventObject(over);
        over->ProcessWindowEvent(e);
    };
    tilt(timeout->GetEdit(), 120);
    EXPECT_EQ(page->GetScrollPositionAcross(), 40);
    EXPECT_EQ(page->GetScrollPosition(), 0);
    tilt(page, -120);
    EXPECT_EQ(page->GetScrollPositionAcross(), 20);
    EXPECT_EQ(labelX(), x0 - 20);
    page->ScrollAcross(ScrollRequest::Bottom);
    EXPECT_EQ(page->GetScrollPositionAcross(), page->GetMinimumWidth() - page->GetClientSize().x);
    EXPECT_LE(valueRight(), page->GetClientSize().x) << "at the bar's end the row shows whole";
    // Up and down stay where they are; the rows keep their place across.
    const int across = page->GetScrollPositionAcross();
    page->Scroll(ScrollRequest::LineDown);
    EXPECT_EQ(page->GetScrollPositionAcross(), across);
    EXPECT_EQ(labelX(), x0 - across);

    // Wide again: the bar goes and the rows come back to the left edge.
    page->SetSize(frame_->GetClientSize());
    ASSERT_TRUE(widgettest::WaitUntil([&] { return !page->IsScrollBarAcrossShown(); }));
    EXPECT_EQ(page->GetScrollPositionAcross(), 0);
    EXPECT_EQ(labelX(), x0);
}

TEST_F(DevicePages, ANarrowPageLaysEveryRowAndTileOutInsideTheWidthItScrollsTo) {
    ReadDevice();
    std::vector<CPageXmlInfo*> pages;
    for (const auto& [name, page] : cfg_->GetPageDescription()->Pages()) pages.push_back(page);
    frame_->SetClientSize(200, 300);
    for (CPageXmlInfo* info : pages) {
        SCOPED_TRACE(info->m_name.utf8_string());
        CPageDlg* page = OpenPage(info->m_name);
        page->SetSize(frame_->GetClientSize());
        widgettest::Pump(20);
        // Each bar's page is the client area as it is once the other bar came or went.
        if (page->IsScrollBarAcrossShown()) {
            EXPECT_EQ(page->GetScrollBarAcross().page, page->GetClientSize().x);
            EXPECT_EQ(page->GetScrollBarAcross().maximum + 1, page->GetLayoutWidth());
        }
        if (page->IsScrollBarShown()) {
            EXPECT_EQ(page->GetScrollBar().page, page->GetClientSize().y);
        }
        // Whatever the page's width, its bar across reaches its layout width, and
        // every row window and every tile of its panels lies inside that width.
        const int reach = std::max(page->GetLayoutWidth(), page->GetClientSize().x);
        std::function<void(wxWindow*)> look = [&](wxWindow* w) {
            for (wxWindow* c : w->GetChildren()) {
                if (c->IsTopLevel() || !c->IsShown()) continue;
                const wxRect r = pagetest::PageRect(page, c);
                if (r.width > 0 && r.height > 0 && !dynamic_cast<CPageDlg*>(c)) {
                    EXPECT_LE(r.GetRight() + 1, reach) << c->GetClassInfo()->GetClassName() << " " << c->GetId() << " \""
                                                         << c->GetLabel().utf8_string() << "\" in a page laid out "
                                                         << page->GetLayoutWidth() << " wide";
                }
                if (auto* panel = dynamic_cast<CPanel1D2DStatic*>(c)) {
                    for (const auto& item : panel->List().Items()) {
                        if (item->m_rect.IsEmpty()) continue;
                        EXPECT_LE(r.x + item->m_rect.right, reach)
                            << "tile \"" << item->m_caption.utf8_string() << "\" of a panel " << r.width
                            << " wide, in a page laid out " << page->GetLayoutWidth() << " wide";
                    }
                }
                if (!dynamic_cast<CPageDlg*>(c)) look(c);
            }
        };
        look(page);
        page->DestroyPage();
        widgettest::Pump(5);
    }
}

TEST_F(DevicePages, RowsHiddenByEventsStayHidden) {
    ReadDevice();
    CPageDlg* page = OpenPage(wxT("Scanning"));
    // The scan mode is not "sense": its sensitivity row starts hidden.
    auto* sense = RowOf<CEditSliderRangeControl>(wxT("SENSEN"));
    ASSERT_NE(sense, nullptr);
    EXPECT_FALSE(Item(wxT("SENSEN"))->m_visible);
    EXPECT_FALSE(sense->IsShown());
    EXPECT_FALSE(sense->GetLabel()->IsShown());
    EXPECT_FALSE(sense->GetEdit()->IsShown());

    EXPECT_TRUE(sense->Show(true));
    EXPECT_FALSE(sense->IsShown());
    EXPECT_FALSE(sense->GetEdit()->IsShown());
    CGroupNameXmlInfo* group = Item(wxT("SENSEN"))->m_group;
    group->Show(false);
    group->Show(true);
    EXPECT_FALSE(sense->GetLabel()->IsShown());
    EXPECT_TRUE(RowOf<CEditRangeControl>(wxT("SCNTMO"))->GetEdit()->IsShown());

    // The event that shows it: the row comes back and the page makes room.
    const int height = group->GetHeight();
    Item(wxT("SCNMOD"))->SetValue(wxT("2"));
    widgettest::Pump(20);
    EXPECT_TRUE(sense->IsShown());
    EXPECT_TRUE(sense->GetSlider()->IsShown());
    EXPECT_GT(group->GetHeight(), height);
    pagetest::SaveScreenshot(page, wxT("rows_shown_by_events.png"));
}

TEST_F(DevicePages, AssemblyRowsShowTheirPartsWithTheDeviceRanges) {
    ReadDevice();
    CPageDlg* page = OpenPage(wxT("Scanning"));
    auto* assembly = RowOf<CAssemblyControl>(wxT("TRGTMG"));
    ASSERT_NE(assembly, nullptr);
    CGroupNameXmlInfo* parts = Item(wxT("TRGTMG"))->m_nestedGroup;
    ASSERT_EQ(parts->m_items.size(), 2u);
    EXPECT_EQ(parts->m_items[0]->m_range, wxT("0-30000"));
    EXPECT_EQ(parts->m_items[0]->m_currentValue, wxT("3000"));
    EXPECT_EQ(assembly->GetRowHeight(), parts->GetHeight());
    auto* delay = dynamic_cast<CEditRangeControl*>(parts->m_items[1]->m_control);
    ASSERT_NE(delay, nullptr);
    EXPECT_TRUE(page->IsDescendant(delay->GetLabel()));
    // The nested labels take the page's label column too.
    EXPECT_EQ(delay->GetLabelWidth(), page->GetLabelColumnWidth() - 10);
    EXPECT_EQ(delay->GetLabel()->GetToolTipText(), wxT("TRGTMG "));

    // A part's value makes up the command's value.
    CRangeEdit* edit = delay->GetEdit();
    edit->SelectAll();
    for (wxChar c : wxString(wxT("800"))) edit->TypeChar(c);
    edit->CommitNow();
    EXPECT_EQ(Item(wxT("TRGTMG"))->m_currentValue, wxT("TMO3000DLY800"));
    EXPECT_TRUE(cfg_->UndoList().Contains(Item(wxT("TRGTMG"))));
    EXPECT_TRUE(delay->HasChangedMark());
    EXPECT_EQ(queue_.Texts().back(), wxT("#TRGTMGTMO3000DLY800"));
    // After a save the parts' marks go with the row's.
    Item(wxT("TRGTMG"))->CommitValue();
    EXPECT_FALSE(delay->HasChangedMark());
    // A default put in place reaches the parts.
    Item(wxT("TRGTMG"))->RestoreDefault();
    EXPECT_EQ(delay->GetEdit()->GetValue(), wxT("500"));

    assembly->Enable(false);
    EXPECT_FALSE(edit->IsEnabled());
    assembly->Show(false);
    EXPECT_FALSE(edit->IsShown());
    assembly->Show(true);
    EXPECT_TRUE(edit->IsShown());
}

TEST_F(DevicePages, NavigationNodesMakeTheirPageWindowOnce) {
    ReadDevice();
    struct Case { int kind; bool captions, hides; unsigned long background; int templateId; } cases[] = {
        {0, true, false, 0xF0F0F0, CPageDlg::kTemplateChild},
        {1, false, true, 0xEFEFEF, CPageDlg::kTemplatePopup},
        {2, true, true, 0xEFEFEF, CPageDlg::kTemplateChild},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto node = std::make_unique<CTabPageNodeXmlInfo>(cfg_.get());
        node->m_name = wxT("Beeper");
        CPageDlg* page = GetPageDlg(*node, frame_, 0, c.kind, true);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->ShowsGroupCaptions(), c.captions);
        EXPECT_EQ(page->HidesWhenDeactivated(), c.hides);
        EXPECT_EQ(page->GetTemplateId(), c.templateId);
        EXPECT_EQ(page->GetBackground().GetRGB(), c.background);
        EXPECT_TRUE(page->IsShownOnScreen() || widgettest::WaitUntil([&] { return page->IsShownOnScreen(); }));
        if (c.templateId == CPageDlg::kTemplatePopup) {
            EXPECT_TRUE(page->GetFrame()->IsTopLevel());
            page->Deactivated();
            EXPECT_FALSE(page->GetFrame()->IsShown());
        }
        EXPECT_EQ(GetPageDlg(*node, frame_, 0, c.kind, true), page);  // the same window again, shown
        EXPECT_TRUE(page->IsShown());
        wxWeakRef<CPageDlg> watch(page);
        node.reset();  // the node destroys its window
        widgettest::Pump(20);
        EXPECT_FALSE(watch);
    }
    CTabPageNodeXmlInfo unknown(cfg_.get());
    unknown.m_name = wxT("NoSuchPage");
    EXPECT_EQ(GetPageDlg(unknown, frame_, 0, 0, true), nullptr);
}

TEST_F(DevicePages, TwoNodesOfOnePageShowOneWindowWithItsRows) {
    // A title-column node and a quick entry both name the page (as without a
    // device, where both stand in the column): its rows are made once.
    ReadDevice();
    auto first = std::make_unique<CTabPageNodeXmlInfo>(cfg_.get());
    auto second = std::make_unique<CTabPageNodeXmlInfo>(cfg_.get());
    first->m_name = second->m_name = wxT("Beeper");
    CPageDlg* page = GetPageDlg(*first, frame_, 0, 0, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetPageDlg(*second, frame_, 0, 0, true), page);
    int rows = 0;
    for (CGroupNameXmlInfo* group : page->GetPageDescription()->m_groups)
        for (CCmdNameXmlInfo* item : group->m_items)
            if (auto* row = dynamic_cast<CControlBase*>(item->m_control); row && row->GetLabel())
                rows += page->IsDescendant(row->GetLabel()) ? 1 : 0;
    EXPECT_GT(rows, 0);
    // The window goes with the node that made it, not with the other.
    wxWeakRef<CPageDlg> watch(page);
    second.reset();
    widgettest::Pump(20);
    EXPECT_TRUE(watch);
    first.reset();
    widgettest::Pump(20);
    EXPECT_FALSE(watch);
}
