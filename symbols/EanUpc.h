#pragma once
// EAN-13, EAN-8, UPC-A and UPC-E with their 2- and 5-digit add-ons. The four
// share one encoder; each class only names its member and copies its block.
#include "symbols/BarRow.h"
#include "symbols/BitmapWriter.h"
#include "symbols/Symbol.h"

#include <cstdint>
#include <string>

class BCRetailSymbol : public BCSymbol {
public:
    enum class Member { Ean13, Ean8, UpcA, UpcE };

    // What Make drew, for callers that check the symbol.
    const std::string& DigitText() const { return m_digits; }
    const std::string& AddOnText() const { return m_addOn; }
    const int* Guards() const { return m_guards; }
    int ModuleWidth() const { return m_moduleWidth; }
    int BarHeight() const { return m_barHeight; }
    int GuardExtension() const { return m_guardExtension; }
    const BCBarRow& Row() const { return m_row; }
    const BCBarRow& AddOnRow() const { return m_addOnRow; }

    // The digit text (data digits and check digit) and the add-on digits that a
    // text gives; non-digits count as '0'.
    static void PrepareDigits(Member member, const uint8_t* text, int length, int addOnDigits, std::string& digits,
                              std::string& addOn);

    static constexpr int kMaxLength = 19;
    static constexpr int kMagnifications = 14;

protected:
    // The fields every member's block has, and the layout options of some.
    struct Options {
        int moduleWidth = 0, barHeight = 0, addOnDigits = 0, magnification = 0;
        bool rightMarker = false, leftMarker = false, showText = true;
    };
    explicit BCRetailSymbol(Member member) : m_member(member) {}
    int Build(const Options& options);

private:
    int Encode(float magnification, bool measured);
    void EncodeAddOn();

    Member m_member;
    std::string m_digits;
    std::string m_addOn;
    int m_guards[5] = {};
    int m_moduleWidth = 0;
    int m_barHeight = 0;
    int m_guardExtension = 0;
    BCBarRow m_row;
    BCBarRow m_addOnRow;
};

class BCEan13 : public BCRetailSymbol {
public:
    BCEan13() : BCRetailSymbol(Member::Ean13) {}
    int Make(void* block) override;

private:
    BCEan13Param m_param{};
};

class BCEan8 : public BCRetailSymbol {
public:
    BCEan8() : BCRetailSymbol(Member::Ean8) {}
    int Make(void* block) override;

private:
    BCEan8Param m_param{};
};

class BCUpcA : public BCRetailSymbol {
public:
    BCUpcA() : BCRetailSymbol(Member::UpcA) {}
    int Make(void* block) override;

private:
    BCUpcAParam m_param{};
};

class BCUpcE : public BCRetailSymbol {
public:
    BCUpcE() : BCRetailSymbol(Member::UpcE) {}
    int Make(void* block) override;

private:
    BCUpcEParam m_param{};
};
