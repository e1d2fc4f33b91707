// Draws the code sheet's frame pictures into <folder>: 1-bit pictures of 320 x 86
// pixels, each a Code 128 setting code with its text under it, made with the
// program's own encoder at build time.
#include "symbols/include/Glyphor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 86;

uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The dark pixels of the encoder's 1-bit image, top-down.
bool ReadDark(const uint8_t* image, int& w, int& h, std::vector<uint8_t>& dark) {
    w = static_cast<int32_t>(Get32(image + 18));
    const int32_t rawHeight = static_cast<int32_t>(Get32(image + 22));
    h = rawHeight < 0 ? -rawHeight : rawHeight;
    if (image[28] != 1 || w <= 0 || h <= 0) return false;
    const uint8_t* palette = image + 14 + Get32(image + 14);
    const bool oneIsDark = palette[4] + palette[5] + palette[6] < 384;
    const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4;
    const uint8_t* bits = image + Get32(image + 10);
    dark.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bits + stride * (rawHeight > 0 ? h - 1 - y : y);
        for (int x = 0; x < w; ++x) {
            const bool one = (row[x / 8] >> (7 - x % 8)) & 1;
            dark[static_cast<size_t>(y) * w + x] = one == oneIsDark;
        }
    }
    return true;
}

bool Draw(const char* text, const std::string& path) {
    const std::string data = text;
    BCBaseParam base{};
    base.symbology = BC_CODE128;
    base.data = reinterpret_cast<const uint8_t*>(data.data());
    base.length = static_cast<int32_t>(data.size());
    base.resolution = 600;
    base.fontHeight = 18;
    base.fontWeight = 400;
    base.fontPitchAndFamily = 32;
    base.fontFace = "DejaVu Sans";
    base.textPosition = 1;
    BCWriteCallerMark(base);
    BCCode128Param block{54, 2, 2, 1};
    uint8_t* image = nullptr;
    if (MakeBarCode(&base, &block, &image) != BC_OK || !image) {
        std::fprintf(stderr, "cannot encode %s\n", text);
        return false;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> dark;
    const bool read = ReadDark(image, w, h, dark);
    DeleteData();
    if (!read || w > kWidth || h > kHeight) {
        std::fprintf(stderr, "%s does not fit %dx%d (%dx%d)\n", text, kWidth, kHeight, w, h);
        return false;
    }
    const size_t stride = (kWidth + 31) / 32 * 4;
    std::vector<uint8_t> file(62 + stride * kHeight, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, 10, 62);
    Put32(file, 14, 40);
    Put32(file, 18, kWidth);
    Put32(file, 22, kHeight);
    file[26] = 1;
    file[28] = 1;
    Put32(file, 34, static_cast<uint32_t>(stride * kHeight));
    Put32(file, 46, 2);
    // Palette: index 0 black, index 1 white.
    file[58] = file[59] = file[60] = 255;
    const int left = (kWidth - w) / 2, top = (kHeight - h) / 2;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = &file[62 + stride * (kHeight - 1 - y)];
        for (int x = 0; x < kWidth; ++x) {
            const int ix = x - left, iy = y - top;
            const bool d = ix >= 0 && iy >= 0 && ix < w && iy < h && dark[static_cast<size_t>(iy) * w + ix];
            if (!d) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    static const char* const pictures[][2] = {{"batchs", "@BATCHS"},   {"setupn1", "@SETUPN1"}, {"setupn0", "@SETUPN0"},
                                              {"setupe1", "@SETUPE1"}, {"setupe0", "@SETUPE0"}};
    for (const auto& p : pictures)
        if (!Draw(p[1], folder + "/" + p[0] + ".bmp")) return 1;
    return 0;
}
