#pragma once
// Aztec Code symbols: the cheapest sequence of character modes found by a
// shortest-path search, a compact or full-range symbol sized by the requested
// share of error correction, and Reed-Solomon check words over GF(2^6..2^12).
#include "symbols/Symbol.h"

#include <cstdint>
#include <vector>

struct BCAztecParam {
    int32_t ecPercent;     // share of the error-correction bits, 1..99
    int32_t modulePixels;  // module width and height in pixels, 1..500
    uint8_t unused[44];
};
static_assert(sizeof(BCAztecParam) == 52);

class BCAztec : public BCSymbol {
public:
    enum Mode : int { kUpper = 0, kLower, kMixed, kPunct, kDigit, kBinary, kModeCount };

    static constexpr int kMaxLength = 3832;
    static constexpr int kMaxBits = 19968;
    // The longest binary run one length field can announce: 31 + 2047.
    static constexpr int kMaxBinaryRun = 2078;

    int Make(void* block) override;

    // Exposed for the tests, which check the steps the symbols rest on.
    // With `text` set directly (no base record), the symbol without its image.
    int Encode(const uint8_t* text, int length, int ecPercent);
    // The shortest path as tokens (letters, and 256 + n for a count of n), and its cost in bits.
    bool FindPath(int maxBits);
    const std::vector<int>& Path() const { return m_path; }
    int PathBits() const { return m_pathBits; }
    // Character code + 1 in a mode, 0 when it has none; pairs are 256..259.
    static int CharCode(int character, int mode);

    bool Compact() const { return m_compact; }
    int Layers() const { return m_layers; }
    int Size() const { return m_size; }
    int CodewordBits() const { return m_codewordBits; }
    int DataCodewords() const { return m_dataCodewords; }
    int CheckCodewords() const { return m_capacity - m_dataCodewords; }
    const std::vector<int>& Codewords() const { return m_codewords; }
    // Top row first, one byte a module, 1 dark.
    const std::vector<uint8_t>& Modules() const { return m_modules; }

private:
    int NextChar();
    bool ChooseLayers();
    // Writes the path into codewords of the current size; the message bits
    // before stuffing go to *bits. False when the codewords cannot hold it.
    bool EmitMessage(int* bits);
    int EmitChar(int mode);
    void EmitBits(int count, int value);
    void ReedSolomon();
    void DrawSymbol();
    void SetModule(int x, int y) { m_modules[static_cast<size_t>(m_centre + y) * m_size + m_centre + x] = 1; }
    void SetSize(bool compact, int layers);

    BCAztecParam m_param{};
    const uint8_t* m_text = nullptr;
    int m_length = 0;
    int m_position = 0;
    int m_ecPercent = 0;

    std::vector<int> m_path;
    int m_pathBits = 0;

    bool m_compact = false;
    int m_layers = 0;
    int m_size = 0;
    int m_centre = 0;
    int m_codewordBits = 0;
    int m_capacity = 0;  // codewords, data and check together
    int m_dataCodewords = 0;
    std::vector<int> m_codewords;
    int m_current = 0;      // bits of the codeword being written
    int m_currentBits = 0;  // how many of them
    std::vector<uint8_t> m_modules;
};
