#pragma once
// Code 39 and Codabar, drawn through the writer's bars layout.
#include "symbols/BarRow.h"
#include "symbols/Symbol.h"

#include <cstdint>
#include <string>
#include <vector>

class BCCode39 : public BCSymbol {
public:
    int Make(void* block) override;

    // The drawn characters: '*', the data ('*' made '0'), the check character
    // when asked for, '*'. Characters without a pattern stay as they are here.
    static std::string Prepare(const uint8_t* data, int length, bool checkDigit);

    // "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%": the characters of kPatterns.
    static const char kAlphabet[];
    // Nine elements, bar first, '1' narrow and '2' wide, as Code 39 gives them.
    static const char* const kPatterns[44];
    // The 43 check values: a character's value is its position here.
    static const char kCheckAlphabet[];

    static constexpr int kMaxLength = 199;

private:
    BCCode39Param m_param{};
    std::string m_text;
    BCBarRow m_row;
};

class BCCodabar : public BCSymbol {
public:
    int Make(void* block) override;

    // The block copy after Make: the start and stop characters as replaced, the
    // narrow width computed in measured mode.
    const BCCodabarParam& Param() const { return m_param; }
    const std::string& Text() const { return m_text; }

    // "1234567890$-:/.+ABCD": the characters of kPatterns.
    static const char kAlphabet[];
    // Seven elements, bar first, '1' narrow and '2' wide.
    static const char* const kPatterns[20];
    static constexpr int kMaxLength = 199;

private:
    BCCodabarParam m_param{};
    std::string m_text;
    BCBarRow m_row;
};
