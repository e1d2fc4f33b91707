// The code density formula against real symbols: Code 128 and Code 93 drawn by zint
// at a known module width, measured the way a user measures a printed code (its
// length from the first to the last bar and its count of bars).
#include "settingcodes/BarcodeToolFormulas.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <memory>

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

TEST(MilRealSymbol, LinearCodesMeasuredFromTheirPictureGiveTheirModuleWidthBack) {
    // Code 93 ends with a termination bar of one module after its stop character:
    // (bars - 1) / 3 characters of 9 modules, plus 1.
    struct Case {
        int symbology;
        MilKind kind;
        const char* data;
    } cases[] = {
        {BARCODE_CODE128, MilKind::Code128, "VENDRIX-42"}, {BARCODE_CODE128, MilKind::Code128, "0123456789"},
        {BARCODE_CODE128, MilKind::Code128, "A"},          {BARCODE_CODE93, MilKind::Code93, "VENDRIX-42"},
        {BARCODE_CODE93, MilKind::Code93, "0123456789"},   {BARCODE_CODE93, MilKind::Code93, "A"},
    };
    for (const Case& c : cases) {
        const char* data = c.data;
        SCOPED_TRACE(testing::Message() << data << (c.kind == MilKind::Code93 ? " Code 93" : " Code 128"));
        std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
        symbol->symbology = c.symbology;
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
        ASSERT_TRUE(CalculateMil(c.kind, length, bars, mil));
        EXPECT_NEAR(mil, 10.0, 1e-9) << bars << " bars over " << length << " mm";
    }
}

}  // namespace
