#pragma once
// Test helper: symbols read back by real decoders, ZXing-C++ in the process and
// zbarimg as a program. For test programs that link ZXing (PkgConfig::ZXING).
#include "platform/FileUtil.h"
#include "platform/Process.h"
#include "symbols/BmpPixels.h"

#include <ReadBarcode.h>

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace readback {

struct ZxRead {
    bool valid = false;
    std::string bytes;  // the content as bytes, without character set conversion
    bool readerInit = false;
    int sequenceIndex = -1;  // structured append: 0-based position, -1 outside a sequence
    int sequenceSize = -1;
    std::string sequenceId;
    ZXing::Result result;
};

// `margin` white pixels are added around the picture first: the encoders add no
// quiet zone of their own to matrix symbols.
inline ZxRead ReadWithZxing(const bmptest::Pixels& picture, ZXing::BarcodeFormat format, int margin = 0) {
    const bmptest::Pixels p = margin > 0 ? bmptest::WithQuietZone(picture, margin) : picture;
    std::vector<uint8_t> lum = bmptest::Luminance(p);
    ZXing::ImageView view(lum.data(), p.width, p.height, ZXing::ImageFormat::Lum);
    auto hints = ZXing::DecodeHints().setFormats(format).setTryRotate(false);
    ZxRead out;
    try {
        out.result = ZXing::ReadBarcode(view, hints);
    } catch (const std::exception&) {
        return out;  // some refusals leave the decoder as an exception
    }
    const ZXing::Result& r = out.result;
    out.valid = r.isValid();
    const auto& bytes = r.bytes();
    out.bytes.assign(bytes.begin(), bytes.end());
    out.readerInit = r.readerInit();
    out.sequenceIndex = r.sequenceIndex();
    out.sequenceSize = r.sequenceSize();
    out.sequenceId = r.sequenceId();
    return out;
}

// zbarimg over many files at once (`options` before the files); its whole output.
inline std::string RunZbar(const std::vector<std::string>& options, const std::vector<std::string>& files,
                           const std::string& outPath) {
    std::vector<std::string> args = {"--nodbus", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), files.begin(), files.end());
    platform::SpawnOptions spawn;
    spawn.stdoutPath = outPath;
    auto rc = platform::RunProcess("zbarimg", args, 240000, spawn);
    EXPECT_TRUE(rc.has_value()) << "zbarimg did not finish";
    std::string out;
    platform::ReadWholeFile(outPath, out);
    return out;
}

inline std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace readback
