/*
 * Turns what devices push into result records: barcode items, checksummed packets, log frames and
 * JSON test results. The item and log parsers share one path, in which FindBytes locates a key in
 * the raw bytes, ValueBytes cuts out a short value and DeviceBytesToText picks the decoding.
 * ParseBarcodeItem and ParseGroupItem differ in where the owner comes from and then meet in
 * ParseResultFields. The JSON parser uses only the text decoding and builds a new object.
 */
#include "connection/PushedData.h"

#include <cjson/cJSON.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/CodePage.h"

// True only when each lead byte has its continuation bytes and at least one byte is above 0x7F.
// Plain ASCII gives false, so DeviceBytesToText sends it through the ANSI code page. For C3 A9, C3
// sets following to 1 and A9 brings it back to 0.
bool IsValidUtf8Bytes(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0) return false;
    bool high = false;
    size_t following = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (b > 0x7F) high = true;
        if (following > 0) {
            if (b < 0x80 || b > 0xBF) return false;
            --following;
            continue;
        }
        if (b < 0x80) continue;
        if (b <= 0xBF) return false;  // a continuation byte outside a sequence
        if (b <= 0xDF) following = 1;
        else if (b <= 0xEF) following = 2;
        else if (b <= 0xF7) following = 3;
        else if (b <= 0xFB || b >= 0xFE) following = 4;
        else following = 5;  // FC, FD
    }
    return following == 0 && high;
}

std::wstring DeviceBytesToText(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0) return {};
    std::string_view view(reinterpret_cast<const char*>(bytes), length);
    if (IsValidUtf8Bytes(bytes, length)) return platform::Utf8ToWide(view);
    return platform::CodePageToWide(view, platform::AnsiCodePage());
}

int FindBytes(const uint8_t* bytes, size_t count, const char* key) {
    const size_t n = key ? std::strlen(key) : 0;
    if (!bytes || n == 0 || count < n) return -1;
    for (size_t i = 0; i + n <= count; ++i) {
        if (bytes[i] == static_cast<uint8_t>(key[0]) && std::memcmp(bytes + i, key, n) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

// The raw value bytes of key; false when the key is absent.
bool ValueBytes(const uint8_t* bytes, size_t count, const char* key, std::string* value) {
    const int at = FindBytes(bytes, count, key);
    if (at < 0) return false;
    // Skips the key and one separator byte, whatever that byte is: "CfgLibId=7;" at position 0
    // gives start 9 and the value "7". A key at the very end gives an empty value, yet still
    // counts as present.
    size_t start = static_cast<size_t>(at) + std::strlen(key) + 1;
    value->clear();
    for (size_t i = start; i < count && bytes[i] != ';' && value->size() < 31; ++i) {
        value->push_back(static_cast<char>(bytes[i]));
    }
    return true;
}

}  // namespace

// A present key whose value does not start with a number gives 0, not kValueAbsent. strtol stops
// at the first other character, so "12ms" gives 12.
int32_t ReadIntValue(const uint8_t* bytes, size_t count, const char* key) {
    std::string value;
    if (!ValueBytes(bytes, count, key, &value)) return kValueAbsent;
    return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

wxString ReadTextValue(const uint8_t* bytes, size_t count, const char* key) {
    std::string value;
    if (!ValueBytes(bytes, count, key, &value)) return wxString();
    return wxString(DeviceBytesToText(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
}

namespace {

int ReadGrades(const uint8_t* bytes, size_t count, const char* const* keys, int n, int32_t* grades) {
    // The first key stands for the whole set: without it the grades are all -1 and the result is
    // 0. With it, a missing later key puts kValueAbsent in its slot.
    if (FindBytes(bytes, count, keys[0]) < 0) {
        for (int i = 0; i < n; ++i) grades[i] = -1;
        return 0;
    }
    for (int i = 0; i < n; ++i) grades[i] = ReadIntValue(bytes, count, keys[i]);
    return 1;
}

int32_t ReadIntOr(const uint8_t* bytes, size_t count, const char* key, int32_t absent) {
    const int32_t v = ReadIntValue(bytes, count, key);
    // The second search separates a missing key from one whose actual value equals kValueAbsent,
    // which is kept.
    return v == kValueAbsent && FindBytes(bytes, count, key) < 0 ? absent : v;
}

// Steps shared by own and group results after the owner is known.
int ParseResultFields(const uint8_t* item, size_t length, DecodeResult* packet) {
    const int32_t ppm = ReadIntOr(item, length, "Barcode PPM", 0);
    // The device value counts sixteenths, so 40 becomes "2.50".
    packet->ppmText = wxString::Format(wxT("%.2f"), ppm * 0.0625);
    const int32_t ai = ReadIntValue(item, length, "Barcode AI");
    // A negative value leaves aiText as it was, just as a missing quality key leaves quality, so a
    // reused packet keeps its older values there.
    if (ai >= 0) packet->aiText = wxString::Format(wxT("%d"), ai);
    packet->configLibraryId = ReadIntValue(item, length, "CfgLibId");
    if (FindBytes(item, length, "Barcode Quality") >= 0) packet->quality = ReadIntValue(item, length, "Barcode Quality");
    packet->timeText = ReadTextValue(item, length, "Barcode Time");
    packet->dataLength = ReadIntOr(item, length, "Barcode Length", 0);
    const int at = FindBytes(item, length, "Barcode Data");
    if (at < 0) return 0;
    // The data runs from 13 bytes after the key to the item's last byte.
    const size_t start = static_cast<size_t>(at) + 13;
    // Data may contain ';' or exceed 31 bytes, so it is taken by position instead of through
    // ReadTextValue. With the key at 0 and a length of 20, bytes 13 to 18 are taken.
    const size_t end = length > 0 ? length - 1 : 0;
    packet->dataBytes.clear();
    packet->dataText.clear();
    if (start < end) {
        packet->dataBytes.assign(item + start, item + end);
        packet->dataText = DeviceBytesToText(item + start, end - start);
    }
    return 1;
}

}  // namespace

int ReadQualityGrades29158(const uint8_t* bytes, size_t count, int32_t grades[14]) {
    return ReadGrades(bytes, count, kGradeKeys29158, 14, grades);
}
int ReadQualityGrades15415(const uint8_t* bytes, size_t count, int32_t grades[13]) {
    return ReadGrades(bytes, count, kGradeKeys15415, 13, grades);
}
int ReadQualityGrades15416(const uint8_t* bytes, size_t count, int32_t grades[10]) {
    return ReadGrades(bytes, count, kGradeKeys15416, 10, grades);
}

// The owner comes from the caller here, while ParseGroupItem reads it out of the item. The result
// is 0 for a null item or packet, and also when the data key is absent, with the other fields
// already filled.
int ParseBarcodeItem(const uint8_t* item, size_t length, DecodeResult* packet, const ResultOwner& owner) {
    if (!item || !packet) return 0;
    ReadQualityGrades29158(item, length, packet->grades29158);
    ReadQualityGrades15415(item, length, packet->grades15415);
    ReadQualityGrades15416(item, length, packet->grades15416);
    packet->symbologyId = ReadIntOr(item, length, "Barcode Symbology ID", 0);
    packet->ownerSerial = owner.serial;
    packet->ownerMac = owner.mac;
    packet->ownerIp = owner.ip;
    return ParseResultFields(item, length, packet);
}

int ParseGroupItem(const uint8_t* item, size_t length, DecodeResult* packet) {
    if (!item || !packet) return 0;
    ReadQualityGrades29158(item, length, packet->grades29158);
    ReadQualityGrades15415(item, length, packet->grades15415);
    ReadQualityGrades15416(item, length, packet->grades15416);
    packet->groupRole = ReadIntOr(item, length, "Gr Role", 0);
    packet->symbologyId = ReadIntOr(item, length, "Barcode Symbology ID", 0);
    packet->ownerSerial = ReadTextValue(item, length, "Owner SN");
    packet->ownerMac = ReadTextValue(item, length, "Owner MAC");
    packet->ownerIp = ReadTextValue(item, length, "Owner IP");
    return ParseResultFields(item, length, packet);
}

bool CheckResultPacket(const uint8_t* bytes, size_t length, uint8_t* kind) {
    if (kind) *kind = 0;
    if (!bytes || length < 6 || bytes[0] != 0x02 || bytes[1] != 0x00) return false;
    const uint8_t k = bytes[4];
    if (k != ';' && k != '6') return false;
    // Stored before the length and checksum tests, so a non-zero kind alone does not mean a valid
    // packet.
    if (kind) *kind = k;
    const size_t body = (size_t{bytes[2]} << 8) | bytes[3];
    // The length must match exactly: a body of 10 makes 16 bytes for ';' and 15 for '6'.
    const size_t total = body + 5 + (k == ';' ? 1 : 0);
    if (total != length) return false;
    uint8_t check = 0xFF;
    // The XOR starts at the length bytes, leaving out the two lead bytes, and stops before the
    // last byte, which holds the check value.
    for (size_t i = 2; i + 1 < total; ++i) check ^= bytes[i];
    return check == bytes[total - 1];
}

int ParseLogFrame(const uint8_t* payload, size_t length, int32_t* level, wxString* text) {
    if (!payload) return 0;
    if (FindBytes(payload, length, "Log Lvl") < 0 || FindBytes(payload, length, "Log Length") < 0) return 0;
    const int at = FindBytes(payload, length, "Log Data");
    // Eleven bytes are the 8-character key, one separator, at least one data byte and the last
    // byte, which is left out of the text.
    if (at < 0 || length - static_cast<size_t>(at) < 11) return 0;
    const size_t start = static_cast<size_t>(at) + 9;
    const std::wstring converted = DeviceBytesToText(payload + start, length - 1 - start);
    // An empty conversion leaves text untouched, though the result is still 1.
    if (!converted.empty() && text) *text = wxString(converted);
    if (level) *level = ReadIntValue(payload, length, "Log Lvl");
    return 1;
}

namespace {

wxString JsonText(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) && item->valuestring ? wxString::FromUTF8(item->valuestring) : wxString();
}

int32_t JsonInt(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsNumber(item) ? item->valueint : 0;  // cJSON clamps valueint to the int range
}

}  // namespace

// Returns null for empty input, text that does not parse or a root that is not an object.
// Otherwise the caller owns the returned object and must delete it.
AlgorithmTestResult* ParseNetworkJsonResult(const uint8_t* bytes, long length) {
    if (!bytes || length <= 0) return nullptr;
    const std::string utf8 = platform::WideToUtf8(DeviceBytesToText(bytes, static_cast<size_t>(length)));
    std::unique_ptr<cJSON, void (*)(cJSON*)> root(cJSON_ParseWithLength(utf8.data(), utf8.size()), cJSON_Delete);
    if (!root || !cJSON_IsObject(root.get())) return nullptr;
    auto result = std::make_unique<AlgorithmTestResult>();
    const cJSON* r = root.get();
    result->runState = JsonInt(r, "run_state");
    result->result = JsonText(r, "result");
    result->picturePath = JsonText(r, "pic_path");
    result->ipAddress = JsonText(r, "ip");
    result->serialNumber = JsonText(r, "serial");
    result->time = JsonInt(r, "time");
    result->pictureTotal = JsonInt(r, "pic_total");
    result->pictureId = JsonInt(r, "pic_id");
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, cJSON_GetObjectItemCaseSensitive(r, "info_list")) {
        // Only presence is tested: an entry with all three keys but a wrong value type is kept,
        // with an empty text or 0 for that value.
        if (!cJSON_GetObjectItemCaseSensitive(element, "type") || !cJSON_GetObjectItemCaseSensitive(element, "code") ||
            !cJSON_GetObjectItemCaseSensitive(element, "len")) {
            continue;
        }
        AlgorithmBarcodeRecord code;
        code.code = JsonText(element, "code");
        code.length = JsonInt(element, "len");
        code.type = JsonInt(element, "type");
        const cJSON* ppm = cJSON_GetObjectItemCaseSensitive(element, "ppm");
        // Converting a double beyond the float range is undefined behaviour, so such a value
        // becomes 0.
        code.ppm = cJSON_IsNumber(ppm) && std::fabs(ppm->valuedouble) <= FLT_MAX ? static_cast<float>(ppm->valuedouble) : 0.0f;
        code.quality = JsonText(element, "quality");
        code.local = JsonText(element, "local");
        result->barcodes.push_back(code);
    }
    cJSON_ArrayForEach(element, cJSON_GetObjectItemCaseSensitive(r, "dbnn_list")) {
        if (!cJSON_GetObjectItemCaseSensitive(element, "local")) continue;
        result->texts.push_back(JsonText(element, "local"));
    }
    return result.release();
}
