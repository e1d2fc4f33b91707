#pragma once
// LED picture panels: a picture of the device on which the user clicks its
// indicator LEDs. A lit LED shows the same area of a second picture in which
// the LEDs glow; the panel turns the lit LEDs into the setting's value, writes
// it to the setting item at once and shows a value given to it. Devices without
// pictures get a drawn panel with four border bands as LEDs.
#include "controls/model/LedGeometry.h"
#include "controls/model/LedStates.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/image.h>

#include <vector>

class CCmdNameXmlInfo;
class wxDC;

class CLedBasePanel : public wxControl {
public:
    ~CLedBasePanel() override;

    bool CreatePanel(wxWindow* parent, int id, const wxRect& rect);
    void SetItem(CCmdNameXmlInfo* item) { m_item = item; }
    CCmdNameXmlInfo* GetItem() const { return m_item; }

    // The select-all box: lights or darkens the LEDs as the model allows, then
    // commits when anything changed.
    virtual void SetAllStates(bool on);
    // 1 when the select-all box is to show ticked.
    virtual int AllOn();
    // Lets the item's row update its select-all box.
    virtual void NotifyItem();
    // The left edge of the drawn picture inside the panel.
    virtual int GetPictureLeft() { return m_picture.x; }
    // Rebuilds the allowed values from the item, then paints what is pending.
    void Update() override;
    // Shows a value (the code of the lit LEDs).
    virtual void SetMode(int value);
    // After a size change: the buffer and the regions follow the client size.
    virtual void ResizeBuffers();
    virtual void Draw(wxDC& dc, const wxRect& rect) = 0;
    virtual void BuildRegions() = 0;
    // Writes the lit LEDs' value to the item when it differs from its value.
    virtual void CommitValue();
    virtual void SetStates(int s0, int s1, int s2, int s3);
    virtual int StateCode() { return m_states.StateCode(); }
    // True when (x, y) lies in LED i's region.
    virtual int HitTest(int index, int x, int y);
    virtual void DeleteRegions() { m_regions.clear(); }

    const CLedStates& States() const { return m_states; }
    int LedCount() const { return m_states.Count(); }
    // The polygons of LED i (client coordinates).
    const std::vector<std::vector<wxPoint>>& Regions(int i) const { return m_regions[static_cast<size_t>(i)]; }
    const wxRect& PictureRect() const { return m_picture; }
    // A click at a client point, as the mouse gives it.
    void ClickAt(const wxPoint& point);

protected:
    CLedBasePanel(LedCoding coding, int count);
    // Redraws the buffer and shows it.
    void Repaint();

    CLedStates m_states;
    std::vector<std::vector<std::vector<wxPoint>>> m_regions;  // per LED, per area
    wxRect m_picture;

private:
    void OnPaint();

    CCmdNameXmlInfo* m_item = nullptr;
    wxBitmap m_buffer;
};

// The drawn panel of devices without pictures.
class CLedOnePanel : public CLedBasePanel {
public:
    CLedOnePanel();
    void Draw(wxDC& dc, const wxRect& rect) override;
    void BuildRegions() override;
};

// A panel over a model's source and lit pictures, with its LED table.
class CLedPicturePanel : public CLedBasePanel {
public:
    void Draw(wxDC& dc, const wxRect& rect) override;
    void BuildRegions() override;
    wxSize SourceSize() const { return m_sourceSize; }

protected:
    // The pictures are file names in the program's Images folder.
    CLedPicturePanel(LedPanelKind kind, const wxString& source, const wxString& lit);

private:
    LedPanelKind m_kind;
    const wxImage* m_source = nullptr;
    const wxImage* m_lit = nullptr;
    wxSize m_sourceSize{100, 100};
    wxBitmap m_scaledSource, m_scaledLit;
};

class CLedBastel100Panel : public CLedPicturePanel {
public:
    CLedBastel100Panel();
};
class CLedBastel180Panel : public CLedPicturePanel {
public:
    CLedBastel180Panel();
};
class CLedBastel800Panel : public CLedPicturePanel {
public:
    CLedBastel800Panel();
};
// Ten LEDs, some of two areas; LEDs 8 and 9 exclude LEDs 0 to 7.
class CLedBastel300Panel : public CLedPicturePanel {
public:
    CLedBastel300Panel();
    void Update() override;  // no allowed values: every combination is a value
};
class CLedBastel300_1Panel : public CLedPicturePanel {
public:
    CLedBastel300_1Panel();
};
class CLedBastel300_2Panel : public CLedPicturePanel {
public:
    CLedBastel300_2Panel();
};

// The panel of a model (the drawn one for LedPanelKind::One).
CLedBasePanel* MakeLedPanel(LedPanelKind kind);
