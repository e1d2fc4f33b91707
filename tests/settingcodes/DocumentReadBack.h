#pragma once
// Test helper: exported documents read back with Debian's tools (poppler's
// pdftotext, pdfimages and pdftoppm, qpdf, unzip, python3-docx) and the codes on
// rendered pages decoded with ZXing, top to bottom.
#include "platform/FileUtil.h"
#include "platform/Process.h"

#include <ReadBarcode.h>
#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace docread {

// The program's standard output and error, and its exit code.
struct Run {
    int code = -1;
    std::string out;
};
inline Run Capture(const std::string& program, const std::vector<std::string>& args, const std::string& outPath) {
    platform::SpawnOptions options;
    options.stdoutPath = outPath;
    Run run;
    auto rc = platform::RunProcess(program, args, 120000, options);
    EXPECT_TRUE(rc.has_value()) << program << " did not finish";
    run.code = rc.value_or(-1);
    platform::ReadWholeFile(outPath, run.out);
    return run;
}

struct Gray {
    int width = 0, height = 0;
    std::vector<uint8_t> lum;
};

// A binary PGM as pdftoppm -gray writes it.
inline Gray ReadPgm(const std::string& path) {
    Gray g;
    std::string data;
    if (!platform::ReadWholeFile(path, data)) return g;
    int maxval = 0, consumed = 0;
    if (std::sscanf(data.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &maxval, &consumed) != 3) return g;
    const size_t start = static_cast<size_t>(consumed) + 1;
    if (maxval != 255 || data.size() < start + static_cast<size_t>(g.width) * g.height) return {};
    g.lum.assign(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(start) + g.width * g.height);
    return g;
}

// A PNG file as gray levels, through cairo.
inline Gray ReadPng(const std::string& path) {
    Gray g;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
                                                          cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(rgb);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(rgb);
        g.width = cairo_image_surface_get_width(rgb);
        g.height = cairo_image_surface_get_height(rgb);
        const int stride = cairo_image_surface_get_stride(rgb);
        const unsigned char* d = cairo_image_surface_get_data(rgb);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const uint32_t p = *reinterpret_cast<const uint32_t*>(d + y * stride + x * 4);
                g.lum.push_back(static_cast<uint8_t>(((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3));
            }
        cairo_surface_destroy(rgb);
    }
    cairo_surface_destroy(s);
    return g;
}

// A white margin around the picture, for matrix symbols without a quiet zone.
inline Gray WithMargin(const Gray& g, int margin) {
    Gray out;
    out.width = g.width + 2 * margin;
    out.height = g.height + 2 * margin;
    out.lum.assign(static_cast<size_t>(out.width) * out.height, 255);
    for (int y = 0; y < g.height; ++y)
        std::copy_n(&g.lum[static_cast<size_t>(y) * g.width], g.width,
                    &out.lum[static_cast<size_t>(y + margin) * out.width + margin]);
    return out;
}

// The first code of the format on the picture, or empty.
inline std::string DecodeOne(const Gray& g, ZXing::BarcodeFormat format) {
    if (g.lum.empty()) return {};
    ZXing::ImageView view(g.lum.data(), g.width, g.height, ZXing::ImageFormat::Lum);
    const ZXing::Result r = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(format).setTryRotate(false));
    if (!r.isValid()) return {};
    return std::string(r.bytes().begin(), r.bytes().end());
}

// Every code of the format on the picture, top to bottom: the picture is cut into
// bands at blank rows, and each band read on its own.
inline std::vector<std::string> DecodeAll(const Gray& g, ZXing::BarcodeFormat format) {
    std::vector<std::string> texts;
    auto blank = [&](int y) {
        for (int x = 0; x < g.width; ++x)
            if (g.lum[static_cast<size_t>(y) * g.width + x] < 128) return false;
        return true;
    };
    int y = 0;
    while (y < g.height) {
        while (y < g.height && blank(y)) ++y;
        const int top = y;
        while (y < g.height && !blank(y)) ++y;
        if (y - top < 8) continue;
        Gray band;
        band.width = g.width;
        band.height = y - top;
        band.lum.assign(g.lum.begin() + static_cast<long>(top) * g.width, g.lum.begin() + static_cast<long>(y) * g.width);
        const std::string text = DecodeOne(WithMargin(band, 16), format);
        if (!text.empty()) texts.push_back(text);
    }
    return texts;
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

// Page count of a PDF by pdfinfo.
inline int PdfPages(const std::string& pdf, const std::string& dir) {
    const Run info = Capture("pdfinfo", {pdf}, dir + "/pdfinfo.txt");
    const size_t at = info.out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.out.c_str() + at + 6);
}

// The text of one page by pdftotext.
inline std::string PdfPageText(const std::string& pdf, int page, const std::string& dir) {
    const std::string n = std::to_string(page);
    return Capture("pdftotext", {"-layout", "-f", n, "-l", n, pdf, "-"}, dir + "/text.txt").out;
}

// The codes of every page rendered at `dpi`, in page order, top to bottom.
inline std::vector<std::string> DecodePdfPages(const std::string& pdf, int pages, int dpi, ZXing::BarcodeFormat format,
                                               const std::string& dir, std::vector<int>* perPage = nullptr) {
    std::vector<std::string> texts;
    for (int p = 1; p <= pages; ++p) {
        const std::string n = std::to_string(p), base = dir + "/page" + n;
        Capture("pdftoppm", {"-gray", "-r", std::to_string(dpi), "-f", n, "-l", n, "-singlefile", pdf, base},
                dir + "/ppm.txt");
        const std::vector<std::string> found = DecodeAll(ReadPgm(base + ".pgm"), format);
        if (perPage) perPage->push_back(static_cast<int>(found.size()));
        texts.insert(texts.end(), found.begin(), found.end());
    }
    return texts;
}

}  // namespace docread
