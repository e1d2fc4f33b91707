#include "updater/CrashReporter/CrashReporterDlg.h"

#include "updater/CrashReporter/CrashReporterRules.h"
#include "updater/ProgramIcon.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {
// "\r\n" line breaks of the notice shown as plain line breaks.
wxString Lines(wxString text) {
    text.Replace(wxT("\r\n"), wxT("\n"));
    return text;
}
}  // namespace

CCrashReporterDlg::CCrashReporterDlg(const wxString& languageCode, const wxString& programFolder)
    : wxDialog(nullptr, 102, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX),
      m_languageCode(languageCode),
      m_icons(ProgramIconBundle(programFolder.empty() ? RunningProgramFolder() : programFolder)) {
    const CrashReporterTexts texts = CrashReporterTextsFor(languageCode);
    SetTitle(texts.caption);
    if (!m_icons.IsEmpty()) SetIcons(m_icons);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_notice = new wxStaticText(this, 1010, Lines(texts.notice));
    row->Add(m_notice, 1, wxALL, 10);
    top->Add(row, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Without a system menu the about entry is a button of its own, with the entry's text.
    wxString aboutText(kCrashReporterAboutMenuText);
    aboutText.Replace(wxT("(&A)"), wxString());
    auto* about = new wxButton(this, wxID_ABOUT, aboutText);
    about->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowAbout(); });
    buttons->Add(about, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    m_exit = new wxButton(this, wxID_CANCEL, texts.button);
    buttons->Add(m_exit, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);
    Centre();
}

void CCrashReporterDlg::ShowAbout() {
    wxDialog about(this, 100, kCrashReporterAboutTitle);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    const wxIcon icon = m_icons.GetIcon(32, wxIconBundle::FALLBACK_NEAREST_LARGER);
    if (icon.IsOk()) top->Add(new wxStaticBitmap(&about, wxID_ANY, wxBitmap(icon)), 0, wxALL, 10);
    top->Add(new wxStaticText(&about, wxID_ANY, kCrashReporterVersionText), 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    top->Add(new wxButton(&about, wxID_OK, wxT("OK")), 0, wxALL, 10);
    about.SetSizerAndFit(top);
    about.ShowModal();
}
