#include "settingcodes/SheetPicture.h"

#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

SheetPicture StretchPicture(const SheetPicture& picture, int width, int height) {
    SheetPicture out;
    if (!picture.IsOk() || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * picture.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * picture.width / width);
            std::memcpy(&out.rgb[(static_cast<size_t>(y) * width + x) * 3],
                        &picture.rgb[(static_cast<size_t>(sy) * picture.width + sx) * 3], 3);
        }
    }
    return out;
}

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

cairo_surface_t* CreatePictureSurface(const SheetPicture& picture) {
    if (!picture.IsOk()) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            row[x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

std::vector<uint8_t> EncodePng(const SheetPicture& picture) {
    std::vector<uint8_t> png;
    cairo_surface_t* s = CreatePictureSurface(picture);
    if (!s) return png;
    if (cairo_surface_write_to_png_stream(s, AppendBytes, &png) != CAIRO_STATUS_SUCCESS) png.clear();
    cairo_surface_destroy(s);
    return png;
}

SheetPicture PictureFromBmp(const std::vector<uint8_t>& bmp) {
    SheetPicture out;
    auto get = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | bmp[at + static_cast<size_t>(i)];
        return v;
    };
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return out;
    const uint32_t offset = get(10, 4), headerSize = get(14, 4);
    const auto width = static_cast<int32_t>(get(18, 4));
    const auto rawHeight = static_cast<int32_t>(get(22, 4));
    const int bits = static_cast<int>(get(28, 2));
    const uint32_t compression = get(30, 4);
    if ((bits != 1 && bits != 8 && bits != 24 && bits != 32) || compression != 0 || width <= 0 || rawHeight == 0 ||
        width > 1 << 15 || rawHeight < -(1 << 15) || rawHeight > 1 << 15)
        return out;
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    const size_t palette = 14 + static_cast<size_t>(headerSize);
    uint32_t colours = bits <= 8 ? get(46, 4) : 0;
    if (bits <= 8 && colours == 0) colours = 1u << bits;
    if (offset > bmp.size() || (bmp.size() - offset) / stride < static_cast<size_t>(height) ||
        palette + colours * 4 > bmp.size())
        return out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &out.rgb[(static_cast<size_t>(y) * width + x) * 3];
            size_t bgr = 0;
            if (bits >= 24) {
                bgr = row + static_cast<size_t>(x) * (bits / 8);
            } else {
                const uint32_t index = bits == 8 ? bmp[row + static_cast<size_t>(x)]
                                                 : (bmp[row + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
                if (index >= colours) continue;
                bgr = palette + index * 4;
            }
            p[0] = bmp[bgr + 2];
            p[1] = bmp[bgr + 1];
            p[2] = bmp[bgr];
        }
    }
    return out;
}

bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string part = path + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int savedErrno = errno;
    if (std::fclose(f) != 0 || !written) {
        if (error) *error = std::strerror(written ? errno : savedErrno);
        std::remove(part.c_str());
        return false;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        if (error) *error = std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}
