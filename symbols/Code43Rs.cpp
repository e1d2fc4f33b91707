#include "symbols/Code43Rs.h"

#include "symbols/BitmapWriter.h"

#include <cstring>
#include <new>

const char BCCode43Rs::kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// The library's own assignment, fixed once: value v takes the Code 39 pattern of
// the character at position (16 v + 5) mod 43 of the alphabet above (value 0
// the pattern of '5', value 1 that of 'L', ...). Readers of these symbols use
// this table.
const char* const BCCode43Rs::kPatterns[43] = {
    "211221111", "112111122", "221111211", "211112112", "111111222", "111212121", "112122111", "122111112",
    "111221112", "211111122", "121111212", "112211211", "112121121", "121112121", "211122111", "221111112",
    "212211111", "111122211", "122121111", "211211211", "211121121", "121211121", "111122112", "111121221",
    "112211112", "112112211", "221121111", "111211212", "111121122", "121212111", "212112111", "112111221",
    "211211112", "211112211", "121121112", "112221111", "212111121", "122111211", "112112112", "211111221",
    "111221211", "111112212", "222111111",
};

namespace {

constexpr int kPrime43 = 43;

// Logarithms and powers of the primitive element 3 in GF(43).
struct Gf43 {
    int exp[2 * kPrime43];
    int log[kPrime43];
    Gf43() {
        int x = 1;
        for (int i = 0; i < 2 * kPrime43; ++i) {
            exp[i] = x;
            if (i < kPrime43 - 1) log[x] = i;
            x = x * 3 % kPrime43;
        }
        log[0] = 0;
    }
    int Mul(int a, int b) const { return a == 0 || b == 0 ? 0 : exp[log[a] + log[b]]; }
};

int Code43Value(char c) {
    const char* p = std::strchr(BCCode43Rs::kAlphabet, c);
    return c != 0 && p ? static_cast<int>(p - BCCode43Rs::kAlphabet) : 0;
}

}  // namespace

std::string BCCode43Rs::Prepare(const uint8_t* data, int length) {
    std::string text(1, '0');
    for (int i = 0; i < length; ++i) text.push_back(kAlphabet[Code43Value(static_cast<char>(data[i]))]);
    while (text.size() % 3 != 0) text.push_back('0');
    int check = 0;
    for (size_t i = 1; i < text.size(); ++i) check += i % 2 == 1 ? Code43Value(text[i]) * static_cast<int>(i) : Code43Value(text[i]);
    text[0] = kAlphabet[check % kPrime43];

    // The two check values are the remainder of c(x) x^2 divided by the
    // generator (x - 3)(x - 9) = x^2 + 31 x + 27 over GF(43), negated, so that
    // the whole symbol's polynomial is 0 at 3 and at 9.
    static const Gf43 field;
    const int g1 = 31, g0 = 27;
    int r1 = 0, r0 = 0;
    for (char c : text) {
        const int feedback = (Code43Value(c) + kPrime43 - r1) % kPrime43;
        r1 = (r0 + field.Mul(feedback, g1)) % kPrime43;
        r0 = field.Mul(feedback, g0);
    }
    text.push_back(kAlphabet[r1]);
    text.push_back(kAlphabet[r0]);
    return text;
}

int BCCode43Rs::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    const int length = m_base->length;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length > kMaxLength) return BC_DATA_TOO_LONG;
    if (!(m_param.ratio >= 2.0f && m_param.ratio <= 3.0f)) return BC_BAD_PARAMETER;
    // Sizes below one pixel draw nothing readable.
    if (m_param.narrowWidth < 1 || m_param.barHeight < 1) return BC_BAD_PARAMETER;
    const int64_t n = m_param.narrowWidth;
    const int64_t w = static_cast<int64_t>(static_cast<double>(n) * m_param.ratio);
    std::string drawn;
    try {
        drawn = Prepare(m_base->data, length);
        // The row is as long as the symbol, however wide its elements.
        if (!m_row.Reset(20 * n + static_cast<int64_t>(drawn.size()) * (8 * n + 3 * w))) return BC_NO_IMAGE_MEMORY;
        m_text = drawn.substr(1, drawn.size() - 3);
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }
    m_row.Space(static_cast<int>(10 * n));
    for (char c : drawn) {
        m_row.Elements(kPatterns[Code43Value(c)], static_cast<int>(n), static_cast<int>(w));
        m_row.Space(static_cast<int>(2 * n));
    }
    BCBitmapWriter writer;
    writer.SetBars(m_row.Data(), static_cast<int>(n), m_row.Width(), m_param.barHeight,
                   reinterpret_cast<const uint8_t*>(m_text.data()),
                   m_param.showText ? static_cast<int>(m_text.size()) : -1, BCFontSpec::FromBase(*m_base),
                   m_base->textPosition);
    return writer.Render(m_output);
}
