#include "app/AboutDlg.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "app/MainIds.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <functional>

#include "app/MainWindowGlobals.h"

#ifndef VENDRIX_SUPPORT_PHONE
#define VENDRIX_SUPPORT_PHONE "400-000-0000"
#endif
#ifndef VENDRIX_SUPPORT_EMAIL
#define VENDRIX_SUPPORT_EMAIL "support@example.com"
#endif
#ifndef VENDRIX_WEBSITE_DOMESTIC
#define VENDRIX_WEBSITE_DOMESTIC "http://www.example.cn"
#endif
#ifndef VENDRIX_WEBSITE_INTERNATIONAL
#define VENDRIX_WEBSITE_INTERNATIONAL "http://www.example.com"
#endif

namespace {
bool g_updateCheckAvailable = false;
std::function<bool(const wxString&)>& AddressOpener() {
    static std::function<bool(const wxString&)> opener = [](const wxString& address) {
        return wxLaunchDefaultBrowser(address);
    };
    return opener;
}
const wxColour kLinkColour(0x0C, 0x34, 0x84);
bool ChineseTable() {
    CLanguageXmlInfo* table = CLanguageXmlInfo::Active();
    return !table || table->m_isChinese != 0;
}
}  // namespace

AboutContacts AboutContactsFor(bool chinese, bool hasMainWindow) {
    AboutContacts c;
    if (chinese || !hasMainWindow) {
        c.supportLine = wxString::FromUTF8(VENDRIX_SUPPORT_PHONE);
        c.website = wxString::FromUTF8(VENDRIX_WEBSITE_DOMESTIC);
    } else {
        c.supportLine = wxString::FromUTF8(VENDRIX_SUPPORT_EMAIL);
        c.website = wxString::FromUTF8(VENDRIX_WEBSITE_INTERNATIONAL);
        c.supportClickable = true;
    }
    return c;
}

wxString AboutVersionLine() {
    return wxString::Format(wxT("%s V%s build%04d%02d%02d"), TranslateText(wxT("ID_CAPTION"), wxT("Vendrix")),
                            FormatProgramVersion(), 2024, 9, 4);
}

void CAboutDlg::SetUpdateCheckAvailable(bool on) { g_updateCheckAvailable = on; }
void CAboutDlg::SetAddressOpener(std::function<bool(const wxString&)> opener) { AddressOpener() = std::move(opener); }

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, 100, TranslateText(wxT("IDS_TOOLBAR_ABOUT"), wxT("关于Vendrix"))) {
    m_contacts = AboutContactsFor(ChineseTable(), g_mainWindow != nullptr);
    SetBackgroundColour(*wxWHITE);
    // The large normal font of the main window.
    if (g_largeFont.IsOk()) SetFont(g_largeFont);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    // The program's icon at the size of a dialog's icon.
    const wxIconBundle icons = skin::ProgramIcons();
    const wxIcon icon = icons.GetIcon(32, wxIconBundle::FALLBACK_NEAREST_LARGER);
    if (icon.IsOk()) head->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(icon)), 0, wxALL, 10);
    else head->AddSpacer(52);
    head->Add(new wxStaticText(this, 1596, AboutVersionLine(), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
              1, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    top->Add(head, 0, wxEXPAND);

    auto* grid = new wxFlexGridSizer(2, 6, 12);
    auto addRow = [&](int labelId, const wxString& label, int valueId, const wxString& value, bool link) {
        grid->Add(new wxStaticText(this, labelId, label, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
                  wxALIGN_RIGHT);
        auto* v = new wxStaticText(this, valueId, value);
        if (link) {
            v->SetForegroundColour(kLinkColour);
            v->SetCursor(wxCursor(wxCURSOR_HAND));
            v->Bind(wxEVT_LEFT_UP, [this, valueId](wxMouseEvent&) { ClickLine(valueId); });
        }
        grid->Add(v, 0);
    };
    if (g_updateCheckAvailable)
        addRow(1841, TranslateText(wxT("ID_VersionUpdate"), wxString()), 1845,
               TranslateText(wxT("ID_STRING_UPDATE"), wxT("检查更新")), true);
    addRow(1840, TranslateText(wxT("ID_website"), wxString()), 1844, m_contacts.website, true);
    addRow(1843, TranslateText(wxT("ID_Technical_support"), wxString()), 1846, m_contacts.supportLine,
           m_contacts.supportClickable);
    top->Add(grid, 0, wxLEFT | wxRIGHT, 20);
    top->Add(new wxStaticText(this, 1842, TranslateText(wxT("ID_TEXT_copyright"), wxString()), wxDefaultPosition,
                              wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
             0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    CentreOnParent();
}

wxStaticText* CAboutDlg::Line(int id) const { return dynamic_cast<wxStaticText*>(FindWindow(id)); }

void CAboutDlg::ClickLine(int id) {
    switch (id) {
    case 1845:
        if (IsModal()) EndModal(wxID_CANCEL);
        if (g_mainWindow) wxQueueEvent(g_mainWindow, new wxCommandEvent(wxEVT_MENU, ID_CMD_CHECK_UPDATE));
        break;
    case 1844:
        AddressOpener()(m_contacts.website);
        break;
    case 1846:
        if (g_mainWindow && m_contacts.supportClickable) AddressOpener()(wxT("mailto:") + m_contacts.supportLine);
        break;
    default:
        break;
    }
}
