#pragma once
// Exports of the symbol encoder library.
#include "BarcodeParams.h"

#if defined(GLYPHOR_BUILD)
#define GLYPHOR_API __attribute__((visibility("default")))
#else
#define GLYPHOR_API
#endif

extern "C" {
// Makes the symbol that base->symbology selects and stores the address of its
// 1-bit BMP file image in *image (left unchanged on failure). The image stays in
// the library until DeleteData, which must be called before the next symbol.
GLYPHOR_API int MakeBarCode(const BCBaseParam* base, void* eachParam, uint8_t** image);
// Releases the image of the last MakeBarCode; nothing happens when none is held.
GLYPHOR_API void DeleteData();
}
