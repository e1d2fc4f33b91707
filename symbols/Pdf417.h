#pragma once
// PDF417 setting codes: the data become codewords by text, numeric and byte
// compaction, get Reed-Solomon error correction over GF(929) and are laid out as
// rows of 17-module patterns for the bitmap writer.
#include "symbols/Symbol.h"

#include <array>
#include <cstdint>

class BCPdf417 : public BCSymbol {
public:
    // Works on the caller's block itself: the level, grid and (in size mode)
    // module width it chooses are written back into it.
    int Make(void* block) override;
    int Encode();

    static constexpr int kRoom = 926;  // codeword positions 1..925 take data
    static constexpr int kMaxCodewords = 928;
    static constexpr int kMaxData = 2048;
    static constexpr int kOverflow = -1;

    // The data codewords of the base record's data after entry 0 (left for the
    // length descriptor), with the prefix the base record asks for. Returns the
    // count D including entry 0, or a negative value.
    int Compact(const uint8_t* data, int length, int* codewords, int room);
    // Each writes the codewords of data[start, end) from position `pos` and
    // returns the next free position, or kOverflow when `room` is exceeded.
    static int TextCompaction(const uint8_t* data, int start, int end, int pos, int* codewords, int room);
    static int NumericCompaction(const uint8_t* data, int start, int end, int pos, int* codewords, int room);
    static int ByteCompaction(const uint8_t* data, int start, int end, int pos, int* codewords, int room);

    // The ecCount Reed-Solomon codewords of codewords[0, count).
    static void ErrorCorrection(const int* codewords, int count, int ecCount, int* out);

private:
    int ChooseSize();
    int ChooseLevel();
    int ChooseGrid();
    int FitToSize();
    int Render();

    int m_dataCount = 0;
    int m_ecCount = 0;
    int m_capacity = 0;
    BCPdf417Param* m_param = nullptr;
    int m_rowWidth = 0;
    int m_stride = 0;
    double m_rowHeightRatio = 0;
    std::array<int, 929> m_codewords{};
};
