/*
 * Runs a modal dialog around one command page that holds the 1-D or 2-D code settings of a single
 * configuration set. The constructor creates the buttons, then the page, and sizes the dialog from
 * what the page reports; each later resize places the page and buttons again. The page edits
 * copies of the set's items, so nothing reaches the set until Accept commits the page.
 */
#include "pages/libraryui/MultipleBarcodeAttributeDlg.h"

#include "pages/libraryui/PageCmdNameXmlDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/display.h>

#include <algorithm>

namespace {

constexpr int kPageTop = 20, kPageBottom = 40;
constexpr int kOkLeft = 30, kCancelLeft = 180;

}  // namespace

CMultipleBarcodeAttributeDlg::CMultipleBarcodeAttributeDlg(wxWindow* parent, CMultipleConfigurationMnt* library,
                                                           bool oneD, int number)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_LIB_SELECT"), wxString(L"条码选择"))),
      m_library(library),
      m_oneD(oneD),
      m_number(number) {
    skin::SetProgramIcon(this);
    m_ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")), wxDefaultPosition,
                         wxSize(80, 20));
    m_cancel = new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")),
                                 wxDefaultPosition, wxSize(80, 20));
    ApplyDefaultFont();
    SetClientSize(400, 400);
    CreatePage();
    // An empty page takes the smallest dialog.
    const wxSize page = m_page->Items().empty() ? wxSize()
                                                : wxSize(m_page->GetMinimumWidth(), m_page->GetContentHeight());
    const int display = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    // Without a parent, or with a parent that lies on no display, the first display's height is
    // the limit.
    const int screenHeight = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().GetHeight();
    SetSize(wxRect(wxPoint(0, 0), SizeForPage(page, screenHeight)));
    RecalcLayout();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        RecalcLayout();
    });
    // OK writes the page's rows into the set before the dialog ends; Cancel writes nothing.
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
}

CMultipleBarcodeAttributeDlg::~CMultipleBarcodeAttributeDlg() {
    if (m_page) m_page->Destroy();
}

wxSize CMultipleBarcodeAttributeDlg::SizeForPage(const wxSize& page, int screenHeight) {
    // A page of 300 by 500 gives a dialog of 340 by 610, cut to 600 on a screen 600 high. A page
    // of 150 by 100 falls back to 240 by 310. A screen height of 0 sets no limit.
    const int width = page.x < 200 ? 240 : page.x + 40;
    int height = page.y < 200 ? 310 : page.y + 110;
    if (screenHeight > 0) height = std::min(height, screenHeight);
    return {width, height};
}

wxRect CMultipleBarcodeAttributeDlg::PageRect() const {
    const wxSize client = GetClientSize();
    // The two bands take 60 pixels, so a client height of 50 gives a height of 0 instead of -10.
    return {0, kPageTop, client.x, std::max(client.y - kPageTop - kPageBottom, 0)};
}

void CMultipleBarcodeAttributeDlg::CreatePage() {
    CPageCmdNameXmlDlg::Setup setup;
    setup.library = m_library;
    setup.oneD = m_oneD;
    setup.number = m_number;
    setup.initial = PageRect();
    m_page = new CPageCmdNameXmlDlg(this, setup);
    m_page->SetSize(PageRect());
    m_page->ComputeColumns();
    m_page->Show();
    m_page->SetFocus();
}

void CMultipleBarcodeAttributeDlg::RecalcLayout() {
    if (!m_page) return;
    m_page->SetSize(PageRect());
    const wxSize client = GetClientSize();
    // The buttons start 4 pixels below the page, inside the 40-pixel bottom band.
    const int top = client.y - 36;
    m_ok->SetSize(kOkLeft, top, 80, 20);
    m_cancel->SetSize(kCancelLeft, top, 80, 20);
}

void CMultipleBarcodeAttributeDlg::Accept() {
    if (m_page) m_page->Commit();
    // EndModal is valid only while the modal loop runs; a dialog shown any other way just stores
    // the return code.
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}

bool RunCodeSelectionDialog(wxWindow* parent, CMultipleConfigurationMnt* library, bool oneD, int number) {
    CMultipleBarcodeAttributeDlg dialog(parent, library, oneD, number);
    return dialog.ShowModal() == wxID_OK;
}
