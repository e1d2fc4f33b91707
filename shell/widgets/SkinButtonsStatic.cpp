#include "shell/widgets/SkinButtonsStatic.h"

#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinDraw.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

namespace {
constexpr int kDefaultButtonId = 1005;
}  // namespace

// ---- CSkinButton ----

CSkinButton::CSkinButton(wxWindow* parent, int id, const wxString& caption, const wxRect& rect)
    // Command ids from 32768 up (menu command range) are no valid window ids: the
    // window then gets its own and the button keeps reporting the command id.
    : CSKinButtonBase(parent, id >= 0 && id < 32767 ? id : wxID_ANY, caption, rect.GetPosition(), rect.GetSize()),
      m_id(id) {
    // Bound after the base's handlers, so these run first; the base then does
    // the default button handling (capture, pressed look).
    // The toolkit reports a second press soon after the first as a double click;
    // for a button it is a press like the first, or a quick second click is lost.
    const auto down = [this](wxMouseEvent& e) {
        PointerDown(e.GetPosition());
        e.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, down);
    Bind(wxEVT_LEFT_DCLICK, down);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        PointerUp(e.GetPosition());
        e.Skip();
    });
}

void CSkinButton::Notify(int message) {
    wxRect r = GetScreenRect();
    ScreenPoint at{r.GetLeft(), r.GetBottom() + 1};
    SendPrivateMessage(GetParent(), message, m_id, reinterpret_cast<intptr_t>(&at));
}

void CSkinButton::PointerDown(const wxPoint& at) {
    if (!wxRect(GetClientSize()).Contains(at)) return;
    m_pressedFlag = true;
    m_hover = false;
    Refresh(true);
    Notify(WM_SKIN_BUTTON_DOWN);
}

void CSkinButton::PointerUp(const wxPoint& at) {
    const bool wasPressed = m_pressedFlag;
    m_pressedFlag = false;
    if (!wxRect(GetClientSize()).Contains(at)) return;
    m_hover = false;
    Refresh(true);
    if (wasPressed) Notify(WM_SKIN_BUTTON_CLICK);
}

// ---- CSkinButtonsStatic ----

CSkinButtonsStatic::CSkinButtonsStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE), m_font(skin::SkinButtonFont()) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        Render(dc, wxRect(GetClientSize()));
    });
    Bind(wxEVT_PRIVATE_MESSAGE, &CSkinButtonsStatic::OnPrivateMessage, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        CaptionPress(e.GetPosition());
        e.Skip();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (m_moving && e.LeftIsDown()) {
            if (wxWindow* top = wxGetTopLevelParent(this)) top->Move(ClientToScreen(e.GetPosition()) - m_moveOffset);
            return;
        }
        CaptionMove(e.GetPosition());
        e.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        m_drag.Disarm();
        if (m_moving) {
            m_moving = false;
            if (HasCapture()) ReleaseMouse();
        }
        e.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_moving = false; });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { CaptionDoubleClick(); });
    m_moveStarter = [this] { StartWindowMove(); };
}

CSkinButtonsStatic::~CSkinButtonsStatic() {
    if (HasCapture()) ReleaseMouse();
}

void CSkinButtonsStatic::ReleaseAll() {
    m_buffer = wxBitmap();
    m_bufferSize = wxSize();
    for (wxImage& b : m_bitmaps) b = wxImage();
    for (CSkinButton* b : m_buttons) b->Destroy();
    m_buttons.clear();
    m_labels.clear();
}

bool CSkinButtonsStatic::LoadBitmaps(int leftId, int middleId, int rightId) {
    const int ids[3] = {leftId, middleId, rightId};
    for (int i = 0; i < 3; ++i) {
        m_bitmaps[i] = skin::ResourceBitmap(ids[i]);
        if (!m_bitmaps[i].IsOk()) {
            for (wxImage& b : m_bitmaps) b = wxImage();
            m_bufferSize = wxSize();
            return false;
        }
    }
    m_leftWidth = m_bitmaps[0].GetWidth();
    m_bufferSize = wxSize();
    return true;
}

void CSkinButtonsStatic::SetButtonFont(const wxFont& font) {
    m_font = font;
    for (CSkinButton* b : m_buttons) b->SetFont(font);
}

int CSkinButtonsStatic::AddLabel(const wxRect& rect, const wxString& text, int alignment) {
    auto label = std::make_unique<STRU_TEXT_INFO>();
    label->text = text;
    label->rect = rect;
    label->alignment = alignment;
    m_labels.push_back(std::move(label));
    Refresh(false);
    return static_cast<int>(m_labels.size()) - 1;
}

int CSkinButtonsStatic::AddButton(int id, const wxString& toolTip, const wxString& caption, int captionAlignment,
                                  const wxString& normalIcon, const wxString& selectedIcon, const wxRect& rect) {
    auto* button = new CSkinButton(this, id, caption, rect);
    if (!toolTip.empty()) button->SetToolTip(toolTip);
    button->SetAlignment(captionAlignment);
    button->SetFont(m_font);
    button->SetTextColours(m_textColour, m_selectedTextColour);
    if (m_flatColours) {
        button->SetFlatColour(true, m_flatNormalBackground, m_flatSelectedBackground);
        button->SetRoundedFrames(m_border, m_selectedBorder);
    }
    if (!normalIcon.empty() && !selectedIcon.empty()) button->SetIcons(normalIcon, selectedIcon);
    m_buttons.push_back(button);
    return static_cast<int>(m_buttons.size()) - 1;
}

void CSkinButtonsStatic::SetButtonImages(int id, const wxString& normal, const wxString& selected,
                                         const wxString& hover, const wxString& disabled) {
    if (CSkinButton* b = FindButton(id)) b->SetImages(normal, selected, hover, disabled);
}

CSkinButton* CSkinButtonsStatic::FindButton(int id) const {
    for (CSkinButton* b : m_buttons)
        if (b->GetButtonId() == id) return b;
    return nullptr;
}

void CSkinButtonsStatic::SetButtonText(int id, const wxString& text) {
    if (CSkinButton* b = FindButton(id)) {
        b->SetLabel(text);
        b->Refresh();
    }
}

void CSkinButtonsStatic::ShowButton(int id, bool show) {
    if (CSkinButton* b = FindButton(id)) b->Show(show);
}

void CSkinButtonsStatic::EnableButtons(bool enable) {
    for (CSkinButton* b : m_buttons) b->Enable(enable);
}

void CSkinButtonsStatic::SelectButton(int id) {
    for (CSkinButton* b : m_buttons) {
        const bool selected = b->GetButtonId() == id;
        if (b->IsSelected() != selected) {
            b->SetSelected(selected);
            b->Refresh(true);
        }
    }
}

void CSkinButtonsStatic::MarkDefaultButton() {
    CSkinButton* b = FindButton(kDefaultButtonId);
    if (b && !b->IsSelected()) {
        b->SetSelected(true);
        b->Refresh(true);
    }
}

void CSkinButtonsStatic::LayoutButtons() {
    std::vector<StripButtonBox> boxes;
    for (CSkinButton* b : m_buttons) boxes.push_back({b->GetRect(), b->IsShown()});
    std::vector<wxRect> placed = LayoutStripButtons(boxes, skin::ScaleToScreen(2));
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (placed[i] != boxes[i].rect) m_buttons[i]->SetSize(placed[i]);
    Refresh(false);
}

void CSkinButtonsStatic::DrawBackground(wxDC& dc, const wxRect& rect) {
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!HasBitmaps()) return;
    const StripBitmapSizes sizes{m_bitmaps[0].GetSize(), m_bitmaps[1].GetSize(), m_bitmaps[2].GetSize()};
    for (const StripBackgroundPiece& p : StripBackground(rect, m_leftWidth, sizes))
        skin::DrawPart(dc, m_bitmaps[p.bitmap], p.src, p.dst);
}

void CSkinButtonsStatic::Render(wxDC& dc, const wxRect& rect) {
    // The background is drawn again only when the strip's size changed.
    if (!m_buffer.IsOk() || m_bufferSize != rect.GetSize()) {
        m_bufferSize = rect.GetSize();
        m_buffer = wxBitmap(std::max(rect.width, 1), std::max(rect.height, 1), 24);
        wxMemoryDC memory(m_buffer);
        DrawBackground(memory, wxRect(rect.GetSize()));
    }
    dc.DrawBitmap(m_buffer, rect.x, rect.y);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(m_textColour);
    dc.SetFont(m_font);
    for (const auto& label : m_labels) {
        wxSize text = dc.GetTextExtent(label->text);
        const int x = StripLabelX(label->rect, label->alignment, text.x);
        const int y = label->rect.y + label->rect.height / 2 - text.y / 2;
        dc.DrawText(label->text, x, y);
    }
}

void CSkinButtonsStatic::OnPrivateMessage(CPrivateMessageEvent& e) {
    const int message = e.GetMessage();
    if (message == WM_SKIN_BUTTON_CLICK || message == WM_SKIN_BUTTON_DOWN || message == WM_SKIN_BUTTON_OTHER)
        SendPrivateMessage(GetParent(), message, e.GetWParam(), e.GetLParam());
    else
        e.Skip();
}

void CSkinButtonsStatic::CaptionPress(const wxPoint& at) {
    if (m_captionMode) m_drag.Press(at);
}

void CSkinButtonsStatic::CaptionMove(const wxPoint& at) {
    if (m_captionMode && m_drag.Move(at) && m_moveStarter) m_moveStarter();
}

void CSkinButtonsStatic::CaptionDoubleClick() {
    if (!m_captionMode) return;
    m_drag.Disarm();
    PostPrivateMessage(GetParent(), WM_MAIN_PLACEMENT, 0, 0);
}

void CSkinButtonsStatic::StartWindowMove() {
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top) return;
    const wxPoint pointer = wxGetMousePosition();
    m_moveOffset = pointer - top->GetPosition();
    m_moving = true;
    if (!HasCapture()) CaptureMouse();
}
