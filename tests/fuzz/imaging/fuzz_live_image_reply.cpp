// The image reply reader and the raw-sample conversion on arbitrary bytes. The
// first byte picks the request (normal, quality, pre-processed or area image).
#include <cstddef>
#include <cstdint>

#include "imaging/ImageCapture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ImageCaptureSettings s;
    s.type = (data[0] & 3) == 3 ? 65535 : (data[0] & 1) * 3;
    s.format = (data[0] >> 2) & 3;
    s.ratio = (data[0] >> 4) % 3;
    s.preprocessing = data[0] >> 6;
    const ImageRequest request = BuildImageRequest(s, kCaptureNormal);
    ImageReplyView view;
    if (ParseImageReply(data + 1, size - 1, request, view)) {
        if (view.offset + view.length > size - 1) __builtin_trap();
        std::vector<uint8_t> grey;
        const int w = view.width > 0 ? view.width : 16;
        RawToGrey8(data + 1 + view.offset, view.length, w, int(view.length) / w, (data[0] & 0x80) ? 10 : 8, grey);
    }
    return 0;
}
