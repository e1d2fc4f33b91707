#include "imaging/ui/DataParseDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "imaging/ResultHistory.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/PrivateMessages.h"

CDataParseDlg::CDataParseDlg(wxWindow* parent, wxEvtHandler* imagePanel) : wxPanel(parent, 169) {
    SetBackgroundColour(wxColour(240, 240, 240));
    m_text = new wxStaticText(this, wxID_ANY, wxString());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    SetCounts(0, 0, 0);
    PostPrivateMessage(imagePanel, WM_STATISTICS_PAGE, reinterpret_cast<intptr_t>(this), 0);
}

void CDataParseDlg::SetCounts(long success, long total, long timeSum) {
    wxString text = CountsText(success, total, timeSum, &TranslateText);
    text.Replace(wxT("\r\n"), wxT("\n"));
    CallAfter([this, text] {
        m_text->SetLabel(text);
        Layout();
    });
}

wxString CDataParseDlg::Text() const { return m_text->GetLabel(); }
