#include "pages/ui/TotalInfoStatic.h"

CTotalInfoStatic::CTotalInfoStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CNavWidget(parent, id, pos, size) {}

CTotalInfoStatic::~CTotalInfoStatic() { ClearRows(); }

void CTotalInfoStatic::SetInfoText(const wxString& text) {
    m_rows.SetInfoText(text, RgbToColorRef(m_state.text));
    Refresh(false);
}

void CTotalInfoStatic::ClearRows() { m_rows.ClearRows(); }

void CTotalInfoStatic::AddRow(const wxString& name, const wxString& value, std::uint32_t colorRef) {
    m_rows.AddRow(name, value, colorRef);
}

void CTotalInfoStatic::PaintContent(wxDC& dc, const wxSize& client, bool) {
    CDcNavPainter painter(dc);
    DrawInfoGrid(painter, m_rows, {0, 0, client.x, client.y}, m_state);
}
