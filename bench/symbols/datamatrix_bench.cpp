// GenBarCode of a 52-byte setting text as an ECC 200 Data Matrix with 10-pixel
// modules beside zint making the same reader-programming symbol as a bitmap of
// the same module size; and the ECC 000 symbol that the page's block gives.
#include "codeimage/include/ZephCodeMid.h"
#include "symbols/CodeFixtures.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

namespace {

const std::string kText = "@SCNTRG1;232BAD9;PWBENA1;C128ENA1;DMXENA1;QRCENA1;AB";
static_assert(sizeof("@SCNTRG1;232BAD9;PWBENA1;C128ENA1;DMXENA1;QRCENA1;AB") - 1 == 52);

void Generate(benchmark::State& state, int eccLevel) {
    InitBCDll();
    BCBaseParam base = codetest::SettingCodeBase(kText, BC_DATAMATRIX);
    BCDataMatrixParam block = codetest::SettingCodeDataMatrixBlock();
    block.eccLevel = eccLevel;
    SetBCBaseParam(&base);
    SetBCEachParam(&block, BC_DATAMATRIX);
    for (auto _ : state) {
        if (GenBarCode() != 1 || block.eccLevel != eccLevel) state.SkipWithError("GenBarCode failed");
        benchmark::DoNotOptimize(GetImagePtr());
    }
    FreeMemory();
}

void GenBarCodeEcc200(benchmark::State& state) { Generate(state, 5); }
BENCHMARK(GenBarCodeEcc200)->Unit(benchmark::kMicrosecond);

void GenBarCodeEcc000(benchmark::State& state) { Generate(state, 0); }
BENCHMARK(GenBarCodeEcc000)->Unit(benchmark::kMicrosecond);

void ZintDataMatrix(benchmark::State& state) {
    for (auto _ : state) {
        zint_symbol* s = ZBarcode_Create();
        s->symbology = BARCODE_DATAMATRIX;
        s->output_options = READER_INIT;
        s->option_3 = DM_SQUARE;
        s->scale = 5.0f;  // 10 pixels a module
        if (state.range(0)) s->input_mode |= FAST_MODE;  // the standard's look-ahead instead of the shortest stream
        if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(kText.data()),
                                       static_cast<int>(kText.size()), 0) >= 5)
            state.SkipWithError("zint failed");
        benchmark::DoNotOptimize(s->bitmap);
        ZBarcode_Delete(s);
    }
}
BENCHMARK(ZintDataMatrix)->Arg(0)->Arg(1)->ArgName("fast")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
