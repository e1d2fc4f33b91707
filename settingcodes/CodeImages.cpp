#include "settingcodes/CodeImages.h"

#include "codeimage/include/ZephCodeMid.h"

#include <zint.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kHeaderSize = 54;

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// The held image of the middle layer, copied whole (its size from the file header).
bool CopyHeldImage(std::vector<uint8_t>& bmp) {
    const uint8_t* image = GetImagePtr();
    if (!image || image[0] != 'B' || image[1] != 'M') return false;
    const uint32_t size = Get32(image + 2);
    if (size < kHeaderSize) return false;
    bmp.assign(image, image + size);
    return true;
}

BCBaseParam SettingCodeBase(int symbology, const std::string& text, const std::string& face) {
    BCBaseParam base{};
    base.symbology = symbology;
    base.data = reinterpret_cast<const uint8_t*>(text.data());
    base.length = static_cast<int32_t>(text.size());
    base.resolution = 600;
    base.fontPitchAndFamily = 32;
    base.fontFace = face.c_str();
    base.textPosition = 1;  // below, centred
    return base;
}

bool Generate(const BCBaseParam& base, void* block, int type, std::vector<uint8_t>& bmp, int32_t* error) {
    bmp.clear();
    InitBCDll();  // the layer's base block exists from here on
    if (SetBCBaseParam(&base) != 1 || SetBCEachParam(block, type) != 1 || GenBarCode() != 1) {
        if (error) *error = GetBCLastError();
        return false;
    }
    return CopyHeldImage(bmp);
}

}  // namespace

std::vector<uint8_t> BmpFromRgbRows(const uint8_t* rgb, int w, int h) {
    if (!rgb || w <= 0 || h <= 0) return {};
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    const size_t pixels = stride * static_cast<size_t>(h);
    std::vector<uint8_t> bmp(kHeaderSize + pixels, 0);
    uint8_t* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, static_cast<uint32_t>(bmp.size()));
    Put32(p + 10, kHeaderSize);
    Put32(p + 14, 40);
    Put32(p + 18, static_cast<uint32_t>(w));
    Put32(p + 22, static_cast<uint32_t>(h));  // positive: bottom-up rows
    Put16(p + 26, 1);
    Put16(p + 28, 24);
    Put32(p + 34, static_cast<uint32_t>(pixels));
    // zint's rows run top-down, red-green-blue; a BMP's bottom-up, blue-green-red.
    for (int row = 0; row < h; ++row) {
        const unsigned char* from = rgb + static_cast<size_t>(row) * w * 3;
        uint8_t* to = p + kHeaderSize + static_cast<size_t>(h - 1 - row) * stride;
        for (int x = 0; x < w; ++x) {
            to[x * 3] = from[x * 3 + 2];
            to[x * 3 + 1] = from[x * 3 + 1];
            to[x * 3 + 2] = from[x * 3];
        }
    }
    return bmp;
}

std::vector<uint8_t> MakeDataMatrixBmp(const std::string& text) {
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol || text.empty()) return {};
    symbol->symbology = BARCODE_DATAMATRIX;
    symbol->output_options |= READER_INIT;
    symbol->option_3 = DM_SQUARE;
    symbol->border_width = 1;
    const int rc = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                              static_cast<int>(text.size()), 0);
    const int w = symbol->bitmap_width, h = symbol->bitmap_height;
    if (rc >= ZINT_ERROR || !symbol->bitmap || w <= 0 || h <= 0) return {};
    return BmpFromRgbRows(symbol->bitmap, w, h);
}

bool MakeCode128Bmp(const std::string& text, const CBarCodeSettingsXmlInfo& settings, bool showText,
                    const std::string& fontFace, std::vector<uint8_t>& bmp, int32_t* error) {
    BCBaseParam base = SettingCodeBase(BC_CODE128, text, fontFace);
    base.fontHeight = settings.m_fontHeight;
    base.fontWidth = settings.m_fontWidth;
    base.fontWeight = settings.m_fontWeight;
    BCCode128Param block{settings.m_barHeight, settings.m_moduleWidth, 2, showText ? 1 : 0};
    return Generate(base, &block, BC_CODE128, bmp, error);
}

bool MakeTwoDimensionalBmp(int entry, const std::string& text, bool showText, const std::string& fontFace,
                           std::vector<uint8_t>& bmp, int32_t* error) {
    if (entry == kEntryDataMatrixSquare) {
        bmp = MakeDataMatrixBmp(text);
        if (bmp.empty() && error) *error = BC_ENCODE_FAILED;
        return !bmp.empty();
    }
    BCBaseParam base = SettingCodeBase(BC_PDF417, text, fontFace);
    base.fontHeight = 12;
    base.fontWeight = 400;
    switch (entry) {
    case kEntryPdf417: {
        BCPdf417Param block{2, 0, 0, 3, 0, 9, 0.0f, 0.0f, 0};
        return Generate(base, &block, BC_PDF417, bmp, error);
    }
    case kEntryQRCode: {
        base.symbology = BC_QRCODE;
        BCQRCodeParam block{0, 8, 20, 0, 0, 0, 2};
        return Generate(base, &block, BC_QRCODE, bmp, error);
    }
    case kEntryDataMatrix: {
        base.symbology = BC_DATAMATRIX;
        BCDataMatrixParam block{};
        block.modulePixels = 10;
        block.growToFit = showText ? 1 : 0;
        return Generate(base, &block, BC_DATAMATRIX, bmp, error);
    }
    default:
        if (error) *error = BC_BAD_PARAMETER;
        return false;
    }
}
