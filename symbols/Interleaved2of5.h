#pragma once
// Interleaved 2 of 5 with an optional modulo-10 check digit.
#include "symbols/BarRow.h"
#include "symbols/Symbol.h"

#include <string>

class BCInterleaved2of5 : public BCSymbol {
public:
    int Make(void* block) override;

    // The drawn digits: the text with its check digit when asked for, a '0' in
    // front of an odd count, every non-digit made '0'.
    static std::string Prepare(const uint8_t* data, int length, bool checkDigit);

    const BCInterleaved2of5Param& Param() const { return m_param; }
    const std::string& Text() const { return m_text; }
    const BCBarRow& Row() const { return m_row; }

    // Five elements, '1' narrow and '2' wide, for the digits 0 to 9.
    static const char* const kPatterns[10];
    static constexpr int kMaxLength = 199;

private:
    BCInterleaved2of5Param m_param{};
    std::string m_text;
    BCBarRow m_row;
};
