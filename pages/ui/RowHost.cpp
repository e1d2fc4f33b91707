#include "pages/ui/RowHost.h"

#include <wx/tooltip.h>
#include <wx/window.h>

bool CRowToolTips::Add(wxWindow* window, const wxString& text) {
    if (!m_created || !window) return false;
    m_tips[window] = text;
    window->SetToolTip(text);
    return true;
}
