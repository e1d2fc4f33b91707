#pragma once
// An up/down picture spin bound to a range edit: pressing a half steps the
// edit's value once, then every 160 ms while the half is held, until the edit
// refuses a step.
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/image.h>
#include <wx/timer.h>

class CRangeEdit;

class CSpinStatic : public wxControl {
public:
    CSpinStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~CSpinStatic() override;

    void SetBuddy(CRangeEdit* edit) { m_edit = edit; }
    CRangeEdit* GetBuddy() const { return m_edit; }
    void SetStep(int step) { m_step = step; }
    int GetStep() const { return m_step; }
    void SetBackground(const wxColour& c) { m_background = c; Refresh(false); }

    wxRect UpRect() const;
    wxRect DownRect() const;
    bool IsUpPressed() const { return m_upPressed; }
    bool IsDownPressed() const { return m_downPressed; }
    bool IsRepeating() const { return m_upTimer.IsRunning() || m_downTimer.IsRunning(); }

    void Render(wxDC& dc, const wxRect& rect);
    // Pointer input in client coordinates (the mouse handlers and tests use these).
    void PointerDown(const wxPoint& at);
    void PointerUp();
    // One tick of the repeat timer (1001 up, 1002 down).
    void Tick(int timerId);
    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override { return wxSize(14, 24); }

private:
    bool Step(int delta);

    CRangeEdit* m_edit = nullptr;
    int m_step = 1;
    wxColour m_background{255, 255, 255};
    bool m_upPressed = false, m_downPressed = false, m_captured = false;
    wxImage m_pictures[4];  // up, down, up pressed, down pressed
    wxTimer m_upTimer, m_downTimer;
};
