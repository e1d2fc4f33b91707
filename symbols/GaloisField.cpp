#include "symbols/GaloisField.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace glyphor {

namespace {

// Four field elements of 16 bits as one word: the register update is a plain
// exclusive or of each element, so four go at once.
uint64_t Load4(const uint16_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store4(uint16_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

GaloisField::GaloisField(int bits, int polynomial) : m_size(1 << bits) {
    const int order = m_size - 1;
    log.assign(static_cast<size_t>(m_size), 0);
    antilog.assign(static_cast<size_t>(2 * order), 0);
    int v = 1;
    for (int i = 0; i < order; ++i) {
        antilog[static_cast<size_t>(i)] = antilog[static_cast<size_t>(i + order)] = v;
        log[static_cast<size_t>(v)] = i;
        v <<= 1;
        if (v & m_size) v ^= polynomial;
    }
    if (bits >= 4 && bits % 2 == 0) {
        m_parts = bits == 12 ? 3 : 2;
        m_partBits = bits / m_parts;
    }
}

GLYPHOR_UNTRACED void GaloisField::RemainderByRows(const uint16_t* data, int dataCount, const int* generatorLogs, int n,
                                  int* out) const {
    const size_t stride = (static_cast<size_t>(n) + 7) & ~size_t{7};
    const int rows = 1 << m_partBits;
    const unsigned mask = static_cast<unsigned>(rows - 1);
    thread_local std::vector<uint16_t> table;
    thread_local std::vector<uint16_t> registers;
    table.assign(static_cast<size_t>(m_parts * rows) * stride, 0);
    // Row v of part p: each generator coefficient times v << (p * partBits),
    // built from the rows of single bits, which are coefficient * 2^bit.
    for (int p = 0; p < m_parts; ++p) {
        uint16_t* part = table.data() + static_cast<size_t>(p * rows) * stride;
        for (int b = 0; b < m_partBits; ++b) {
            uint16_t* row = part + (size_t{1} << b) * stride;
            const int shift = p * m_partBits + b;
            for (int k = 0; k < n; ++k) row[k] = static_cast<uint16_t>(antilog[static_cast<size_t>(generatorLogs[k] + shift)]);
        }
        for (int v = 3; v < rows; ++v) {
            if ((v & (v - 1)) == 0) continue;
            uint16_t* __restrict row = part + static_cast<size_t>(v) * stride;
            const uint16_t* __restrict high = part + static_cast<size_t>(v & (v - 1)) * stride;
            const uint16_t* __restrict low = part + static_cast<size_t>(v & -v) * stride;
            for (size_t k = 0; k < stride; k += 4) Store4(row + k, Load4(high + k) ^ Load4(low + k));
        }
    }
    // Two registers taking turns, each with zeros past its end, so that the
    // shift by one word reads a 0 into the last place.
    registers.assign(2 * (stride + 8), 0);
    uint16_t* current = registers.data();
    uint16_t* next = current + stride + 8;
    const uint16_t* rows0 = table.data();
    const uint16_t* rows1 = rows0 + static_cast<size_t>(rows) * stride;
    const uint16_t* rows2 = rows1 + static_cast<size_t>(rows) * stride;
    for (int i = 0; i < dataCount; ++i) {
        const unsigned f = static_cast<unsigned>(data[i] ^ current[0]);
        const uint16_t* __restrict a = rows0 + (f & mask) * stride;
        const uint16_t* __restrict b = rows1 + ((f >> m_partBits) & mask) * stride;
        const uint16_t* __restrict in = current + 1;
        uint16_t* __restrict to = next;
        // Four words at a time, out to the padded stride: past n the rows hold
        // zeros, so the register stays 0 there.
        if (m_parts == 2) {
            for (size_t k = 0; k < stride; k += 4) Store4(to + k, Load4(in + k) ^ Load4(a + k) ^ Load4(b + k));
        } else {
            const uint16_t* __restrict c = rows2 + ((f >> (2 * m_partBits)) & mask) * stride;
            for (size_t k = 0; k < stride; k += 4)
                Store4(to + k, Load4(in + k) ^ Load4(a + k) ^ Load4(b + k) ^ Load4(c + k));
        }
        std::swap(current, next);
    }
    for (int k = 0; k < n; ++k) out[k] = current[k];
}

std::vector<int> GaloisField::GeneratorLogs(int count, int first) const {
    // Symbols use few distinct check-word counts; the bound, on the coefficients
    // kept (a few megabytes), only keeps a long run of unusual sizes from
    // growing the table without end.
    constexpr size_t kKeptCoefficients = size_t{1} << 20;
    std::lock_guard<std::mutex> guard(m_generatorLock);
    auto found = m_generators.find({count, first});
    if (found != m_generators.end()) return found->second;
    if (m_keptCoefficients + static_cast<size_t>(count) > kKeptCoefficients) {
        m_generators.clear();
        m_keptCoefficients = 0;
    }
    m_keptCoefficients += static_cast<size_t>(count);
    return m_generators.emplace(std::make_pair(count, first), ComputeGeneratorLogs(count, first)).first->second;
}

GLYPHOR_UNTRACED std::vector<int> GaloisField::ComputeGeneratorLogs(int count, int first) const {
    const int order = m_size - 1;
    std::vector<int> generator(static_cast<size_t>(count) + 1, 0);
    // count² steps: straight through the tables, multiplying by the root as
    // adding its log.
    int* const g = generator.data();
    const int* const logOf = log.data();
    const int* const antilogs = antilog.data();
    g[0] = 1;
    for (int i = 0; i < count; ++i) {
        const int rootLog = (first + i) % order;
        for (int k = i + 1; k >= 1; --k) g[k] = g[k - 1] ^ (g[k] ? antilogs[logOf[g[k]] + rootLog] : 0);
        g[0] = antilogs[logOf[g[0]] + rootLog];
    }
    std::vector<int> logs(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) logs[k] = log[static_cast<size_t>(generator[count - 1 - k])];
    return logs;
}

const GaloisField& Field(int bits, int polynomial) {
    static std::mutex lock;
    static std::map<std::pair<int, int>, std::unique_ptr<GaloisField>> fields;
    std::lock_guard<std::mutex> guard(lock);
    auto& field = fields[{bits, polynomial}];
    if (!field) field = std::make_unique<GaloisField>(bits, polynomial);
    return *field;
}

}  // namespace glyphor
