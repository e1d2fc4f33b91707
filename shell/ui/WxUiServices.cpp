#include "WxUiServices.h"

#include "TitleRoom.h"
#include "UiGlobals.h"

#include "shell/LanguageXmlInfo.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/window.h>

#include <future>

WxMessageBoxForm MessageBoxFormFor(long style) {
    WxMessageBoxForm f;
    f.okLabel = TranslateText(wxT("IDOK"), wxT("OK"));
    f.cancelLabel = TranslateText(wxT("IDCANCEL"), wxT("Cancel"));
    f.yesLabel = TranslateText(wxT("IDYES"), wxT("YES"));
    f.noLabel = TranslateText(wxT("IDNO"), wxT("NO"));
    const bool secondDefault = (style & MB_DEFBUTTON2) != 0;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        f.wxStyle = wxOK | wxCANCEL | (secondDefault ? wxCANCEL_DEFAULT : 0);
        break;
    case MB_YESNO:
        f.wxStyle = wxYES_NO | (secondDefault ? wxNO_DEFAULT : 0);
        break;
    case MB_YESNOCANCEL:
        f.wxStyle = wxYES_NO | wxCANCEL | (secondDefault ? wxNO_DEFAULT : 0);
        break;
    case MB_RETRYCANCEL:
        f.wxStyle = wxOK | wxCANCEL | (secondDefault ? wxCANCEL_DEFAULT : 0);
        f.onOk = IDRETRY;
        f.okLabel = TranslateText(wxT("IDRETRY"), wxT("Retry"));
        break;
    case MB_ABORTRETRYIGNORE:
        f.wxStyle = wxYES_NO | wxCANCEL | (secondDefault ? wxNO_DEFAULT : 0);
        f.onYes = IDABORT;
        f.onNo = IDRETRY;
        f.onCancel = IDIGNORE;
        f.yesLabel = TranslateText(wxT("IDABORT"), wxT("Abort"));
        f.noLabel = TranslateText(wxT("IDRETRY"), wxT("Retry"));
        f.cancelLabel = TranslateText(wxT("IDIGNORE"), wxT("Ignore"));
        break;
    default:
        f.wxStyle = wxOK;
        break;
    }
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR: f.wxStyle |= wxICON_ERROR; break;
    case MB_ICONQUESTION: f.wxStyle |= wxICON_QUESTION; break;
    case MB_ICONWARNING: f.wxStyle |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: f.wxStyle |= wxICON_INFORMATION; break;
    default: break;
    }
    return f;
}

int MessageBoxAnswer(const WxMessageBoxForm& form, int wxResult) {
    switch (wxResult) {
    case wxID_OK: return form.onOk;
    case wxID_YES: return form.onYes;
    case wxID_NO: return form.onNo;
    default: return form.onCancel;
    }
}

namespace {
// The box belongs to the dialog the user works in, when a modal one is open: the
// toolkit raises a box's owner before it shows the box, and a main window raised
// above the open dialog hides it where no window manager keeps a dialog above its
// owner, leaving the user a disabled main window and no way back to the dialog.
wxWindow* MessageBoxOwner() {
    wxWindow* owner = g_mainWindow;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal() && dialog->IsShown()) owner = dialog;
    return owner;
}

int ShowOnUiThread(const wxString& text, const wxString& caption, long style) {
    WxMessageBoxForm form = MessageBoxFormFor(style);
    wxWindow* owner = MessageBoxOwner();
    wxMessageDialog dialog(owner, text, caption, form.wxStyle);
    dialog.SetOKCancelLabels(form.okLabel, form.cancelLabel);
    dialog.SetYesNoCancelLabels(form.yesLabel, form.noLabel, form.cancelLabel);
    // The toolkit makes the box as narrow as its text, and a short text left the
    // title bar too little room for the title.
    const int least = LeastWidthForTitle(caption, owner ? wxGetTopLevelParent(owner) : nullptr);
    return MessageBoxAnswer(form, ShowToolkitMessageBoxAtLeast(least, [&] { return dialog.ShowModal(); }));
}
}  // namespace

int CWxUiServices::MessageBox(const wxString& text, const wxString& caption, long style) {
    if (wxThread::IsMain() || !wxTheApp) return ShowOnUiThread(text, caption, style);
    std::promise<int> answer;
    std::future<int> result = answer.get_future();
    wxTheApp->CallAfter([&] { answer.set_value(ShowOnUiThread(text, caption, style)); });
    return result.get();
}

void CWxUiServices::Progress(int, int, const wxString&) {
    // Long work shows its progress in its own wait dialog.
}

void CWxUiServices::PostToUi(std::function<void()> work) {
    if (!work) return;
    if (wxTheApp)
        wxTheApp->CallAfter([work = std::move(work)] { work(); });
    else
        work();
}
