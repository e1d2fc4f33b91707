#pragma once
// The rectangles drawn over a device image for its decode settings: each keeps
// its rectangle in its own units (percent of the image, or device image pixels),
// maps view positions into them, hit-tests, and applies drag steps with clamping.
// Drawing goes through a small painter so that the shapes build without windows.
#include <cstdint>

#include <wx/string.h>

#include "imaging/CalibrationViewModel.h"  // ViewRect

struct OverlayPoint {
    int x = 0, y = 0;
    bool operator==(const OverlayPoint&) const = default;
};

// What a shape needs to draw itself; the image view implements it over its DC.
class IOverlayPainter {
public:
    virtual ~IOverlayPainter() = default;
    // A solid line of `width` pixels in colour 0x00BBGGRR.
    virtual void Line(int x0, int y0, int x1, int y1, uint32_t colour, int width) = 0;
    virtual void Circle(int cx, int cy, int radius, uint32_t colour, int width) = 0;
    // A square handle: filled with the colour, or outlined with a 1-pixel pen.
    virtual void Handle(int left, int top, int right, int bottom, uint32_t colour, bool filled) = 0;
    // Text with a transparent background, top-left at (x, y), clipped to `clip`.
    virtual void Text(int x, int y, const wxString& text, uint32_t colour, const ViewRect& clip) = 0;
};

// Handle codes of HitTest and the drag handle.
enum OverlayHandle : int {
    kHandleNone = 0, kHandleMove = 1, kHandleTopLeft = 2, kHandleLeft = 3, kHandleBottomLeft = 4, kHandleTop = 5,
    kHandleBottom = 6, kHandleTopRight = 7, kHandleRight = 8, kHandleBottomRight = 9
};

// Base shape: a rectangle in percent of the image (0 to 100).
class CDrawBarCodeArea {
public:
    static constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kHandleColour = 0xC56A31;  // (49, 106, 197)
    static constexpr int kPenWidth = 4;

    CDrawBarCodeArea() = default;
    virtual ~CDrawBarCodeArea() = default;
    CDrawBarCodeArea(const CDrawBarCodeArea&) = delete;
    CDrawBarCodeArea& operator=(const CDrawBarCodeArea&) = delete;

    virtual bool IsFullImage() const { return false; }
    virtual bool CanMove() const { return true; }
    virtual bool CanMoveLeft() const { return true; }
    virtual bool CanMoveRight() const { return true; }
    virtual bool CanMoveTop() const { return true; }
    virtual bool CanMoveBottom() const { return true; }
    // A view position in the shape's units; unchanged when the image rectangle is
    // empty. Integer arithmetic, truncated towards zero.
    virtual OverlayPoint MapPoint(int x, int y, const ViewRect& imageRect, int imageWidth, int imageHeight) const;
    OverlayPoint GetTopLeft() const { return {left, top}; }
    OverlayPoint GetBottomRight() const { return {right, bottom}; }
    void SetTopLeft(int x, int y) { left = x, top = y; }
    void SetBottomRight(int x, int y) { right = x, bottom = y; }
    virtual bool MoveBy(int dx, int dy);
    virtual bool BeginDrag(int x, int y, bool handlesOnly);
    virtual int CursorCode(int x, int y) const;
    virtual bool IsEditable() const { return true; }
    virtual bool HitBegin(int x, int y) { return visible && BeginDrag(x, y, false); }
    virtual void EndDrag(int, int) {}
    virtual void DragBy(int dx, int dy);
    virtual void Draw(IOverlayPainter* painter, const ViewRect& imageRect, int imageWidth, int imageHeight,
                      bool editable, int number);
    virtual int HitTest(int x, int y) const;
    virtual void DrawHandles(IOverlayPainter& painter, int viewLeft, int viewTop, int viewRight, int viewBottom) const;
    virtual void ResizeTopLeft(int dx, int dy);
    virtual void ResizeLeft(int dx, int dy);
    virtual void ResizeBottomLeft(int dx, int dy);
    virtual void ResizeTop(int dx, int dy);
    virtual void ResizeBottom(int dx, int dy);
    virtual void ResizeTopRight(int dx, int dy);
    virtual void ResizeRight(int dx, int dy);
    virtual void ResizeBottomRight(int dx, int dy);

    int aimX = 0, aimY = 0;
    uint32_t handleColour = kHandleColour;
    int handleSize = 4;
    int left = 0, top = 0, right = 0, bottom = 0;
    int minWidth = 1, minHeight = 1;
    int dragHandle = kHandleNone;
    bool selected = false;
    uint32_t normalColour = kRed, selectedColour = kRed;
    bool visible = false;

protected:
    // The largest coordinate an edge may take.
    virtual int LimitX() const { return 100; }
    virtual int LimitY() const { return 100; }
    // The rectangle in view pixels for drawing; false when it cannot be drawn.
    virtual bool ViewCorners(const ViewRect& imageRect, int imageWidth, int imageHeight, ViewRect& out);
    bool Inside(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    void Outline(IOverlayPainter& painter, const ViewRect& v, uint32_t colour) const;
    void MoveLeftEdge(int dx);
    void MoveTopEdge(int dy);
    void MoveRightEdge(int dx);
    void MoveBottomEdge(int dy);
};

// A rectangle in device image pixels, with an optional number drawn inside.
class CDrawBarCodeROI : public CDrawBarCodeArea {
public:
    CDrawBarCodeROI(int imageWidth = 752, int imageHeight = 480) : width(imageWidth), height(imageHeight) {}
    bool IsFullImage() const override;
    OverlayPoint MapPoint(int x, int y, const ViewRect& imageRect, int imageWidth, int imageHeight) const override;
    bool BeginDrag(int x, int y, bool handlesOnly) override;
    int HitTest(int x, int y) const override;
    void Draw(IOverlayPainter* painter, const ViewRect& imageRect, int imageWidth, int imageHeight, bool editable,
              int number) override;

    int width, height;  // image size: the limits of the rectangle
    ViewRect viewRect;  // where it was last drawn
    bool showNumber = true;

protected:
    int LimitX() const override { return width - 1; }
    int LimitY() const override { return height - 1; }
    bool ViewCorners(const ViewRect& imageRect, int imageWidth, int imageHeight, ViewRect& out) override;
    // Within this many units of an edge a press moves the shape.
    static constexpr int kEdgeBand = 10;
};

// The aim box: a pixel rectangle with the aim point drawn as a small circle.
class CDrawBarCodeAimed : public CDrawBarCodeROI {
public:
    using CDrawBarCodeROI::CDrawBarCodeROI;
    void Draw(IOverlayPainter* painter, const ViewRect& imageRect, int imageWidth, int imageHeight, bool editable,
              int number) override;
};

// A display-only pixel box: never hit, never moved.
class CDrawBarCodeTrevik : public CDrawBarCodeROI {
public:
    CDrawBarCodeTrevik() : CDrawBarCodeROI(1280, 960) { showNumber = false; }
    bool IsFullImage() const override { return false; }
    bool MoveBy(int, int) override { return false; }
    bool BeginDrag(int, int, bool) override { return false; }
    int CursorCode(int, int) const override { return kHandleNone; }
    bool HitBegin(int, int) override { return false; }
    void DragBy(int, int) override {}
    int HitTest(int, int) const override { return kHandleNone; }
    void Draw(IOverlayPainter* painter, const ViewRect& imageRect, int imageWidth, int imageHeight, bool editable,
              int number) override;
    void DrawHandles(IOverlayPainter&, int, int, int, int) const override {}
};
