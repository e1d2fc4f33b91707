#pragma once
// Arithmetic in the binary Galois fields GF(2^bits) that the matrix symbols use
// for their Reed-Solomon check words, and the systematic encoder over them.
#include "symbols/Untraced.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace glyphor {

class GaloisField {
public:
    // The field of 2^bits elements (bits 2..12) reduced by `polynomial`, with
    // the generator 2.
    GaloisField(int bits, int polynomial);

    int Size() const { return m_size; }
    int Multiply(int a, int b) const { return a && b ? antilog[log[a] + log[b]] : 0; }

    // The generator (x - a^first)(x - a^(first+1))...(x - a^(first+count-1)) as
    // the logs of its coefficients, highest power first, leaving out the leading
    // 1; none of them is zero. Computing one takes count² steps, as long as the
    // whole encoding of a large symbol, so the field keeps those it has made.
    std::vector<int> GeneratorLogs(int count, int first = 1) const;

    // The remainder of data(x) * x^n divided by the generator whose logs are
    // given (n of them), highest power first, into out[0..n).
    template <typename T>
    GLYPHOR_UNTRACED void Remainder(const T* data, int dataCount, const std::vector<int>& generatorLogs, int* out) const {
        const int n = static_cast<int>(generatorLogs.size());
        if (n == 0) return;
        if (UsesRows(dataCount)) {
            thread_local std::vector<uint16_t> words;
            words.assign(data, data + dataCount);
            RemainderByRows(words.data(), dataCount, generatorLogs.data(), n, out);
            return;
        }
        // The register lives apart from `out`, which may lie in the data's own
        // array: stores through it would otherwise make every table read repeat.
        // Two places past its end stay 0.
        thread_local std::vector<int> scratch;
        thread_local std::vector<int> zeros;
        if (scratch.size() < static_cast<size_t>(n) + 2) scratch.resize(static_cast<size_t>(n) + 2);
        // The row of a zero feedback: every product is 0.
        if (zeros.size() < antilog.size()) zeros.assign(antilog.size(), 0);
        int* __restrict reg = scratch.data();
        const int* __restrict g = generatorLogs.data();
        const int* __restrict antilogs = antilog.data();
        const int* __restrict logs = log.data();
        const int* zero = zeros.data();
        for (int k = 0; k < n + 2; ++k) reg[k] = 0;
        // Two data words a pass: the register is read and written once for both.
        int i = 0;
        for (; i + 1 < dataCount; i += 2) {
            const int f1 = static_cast<int>(data[i]) ^ reg[0];
            const int* __restrict r1 = f1 ? antilogs + logs[f1] : zero;
            const int f2 = static_cast<int>(data[i + 1]) ^ reg[1] ^ r1[g[0]];
            const int* __restrict r2 = f2 ? antilogs + logs[f2] : zero;
            for (int k = 0; k + 1 < n; ++k) reg[k] = reg[k + 2] ^ r1[g[k + 1]] ^ r2[g[k]];
            reg[n - 1] = r2[g[n - 1]];
        }
        if (i < dataCount) {
            const int f = static_cast<int>(data[i]) ^ reg[0];
            const int* __restrict row = f ? antilogs + logs[f] : zero;
            for (int k = 0; k < n; ++k) reg[k] = reg[k + 1] ^ row[g[k]];
        }
        for (int k = 0; k < n; ++k) out[k] = reg[k];
    }

    std::vector<int> log;
    // Runs twice round the field so that a sum of two logs needs no reduction.
    std::vector<int> antilog;

private:
    std::vector<int> ComputeGeneratorLogs(int count, int first) const;
    // Long messages go through tables of the generator times every value of a
    // few bits of the feedback: a data word then costs two or three row reads
    // per check word, which the compiler does many at a time, where the log
    // tables need a dependent lookup for each. The tables take 32 to 64 rows.
    bool UsesRows(int dataCount) const { return m_parts > 0 && dataCount * 2 >= (m_parts << m_partBits); }
    void RemainderByRows(const uint16_t* data, int dataCount, const int* generatorLogs, int n, int* out) const;

    int m_size;
    int m_parts = 0;     // the feedback split into this many parts (0: no tables) ...
    int m_partBits = 0;  // ... of this many bits
    mutable std::mutex m_generatorLock;
    mutable std::map<std::pair<int, int>, std::vector<int>> m_generators;
    mutable size_t m_keptCoefficients = 0;
};

// One shared field per (bits, polynomial), built on first use.
const GaloisField& Field(int bits, int polynomial);

}  // namespace glyphor
