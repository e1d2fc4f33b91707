// GenBarCode of a 52-byte PDF417 setting text with the setting-code pages'
// options (2-pixel modules, automatic grid and level, rows 3 modules high)
// beside zint making the same symbol (same level, rows and columns) as a bitmap
// of the same module size.
#include "codeimage/include/ZephCodeMid.h"
#include "symbols/CodeFixtures.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

namespace {

const std::string kPdfText = "@SETUPE1;QRYSYS,PDN,PSN,FWV;BASQSY,QSN,QHN,QFW;ABCD;";

// The level and grid our encoder chooses, for zint to make the same symbol.
BCPdf417Param ChosenGrid() {
    InitBCDll();
    BCBaseParam base = codetest::SettingCodeBase(kPdfText, BC_PDF417);
    BCPdf417Param block = codetest::SettingPdf417Block();
    SetBCBaseParam(&base);
    SetBCEachParam(&block, BC_PDF417);
    GenBarCode();
    FreeMemory();
    return block;
}

void GenBarCodePdf417(benchmark::State& state) {
    InitBCDll();
    BCBaseParam base = codetest::SettingCodeBase(kPdfText, BC_PDF417);
    BCPdf417Param block = codetest::SettingPdf417Block();
    SetBCBaseParam(&base);
    SetBCEachParam(&block, BC_PDF417);
    for (auto _ : state) {
        // The pages pass a fresh block for every code.
        block = codetest::SettingPdf417Block();
        if (GenBarCode() != 1) state.SkipWithError("GenBarCode failed");
        benchmark::DoNotOptimize(GetImagePtr());
    }
    FreeMemory();
}
BENCHMARK(GenBarCodePdf417)->Unit(benchmark::kMicrosecond);

void ZintPdf417(benchmark::State& state) {
    const BCPdf417Param grid = ChosenGrid();
    for (auto _ : state) {
        zint_symbol* s = ZBarcode_Create();
        s->symbology = BARCODE_PDF417;
        s->option_1 = grid.ecLevel;
        s->option_2 = grid.columns;
        s->option_3 = grid.rows;
        s->scale = 1.0f;  // 2 pixels a module
        if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(kPdfText.data()),
                                       static_cast<int>(kPdfText.size()), 0) >= 5)
            state.SkipWithError("zint failed");
        benchmark::DoNotOptimize(s->bitmap);
        ZBarcode_Delete(s);
    }
}
BENCHMARK(ZintPdf417)->Unit(benchmark::kMicrosecond);

}  // namespace
