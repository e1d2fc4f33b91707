// The read tests' receive buffer on arbitrary bytes, handed over in pieces whose
// size the first byte picks, parsed after each piece as the waiting loops do.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/ReadTestBuffer.h"
#include "imaging/ReadTestResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = data[0] % 64 + 1;
    CReadTestBuffer buffer;
    int32_t posted = 0;
    buffer.SetResultSink([&posted](std::unique_ptr<ReadTestResult>) { ++posted; });
    int32_t count = 0, success = 0, time = 0, endFlag = 0;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        if (!buffer.AppendTestData(data + at, n)) __builtin_trap();
        while (buffer.ParseTestBuffer(count, success, time, endFlag)) {
        }
        if (buffer.Length() > buffer.Capacity() || success > count || posted != count) __builtin_trap();
    }
    return 0;
}
