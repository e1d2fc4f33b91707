#pragma once
// The calibration image view: one image with the two area lists over it. The user
// draws rectangles, selects, moves, resizes and deletes them; the cursor position
// in image pixels goes to the parent as message 1111. The rules live in
// CCalibrationViewModel; this window draws its state and forwards input.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <memory>

#include "imaging/CalibrationViewModel.h"

class CMenuEx;
class CMenuExPopup;

enum : int {
    WM_IMAGE_POSITION_TEXT = 1111,  // lParam a const wxString* valid while handled
    IDR_MENU_CALIBRATION = 534,
    ID_CALIBRATION_DELETE_SELECTED = 32922,
    ID_CALIBRATION_DELETE_ALL = 32924,
};

class CImageCalibratedStatic : public wxPanel {
public:
    CImageCalibratedStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize);
    ~CImageCalibratedStatic() override;

    // The owner fills the lists (bounds in image pixels) and then gives the picture.
    void ClearMarks() { m_model.ClearMarks(); }
    void AddMark(const CalibrationMark& mark, bool firstList);
    // Keeps a copy of the picture, fits it, clears the changed flag; an empty
    // image shows nothing.
    void SetImage(const wxImage& image);
    void DeleteAllRegions();
    wxString GetMarksJson() const { return m_model.BuildMarksJson(); }
    bool IsModified() const { return m_model.IsModified(); }

    CCalibrationViewModel& Model() { return m_model; }
    // The open right-button menu (null when none), for tests.
    CMenuExPopup* OpenMenu() const { return m_popup; }
    CMenuEx* Menu() const { return m_menu.get(); }
    // Draws the view into a bitmap of its size (what a paint shows).
    wxBitmap Render() const;

private:
    void OnPaint(wxPaintEvent& e);
    void OnSize(wxSizeEvent& e);
    void OnLeftDown(wxMouseEvent& e);
    void OnLeftUp(wxMouseEvent& e);
    void OnMotion(wxMouseEvent& e);
    void OnRightDown(wxMouseEvent& e);
    void OnCaptureLost(wxMouseCaptureLostEvent& e);
    void OnMenu(wxCommandEvent& e);
    void UpdateCursor(int x, int y);
    void SendPosition(const wxString& text);
    void DrawInto(wxDC& dc) const;

    CCalibrationViewModel m_model;
    wxImage m_image;
    mutable wxBitmap m_scaled;  // the image at the size of its rectangle
    mutable wxSize m_scaledSize;
    std::unique_ptr<CMenuEx> m_menu;
    CMenuExPopup* m_popup = nullptr;
    int m_cursorCode = -2;
};
