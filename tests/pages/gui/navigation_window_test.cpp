// The navigation widgets of the handheld's settings under Xvfb: the title column
// in a test host, the tab strip and on/off panel containers on their pages, the
// enable row, the command search and the info grid, against the scanner
// simulator (and, for the column, against the model's offline description).
#include "PageWindowTestSupport.h"

#include "controls/Enable1D2DControl.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/TabNodeMntInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/CmdSearchDlg.h"
#include "pages/ui/PageTabDlg.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabNodeStatic.h"
#include "pages/ui/TabPageNodeDlg.h"
#include "pages/ui/TotalInfoStatic.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

// The left pane's part the tests need: the title column beside the page of the
// chosen node, as the configuration window will show them.
class CNavigationHost : public wxPanel {
public:
    CNavigationHost(wxWindow* parent, ICommandObject* owner) : wxPanel(parent), m_notify(this) {
        m_column = new CCfgTitlePanelStatic(this, 1008);
        m_pages = new wxPanel(this);
        m_column->UseLightBackground();
        m_column->List().UseDarkText();
        m_column->SetNodeImages(wxT("btn_normal.png"), wxT("btn_selected.png"));
        m_column->List().m_owner = owner;
        m_column->List().m_notify = &m_notify;
        Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
            if (e.GetMessage() == kMsgNavNodeChosen) ShowNode(reinterpret_cast<CCfgTitlePanelInfo*>(e.GetWParam()));
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            const wxSize client = GetClientSize();
            const int columnWidth = 240;
            m_column->SetSize(0, 0, columnWidth, client.y);
            m_pages->SetSize(columnWidth, 0, client.x - columnWidth, client.y);
            if (m_page) m_page->SetSize(m_pages->GetClientSize());
            e.Skip();
        });
    }
    bool Load(const wxString& file) { return m_column->List().Load(file); }

    // Message 1183: the node's page takes the right-hand side.
    void ShowNode(CCfgTitlePanelInfo* node) {
        chosen.push_back(node);
        if (!node || !node->m_page) return;
        if (CPageDlg* previous = m_page.get()) {
            previous->ShowPage(false);
            previous->OnPageLeave();
        }
        m_page = GetPageDlg(*node->m_page, m_pages, 0, 0, true);
        if (m_page) m_page->OnPageEnter();
        imageShown[node->m_page->m_name] = node->m_imageFlag;
    }

    CCfgTitlePanelStatic* Column() const { return m_column; }
    CPageDlg* ShownPage() const { return m_page.get(); }
    std::vector<CCfgTitlePanelInfo*> chosen;
    std::map<wxString, bool> imageShown;

private:
    CWindowNavigationNotify m_notify;
    CCfgTitlePanelStatic* m_column = nullptr;
    wxPanel* m_pages = nullptr;
    wxWeakRef<CPageDlg> m_page;
};

// Receives the command search's message 1980.
class CShowSettingTarget : public wxPanel {
public:
    explicit CShowSettingTarget(wxWindow* parent) : wxPanel(parent) {
        Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
            if (e.GetMessage() != kMsgShowSetting) return;
            pages.push_back(*reinterpret_cast<wxString*>(e.GetWParam()));
            items.push_back(reinterpret_cast<CCmdNameXmlInfo*>(e.GetLParam()));
        });
    }
    std::vector<wxString> pages;
    std::vector<CCmdNameXmlInfo*> items;
};

// Swallows the losses of activation of the window it is pushed onto.
class CKeepActive : public wxEvtHandler {
public:
    CKeepActive() {
        Bind(wxEVT_ACTIVATE, [](wxActivateEvent& e) {
            if (e.GetActive()) e.Skip();
        });
    }
};

// Draws the widget as it paints itself, so that the rows, tabs and switches
// record where they stand.
void RenderOnce(CNavWidget* widget) {
    const wxSize size = widget->GetClientSize();
    wxBitmap bitmap(std::max(1, size.x), std::max(1, size.y), 24);
    wxMemoryDC dc(bitmap);
    widget->Render(dc);
}

wxPoint CentreOf(const RowRect& r) { return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

template <class W>
W* FindChild(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren())
        if (auto* found = dynamic_cast<W*>(child)) return found;
    return nullptr;
}

// Shown top-level nodes and the children of expanded ones, in drawing order.
void VisibleNodes(const std::vector<std::unique_ptr<CCfgTitlePanelInfo>>& nodes, std::vector<CCfgTitlePanelInfo*>& out) {
    for (const auto& node : nodes) {
        if (node->m_quick != 0) continue;
        out.push_back(node.get());
        if (node->m_expanded) VisibleNodes(node->m_children, out);
    }
}

bool HasColour(const wxImage& image, unsigned char r, unsigned char g, unsigned char b) {
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b) return true;
    return false;
}

class NavigationWindows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        frame_->SetClientSize(900, 760);
    }
    CNavigationHost* MakeHost(ICommandObject* owner) {
        auto* host = new CNavigationHost(frame_, owner);
        host->SetSize(frame_->GetClientSize());
        widgettest::Pump(20);
        return host;
    }
    // The container a page made for its tab group.
    template <class Container>
    Container* ContainerOf(CPageDlg* page) {
        return FindChild<Container>(page);
    }
};

}  // namespace

TEST_F(NavigationWindows, TheTitleColumnShowsEveryNodesPage) {
    ReadDevice();
    CNavigationHost* host = MakeHost(cfg_.get());
    ASSERT_TRUE(host->Load(wxT("maincfg.xml")));
    CCfgTitlePanelMntInfo& list = host->Column()->List();
    // The default node's page is shown at once.
    ASSERT_EQ(host->chosen.size(), 1u);
    ASSERT_NE(host->ShownPage(), nullptr);
    EXPECT_EQ(host->ShownPage()->GetPageDescription()->m_name, wxT("Scanning"));
    EXPECT_TRUE(host->ShownPage()->IsShown());
    // With a device the quick entries are the quick pane's, not the column's.
    ASSERT_NE(list.m_quick1, nullptr);
    EXPECT_EQ(list.m_quick1->m_page->m_name, wxT("CodeEnable"));
    ASSERT_NE(list.m_quick2, nullptr);
    EXPECT_GE(host->Column()->GetPreferredWidth(), 230);

    // Click every node in turn (children appear below a node once it opens).
    std::vector<wxString> shownPages;
    for (size_t i = 0;; ++i) {
        RenderOnce(host->Column());
        std::vector<CCfgTitlePanelInfo*> visible;
        VisibleNodes(list.m_nodes, visible);
        if (i >= visible.size()) break;
        CCfgTitlePanelInfo* node = visible[i];
        SCOPED_TRACE(node->m_caption.utf8_string());
        // A row below the column's bottom (drawn only in part, or not at all) comes
        // up with the wheel.
        const int bottom = host->Column()->GetClientSize().y;
        for (int turn = 0; turn < 100 && (node->m_rowRect.IsEmpty() || node->m_rowRect.bottom > bottom); ++turn) {
            host->Column()->WheelTurn(-120);
            RenderOnce(host->Column());
        }
        ASSERT_LE(node->m_rowRect.bottom, bottom);
        // A node with children opens at its expander.
        host->Column()->PointerDown(CentreOf(node->HasChildren() ? node->m_expanderRect : node->m_rowRect));
        host->Column()->PointerUp();
        EXPECT_EQ(list.m_selected, node);
        EXPECT_EQ(host->chosen.back(), node);
        if (!node->m_page) continue;
        ASSERT_NE(host->ShownPage(), nullptr);
        EXPECT_EQ(host->ShownPage()->GetPageDescription()->m_name, node->m_page->m_name);
        EXPECT_TRUE(host->ShownPage()->IsShown());
        shownPages.push_back(node->m_page->m_name);
        if (node->m_page->m_name == wxT("Code1D")) pagetest::SaveScreenshot(frame_, wxT("title_column_code1d.png"));
    }
    // The fixed readers' and the OCR reader's nodes find no page in the handheld's file.
    EXPECT_EQ(shownPages, (std::vector<wxString>{wxT("Scanning"), wxT("Beeper"), wxT("Interface"), wxT("Code1D"),
                                                 wxT("Code2D"), wxT("DataFormat"), wxT("DriverLicense"),
                                                 wxT("Script"), wxT("System"), wxT("CompareDefault"),
                                                 wxT("CompareFile")}));
    // Nodes marked ImgShow="hide" tell the host to leave the live image out.
    EXPECT_EQ(host->imageShown, (std::map<wxString, bool>{{wxT("Scanning"), true}, {wxT("Beeper"), true},
                                                          {wxT("Interface"), false}, {wxT("Code1D"), true},
                                                          {wxT("Code2D"), true}, {wxT("DataFormat"), false},
                                                          {wxT("DriverLicense"), false}, {wxT("Script"), false},
                                                          {wxT("System"), true}, {wxT("CompareDefault"), true},
                                                          {wxT("CompareFile"), false}}));
    wxImage shot = pagetest::SaveScreenshot(frame_, wxT("title_column.png"));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(shot.GetSize(), frame_->GetSize());
    EXPECT_TRUE(HasColour(shot, 12, 52, 132));  // the chosen node's button

    // The window can jump to a page shown inside another node's page.
    CCfgTitlePanelInfo* dataFormat = list.SelectByPageName(wxT("Suffix"));
    ASSERT_NE(dataFormat, nullptr);
    EXPECT_EQ(dataFormat->m_page->m_name, wxT("DataFormat"));
    auto* strip = ContainerOf<CPageTabExDlg>(host->ShownPage());
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->GetCurrentPage(), nullptr);
    EXPECT_EQ(strip->GetCurrentPage()->GetPageDescription()->m_name, wxT("Suffix"));
}

TEST_F(NavigationWindows, WithoutADeviceTheColumnLeavesOutWhatNeedsOne) {
    CSaveCfg offline;
    offline.SetOnline(0);
    offline.SetOfflineModel(&model_);
    ASSERT_TRUE(offline.GetDeviceCommands()->LoadFile(wxT("HS100Config.xml")));
    ASSERT_TRUE(offline.LoadEventDescriptions());
    ASSERT_TRUE(offline.GetPageDescription()->Load(wxT("pageinfo.xml")));
    CNavigationHost* host = MakeHost(&offline);
    ASSERT_TRUE(host->Load(wxT("maincfg.xml")));
    std::vector<wxString> keys;
    for (const auto& node : host->Column()->List().m_nodes) keys.push_back(node->m_key);
    EXPECT_EQ(keys, (std::vector<wxString>{wxT("Scanning"), wxT("Beeper"), wxT("Interface"), wxT("Symbologies"),
                                           wxT("DataFormat"), wxT("DriverLicense"), wxT("Script"),
                                           wxT("CompareDefault"), wxT("CompareFile"), wxT("QuickScanning")}));
    ASSERT_NE(host->ShownPage(), nullptr);
    EXPECT_EQ(host->ShownPage()->GetPageDescription()->m_name, wxT("Scanning"));
    wxImage shot = pagetest::SaveScreenshot(frame_, wxT("title_column_offline.png"));
    ASSERT_TRUE(shot.IsOk());
    host->Destroy();
    widgettest::Pump(20);
}

TEST_F(NavigationWindows, TheTabStripSwitchesPages) {
    ReadDevice();
    CPageDlg* page = OpenPage(wxT("DataFormat"));
    auto* container = ContainerOf<CPageTabExDlg>(page);
    ASSERT_NE(container, nullptr);
    CTabNodeStatic* strip = container->GetStrip();
    ASSERT_EQ(strip->List().m_nodes.size(), 3u);
    // The first tab's page is shown below the strip, centred at its own width.
    CPageDlg* prefix = container->GetCurrentPage();
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->GetPageDescription()->m_name, wxT("Prefix"));
    EXPECT_TRUE(prefix->IsShown());
    EXPECT_GE(prefix->GetPosition().y, strip->GetRect().GetBottom());
    EXPECT_EQ(prefix->GetSize().x, std::min(prefix->GetPreferredWidth(), container->GetClientSize().x));
    EXPECT_GE(container->GetContainerHeight(), ScaleToScreen(280));

    RenderOnce(strip);
    CTabNodeInfo* suffixTab = strip->List().m_nodes[1].get();
    EXPECT_TRUE(strip->Click(CentreOf(suffixTab->m_rect)));
    ASSERT_EQ(container->GetCurrentTab(), suffixTab);
    CPageDlg* suffix = container->GetCurrentPage();
    ASSERT_NE(suffix, nullptr);
    EXPECT_EQ(suffix->GetPageDescription()->m_name, wxT("Suffix"));
    EXPECT_TRUE(suffix->IsShown());
    EXPECT_FALSE(prefix->IsShown());
    wxImage shot = pagetest::SaveScreenshot(page, wxT("tab_strip_suffix.png"));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(HasColour(shot, 12, 52, 132));  // the chosen tab

    // Between the tabs: the selection goes, the page stays.
    EXPECT_FALSE(strip->Click(wxPoint(suffixTab->m_rect.left - 2, suffixTab->m_rect.top + 2)));
    EXPECT_EQ(container->GetCurrentPage(), suffix);

    // A tab whose page shows nothing keeps the previous tab and page.
    CTabNodeInfo* conversionTab = strip->List().m_nodes[2].get();
    for (CGroupNameXmlInfo* group : conversionTab->m_page->m_page->m_groups)
        for (CCmdNameXmlInfo* item : group->m_items) {
            item->m_visible = false;
            if (item->m_control) item->m_control->Show(false);
        }
    container->ShowTab(conversionTab);
    EXPECT_EQ(container->GetCurrentTab(), suffixTab);
    EXPECT_EQ(container->GetCurrentPage(), suffix);
    EXPECT_TRUE(suffix->IsShown());
    for (CGroupNameXmlInfo* group : conversionTab->m_page->m_page->m_groups)
        for (CCmdNameXmlInfo* item : group->m_items) {
            item->m_visible = true;
            if (item->m_control) item->m_control->Show(true);
        }
    // "Full": the page fills the container's width.
    RenderOnce(strip);
    EXPECT_TRUE(strip->Click(CentreOf(conversionTab->m_rect)));
    ASSERT_EQ(container->GetCurrentTab(), conversionTab);
    EXPECT_EQ(container->GetCurrentPage()->GetSize().x, container->GetClientSize().x);
    pagetest::SaveScreenshot(page, wxT("tab_strip_conversion_full.png"));
    page->DestroyPage();
    widgettest::Pump(10);
}

TEST_F(NavigationWindows, PanelSwitchesWriteAndFramesOpenTheirPage) {
    ReadDevice();
    CPageDlg* page = OpenPage(wxT("Code1D"));
    auto* container = ContainerOf<CPageTabDlg>(page);
    ASSERT_NE(container, nullptr);
    CPanel1D2DStatic* panel = container->GetPanel();
    CPanel1D2DMntInfo& list = panel->List();
    ASSERT_EQ(list.Items().size(), 16u);
    EXPECT_EQ(container->GetContainerHeight(), list.Header().m_height + 6 * list.Items()[0]->m_height);
    EXPECT_EQ(panel->GetSize(), container->GetClientSize());
    RenderOnce(panel);

    // Code 11 is off at the device: its switch turns it on.
    CPanel1D2DInfo* code11 = list.Item(9);
    ASSERT_EQ(code11->m_commandName, wxT("C11ENA"));
    ASSERT_EQ(code11->m_onState, 0);
    EXPECT_TRUE(panel->Click(CentreOf(code11->m_switchRect), false));
    CCmdNameXmlInfo* c11 = Item(wxT("C11ENA"));
    EXPECT_EQ(c11->m_currentValue, wxT("1"));
    EXPECT_TRUE(cfg_->UndoList().Contains(c11));
    std::vector<wxString> queued = queue_.Texts();
    ASSERT_EQ(queued, std::vector<wxString>{wxT("#C11ENA1")});
    sim_.ClearReceived();
    std::vector<CommandReplyItem> reply;
    ASSERT_TRUE(cfg_->SendCommand(queued[0], wxT(""), reply, true));
    EXPECT_EQ(Bodies(), std::vector<std::string>{"#C11ENA1;"});
    wxImage shot = pagetest::SaveScreenshot(page, wxT("panel_code1d.png"));
    ASSERT_TRUE(shot.IsOk());

    // The frame opens the item's page as a popup on the screen.
    const wxPoint frameSpot(code11->m_frameRect.right - 4, (code11->m_frameRect.top + code11->m_frameRect.bottom) / 2);
    EXPECT_TRUE(panel->Click(frameSpot, false));
    CPageDlg* popup = GetPageDlg(*code11->m_page, container, 0, 1, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTemplateId(), CPageDlg::kTemplatePopup);
    EXPECT_TRUE(popup->HidesWhenDeactivated());
    EXPECT_EQ(popup->GetPageDescription()->m_name, wxT("Code11"));
    wxWindow* popupFrame = popup->GetFrame();
    EXPECT_TRUE(popupFrame->IsShown());
    // Without a window manager the popup loses its activation whenever the
    // display moves the focus: the test holds it open until it has its picture.
    CKeepActive keepActive;
    popupFrame->PushEventHandler(&keepActive);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxRect placed = popupFrame->GetScreenRect();
    // As wide as the settings pane makes the page (its rows' indent and spins
    // included), never narrower than its rows are laid out.
    const int width = std::max({popup->GetValueColumnWidth() + popup->GetLabelColumnWidth() + 20,
                                popup->GetPreferredWidth(), popup->GetMinimumWidth()});
    EXPECT_EQ(popup->GetSize(), wxSize(width, std::min(popup->GetContentHeight() + 4, screen.height)));
    for (wxWindow* row : popup->GetChildren())
        if (row->IsShown()) {
            EXPECT_LE(row->GetRect().GetRight() + 1, popup->GetClientSize().x) << row->GetClassInfo()->GetClassName();
        }
    EXPECT_TRUE(screen.Contains(placed));
    EXPECT_EQ(popup->GetScreenPosition(), wxPoint(screen.width / 2 - popup->GetSize().x / 2,
                                                  screen.height / 2 - popup->GetSize().y / 2));
    ASSERT_TRUE(widgettest::WaitUntil([&] { return popupFrame->IsShownOnScreen(); }));
    // The page draws its own background: one that never got its size in the
    // popup window would draw nothing.
    wxImage popupShot = pagetest::SaveScreenshot(popup, wxT("panel_popup_code11.png"));
    ASSERT_TRUE(popupShot.IsOk());
    EXPECT_TRUE(HasColour(popupShot, 239, 239, 239));
    popupFrame->PopEventHandler();
    popup->Deactivated();
    EXPECT_FALSE(popupFrame->IsShown());

    // The header turns every code on, then every code off.
    RenderOnce(panel);
    ASSERT_EQ(list.Header().m_onState, 0);
    const wxPoint header = CentreOf(list.Header().m_switchRect);
    EXPECT_TRUE(panel->Click(header, false));
    for (size_t i = 0; i < list.Items().size(); ++i) EXPECT_EQ(list.Item(i)->SettingItem()->m_currentValue, wxT("1"));
    RenderOnce(panel);
    EXPECT_EQ(list.Header().m_onState, 1);
    EXPECT_TRUE(panel->Click(header, false));
    for (size_t i = 0; i < list.Items().size(); ++i) EXPECT_EQ(list.Item(i)->SettingItem()->m_currentValue, wxT("0"));

    // Restoring the group's defaults reaches the pages of the panel's items.
    CGroupNameXmlInfo* tabs = nullptr;
    for (CGroupNameXmlInfo* group : page->GetPageDescription()->m_groups)
        if (group->m_isTabGroup) tabs = group;
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->FindCommand(wxT("c11min")), Item(wxT("C11MIN")));
    tabs->RestoreDefaults();
    EXPECT_EQ(c11->m_currentValue, c11->m_defaultValue);
    EXPECT_EQ(Item(wxT("C12ENA"))->m_currentValue, wxT("1"));
    page->DestroyPage();
    widgettest::Pump(10);
}

TEST_F(NavigationWindows, TheEnableRowWritesItsSwitches) {
    ReadDevice();
    CPageDlg* page = OpenPage(wxT("CodeEnable"));
    auto* row = RowOf<C1D2DEnableControl>(wxT("ALL2DE"));
    ASSERT_NE(row, nullptr);
    C1D2DEnableStatic* panel = row->GetPanel();
    ASSERT_NE(panel, nullptr);
    C1D2DEnableMntInfo& list = panel->List();
    ASSERT_EQ(list.Items().size(), 9u);
    EXPECT_EQ(row->GetRowHeight(), list.Header().m_height + 3 * list.Items()[0]->m_height);
    EXPECT_EQ(panel->GetSize().y, row->GetRowHeight());
    RenderOnce(panel);

    C1D2DEnableInfo* microQr = list.Item(1);
    ASSERT_EQ(microQr->m_commandName, wxT("MQRENA"));
    EXPECT_TRUE(panel->Press(CentreOf(microQr->m_switchRect)));
    EXPECT_EQ(Item(wxT("MQRENA"))->m_currentValue, wxT("1"));
    EXPECT_TRUE(cfg_->UndoList().Contains(Item(wxT("MQRENA"))));
    EXPECT_EQ(queue_.Texts(), std::vector<wxString>{wxT("#MQRENA1")});
    // A double click only selects.
    panel->DoubleClick(CentreOf(microQr->m_switchRect));
    EXPECT_EQ(Item(wxT("MQRENA"))->m_currentValue, wxT("1"));
    wxImage shot = pagetest::SaveScreenshot(page, wxT("enable_row_2d.png"));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(HasColour(shot, 235, 235, 235));
    page->DestroyPage();
    widgettest::Pump(10);
}

TEST_F(NavigationWindows, TheEnableRowsKeepTheirTilesLeastWidthInANarrowPage) {
    // The code tiles at the width their captions need, however narrow the pane: the
    // page keeps its rows that wide and scrolls across.
    ReadDevice();
    CPageDlg* page = OpenPage(wxT("CodeEnable"));
    page->SetSize(0, 0, 200, 500);
    widgettest::Pump(30);
    ASSERT_LT(page->GetClientSize().x, page->GetMinimumWidth());
    for (const wchar_t* command : {L"ALL1DE", L"ALL2DE"}) {
        SCOPED_TRACE(wxString(command).ToStdString());
        auto* row = RowOf<C1D2DEnableControl>(command);
        ASSERT_NE(row, nullptr);
        C1D2DEnableStatic* panel = row->GetPanel();
        wxClientDC dc(panel);
        CDcNavPainter painter(dc);
        const int least = panel->List().LeastWidth(painter);
        EXPECT_GE(row->GetValueWidth(), least);
        EXPECT_GE(panel->GetSize().x, least);
    }
    EXPECT_GT(page->GetScrollBarAcross().maximum + 1, page->GetClientSize().x);
    page->DestroyPage();
    widgettest::Pump(10);
}

TEST_F(NavigationWindows, TheSearchAsksItsWindowToShowTheSetting) {
    ReadDevice();
    // Page captions are texts of the navigation files' keys.
    CLanguageXmlInfo texts;
    ASSERT_TRUE(texts.Load());
    CLanguageXmlInfo::SetActive(&texts);
    auto* target = new CShowSettingTarget(frame_);
    auto* search = new CCmdSearchDlg(target, cfg_.get());
    EXPECT_FALSE(search->IsShown());
    EXPECT_GT(search->GetSettingsTree()->GetCount(), 20u);
    std::vector<wxString> roots;
    wxTreeItemIdValue rootCookie;
    for (wxTreeItemId id = search->GetSettingsTree()->GetFirstChild(search->GetSettingsTree()->GetRootItem(), rootCookie);
         id.IsOk(); id = search->GetSettingsTree()->GetNextSibling(id))
        roots.push_back(search->GetSettingsTree()->GetItemText(id));
    EXPECT_NE(std::find(roots.begin(), roots.end(), TranslateText(wxT("ID_NAV_SYSTEM"), wxT("?"))), roots.end());
    EXPECT_EQ(search->GetSearchButton()->GetLabel(), wxT("查找"));
    search->ShowAt(frame_->GetScreenPosition() + wxPoint(40, 40));
    widgettest::Pump(30);

    search->GetSearchEdit()->ChangeValue(wxT("  pwr "));
    search->Search();
    wxListCtrl* results = search->GetResultList();
    ASSERT_EQ(results->GetItemCount(), 5);
    // Settings and groups in the table's language, not the descriptions' FriendlyText.
    EXPECT_EQ(results->GetItemText(0), wxString(L"(PWRLED)电源指示灯_电源管理"));
    EXPECT_EQ(results->GetItemText(4), wxString(L"(BEPPWR)上电提示音_提示音"));
    wxImage shot = pagetest::SaveScreenshot(search, wxT("command_search.png"));
    ASSERT_TRUE(shot.IsOk());

    // A double click on the first row (the list reports it as an activation).
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, results->GetId());
    activated.SetEventObject(results);
    activated.m_itemIndex = 0;
    results->GetEventHandler()->ProcessEvent(activated);
    ASSERT_EQ(target->pages, std::vector<wxString>{wxT("System")});
    EXPECT_EQ(target->items, std::vector<CCmdNameXmlInfo*>{Item(wxT("PWRLED"))});
    EXPECT_FALSE(search->IsShown());

    // A setting chosen in the tree searches for its mnemonic.
    wxTreeCtrl* tree = search->GetSettingsTree();
    wxTreeItemIdValue cookie;
    wxTreeItemId node = tree->GetFirstChild(tree->GetRootItem(), cookie);
    while (node.IsOk() && !search->TreeItem(node)) {
        wxTreeItemIdValue inner;
        wxTreeItemId child = tree->GetFirstChild(node, inner);
        node = child.IsOk() ? child : tree->GetNextSibling(node);
    }
    ASSERT_TRUE(node.IsOk());
    search->SelectTreeItem(node);
    EXPECT_EQ(search->GetSearchEdit()->GetValue(), search->TreeItem(node)->m_commandName);
    EXPECT_GE(results->GetItemCount(), 1);
    search->Deactivated();
    EXPECT_TRUE(search->GetSearchEdit()->GetValue().empty());
    EXPECT_EQ(results->GetItemCount(), 0);
    search->Destroy();
    widgettest::Pump(10);
    CLanguageXmlInfo::SetActive(nullptr);
}

TEST_F(NavigationWindows, TheInfoGridShowsItsRows) {
    auto* holder = new wxPanel(frame_);  // a frame stretches a lone child
    holder->SetSize(frame_->GetClientSize());
    auto* grid = new CTotalInfoStatic(holder, wxID_ANY, wxPoint(10, 10), wxSize(320, 190));
    grid->SetInfoText(wxT("Total:120\r\n\r\nSuccess: 118\r\n:skipped\r\ntime:12:30:05\r\nRate:98.33\r\nAverage:41"));
    widgettest::Pump(20);
    RenderOnce(grid);
    ASSERT_EQ(grid->Rows().Count(), 5u);
    EXPECT_EQ(grid->Rows().Row(2).caption, wxT("time:"));
    EXPECT_EQ(grid->Rows().Row(2).value, wxT("12:30:05"));
    EXPECT_EQ(grid->State().rowHeight, 36);
    EXPECT_EQ(grid->Rows().Row(4).bottom, 190);
    wxImage shot = pagetest::SaveScreenshot(grid, wxT("info_grid.png"));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(HasColour(shot, 227, 227, 227));  // the name column
    holder->Destroy();
}
