/*
 * Builds the text of an image request and takes the reply apart into code records and the position
 * of the image bytes. The request's text is kept because the reply repeats it, and
 * ParseTriggerImageReply compares the two before reading on. After the echo, type 6 carries JSON
 * written as hex digits, while the other types carry numbers each ended by a letter; both forms
 * fill the same CapturedImage. A shared position `at` moves forward through the bytes with each
 * part read, so the parts must be read in the order they are sent.
 */
#include "imaging/TriggerImage.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "connection/PushedData.h"
#include "platform/CodePage.h"

namespace {

bool IsHexDigit(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Valid only for characters that IsHexDigit accepts; setting bit 0x20 makes 'A' to 'F' lower case,
// so one subtraction serves both cases.
int HexDigit(uint8_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A decimal number (optionally negative) ended by `letter` within `maxChars`
// characters of the field, including the letter.
bool TaggedNumber(const uint8_t* b, size_t count, size_t& at, char letter, size_t maxChars, int64_t& value) {
    // `at` and `value` change only on success: "-12W" read for 'W' gives -12 and leaves `at`
    // behind the letter. A letter with no digit before it, or a minus sign anywhere but first,
    // fails.
    const size_t start = at;
    bool negative = false, digits = false;
    int64_t v = 0;
    for (size_t i = at; i < count && i - start < maxChars; ++i) {
        const uint8_t c = b[i];
        if (c == uint8_t(letter)) {
            if (!digits) return false;
            value = negative ? -v : v;
            at = i + 1;
            return true;
        }
        if (c == '-' && i == start) {
            negative = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        // Stops before the next digit could overflow; the 9 leaves room for the largest digit.
        if (v > (INT64_MAX - 9) / 10) return false;
        v = v * 10 + (c - '0');
        digits = true;
    }
    return false;
}

bool HexBytes(const uint8_t* b, size_t n, std::string& out) {
    out.clear();
    // Works in pairs, so an odd last digit is ignored: "41425" gives the two bytes of "AB". After
    // a failure `out` may hold the bytes read so far.
    for (size_t i = 0; i + 1 < n; i += 2) {
        if (!IsHexDigit(b[i]) || !IsHexDigit(b[i + 1])) return false;
        out.push_back(char(HexDigit(b[i]) * 16 + HexDigit(b[i + 1])));
    }
    return true;
}

int32_t Clamp32(int64_t v) { return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v))); }

// The value counts sixteenths, so 40 is shown as 2.50.
wxString ModuleWidthText(double sixteenths) { return wxString::Format(wxT("%.2f"), sixteenths / 16.0); }

// Exactly eight numbers in an array.
bool EightNumbers(const cJSON* array, CodePoint corners[4]) {
    if (!cJSON_IsArray(array) || cJSON_GetArraySize(array) != 8) return false;
    int i = 0;
    for (const cJSON* item = array->child; item; item = item->next, ++i) {
        if (!cJSON_IsNumber(item)) return false;
        const int32_t v = item->valueint;  // held to the int range, as in IntOr0
        // The array alternates x and y, so items 0 and 1 make the first corner and items 6 and 7
        // the last.
        if (i % 2 == 0) corners[i / 2].x = v;
        else corners[i / 2].y = v;
    }
    return i == 8;
}

double NumberOr0(const cJSON* object, const char* name) {
    const cJSON* item = cJSON_GetObjectItem(object, name);
    return cJSON_IsNumber(item) ? item->valuedouble : 0.0;
}

// Whole numbers: cJSON's whole value is held to the int range; converting the
// double itself would be undefined beyond it.
int32_t IntOr0(const cJSON* object, const char* name) {
    const cJSON* item = cJSON_GetObjectItem(object, name);
    return cJSON_IsNumber(item) ? item->valueint : 0;
}

}  // namespace

ImageRequest BuildTriggerImageRequest(const ImageCaptureSettings& s, int triggerType) {
    ImageRequest r;
    r.text = wxString::Format(wxT("IMGTGT%dT%dR%dF"), triggerType, s.ratio, s.format);
    if (s.format == kImageFormatJpeg) {
        r.text += wxString::Format(wxT("%dQ"), s.quality);
        r.withQuality = true;
    }
    r.divisor = s.ratio == 1 ? 2 : s.ratio == 2 ? 4 : 1;
    // The echo is as long as the request really sent, whatever its digits.
    r.extraLength = std::max(0, int(r.text.length()) - (r.withQuality ? 14 : 12));
    return r;
}

wxString TriggerTimeText(int64_t t) {
    // Zero and negative times are shown as the smallest step, 0.001ms. From 1000 on two decimals
    // are enough: 1500 gives 1.50ms.
    if (t < 1000) return wxString::Format(wxT("%.3fms"), double(t <= 0 ? 1 : t) / 1000.0);
    return wxString::Format(wxT("%.2fms"), double(t) / 1000.0);
}

int ParseCodeCorners(std::string_view text, CodePoint corners[4]) {
    const auto* b = reinterpret_cast<const uint8_t*>(text.data());
    size_t at = 0;
    CodePoint pairs[4];
    for (int i = 0; i < 4; ++i) {
        int64_t x = 0, y = 0;
        // At most nine characters for each number, the letter after them.
        if (!TaggedNumber(b, text.size(), at, 'W', 10, x) || !TaggedNumber(b, text.size(), at, 'H', 10, y)) return -1;
        pairs[i] = {Clamp32(x), Clamp32(y)};
        if (i < 3) {
            // One character of any kind is skipped between pairs, but none after the fourth, so
            // the returned count ends right behind the last 'H'.
            if (at >= text.size()) return -1;
            ++at;  // the separator
        }
    }
    // The last two pairs change places. Corners sent as (0,0), (9,0), (0,9), (9,9) are stored as
    // (0,0), (9,0), (9,9), (0,9), which goes round the outline instead of crossing it.
    corners[0] = pairs[0];
    corners[1] = pairs[1];
    corners[2] = pairs[3];
    corners[3] = pairs[2];
    return int(at);
}

void ParseDbnnPolygons(const cJSON* array, CapturedImage& target) {
    if (!cJSON_IsArray(array)) return;
    for (const cJSON* element = array->child; element; element = element->next) {
        auto polygon = std::make_shared<DbnnPolygon>();
        // An entry without eight numbers is left out, and the rest of the array is still read.
        if (!EightNumbers(cJSON_GetObjectItem(element, "pos"), polygon->corners.data())) continue;
        polygon->cornerCount = 4;
        ComputeBox(*polygon, 9000, 9000);
        target.polygons.push_back(std::move(polygon));
    }
}

void ParseCodeInfo(const cJSON* array, const SymbologyNamer& names, CapturedImage& target) {
    if (!cJSON_IsArray(array)) return;
    for (const cJSON* element = array->child; element; element = element->next) {
        const cJSON* len = cJSON_GetObjectItem(element, "len");
        // A missing or zero length means there is no code to list; a "len" that is not a number
        // does not exclude the entry.
        if (!len || (cJSON_IsNumber(len) && len->valuedouble == 0)) continue;
        auto code = std::make_shared<CodeInfo>();
        code->moduleWidthText = ModuleWidthText(NumberOr0(element, "moduwidth"));
        code->quality = IntOr0(element, "quality");
        code->contrast = IntOr0(element, "contrast");
        code->definition = IntOr0(element, "definition");
        code->snr = IntOr0(element, "SNR");
        code->stained = IntOr0(element, "stained");
        if (names) code->symbologyName = names(IntOr0(element, "ID"));
        code->timeText = TriggerTimeText(IntOr0(element, "time"));
        const cJSON* msg = cJSON_GetObjectItem(element, "msg");
        if (cJSON_IsString(msg) && msg->valuestring) {
            // Each byte is one character, as the device means it.
            const std::string_view hex(msg->valuestring);
            std::string bytes;
            // Text that is not clean hex leaves dataText empty but keeps the code. The cast to
            // unsigned int makes byte 0xE9 the character U+00E9; a plain char would be converted
            // by the locale.
            if (HexBytes(reinterpret_cast<const uint8_t*>(hex.data()), hex.size(), bytes))
                for (unsigned char c : bytes) code->dataText += wxUniChar(static_cast<unsigned int>(c));
        }
        if (!EightNumbers(cJSON_GetObjectItem(element, "codepoly"), code->corners.data())) continue;
        code->cornerCount = 4;
        ComputeBox(*code, 9000, 9000);
        target.codes.push_back(std::move(code));
    }
}

bool ParseDecodeInfoJson(const wxString& json, const SymbologyNamer& names, CapturedImage& target) {
    const std::string utf8 = platform::WideToUtf8(json.ToStdWstring());
    cJSON* root = cJSON_ParseWithLength(utf8.data(), utf8.size());
    if (!root) return false;
    // Either array may be absent, as both parsers return at once on anything but an array; only
    // text that is not JSON makes this function fail.
    ParseDbnnPolygons(cJSON_GetObjectItem(root, "dbnnpoly"), target);
    ParseCodeInfo(cJSON_GetObjectItem(root, "codeinfo"), names, target);
    cJSON_Delete(root);
    return true;
}

namespace {

// One code of the tagged form, from `at` on.
bool ParseTaggedCode(const uint8_t* b, size_t count, size_t& at, int type, int imageWidth, int imageHeight,
                     const SymbologyNamer& names, CapturedImage& target) {
    auto code = std::make_shared<CodeInfo>();
    int64_t v = 0;
    // Type 5 puts five more numbers ahead of the time, and they must come in exactly this order of
    // letters.
    if (type == 5) {
        int32_t* fields[] = {&code->contrast, &code->snr, &code->definition, &code->stained, &code->quality};
        const char letters[] = {'C', 'X', 'D', 'A', 'Q'};
        for (int i = 0; i < 5; ++i) {
            if (!TaggedNumber(b, count, at, letters[i], 10, v)) return false;
            *fields[i] = Clamp32(v);
        }
    }
    int64_t time = 0, symbology = 0;
    if (!TaggedNumber(b, count, at, 'M', 10, time) || !TaggedNumber(b, count, at, 'S', 10, symbology)) return false;
    // Type 2 has neither module width nor data, so its corners follow the symbology number
    // directly.
    if (type != 2) {
        int64_t width = 0, n = 0;
        if (!TaggedNumber(b, count, at, 'P', 10, width) || !TaggedNumber(b, count, at, 'L', 10, n) || n < 0)
            return false;
        code->moduleWidthText = ModuleWidthText(double(width));
        // Compared with what is left, not added to `at`, so a huge length cannot wrap round. The
        // length counts hex digits, not bytes: "L44142G" holds four digits, which decode to "AB".
        if (uint64_t(n) > count - at) return false;
        std::string bytes;
        if (!HexBytes(b + at, size_t(n), bytes)) return false;
        // Whatever stands between the data and the next 'G' is passed over, and the corners start
        // behind that letter.
        at += size_t(n);
        while (at < count && b[at] != 'G') ++at;
        if (at >= count) return false;
        ++at;
        code->dataText = DeviceBytesToText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    const int used = ParseCodeCorners(std::string_view(reinterpret_cast<const char*>(b + at), count - at), code->corners.data());
    if (used < 0) return false;
    at += size_t(used);
    // Negative corners are moved to 0 before the box is computed from them.
    for (CodePoint& p : code->corners) {
        if (p.x < 0) p.x = 0;
        if (p.y < 0) p.y = 0;
    }
    code->cornerCount = 4;
    ComputeBox(*code, imageWidth, imageHeight);
    code->timeText = TriggerTimeText(time);
    if (names) code->symbologyName = names(int(symbology));
    // Added only once every field has been read, so a broken code leaves no half-filled entry.
    target.codes.push_back(std::move(code));
    return true;
}

}  // namespace

// `request` must be the one that was sent, since its text is matched byte for byte. `view` is set
// only on success, but codes read before a failure stay in `target`.
bool ParseTriggerImageReply(const uint8_t* b, size_t count, const ImageRequest& request, int type, int imageWidth,
                            int imageHeight, const SymbologyNamer& names, CapturedImage& target, ImageReplyView& view) {
    const std::string echo(request.text.ToAscii());
    if (!b || count <= 29 || b[0] != 0x02) return false;
    size_t at = 7;
    if (count < at + echo.size() || std::memcmp(b + at, echo.data(), echo.size()) != 0) return false;
    at += echo.size();
    if (type == 6) {
        if (count - at < 4) return false;
        for (size_t i = 0; i < 4; ++i)
            if (!IsHexDigit(b[at + i])) return false;
        // Four hex digits give the number of hex characters that follow: "001A" is 26 characters,
        // which make 13 bytes of JSON.
        const size_t n = size_t(HexDigit(b[at]) * 16 + HexDigit(b[at + 1])) * 256 +
                         size_t(HexDigit(b[at + 2]) * 16 + HexDigit(b[at + 3]));
        at += 4;
        if (n > count - at) return false;
        std::string bytes;
        if (!HexBytes(b + at, n, bytes)) return false;
        const wxString json(DeviceBytesToText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!ParseDecodeInfoJson(json, names, target)) return false;
        at += n;
    } else {
        int64_t codes = 1;
        // Types 4 and 5 state how many codes follow, and 0 is allowed; the remaining types carry
        // exactly one. An overstated count fails at the first code that cannot be read.
        if (type == 4 || type == 5) {
            if (!TaggedNumber(b, count, at, 'N', 20, codes) || codes < 0) return false;
        }
        for (int64_t i = 0; i < codes; ++i)
            if (!ParseTaggedCode(b, count, at, type, imageWidth, imageHeight, names, target)) return false;
    }
    if (count - at < 8) return false;
    uint64_t n = 0;
    // Eight hex digits give the image's length in bytes: "00010000" is 65536.
    for (size_t i = 0; i < 8; ++i) {
        if (!IsHexDigit(b[at + i])) return false;
        n = n * 16 + uint64_t(HexDigit(b[at + i]));
    }
    at += 8;
    // A reply cut short is refused, while extra bytes after the image are allowed.
    if (n > count - at) return false;
    // The image is not copied: the offset counts from `b`, so the caller needs that buffer to
    // reach it.
    view.offset = at;
    view.length = size_t(n);
    return true;
}
