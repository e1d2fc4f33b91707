#include "controls/model/FocusDistance.h"

#include <cstddef>

namespace {

struct Point {
    long position, distance;
};
constexpr Point kPoints[] = {{1800, 1500}, {2000, 700}, {2100, 400}, {2200, 300}, {2400, 200},
                             {2700, 100},  {3300, 50},  {4000, 30},  {4700, 20}};
constexpr size_t kCount = sizeof(kPoints) / sizeof(kPoints[0]);

}  // namespace

int PositionToDistance(int position) {
    const long p = position;
    if (p < kPoints[0].position) return int(kPoints[0].distance);
    if (p > kPoints[kCount - 1].position) return int(kPoints[kCount - 1].distance);
    size_t i = 1;
    while (i + 1 < kCount && p > kPoints[i].position) ++i;
    const Point a = kPoints[i - 1], b = kPoints[i];
    return int((a.position - p) * (a.distance - b.distance) / (b.position - a.position) + a.distance);
}

int DistanceToPosition(int distance) {
    const long d = distance;
    // Distances in increasing order are the table read backwards.
    if (d < kPoints[kCount - 1].distance) return int(kPoints[kCount - 1].position);
    if (d > kPoints[0].distance) return int(kPoints[0].position);
    size_t i = kCount - 2;  // segment (points[i+1], points[i]]
    while (i > 0 && d > kPoints[i].distance) --i;
    const Point a = kPoints[i + 1], b = kPoints[i];
    return int((a.distance - d) * (a.position - b.position) / (b.distance - a.distance) + a.position);
}
