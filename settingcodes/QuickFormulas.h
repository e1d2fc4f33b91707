#pragma once
// The arithmetic of the quick device selection: rounding, the half-angle tangent,
// the field a view angle gives at a distance and back, and the reader count's
// rounded-up division. π is taken in single precision: the selection figures
// users compare with were worked out with it, and a rounding step can otherwise
// land one millimetre away.
#include <cstdint>

namespace quick {

constexpr double kPi = 3.1415927410125732;  // π in single precision
// A denominator whose magnitude is at most this makes a formula give 0.
constexpr double kDenominatorGuard = 1e-5;

// The nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3), saturated
// at the i32 range; not-a-number gives 0.
int32_t Round(double x);
// tan of half the angle given in degrees.
double HalfAngleTangent(double degrees);

}  // namespace quick

// Field size (mm) that a view angle covers at a distance plus offset.
int32_t FieldAtDistance(double angle, int32_t distance, int32_t offset);
// Distance at which a view angle covers `fieldSize` (whole half-sizes only: 301
// counts as 150); 0 for an angle too small to divide by.
int32_t DistanceForField(double angle, int32_t fieldSize);
// a / b rounded up (towards plus infinity); 1 when b is 0.
int32_t CeilDiv(int32_t a, int32_t b);
// The same over 64 bits, for differences of inputs that leave the i32 range.
int64_t CeilDivWide(int64_t a, int64_t b);
