// Any bytes as a BMP file image: the holder either refuses them or every
// operation on the accepted image stays inside it.
#include "codeimage/BarCodeDib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CBarCodeDib dib;
    if (!dib.LoadFromMemory(data, size)) return 0;
    // Large pictures are valid but only slow the search down.
    if (static_cast<int64_t>(dib.Width()) * dib.Height() > (1 << 16)) return 0;
    CBarCodeDib copy;
    copy.CopyFrom(dib);
    dib.Rotate(90);
    dib.Rotate(180);
    dib.MirrorRows();
    dib.Crop(1, 1, dib.Width() - 2, dib.Height() - 2);
    dib.Stretch(dib.Width() / 2 + 1, dib.Height() + 3);
    dib.ConvertDepth(dib.BitsPerPixel() == 24 ? 1 : 24);
    dib.ConvertDepth(4);
    copy.Rotate(270);
    copy.CopyColourTable();
    return 0;
}
