#pragma once
// Test helper: reads a symbol picture with ZXing-C++, the reference decoder.
// Only the test programs that link ZXing include it.
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include "symbols/BmpPixels.h"

#include <ReadBarcode.h>

#include <string>

namespace zxtest {

struct Decoded {
    bool valid = false;
    std::string bytes;  // the content as the symbol carries it, no character set applied
    bool readerInit = false;
};

// `margin` white pixels are added around the picture first: the encoders add no
// quiet zone of their own to matrix symbols.
inline Decoded Read(const bmptest::Pixels& picture, ZXing::BarcodeFormat format, int margin = 0) {
    bmptest::Pixels p = margin > 0 ? bmptest::WithQuietZone(picture, margin) : picture;
    std::vector<uint8_t> lum = bmptest::Luminance(p);
    ZXing::ImageView view(lum.data(), p.width, p.height, ZXing::ImageFormat::Lum);
    auto hints = ZXing::DecodeHints().setFormats(format).setTryRotate(false);
    ZXing::Result r = ZXing::ReadBarcode(view, hints);
    Decoded out;
    out.valid = r.isValid();
    const auto& bytes = r.bytes();
    out.bytes.assign(bytes.begin(), bytes.end());
    out.readerInit = r.readerInit();
    return out;
}

}  // namespace zxtest
