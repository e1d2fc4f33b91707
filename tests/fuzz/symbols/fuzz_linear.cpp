// One linear encoder (chosen when building: FUZZ_ENCODER) over arbitrary option
// blocks and texts. Input: the option block, a byte of mode and resolution
// choice, a byte that picks the EAN/UPC member, then the text. Every outcome is
// a result code; an image comes only with 0 and is a whole BMP of the size its
// header gives; nothing is read or written outside the buffers.
#include "symbols/BmpBytes.h"
#include "symbols/Code39.h"
#include "symbols/Code43Rs.h"
#include "symbols/EanUpc.h"
#include "symbols/Gs1128.h"
#include "symbols/Interleaved2of5.h"
#include "symbols/include/Glyphor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Sizes up to 8 pixels as they came; larger ones become 1 to keep images small,
// apart from those too large for any image, which must be refused (a size such
// as 1 << 24 still makes a 64 MB picture and slows every run a hundredfold).
int32_t Small(int32_t v) { return v > 8 && v < (1 << 28) ? 1 : v; }

template <class Block>
Block ReadBlock(const uint8_t* data) {
    Block b;
    std::memcpy(&b, data, sizeof b);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kBlock = 28;  // room for the largest block
    if (size < kBlock + 2) return 0;
    static const int32_t resolutions[] = {600, 300, 203, 96, 72, 1, 0, -600};
    BCBaseParam base{};
    std::vector<uint8_t> text(data + kBlock + 2, data + size);  // exactly the text: reads past it are caught
    base.data = text.data();
    base.length = static_cast<int32_t>(text.size());
    base.resolution = resolutions[data[kBlock] & 7];
    base.measuredWidths = (data[kBlock] >> 3) & 1;
    base.fontHeight = (data[kBlock] >> 4) * 4 - 8;
    base.fontFace = "Sans";
    base.textPosition = data[kBlock + 1] >> 4;

    std::unique_ptr<BCSymbol> symbol;
    int result = 0;
    uint8_t* image = nullptr;
    auto make = [&](auto block) {
        symbol->SetBase(&base, &image);
        result = symbol->Make(&block);
    };
#if FUZZ_ENCODER == 1
    symbol = std::make_unique<BCCode39>();
    auto b = ReadBlock<BCCode39Param>(data);
    b.narrowWidth = Small(b.narrowWidth);
    b.barHeight = Small(b.barHeight);
    make(b);
#elif FUZZ_ENCODER == 2
    symbol = std::make_unique<BCCodabar>();
    auto b = ReadBlock<BCCodabarParam>(data);
    b.narrowWidth = Small(b.narrowWidth);
    b.barHeight = Small(b.barHeight);
    make(b);
#elif FUZZ_ENCODER == 3
    switch (data[kBlock + 1] & 3) {
        case 0: {
            symbol = std::make_unique<BCEan13>();
            auto b = ReadBlock<BCEan13Param>(data);
            b.moduleWidth = Small(b.moduleWidth);
            b.barHeight = Small(b.barHeight);
            make(b);
            break;
        }
        case 1: {
            symbol = std::make_unique<BCEan8>();
            auto b = ReadBlock<BCEan8Param>(data);
            b.moduleWidth = Small(b.moduleWidth);
            b.barHeight = Small(b.barHeight);
            make(b);
            break;
        }
        case 2: {
            symbol = std::make_unique<BCUpcA>();
            auto b = ReadBlock<BCUpcAParam>(data);
            b.moduleWidth = Small(b.moduleWidth);
            b.barHeight = Small(b.barHeight);
            make(b);
            break;
        }
        default: {
            symbol = std::make_unique<BCUpcE>();
            auto b = ReadBlock<BCUpcEParam>(data);
            b.moduleWidth = Small(b.moduleWidth);
            b.barHeight = Small(b.barHeight);
            make(b);
            break;
        }
    }
#elif FUZZ_ENCODER == 4
    symbol = std::make_unique<BCInterleaved2of5>();
    auto b = ReadBlock<BCInterleaved2of5Param>(data);
    b.narrowWidth = Small(b.narrowWidth);
    b.barHeight = Small(b.barHeight);
    make(b);
#elif FUZZ_ENCODER == 5
    symbol = std::make_unique<BCGs1128>();
    auto b = ReadBlock<BCGs1128Param>(data);
    b.moduleWidth = Small(b.moduleWidth);
    b.barHeight = Small(b.barHeight);
    make(b);
#elif FUZZ_ENCODER == 6
    symbol = std::make_unique<BCCode43Rs>();
    auto b = ReadBlock<BCCode43RsParam>(data);
    b.narrowWidth = Small(b.narrowWidth);
    b.barHeight = Small(b.barHeight);
    make(b);
#else
#error "FUZZ_ENCODER names no encoder"
#endif
    if (result == BC_OK) {
        if (!image || image[0] != 'B' || image[1] != 'M') std::abort();
        uint32_t fileSize = bmp::Get32(image + 2);
        uint32_t width = bmp::Get32(image + 18), height = bmp::Get32(image + 22);
        if (fileSize != 62 + ((width + 31) / 32 * 4) * height) std::abort();
        volatile uint8_t last = image[fileSize - 1];
        (void)last;
    } else if (image || result < BC_NO_IMAGE_MEMORY || result > BC_ENCODE_FAILED) {
        std::abort();  // a refusal is one of the result codes and hands out no image
    }
    DeleteData();
    return 0;
}
