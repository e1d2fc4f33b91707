// The code density formula against a real symbol: a Code 128 drawn by zint at a
// known module width, measured the way a user measures a printed code (its
// length from the first to the last bar and its count of bars).
#include "settingcodes/BarcodeToolFormulas.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <memory>

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

TEST(MilRealSymbol, Code128MeasuredFromItsPictureGivesItsModuleWidthBack) {
    for (const char* data : {"VENDRIX-42", "0123456789", "A"}) {
        SCOPED_TRACE(data);
        std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
        symbol->symbology = BARCODE_CODE128;
        symbol->scale = 2;
        ASSERT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data), 0), ZINT_ERROR);
        ASSERT_LT(ZBarcode_Buffer(symbol.get(), 0), ZINT_ERROR);
        const int w = symbol->bitmap_width, h = symbol->bitmap_height;
        ASSERT_GT(symbol->width, 0);
        ASSERT_EQ(w % symbol->width, 0) << "no quiet zone expected in the picture";
        const int pixelsPerModule = w / symbol->width;
        const double mmPerPixel = 10 * 0.0254 / pixelsPerModule;  // printed at 10 mil

        // Scan the middle row: bars are dark pixels.
        const unsigned char* row = symbol->bitmap + static_cast<size_t>(h / 2) * w * 3;
        int first = -1, last = -1, bars = 0;
        bool inBar = false;
        for (int x = 0; x < w; ++x) {
            const bool dark = row[x * 3] < 128;
            if (dark) {
                if (first < 0) first = x;
                last = x;
                if (!inBar) ++bars;
            }
            inBar = dark;
        }
        ASSERT_GE(first, 0);
        const double length = (last - first + 1) * mmPerPixel;
        double mil = 0;
        ASSERT_TRUE(CalculateMil(MilKind::Code128, length, bars, mil));
        EXPECT_NEAR(mil, 10.0, 1e-9) << bars << " bars over " << length << " mm";
    }
}

}  // namespace
