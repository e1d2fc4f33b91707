#include "controls/LedPanels.h"

#include "description/CmdNameXmlInfo.h"
#include "description/ModelInterfaces.h"
#include "shell/Globals.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

namespace {

const wxColour kBackground(0xF0, 0xF0, 0xF0);

}  // namespace

CLedBasePanel::CLedBasePanel(LedCoding coding, int count) : m_states(coding, count) {}

CLedBasePanel::~CLedBasePanel() { DeleteRegions(); }

bool CLedBasePanel::CreatePanel(wxWindow* parent, int id, const wxRect& rect) {
    if (!wxControl::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE)) return false;
    // The buffer covers the whole client: the background is never erased apart.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        SetFocus();
        ClickAt(e.GetPosition());
    });
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        if (m_item && m_item->m_control) m_item->m_control->SetHot();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        if (m_item && m_item->m_control) m_item->m_control->ClearHot();
        e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        ResizeBuffers();
        e.Skip();
    });
    return true;
}

void CLedBasePanel::SetAllStates(bool on) {
    if (m_states.SetAllStates(on)) {
        Repaint();
        CommitValue();
    }
}

int CLedBasePanel::AllOn() { return m_states.AllOn() ? 1 : 0; }

void CLedBasePanel::NotifyItem() {
    if (m_item && m_item->m_control) m_item->m_control->SyncState();
}

void CLedBasePanel::Update() {
    if (m_item) m_states.SetAllowedFrom(m_item->m_settingsList, m_item->m_range);
    wxControl::Update();
}

void CLedBasePanel::SetMode(int value) {
    m_states.SetMode(value);
    Repaint();
}

void CLedBasePanel::ResizeBuffers() {
    const wxSize client = GetClientSize();
    // A layout at the same size (the row lays itself out, then the size event
    // follows) keeps the buffer, the regions and the scaled pictures.
    if (m_buffer.IsOk() && m_buffer.GetSize() == client && !m_regions.empty()) {
        Repaint();
        return;
    }
    m_buffer = client.x > 0 && client.y > 0 ? wxBitmap(client) : wxBitmap();
    BuildRegions();
    Repaint();
}

void CLedBasePanel::CommitValue() {
    if (!m_item) return;
    const wxString value = m_states.ValueText();
    if (value == m_item->m_currentValue) return;
    m_item->SetValue(value, m_states.DisplayText());
    NotifyItem();
}

void CLedBasePanel::SetStates(int s0, int s1, int s2, int s3) {
    const int states[4] = {s0, s1, s2, s3};
    for (int i = 0; i < 4; ++i) m_states.SetLit(i, states[i] != 0);
}

int CLedBasePanel::HitTest(int index, int x, int y) {
    if (index < 0 || static_cast<size_t>(index) >= m_regions.size()) return 0;
    for (const auto& polygon : m_regions[static_cast<size_t>(index)])
        if (PointInPolygon(polygon, wxPoint(x, y))) return 1;
    return 0;
}

void CLedBasePanel::ClickAt(const wxPoint& point) {
    for (int i = 0; i < m_states.Count(); ++i) {
        if (!HitTest(i, point.x, point.y)) continue;
        // A value the device does not permit is undone inside Toggle.
        if (m_states.Toggle(i)) {
            Repaint();
            CommitValue();
        }
        return;
    }
}

void CLedBasePanel::Repaint() {
    if (m_buffer.IsOk()) {
        wxMemoryDC dc(m_buffer);
        Draw(dc, wxRect(m_buffer.GetSize()));
    }
    Refresh(false);
}

void CLedBasePanel::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    if (m_buffer.IsOk()) {
        dc.DrawBitmap(m_buffer, 0, 0);
        return;
    }
    dc.SetBackground(wxBrush(kBackground));
    dc.Clear();
}

// ---- the drawn panel ----

CLedOnePanel::CLedOnePanel() : CLedBasePanel(LedCoding::Base, 4) {}

void CLedOnePanel::BuildRegions() {
    DeleteRegions();
    const wxSize client = GetClientSize();
    m_picture = wxRect(client);
    for (auto& band : OneLedBands(0, 0, client.x, client.y)) m_regions.push_back({band});
}

void CLedOnePanel::Draw(wxDC& dc, const wxRect& rect) {
    dc.SetBackground(wxBrush(kBackground));
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    for (int i = 0; i < static_cast<int>(m_regions.size()); ++i) {
        for (const auto& polygon : m_regions[static_cast<size_t>(i)]) {
            dc.SetBrush(m_states.IsLit(i) ? wxBrush(wxColour(0xFF, 0, 0)) : *wxTRANSPARENT_BRUSH);
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawPolygon(static_cast<int>(polygon.size()), polygon.data(), 0, 0, wxODDEVEN_RULE);
        }
    }
}

// ---- the picture panels ----

CLedPicturePanel::CLedPicturePanel(LedPanelKind kind, const wxString& source, const wxString& lit)
    : CLedBasePanel(LedCodingOf(kind), LedCountOf(kind)), m_kind(kind) {
    CImageLoadMnt* cache = CImageLoadMnt::Instance();
    const wxString folder = ProgramFolder() + wxT("Images/");
    m_source = cache->GetImage(folder + source);
    m_lit = cache->GetImage(folder + lit);
    if (m_source && m_source->IsOk()) m_sourceSize = m_source->GetSize();
}

void CLedPicturePanel::BuildRegions() {
    if (!m_source || !m_source->IsOk()) return;
    DeleteRegions();
    const wxSize client = GetClientSize();
    m_picture = FitLedPicture(client.x, client.y, m_sourceSize.x, m_sourceSize.y);
    for (const auto& led : LedLayout(m_kind)) {
        std::vector<std::vector<wxPoint>> areas;
        for (const LedBox& box : led)
            areas.push_back(RectPolygon(ScaleLedBox(box, m_picture, m_sourceSize.x, m_sourceSize.y)));
        m_regions.push_back(std::move(areas));
    }
    // The pictures at the fitted size, scaled once per size rather than on every paint.
    m_scaledSource = m_scaledLit = wxBitmap();
    if (m_picture.width > 0 && m_picture.height > 0) {
        m_scaledSource = wxBitmap(m_source->Scale(m_picture.width, m_picture.height, wxIMAGE_QUALITY_HIGH));
        if (m_lit && m_lit->IsOk())
            m_scaledLit = wxBitmap(m_lit->Scale(m_picture.width, m_picture.height, wxIMAGE_QUALITY_HIGH));
    }
}

void CLedPicturePanel::Draw(wxDC& dc, const wxRect&) {
    dc.SetBackground(wxBrush(kBackground));
    dc.Clear();
    if (!m_scaledSource.IsOk()) return;
    dc.DrawBitmap(m_scaledSource, m_picture.x, m_picture.y);
    if (!m_scaledLit.IsOk()) return;
    wxMemoryDC lit(m_scaledLit);
    const auto& layout = LedLayout(m_kind);
    for (int i = 0; i < static_cast<int>(layout.size()); ++i) {
        if (!m_states.IsLit(i)) continue;
        for (const LedBox& box : layout[static_cast<size_t>(i)]) {
            const wxRect area = ScaleLedBox(box, m_picture, m_sourceSize.x, m_sourceSize.y);
            dc.Blit(area.x, area.y, area.width, area.height, &lit, area.x - m_picture.x, area.y - m_picture.y);
        }
    }
}

CLedBastel100Panel::CLedBastel100Panel()
    : CLedPicturePanel(LedPanelKind::Bastel100, wxT("Bastel100src.png"), wxT("Bastel100Red.png")) {}
CLedBastel180Panel::CLedBastel180Panel()
    : CLedPicturePanel(LedPanelKind::Bastel180, wxT("Bastel180src.png"), wxT("Bastel180Red.png")) {}
CLedBastel800Panel::CLedBastel800Panel()
    : CLedPicturePanel(LedPanelKind::Bastel800, wxT("Bastel800src.png"), wxT("Bastel800Red.png")) {}
CLedBastel300Panel::CLedBastel300Panel()
    : CLedPicturePanel(LedPanelKind::Bastel300, wxT("Bastel300src.png"), wxT("Bastel300Red.png")) {}
void CLedBastel300Panel::Update() { wxControl::Update(); }
CLedBastel300_1Panel::CLedBastel300_1Panel()
    : CLedPicturePanel(LedPanelKind::Bastel300_1, wxT("Bastel300src_1.png"), wxT("Bastel300Red_1.png")) {}
CLedBastel300_2Panel::CLedBastel300_2Panel()
    : CLedPicturePanel(LedPanelKind::Bastel300_2, wxT("Bastel300src_2.png"), wxT("Bastel300Red_2.png")) {}

CLedBasePanel* MakeLedPanel(LedPanelKind kind) {
    switch (kind) {
        case LedPanelKind::Bastel100: return new CLedBastel100Panel;
        case LedPanelKind::Bastel180: return new CLedBastel180Panel;
        case LedPanelKind::Bastel300: return new CLedBastel300Panel;
        case LedPanelKind::Bastel300_1: return new CLedBastel300_1Panel;
        case LedPanelKind::Bastel300_2: return new CLedBastel300_2Panel;
        case LedPanelKind::Bastel800: return new CLedBastel800Panel;
        case LedPanelKind::One: break;
    }
    return new CLedOnePanel;
}
