#pragma once
// One image as the device sent it, made on the requesting thread and handed to
// the user-interface thread, which owns it from then on.
#include <cstdint>
#include <memory>
#include <vector>

// Decode information of one code and one located-code outline come with trigger
// images; plain images carry none.
struct CodeInfo;
struct DbnnPolygon;

struct CapturedImage {
    std::vector<uint8_t> data;  // the image bytes, copied out of the receive buffer
    int width = 0, height = 0;  // full image size
    int format = 0;             // 0 raw, 1 BMP, 2 JPEG, 3 TIFF
    int failedRead = 0;         // requested by the failed-read capture
    int divisor = 1;            // the request's scale divisor: picture = size / divisor
    std::vector<std::shared_ptr<CodeInfo>> codes;
    std::vector<std::shared_ptr<DbnnPolygon>> polygons;
};
