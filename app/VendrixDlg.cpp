#include "app/VendrixDlg.h"
#ifdef VENDRIX_HAVE_BATCH_UI
#include "batch/ui/CmdDlg.h"
#include "batch/ui/CmdOnLineDlg.h"
#include "batch/ui/DeviceStatisticsMntDlg.h"
#include "devices/DeviceMonitoringSelectDlg.h"
#endif

#include "connection/DeviceMnt.h"
#include "connection/DeviceRecord.h"
#include "connection/NetDiscovery.h"
#include "connection/SaveCfg.h"
#include "pages/library/MultipleConfiguration.h"
#include "shell/Globals.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "app/AboutDlg.h"
#include "app/MainIds.h"
#include "app/MainWindowGlobals.h"
#include "shell/ui/TextMeasure.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/fontenum.h>

namespace {
// COLORREF values (0x00BBGGRR) as colours.
wxColour FromColorRef(unsigned long c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

struct PageButtonDef {
    int id;
    const wchar_t* key;
    const wchar_t* text;
    const wchar_t* selected;
    const wchar_t* normal;
};
const PageButtonDef kPageButtons[] = {
    {IDB_HOME, L"ID_PAGE_FIRST", L"主页", L"home_selected.png", L"home_normal.png"},
    {IDB_OPTIONS_MENU, L"IDS_TOOLBAR_VIEW", L"选项", L"option_selected.png", L"option_normal.png"},
    {IDB_TOOLS_MENU, L"IDS_TOOLBAR_TOOLBAR", L"工具", L"option_selected.png", L"option_normal.png"},
    {IDB_MONITORING, L"ID_MENU_STATISTICS", L"分析统计", L"statistics_selected.png", L"statistics_normal.png"},
    {IDB_BATCH_MENU, L"IDS_TOOLBAR_BAT_SET", L"设备批量设置", L"batch settings_selected.png",
     L"batch settings_normal.png"},
    {IDB_PASSWORD_EDIT, L"ID_TEXT_DEVICE_PWD_EDT", L"密码修改", L"option_selected.png", L"option_normal.png"},
    {IDB_UNLOCK, L"ID_BTN_UNLOCK", L"解锁", L"option_selected.png", L"option_normal.png"},
    {IDB_LOCK, L"ID_BTN_LOCK", L"锁定", L"option_selected.png", L"option_normal.png"},
    {IDB_DEVICE_LIBRARY, L"ID_TEXT_LIB_OUT", L"配置库", L"quick settings_selected.png", L"quick settings_normal.png"},
    {IDB_DEVICE_QUICK, L"ID_DEVICE_QUICK", L"快速配置", L"quick settings_selected.png", L"quick settings_normal.png"},
    {IDB_DEVICE_PARAMETERS, L"ID_PARA_CFG", L"参数配置", L"advanced setting_selected.png",
     L"advanced setting_normal.png"},
    {IDB_OFFLINE_CFG, L"ID_STRING_OFFLINE_CFG", L"离线设置", L"advanced setting_selected.png",
     L"advanced setting_normal.png"},
};

const int kResizeMinWidth = 800, kResizeMinHeight = 600;
}  // namespace

int g_smallScreen = 0;
int g_baseFontHeight = 14;
wxString g_fontFaceName;
wxFont g_largeFont, g_boldFont, g_largeBoldFont, g_defaultBoldFont, g_smallFont, g_secondDefaultFont;

// >>> home page content: the factory the program installs (none in the window tests).
static std::function<wxWindow*(wxWindow*)>& HomeContentFactory() {
    static std::function<wxWindow*(wxWindow*)> factory;
    return factory;
}

CHomePagePlaceholder::CHomePagePlaceholder(wxWindow* parent) : CHalvorBasePage(parent, 158) {
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        if (e.GetMessage() != WM_HOME_REFRESH) {
            e.Skip();
            return;
        }
        ++m_refreshRequests;
        m_lastRefreshDelay = int(e.GetWParam());
        // >>> home page content: the device list refreshes itself.
        if (m_content) PostPrivateMessage(m_content, WM_HOME_REFRESH, e.GetWParam(), 0);
    });
    // >>> home page content: made by the installed factory, as large as the page.
    if (HomeContentFactory()) {
        m_content = HomeContentFactory()(this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            if (m_content) m_content->SetSize(GetClientSize());
            e.Skip();
        });
    }
}

void CHomePagePlaceholder::SetContentFactory(std::function<wxWindow*(wxWindow*)> factory) {
    HomeContentFactory() = std::move(factory);
}

static DeviceWindowFactory& DeviceFactory() {
    static DeviceWindowFactory factory;
    return factory;
}

void CVendrixDlg::SetDeviceWindowFactory(DeviceWindowFactory factory) { DeviceFactory() = std::move(factory); }

bool CVendrixDlg::HasDeviceWindowFactory() { return static_cast<bool>(DeviceFactory()); }

void CVendrixDlg::SetGroupPage(CHalvorBase* page) {
    // The page on show is never swapped under the dispatcher.
    if (m_groupPage && m_dispatcher.CurrentPage() == m_groupPage.get()) {
        if (page) page->Window()->Destroy();
        return;
    }
    m_groupPage.reset();
    if (page) m_groupPage = std::make_unique<CDeviceWindowPage>(page);
}

IMainPage* CVendrixDlg::CreateDeviceWindow(const DeviceRecordPtr& record, bool online, int command,
                                           int* readFailure) {
    if (readFailure) *readFailure = 0;
    if (!DeviceFactory()) return nullptr;
    CHalvorBase* page = DeviceFactory()(this, record, online, command, readFailure);
    if (!page) return nullptr;
    page->Window()->Hide();
    m_devicePage = std::make_unique<CDeviceWindowPage>(page);
    // The library button names the new window's library (enabled or not).
    RefreshConfigLibraryButton();
    return m_devicePage.get();
}

bool CVendrixDlg::DeviceIsNotRfidReader() {
    CSaveCfg* command = m_devicePage ? m_devicePage->CommandObject() : nullptr;
    const DeviceRecord* record = command ? command->GetDeviceRecord() : nullptr;
    return record && record->IsNotRfidReader();
}

bool CVendrixDlg::DeviceLibraryHasEntries() {
    const CDeviceMainDlg* window = m_devicePage ? m_devicePage->DeviceDialog() : nullptr;
    return window && window->Library() && window->Library()->Count() > 0;
}

CVendrixDlg::CVendrixDlg()
    : CHalvorBaseDlg(nullptr, 102, wxT("Vendrix-Halvor"), wxDefaultPosition, wxDefaultSize,
                     wxBORDER_NONE | wxMINIMIZE_BOX) {
    g_mainWindow = this;
    // The configuration library's changes of an enable flag relabel the library button.
    CMultipleConfigurationMnt::SetLibraryButtonRefresher([this] { RefreshConfigLibraryButton(); });
    const wxImage logo = skin::ResourceBitmap(4137);
    if (logo.IsOk()) m_titleStripHeight = logo.GetHeight();
    SetMinSize(wxSize(kResizeMinWidth, kResizeMinHeight));
    Bind(wxEVT_PRIVATE_MESSAGE, &CVendrixDlg::OnPrivateMessage, this);
    Bind(wxEVT_MENU, &CVendrixDlg::OnMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &CVendrixDlg::OnClose, this);
    Bind(wxEVT_PAINT, &CVendrixDlg::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_MOTION, &CVendrixDlg::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &CVendrixDlg::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CVendrixDlg::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragEdge = 0; });
}

CVendrixDlg::~CVendrixDlg() {
    OnDestroy();
    if (CLanguageXmlInfo::Active() == &m_language) CLanguageXmlInfo::SetActive(nullptr);
    if (g_mainWindow == this) g_mainWindow = nullptr;
    CMultipleConfigurationMnt::SetLibraryButtonRefresher(nullptr);
}

bool CVendrixDlg::OnInitDialog() {
    g_mainDc = new wxClientDC(this);
    wxRect work = wxDisplay(0u).GetClientArea();
    g_screenWidth = work.GetWidth();
    g_screenHeight = work.GetHeight();
    if (g_screenWidth < 801) g_smallScreen = 1;
    SetTitle(wxT("Vendrix-Halvor"));
    skin::SetProgramIcon(this);
    SetSize(50, 50, std::max(g_screenWidth - 100, kResizeMinWidth), std::max(g_screenHeight - 100, kResizeMinHeight));

    LoadResources();
    CreateFonts();
    InitLayoutMetricsFromFonts();
    SetFont(g_defaultFont);
    m_pageStripHeight = PageStripHeightFor(g_screenWidth);

    m_titleStrip = new CSkinButtonsStatic(this, 1000);
    m_pageStrip = new CSkinButtonsStatic(this, 1001);
    m_windowStrip = new CSkinButtonsStatic(this, 1003);
    CreateButtons();
    m_dispatcher.UpdateButtonVisibility(false);
    CreateHomePage();

    // Arrivals of serial and HID interfaces come from the udev monitor's thread.
    m_deviceMonitor.Start([this](DeviceChange change, const std::string& devnode) {
        CallAfter([this, change, devnode] { OnDeviceChange(change, devnode); });
    });

    SelectButton(IDB_HOME);
    RecalcLayout();
    PostPlacement(kPlacementMaximise);
    PostPrivateMessage(m_home, WM_HOME_REFRESH, 0, 0);
    return true;
}

bool CVendrixDlg::LoadResources() {
    if (!m_language.Load()) {
        CLanguageXmlInfo::SetActive(&m_language);
        ShowMessageBox(TranslateText(wxT("ID_INIT_ERROR_RC"), wxT("打开资源文件失败,请确认程序是否正常安装!")), MB_OK);
        return false;
    }
    CLanguageXmlInfo::SetActive(&m_language);
    m_dispatcher.SetLocked(m_language.m_toolSettings.interfaceLocked != 0);
    if (!CDeviceMnt::Instance()->Load(ProgramFolder() + wxT("Config/devicesinfo.xml"), m_language.m_languageCode)) {
        ShowMessageBox(TranslateText(wxT("ID_DEVICE_LOAD_ERROR"), wxT("导入配置文件失败!")), MB_OK);
        return false;
    }
    return true;
}

void CVendrixDlg::CreateFonts() {
    const bool smallScreen = g_screenWidth < 801;
    wxString face;
    int baseHeight;
    face = skin::DesignedFontFace();
    if (!face.empty()) {
        baseHeight = smallScreen ? 14 : 18;
    } else {
        face = skin::InterfaceFontFace();
        baseHeight = smallScreen ? 14 : 16;
    }
    g_baseFontHeight = baseHeight;
    g_fontFaceName = face;
    const int W = g_screenWidth, H = g_screenHeight;
    const struct {
        int height;
        bool bold;
    } table[9] = {{18, false},
                  {18, true},
                  {22, true},
                  {ScaledFontHeight(16, 18, W, H), false},
                  {ScaledFontHeight(16, 18, W, H), true},
                  {ScaledFontHeight(14, 16, W, H), false},
                  {ScaledFontHeight(16, 18, W, H), false},
                  {ScaledFontHeight(16, 18, W, H), false},
                  {ScaledFontHeight(18, 0, W, H), false}};
    for (int i = 0; i < 9; ++i) {
        m_fonts[i] = wxFont(wxFontInfo().FaceName(face).Bold(table[i].bold));
        SetFontPixelHeight(m_fonts[i], table[i].height);
    }
    g_largeFont = m_fonts[0];
    g_boldFont = m_fonts[1];
    g_largeBoldFont = m_fonts[2];
    g_defaultFont = m_fonts[3];
    g_defaultBoldFont = m_fonts[4];
    g_smallFont = m_fonts[5];
    g_secondDefaultFont = m_fonts[6];
    g_menuFont = m_fonts[7];
    g_skinButtonFont = m_fonts[8];
}

void CVendrixDlg::CreateButtons() {
    const int W = g_screenWidth;
    wxClientDC measure(this);
    measure.SetFont(g_skinButtonFont);
    auto textWidth = [&](const wxString& t) { return measure.GetTextExtent(t).GetWidth(); };
    // Behind the strips' transparent pictures and round corners: the colour of
    // their background piece.
    auto pieceColour = [](int bitmap) {
        const wxImage piece = skin::ResourceBitmap(bitmap);
        if (!piece.IsOk()) return wxColour(240, 240, 240);
        const int x = piece.GetWidth() / 2, y = piece.GetHeight() / 2;
        return wxColour(piece.GetRed(x, y), piece.GetGreen(x, y), piece.GetBlue(x, y));
    };

    // Title strip: the logo is its left piece; the version line beside it.
    m_titleStrip->ReleaseAll();
    m_titleStrip->LoadBitmaps(4137, 4134, 4134);
    m_titleStrip->SetBackgroundColour(pieceColour(4134));
    m_titleStrip->m_textColour = *wxWHITE;
    m_titleStrip->m_selectedTextColour = *wxWHITE;
    m_titleStrip->SetButtonFont(g_skinButtonFont);
    const wxImage logo = skin::ResourceBitmap(4137);
    const int logoWidth = logo.IsOk() ? logo.GetWidth() : 0;
    const wxString version = wxString::Format(wxT("V%s build%04d%02d%02d"), FormatProgramVersion(), 2024, 9, 4);
    m_titleStrip->AddLabel(wxRect(logoWidth, 0, textWidth(version) + 20, m_titleStripHeight), version, 1);

    // Page strip: flat buttons, the selected one in the dark blue with white text.
    m_pageStrip->ReleaseAll();
    m_pageStrip->LoadBitmaps(472, 472, 472);
    m_pageStrip->SetBackgroundColour(pieceColour(472));
    m_pageStrip->m_textColour = FromColorRef(0x84340C);
    m_pageStrip->m_selectedTextColour = FromColorRef(0xFFFFFF);
    m_pageStrip->m_flatSelectedBackground = FromColorRef(0x84340C);
    m_pageStrip->m_flatNormalBackground = FromColorRef(0xF0F0F0);
    m_pageStrip->m_flatColours = true;
    m_pageStrip->m_border = false;
    m_pageStrip->m_selectedBorder = true;
    m_pageStrip->SetButtonFont(g_skinButtonFont);
    const int top = StripScaled(8, W), bottom = m_pageStripHeight - StripScaled(10, W);
    int x = StripScaled(10, W);
    wxRect unlockRect;
    for (const PageButtonDef& b : kPageButtons) {
        const wxString text = TranslateText(b.key, b.text);
        int width = StripScaled(24, W) + textWidth(text) + 20;
        if (b.id == IDB_DEVICE_LIBRARY)
            width = StripScaled(24, W) + 20 +
                    std::max(textWidth(TranslateText(wxT("ID_CFG_MUL_ENABLE"), wxT("配置库(启用)"))),
                             textWidth(TranslateText(wxT("ID_CFG_MUL_DISENABLE"), wxT("配置库(禁用)"))));
        wxRect rect(x, top, width, bottom - top);
        // Lock and unlock share one place; only one of them is ever visible.
        if (b.id == IDB_LOCK && !unlockRect.IsEmpty()) rect = unlockRect;
        if (b.id == IDB_UNLOCK) unlockRect = rect;
        m_pageStrip->AddButton(b.id, wxString(), text, 0, b.normal, b.selected, rect);
        m_pageStrip->ShowButton(b.id, m_dispatcher.ButtonAvailable(b.id));
        if (b.id != IDB_LOCK) x = rect.GetRight() + 1 + StripScaled(2, W);
    }
    m_pageStrip->LayoutButtons();

    // Window strip: help menu, minimise, maximise or restore, close.
    m_windowStrip->ReleaseAll();
    m_windowStrip->LoadBitmaps(4134, 4134, 4134);
    m_windowStrip->SetBackgroundColour(pieceColour(4134));
    m_windowStrip->SetButtonFont(g_skinButtonFont);
    const struct {
        int id;
        const wchar_t* first;
        const wchar_t* second;
        int left;
    } windowButtons[] = {{IDB_HELP_MENU, L"about.png", L"about_select.png", 0},
                         {IDB_MINIMISE, L"min_norm.png", L"min_down.png", 36},
                         {IDB_MAXIMISE, L"max_norm.png", L"max_down.png", 72},
                         {IDB_RESTORE, L"restore_norm.png", L"restore_down.png", 72},
                         {IDB_CLOSE, L"close_norm.png", L"close_down.png", 108}};
    for (const auto& b : windowButtons) {
        m_windowStrip->AddButton(b.id, wxString(), wxString(), 0, wxString(), wxString(), wxRect(b.left, 6, 36, 33));
        m_windowStrip->SetButtonImages(b.id, b.first, b.second, b.second, b.first);
    }
    m_windowStrip->ShowButton(IDB_RESTORE, false);
}

void CVendrixDlg::CreateHomePage() {
    m_home = new CHomePagePlaceholder(this);
    m_homePage = std::make_unique<CWindowPage>(m_home);
    m_dispatcher.SetCurrentPage(m_homePage.get());
    m_home->SetSize(m_pageArea);
    m_home->Show();
}

void CVendrixDlg::RecalcLayout() {
    if (!m_dispatcher.CurrentPage() || !m_titleStrip) return;
    wxRect area(wxPoint(0, 0), GetClientSize());
    area.Deflate(2);
    const bool strips = m_titleStrip->IsShown();
    if (strips) {
        m_titleStrip->SetSize(area.GetLeft(), area.GetTop(), std::max(0, area.GetWidth() - m_windowStripWidth),
                              m_titleStripHeight);
        m_windowStrip->SetSize(area.GetRight() + 1 - m_windowStripWidth, area.GetTop(), m_windowStripWidth,
                               m_titleStripHeight);
        m_pageStrip->SetSize(area.GetLeft(), area.GetTop() + m_titleStripHeight, area.GetWidth(), m_pageStripHeight);
        const int top = area.GetTop() + m_titleStripHeight + m_pageStripHeight;
        area.SetHeight(std::max(0, area.GetBottom() + 1 - top));
        area.SetTop(top);
    }
    m_pageArea = area;
    if (auto* page = dynamic_cast<CWindowPage*>(m_dispatcher.CurrentPage()))
        if (!CHalvorBase::IsFullScreen()) {
            // The page area is painted anew with the page now in it, so nothing of
            // the page shown before stays on the screen.
            page->Page()->Window()->SetSize(m_pageArea);
            page->Page()->Window()->Refresh();
        }
    Refresh(false);
}

void CVendrixDlg::SetFullScreen(bool on) {
    CHalvorBase::SetFullScreen(on);
    auto* page = dynamic_cast<CWindowPage*>(m_dispatcher.CurrentPage());
    if (on) {
        m_savedFullScreenPlacement = GetRect();
        m_titleStrip->Hide();
        m_pageStrip->Hide();
        m_windowStrip->Hide();
        const wxRect screen = wxDisplay(0u).GetGeometry();
        SetSize(screen);
        if (page) {
            page->Page()->SetFullScreen(true);
            page->Page()->Window()->SetSize(wxRect(wxPoint(0, 0), screen.GetSize()));
        }
    } else {
        m_titleStrip->Show();
        m_pageStrip->Show();
        m_windowStrip->Show();
        if (page) page->Page()->SetFullScreen(false);
        SetSize(m_savedFullScreenPlacement);
        RecalcLayout();
    }
}

void CVendrixDlg::PostPlacement(int wParam) { PostPrivateMessage(this, WM_MAIN_PLACEMENT, wParam, 0); }

void CVendrixDlg::OnMainPlacement(intptr_t wParam) {
    if (wParam == kPlacementRestore) m_maximised = true;
    else if (wParam == kPlacementMaximise) m_maximised = false;
    if (m_maximised) {
        if (!m_savedPlacement.IsEmpty()) SetSize(m_savedPlacement);
        m_windowStrip->ShowButton(IDB_MAXIMISE, true);
        m_windowStrip->ShowButton(IDB_RESTORE, false);
        m_maximised = false;
    } else {
        m_savedPlacement = GetRect();
        int display = wxDisplay::GetCount() == 1 ? 0 : wxDisplay::GetFromWindow(this);
        if (display == wxNOT_FOUND) display = 0;
        SetSize(wxDisplay(unsigned(display)).GetClientArea());
        m_windowStrip->ShowButton(IDB_RESTORE, true);
        m_windowStrip->ShowButton(IDB_MAXIMISE, false);
        m_maximised = true;
    }
    m_windowStrip->Refresh();
    RecalcLayout();
}

void CVendrixDlg::OnDeviceChange(DeviceChange change, const std::string& devnode) {
    // The batch page and the batch update dialog take device changes first once they exist.
    if ((change == DeviceChange::Arrival || change == DeviceChange::RemoveComplete) &&
        HandToDeviceArrivalHook(change == DeviceChange::Arrival, devnode))
        return;
    if (change == DeviceChange::Arrival || change == DeviceChange::RemoveComplete) m_devicePending = true;
    m_batch.OnDeviceChange(change == DeviceChange::Arrival, devnode);
    if (m_devicePending) {
        m_devicePending = false;
        if (m_home && m_home->IsShown() && m_dispatcher.CurrentPage() == m_homePage.get() && m_home->m_autoRefresh)
            PostHomeRefresh(1500);
    }
}

void CVendrixDlg::PostHomeRefresh(int delayMs) { PostPrivateMessage(m_home, WM_HOME_REFRESH, delayMs, 0); }

void CVendrixDlg::RequestDiscoveryNow() { g_discoveryRefreshNow = 1; }

IMainPage* CVendrixDlg::OpenCommandConsole() {
    IMainPage* device = DeviceWindow();
    if (device && m_dispatcher.CurrentPage() == device) {
        if (m_deviceConsoleOpener) {
            m_deviceConsoleOpener(this);
        } else {
#ifdef VENDRIX_HAVE_BATCH_UI
            // The device's own worker steps the console: one connection, one thread on it.
            if (CSaveCfg* command = device->CommandObject())
                RunDeviceCommandConsole(this, command, &command->ConsoleSlot());
#endif
        }
        return nullptr;
    }
#ifdef VENDRIX_HAVE_BATCH_UI
    if (!m_consolePage) {
        auto* page = new CCmdDlg(this);
        page->Hide();
        page->SetSize(m_pageArea);
        m_consolePage = page;
        m_consolePageEntry = std::make_unique<CWindowPage>(page);
    }
#endif
    return m_consolePageEntry.get();
}

static std::function<bool(wxWindow*, DeviceRecordList&)>& MonitoringChooser() {
    static std::function<bool(wxWindow*, DeviceRecordList&)> chooser;
    return chooser;
}

void CVendrixDlg::SetMonitoringChooser(std::function<bool(wxWindow*, DeviceRecordList&)> chooser) {
    MonitoringChooser() = std::move(chooser);
}

IMainPage* CVendrixDlg::OpenMonitoringPage() {
#ifdef VENDRIX_HAVE_BATCH_UI
    DeviceRecordList chosen;
    if (MonitoringChooser()) {
        if (!MonitoringChooser()(this, chosen)) return nullptr;
    } else {
        CDeviceMonitoringSelectDlg choice(this);
        if (choice.ShowModal() != wxID_OK) return nullptr;
        chosen = choice.Result();
    }
    if (m_monitorPage) {
        m_monitorPageEntry.reset();
        delete m_monitorPage->Window();  // stops what still runs
        m_monitorPage = nullptr;
    }
    auto* page = new CDeviceStatisticsMntDlg(this);
    page->Hide();
    for (const DeviceRecordPtr& device : chosen) page->AddDevice(device);
    page->SetSize(m_pageArea);
    page->CreateWindows();
    m_monitorPage = page;
    m_monitorPageEntry = std::make_unique<CWindowPage>(page);
    return m_monitorPageEntry.get();
#else
    return nullptr;
#endif
}

void CVendrixDlg::RegisterTool(int id, std::function<int()> run) {
    m_tools[id] = std::move(run);
    if (m_pageStrip) {
        for (const PageButtonDef& b : kPageButtons)
            if (b.id == IDB_HOME || b.id == IDB_OPTIONS_MENU || b.id == IDB_TOOLS_MENU)
                m_pageStrip->ShowButton(b.id, m_dispatcher.ButtonAvailable(b.id));
        m_dispatcher.UpdateButtonVisibility(false);
    }
}

void CVendrixDlg::ShowButton(int id, bool shown) { m_pageStrip->ShowButton(id, shown); }

void CVendrixDlg::SelectButton(int id) {
    m_pageStrip->SelectButton(id);
    // A selected button keeps its normal text colour, which on this strip is the
    // colour of the selected face: the selected page's caption is written white.
    for (CSkinButton* b : m_pageStrip->Buttons()) {
        b->SetTextColours(b->IsSelected() ? m_pageStrip->m_selectedTextColour : m_pageStrip->m_textColour,
                          m_pageStrip->m_selectedTextColour);
        b->Refresh();
    }
}

void CVendrixDlg::ShowMenu(int menuId, const std::optional<ScreenPoint>& at) {
    CSaveCfg* device = m_devicePage ? m_devicePage->CommandObject() : nullptr;
    MenuPlan plan = BuildMenuPlan(menuId, m_dispatcher.PageKind(), m_language.m_isChinese != 0,
                                  m_language.m_toolSettings.testFeatures, device && device->IsOnline());
    KeepAvailable(plan, [this](int id) { return id == ID_CMD_HELP || id == ID_CMD_ABOUT || IsToolAvailable(id); });
    if (plan.items.empty()) return;
    auto* menu = new wxMenu;
    for (int id : plan.items) {
        if (id == 0) {
            menu->AppendSeparator();
            continue;
        }
        auto [key, text] = MenuItemText(id);
        menu->Append(id - kMenuItemIdBase, key.empty() ? text : TranslateText(key, text));
        if (plan.IsGrayed(id)) menu->Enable(id - kMenuItemIdBase, false);
    }
    std::erase_if(m_menus, [](const ShownMenu& m) { return !m.popup; });
    auto owned = std::make_unique<CMenuEx>(this);
    owned->Attach(menu);
    // The items of a pop-up are menu items, not entries of a menu bar: they are
    // measured from their text with margins, and a separator is a thin line.
    owned->MakeOwnerDraw(false);
    const wxPoint where = at ? wxPoint(at->x, at->y) : wxGetMousePosition();
    CMenuExPopup* popup = owned->TrackPopupMenu(where);
    m_menus.push_back({std::move(owned), popup ? MenuExPopupWindow(popup) : nullptr, popup});
}

int CVendrixDlg::AskAdministratorPassword() {
    auto it = m_tools.find(IDB_UNLOCK);
    return it != m_tools.end() ? it->second() : IDCANCEL;
}

void CVendrixDlg::RunPasswordEdit() {
    auto it = m_tools.find(IDB_PASSWORD_EDIT);
    if (it != m_tools.end()) it->second();
}

void CVendrixDlg::SaveLock(bool locked) { SaveLockSetting(m_language.m_toolSettings, locked ? 1 : 0); }

int CVendrixDlg::RunTool(int command) {
    auto it = m_tools.find(command);
    return it != m_tools.end() ? it->second() : IDCANCEL;
}

void CVendrixDlg::ShowError(const std::vector<std::pair<wxString, wxString>>& keysAndDefaults) {
    wxString text;
    for (const auto& [key, defaultText] : keysAndDefaults) {
        if (!text.empty()) text << wxT("\n");
        text << TranslateText(key, defaultText);
    }
    ShowMessageBox(text, MB_OK);
}

void CVendrixDlg::RunAbout() {
    CAboutDlg about(this);
    about.ShowModal();
}

void CVendrixDlg::RefreshConfigLibraryButton() {
    IMainPage* device = DeviceWindow();
    CSaveCfg* command = device ? device->CommandObject() : nullptr;
    const auto* library = command ? dynamic_cast<const CMultipleConfigurationMnt*>(command->GetConfigurationLibrary()) : nullptr;
    if (!library || !m_pageStrip) return;
    const wxString text = library->AnyEnabled() ? TranslateText(wxT("ID_CFG_MUL_ENABLE"), wxString(L"配置库(启用)"))
                                                : TranslateText(wxT("ID_CFG_MUL_DISENABLE"), wxString(L"配置库(禁用)"));
    m_pageStrip->SetButtonText(IDB_DEVICE_LIBRARY, text);
}

void CVendrixDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    switch (e.GetMessage()) {
    case WM_SKIN_BUTTON_CLICK: {
        std::optional<ScreenPoint> at;
        if (e.GetLParam()) at = *reinterpret_cast<const ScreenPoint*>(e.GetLParam());
        m_dispatcher.OnSkinButtonClick(int(e.GetWParam() & 0xFFFF), at);
        break;
    }
    case WM_MAIN_PLACEMENT:
        OnMainPlacement(e.GetWParam());
        break;
    default:
        e.Skip();
        break;
    }
}

void CVendrixDlg::OnMenu(wxCommandEvent& e) {
    // Commands posted by code (the About box's update line) carry the command itself.
    const int id = e.GetId();
    m_dispatcher.OnCommand(id < kMenuItemIdBase ? id + kMenuItemIdBase : id);
}

void CVendrixDlg::OnClose(wxCloseEvent& e) {
    if (e.CanVeto() && !m_dispatcher.OnCancel()) {
        e.Veto();
        return;
    }
    if (IsModal()) EndModal(wxID_CANCEL);
    else Hide();
}

void CVendrixDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // What no strip or page covers (while a page changes) shows the dialog colour,
    // never what was on the screen before.
    dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
    dc.DrawRectangle(m_pageArea);
    dc.SetBrush(wxBrush(FromColorRef(0x622608)));
    dc.DrawRectangle(0, 0, size.x, 2);
    dc.DrawRectangle(0, size.y - 2, size.x, 2);
    dc.DrawRectangle(0, 0, 2, size.y);
    dc.DrawRectangle(size.x - 2, 0, 2, size.y);
}

void CVendrixDlg::OnMouse(wxMouseEvent& e) {
    const wxSize size = GetClientSize();
    const Edge edge = EdgeHitTest({0, 0, size.x - 1, size.y - 1}, e.GetX(), e.GetY());
    if (e.LeftDown() && edge != Edge::None) {
        m_dragEdge = int(edge);
        m_dragStart = ClientToScreen(e.GetPosition());
        m_dragRect = GetRect();
        CaptureMouse();
        return;
    }
    if (e.LeftUp() && m_dragEdge) {
        m_dragEdge = 0;
        if (HasCapture()) ReleaseMouse();
        return;
    }
    if (e.Dragging() && m_dragEdge) {
        const wxPoint now = ClientToScreen(e.GetPosition());
        // The rule's rectangles end past their last pixel, as the least size counts.
        EdgeRect r = ResizedRect({m_dragRect.GetLeft(), m_dragRect.GetTop(), m_dragRect.GetLeft() + m_dragRect.GetWidth(),
                                  m_dragRect.GetTop() + m_dragRect.GetHeight()},
                                 Edge(m_dragEdge), now.x - m_dragStart.x, now.y - m_dragStart.y, kResizeMinWidth,
                                 kResizeMinHeight);
        SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return;
    }
    wxStockCursor cursor = wxCURSOR_ARROW;
    switch (edge) {
    case Edge::Left:
    case Edge::Right: cursor = wxCURSOR_SIZEWE; break;
    case Edge::Top:
    case Edge::Bottom: cursor = wxCURSOR_SIZENS; break;
    case Edge::TopLeft:
    case Edge::BottomRight: cursor = wxCURSOR_SIZENWSE; break;
    case Edge::TopRight:
    case Edge::BottomLeft: cursor = wxCURSOR_SIZENESW; break;
    case Edge::None: break;
    }
    SetCursor(wxCursor(cursor));
    e.Skip();
}

void CVendrixDlg::OnDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    m_deviceMonitor.Stop();
    // The console, device, batch and statistics pages join here as they arrive.
    m_dispatcher.SetCurrentPage(nullptr);
    m_devicePage.reset();
    m_groupPage.reset();
    if (m_home) {
        m_home->Destroy();
        m_home = nullptr;
    }
    m_homePage.reset();
    for (ShownMenu& m : m_menus)
        if (m.popup) m.popup->Destroy();
    m_menus.clear();
    delete g_mainDc;
    g_mainDc = nullptr;
}
