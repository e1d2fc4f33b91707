#include "shell/UiThread.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/thread.h>

bool IsUiThread() { return wxThread::IsMain(); }

void AssertUiThread(const char* what) {
    if (IsUiThread()) return;
    const wxString text = wxString::Format(wxT("window call off the UI thread: %s"), what);
    wxLogDebug(wxT("%s"), text);
    wxFAIL_MSG(text);
}
