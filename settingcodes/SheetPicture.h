#pragma once
// A picture of a code sheet held in memory for the exports: top-down rows of
// red, green and blue bytes.
#include <cstdint>
#include <string>
#include <vector>

struct SheetPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width x height x 3
    bool IsOk() const { return width > 0 && height > 0 && rgb.size() == static_cast<size_t>(width) * height * 3; }
};

// The picture as a new image surface of the drawing library (null when it cannot
// be made); the caller destroys it.
typedef struct _cairo_surface cairo_surface_t;
cairo_surface_t* CreatePictureSurface(const SheetPicture& picture);

// Nearest-neighbour stretch, so that the modules of a code stay sharp.
SheetPicture StretchPicture(const SheetPicture& picture, int width, int height);
// The picture as a PNG file image; empty on failure.
std::vector<uint8_t> EncodePng(const SheetPicture& picture);
// A BMP file image of 1, 8, 24 or 32 bits a pixel (as the code makers give
// them) as a picture; empty when the header does not match the data.
SheetPicture PictureFromBmp(const std::vector<uint8_t>& bmp);
// Writes the bytes to `path` + ".part" and renames it over `path`, so that a
// failure leaves any old file whole; false with the reason.
bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
