// Aztec Code and Han Xin Code symbols as BMP images beside zint making the same
// symbols (same texts, layer counts or versions, levels and module sizes) as
// bitmaps, in one run.
#include "platform/CodePage.h"
#include "symbols/Aztec.h"
#include "symbols/HanXin.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

namespace {

constexpr int kModulePixels = 4;

std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + (i * 7 + 3) % 10));
    return s;
}

std::string Mixed(int n) {
    const std::string piece = "@SCNTRG1;232BAD9;PWBENA1. Reader ready: code 128, qr/dm on\r\n";
    std::string s;
    while (static_cast<int>(s.size()) < n) s += piece;
    s.resize(static_cast<size_t>(n));
    return s;
}

std::string Chinese(int characters) {
    const std::string base = platform::WideToCodePage(L"设置码扫描器条码读取参数恢复出厂汉信码中文数据编码", 936);
    std::string s;
    while (static_cast<int>(s.size()) < 2 * characters) s += base;
    s.resize(static_cast<size_t>(2 * characters));
    return s;
}

const std::string& AztecText(int which) {
    static const std::string texts[] = {Mixed(52), Mixed(600), Digits(1500)};
    return texts[which];
}

const std::string& HanXinText(int which) {
    static const std::string texts[] = {Digits(100), Chinese(200), Digits(3000)};
    return texts[which];
}

// zint making `text` as a bitmap of kModulePixels a module, with the options
// that `configure` sets.
template <typename Configure>
void ZintBitmaps(benchmark::State& state, const std::string& text, Configure configure) {
    for (auto _ : state) {
        zint_symbol* z = ZBarcode_Create();
        configure(z);
        z->scale = kModulePixels / 2.0f;
        if (ZBarcode_Encode_and_Buffer(z, reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()), 0) >= 5)
            state.SkipWithError("zint failed");
        benchmark::DoNotOptimize(z->bitmap);
        ZBarcode_Delete(z);
    }
}

void Aztec(benchmark::State& state) {
    const std::string& text = AztecText(static_cast<int>(state.range(0)));
    BCBaseParam base{};
    base.data = reinterpret_cast<const uint8_t*>(text.data());
    base.length = static_cast<int>(text.size());
    BCAztecParam block{23, kModulePixels, {}};
    for (auto _ : state) {
        uint8_t* image = nullptr;
        BCAztec aztec;
        aztec.SetBase(&base, &image);
        if (aztec.Make(&block) != BC_OK) state.SkipWithError("BCAztec failed");
        benchmark::DoNotOptimize(image);
        glyphor::ReleaseHeldImage();
    }
}
BENCHMARK(Aztec)->DenseRange(0, 2)->ArgName("text")->Unit(benchmark::kMicrosecond);

void ZintAztec(benchmark::State& state) {
    const std::string& text = AztecText(static_cast<int>(state.range(0)));
    BCAztec ours;
    ours.Encode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), 23);
    ZintBitmaps(state, text, [&ours](zint_symbol* z) {
        z->symbology = BARCODE_AZTEC;
        z->option_2 = ours.Compact() ? ours.Layers() : ours.Layers() + 4;
    });
}
BENCHMARK(ZintAztec)->DenseRange(0, 2)->ArgName("text")->Unit(benchmark::kMicrosecond);

void HanXin(benchmark::State& state) {
    const std::string& text = HanXinText(static_cast<int>(state.range(0)));
    BCBaseParam base{};
    base.data = reinterpret_cast<const uint8_t*>(text.data());
    base.length = static_cast<int>(text.size());
    BCHanXinParam block{2, 0, kModulePixels, 0, 1, 0, 1, 2, 0};
    for (auto _ : state) {
        uint8_t* image = nullptr;
        BCHanXin hx;
        hx.SetBase(&base, &image);
        if (hx.Make(&block) != 0) state.SkipWithError("BCHanXin failed");
        benchmark::DoNotOptimize(image);
        glyphor::ReleaseHeldImage();
    }
}
BENCHMARK(HanXin)->DenseRange(0, 2)->ArgName("text")->Unit(benchmark::kMicrosecond);

void ZintHanXin(benchmark::State& state) {
    const std::string& text = HanXinText(static_cast<int>(state.range(0)));
    BCBaseParam base{};
    base.data = reinterpret_cast<const uint8_t*>(text.data());
    base.length = static_cast<int>(text.size());
    BCHanXinParam block{2, 0, 0, 0, 1, 0, 1, 2, 0};
    uint8_t* image = nullptr;
    BCHanXin ours;
    ours.SetBase(&base, &image);
    ours.Make(&block);
    glyphor::ReleaseHeldImage();
    const int version = ours.Version();
    ZintBitmaps(state, text, [version](zint_symbol* z) {
        z->symbology = BARCODE_HANXIN;
        z->input_mode = DATA_MODE;
        z->option_1 = 2;
        z->option_2 = version;
        z->option_3 = ZINT_FULL_MULTIBYTE;  // mask chosen by penalty, as here
    });
}
BENCHMARK(ZintHanXin)->DenseRange(0, 2)->ArgName("text")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
