#include "shell/widgets/KeyBoardCtrls.h"

#include "shell/Globals.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

const wxColour CKeyboardWindowBase::kBackground(240, 240, 240);
const wxColour CKeyboardWindowBase::kKey(232, 232, 232);
const wxColour CKeyboardWindowBase::kSelected(65, 102, 158);
const wxColour CKeyboardWindowBase::kSelectedText(240, 240, 240);

namespace {
wxFont PixelFont(int height) {
    wxFont f(wxFontInfo(wxSize(0, height)).FaceName(skin::FontFace()));
    if (!f.IsOk()) f = wxFont(wxFontInfo(wxSize(0, height)));
    return f;
}
}  // namespace

wxString KeypadFolder() { return ProgramFolder() + wxT("Config") + wxFILE_SEP_PATH + wxT("keyboard"); }

CKeyboardWindowBase::CKeyboardWindowBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : m_keyFont(PixelFont(14)), m_tabFont(PixelFont(20)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxWindow::Create(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS);
    Bind(wxEVT_PAINT, &CKeyboardWindowBase::OnPaint, this);
    // A key pressed twice in quick succession comes as a press and a double click:
    // both type it.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { PointerDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { PointerDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { PointerUp(); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent&) {
        if (m_buttonDown) Redraw();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_buttonDown = false; });
}

CKeyboardWindowBase::~CKeyboardWindowBase() {
    if (HasCapture()) ReleaseMouse();
    m_memory.SelectObject(wxNullBitmap);
}

void CKeyboardWindowBase::PrepareBuffer() {
    const wxSize size = GetClientSize();
    if (m_buffer.IsOk() && m_buffer.GetSize() == size) return;
    if (size.x <= 0 || size.y <= 0) return;
    m_memory.SelectObject(wxNullBitmap);
    m_buffer.Create(size, 24);
    m_memory.SelectObject(m_buffer);
    Render(m_memory, wxRect(size));
}

void CKeyboardWindowBase::Redraw() {
    if (m_buffer.IsOk()) Render(m_memory, wxRect(m_buffer.GetSize()));
    Refresh(false);
}

void CKeyboardWindowBase::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    PrepareBuffer();
    if (!m_buffer.IsOk()) return;
    Render(m_memory, wxRect(m_buffer.GetSize()));
    dc.Blit(0, 0, m_buffer.GetWidth(), m_buffer.GetHeight(), &m_memory, 0, 0);
}

void CKeyboardWindowBase::PointerUp() {
    if (HasCapture()) ReleaseMouse();
    m_buttonDown = false;
    ClearPressed();
    Redraw();
}

void CKeyboardWindowBase::DrawTabs(wxDC& dc, const wxRect tabs[2], const wxString titles[2], int current) {
    dc.SetFont(m_tabFont);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < 2; ++i) {
        dc.SetBrush(wxBrush(i == current ? kSelected : kKey));
        dc.DrawRectangle(tabs[i]);
        dc.SetTextForeground(i == current ? kSelectedText : *wxBLACK);
        dc.DrawLabel(titles[i], tabs[i], wxALIGN_CENTER);
    }
}

// ---- character keyboard

CAsciiKeyBoardCtrl::CAsciiKeyBoardCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CKeyboardWindowBase(parent, id, pos, size),
      m_keySize(skin::ScaleToScreen(35), skin::ScaleToScreen(30)),
      m_tabs{AsciiTabRect(0), AsciiTabRect(1)},
      m_titles{skin::Text(wxT("ID_KEYBOARD1"), wxT("ASCII")), skin::Text(wxT("ID_KEYBOARD2"), wxT("Extended ASCII"))} {}

void CAsciiKeyBoardCtrl::InitLayout() {
    m_keySize = AsciiKeySize(GetClientSize());
    PrepareBuffer();
    Refresh(false);
}

const AsciiKeyEntry* CAsciiKeyBoardCtrl::GetKeyEntry(int index) const {
    if (index < 0 || index >= kAsciiPageKeys) return nullptr;
    return &AsciiKeyOf(index + m_page * kAsciiPageKeys);
}

void CAsciiKeyBoardCtrl::Render(wxDC& dc, const wxRect& rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBackground));
    dc.DrawRectangle(rect);
    DrawTabs(dc, m_tabs, m_titles, m_page);
    dc.SetFont(m_keyFont);
    dc.SetTextForeground(*wxBLACK);
    for (int i = 0; i < kAsciiPageKeys; ++i) {
        const wxRect key = GetKeyRect(i);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(i == m_pressed ? kSelected : kKey));
        dc.DrawRectangle(key);
        const AsciiKeyEntry& e = *GetKeyEntry(i);
        const wxString face = e.name.empty() ? wxString(static_cast<wxChar>(e.code)) : e.name;
        dc.DrawText(face, key.x + 2, key.y + 1);
        const wxString code = wxString::Format(wxT("%02X"), e.code);
        const wxSize extent = dc.GetTextExtent(code);
        dc.DrawText(code, key.GetRight() + 1 - 2 - extent.x, key.GetBottom() + 1 - extent.y);
    }
}

void CAsciiKeyBoardCtrl::PointerDown(const wxPoint& at) {
    if (!HasCapture()) CaptureMouse();
    m_buttonDown = true;
    if (at.y > kKeyTabStrip) {
        m_pressed = AsciiKeyIndexAt(at, m_keySize);
        const AsciiKeyEntry* entry = GetKeyEntry(m_pressed);
        if (!entry) return;
        Redraw();
        SendPrivateMessage(GetParent(), WM_ASCII_KEY, 0, reinterpret_cast<intptr_t>(entry));
        return;
    }
    for (int tab = 0; tab < 2; ++tab) {
        if (!m_tabs[tab].Contains(at) || tab == m_page) continue;
        m_page = tab;
        Redraw();
    }
}

// ---- keypad

CKeyBoardCtrl::CKeyBoardCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             const wxString& keypadFolder)
    : CKeyboardWindowBase(parent, id, pos, size),
      m_tabs{KeypadTabRect(0), KeypadTabRect(1)},
      m_titles{skin::Text(wxT("ID_KEYBOARD_US"), wxT("US Keyboard")),
               skin::Text(wxT("ID_KEYBOARD_EUROPEAN"), wxT("European Keyboard"))} {
    m_model.LoadKeypads(keypadFolder.empty() ? KeypadFolder() : keypadFolder);
}

void CKeyBoardCtrl::InitLayout() {
    PrepareBuffer();
    Refresh(false);
}

void CKeyBoardCtrl::Render(wxDC& dc, const wxRect& rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBackground));
    dc.DrawRectangle(rect);
    DrawTabs(dc, m_tabs, m_titles, m_model.Page());
    dc.SetFont(m_keyFont);
    dc.SetTextForeground(*wxBLACK);
    const int page = m_model.Page();
    for (int i = 0; i < m_model.KeyCount(page); ++i) {
        const KeypadKey& k = m_model.Keys(page)[i];
        const wxRect r = m_model.ScreenRect(k, rect.GetSize());
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(&k == m_pressed ? kSelected : kKey));
        dc.DrawRectangle(r);
        dc.DrawText(k.keyText, r.x + 2, r.y + 1);
        const wxSize extent = dc.GetTextExtent(k.bottomText);
        dc.DrawText(k.bottomText, r.GetRight() + 1 - 2 - extent.x, r.GetBottom() + 1 - 2 - extent.y);
    }
}

void CKeyBoardCtrl::PointerDown(const wxPoint& at) {
    if (!HasCapture()) CaptureMouse();
    m_buttonDown = true;
    m_pressed = nullptr;
    const CKeypadModel::Press p = m_model.PressAt(at, GetClientSize());
    if (p.pageChanged) Redraw();
    if (!p.send) return;
    m_pressed = p.key;
    Redraw();
    SendPrivateMessage(GetParent(), WM_KEYPAD_KEY, 0, reinterpret_cast<intptr_t>(p.sent));
}
