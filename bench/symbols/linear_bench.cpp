// The linear encoders beside zint making the same symbols as bitmaps: the same
// texts, 2-pixel modules (zint's scale 1), bars 100 pixels high (zint's 50
// modules). Code 39, Codabar, Interleaved 2 of 5 and GS1-128 without text on
// both sides; EAN/UPC with their digits, as both always draw them. The
// 43-character code, which zint does not make, on its own.
#include "symbols/Code39.h"
#include "symbols/Code43Rs.h"
#include "symbols/EanUpc.h"
#include "symbols/Gs1128.h"
#include "symbols/Interleaved2of5.h"
#include "symbols/CodeFixtures.h"
#include "symbols/include/Glyphor.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

namespace {

const std::string kCode39Text = "VENDRIX-1234/ABC";
const std::string kCodabarText = "40156-2345$78";
const std::string kItfText = "12345678901234";
const std::string kGs1Text = "0112345678901231";
const std::string kEan13Text = "59012341234512345";  // with a 5-digit add-on
const std::string kUpcAText = "03600029145";
const std::string kCode43Text = "VENDRIX-1234/ABC";

template <class Encoder, class Block>
void Ours(benchmark::State& state, const std::string& text, Block block) {
    BCBaseParam base = codetest::SettingCodeBase(text);
    // Digits about as tall as zint's at this scale, in the font's own proportions.
    base.fontHeight = 16;
    base.fontWidth = 0;
    for (auto _ : state) {
        Encoder encoder;
        uint8_t* image = nullptr;
        encoder.SetBase(&base, &image);
        if (encoder.Make(&block) != BC_OK) state.SkipWithError("Make failed");
        benchmark::DoNotOptimize(image);
        DeleteData();
    }
}

void Zint(benchmark::State& state, int symbology, const std::string& text, bool showText, int option2 = 0,
          int inputMode = DATA_MODE) {
    for (auto _ : state) {
        zint_symbol* s = ZBarcode_Create();
        s->symbology = symbology;
        s->option_2 = option2;
        s->input_mode = inputMode;
        s->show_hrt = showText ? 1 : 0;
        s->height = 50.0f;
        s->scale = 1.0f;  // 2 pixels a module
        if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()), 0) >= 5)
            state.SkipWithError("zint failed");
        benchmark::DoNotOptimize(s->bitmap);
        ZBarcode_Delete(s);
    }
}

void OursCode39(benchmark::State& s) { Ours<BCCode39>(s, kCode39Text, BCCode39Param{100, 2, 2.0f, 1, 0}); }
void ZintCode39(benchmark::State& s) { Zint(s, BARCODE_CODE39, kCode39Text, false, 1); }
void OursCodabar(benchmark::State& s) {
    Ours<BCCodabar>(s, kCodabarText, BCCodabarParam{6, 3.0f, 0, 'A', 'B', 100, 0, 0});
}
void ZintCodabar(benchmark::State& s) { Zint(s, BARCODE_CODABAR, "A" + kCodabarText + "B", false); }
void OursItf(benchmark::State& s) {
    Ours<BCInterleaved2of5>(s, kItfText, BCInterleaved2of5Param{100, 2, 3.0f, 0, 0, 0});
}
void ZintItf(benchmark::State& s) { Zint(s, BARCODE_C25INTER, kItfText, false); }
void OursGs1128(benchmark::State& s) { Ours<BCGs1128>(s, kGs1Text, BCGs1128Param{100, 2, 0, 0}); }
void ZintGs1128(benchmark::State& s) { Zint(s, BARCODE_GS1_128, "[01]12345678901231", false, 0, GS1_MODE); }
void OursEan13(benchmark::State& s) { Ours<BCEan13>(s, kEan13Text, BCEan13Param{2, 100, 0, 5, 0, 1}); }
void ZintEan13(benchmark::State& s) { Zint(s, BARCODE_EANX, "590123412345+12345", true, 7); }
void OursUpcA(benchmark::State& s) { Ours<BCUpcA>(s, kUpcAText, BCUpcAParam{2, 100, 0, 0}); }
void ZintUpcA(benchmark::State& s) { Zint(s, BARCODE_UPCA, kUpcAText, true); }
void OursCode43Rs(benchmark::State& s) { Ours<BCCode43Rs>(s, kCode43Text, BCCode43RsParam{100, 2, 2.5f, 0, 0}); }

}  // namespace

BENCHMARK(OursCode39)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZintCode39)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursCodabar)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZintCodabar)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursItf)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZintItf)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursGs1128)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZintGs1128)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursEan13)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZintEan13)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursUpcA)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZintUpcA)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursCode43Rs)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
