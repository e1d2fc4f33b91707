#pragma once
// The common base of the program's dialogs and pages: the light-grey background,
// the shared default font on all controls, F1 for the help document, Esc that never
// closes a dialog, re-layout on resize, the operations through which the main
// window drives its pages, and the resume watch that raises the reconnect flag.
//
// A dialog derives from CHalvorBaseDlg (a top-level wxDialog); a page shown inside
// the main window derives from CHalvorBasePage (a child wxPanel). Both are a
// CHalvorBase, which is what the main window keeps.
#include <wx/dialog.h>
#include <wx/panel.h>

#include <atomic>
#include <functional>

// The full-screen image flag: set by the image views when they ask the main window
// for full-screen mode; Esc in any dialog clears it and leaves full-screen mode.
extern std::atomic<int> g_fullScreen;

class CHalvorBase {
public:
    explicit CHalvorBase(wxWindow* self);
    virtual ~CHalvorBase() = default;

    // The page operations, with the base behaviour.
    virtual void RecalcLayout() {}
    virtual void SetFullScreen(bool on) { m_fullScreen = on; }
    virtual bool QueryLeave(int /*reason*/) { return true; }
    virtual bool OnPageLeave() { return true; }
    virtual bool OnPageEnter() { return true; }
    virtual void* GetPageData() { return nullptr; }
    virtual void ArrangeContent() {}
    virtual void SetBackgroundColor(unsigned long colorRef);
    virtual void SetPageCommand(int command) { m_pageCommand = command; }

    // The shared default font on the window and its direct children.
    void ApplyDefaultFont();
    void ApplyLargeFont();
    // Opens the help document; shows a message and returns false when it cannot,
    // and shows it later when the desktop's opener fails to open it.
    bool OpenHelpFile();

    wxWindow* Window() const { return m_self; }
    int GetPageCommand() const { return m_pageCommand; }
    bool IsFullScreen() const { return m_fullScreen; }
    void SetAutoRelayout(bool on) { m_autoLayout = on; }
    bool HasBackgroundColor() const { return m_hasBackgroundColour; }
    wxColour GetBackground() const { return m_background; }

    // How documents are opened: tests put their own opener in place, an empty one
    // puts the desktop's opener back.
    static void SetDocumentOpener(std::function<bool(const wxString&)> opener);
    // Opens a document with the opener; false when it could not be handed to it.
    // The desktop's opener says only when it ends whether a program took the
    // document: when it ends in failure, `failedLater` runs on the user-interface
    // thread.
    static bool OpenDocument(const wxString& path, std::function<void()> failedLater = {});

protected:
    // Installs the base's handlers on the window (called by the two bases).
    void InstallHandlers();
    int m_pageCommand = 0;
    int m_reserved[2] = {0, 0};
    bool m_fullScreen = false;
    bool m_autoLayout = true;

private:
    void ApplyFont(const wxFont& font);
    void GrowToContent();
    void OnCharHook(wxKeyEvent& e);
    wxWindow* m_self;
    wxColour m_background{240, 240, 240};
    bool m_hasBackgroundColour = false;
};

class CHalvorBaseDlg : public wxDialog, public CHalvorBase {
public:
    CHalvorBaseDlg(wxWindow* parent, wxWindowID id, const wxString& title = wxString(),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
};

class CHalvorBasePage : public wxPanel, public CHalvorBase {
public:
    CHalvorBasePage(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
};
