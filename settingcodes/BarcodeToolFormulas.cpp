#include "settingcodes/BarcodeToolFormulas.h"

#include <charconv>
#include <string>
#include <cmath>

namespace {

wxString FromChars(double value, std::chars_format format, int precision) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    if (r.ec != std::errc()) return wxString();
    return wxString::FromAscii(buf, static_cast<size_t>(r.ptr - buf));
}

double HalfAngleTangent(double degrees) { return std::tan(degrees * bctool::kPi / 360.0); }

}  // namespace

wxString FormatFixed(double value, int decimals) { return FromChars(value, std::chars_format::fixed, decimals); }

wxString FormatDialogDouble(double value) { return FromChars(value, std::chars_format::general, 15); }

double FieldWidth(double distance, double fovDegrees) { return 2.0 * distance * HalfAngleTangent(fovDegrees); }

double ReadingDistanceLimit(int32_t resolution, double hfovDegrees, int32_t pixelsPerModule, double mil) {
    const double den = std::tan(hfovDegrees * bctool::kPi * 0.5 / 180.0) * (2.0 * pixelsPerModule);
    if (std::fabs(den) <= bctool::kGuard) return 0;
    return static_cast<double>(resolution) * mil * bctool::kMmPerMilSingle / den;
}

std::vector<PpmRow> PixelsPerModuleTable(int32_t resolution, double angleDegrees, double mil, double distance,
                                         double interval) {
    const double t = std::tan(angleDegrees * bctool::kPi * 0.5 / 180.0);
    const double k = static_cast<double>(resolution) * mil * bctool::kMmPerMilSingle;
    std::vector<PpmRow> rows;
    for (int i = 0; i < bctool::kPpmRows; ++i) {
        PpmRow row;
        row.distance = i * interval + distance;
        const double den = (row.distance + row.distance) * t;
        row.ppm = std::fabs(den) <= bctool::kGuard ? 0.0 : k / den;
        rows.push_back(row);
    }
    return rows;
}

wxString FormatPpmCaption(int rowNumber, double distance) {
    wxString number = wxString::Format(wxT("%d"), rowNumber);
    if (number.length() < 2) number.Prepend(wxString(wxT(' '), 2 - number.length()));
    return wxT("[") + number + wxT("]   ") + FormatFixed(distance, 2);
}

ExposureResult FieldAndExposure(double distance, double hfovDegrees, double vfovDegrees, int32_t resolution,
                                double speed, double pixelCoverage) {
    ExposureResult r;
    r.horizontal = HalfAngleTangent(hfovDegrees) * (distance + distance);
    r.vertical = HalfAngleTangent(vfovDegrees) * (distance + distance);
    if (std::fabs(speed) > bctool::kGuard && resolution > 0)
        r.exposure = pixelCoverage * r.horizontal / resolution / speed * 1000 * 1000;
    return r;
}

bool CalculateMil(MilKind kind, double length, int32_t count, double& mil) {
    const double k = bctool::kMmPerMil;
    switch (kind) {
        case MilKind::Code128:
            // 11 modules a character of 3 bars, and a stop of 4 bars in 13 modules.
            mil = count >= 1 ? length / (((count - 1) * 11.0 / 3.0 + 2.0) * k) : 0.0;
            return true;
        case MilKind::Code93:
            // 9 modules a character of 3 bars, and a termination bar of 1 module.
            mil = count >= 1 ? length / (((count - 1) * 9.0 / 3.0 + 1.0) * k) : 0.0;
            return true;
        case MilKind::Ean13:
            mil = length / (k * 95.0);
            return true;
        case MilKind::QrCode:
        case MilKind::DataMatrix:
            if (count == 0) return false;
            mil = length / count / k;
            return true;
    }
    return false;
}

namespace {

std::string Trimmed(const wxString& text) {
    wxString t = text;
    t.Trim(true).Trim(false);
    return std::string(t.utf8_str());
}

}  // namespace

bool ParseDialogDouble(const wxString& text, double& value) {
    const std::string s = Trimmed(text);
    if (s.empty()) return false;
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    if (begin != s.data() && (s.size() < 2 || s[1] == '-')) return false;
    double v = 0;
    const auto r = std::from_chars(begin, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ParseDialogInt(const wxString& text, int32_t& value) {
    const std::string s = Trimmed(text);
    if (s.empty()) return false;
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    if (begin != s.data() && (s.size() < 2 || s[1] == '-')) return false;
    int32_t v = 0;
    const auto r = std::from_chars(begin, s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = v;
    return true;
}
