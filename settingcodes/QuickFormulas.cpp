#include "settingcodes/QuickFormulas.h"

#include <cmath>
#include <limits>

namespace quick {

int32_t Round(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

double HalfAngleTangent(double degrees) { return std::tan(degrees * kPi * 0.5 / 180.0); }

}  // namespace quick

int32_t FieldAtDistance(double angle, int32_t distance, int32_t offset) {
    // Sum and doubling in whole millimetres; 64 bits so that no input overflows.
    const int64_t span = (static_cast<int64_t>(distance) + offset) * 2;
    return quick::Round(quick::HalfAngleTangent(angle) * static_cast<double>(span));
}

int32_t DistanceForField(double angle, int32_t fieldSize) {
    const double t = quick::HalfAngleTangent(angle);
    if (std::fabs(t) <= quick::kDenominatorGuard) return 0;
    return quick::Round(static_cast<double>(fieldSize / 2) / t);
}

int64_t CeilDivWide(int64_t a, int64_t b) {
    if (b == 0) return 1;
    if (b == -1) return a == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -a;
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) == (b < 0))) ++q;
    return q;
}

int32_t CeilDiv(int32_t a, int32_t b) {
    const int64_t q = CeilDivWide(a, b);
    // Only INT32_MIN / -1 leaves the range.
    return q > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(q);
}
