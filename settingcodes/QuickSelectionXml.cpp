#include "settingcodes/QuickSelectionXml.h"

#include "settingcodes/QuickFormulas.h"
#include "shell/Globals.h"
#include "shell/Parse.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t IntAttribute(const wxXmlNode* node, const wxString& name, int32_t absent) {
    wxString text;
    return node->GetAttribute(name, &text) ? LeadingInt32(text) : absent;
}

double QuickDoubleAttribute(const wxXmlNode* node, const wxString& name) {
    wxString text;
    return node->GetAttribute(name, &text) ? LeadingDouble(text) : 0.0;
}

bool IsQuickElement(const wxXmlNode* node, const wxChar* name) {
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

void ReadAngleTable(const wxXmlNode* table, std::vector<AngleRange>& out) {
    for (const wxXmlNode* n = table->GetChildren(); n; n = n->GetNext()) {
        if (!IsQuickElement(n, wxT("distance"))) continue;
        AngleRange r;
        r.min = IntAttribute(n, wxT("min"), 0);
        r.max = IntAttribute(n, wxT("max"), 0);
        r.angle = QuickDoubleAttribute(n, wxT("angle"));
        out.push_back(r);
    }
}

std::unique_ptr<QuickDeviceInfo> ReadDevice(const wxXmlNode* node) {
    auto d = std::make_unique<QuickDeviceInfo>();
    d->width = IntAttribute(node, wxT("width"), 1280);
    d->height = IntAttribute(node, wxT("height"), 960);
    d->focus = QuickDoubleAttribute(node, wxT("focus"));
    d->aperture = QuickDoubleAttribute(node, wxT("aperture"));
    d->distance = QuickDoubleAttribute(node, wxT("distance"));
    d->angeldistance = QuickDoubleAttribute(node, wxT("angeldistance"));
    d->LiquidLens = node->GetAttribute(wxT("LiquidLens")) == wxT("1");
    d->min = IntAttribute(node, wxT("min"), 0);
    d->max = IntAttribute(node, wxT("max"), 0);
    d->offset = IntAttribute(node, wxT("offset"), 0);
    d->name = node->GetAttribute(wxT("name"));
    d->image = node->GetAttribute(wxT("image"));
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (IsQuickElement(child, wxT("barcode"))) {
            for (const wxXmlNode* n = child->GetChildren(); n; n = n->GetNext()) {
                if (!IsQuickElement(n, wxT("node"))) continue;
                QuickBarcodeFactor f;
                f.type = n->GetAttribute(wxT("type"));
                f.value = QuickDoubleAttribute(n, wxT("value"));
                f.coefficient = QuickDoubleAttribute(n, wxT("coefficient"));
                d->barcodeFactors.push_back(f);
            }
        } else if (IsQuickElement(child, wxT("angleH"))) {
            ReadAngleTable(child, d->angleH);
        } else if (IsQuickElement(child, wxT("angleV"))) {
            ReadAngleTable(child, d->angleV);
        } else if (IsQuickElement(child, wxT("angleViewH"))) {
            ReadAngleTable(child, d->angleViewH);
        } else if (IsQuickElement(child, wxT("angleViewV"))) {
            ReadAngleTable(child, d->angleViewV);
        }
    }
    return d;
}

}  // namespace

int32_t LeadingInt32(const wxString& text) {
    const long v = LeadingDecimal(text);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

double LeadingDouble(const wxString& text) {
    const std::string s(text.utf8_str());
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' ||
                            s[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when digits follow it.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    double value = 0.0;
    const auto r = std::from_chars(s.data() + start, s.data() + i, value, std::chars_format::general);
    // A number beyond the range of a double reads as 0, like text that is no number.
    if (r.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

bool QuickDeviceInfo::FindBarcodeFactor(const QuickBarcodeType& barcodeType, double& value,
                                        double& coefficient) const {
    for (const QuickBarcodeFactor& f : barcodeFactors) {
        if (f.type == barcodeType.type) {
            value = f.value;
            coefficient = f.coefficient;
            return true;
        }
    }
    return false;
}

bool LookupAngle(const std::vector<AngleRange>& table, int32_t value, double& angle) {
    if (table.empty()) return false;
    if (table.size() == 1) {
        angle = table.front().angle;
        return true;
    }
    for (const AngleRange& r : table) {
        if ((r.min <= value && value < r.max) || r.max == 0) {
            angle = r.angle;
            return true;
        }
    }
    return false;
}

CQuickSelectionXml::~CQuickSelectionXml() { Clear(); }

void CQuickSelectionXml::Clear() {
    m_devices.clear();
    m_barcodeTypes.clear();
}

wxString QuickSelectionXmlPath() { return ProgramFolder() + wxT("Config/deviceTool_quick.xml"); }

bool CQuickSelectionXml::Load() {
    Clear();
    const wxString path = QuickSelectionXmlPath();
    if (!wxFileName::FileExists(path)) return false;
    wxLogNull quiet;  // a broken table leaves the lists empty; no log window
    wxXmlDocument doc;
    if (!doc.Load(path, wxT("UTF-8"))) return false;
    const wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != wxT("tool") || !root->GetChildren()) return false;
    for (const wxXmlNode* node = root->GetChildren(); node; node = node->GetNext()) {
        if (IsQuickElement(node, wxT("device"))) {
            m_devices.push_back(ReadDevice(node));
        } else if (IsQuickElement(node, wxT("barcodetype"))) {
            for (const wxXmlNode* n = node->GetChildren(); n; n = n->GetNext()) {
                if (!IsQuickElement(n, wxT("node"))) continue;
                auto t = std::make_unique<QuickBarcodeType>();
                t->type = n->GetAttribute(wxT("type"));
                t->name = n->GetAttribute(wxT("name"));
                m_barcodeTypes.push_back(std::move(t));
            }
        }
    }
    return true;
}

int32_t CQuickSelectionXml::MaxReadDistance(int32_t width, double angle, double mil, double pixelsPerModule) const {
    const double d = quick::HalfAngleTangent(angle) * (pixelsPerModule + pixelsPerModule);
    if (std::fabs(d) <= quick::kDenominatorGuard) return 0;
    return quick::Round(static_cast<double>(width) * mil * m_mmPerMil / d);
}

bool CQuickSelectionXml::FocusTerm(int32_t width, double distance, double focus, double aperture,
                                   double coefficient, double mil, double angeldistance, double& term) const {
    if (std::fabs(focus) <= quick::kDenominatorGuard) return false;
    const double h = quick::HalfAngleTangent(angeldistance) * 2.0;
    if (std::fabs(h) <= quick::kDenominatorGuard) return false;
    term = distance * aperture * coefficient * static_cast<double>(width) * mil * m_mmPerMil / h;
    return true;
}

int32_t CQuickSelectionXml::NearFocusLimit(int32_t width, double distance, double focus, double aperture,
                                           double coefficient, double mil, double angeldistance) const {
    double x = 0;
    if (!FocusTerm(width, distance, focus, aperture, coefficient, mil, angeldistance, x)) return 0;
    const int32_t nearLimit = quick::Round((distance * focus * focus - x) / (focus * focus));
    return nearLimit < 0 ? 0 : nearLimit;
}

int32_t CQuickSelectionXml::FarFocusLimit(int32_t width, double distance, double focus, double aperture,
                                          double coefficient, double mil, double angeldistance,
                                          int32_t limit) const {
    double x = 0;
    if (!FocusTerm(width, distance, focus, aperture, coefficient, mil, angeldistance, x)) return 0;
    const int32_t farLimit = quick::Round((x + distance * focus * focus) / (focus * focus));
    return farLimit > limit ? limit : farLimit;
}
