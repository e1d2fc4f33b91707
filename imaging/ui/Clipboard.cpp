#include "imaging/ui/Clipboard.h"

#include <wx/clipbrd.h>

bool CopyTextToClipboard(wxWindow*, const wxString& text) {
    wxClipboardLocker locker;
    if (!locker) return false;
    wxTheClipboard->Clear();
    if (text.empty()) return true;
    return wxTheClipboard->SetData(new wxTextDataObject(text));
}
