/*
 * Turns a device's descriptors and the stored settings into an image request, and the reply into a
 * located image or grey pixels. ReadImageOffers lists what the device can do, and
 * ImageSettingsForm fills its boxes from that list and works directly on the caller's record,
 * which must outlive the form. Init comes first, the Select methods follow the user, and Apply
 * writes the selections back. BuildImageRequest makes the text from such a record, and
 * ParseImageReply needs the same request again because the reply echoes it.
 */
#include "imaging/ImageCapture.h"

#include <algorithm>
#include <cstring>

#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"

namespace {

constexpr const char* kCaptureSection = "ImageCfg";

std::vector<wxString> Range(const wxString& text) {
    std::vector<wxString> numbers;
    wxString low, high;
    ExpandNumberRange(text, low, high, numbers);
    return numbers;
}

// Text before the first `letter` and the text after it (everything when absent).
void SplitAt(const wxString& text, wxUniChar letter, wxString& first, wxString& rest) {
    // "1-3F0-3Q" split at 'F' gives "1-3" and "0-3Q".
    const int at = text.Find(letter);
    if (at == wxNOT_FOUND) {
        first = text;
        rest.clear();
        return;
    }
    first = text.Left(size_t(at));
    rest = text.Mid(size_t(at) + 1);
}

void Add(ChoiceBox& box, const wxString& text, int value) {
    box.texts.push_back(text);
    box.values.push_back(value);
}

// Text that is no number becomes -1, a value the box-filling code does not accept, so such an
// offer is dropped.
long ToNumber(const wxString& text) {
    long v = -1;
    return text.ToLong(&v) ? v : -1;
}

int FindValue(const ChoiceBox& box, int value) {
    const auto it = std::find(box.values.begin(), box.values.end(), value);
    return it == box.values.end() ? -1 : int(it - box.values.begin());
}

// Selects by the record's value taken as a position among the listed values;
// otherwise the first entry, whose value the record takes.
void SelectByPosition(ChoiceBox& box, size_t listed, int& recordValue) {
    if (box.Empty()) return;
    // Both bounds are needed: the box can be shorter than the list, since offers with unknown
    // numbers are not added. The sign is tested before the casts, which would turn a negative
    // value into a huge one.
    if (recordValue >= 0 && size_t(recordValue) < listed && size_t(recordValue) < box.values.size()) {
        box.selection = recordValue;
        return;
    }
    box.selection = 0;
    recordValue = box.values[0];
}

bool IsHex(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Valid only for characters IsHex accepts. Setting bit 0x20 folds upper case into lower, so 'B'
// and 'b' both give 11.
int HexValue(uint8_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

// ----------------------------------------------------------------------------- settings

bool ImageCaptureSettings::Load(const wxString& iniPath) {
    // Only the ratio and the interval are kept in the ini file; the other fields stay as they are.
    // A missing ratio gives 1, but one outside 0 to 2 gives 0.
    const std::string ini(iniPath.utf8_str());
    ratio = platform::GetProfileInt(ini, kCaptureSection, "ration", 1);
    if (ratio < 0 || ratio > 2) ratio = 0;
    interval = platform::GetProfileInt(ini, kCaptureSection, "Interval", 500);
    if (interval < 50) interval = 50;
    return true;
}

bool ImageCaptureSettings::Save(const wxString& iniPath) const {
    const std::string ini(iniPath.utf8_str());
    // Both writes run before their results are joined, so a failure of the first does not skip the
    // second.
    const bool a = platform::WriteProfileString(ini, kCaptureSection, "ration", std::to_string(ratio));
    const bool b = platform::WriteProfileString(ini, kCaptureSection, "Interval", std::to_string(interval));
    return a && b;
}

// ----------------------------------------------------------------------------- offers

ImageOffers ReadImageOffers(const wxString& getDescriptor, const wxString& areaDescriptor) {
    ImageOffers o;
    wxString formats, rest, qualities, tail;
    // The area lists are read first, so the early returns below cannot leave them unread. Without
    // a 'Q' the whole rest is taken as qualities, and an empty rest stands for all four.
    SplitAt(areaDescriptor, 'F', formats, rest);
    if (!formats.empty()) o.areaFormats = Range(formats);
    SplitAt(rest, 'Q', qualities, tail);
    o.areaQualities = qualities.empty() ? std::vector<wxString>{wxT("0"), wxT("1"), wxT("2"), wxT("3")} : Range(qualities);

    const CParse parse(getDescriptor, 0);
    wxString value;
    // Types, ratios and formats are required in this order: the first one missing ends the reading
    // and leaves its list and the later ones empty. Qualities and pre-processing have defaults
    // instead.
    if (parse.GetString(value, wxT("T")).empty()) return o;
    ExpandNumberList(value, o.types);
    if (parse.GetString(value, wxT("R")).empty()) return o;
    o.ratios = Range(value);
    if (parse.GetString(value, wxT("F")).empty()) return o;
    o.formats = Range(value);
    o.qualities = parse.GetString(value, wxT("Q")).empty()
                      ? std::vector<wxString>{wxT("0"), wxT("1"), wxT("2"), wxT("3")}
                      : Range(value);
    o.preprocessing = parse.GetString(value, wxT("I")).empty() ? std::vector<wxString>{wxT("0")} : Range(value);
    return o;
}

// ----------------------------------------------------------------------------- dialog rules

ImageSettingsForm::ImageSettingsForm(const ImageOffers& offers, bool areaSupported, ImageCaptureSettings& record)
    : m_offers(offers), m_area(areaSupported), m_record(record) {}

void ImageSettingsForm::Init() {
    ratio = ChoiceBox();
    for (const wxString& r : m_offers.ratios) {
        switch (ToNumber(r)) {
        case 0: Add(ratio, wxT("1:1"), 0); break;
        case 1: Add(ratio, wxT("1:4"), 1); break;
        case 2: Add(ratio, wxT("1:16"), 2); break;
        default: break;
        }
    }
    if (!ratio.Empty()) {
        if (m_record.ratio >= 0 && size_t(m_record.ratio) < m_offers.ratios.size()) {
            // The position is only a first guess, and an entry with the record's value overrides
            // it. With ratios 1 and 2 offered, record value 1 first picks position 1, "1:16", and
            // then position 0, "1:4".
            if (size_t(m_record.ratio) < ratio.values.size()) ratio.selection = m_record.ratio;
            const int byValue = FindValue(ratio, m_record.ratio);
            if (byValue >= 0) ratio.selection = byValue;
        }
        if (ratio.selection < 0) {
            ratio.selection = 0;
            m_record.ratio = ratio.values[0];
        }
    }

    type = ChoiceBox();
    for (const wxString& t : m_offers.types) {
        switch (ToNumber(t)) {
        case 0: Add(type, TranslateText(wxT("ID_IMAGE_REALTIME"), wxT("实时图像")), 0); break;
        case 1: Add(type, TranslateText(wxT("ID_IMAGE_DECODE"), wxT("解码成功图像")), 1); break;
        case 3: Add(type, TranslateText(wxT("ID_TEXT_PROPER_TEXT"), wxT("预处理图像")), 3); break;
        default: break;
        }
    }
    if (m_area) Add(type, TranslateText(wxT("ID_IMAGE_BARCODE_AREA_IMAGE"), wxT("条码区域图像")), kImageTypeArea);
    if (!type.Empty()) {
        // Types are found by value, because their numbers have gaps (0, 1, 3 and 65535) and cannot
        // serve as positions.
        type.selection = FindValue(type, m_record.type);
        if (type.selection < 0) {
            type.selection = 0;
            m_record.type = type.values[0];
        }
    }

    preprocessing = ChoiceBox();
    for (const wxString& p : m_offers.preprocessing) {
        const long v = ToNumber(p);
        if (v >= 0 && v <= 2)
            Add(preprocessing,
                TranslateText(wxString::Format(wxT("ID_TEXT_PreprocessingImage%ld"), v + 1),
                              wxString::Format(wxT("预处理图像%ld"), v + 1)),
                int(v));
    }
    SelectByPosition(preprocessing, m_offers.preprocessing.size(), m_record.preprocessing);
    // Reset here because ChangeType returns at once when there is no type, and the quality box
    // must then stay hidden.
    m_qualityShown = false;
    ChangeType();
}

bool ImageSettingsForm::AreaTypeSelected() const { return type.SelectedValue(-1) == kImageTypeArea; }

void ImageSettingsForm::SelectType(int position) {
    type.selection = position;
    ChangeType();
}

void ImageSettingsForm::SelectFormat(int position) {
    format.selection = position;
    if (format.selection >= 0) m_qualityShown = format.SelectedValue(-1) == kImageFormatJpeg;
}

void ImageSettingsForm::ChangeType() {
    if (type.selection < 0) return;
    if (AreaTypeSelected()) {
        // Formats go before qualities in both branches: FillQualities reads m_jpegOffered, which
        // FillFormats has just set for the same list.
        FillFormats(m_offers.areaFormats);
        FillQualities(m_offers.areaQualities);
        m_preprocessingShown = false;
    } else {
        FillFormats(m_offers.formats);
        FillQualities(m_offers.qualities);
        m_preprocessingShown = type.SelectedValue(-1) == kImageTypePreprocessed;
    }
    m_qualityShown = m_jpegOffered;
    // The selected format decides over the offer: with JPEG listed but BMP selected, the quality
    // box is hidden.
    if (format.selection >= 0) m_qualityShown = format.SelectedValue(-1) == kImageFormatJpeg;
}

void ImageSettingsForm::FillFormats(const std::vector<wxString>& list) {
    format = ChoiceBox();
    m_jpegOffered = false;
    for (const wxString& f : list) {
        switch (ToNumber(f)) {
        case 0: Add(format, TranslateText(wxT("ID_IMAGE_SRC"), wxT("原始")), 0); break;
        case 1: Add(format, wxT("BMP"), 1); break;
        case 2:
            Add(format, wxT("JPEG"), 2);
            m_jpegOffered = true;
            break;
        case 3: Add(format, wxT("TIFF"), 3); break;
        default: break;
        }
    }
    SelectByPosition(format, list.size(), m_record.format);
}

void ImageSettingsForm::FillQualities(const std::vector<wxString>& list) {
    quality = ChoiceBox();
    // Without JPEG the box stays empty, and Apply then keeps the record's quality.
    if (!m_jpegOffered) return;
    static const wchar_t* const kKeys[] = {L"ID_IMAGE_LOW", L"ID_IMAGE_MIDDLE", L"ID_IMAGE_HIGH", L"ID_IMAGE_HIGHEST"};
    static const wchar_t* const kTexts[] = {L"低", L"中", L"高", L"最佳"};
    for (const wxString& q : list) {
        const long v = ToNumber(q);
        // The range check also guards the two arrays, which v indexes.
        if (v >= 0 && v <= 3) Add(quality, TranslateText(kKeys[v], kTexts[v]), int(v));
    }
    if (quality.Empty()) return;
    if (m_record.quality >= 0 && size_t(m_record.quality) < list.size() &&
        size_t(m_record.quality) < quality.values.size()) {
        quality.selection = m_record.quality;
    } else {
        // The fallback is the last entry, not the first as in the other boxes. With qualities 0 to
        // 2 offered, a record value of 3 selects position 2 and becomes 2.
        quality.selection = int(quality.values.size()) - 1;
        m_record.quality = quality.values.back();
    }
}

void ImageSettingsForm::Apply(const wxString& intervalText) {
    m_record.type = type.SelectedValue(m_record.type);
    m_record.format = format.SelectedValue(m_record.format);
    m_record.ratio = ratio.SelectedValue(m_record.ratio);
    m_record.quality = quality.SelectedValue(m_record.quality);
    m_record.preprocessing = preprocessing.SelectedValue(m_record.preprocessing);
    long interval = 0;
    const wxString text = intervalText.Strip(wxString::both);
    if (text.empty() || !text.ToLong(&interval)) interval = 1000;
    // Clamped as a long before the cast, so a huge entry cannot wrap: 20 becomes 50 and 90000
    // becomes 60000.
    m_record.interval = int(std::clamp<long>(interval, 50, 60000));
}

// ----------------------------------------------------------------------------- requests and replies

ImageRequest BuildImageRequest(const ImageCaptureSettings& s, int kind) {
    ImageRequest r;
    // A failed-read capture does not ask for the area image, even when the record's type is the
    // area; it uses type 4 in the ordinary request.
    if (kind == kCaptureNormal && s.type == kImageTypeArea) {
        r.area = true;
        r.text = wxString::Format(wxT("IMGBGT%dF"), s.format);
    } else {
        r.text = wxString::Format(wxT("IMGGET%dT%dR%dF"), kind == kCaptureFailedRead ? 4 : s.type, s.ratio, s.format);
    }
    if (s.format == kImageFormatJpeg) {
        r.text += wxString::Format(wxT("%dQ"), s.quality);
        r.withQuality = true;
    }
    if (kind == kCaptureNormal && s.type == kImageTypePreprocessed) r.text += wxString::Format(wxT("%dI"), s.preprocessing);
    // "1:4" and "1:16" describe the pixel count, so each side shrinks by 2 or 4. The area image is
    // taken as unscaled.
    r.divisor = r.area ? 1 : s.ratio == 1 ? 2 : s.ratio == 2 ? 4 : 1;
    // The connection counts the echo as if every number had one digit; what the
    // request really holds beyond that goes in as the extra length.
    const int fixed = r.area ? (r.withQuality ? 10 : 8) : (r.withQuality ? 14 : 12);
    // "IMGGET0T1R2F3Q" has 14 characters and gives 0; "IMGGET3T1R2F0Q1I" has 16 and gives 2 for
    // the pre-processing part.
    r.extraLength = std::max(0, int(r.text.length()) - fixed);
    return r;
}

// Walks the reply from front to back with `at`: seven leading bytes, the echo, W and H for an area
// image, eight hexadecimal length digits, then the image. Each part is checked against count
// before it is read. Use the view only after true, since width and height are written before the
// length is checked.
bool ParseImageReply(const uint8_t* b, size_t count, const ImageRequest& request, ImageReplyView& view) {
    const std::string echo(request.text.ToAscii());
    if (!b || count <= 29 || b[0] != 0x02) return false;
    size_t at = 7;
    if (count < at + echo.size() || std::memcmp(b + at, echo.data(), echo.size()) != 0) return false;
    at += echo.size();
    if (request.area) {
        if (count < echo.size() + 8) return false;
        // The search for 'H' is bounded, so an 'H' far inside the image bytes is not taken for the
        // end of the description.
        const size_t limit = std::min(count, at + 31);
        size_t h = at;
        while (h < limit && b[h] != 'H') ++h;
        if (h >= limit) return false;
        // "%dW%dH" with positive numbers.
        long width = 0, height = 0;
        size_t i = at;
        // Reads at most six digits, so the number cannot overflow; a seventh stands where the
        // letter is expected and fails the reply.
        auto number = [&](char end, long& out) {
            const size_t start = i;
            while (i < h && b[i] >= '0' && b[i] <= '9' && i - start < 6) out = out * 10 + (b[i++] - '0');
            return i > start && i < count && b[i++] == uint8_t(end);
        };
        // For "640W480H" the second call ends just behind the 'H' found above, which is what i ==
        // h + 1 confirms.
        if (!number('W', width) || !number('H', height) || i != h + 1 || width < 1 || height < 1) return false;
        view.width = int(width);
        view.height = int(height);
        at = h + 1;
    }
    if (count < at + 8) return false;
    uint64_t n = 0;
    for (size_t i = 0; i < 8; ++i) {
        if (!IsHex(b[at + i])) return false;
        // Eight digits stay within 32 bits: "0000C350" gives 50000.
        n = n * 16 + uint64_t(HexValue(b[at + i]));
    }
    // The check before the digits ensures that count is at least this new position, so the
    // unsigned subtractions below cannot wrap; the second also relies on the test for three bytes
    // standing before it.
    at += 8;
    // The image is followed by the reply's three closing bytes; an image that
    // would take them in is longer than what arrived.
    if (count - at < 3 || n > count - at - 3) return false;
    view.offset = at;
    view.length = size_t(n);
    return true;
}

bool RawToGrey8(const uint8_t* bytes, size_t length, int width, int height, int bits, std::vector<uint8_t>& grey) {
    // The upper bounds keep the product of the sides within 32 bits. All checks come before the
    // resize, so a refused picture leaves grey untouched.
    if (!bytes || width < 1 || height < 1 || width > 65535 || height > 65535) return false;
    const size_t pixels = size_t(width) * size_t(height);
    const size_t sample = bits > 8 ? 2 : 1;
    if (length != pixels * sample) return false;
    grey.resize(pixels);
    if (sample == 1) {
        std::memcpy(grey.data(), bytes, pixels);
        return true;
    }
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t low = bytes[2 * i], high = bytes[2 * i + 1];
        // Drops the two lowest of the ten bits: 679 arrives as 0xA7, 0x02 and gives 0x80 | 0x29,
        // which is 169.
        grey[i] = uint8_t((high << 6) | (low >> 2));
    }
    return true;
}
