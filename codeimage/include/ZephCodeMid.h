#pragma once
// Exports of the code-image middle layer: the parameter blocks of the next code,
// its generation through the symbol encoder, and the held image.
#include "BarcodeParams.h"

#include <cstdint>

#if defined(ZEPHCODEMID_BUILD)
#define ZEPHCODEMID_API __attribute__((visibility("default")))
#else
#define ZEPHCODEMID_API
#endif

extern "C" {
ZEPHCODEMID_API int InitBCDll();
// Copies the block; its data and face pointers must stay valid until the generation.
ZEPHCODEMID_API int SetBCBaseParam(const BCBaseParam* base);
// Keeps the pointer (not a copy): encoders may write chosen values back into it.
ZEPHCODEMID_API int SetBCEachParam(void* eachParam, int32_t typeCode);
ZEPHCODEMID_API int GenBarCode();
ZEPHCODEMID_API int BCRefresh();
ZEPHCODEMID_API int32_t GetBCLastError();
// The current image as a BMP file image; valid until the next successful
// generation, rotation or stretch.
ZEPHCODEMID_API uint8_t* GetImagePtr();
ZEPHCODEMID_API uint8_t* GetBitmapFileHeader();
ZEPHCODEMID_API uint8_t* GetBitmapInfo();
ZEPHCODEMID_API int BCRotary(int32_t angle);
ZEPHCODEMID_API int BCStretch(int32_t width, int32_t height);
ZEPHCODEMID_API int BCSaveTo(const char* path, const char* type);
ZEPHCODEMID_API int RotateSaveTo(int32_t angle, const char* path);
ZEPHCODEMID_API int FreeMemory();
// Structured-append identifier: type 1 or 4 a parity byte, type 2 a CRC pair.
ZEPHCODEMID_API int32_t CodeMid_GetAppendID(int32_t type, const uint8_t* data, int32_t length, uint8_t* output,
                                            int32_t outputLength);
}
