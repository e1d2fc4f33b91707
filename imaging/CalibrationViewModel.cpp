/*
 * Links areas in image pixels with mouse input in view pixels. A new image or client size
 * recomputes the view bounds from the corners, while drawing and dragging change the bounds first
 * and derive the corners from them. A press stores a hit code, moves then either drag the selected
 * area or stretch a rubber band, and the release turns the band into an area. The selection is an
 * index into the first list, so the methods that remove areas from it also reset the selection.
 */
#include "imaging/CalibrationViewModel.h"

#include <algorithm>
#include <cstdlib>

void CCalibrationViewModel::ClearMarks() {
    m_first.clear();
    m_second.clear();
    m_selected = -1;
}

void CCalibrationViewModel::FitImage(int clientWidth, int clientHeight) {
    m_imageRect = {};
    // The rectangle stays empty here, which ViewToImage checks before it divides.
    if (m_imageWidth <= 0 || m_imageHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return;
    int width = clientWidth, height = clientHeight;
    // Full width is tried first. An image of 1280x960 in a client of 800x800 would be 600 high,
    // which fits, so it spans y 100 to 700. In 800x400 those 600 are too many, so the height is
    // 400 and the width 533. The 64-bit products keep large sizes from overflowing.
    if (static_cast<int64_t>(clientWidth) * m_imageHeight / m_imageWidth < clientHeight)
        height = static_cast<int>(static_cast<int64_t>(clientWidth) * m_imageHeight / m_imageWidth);
    else
        width = static_cast<int>(static_cast<int64_t>(clientHeight) * m_imageWidth / m_imageHeight);
    m_imageRect.left = (clientWidth - width) / 2;
    m_imageRect.top = (clientHeight - height) / 2;
    m_imageRect.right = m_imageRect.left + width;
    m_imageRect.bottom = m_imageRect.top + height;
}

int CCalibrationViewModel::ImageToViewX(int x) const {
    if (m_imageWidth <= 0) return m_imageRect.left;
    // The division drops fractions: with 800 view pixels for 1280 image pixels, image x 641 lands
    // at offset 400, which maps back to 640. Recomputing bounds from the corners on every resize
    // keeps such losses from adding up.
    return m_imageRect.left + static_cast<int>(static_cast<int64_t>(m_imageRect.Width()) * x / m_imageWidth);
}

int CCalibrationViewModel::ImageToViewY(int y) const {
    if (m_imageHeight <= 0) return m_imageRect.top;
    return m_imageRect.top + static_cast<int>(static_cast<int64_t>(m_imageRect.Height()) * y / m_imageHeight);
}

void CCalibrationViewModel::ViewToImage(int x, int y, int& ix, int& iy) const {
    ix = iy = 0;
    if (m_imageRect.IsEmpty()) return;
    ix = static_cast<int>(static_cast<int64_t>(x - m_imageRect.left) * m_imageWidth / m_imageRect.Width());
    iy = static_cast<int>(static_cast<int64_t>(y - m_imageRect.top) * m_imageHeight / m_imageRect.Height());
    // The upper limit is the width itself, not the last pixel, so an area can reach the image's
    // right edge. The result is therefore a border position and may lie one past the last pixel
    // index.
    ix = std::clamp(ix, 0, m_imageWidth);
    iy = std::clamp(iy, 0, m_imageHeight);
}

void CCalibrationViewModel::UpdateViewBounds(CalibrationMark& mark) const {
    const int l = std::min({mark.x1, mark.x2, mark.x3, mark.x4}), r = std::max({mark.x1, mark.x2, mark.x3, mark.x4});
    const int t = std::min({mark.y1, mark.y2, mark.y3, mark.y4}), b = std::max({mark.y1, mark.y2, mark.y3, mark.y4});
    mark.minX = ImageToViewX(l);
    mark.maxX = ImageToViewX(r);
    mark.minY = ImageToViewY(t);
    mark.maxY = ImageToViewY(b);
}

void CCalibrationViewModel::CornersFromBounds(CalibrationMark& mark) const {
    int l, t, r, b;
    // Writes the corners in the order that IsAxisAlignedRectangle expects. Any tilted shape the
    // mark had is replaced by its bounding rectangle.
    ViewToImage(mark.minX, mark.minY, l, t);
    ViewToImage(mark.maxX, mark.maxY, r, b);
    mark.x1 = l, mark.y1 = t, mark.x2 = r, mark.y2 = t;
    mark.x3 = r, mark.y3 = b, mark.x4 = l, mark.y4 = b;
}

void CCalibrationViewModel::SetImage(int imageWidth, int imageHeight, int clientWidth, int clientHeight) {
    // A size that is not positive leaves the old dimensions in place and only marks the image as
    // absent.
    m_hasImage = imageWidth > 0 && imageHeight > 0;
    if (m_hasImage) {
        m_imageWidth = imageWidth;
        m_imageHeight = imageHeight;
    }
    FitImage(clientWidth, clientHeight);
    for (CalibrationMark& mark : m_first) {
        // Hit tests skip areas without the custom flag, so the mouse cannot drag a tilted area and
        // flatten it through CornersFromBounds.
        if (!mark.IsAxisAlignedRectangle()) mark.custom = 0;
        UpdateViewBounds(mark);
    }
    for (CalibrationMark& mark : m_second) UpdateViewBounds(mark);
    m_modified = false;
    m_selected = -1;
    m_drag = false;
}

void CCalibrationViewModel::Resize(int clientWidth, int clientHeight) {
    FitImage(clientWidth, clientHeight);
    for (CalibrationMark& mark : m_first) UpdateViewBounds(mark);
    for (CalibrationMark& mark : m_second) UpdateViewBounds(mark);
}

int CCalibrationViewModel::HitTest(const CalibrationMark& m, int x, int y) const {
    const int midX = (m.minX + m.maxX) / 2, midY = (m.minY + m.maxY) / 2;
    // The order of this table defines the hit codes: entry i answers i + 2, and DragStep relies on
    // those numbers.
    const int handles[8][2] = {{m.minX, m.minY}, {m.minX, midY}, {m.minX, m.maxY}, {midX, m.minY},
                               {midX, m.maxY},   {m.maxX, m.minY}, {m.maxX, midY}, {m.maxX, m.maxY}};
    // Handles come before the edges because they overlap the edge band. For an area of 100..200 by
    // 50..150, the point (103,48) gives 2, (130,58) gives kMove, and (150,100) gives kNone, so a
    // new area can be started inside an existing one.
    for (int i = 0; i < 8; ++i)
        if (std::abs(x - handles[i][0]) <= kHandleSize && std::abs(y - handles[i][1]) <= kHandleSize) return i + 2;
    const bool inX = x >= m.minX && x <= m.maxX;
    const bool inY = y >= m.minY && y <= m.maxY;
    if (inX && (std::abs(y - m.minY) <= kEdgeBand || std::abs(y - m.maxY) <= kEdgeBand)) return kMove;
    if (inY && (std::abs(x - m.minX) <= kEdgeBand || std::abs(x - m.maxX) <= kEdgeBand)) return kMove;
    return kNone;
}

int CCalibrationViewModel::HitTestList(int x, int y, int* code) const {
    for (size_t i = 0; i < m_first.size(); ++i) {
        // Where user areas overlap, the one with the lowest index answers.
        if (!m_first[i].custom) continue;
        const int c = HitTest(m_first[i], x, y);
        if (c != kNone) {
            if (code) *code = c;
            return static_cast<int>(i);
        }
    }
    if (code) *code = kNone;
    return -1;
}

bool CCalibrationViewModel::LeftDown(int x, int y) {
    if (!m_hasImage || !m_imageRect.Contains(x, y)) return false;
    m_startX = m_endX = m_lastX = x;
    m_startY = m_endY = m_lastY = y;
    m_drag = true;
    int code = kNone;
    const int hit = HitTestList(x, y, &code);
    m_dragCode = code;
    // A miss keeps the earlier selection; the stored kNone is what makes the following moves draw
    // a band instead of dragging that area.
    if (hit >= 0) m_selected = hit;
    return true;
}

namespace {

// Moves the chosen edges of one axis by d. An edge that passes the opposite one is
// set the minimum size away from it; no edge leaves lo..hi.
void MoveEdges(int32_t& low, int32_t& high, int d, bool moveLow, bool moveHigh, int lo, int hi, int minSize) {
    if (moveLow) {
        // With low 100, high 110, d 15 and a minimum of 4, low becomes 115, passes high and is set
        // to 106. The image border is applied last and so wins over the minimum size.
        low += d;
        if (low > high) low = high - minSize;
        low = std::max(low, lo);
    }
    if (moveHigh) {
        high += d;
        if (high < low) high = low + minSize;
        high = std::min(high, hi);
    }
}

}  // namespace

void CCalibrationViewModel::DragStep(int index, int code, int dx, int dy) {
    if (index < 0 || index >= static_cast<int>(m_first.size())) return;
    CalibrationMark& m = m_first[index];
    const ViewRect& img = m_imageRect;
    if (code == kMove) {
        const int w = m.maxX - m.minX, h = m.maxY - m.minY;
        m.minX += dx, m.minY += dy;
        // Only the position is limited, so the size survives: in an image of 0..800, a 100 wide
        // area pushed to 720 stops at 700. The inner max keeps the upper limit from falling below
        // the lower one, which std::clamp requires, when the area is wider than the image.
        m.minX = std::clamp(m.minX, img.left, std::max(img.left, img.right - w));
        m.minY = std::clamp(m.minY, img.top, std::max(img.top, img.bottom - h));
        m.maxX = m.minX + w, m.maxY = m.minY + h;
    } else {
        // Corner handles set one flag per axis, middle handles only one in total: code 2 moves
        // left and top, code 3 just left.
        const bool left = code == 2 || code == 3 || code == 4;
        const bool right = code == 7 || code == 8 || code == 9;
        const bool top = code == 2 || code == 5 || code == 7;
        const bool bottom = code == 4 || code == 6 || code == 9;
        MoveEdges(m.minX, m.maxX, dx, left, right, img.left, img.right, kMinWidth);
        MoveEdges(m.minY, m.maxY, dy, top, bottom, img.top, img.bottom, kMinHeight);
    }
    CornersFromBounds(m);
}

bool CCalibrationViewModel::MouseMove(int x, int y, wxString* positionText) {
    bool repaint = false;
    // A handle drag goes on outside the image, since DragStep limits the area itself; the band and
    // hover cases below need a point inside.
    if (m_drag && m_selected >= 0 && m_dragCode != kNone) {
        if (x != m_lastX || y != m_lastY) {
            CalibrationMark& m = m_first[m_selected];
            const ViewRect before{m.minX, m.minY, m.maxX, m.maxY};
            DragStep(m_selected, m_dragCode, x - m_lastX, y - m_lastY);
            // Steps are relative to the last point, so it must advance every time or the same
            // distance would be applied again.
            m_lastX = x, m_lastY = y;
            // Pushing an area against the border leaves its bounds as they were and does not count
            // as a change.
            if (before.left != m.minX || before.top != m.minY || before.right != m.maxX || before.bottom != m.maxY)
                m_modified = true;
            repaint = true;
        }
    } else if (m_hasImage && m_imageRect.Contains(x, y)) {
        if (m_drag) {
            m_endX = x, m_endY = y;
            repaint = true;
        } else {
            // Without a pressed button, hovering selects: a miss inside the image clears the
            // selection, while a point outside leaves it alone.
            const int hit = HitTestList(x, y);
            if (hit != m_selected) {
                m_selected = hit;
                repaint = true;
            }
        }
    }
    if (positionText && m_hasImage) *positionText = PositionText(x, y);
    return repaint;
}

bool CCalibrationViewModel::LeftUp(int x, int y) {
    if (!m_drag || !m_hasImage) {
        m_drag = false;
        return false;
    }
    m_drag = false;
    // The moves already applied and painted each step of a handle drag, so nothing remains to be
    // done.
    if (m_selected >= 0 && m_dragCode != kNone) return false;
    // A click without movement adds no area, but still asks for a repaint.
    if (x == m_startX && y == m_startY) return true;
    // The release may come from outside the image, so the end point is pulled back to its border.
    const int ex = std::clamp(x, m_imageRect.left, m_imageRect.right);
    const int ey = std::clamp(y, m_imageRect.top, m_imageRect.bottom);
    CalibrationMark mark;
    mark.custom = 1;
    mark.minX = std::min(m_startX, ex), mark.maxX = std::max(m_startX, ex);
    mark.minY = std::min(m_startY, ey), mark.maxY = std::max(m_startY, ey);
    CornersFromBounds(mark);
    m_first.push_back(mark);
    m_modified = true;
    return true;
}

bool CCalibrationViewModel::CancelDrag() {
    // Has to be read before the flag is cleared, because RubberBand is empty without a drag.
    const bool shown = !RubberBand().IsEmpty();
    m_drag = false;
    return shown;
}

ViewRect CCalibrationViewModel::RubberBand() const {
    if (!m_drag || m_dragCode != kNone) return {};
    return {std::min(m_startX, m_endX), std::min(m_startY, m_endY), std::max(m_startX, m_endX),
            std::max(m_startY, m_endY)};
}

bool CCalibrationViewModel::RightDown(int x, int y) {
    m_selected = HitTestList(x, y);
    return m_selected >= 0;
}

bool CCalibrationViewModel::DeleteSelected() {
    if (m_selected < 0 || m_selected >= static_cast<int>(m_first.size()) || !m_first[m_selected].custom) return false;
    m_first.erase(m_first.begin() + m_selected);
    m_selected = -1;
    m_modified = true;
    return true;
}

bool CCalibrationViewModel::DeleteAllUserRegions() {
    const size_t before = m_first.size();
    // Erasing shifts the remaining indexes, so the selection is dropped below once something was
    // removed.
    std::erase_if(m_first, [](const CalibrationMark& m) { return m.custom != 0; });
    if (m_first.size() == before) return false;
    m_selected = -1;
    m_modified = true;
    return true;
}

void CCalibrationViewModel::DeleteAllRegions() {
    m_first.clear();
    m_second.clear();
    m_selected = -1;
}

int CCalibrationViewModel::CursorCode(int x, int y) const {
    if (!m_hasImage) return -1;
    int code = kNone;
    // Hits are asked before the image rectangle, as the handles of an area at the border reach a
    // few pixels outside it.
    HitTestList(x, y, &code);
    if (code != kNone) return code;
    return m_imageRect.Contains(x, y) ? 0 : 100;
}

wxString CCalibrationViewModel::BuildMarksJson() const {
    // One flag stands for the whole first list, so a single user area sets it. ParseMarksJson then
    // marks every area of that list as custom, and SetImage takes the flag back from those that
    // are not axis-aligned rectangles.
    const bool custom = std::any_of(m_first.begin(), m_first.end(), [](const CalibrationMark& m) { return m.custom != 0; });
    auto list = [](const std::vector<CalibrationMark>& marks) {
        wxString text = "[";
        for (size_t i = 0; i < marks.size(); ++i) {
            if (i) text += ",";
            // No escaping is needed: the corner text holds just digits, commas and possibly minus
            // signs.
            text += "\"" + marks[i].CornerText() + "\"";
        }
        return text + "]";
    };
    return wxString::Format("{\"ai_m\":%d,\"ai_l\":%s,\"al_l\":%s}", custom ? 1 : 0, list(m_first), list(m_second));
}

wxString CCalibrationViewModel::PositionText(int x, int y) const {
    int ix, iy;
    ViewToImage(x, y, ix, iy);
    wxString text = wxString::Format("x=%d,y=%d", ix, iy);
    if (m_selected >= 0 && m_selected < static_cast<int>(m_first.size())) {
        const CalibrationMark& m = m_first[m_selected];
        text += wxString::Format(",  x0=%d,y0=%d,x1=%d,y1=%d,x2=%d,y2=%d,x3=%d,y3=%d", m.x1, m.y1, m.x2, m.y2, m.x3,
                                 m.y3, m.x4, m.y4);
    }
    return text;
}
