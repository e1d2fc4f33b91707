#pragma once
// The arithmetic of the barcode calculators: field widths, the reading-distance
// limit, the pixels-per-module table, field size and exposure time, and code
// density in mil. Angles in degrees, lengths in mm. π is taken in single
// precision, and the distance and pixels-per-module figures use the millimetres
// per mil in single precision too: those are the figures users compare with.
// Numbers are formatted in the "C" form whatever the locale.
#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace bctool {

constexpr double kPi = 3.1415927410125732;              // π in single precision
constexpr double kMmPerMilSingle = 0.02539999969303608;  // 0.0254 in single precision
constexpr double kMmPerMil = 0.0254;
// A denominator whose magnitude is at most this makes a formula give 0.
constexpr double kGuard = 1e-6;
constexpr int kPpmRows = 30;

}  // namespace bctool

// printf "%.Nf" in the "C" form.
wxString FormatFixed(double value, int decimals);
// A double the way a dialog's number field shows it: up to 15 significant digits.
wxString FormatDialogDouble(double value);

// Width of the field that a full view angle covers at a distance: 2·d·tan(fov/2).
double FieldWidth(double distance, double fovDegrees);

// Farthest distance at which one module of `mil` covers `pixelsPerModule` (1 for
// 1-D, 2 for 2-D codes) pixels; 0 when the angle term is within the guard of 0.
double ReadingDistanceLimit(int32_t resolution, double hfovDegrees, int32_t pixelsPerModule, double mil);

struct PpmRow {
    double distance = 0;
    double ppm = 0;
};
// Pixels per module at kPpmRows distances from `distance` on by `interval`.
std::vector<PpmRow> PixelsPerModuleTable(int32_t resolution, double angleDegrees, double mil, double distance,
                                         double interval);
// "[%2d]   %.02f" for a row counted from 1.
wxString FormatPpmCaption(int rowNumber, double distance);

struct ExposureResult {
    double horizontal = 0;  // field width, mm
    double vertical = 0;    // field height, mm
    double exposure = 0;    // longest exposure, µs
};
// The field at `distance` and the longest exposure for which a code moving at
// `speed` mm/s blurs by no more than `pixelCoverage` pixels; exposure 0 for a
// speed within the guard of 0 or a resolution below 1.
ExposureResult FieldAndExposure(double distance, double hfovDegrees, double vfovDegrees, int32_t resolution,
                                double speed, double pixelCoverage);

// The code kinds of the code density tool, in their list order.
enum class MilKind { Code128, Code93, Ean13, QrCode, DataMatrix };
constexpr int kMilKindCount = 5;

// Density in mil of a printed code from its measured length (mm) and count (black
// elements of a linear code, modules a side of a 2-D code; unused for EAN-13).
// False, with `mil` untouched, for a 2-D code with a count of 0.
bool CalculateMil(MilKind kind, double length, int32_t count, double& mil);

// A number field's text the way a dialog's number check takes it: a number in the
// "C" form with nothing but blanks around it. False, with `value` untouched, for
// anything else (an empty text included, and an integer outside the i32 range).
bool ParseDialogDouble(const wxString& text, double& value);
bool ParseDialogInt(const wxString& text, int32_t& value);
