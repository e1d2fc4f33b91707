// Framing and parsing of a whole-device "@*" reply of 1000 items.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "connection/ReplyFrames.h"

namespace {

std::wstring ThousandItemReply() {
    std::wstring reply = frames::kReplyHeader;
    reply += L'@';
    for (int group = 0; group < 100; ++group) {
        wchar_t prefix[4] = {static_cast<wchar_t>(L'A' + group / 26 % 26), static_cast<wchar_t>(L'A' + group % 26), L'X',
                             0};
        for (int item = 0; item < 10; ++item) {
            if (item == 0) reply += prefix;
            reply += L"IT";
            reply += static_cast<wchar_t>(L'0' + item);
            reply += L"value-" + std::to_wstring(group * 10 + item);
            reply += frames::kACK;
            reply += item < 9 ? L',' : L';';
        }
    }
    reply += frames::kETX;
    return reply;
}

void BM_Parse1000ItemReply(benchmark::State& state) {
    const std::wstring reply = ThousandItemReply();
    std::vector<ReplyItem> items(1024);
    for (auto _ : state) {
        std::wstring text = reply;
        int count = 0;
        bool leading = false;
        ParseReply(text.data(), static_cast<int>(text.size()), items.data(), 1024, &count, &leading);
        if (count != 1000) state.SkipWithError("wrong item count");
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Parse1000ItemReply);

void BM_Frame1000Commands(benchmark::State& state) {
    std::vector<std::wstring> commands;
    for (int i = 0; i < 1000; ++i) commands.push_back(L"GR" + std::to_wstring(i / 10 % 10) + L"IT" + std::to_wstring(i % 10) + L"*");
    for (auto _ : state) {
        std::wstring frame;
        BuildCommandFrame(commands, frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame1000Commands);

}  // namespace

BENCHMARK_MAIN();
