#pragma once
// GS1-128: Code 128 with FNC1 after the start character, code sets A, B, C
// and an automatic choice.
#include "symbols/Symbol.h"

#include <cstdint>
#include <vector>

class BCGs1128 : public BCSymbol {
public:
    int Make(void* block) override;

    // Removes what a fixed code set cannot carry (set C keeps digits, an odd
    // count getting a '0' in front); bytes above 127 become '0'.
    static void Clean(std::vector<uint8_t>& data, int codeSet);
    // The symbol values of cleaned data, from the start value to the stop value.
    static std::vector<int> Values(const std::vector<uint8_t>& data, int codeSet);

    const std::vector<uint8_t>& Text() const { return m_data; }

    static constexpr int kMaxLength = 199;

private:
    BCGs1128Param m_param{};
    std::vector<uint8_t> m_data;
    std::vector<uint8_t> m_row;
};
