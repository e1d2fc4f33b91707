/*
 * Converts rectangles between sensor pixels and view pixels, each axis scaled on its own, so the
 * picture fills the view whatever its shape, and turns a finished drag into a rectangle in view
 * pixels that ToSensor can take.
 */
#include "imaging/RoiCutGeometry.h"

#include <algorithm>
#include <cstdint>

namespace {

// The product is formed in 64 bits so that it cannot overflow. The division truncates, so a round
// trip may lose pixels: 641 of 1280 becomes 320 in a view 640 wide, and goes back as 640.
int Scale(int value, int to, int from) { return int(int64_t(value) * to / from); }

}  // namespace

void RoiCutGeometry::SetSensorSize(int width, int height) {
    m_sensorWidth = width;
    m_sensorHeight = height;
}

void RoiCutGeometry::SetClientSize(int width, int height) {
    // Never negative, because std::clamp in FinishDrag needs an upper bound that is not below 0.
    m_clientWidth = std::max(width, 0);
    m_clientHeight = std::max(height, 0);
}

std::optional<StripRect> RoiCutGeometry::ToView(const StripRect& s) const {
    if (m_sensorWidth <= 0 || m_sensorHeight <= 0) return std::nullopt;
    return StripRect{Scale(s.left, m_clientWidth, m_sensorWidth), Scale(s.top, m_clientHeight, m_sensorHeight),
                     Scale(s.right, m_clientWidth, m_sensorWidth), Scale(s.bottom, m_clientHeight, m_sensorHeight)};
}

std::optional<StripRect> RoiCutGeometry::ToSensor(const StripRect& v) const {
    if (m_clientWidth <= 0 || m_clientHeight <= 0) return std::nullopt;
    return StripRect{Scale(v.left, m_sensorWidth, m_clientWidth), Scale(v.top, m_sensorHeight, m_clientHeight),
                     Scale(v.right, m_sensorWidth, m_clientWidth), Scale(v.bottom, m_sensorHeight, m_clientHeight)};
}

std::optional<StripRect> RoiCutGeometry::FinishDrag(const StripPoint& start, const StripPoint& end) const {
    if (start == end) return std::nullopt;
    // Only the end point is clamped; the start is used as given, so the drag has to begin inside
    // the view.
    const int x = std::clamp(end.x, 0, m_clientWidth), y = std::clamp(end.y, 0, m_clientHeight);
    return StripRect{std::min(start.x, x), std::min(start.y, y), std::max(start.x, x), std::max(start.y, y)};
}
