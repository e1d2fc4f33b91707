// Any options and data as a QR Code request: the encoder refuses them with one
// of its result codes or makes a complete 1-bit BMP image of a square symbol.
#include "symbols/include/Glyphor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

// Input: nine option bytes (level, mask, module size, structured append, position,
// total, parity, prefix mode, prefix value), then the data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > 9 + 5000) return 0;
    BCQRCodeParam block{};
    block.ecLevel = data[0] % 6 - 1;
    block.maskPattern = data[1] % 11 - 1;
    block.moduleSize = data[2] % 4;  // larger modules only make larger pictures
    block.structuredAppend = data[3] % 4 - 1;
    block.appendPosition = data[4] % 19 - 1;
    block.appendTotal = data[5] % 19 - 1;
    block.appendParity = data[6] | data[5] << 8;
    const BCQRCodeParam before = block;

    BCBaseParam base{};
    base.symbology = BC_QRCODE;
    base.data = data + 9;
    base.length = static_cast<int32_t>(size - 9);
    base.resolution = 600;
    BCWriteCallerMark(base);
    base.qrPrefixMode = data[7] % 4;
    base.qrPrefixValue = data[8];

    uint8_t* image = nullptr;
    int result = MakeBarCode(&base, &block, &image);
    if (std::memcmp(&block, &before, sizeof block) != 0) __builtin_trap();
    if (result == BC_OK) {
        if (!image || image[0] != 'B' || image[1] != 'M') __builtin_trap();
        uint32_t width = Le32(image + 18), height = Le32(image + 22);
        uint32_t modules = width / static_cast<uint32_t>(block.moduleSize);
        if (width != height || (modules - 17) % 4 != 0 || modules < 21 || modules > 177) __builtin_trap();
        uint32_t rowBytes = (width + 31) / 32 * 4;
        if (Le32(image + 2) != 62 + rowBytes * height) __builtin_trap();
        volatile uint8_t last = image[Le32(image + 2) - 1];
        (void)last;
    } else if (result != BC_ENCODE_FAILED && result != BC_BAD_PARAMETER && result != BC_DATA_TOO_LONG) {
        __builtin_trap();
    } else if (image) {
        __builtin_trap();  // the output slot is never written on failure
    }
    DeleteData();
    return 0;
}
