#pragma once
// A 43-character two-width bar code of nine elements a character, with a
// leading check character and two Reed-Solomon characters over GF(43).
#include "symbols/BarRow.h"
#include "symbols/Symbol.h"

#include <string>

class BCCode43Rs : public BCSymbol {
public:
    int Make(void* block) override;

    // The drawn characters of a text: the check character, the text (characters
    // outside the set made '0') padded with '0' to a multiple of three, and the
    // two Reed-Solomon characters.
    static std::string Prepare(const uint8_t* data, int length);

    // The shown text after Make: the padded data, without the check characters.
    const std::string& Text() const { return m_text; }
    const BCBarRow& Row() const { return m_row; }

    // "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%": a character's value is its position.
    static const char kAlphabet[];
    // The pattern of each value 0..42: nine elements, bar first, '1' narrow and
    // '2' wide, one of Code 39's data-character patterns each.
    static const char* const kPatterns[43];
    static constexpr int kMaxLength = 40;

private:
    BCCode43RsParam m_param{};
    std::string m_text;
    BCBarRow m_row;
};
