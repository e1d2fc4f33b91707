#include "symbols/include/Glyphor.h"

#include "symbols/Code128.h"
#include "symbols/DataMatrix.h"
#include "symbols/Pdf417.h"
#include "symbols/QRCode.h"
#include "symbols/Symbol.h"

#include <memory>
#include <new>

namespace {

// Symbologies without an encoder here are refused like any unknown one.
std::unique_ptr<BCSymbol> CreateEncoder(int32_t symbology) {
    switch (symbology) {
        case BC_PDF417: return std::unique_ptr<BCSymbol>(new (std::nothrow) BCPdf417());
        case BC_CODE128: return std::unique_ptr<BCSymbol>(new (std::nothrow) BCCode128());
        case BC_QRCODE: return std::unique_ptr<BCSymbol>(new (std::nothrow) BCQRCode());
        case BC_DATAMATRIX: return std::unique_ptr<BCSymbol>(new (std::nothrow) BCDataMatrix());
        default: return nullptr;
    }
}

bool Selectable(int32_t symbology) {
    return symbology == BC_PDF417 || symbology == BC_QRCODE || symbology == BC_DATAMATRIX ||
           symbology == BC_CODE128;
}

}  // namespace

extern "C" GLYPHOR_API int MakeBarCode(const BCBaseParam* base, void* eachParam, uint8_t** image) {
    if (base->marker != kBCCallerMarker) return BC_BAD_PARAMETER;
    if (!Selectable(base->symbology)) return BC_BAD_PARAMETER;
    try {
        std::unique_ptr<BCSymbol> symbol = CreateEncoder(base->symbology);
        if (!symbol) return BC_NO_MEMORY;
        symbol->SetBase(base, image);
        return symbol->Make(eachParam);
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    } catch (...) {
        return BC_ENCODE_FAILED;
    }
}

extern "C" GLYPHOR_API void DeleteData() { glyphor::ReleaseHeldImage(); }
