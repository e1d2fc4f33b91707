#pragma once
// The About box: program name and version, the notice line, and the update, web
// site and support lines.
#include <wx/dialog.h>

#include <functional>

class wxStaticText;

// Which contact lines the About box shows. Chinese texts (or no main window) show
// the support telephone number and the domestic site; other languages the support
// e-mail address, which can be clicked, and the international site.
struct AboutContacts {
    wxString supportLine;
    wxString website;
    bool supportClickable = false;
};
AboutContacts AboutContactsFor(bool chinese, bool hasMainWindow);
// "%s V%s build%04d%02d%02d" of the caption and the program version.
wxString AboutVersionLine();

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);

    // The update line is offered once the update check exists.
    static void SetUpdateCheckAvailable(bool on);
    // How addresses are opened (tests put their own opener in place).
    static void SetAddressOpener(std::function<bool(const wxString&)> opener);

    wxStaticText* Line(int id) const;
    // The click handling of the link lines, as the mouse does it.
    void ClickLine(int id);

private:
    AboutContacts m_contacts;
};
