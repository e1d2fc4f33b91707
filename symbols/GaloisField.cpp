#include "symbols/GaloisField.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace glyphor {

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
}

std::vector<int> GaloisField::GeneratorLogs(int count, int first) const {
    // Symbols use few distinct check-word counts; the bound only keeps a long run
    // of unusual sizes from growing the table without end.
    constexpr size_t kKept = 256;
    std::lock_guard<std::mutex> guard(m_generatorLock);
    auto found = m_generators.find({count, first});
    if (found != m_generators.end()) return found->second;
    if (m_generators.size() >= kKept) m_generators.clear();
    return m_generators.emplace(std::make_pair(count, first), ComputeGeneratorLogs(count, first)).first->second;
}

std::vector<int> GaloisField::ComputeGeneratorLogs(int count, int first) const {
    const int order = m_size - 1;
    std::vector<int> generator(static_cast<size_t>(count) + 1, 0);
    generator[0] = 1;
    for (int i = 0; i < count; ++i) {
        int root = antilog[static_cast<size_t>((first + i) % order)];
        for (int k = i + 1; k >= 1; --k) generator[k] = generator[k - 1] ^ Multiply(generator[k], root);
        generator[0] = Multiply(generator[0], root);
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
