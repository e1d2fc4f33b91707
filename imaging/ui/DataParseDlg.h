#pragma once
// The scan-performance page of the result panel: the device's read counters as
// four lines of text. It announces itself to the image panel when it is made.
#include <wx/panel.h>

class wxStaticText;
class wxEvtHandler;

enum : int { WM_STATISTICS_PAGE = 10373, WM_RESET_COUNTERS = 10375 };

class CDataParseDlg : public wxPanel {
public:
    // `imagePanel` gets message 10373 with this page as its first parameter.
    CDataParseDlg(wxWindow* parent, wxEvtHandler* imagePanel);
    // Any thread: the text is set on the user-interface thread.
    void SetCounts(long success, long total, long timeSum);
    wxString Text() const;

private:
    wxStaticText* m_text = nullptr;
};
