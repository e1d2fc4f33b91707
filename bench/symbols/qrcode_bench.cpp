// GenBarCode of a 52-byte QR Code setting code with the page's options (level
// L, automatic mask, 20-pixel modules) beside zint making the same symbol (level
// L, the same version, its own mask choice) as a bitmap of the same size.
#include "codeimage/include/ZephCodeMid.h"
#include "symbols/CodeFixtures.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>
#include <string>

namespace {

const std::string kQrText = "@SCNMOD0;SCNINV5;IMGROI0,0,1280,800;ILLPWR8;AIMENA1;";
static_assert(sizeof("@SCNMOD0;SCNINV5;IMGROI0,0,1280,800;ILLPWR8;AIMENA1;") == 53);

int32_t Le32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Width in pixels of our picture, 0 when it cannot be made.
int OurWidth() {
    InitBCDll();
    BCBaseParam base = codetest::SettingCodeBase(kQrText, BC_QRCODE);
    BCQRCodeParam block = codetest::QRSettingCodeBlock();
    int width = 0;
    if (SetBCBaseParam(&base) && SetBCEachParam(&block, BC_QRCODE) && GenBarCode()) width = Le32(GetImagePtr() + 18);
    FreeMemory();
    return width;
}

void GenBarCodeQR(benchmark::State& state) {
    InitBCDll();
    BCBaseParam base = codetest::SettingCodeBase(kQrText, BC_QRCODE);
    BCQRCodeParam block = codetest::QRSettingCodeBlock();
    SetBCBaseParam(&base);
    SetBCEachParam(&block, BC_QRCODE);
    for (auto _ : state) {
        if (GenBarCode() != 1) state.SkipWithError("GenBarCode failed");
        benchmark::DoNotOptimize(GetImagePtr());
    }
    state.counters["width"] = Le32(GetImagePtr() + 18);
    FreeMemory();
}
BENCHMARK(GenBarCodeQR)->Unit(benchmark::kMicrosecond);

void ZintQR(benchmark::State& state) {
    const int width = OurWidth();
    const int version = (width / 20 - 17) / 4;
    for (auto _ : state) {
        zint_symbol* s = ZBarcode_Create();
        s->symbology = BARCODE_QRCODE;
        s->input_mode = DATA_MODE;
        s->option_1 = 1;  // level L
        s->option_2 = version;
        s->scale = 10.0f;  // 20 pixels a module
        if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(kQrText.data()),
                                       static_cast<int>(kQrText.size()), 0) >= ZINT_ERROR)
            state.SkipWithError("zint failed");
        else if (s->bitmap_width != width || s->bitmap_height != width)
            state.SkipWithError("zint's bitmap has another size");
        benchmark::DoNotOptimize(s->bitmap);
        ZBarcode_Delete(s);
    }
    state.counters["width"] = width;
}
BENCHMARK(ZintQR)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
