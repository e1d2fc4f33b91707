#pragma once
// The state and rules of the calibration image view, without a window: the two
// area lists, the fitted image rectangle, the maps between image and view pixels,
// hit tests, drawing and dragging areas, deleting them, and the marks' JSON text.
// Areas keep their corners in image pixels and their bounds in view pixels.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "imaging/CalibratedImage.h"

struct ViewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class CCalibrationViewModel {
public:
    static constexpr int kMinWidth = 4, kMinHeight = 4;
    static constexpr int kHandleSize = 4;  // half side of a handle square
    static constexpr int kEdgeBand = 10;   // distance from an edge that moves the area

    // Hit codes: 0 none, 1 the whole area, 2..9 the handles top-left, left middle,
    // bottom-left, top middle, bottom middle, top-right, right middle, bottom-right.
    enum Hit { kNone = 0, kMove = 1 };

    // --- lists (the owner fills them with bounds in image pixels before SetImage)
    void ClearMarks();
    void AddFirst(const CalibrationMark& mark) { m_first.push_back(mark); }
    void AddSecond(const CalibrationMark& mark) { m_second.push_back(mark); }
    const std::vector<CalibrationMark>& First() const { return m_first; }
    const std::vector<CalibrationMark>& Second() const { return m_second; }

    // Takes the image size and fits it into the client area; the first list's
    // areas stay user areas only when they are axis-aligned rectangles; clears the
    // modified flag and the selection.
    void SetImage(int imageWidth, int imageHeight, int clientWidth, int clientHeight);
    // A new client size: the image is fitted again and the bounds follow.
    void Resize(int clientWidth, int clientHeight);
    bool HasImage() const { return m_hasImage; }
    void DropImage() { m_hasImage = false; m_selected = -1; m_drag = false; }
    const ViewRect& ImageRect() const { return m_imageRect; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }

    // --- maps
    // View point to image pixels, clamped to 0..width (height); (0,0) without an image rectangle.
    void ViewToImage(int x, int y, int& ix, int& iy) const;
    int ImageToViewX(int x) const;
    int ImageToViewY(int y) const;

    // --- hit tests over user areas of the first list
    int HitTest(const CalibrationMark& mark, int x, int y) const;
    // Index of the first user area that answers a non-zero code (and the code), or -1.
    int HitTestList(int x, int y, int* code = nullptr) const;

    // --- mouse (view pixels). Each returns true when the view must be repainted.
    bool LeftDown(int x, int y);
    // `positionText` gets the text for the owner (always set while an image is shown).
    bool MouseMove(int x, int y, wxString* positionText);
    bool LeftUp(int x, int y);
    // The mouse was taken away mid-press: a rubber band is dropped without adding an
    // area (a handle drag keeps the steps already made). True when one was shown.
    bool CancelDrag();
    // Right press: the hit area becomes the selection; true when an area was hit.
    bool RightDown(int x, int y);
    bool IsDragging() const { return m_drag; }
    // The rubber band while the user draws a new area (empty when none).
    ViewRect RubberBand() const;

    // One drag step by a handle code on the area at `index`.
    void DragStep(int index, int code, int dx, int dy);

    // --- menu
    // Removes the selected area when it is a user area of the first list.
    bool DeleteSelected();
    // Removes every user area of the first list; true when one was removed.
    bool DeleteAllUserRegions();
    // Deletes the areas of both lists.
    void DeleteAllRegions();

    int Selected() const { return m_selected; }
    bool IsModified() const { return m_modified; }
    // Cursor code for a point: -1 default (no image), 0 cross, 100 arrow, else the hit code.
    int CursorCode(int x, int y) const;

    // {"ai_m":M,"ai_l":[...],"al_l":[...]} without spaces.
    wxString BuildMarksJson() const;
    // "x=%d,y=%d", with the selected area's corners when one is selected.
    wxString PositionText(int x, int y) const;

private:
    void FitImage(int clientWidth, int clientHeight);
    void UpdateViewBounds(CalibrationMark& mark) const;
    void CornersFromBounds(CalibrationMark& mark) const;

    std::vector<CalibrationMark> m_first, m_second;
    int m_imageWidth = 1280, m_imageHeight = 960;
    bool m_hasImage = false;
    ViewRect m_imageRect;
    bool m_drag = false;
    int m_dragCode = 0;
    int m_startX = 0, m_startY = 0, m_endX = 0, m_endY = 0, m_lastX = 0, m_lastY = 0;
    int m_selected = -1;
    bool m_modified = false;
};
