#pragma once
// Code 128 reader-programming symbols: FNC3 follows the start character.
#include "symbols/Symbol.h"

#include <cstdint>
#include <vector>

class BCCode128 : public BCSymbol {
public:
    int Make(void* block) override;

    // The symbol values of cleaned data, from the start value to the stop value;
    // the code set is 0 automatic, 1 A or 2 B.
    static std::vector<int> Values(const std::vector<uint8_t>& data, int codeSet);
    // Removes what the code set cannot carry; bytes above 127 become '0'.
    static void Clean(std::vector<uint8_t>& data, int codeSet);
    // Packs the bar row (quiet zones included) at module width X; returns its width in pixels.
    static int PackRow(const std::vector<int>& values, int moduleWidth, std::vector<uint8_t>& row);

    static constexpr int kMaxLength = 48;

private:
    BCCode128Param m_param{};
    std::vector<uint8_t> m_data;
    std::vector<uint8_t> m_row;
    int m_rowWidth = 0;
};
