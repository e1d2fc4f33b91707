#pragma once
// The codes of the data-format command language and the kind of parameter field
// each one takes. One table serves the splitter of stored sequences and the
// command editor's catalogue, so both always agree on the grammar.
#include <wx/string.h>

#include <array>

enum class FormatCommandKind {
    OneByte,            // 2 hex digits
    TwoBytes,           // 2 x 2 hex digits
    CountAndByte,       // 2 decimal digits, 2 hex digits
    ByteAndCount,       // 2 hex digits, 2 decimal digits
    Number,             // `digits` decimal digits
    None,               // no field
    String,             // 4 decimal digits n, 2n hex digits
    CharacterList,      // 2 decimal digits n (at most 15), 2n hex digits
    StringReplacement,  // 2 decimal; 2 decimal n, 2n hex; 2 decimal m, 2m hex
    KeyStrokes,         // 2 decimal digits k, 4k letters or digits
};

struct FormatCommandKindInfo {
    const char* code;
    FormatCommandKind kind;
    int digits;   // width of a number field (2, or 4 for the delay), else 0
    int maximum;  // largest value of a number field, else 0
};

constexpr int kFormatCommandCount = 29;
constexpr int kCharacterListMaxBytes = 15;

// Every code with its kind, in no particular order.
const std::array<FormatCommandKindInfo, kFormatCommandCount>& FormatCommandKinds();
// The row of a code (exact, case-sensitive), or null for a text that is no code.
const FormatCommandKindInfo* FindFormatCommandKind(const wxString& code);
