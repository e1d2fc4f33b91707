#pragma once
// The region cut view without a window: the sensor area scaled into the view,
// the drawn rectangle back into sensor pixels, and what a finished drag makes.
#include <optional>

#include "imaging/ThumbStripModel.h"

class RoiCutGeometry {
public:
    // 1280 x 960 until the device's sensor size is known.
    void SetSensorSize(int width, int height);
    int SensorWidth() const { return m_sensorWidth; }
    int SensorHeight() const { return m_sensorHeight; }
    void SetClientSize(int width, int height);

    // Sensor pixels to view pixels (nothing while the sensor size is unknown).
    std::optional<StripRect> ToView(const StripRect& sensor) const;
    // View pixels to sensor pixels (nothing while the view has no area).
    std::optional<StripRect> ToSensor(const StripRect& view) const;
    // The rectangle a drag from `start` to `end` draws: nothing when the pointer
    // did not move; else the end point kept inside the view and the corners
    // ordered.
    std::optional<StripRect> FinishDrag(const StripPoint& start, const StripPoint& end) const;

private:
    int m_sensorWidth = 1280, m_sensorHeight = 960;
    int m_clientWidth = 0, m_clientHeight = 0;
};
