#include "shell/FormatCommandKinds.h"

const std::array<FormatCommandKindInfo, kFormatCommandCount>& FormatCommandKinds() {
    using K = FormatCommandKind;
    static const std::array<FormatCommandKindInfo, kFormatCommandCount> table = {{
        {"F1", K::OneByte, 0, 0},          {"F8", K::OneByte, 0, 0},          {"F9", K::OneByte, 0, 0},
        {"FE", K::OneByte, 0, 0},          {"E6", K::OneByte, 0, 0},          {"E7", K::OneByte, 0, 0},
        {"F3", K::TwoBytes, 0, 0},         {"F2", K::CountAndByte, 0, 0},     {"F4", K::ByteAndCount, 0, 0},
        {"E9", K::Number, 2, 99},          {"EE", K::Number, 2, 99},          {"F5", K::Number, 2, 99},
        {"F6", K::Number, 2, 99},          {"EF", K::Number, 4, 9999},        {"B3", K::None, 0, 0},
        {"B4", K::None, 0, 0},             {"B8", K::None, 0, 0},             {"F7", K::None, 0, 0},
        {"EA", K::None, 0, 0},             {"EC", K::None, 0, 0},             {"ED", K::None, 0, 0},
        {"B9", K::String, 0, 0},           {"B0", K::String, 0, 0},           {"B1", K::String, 0, 0},
        {"B2", K::String, 0, 0},           {"E4", K::CharacterList, 0, 0},    {"FB", K::CharacterList, 0, 0},
        {"BA", K::StringReplacement, 0, 0}, {"B5", K::KeyStrokes, 0, 0},
    }};
    return table;
}

const FormatCommandKindInfo* FindFormatCommandKind(const wxString& code) {
    if (code.length() != 2) return nullptr;
    for (const FormatCommandKindInfo& info : FormatCommandKinds())
        if (code == info.code) return &info;
    return nullptr;
}
