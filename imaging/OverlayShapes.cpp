/*
 * Keeps rectangles that are laid over an image view, lets the user drag them and draws them
 * through a painter interface. View positions become shape coordinates in MapPoint, and
 * ViewCorners goes the opposite way for drawing. CDrawBarCodeArea holds its edges in percent of
 * the view, while CDrawBarCodeROI scales by the image size in pixels. A drag starts with
 * BeginDrag, which stores the handle that was hit; each DragBy then moves the whole shape or
 * single edges within their limits.
 */
#include "imaging/OverlayShapes.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct HandlePoint {
    int code, x, y;
};

// The eight handle points in code order 2 to 9.
void HandlePoints(int l, int t, int r, int b, HandlePoint out[8]) {
    // Integer halves: edges at 10 and 21 put the middle handle at 15.
    const int mx = (l + r) / 2, my = (t + b) / 2;
    out[0] = {kHandleTopLeft, l, t};
    out[1] = {kHandleLeft, l, my};
    out[2] = {kHandleBottomLeft, l, b};
    out[3] = {kHandleTop, mx, t};
    out[4] = {kHandleBottom, mx, b};
    out[5] = {kHandleTopRight, r, t};
    out[6] = {kHandleRight, r, my};
    out[7] = {kHandleBottomRight, r, b};
}

}  // namespace

// With the view starting at 50 and 400 wide, x = 150 maps to 25 percent. An empty view returns the
// point unchanged, which avoids dividing by zero.
OverlayPoint CDrawBarCodeArea::MapPoint(int x, int y, const ViewRect& r, int, int) const {
    if (r.Width() == 0 || r.Height() == 0) return {x, y};
    return {(x - r.left) * 100 / r.Width(), (y - r.top) * 100 / r.Height()};
}

bool CDrawBarCodeArea::MoveBy(int dx, int dy) {
    if (!visible || !CanMove() || (dx == 0 && dy == 0)) return false;
    left += dx, right += dx, top += dy, bottom += dy;
    // The size is taken before the limits are applied, so a shape pushed against a border keeps
    // it. Edges 10 and 40 moved by -20 become -10 and 20, then 0 and 30.
    const int w = right - left, h = bottom - top;
    if (left < 0) left = 0, right = w;
    if (top < 0) top = 0, bottom = h;
    // The left edge must be corrected first, as it needs the overshoot of the right edge. With a
    // limit of 100, edges 70 and 110 become 60 and 100.
    if (right > LimitX()) left -= right - LimitX(), right = LimitX();
    if (bottom > LimitY()) top -= bottom - LimitY(), bottom = LimitY();
    return true;
}

int CDrawBarCodeArea::HitTest(int x, int y) const {
    if (!visible) return kHandleNone;
    HandlePoint points[8];
    HandlePoints(left, top, right, bottom, points);
    // On a small shape the handle squares overlap; the first match in list order wins, and a
    // handle wins over moving the shape.
    for (const HandlePoint& p : points)
        if (std::abs(p.x - x) <= handleSize && std::abs(p.y - y) <= handleSize) return p.code;
    // The inside counts as a hit even for a shape that may not move; MoveBy is what refuses the
    // movement.
    return Inside(x, y) ? kHandleMove : kHandleNone;
}

bool CDrawBarCodeArea::BeginDrag(int x, int y, bool) {
    if (!visible) return false;
    const int code = HitTest(x, y);
    // A miss leaves dragHandle as it was, so callers must go by the return value.
    if (code == kHandleNone) return false;
    dragHandle = code;
    return true;
}

int CDrawBarCodeArea::CursorCode(int x, int y) const {
    const int code = HitTest(x, y);
    // Codes from kHandleTopLeft upwards are resize handles; none and move lie below. Unlike
    // HitTest, the move code here also depends on CanMove.
    if (code >= kHandleTopLeft) return code;
    return visible && CanMove() && Inside(x, y) ? kHandleMove : kHandleNone;
}

// The distances are steps since the previous call, not since the drag began, because they are
// added to the current edges.
void CDrawBarCodeArea::DragBy(int dx, int dy) {
    if (!visible) return;
    switch (dragHandle) {
    case kHandleMove: MoveBy(dx, dy); break;
    case kHandleTopLeft: ResizeTopLeft(dx, dy); break;
    case kHandleLeft: ResizeLeft(dx, dy); break;
    case kHandleBottomLeft: ResizeBottomLeft(dx, dy); break;
    case kHandleTop: ResizeTop(dx, dy); break;
    case kHandleBottom: ResizeBottom(dx, dy); break;
    case kHandleTopRight: ResizeTopRight(dx, dy); break;
    case kHandleRight: ResizeRight(dx, dy); break;
    case kHandleBottomRight: ResizeBottomRight(dx, dy); break;
    default: break;
    }
}

void CDrawBarCodeArea::MoveLeftEdge(int dx) {
    if (!CanMoveLeft()) return;
    left += dx;
    // The right edge stays put and the minimum width stops the left one: with right 50, minimum 10
    // and left 30, a step of 25 gives 55, cut back to 40.
    if (left > right - minWidth) left = right - minWidth;
    // Applied last, so the border wins over the minimum width: right 5 with minimum 10 gives -5,
    // then 0.
    left = std::max(left, 0);
}

void CDrawBarCodeArea::MoveTopEdge(int dy) {
    if (!CanMoveTop()) return;
    top += dy;
    if (top > bottom - minHeight) top = bottom - minHeight;
    top = std::max(top, 0);
}

void CDrawBarCodeArea::MoveRightEdge(int dx) {
    if (!CanMoveRight()) return;
    right += dx;
    if (right < left + minWidth) right = left + minWidth;
    // The border wins here too: left 95 with minimum 10 asks for 105, and a limit of 100 leaves a
    // width of 5.
    right = std::min(right, LimitX());
}

void CDrawBarCodeArea::MoveBottomEdge(int dy) {
    if (!CanMoveBottom()) return;
    bottom += dy;
    if (bottom < top + minHeight) bottom = top + minHeight;
    bottom = std::min(bottom, LimitY());
}

// Each edge checks its own permission, so dragging a corner with one locked edge still moves the
// other.
void CDrawBarCodeArea::ResizeTopLeft(int dx, int dy) { MoveLeftEdge(dx), MoveTopEdge(dy); }
void CDrawBarCodeArea::ResizeLeft(int dx, int) { MoveLeftEdge(dx); }
void CDrawBarCodeArea::ResizeBottomLeft(int dx, int dy) { MoveLeftEdge(dx), MoveBottomEdge(dy); }
void CDrawBarCodeArea::ResizeTop(int, int dy) { MoveTopEdge(dy); }
void CDrawBarCodeArea::ResizeBottom(int, int dy) { MoveBottomEdge(dy); }
void CDrawBarCodeArea::ResizeTopRight(int dx, int dy) { MoveRightEdge(dx), MoveTopEdge(dy); }
void CDrawBarCodeArea::ResizeRight(int dx, int) { MoveRightEdge(dx); }
void CDrawBarCodeArea::ResizeBottomRight(int dx, int dy) { MoveRightEdge(dx), MoveBottomEdge(dy); }

bool CDrawBarCodeArea::ViewCorners(const ViewRect& r, int, int, ViewRect& v) {
    // Multiplying before dividing keeps the precision, but both directions cut off fractions: 25
    // percent of 410 gives 102, which MapPoint turns into 24. Writing converted values back would
    // make the shape drift.
    v = {r.left + left * r.Width() / 100, r.top + top * r.Height() / 100, r.left + right * r.Width() / 100,
         r.top + bottom * r.Height() / 100};
    return true;
}

void CDrawBarCodeArea::Outline(IOverlayPainter& p, const ViewRect& v, uint32_t colour) const {
    p.Line(v.left, v.top, v.right, v.top, colour, kPenWidth);
    // From here on each side reaches one unit past a corner, so that it overlaps its neighbour and
    // the outline closes.
    p.Line(v.right, v.top - 1, v.right, v.bottom, colour, kPenWidth);
    p.Line(v.right, v.bottom, v.left - 1, v.bottom, colour, kPenWidth);
    p.Line(v.left, v.bottom, v.left, v.top - 1, colour, kPenWidth);
}

void CDrawBarCodeArea::Draw(IOverlayPainter* p, const ViewRect& r, int w, int h, bool editable, int) {
    ViewRect v;
    // ViewCorners has to succeed before v is used, since v holds no values until then.
    if (!visible || !p || !ViewCorners(r, w, h, v)) return;
    Outline(*p, v, selected ? selectedColour : normalColour);
    if (selected && editable) DrawHandles(*p, v.left, v.top, v.right, v.bottom);
}

void CDrawBarCodeArea::DrawHandles(IOverlayPainter& p, int l, int t, int r, int b) const {
    HandlePoint points[8];
    HandlePoints(l, t, r, b, points);
    for (const HandlePoint& h : points) {
        // Handles that cannot be used are still passed to the painter, with offered false. A
        // corner needs both of its edges to be movable.
        bool offered = true;
        switch (h.code) {
        case kHandleTopLeft: offered = CanMoveLeft() && CanMoveTop(); break;
        case kHandleLeft: offered = CanMoveLeft(); break;
        case kHandleBottomLeft: offered = CanMoveLeft() && CanMoveBottom(); break;
        case kHandleTop: offered = CanMoveTop(); break;
        case kHandleBottom: offered = CanMoveBottom(); break;
        case kHandleTopRight: offered = CanMoveRight() && CanMoveTop(); break;
        case kHandleRight: offered = CanMoveRight(); break;
        default: offered = CanMoveRight() && CanMoveBottom(); break;
        }
        p.Handle(h.x - handleSize, h.y - handleSize, h.x + handleSize, h.y + handleSize, handleColour, offered);
    }
}

// ----------------------------------------------------------------------------- pixel shapes

bool CDrawBarCodeROI::IsFullImage() const {
    // The edges are inclusive pixel positions, so a 640 pixel wide image is covered by 0 to 639.
    // The size compared with is the one ViewCorners stored last.
    return left == 0 && top == 0 && right == width - 1 && bottom == height - 1;
}

OverlayPoint CDrawBarCodeROI::MapPoint(int x, int y, const ViewRect& r, int w, int h) const {
    if (r.Width() == 0 || r.Height() == 0) return {x, y};
    // At a view width of 640 and an image width of 1280, 200 units from the left edge is pixel
    // 400.
    return {(x - r.left) * w / r.Width(), (y - r.top) * h / r.Height()};
}

int CDrawBarCodeROI::HitTest(int x, int y) const {
    if (!visible) return kHandleNone;
    const int code = CDrawBarCodeArea::HitTest(x, y);
    // A move code from the base class is deliberately not returned: this shape is moved by a band
    // around its edges, and its interior counts as no hit.
    if (code >= kHandleTopLeft) return code;
    const bool inY = y >= top && y <= bottom, inX = x >= left && x <= right;
    if (inY && (std::abs(x - left) <= kEdgeBand || std::abs(x - right) <= kEdgeBand)) return kHandleMove;
    if (inX && (std::abs(y - top) <= kEdgeBand || std::abs(y - bottom) <= kEdgeBand)) return kHandleMove;
    return kHandleNone;
}

bool CDrawBarCodeROI::BeginDrag(int x, int y, bool handlesOnly) {
    if (!visible) return false;
    const int code = HitTest(x, y);
    if (code != kHandleNone) {
        dragHandle = code;
        return true;
    }
    // A press in the interior is accepted as well unless handlesOnly is set, but it selects no
    // handle.
    return !handlesOnly && Inside(x, y);
}

bool CDrawBarCodeROI::ViewCorners(const ViewRect& r, int w, int h, ViewRect& v) {
    if (w == 0 || h == 0) return false;
    // Stored for IsFullImage, and the corners below for placing the number in Draw.
    width = w, height = h;
    v = {r.left + left * r.Width() / w, r.top + top * r.Height() / h, r.left + right * r.Width() / w,
         r.top + bottom * r.Height() / h};
    viewRect = v;
    return true;
}

void CDrawBarCodeROI::Draw(IOverlayPainter* p, const ViewRect& r, int w, int h, bool editable, int number) {
    // A zero size has to be caught here: the base Draw reports nothing back, and the number would
    // be put at the corners of an earlier drawing.
    if (!visible || !p || w == 0 || h == 0) return;
    CDrawBarCodeArea::Draw(p, r, w, h, editable, number);
    // A number of -1 means that the shape carries none.
    if (number != -1 && showNumber)
        p->Text(viewRect.left + 2, viewRect.top + 2, wxString::Format(wxT("%d"), number), kGreen, viewRect);
}

void CDrawBarCodeAimed::Draw(IOverlayPainter* p, const ViewRect& r, int w, int h, bool editable, int) {
    if (!visible || !p || w == 0 || h == 0) return;
    CDrawBarCodeArea::Draw(p, r, w, h, editable, -1);
    // The aim point is in image pixels and scaled like the corners: 320 of 640 lies in the middle
    // of the view. It has the selected colour even when the shape is not selected.
    p->Circle(r.left + aimX * r.Width() / w, r.top + aimY * r.Height() / h, 3, selectedColour, kPenWidth);
}

// Draws the bare outline in the selected colour whatever the selection state, without handles or
// number.
void CDrawBarCodeTrevik::Draw(IOverlayPainter* p, const ViewRect& r, int w, int h, bool, int) {
    ViewRect v;
    if (!visible || !p || !ViewCorners(r, w, h, v)) return;
    Outline(*p, v, selectedColour);
}
