// The trigger image reply reader on arbitrary bytes after a well-formed echo: the
// first byte picks the type (0 to 6) and the format. The image found must lie
// within the bytes given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/TriggerImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ImageCaptureSettings s;
    s.format = (data[0] >> 3) & 3;
    const int type = data[0] % 7;
    const ImageRequest request = BuildTriggerImageRequest(s, type);
    std::string reply("\x02\x01" "0000@", 7);
    reply += std::string(request.text.ToAscii());
    reply.append(reinterpret_cast<const char*>(data + 1), size - 1);
    CapturedImage image;
    ImageReplyView view;
    const SymbologyNamer names = [](int id) { return wxString::Format(wxT("%d"), id); };
    if (ParseTriggerImageReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), request, type, 640, 480,
                               names, image, view) &&
        view.offset + view.length > reply.size())
        __builtin_trap();
    CodePoint corners[4];
    ParseCodeCorners(std::string_view(reinterpret_cast<const char*>(data), size), corners);
    return 0;
}
