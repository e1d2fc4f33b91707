#pragma once
// Test helper for the linear encoders that callers create themselves: one
// symbol made with a base record and block, its pixels, and reading it back.
#include "symbols/BmpPixels.h"
#include "symbols/CodeFixtures.h"
#include "symbols/ReadBack.h"
#include "symbols/Symbol.h"

#include <string>

namespace lineartest {

struct Made {
    int result = 0;
    bmptest::Pixels pixels;
    std::string bmp;  // the image as the library handed it over
};

// Makes the symbol with `encoder` (kept by the caller for its accessors).
template <class Block>
Made MakeWith(BCSymbol& encoder, const BCBaseParam& base, Block block) {
    uint8_t* image = nullptr;
    encoder.SetBase(&base, &image);
    Made m;
    m.result = encoder.Make(&block);
    if (m.result == BC_OK) {
        m.pixels = bmptest::Read(image);
        m.bmp.assign(reinterpret_cast<const char*>(image), bmptest::Le32(image + 2));
    } else {
        EXPECT_EQ(image, nullptr) << "a refusal hands out no image";
    }
    DeleteData();
    return m;
}

template <class Encoder, class Block>
Made Make(const BCBaseParam& base, Block block) {
    Encoder encoder;
    return MakeWith(encoder, base, block);
}

// A base record as the setting-code pages fill it, for `text`; the text must
// outlive the record.
inline BCBaseParam Base(const std::string& text, int resolution = 600, bool measured = false) {
    BCBaseParam b = codetest::SettingCodeBase(text);
    b.resolution = resolution;
    b.measuredWidths = measured ? 1 : 0;
    return b;
}

// ZXing-C++ over a linear symbol with the given options.
inline readback::ZxRead ReadWithZxing(const bmptest::Pixels& picture, ZXing::DecodeHints hints) {
    std::vector<uint8_t> lum = bmptest::Luminance(picture);
    ZXing::ImageView view(lum.data(), picture.width, picture.height, ZXing::ImageFormat::Lum);
    readback::ZxRead out;
    out.result = ZXing::ReadBarcode(view, hints.setTryRotate(false));
    out.valid = out.result.isValid();
    const auto& bytes = out.result.bytes();
    out.bytes.assign(bytes.begin(), bytes.end());
    return out;
}

// The widths of the runs of one pixel row, from its first pixel (white or not).
inline std::vector<int> Runs(const bmptest::Pixels& p, int y) {
    std::vector<int> runs;
    for (int x = 0; x < p.width; ++x) {
        if (x == 0 || p.At(x, y) != p.At(x - 1, y)) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

}  // namespace lineartest
