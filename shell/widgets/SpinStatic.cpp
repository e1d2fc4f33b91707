#include "shell/widgets/SpinStatic.h"

#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinDraw.h"
#include "shell/widgets/SkinEnv.h"
#include "shell/widgets/WidgetSupport.h"

namespace {
constexpr int kUpTimer = 1001;
constexpr int kDownTimer = 1002;
constexpr int kRepeatMs = 160;
}  // namespace

CSpinStatic::CSpinStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE), m_upTimer(this, kUpTimer), m_downTimer(this, kDownTimer) {
    m_pictures[0] = skin::Picture(wxT("spin_up.png"));
    m_pictures[1] = skin::Picture(wxT("spin_down.png"));
    m_pictures[2] = skin::Picture(wxT("spin_up_click.png"));
    m_pictures[3] = skin::Picture(wxT("spin_down_click.png"));
    BindBufferedPaint(this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { PointerDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { PointerUp(); });
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});  // double clicks are ignored
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_captured = false;
        PointerUp();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent& e) { Tick(e.GetId()); });
}

CSpinStatic::~CSpinStatic() {
    m_upTimer.Stop();
    m_downTimer.Stop();
    if (HasCapture()) ReleaseMouse();
}

wxRect CSpinStatic::UpRect() const {
    wxSize c = GetClientSize();
    return wxRect(0, 0, c.x, c.y / 2);
}

wxRect CSpinStatic::DownRect() const {
    wxSize c = GetClientSize();
    return wxRect(0, c.y / 2, c.x, c.y - c.y / 2);
}

void CSpinStatic::Render(wxDC& dc, const wxRect& rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_background));
    dc.DrawRectangle(rect);
    const wxRect up(rect.x, rect.y, rect.width, rect.height / 2);
    const wxRect down(rect.x, rect.y + rect.height / 2, rect.width, rect.height - rect.height / 2);
    skin::DrawStretched(dc, m_pictures[m_upPressed ? 2 : 0], up);
    skin::DrawStretched(dc, m_pictures[m_downPressed ? 3 : 1], down);
}

bool CSpinStatic::Step(int delta) {
    if (!m_edit) return false;
    // A step that leaves the value where it was (the range's end) counts as
    // refused, so the repeat stops there.
    const int before = m_edit->GetValueNumber();
    return m_edit->StepValue(delta) && m_edit->GetValueNumber() != before;
}

void CSpinStatic::PointerDown(const wxPoint& at) {
    if (!HasCapture()) CaptureMouse();
    if (m_edit) m_edit->SetFocus();
    m_captured = true;
    const bool up = UpRect().Contains(at);
    const bool down = !up && DownRect().Contains(at);
    if (!up && !down) return;
    m_upPressed = up;
    m_downPressed = down;
    Refresh(false);
    m_upTimer.Stop();
    m_downTimer.Stop();
    if (Step(up ? m_step : -m_step)) (up ? m_upTimer : m_downTimer).Start(kRepeatMs);
}

void CSpinStatic::PointerUp() {
    if (HasCapture()) ReleaseMouse();
    m_captured = false;
    m_upTimer.Stop();
    m_downTimer.Stop();
    m_upPressed = m_downPressed = false;
    Refresh(false);
}

void CSpinStatic::Tick(int timerId) {
    if (timerId == kUpTimer) {
        if (!Step(m_step)) m_upTimer.Stop();
    } else if (timerId == kDownTimer) {
        if (!Step(-m_step)) m_downTimer.Stop();
    }
}
