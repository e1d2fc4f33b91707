#include "symbols/BitmapWriter.h"
#include "symbols/BmpPixels.h"
#include "symbols/Symbol.h"
#include "symbols/TextRenderer.h"

#include <gtest/gtest.h>

namespace {

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

TEST(TextRenderer, FacesNotInstalledFallBackToTheirFamilyClass) {
    // "微软雅黑" as the setting-code pages send it: ANSI code page 936.
    static const char kYaHeiGbk[] = "\xce\xa2\xc8\xed\xd1\xc5\xba\xda";
    struct Case { const char* face; int weight, italic, pitchAndFamily; const char* file; } cases[] = {
        {"Arial", 400, 0, 32, "DejaVuSans.ttf"},
        {kYaHeiGbk, 400, 0, 32, "DejaVuSans.ttf"},
        {"", 400, 0, 32, "DejaVuSans.ttf"},
        {nullptr, 0, 0, 0, "DejaVuSans.ttf"},
        {"Arial", 700, 0, 32, "DejaVuSans-Bold.ttf"},
        {"Arial", 400, 1, 32, "DejaVuSans-Oblique.ttf"},
        {"Times New Roman", 400, 0, 0x12, "DejaVuSerif.ttf"},
        {"Courier New", 400, 0, 0x31, "DejaVuSansMono.ttf"},
        {"DejaVu Serif", 400, 0, 32, "DejaVuSerif.ttf"},   // an installed face is used by name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.face ? c.face : "(null)") << " " << c.weight << " " << c.pitchAndFamily);
        BCFontSpec spec;
        spec.height = 30;
        spec.weight = c.weight;
        spec.italic = c.italic;
        spec.pitchAndFamily = c.pitchAndFamily;
        spec.face = c.face;
        BCTextRenderer r;
        ASSERT_TRUE(r.Open(spec));
        EXPECT_EQ(FileName(r.FontFile()), c.file);
        EXPECT_GT(r.AverageWidth(), 0);
        EXPECT_EQ(r.LineHeight(), 30);
    }
}

TEST(TextRenderer, WidthSetsTheAverageCharacterWidth) {
    BCFontSpec spec;
    spec.height = 60;
    spec.face = "Arial";
    spec.pitchAndFamily = 32;
    BCTextRenderer natural, narrow;
    ASSERT_TRUE(natural.Open(spec));
    spec.width = 12;
    ASSERT_TRUE(narrow.Open(spec));
    EXPECT_EQ(narrow.AverageWidth(), 12);
    std::u32string text = U"SETUP";
    EXPECT_LT(narrow.Measure(text, 0), natural.Measure(text, 0));
    EXPECT_EQ(narrow.Measure(text, 3), narrow.Measure(text, 0) + 15);
}

TEST(TextRenderer, LineBreaksStartNewLines) {
    BCFontSpec spec;
    spec.height = 20;
    spec.face = "Arial";
    BCSurface surface;
    surface.Allocate(100, 40);
    BCTextRenderer r;
    ASSERT_TRUE(r.Open(spec));
    r.DrawInRect(surface, {0, 0, 100, 40}, BCTextRenderer::Decode(reinterpret_cast<const uint8_t*>("AB\r\nCD"), 6), 0);
    auto darkIn = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 100; ++x) n += surface.At(x, y);
        return n;
    };
    EXPECT_GT(darkIn(0, 20), 20);
    EXPECT_GT(darkIn(20, 40), 20);
}

TEST(TextRenderer, UnderlineAndStrikeOutDrawLines) {
    for (int which : {0, 1}) {
        BCFontSpec spec;
        spec.height = 30;
        spec.face = "Arial";
        (which == 0 ? spec.underline : spec.strikeOut) = 1;
        BCSurface surface;
        surface.Allocate(200, 30);
        BCTextRenderer r;
        ASSERT_TRUE(r.Open(spec));
        r.DrawLine(surface, 0, 0, U"A A", 0, {0, 0, 200, 30});
        // Some row is dark across the gap between the two letters.
        int width = r.Measure(U"A A", 0);
        bool line = false;
        for (int y = 0; y < 30 && !line; ++y) {
            bool full = true;
            for (int x = 2; x < width - 2; ++x) full = full && surface.At(x, y);
            line = full;
        }
        EXPECT_TRUE(line) << (which == 0 ? "underline" : "strike-out");
    }
}
