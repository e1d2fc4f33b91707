#include "codeimage/include/ZephCodeMid.h"

#include "codeimage/AppendId.h"
#include "codeimage/BarCodeDib.h"
#include "platform/FileUtil.h"
#include "symbols/BmpBytes.h"
#include "symbols/include/Glyphor.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The library's one set of state; calls must not overlap.
struct CodeMidState {
    std::unique_ptr<BCBaseParam> base;
    void* eachParam = nullptr;
    int32_t typeCode = 0;
    int32_t lastError = 0;
    uint8_t* encoderImage = nullptr;  // owned by the encoder until DeleteData
    std::vector<uint8_t> kept;        // the image as the encoder made it
    CBarCodeDib holder;
    bool locked = false;
};

CodeMidState& State() {
    static CodeMidState state;
    return state;
}

using bmp::Get32;

bool RefusedHere(int32_t symbology) {
    return (symbology >= 3 && symbology <= 5) || (symbology >= 7 && symbology <= 14);
}

void ReleaseEncoderImage(CodeMidState& s) {
    if (s.encoderImage) {
        DeleteData();
        s.encoderImage = nullptr;
    }
}

int Generate() {
    CodeMidState& s = State();
    if (!s.base || RefusedHere(s.base->symbology) || !s.eachParam) {
        s.lastError = BC_BAD_PARAMETER;
        return 0;
    }
    ReleaseEncoderImage(s);
    BCWriteCallerMark(*s.base);
    uint8_t* image = nullptr;
    s.lastError = MakeBarCode(s.base.get(), s.eachParam, &image);
    if (s.lastError != BC_OK || !image) return 0;
    s.encoderImage = image;
    // The encoder's own header gives the image's length. A holder that cannot
    // take the image would go on showing the previous code: that is a failure.
    size_t size = Get32(image + 2);
    if (!s.holder.LoadFromMemory(image, size)) {
        ReleaseEncoderImage(s);
        s.lastError = BC_NO_MEMORY;
        return 0;
    }
    try {
        s.kept.assign(image, image + size);
    } catch (const std::bad_alloc&) {
        s.kept.clear();
    }
    return 1;
}

bool WriteImage(const char* path, const uint8_t* bytes, size_t size) {
    return platform::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes), size));
}

}  // namespace

extern "C" {

ZEPHCODEMID_API int InitBCDll() {
    CodeMidState& s = State();
    s.kept.clear();
    if (!s.base) s.base = std::make_unique<BCBaseParam>();
    return 1;
}

ZEPHCODEMID_API int SetBCBaseParam(const BCBaseParam* base) {
    CodeMidState& s = State();
    if (!base || !base->data || !s.base) {
        s.lastError = BC_BAD_PARAMETER;
        return 0;
    }
    *s.base = *base;
    return 1;
}

ZEPHCODEMID_API int SetBCEachParam(void* eachParam, int32_t typeCode) {
    CodeMidState& s = State();
    if (!eachParam) {
        s.lastError = BC_BAD_PARAMETER;
        return 0;
    }
    s.eachParam = eachParam;
    s.typeCode = typeCode;
    return 1;
}

ZEPHCODEMID_API int GenBarCode() { return Generate(); }

ZEPHCODEMID_API int BCRefresh() { return Generate(); }

ZEPHCODEMID_API int32_t GetBCLastError() { return State().lastError; }

ZEPHCODEMID_API uint8_t* GetImagePtr() {
    CodeMidState& s = State();
    uint8_t* image = s.holder.LockBits();
    if (image) s.locked = true;
    return image;
}

ZEPHCODEMID_API uint8_t* GetBitmapFileHeader() { return State().encoderImage ? GetImagePtr() : nullptr; }

ZEPHCODEMID_API uint8_t* GetBitmapInfo() {
    uint8_t* image = GetBitmapFileHeader();
    return image ? image + 14 : nullptr;
}

ZEPHCODEMID_API int BCRotary(int32_t angle) {
    CodeMidState& s = State();
    if (!s.encoderImage) return 0;
    if (angle != 90 && angle != 180 && angle != 270) return 0;
    return s.holder.Rotate(angle) ? 1 : 0;
}

ZEPHCODEMID_API int BCStretch(int32_t width, int32_t height) {
    CodeMidState& s = State();
    if (!s.encoderImage) return 0;
    return s.holder.Stretch(width, height) ? 1 : 0;
}

// Without an image the file is left as it was: saving nothing must not empty it.
ZEPHCODEMID_API int BCSaveTo(const char* path, const char* type) {
    if (!path || !type) return 0;
    std::string upper(type);
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != "BMP") return 0;
    const uint8_t* image = GetImagePtr();
    if (!image) return 0;
    return WriteImage(path, image, State().holder.ImageSize()) ? 1 : 0;
}

ZEPHCODEMID_API int RotateSaveTo(int32_t angle, const char* path) {
    CodeMidState& s = State();
    if (!path) return 0;
    BCBmpLayout layout;
    // The kept copy is the encoder's 1-bit image with its two-entry colour table.
    if (!CheckBmp(s.kept.data(), s.kept.size(), layout) || layout.bitsPerPixel != 1 || layout.pixelOffset != 62)
        return 0;
    const uint8_t* kept = s.kept.data();
    uint32_t imageSize = Get32(kept + 34);
    if (angle == 0) {
        if (62ULL + imageSize > s.kept.size()) return 0;
        return WriteImage(path, kept, 62 + imageSize) ? 1 : 0;
    }
    std::vector<uint8_t> turned;
    try {
        if (!TurnOneBitRows(kept + 62, layout.width, layout.height, angle, turned)) return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    bool quarter = angle != 180;
    std::vector<uint8_t> file(bmp::kOneBitHeaderSize);
    bmp::WriteOneBitHeader(file.data(), quarter ? layout.height : layout.width, quarter ? layout.width : layout.height,
                           static_cast<uint32_t>(turned.size()));
    std::memcpy(file.data() + 54, kept + 54, 8);  // the kept copy's two colours
    file.insert(file.end(), turned.begin(), turned.end());
    return WriteImage(path, file.data(), file.size()) ? 1 : 0;
}

ZEPHCODEMID_API int FreeMemory() {
    CodeMidState& s = State();
    s.locked = false;
    ReleaseEncoderImage(s);
    s.base.reset();
    return 1;
}

ZEPHCODEMID_API int32_t CodeMid_GetAppendID(int32_t type, const uint8_t* data, int32_t length, uint8_t* output,
                                            int32_t outputLength) {
    return GetAppendId(type, data, length, output, outputLength);
}

}  // extern "C"
