#include "shell/widgets/HalvorBaseDlg.h"

#include "shell/UiServices.h"
#include "shell/widgets/CnLimitEditName.h"
#include "shell/widgets/ResumeWatch.h"
#include "shell/widgets/ScrollViews.h"
#include "shell/widgets/SkinEnv.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/module.h>
#include <wx/process.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <string>

std::atomic<int> g_fullScreen{0};

namespace {
// Every window of the program is one of these dialogs or pages, so the program
// that links them sets its scroll bars up when the toolkit starts, before its
// first window.
class CDrawnScrollBarsModule : public wxModule {
public:
    bool OnInit() override {
        UseDrawnScrollBars();
        return true;
    }
    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(CDrawnScrollBarsModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(CDrawnScrollBarsModule, wxModule);

// Watches the desktop's opener to its end: it fails (a status other than 0) when
// no program of the machine takes the document, a PDF without a PDF viewer.
class COpenerWatch : public wxProcess {
public:
    explicit COpenerWatch(std::function<void()> failed) : m_failed(std::move(failed)) {}
    void OnTerminate(int, int status) override {
        if (status != 0 && m_failed) m_failed();
        delete this;
    }

private:
    std::function<void()> m_failed;
};

// The desktop's opener (xdg-open, found on the PATH) starts the program of the
// document's type; the path is never handed to a shell. Its end is awaited without
// holding up the windows: a viewer it starts may keep it running.
bool OpenWithDesktop(const wxString& path, std::function<void()> failed) {
    if (!wxFileName::FileExists(path)) return false;
    auto* watch = new COpenerWatch(std::move(failed));
    const std::wstring document = path.ToStdWstring();
    const wchar_t* argv[] = {L"xdg-open", document.c_str(), nullptr};
    wxLogNull quiet;  // a start that fails is told by the caller's own message
    if (wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE, watch) > 0) return true;
    delete watch;
    return false;
}

// The opener tests put in place; empty: the desktop's.
std::function<bool(const wxString&)>& DocumentOpener() {
    static std::function<bool(const wxString&)> opener;
    return opener;
}

void ShowHelpOpenError() {
    skin::ShowMessage(skin::Text(wxT("ID_STRING_HELP_OPEN_ERROR"), wxT("打开帮助文件失败!")), MB_OK, skin::MainWindow());
}
}  // namespace

void CHalvorBase::SetDocumentOpener(std::function<bool(const wxString&)> opener) {
    DocumentOpener() = std::move(opener);
}

bool CHalvorBase::OpenDocument(const wxString& path, std::function<void()> failedLater) {
    if (DocumentOpener()) return DocumentOpener()(path);
    return OpenWithDesktop(path, std::move(failedLater));
}

CHalvorBase::CHalvorBase(wxWindow* self) : m_self(self) {
    // One watch serves every dialog, so one resume raises the flag once.
    static bool started = [] {
        CResumeWatch::Instance().Start();
        return true;
    }();
    (void)started;
}

void CHalvorBase::InstallHandlers() {
    m_self->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_self->SetBackgroundColour(m_background);
    m_self->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_self);
        dc.SetBackground(wxBrush(m_background));
        dc.Clear();
    });
    m_self->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) { OnCharHook(e); });
    m_self->Bind(wxEVT_HELP, [](wxHelpEvent&) { /* consumed: the system help never runs */ });
    m_self->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // The toolkit settles its controls' measures (hinted glyph widths
        // among them) only once the window is on screen.
        if (e.GetEventObject() == m_self && m_self->IsTopLevel()) m_self->CallAfter([this] { GrowToContent(); });
        if (m_autoLayout) {
            RecalcLayout();
            m_self->Refresh(false);
        }
    });
    m_self->Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (e.IsShown() && m_self->IsTopLevel()) m_self->CallAfter([this] { GrowToContent(); });
    });
    m_self->Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        ApplyDefaultFont();
        e.Skip();
    });
}

void CHalvorBase::ApplyFont(const wxFont& font) {
    m_self->SetFont(font);
    for (wxWindow* child : m_self->GetChildren())
        if (!child->IsTopLevel()) child->SetFont(font);
    GrowToContent();
    if (m_self->GetSizer()) m_self->Layout();
    // The toolkit takes a new font into its own measures later on.
    if (m_self->IsTopLevel()) m_self->CallAfter([this] { GrowToContent(); });
}

void CHalvorBase::GrowToContent() {
    // A dialog laid out by a sizer was measured with the font it had then, and
    // before the toolkit had styled its controls; grow it to what its content
    // needs now, never shrinking a size it was given.
    wxSizer* sizer = m_self->GetSizer();
    if (!sizer || !m_self->IsTopLevel()) return;
    const wxSize need = sizer->ComputeFittingClientSize(m_self);
    const wxSize have = m_self->GetClientSize();
    if (need.x > have.x || need.y > have.y)
        m_self->SetClientSize(std::max(need.x, have.x), std::max(need.y, have.y));
}

void CHalvorBase::ApplyDefaultFont() {
    wxFont font = skin::DefaultFontIfCreated();
    if (font.IsOk()) ApplyFont(font);
}

void CHalvorBase::ApplyLargeFont() { ApplyFont(skin::LargeFont()); }

bool CHalvorBase::OpenHelpFile() {
    if (OpenDocument(skin::HelpFilePath(), ShowHelpOpenError)) return true;
    ShowHelpOpenError();
    return false;
}

void CHalvorBase::SetBackgroundColor(unsigned long colorRef) {
    m_background = skin::FromColorRef(colorRef);
    m_hasBackgroundColour = true;
    m_self->SetBackgroundColour(m_background);
    m_self->Refresh(false);
}

void CHalvorBase::OnCharHook(wxKeyEvent& e) {
    int key = e.GetKeyCode();
    if (key == WXK_F1) {
        OpenHelpFile();
        return;
    }
    if (key == WXK_ESCAPE) {
        // Esc never ends a dialog; an in-place name editor still takes it.
        if (auto* editor = dynamic_cast<CCnLimitEditName*>(wxWindow::FindFocus())) editor->EndKey(WXK_ESCAPE, false);
        if (g_fullScreen.exchange(0)) {
            if (auto* main = dynamic_cast<CHalvorBase*>(skin::MainWindow())) main->SetFullScreen(false);
        }
        return;
    }
    e.Skip();
}

CHalvorBaseDlg::CHalvorBaseDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), CHalvorBase(this) {
    InstallHandlers();
}

CHalvorBasePage::CHalvorBasePage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style), CHalvorBase(this) {
    InstallHandlers();
}
