// Reply text from a device: the header search, the item splitting (status check
// on and off) and the item count never read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "connection/ReplyFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text(data, data + size);  // bytes as characters, like the ANSI page of ASCII
    std::wstring copy = text;
    ReplyItem items[16];
    int count = 0;
    bool leading = false;
    ParseReply(text.data(), static_cast<int>(text.size()), items, 16, &count, &leading);
    ParseReply(copy.data(), static_cast<int>(copy.size()), nullptr, 0, &count, &leading);
    std::wstring body(data, data + size);
    ParseReplyItems(body.data(), items, 16, &count, false);
    std::wstring body2(data, data + size);
    ParseReplyItems(body2.data(), items, 16, &count, true);
    CountReplyItems(body2.c_str());
    return 0;
}
