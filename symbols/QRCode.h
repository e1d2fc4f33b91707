#pragma once
// QR Code setting codes: the data of a device setting command ('@' or '#' …
// ';') as a QR Code symbol of versions 1 to 40 at level L, M, Q or H.
#include "symbols/BitBuffer.h"
#include "symbols/Symbol.h"

#include <cstdint>
#include <vector>

// What the codeword steps hand to the matrix builder.
struct BCQRSymbol {
    std::vector<uint8_t> codewords;  // data and error correction, interleaved
    int bitCount = 0;
    int level = 0;    // 0 L, 1 M, 2 Q, 3 H
    int version = 0;  // index 0..39
    int mask = 8;     // 0..7, or 8 to choose
    int blocks1 = 0, total1 = 0, data1 = 0;
    int blocks2 = 0, total2 = 0, data2 = 0;
};

// The working module matrix: two bytes a module, the value (1 dark) and the
// function flag.
struct BCQRMatrix {
    int size = 0;
    std::vector<uint8_t> cells;

    bool Allocate(int side);
    bool Dark(int row, int col) const { return cells[Index(row, col)] != 0; }
    bool Function(int row, int col) const { return cells[Index(row, col) + 1] != 0; }
    void SetFunction(int row, int col, bool dark) {
        cells[Index(row, col)] = dark;
        cells[Index(row, col) + 1] = 1;
    }
    size_t Index(int row, int col) const { return (static_cast<size_t>(row) * size + col) * 2; }
};

enum class BCQRMode : int { End = 0, Numeric = 1, Alphanumeric = 2, Byte = 4 };

struct BCQRSegment {
    BCQRMode mode;
    int start;
    int count;
    bool operator==(const BCQRSegment&) const = default;
};

class BCQRCode : public BCSymbol {
public:
    ~BCQRCode() override;
    int Make(void* block) override;
    int Encode();
    int BuildSymbol();
    int BuildMatrix(BCQRSymbol& symbol);
    // The mask of the lowest score; -2 when the copy cannot be had.
    int ChooseMask(const BCQRSymbol& symbol, const BCQRMatrix& matrix);

    // The steps on their own, for the steps above and for tests.
    // Bit stream, version, pad codewords, blocks and interleaving.
    int BuildCodewords(BCQRSymbol& symbol);
    static void ReedSolomon(const uint8_t* data, int dataCount, int ecCount, uint8_t* ec);
    // Finders, separators, timing, reserved version and format areas, dark module, alignment.
    static void DrawFunctionPatterns(BCQRMatrix& m, int version);
    static void PlaceCodewords(BCQRMatrix& m, const BCQRSymbol& symbol);
    // The mask condition at row i, column j.
    static constexpr bool MaskHolds(int mask, int i, int j) {
        switch (mask) {
            case 0: return (i + j) % 2 == 0;
            case 1: return i % 2 == 0;
            case 2: return j % 3 == 0;
            case 3: return (i + j) % 3 == 0;
            case 4: return (i / 2 + j / 3) % 2 == 0;
            case 5: return (i * j) % 2 + (i * j) % 3 == 0;
            case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
            case 7: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
            default: return false;
        }
    }
    static void ApplyMask(BCQRMatrix& m, int mask);
    static int FormatBits(int level, int mask);
    static int VersionBits(int version);
    static void DrawFormat(BCQRMatrix& m, int level, int mask);
    static void DrawVersion(BCQRMatrix& m, int version);
    static void ScoreTerms(const BCQRMatrix& m, int& runs, int& balance);
    // One bit a module, 1 dark, rows on byte boundaries, the bottom row first.
    static void Pack(const BCQRMatrix& m, std::vector<uint8_t>& packed);

    // What the last build did: its segments and the two score terms of each mask.
    const std::vector<BCQRSegment>& Segments() const { return m_segments; }
    const int* MaskRuns() const { return m_maskRuns; }
    const int* MaskBalance() const { return m_maskBalance; }

    static constexpr int kBitBufferBytes = 7090;
    static constexpr int kMaxLength = 4096;

private:
    int BuildBitStream(int versionClass);
    BCQRMode ByteSegment(int versionClass);
    BCQRMode AlphanumericSegment(int versionClass);
    BCQRMode NumericSegment(int versionClass);
    bool Put(uint32_t value, int bits);
    bool WriteSegment(BCQRMode mode, int count, int versionClass);

    BCQRCodeParam m_param{};
    BCBitBuffer m_bits;
    int m_consumed = 0;
    const uint8_t* m_position = nullptr;

    bool m_writeFailed = false;
    std::vector<BCQRSegment> m_segments;
    int m_maskRuns[8] = {};
    int m_maskBalance[8] = {};
};
