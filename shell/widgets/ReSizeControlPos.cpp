/*
 * Attach records each child's share of the dialog's rectangle, and Resize works out new rectangles
 * from those shares, so Attach must run while the layout is still the intended one.
 */
#include "shell/widgets/ReSizeControlPos.h"

void CReSizeControlPos::Attach(wxWindow* dialog) {
    m_dialog = dialog;
    if (!dialog) return;
    wxRect d = dialog->GetScreenRect();
    m_attached = d.GetSize();
    for (wxWindow* child : dialog->GetChildren()) {
        if (child->IsTopLevel()) continue;
        m_children.emplace(child, ChildPercentOf(child->GetScreenRect(), d));
    }
}

void CReSizeControlPos::Resize() {
    if (!m_dialog) return;
    wxRect now = m_dialog->GetScreenRect();
    const wxWindowList& live = m_dialog->GetChildren();
    for (const auto& [child, percent] : m_children) {
        // The stored pointer is only compared until the dialog's own list confirms the child still
        // exists.
        if (!live.Find(child)) continue;  // destroyed since
        wxRect r = ResizedChild(child->GetScreenRect(), percent, now, m_attached);
        // Rectangles are computed on the screen, but SetSize expects the parent's client
        // coordinates.
        wxPoint client = m_dialog->ScreenToClient(r.GetTopLeft());
        child->SetSize(client.x, client.y, r.width, r.height);
        child->Refresh();
    }
}
