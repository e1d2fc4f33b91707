#include "devices/StoredImageReply.h"

#include "platform/CodePage.h"
#include "shell/Utilities.h"

#include <cjson/cJSON.h>

#include <cerrno>
#include <sys/stat.h>

wxString ImageResultCodeText(int code) {
    switch (code) {
    case 0: return wxT("OK");
    case 1: return wxT("NG");
    case 2: return wxT("ROM");
    default: return wxString::Format(wxT("%d"), code);
    }
}

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t ReadLe32(const uint8_t* b) {
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

}  // namespace

bool CreateDirectoryPath(const wxString& path) {
    const std::string p = path.utf8_string();
    if (p.empty()) return false;
    for (size_t at = p.find('/', 1); at != std::string::npos; at = p.find('/', at + 1)) {
        ::mkdir(p.substr(0, at).c_str(), 0755);
    }
    ::mkdir(p.c_str(), 0755);
    return IsFolder(p);
}

bool ParseImageInformation(const char* text, size_t length, StoredImageInfo& info) {
    const std::wstring wide = platform::CodePageToWide(std::string_view(text, length), platform::AnsiCodePage());
    const std::string utf8 = platform::WideToUtf8(wide);
    cJSON* root = cJSON_ParseWithLength(utf8.data(), utf8.size());
    if (!root) return false;
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        return false;
    }
    auto number = [root](const char* key, int* value) {
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, key);
        if (!cJSON_IsNumber(item)) return false;
        *value = item->valueint;
        return true;
    };
    if (!number("type", &info.code)) info.code = 0;
    number("w", &info.width);
    number("h", &info.height);
    info.present = true;
    cJSON_Delete(root);
    return true;
}

bool WalkImageReply(const uint8_t* reply, size_t length,
                    const std::function<void(const StoredImageInfo&, const uint8_t*, size_t)>& onImage) {
    if (!reply || length < 20) return false;
    const uint64_t total = ReadLe32(reply + kImageReplyTotalOffset);
    if (total == 0) return false;
    StoredImageInfo info;
    uint64_t at = kImageReplyItemsOffset;
    while (at < total) {
        if (at + 5 > length) return false;
        const auto itemLength = static_cast<int32_t>(ReadLe32(reply + at));
        if (itemLength <= 0) return false;
        // The item must lie wholly within what was received.
        if (at + 4 + uint64_t(itemLength) > length) return false;
        const uint8_t type = reply[at + 4];
        const uint8_t* data = reply + at + 5;
        const size_t size = size_t(itemLength) - 1;
        if (type == 0) {
            ParseImageInformation(reinterpret_cast<const char*>(data), size, info);
        } else if (type == 1 && info.present) {
            onImage(info, data, size);
        }
        at += 4 + uint64_t(itemLength);
    }
    return true;
}

bool BuildStoredImageBmp(const StoredImageInfo& info, const uint8_t* data, size_t size, std::vector<uint8_t>& bmp) {
    bmp.clear();
    if (info.width <= 0 || info.height <= 0 || !data) return false;
    const size_t width = size_t(info.width), height = size_t(info.height);
    const size_t stride = DibRowStride(info.width, 8);
    if (height > SIZE_MAX / stride) return false;
    if (size == width * height) {
        std::vector<uint8_t> pixels(data, data + size);
        return RawImageToStream(bmp, pixels.data(), pixels.size(), info.width, info.height, 8, true, false);
    }
    if (size != stride * height || size > UINT32_MAX - kGrayBmpHeaderSize) return false;
    bmp.resize(kGrayBmpHeaderSize + size);
    BuildGrayBmpHeader(bmp.data(), uint32_t(size), info.width, info.height, 8);
    std::copy(data, data + size, bmp.begin() + kGrayBmpHeaderSize);
    return true;
}

wxString StoredImageFileName(const wxString& folder, int code, int year, int month, int day, uint32_t tick) {
    return wxString::Format(wxT("%s/%s_%04d-%02d-%02d_%ld.bmp"), folder, ImageResultCodeText(code), year, month, day,
                            long(tick));
}
