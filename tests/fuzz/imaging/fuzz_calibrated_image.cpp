// Any bytes as a calibrated image file: the reader must refuse what does not fit
// without reading past the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/CalibratedImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const calibrated::ReadResult read = calibrated::ReadCalibratedImage(bytes);
    if (read.status == calibrated::ReadStatus::Ok && read.hasBlock) {
        std::string out;
        calibrated::WriteCalibrationBlock(bytes, "{\"ai_m\":0,\"ai_l\":[],\"al_l\":[]}", out);
    }
    return 0;
}
