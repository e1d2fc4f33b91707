/*
 * A progress control whose setters store the numbers and ask for a repaint, which Render draws
 * from.
 */
#pragma once
// Progress bar painted as a gradient.
#include <wx/control.h>

class CProgressST : public wxControl {
public:
    CProgressST(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // The position is not touched here; the next SetPos or StepIt brings it into the new range.
    void SetRange(int lower, int upper) {
        m_lower = lower;
        m_upper = upper;
        m_range = upper - lower;
        Refresh(false);
    }
    void SetPos(int position);
    int GetPos() const { return m_pos; }
    void SetStep(int step) { m_step = step; }
    // Going through SetPos makes the bar stop at the end of the range: 95 plus 10 gives 100.
    void StepIt() { SetPos(m_pos + m_step); }

    void Render(wxDC& dc, const wxRect& rect);

protected:
    wxSize DoGetBestSize() const override { return wxSize(200, 20); }

private:
    int m_lower = 0, m_upper = 100, m_range = 100, m_step = 10, m_pos = 0;
};
