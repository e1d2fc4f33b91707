#pragma once
// Sliders drawn entirely from pictures: the horizontal CBitmapSlider (track, filled
// part, thumb, a step button at each end, value texts) and the vertical
// CBitmapSliderVertical. Every change of position is posted to the parent as
// WM_SLIDER_POS_CHANGED (wParam the slider's id, lParam the position).
#include "shell/widgets/SettingLink.h"

#include <wx/control.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>

class CRangeEdit;

class CBitmapSlider : public wxControl {
public:
    CBitmapSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    ~CBitmapSlider() override;

    void SetRange(int minimum, int maximum) { m_min = minimum; m_max = maximum; Refresh(false); }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    // Clamps, stores and repaints; sends no notification.
    void SetPos(int position);
    int GetPos() const { return m_pos; }
    void StepByWheel(int wheelDelta);
    // The wheel steps the slider only while it is enabled.
    bool AcceptsWheel() const { return m_enabled && IsEnabled(); }

    void BindItem(ISettingLink* item) { m_item = item; }
    void SetBuddy(CRangeEdit* buddy) { m_buddy = buddy; }
    void SetDisplayMultiplier(int m) { m_multiplier = m; }
    void SetDigitPacking(bool on) { m_digitPacking = on; }
    void ShowTexts(bool on) { m_textsShown = on; }
    void EnableSlider(bool on) { m_enabled = on; Refresh(false); }
    bool IsDragging() const { return m_dragging; }
    bool IsRepeating() const { return m_leftRepeat.IsRunning() || m_rightRepeat.IsRunning(); }

    // Draws the slider into dc over the client rectangle.
    void Render(wxDC& dc, const wxRect& rect);
    // Pointer input in client coordinates (the mouse handlers and tests use these).
    void PointerDown(const wxPoint& at);
    void PointerMove(const wxPoint& at);
    void PointerUp(const wxPoint& at);
    void Key(int keyCode);
    bool AcceptsFocus() const override { return true; }

protected:
    wxSize DoGetBestSize() const override { return wxSize(200, 40); }

private:
    bool Report(bool commit);
    int PosFromPointer(int x) const;
    void StopRepeats();
    int StepSize() const { return m_thumbH; }

    int m_max = 0, m_min = 0, m_pos = 0;
    int m_thumbH = 14, m_thumbW = 14;
    bool m_enabled = true, m_dragging = false, m_textsShown = true;
    wxImage m_thumb, m_track[3], m_fill[3], m_spin[4];
    ISettingLink* m_item = nullptr;
    CRangeEdit* m_buddy = nullptr;
    int m_multiplier = 1;
    bool m_digitPacking = false;
    bool m_leftPressed = false, m_rightPressed = false;
    bool m_repeatGuard = false;
    wxTimer m_wheelTimer, m_rightRepeat, m_leftRepeat;
};

class CBitmapSliderVertical : public wxControl {
public:
    CBitmapSliderVertical(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize);

    void SetRange(int minimum, int maximum) { m_min = minimum; m_max = maximum; Refresh(false); }
    void SetPos(int position);
    int GetPos() const { return m_pos; }
    void SetFaceColour(const wxColour& c) { m_face = c; }
    // The clock for the report limit while dragging (tests inject their own).
    void SetClock(std::function<uint32_t()> clock) { m_clock = std::move(clock); }

    void Render(wxDC& dc, const wxRect& rect);
    void PointerDown(const wxPoint& at);
    void PointerMove(const wxPoint& at);
    void PointerUp(const wxPoint& at);

protected:
    wxSize DoGetBestSize() const override { return wxSize(34, 120); }

private:
    int PosFromPointer(int y) const;
    void Post();
    int m_max = 0, m_min = 0, m_pos = 0;
    wxColour m_face{240, 240, 240};
    int m_thumbH = 19, m_thumbW = 34;
    bool m_dragging = false;
    wxImage m_thumb, m_track, m_fill;
    uint32_t m_lastReport = 0;
    std::function<uint32_t()> m_clock;
};
