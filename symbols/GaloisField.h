#pragma once
// Arithmetic in the binary Galois fields GF(2^bits) that the matrix symbols use
// for their Reed-Solomon check words, and the systematic encoder over them.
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
    void Remainder(const T* data, int dataCount, const std::vector<int>& generatorLogs, int* out) const {
        const int n = static_cast<int>(generatorLogs.size());
        const int* g = generatorLogs.data();
        for (int k = 0; k < n; ++k) out[k] = 0;
        const int* antilogs = antilog.data();
        for (int i = 0; i < dataCount; ++i) {
            const int feedback = static_cast<int>(data[i]) ^ out[0];
            if (feedback == 0) {
                for (int k = 0; k + 1 < n; ++k) out[k] = out[k + 1];
                out[n - 1] = 0;
                continue;
            }
            const int* row = antilogs + log[static_cast<size_t>(feedback)];
            for (int k = 0; k + 1 < n; ++k) out[k] = out[k + 1] ^ row[g[k]];
            out[n - 1] = row[g[n - 1]];
        }
    }

    std::vector<int> log;
    // Runs twice round the field so that a sum of two logs needs no reduction.
    std::vector<int> antilog;

private:
    std::vector<int> ComputeGeneratorLogs(int count, int first) const;

    int m_size;
    mutable std::mutex m_generatorLock;
    mutable std::map<std::pair<int, int>, std::vector<int>> m_generators;
};

// One shared field per (bits, polynomial), built on first use.
const GaloisField& Field(int bits, int polynomial);

}  // namespace glyphor
