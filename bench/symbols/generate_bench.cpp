// GenBarCode of a Code 128 setting code with the page's parameters (6-pixel
// modules, 254-pixel bars, text below) beside zint making the same
// reader-programming symbol as a bitmap of the same size.
#include "codeimage/include/ZephCodeMid.h"
#include "symbols/CodeFixtures.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

namespace {

const std::string kGenerateText = "@SETUPE1";

void GenBarCodeWithText(benchmark::State& state) {
    InitBCDll();
    BCBaseParam base = codetest::SettingCodeBase(kGenerateText);
    BCCode128Param block = codetest::SettingCodeBlock(2, static_cast<int>(state.range(0)));
    SetBCBaseParam(&base);
    SetBCEachParam(&block, BC_CODE128);
    for (auto _ : state) {
        if (GenBarCode() != 1) state.SkipWithError("GenBarCode failed");
        benchmark::DoNotOptimize(GetImagePtr());
    }
    FreeMemory();
}
BENCHMARK(GenBarCodeWithText)->Arg(1)->Arg(0)->ArgName("text")->Unit(benchmark::kMicrosecond);

void ZintCode128(benchmark::State& state) {
    for (auto _ : state) {
        zint_symbol* s = ZBarcode_Create();
        s->symbology = BARCODE_CODE128;
        s->output_options = READER_INIT;
        s->scale = 3.0f;              // 6 pixels a module
        s->height = 254.0f / 6.0f;    // bar height in modules
        s->show_hrt = static_cast<int>(state.range(0));
        if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(kGenerateText.data()),
                                       static_cast<int>(kGenerateText.size()), 0) >= 5)
            state.SkipWithError("zint failed");
        benchmark::DoNotOptimize(s->bitmap);
        ZBarcode_Delete(s);
    }
}
BENCHMARK(ZintCode128)->Arg(1)->Arg(0)->ArgName("text")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
