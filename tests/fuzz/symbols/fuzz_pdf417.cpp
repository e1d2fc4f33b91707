// MakeBarCode with symbology 0 from arbitrary bytes: the first 36 bytes are the
// option block, the next four the prefix mode, prefix value and a resolution
// choice, the rest the data. Every outcome is a result code; a made image is a
// whole BMP of the size its header gives.
#include "symbols/BmpBytes.h"
#include "symbols/include/Glyphor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BCPdf417Param block{};
    if (size < sizeof block + 4) return 0;
    std::memcpy(&block, data, sizeof block);
    // Huge modules make pictures of hundreds of megabytes, each taking longer
    // than a thousand small symbols, and would set the pace of the whole
    // search; the encoder's tests make the largest pictures and see those past
    // the writer's limit refused. One input in eight keeps values the encoder
    // refuses as they came; accepted ones stay small.
    const bool asTheyCame = (data[sizeof block + 3] & 7) == 0;
    if (!asTheyCame) {
        block.moduleWidth = 1 + (block.moduleWidth & 3);
        block.rowHeight = 1 + (block.rowHeight & 7) % 10;
    } else if (block.moduleWidth >= 1 && block.moduleWidth <= 499) {
        block.moduleWidth = 1 + (block.moduleWidth - 1) % 4;
    }
    static const int32_t resolutions[] = {600, 300, 72, 1, 0, -600, 2400, 100000};
    std::vector<uint8_t> text(data + sizeof block + 4, data + size);
    BCBaseParam base{};
    base.symbology = BC_PDF417;
    base.data = text.data();
    base.length = static_cast<int32_t>(text.size());
    base.resolution = resolutions[data[sizeof block + 3] >> 5];
    // A size to fit stays within 4096 pixels a side, for the same reason.
    if (base.resolution > 0) {
        const float largest = 4096 * 25.4f / static_cast<float>(base.resolution);
        if (block.widthMm > largest) block.widthMm = largest;
        if (block.heightMm > largest) block.heightMm = largest;
    }
    BCWriteCallerMark(base);
    base.pdfPrefixMode = data[sizeof block];
    base.pdfPrefixValue[0] = data[sizeof block + 1];
    base.pdfPrefixValue[1] = data[sizeof block + 2];

    uint8_t* image = nullptr;
    int result = MakeBarCode(&base, &block, &image);
    if (result == BC_OK) {
        if (!image || image[0] != 'B' || image[1] != 'M') std::abort();
        uint32_t fileSize = bmp::Get32(image + 2);
        uint32_t width = bmp::Get32(image + 18), height = bmp::Get32(image + 22);
        if (fileSize != 62 + ((width + 31) / 32 * 4) * height) std::abort();
        volatile uint8_t last = image[fileSize - 1];
        (void)last;
    } else if (image) {
        std::abort();  // a refusal never hands out an image
    }
    DeleteData();
    return 0;
}
