/*
 * Reads and writes the block of area marks that lies inside the pixel bytes of an 8-bit BMP.
 * Reading checks the header, then the magic, the length and the terminated text, converts that
 * text from the ANSI code page to UTF-8 and lets cJSON split it into area strings. Writing
 * overlays the block on a copy of the file bytes. Both directions share the offsets of the header
 * file, so a changed offset moves reader and writer together.
 */
#include "imaging/CalibratedImage.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/CodePage.h"

void CalibrationMark::UpdateBounds() {
    minX = std::min({x1, x2, x3, x4});
    maxX = std::max({x1, x2, x3, x4});
    minY = std::min({y1, y2, y3, y4});
    maxY = std::max({y1, y2, y3, y4});
}

bool CalibrationMark::IsAxisAlignedRectangle() const {
    const int32_t l = std::min({x1, x2, x3, x4}), r = std::max({x1, x2, x3, x4});
    const int32_t t = std::min({y1, y2, y3, y4}), b = std::max({y1, y2, y3, y4});
    // Corner order counts, not just shape: (0,0),(9,0),(9,5),(0,5) passes, while the same
    // rectangle listed from its top-right corner fails.
    return x1 == l && y1 == t && x2 == r && y2 == t && x3 == r && y3 == b && x4 == l && y4 == b;
}

void CalibrationMark::SetRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    x1 = left, y1 = top;
    x2 = right, y2 = top;
    x3 = right, y3 = bottom;
    x4 = left, y4 = bottom;
    UpdateBounds();
}

wxString CalibrationMark::CornerText() const {
    return wxString::Format("%d,%d,%d,%d,%d,%d,%d,%d", x1, y1, x2, y2, x3, y3, x4, y4);
}

bool ParseCalibrationMark(const wxString& text, CalibrationMark& mark) {
    int32_t values[8];
    size_t count = 0;
    wxString rest = text;
    while (true) {
        const wxString part = rest.BeforeFirst(',');
        wxString trimmed = part;
        trimmed.Trim(true).Trim(false);
        // The test for eight values comes before the store below, so a ninth number or a trailing
        // comma ends here instead of writing past the array. An empty part, as in "1,,3", is
        // refused too.
        if (count == 8 || trimmed.empty()) return false;
        int32_t value = 0;
        for (wxUniChar c : trimmed) {
            // Signs and inner spaces are refused here; only blanks around a number were trimmed.
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<int32_t>(c.GetValue() - '0');
            // Tested after each digit, so the value before the next multiplication is at most
            // 65535 and int32_t cannot overflow however long the digits run.
            if (value > 65535) return false;
        }
        values[count++] = value;
        if (!rest.Contains(",")) break;
        rest = rest.AfterFirst(',');
    }
    if (count != 8) return false;
    // The mark is first touched here, after all the checks, which keeps it unchanged on failure.
    mark.x1 = values[0], mark.y1 = values[1], mark.x2 = values[2], mark.y2 = values[3];
    mark.x3 = values[4], mark.y3 = values[5], mark.x4 = values[6], mark.y4 = values[7];
    mark.UpdateBounds();
    return true;
}

namespace calibrated {

namespace {

struct JsonDeleter {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};

bool HasMagic(std::string_view bytes) {
    // Must precede the loop, which indexes up to the last magic byte. Letters in the file match in
    // either case.
    if (bytes.size() < kPixelOffset + kMagicLength) return false;
    static const char magic[] = "KORVEX";
    for (size_t i = 0; i < kMagicLength; ++i)
        if (std::toupper(static_cast<unsigned char>(bytes[kPixelOffset + i])) != magic[i]) return false;
    return true;
}

bool ReadAreas(const cJSON* array, bool custom, std::vector<CalibrationMark>& out) {
    // An absent list counts as an empty one; a present value that is not an array is refused.
    if (!array) return true;
    if (!cJSON_IsArray(array)) return false;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, array) {
        if (!cJSON_IsString(item)) return false;
        CalibrationMark mark;
        if (!ParseCalibrationMark(wxString::FromUTF8(item->valuestring), mark)) return false;
        mark.custom = custom ? 1 : 0;
        out.push_back(mark);
    }
    return true;
}

}  // namespace

bool ParseMarksJson(std::string_view json, Marks& marks) {
    std::unique_ptr<cJSON, JsonDeleter> root(cJSON_ParseWithLength(json.data(), json.size()));
    if (!root || !cJSON_IsObject(root.get())) return false;
    const cJSON* m = cJSON_GetObjectItemCaseSensitive(root.get(), "ai_m");
    const bool custom = cJSON_IsNumber(m) && m->valueint != 0;
    // Both lists go into a local first, so a bad element in the second list cannot leave the
    // caller with half the marks.
    Marks read;
    if (!ReadAreas(cJSON_GetObjectItemCaseSensitive(root.get(), "ai_l"), custom, read.first)) return false;
    if (!ReadAreas(cJSON_GetObjectItemCaseSensitive(root.get(), "al_l"), false, read.second)) return false;
    marks = std::move(read);
    return true;
}

ReadResult ReadCalibratedImage(std::string_view bytes) {
    ReadResult result;
    if (bytes.size() < kPixelOffset) {
        result.status = ReadStatus::TooShort;
        return result;
    }
    const unsigned bits = static_cast<uint8_t>(bytes[kBitsOffset]) | (static_cast<uint8_t>(bytes[kBitsOffset + 1]) << 8);
    if (bits != 8) {
        result.status = ReadStatus::NotEightBit;
        return result;
    }
    // A plain image leaves with the default status Ok and hasBlock false; later failures keep
    // hasBlock true.
    if (!HasMagic(bytes)) return result;
    result.hasBlock = true;
    // The length, the text and its zero byte must all lie inside the file.
    if (bytes.size() < kTextOffset) {
        result.status = ReadStatus::BadBlock;
        return result;
    }
    const size_t n = static_cast<uint8_t>(bytes[kTextOffset - 2]) | (static_cast<uint8_t>(bytes[kTextOffset - 1]) << 8);
    // The size check above keeps this subtraction from wrapping. A length of 0 is refused because
    // the zero byte itself is counted.
    if (n == 0 || n > bytes.size() - kTextOffset) {
        result.status = ReadStatus::BadBlock;
        return result;
    }
    const std::string_view block = bytes.substr(kTextOffset, n);
    // The search stays within the n bytes; whatever follows the first zero byte there is ignored.
    const size_t zero = block.find('\0');
    if (zero == std::string_view::npos) {
        result.status = ReadStatus::BadBlock;
        return result;
    }
    const std::string utf8 = platform::WideToUtf8(platform::CodePageToWide(block.substr(0, zero), platform::AnsiCodePage()));
    if (!ParseMarksJson(utf8, result.marks)) result.status = ReadStatus::BadBlock;
    return result;
}

bool WriteCalibrationBlock(std::string_view bytes, std::string_view json, std::string& out) {
    const size_t n = json.size() + 1;
    // The size is compared with kTextOffset before the subtraction, which would otherwise wrap for
    // a short file.
    if (n > 0xFFFF || bytes.size() < kTextOffset || n > bytes.size() - kTextOffset) return false;
    std::string file(bytes);
    file.replace(kPixelOffset, kMagicLength, "KORVEX");
    // Low byte first: 300 characters give n = 301, stored as 0x2D, 0x01.
    file[kTextOffset - 2] = static_cast<char>(n & 0xFF);
    file[kTextOffset - 1] = static_cast<char>((n >> 8) & 0xFF);
    file.replace(kTextOffset, json.size(), json);
    file[kTextOffset + json.size()] = '\0';
    out = std::move(file);
    return true;
}

}  // namespace calibrated
