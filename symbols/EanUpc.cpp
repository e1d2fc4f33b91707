#include "symbols/EanUpc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

using Member = BCRetailSymbol::Member;

// Number sets A, B and C: seven modules a digit, '1' a bar.
const char* const kSets[3][10] = {
    {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"},
    {"0100111", "0110011", "0011011", "0100001", "0011101", "0111001", "0000101", "0010001", "0001001", "0010111"},
    {"1110010", "1100110", "1101100", "1000010", "1011100", "1001110", "1010000", "1000100", "1001000", "1110100"},
};
enum EanSet { kSetA = 0, kSetB = 1, kSetC = 2 };

// Number sets of the six left-half digits by the leading digit of EAN-13.
const char* const kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// Number sets of the six UPC-E digits by the check digit (number system 0).
const char* const kUpcEParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                     "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
const char* const kAddOn2Parity[4] = {"AA", "AB", "BA", "BB"};
const char* const kAddOn5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                       "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

const float kSteps[14] = {0.80f, 0.85f, 0.90f, 1.00f, 1.10f, 1.20f, 1.30f,
                                   1.40f, 1.50f, 1.60f, 1.70f, 1.80f, 1.90f, 2.00f};
const float kHeights[14] = {18.28f, 19.42f, 20.56f, 22.85f, 25.14f, 27.42f, 29.70f,
                            31.99f, 34.28f, 36.56f, 38.85f, 41.13f, 43.42f, 45.70f};
// EAN-8 heights; index 10 is 31.10, not the nominal 30.99, as the symbols were always drawn.
const float kEan8Heights[14] = {14.58f, 15.50f, 16.40f, 18.23f, 20.05f, 21.88f, 23.70f,
                                25.52f, 27.35f, 29.17f, 31.10f, 32.81f, 34.64f, 36.46f};
const float kGuards[14] = {2.46f, 2.62f, 2.78f, 3.08f, 3.38f, 3.70f, 4.01f, 4.31f, 4.62f, 4.93f, 5.23f, 5.54f, 5.85f, 6.16f};

constexpr float kModuleMm = 0.33f;
constexpr float kNarrowestMm = 0.305f;

// Element widths in millimetres at magnification 1.00 of the digits 1, 2, 7
// and 8, which differ from whole modules; set A digit 8 keeps 0.315 and 1.005.
const float kSpecial[3][4][4] = {
    {{0.685f, 0.635f, 0.685f, 0.305f}, {0.685f, 0.305f, 0.685f, 0.635f},
     {0.305f, 1.015f, 0.305f, 0.685f}, {0.305f, 0.685f, 0.315f, 1.005f}},
    {{0.305f, 0.685f, 0.635f, 0.685f}, {0.635f, 0.685f, 0.305f, 0.685f},
     {0.685f, 0.305f, 1.015f, 0.305f}, {1.015f, 0.305f, 0.685f, 0.305f}},
    {{0.685f, 0.635f, 0.685f, 0.305f}, {0.685f, 0.305f, 0.685f, 0.635f},
     {0.305f, 1.015f, 0.305f, 0.685f}, {0.305f, 0.685f, 0.305f, 1.015f}},
};

struct MemberInfo {
    BCLayout layout;
    int dataDigits;
    int quietLeft, quietRight;  // modules
    float quietLeftMm, quietRightMm;
    const float* heights;
};

const MemberInfo& Info(Member m) {
    static const MemberInfo infos[4] = {
        {BCLayout::Ean13, 12, 11, 7, 3.63f, 2.31f, kHeights},
        {BCLayout::Ean8, 7, 7, 7, 2.31f, 2.31f, kEan8Heights},
        {BCLayout::UpcA, 11, 9, 9, 2.97f, 2.97f, kHeights},
        {BCLayout::UpcE, 6, 9, 7, 2.97f, 2.31f, kHeights},
    };
    return infos[static_cast<int>(m)];
}

char Digit(uint8_t c) { return c >= '0' && c <= '9' ? static_cast<char>(c) : '0'; }
int DigitOf(char c) { return c - '0'; }

// `count` characters of `text` from `first`, right-aligned in `positions` with '0' before them.
std::string RightAligned(const uint8_t* text, int first, int count, int positions) {
    std::string out(static_cast<size_t>(positions), '0');
    count = std::clamp(count, 0, positions);
    for (int i = 0; i < count; ++i) out[static_cast<size_t>(positions - count + i)] = Digit(text[first + i]);
    return out;
}

char CheckDigit(const std::string& data) {
    int sum = 0, weight = 3;
    for (auto it = data.rbegin(); it != data.rend(); ++it, weight = 4 - weight) sum += weight * DigitOf(*it);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The check digit of the UPC-A number that six UPC-E digits (number system 0) expand to.
char UpcECheckDigit(const std::string& six) {
    int x[7];
    for (int i = 0; i < 6; ++i) x[i + 1] = DigitOf(six[static_cast<size_t>(i)]);
    int sum;
    if (x[6] <= 2) sum = 3 * (x[2] + x[3] + x[5]) + x[1] + x[4] + x[6];
    else if (x[6] == 3) sum = 3 * (x[2] + x[5]) + x[1] + x[3] + x[4];
    else if (x[6] == 4) sum = 3 * (x[2] + x[4] + x[5]) + x[1] + x[3];
    else sum = 3 * (x[2] + x[4] + x[6]) + x[1] + x[3] + x[5];
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Runs of one colour, laid out before the row's width is known.
class Runs {
public:
    Runs() { m_runs.reserve(128); }
    void Add(int pixels, bool bar) {
        m_runs.emplace_back(pixels, bar);
        m_x += pixels;
    }
    // Modules of `pixels` each, '1' a bar.
    void Modules(const char* bits, int pixels) {
        for (const char* b = bits; *b; ++b) Add(pixels, *b == '1');
    }
    int64_t X() const { return m_x; }
    void Replay(BCBarRow& row) const {
        for (auto [pixels, bar] : m_runs) {
            if (bar) row.Bar(pixels);
            else row.Space(pixels);
        }
    }

private:
    std::vector<std::pair<int, bool>> m_runs;
    int64_t m_x = 0;
};

}  // namespace

void BCRetailSymbol::PrepareDigits(Member member, const uint8_t* text, int length, int a, std::string& digits,
                                   std::string& addOn) {
    if (member == Member::UpcE) {
        std::string six;
        if (length == a + 8 && text[0] == '0') {
            // Number system, six digits, check digit, then the add-on.
            six = RightAligned(text, 1, 6, 6);
            addOn = RightAligned(text, 8, a, a);
        } else {
            const int n = std::min(length, a + 7);
            if (n <= a + 6) {
                addOn = RightAligned(text, std::max(n - a, 0), std::min(n, a), a);
                six = RightAligned(text, 0, n - a, 7).substr(1);
            } else {
                six = RightAligned(text, 0, 6, 6);
                addOn = RightAligned(text, 7, a, a);
            }
        }
        digits = '0' + six + UpcECheckDigit(six);
        return;
    }
    const int N = Info(member).dataDigits;
    const int n = std::min(length, a + N);
    std::string data;
    if (n < a + N) {
        addOn = RightAligned(text, std::max(n - a, 0), std::min(n, a), a);
        data = RightAligned(text, 0, n - a, N);
    } else {
        data = RightAligned(text, 0, N, N);
        addOn = RightAligned(text, N, a, a);
    }
    digits = data + CheckDigit(data);
}

int BCRetailSymbol::Build(const Options& o) {
    const int length = m_base->length;
    const bool measured = m_base->measuredWidths != 0;
    const int resolution = m_base->resolution;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length > kMaxLength) return BC_DATA_TOO_LONG;
    float magnification = 1.0f;
    if (measured) {
        if (o.magnification < 0 || o.magnification >= kMagnifications) return BC_BAD_PARAMETER;
        magnification = kSteps[o.magnification];
        m_barHeight = MmToPixels(Info(m_member).heights[o.magnification], resolution);
        m_guardExtension = MmToPixels(kGuards[o.magnification], resolution);
        m_moduleWidth = MmToPixels(kModuleMm * magnification, resolution);
        // The narrowest element, like every other, must be at least a pixel.
        if (MmToPixels(kNarrowestMm * magnification, resolution) < 1) return BC_BAD_PARAMETER;
    } else {
        m_barHeight = o.barHeight;
        m_guardExtension = m_base->fontHeight;
        m_moduleWidth = o.moduleWidth;
    }
    m_guardExtension /= 2;
    if (o.addOnDigits != 0 && o.addOnDigits != 2 && o.addOnDigits != 5) return BC_BAD_PARAMETER;
    // Sizes below one pixel draw nothing readable.
    if (m_moduleWidth < 1 || m_barHeight < 1) return BC_BAD_PARAMETER;
    // The widest row and add-on, 113 and 52 modules, must fit an image.
    if (int64_t{m_moduleWidth} * (113 + 52) > BCBarRow::kMaxWidth) return BC_NO_IMAGE_MEMORY;

    try {
        PrepareDigits(m_member, m_base->data, length, o.addOnDigits, m_digits, m_addOn);
        int result = Encode(magnification, measured);
        if (result != BC_OK) return result;
        if (o.addOnDigits != 0) EncodeAddOn();
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }

    BCBitmapWriter writer;
    const BCFontSpec font = BCFontSpec::FromBase(*m_base);
    const auto* text = reinterpret_cast<const uint8_t*>(m_digits.data());
    const int count = static_cast<int>(m_digits.size());
    const bool addOn = o.addOnDigits != 0;
    switch (m_member) {
        case Member::Ean13:
            writer.SetEan13(m_row.Data(), m_moduleWidth, m_guards, m_row.Width(), m_barHeight, m_guardExtension, text,
                            count, addOn, font, o.rightMarker, o.showText);
            break;
        case Member::Ean8:
            writer.SetEan8(m_row.Data(), m_moduleWidth, m_guards, m_row.Width(), m_barHeight, m_guardExtension, text,
                           count, addOn, font, o.rightMarker, o.leftMarker);
            break;
        case Member::UpcA:
            writer.SetUpcA(m_row.Data(), m_moduleWidth, m_guards, m_row.Width(), m_barHeight, m_guardExtension, text,
                           count, addOn, font);
            break;
        case Member::UpcE:
            writer.SetUpcE(m_row.Data(), m_moduleWidth, m_guards, m_row.Width(), m_barHeight, m_guardExtension, text,
                           count, addOn, font);
            break;
    }
    if (addOn)
        writer.SetAddOn(m_addOnRow.Data(), m_addOnRow.Width(), reinterpret_cast<const uint8_t*>(m_addOn.data()),
                        o.addOnDigits);
    return writer.Render(m_output);
}

int BCRetailSymbol::Encode(float m, bool measured) {
    const MemberInfo& info = Info(m_member);
    const int resolution = m_base->resolution;
    const int p = m_moduleWidth;
    Runs runs;
    auto digit = [&](int set, char c) {
        const int d = DigitOf(c);
        if (!measured) {
            runs.Modules(kSets[set][d], p);
            return;
        }
        const char* bits = kSets[set][d];
        const int special = d == 1 ? 0 : d == 2 ? 1 : d == 7 ? 2 : d == 8 ? 3 : -1;
        for (int e = 0, i = 0; e < 4; ++e) {
            const char colour = bits[i];
            int modules = 0;
            while (bits[i] == colour) ++i, ++modules;
            const float mm = special >= 0 ? kSpecial[set][special][e] : static_cast<float>(modules) * kModuleMm;
            runs.Add(MmToPixels(m * mm, resolution), colour == '1');
        }
    };
    auto quiet = [&](int modules, float mm) { runs.Add(measured ? MmToPixels(mm * m, resolution) : modules * p, false); };
    auto mark = [&](int index, int64_t x) { m_guards[index] = static_cast<int>(x); };

    quiet(info.quietLeft, info.quietLeftMm);
    mark(0, runs.X());
    runs.Modules("101", p);
    const std::string& t = m_digits;
    switch (m_member) {
        case Member::Ean13: {
            const char* parity = kEan13Parity[DigitOf(t[0])];
            for (int i = 1; i <= 6; ++i) digit(parity[i - 1] == 'A' ? kSetA : kSetB, t[static_cast<size_t>(i)]);
            mark(1, runs.X() + p);
            runs.Modules("01010", p);
            for (int i = 7; i <= 12; ++i) digit(kSetC, t[static_cast<size_t>(i)]);
            break;
        }
        case Member::Ean8:
            for (int i = 0; i < 4; ++i) digit(kSetA, t[static_cast<size_t>(i)]);
            mark(1, runs.X() + p);
            runs.Modules("01010", p);
            for (int i = 4; i < 8; ++i) digit(kSetC, t[static_cast<size_t>(i)]);
            break;
        case Member::UpcA:
            for (int i = 0; i < 6; ++i) {
                if (i == 1) mark(1, runs.X());
                digit(kSetA, t[static_cast<size_t>(i)]);
            }
            mark(2, runs.X());
            runs.Modules("01010", p);
            for (int i = 6; i < 12; ++i) {
                if (i == 11) mark(3, runs.X());
                digit(kSetC, t[static_cast<size_t>(i)]);
            }
            break;
        case Member::UpcE: {
            const char* parity = kUpcEParity[DigitOf(t[7])];
            for (int i = 1; i <= 6; ++i) digit(parity[i - 1] == 'A' ? kSetA : kSetB, t[static_cast<size_t>(i)]);
            mark(1, runs.X() + p);
            runs.Modules("010101", p);
            break;
        }
    }
    if (m_member != Member::UpcE) {
        mark(m_member == Member::UpcA ? 4 : 2, runs.X());
        runs.Modules("101", p);
    }
    quiet(info.quietRight, info.quietRightMm);
    if (!m_row.Reset(runs.X())) return BC_NO_IMAGE_MEMORY;
    runs.Replay(m_row);
    return BC_OK;
}

void BCRetailSymbol::EncodeAddOn() {
    const int a = static_cast<int>(m_addOn.size());
    const int p = m_moduleWidth;
    const char* parity;
    if (a == 2) {
        parity = kAddOn2Parity[(10 * DigitOf(m_addOn[0]) + DigitOf(m_addOn[1])) % 4];
    } else {
        int odd = 0, even = 0;
        for (int i = 0; i < 5; ++i) (i % 2 == 0 ? odd : even) += DigitOf(m_addOn[static_cast<size_t>(i)]);
        parity = kAddOn5Parity[(3 * odd + 9 * even) % 10];
    }
    Runs runs;
    runs.Modules("1011", p);
    for (int i = 0; i < a; ++i) {
        if (i > 0) runs.Modules("01", p);
        runs.Modules(kSets[parity[i] == 'A' ? kSetA : kSetB][DigitOf(m_addOn[static_cast<size_t>(i)])], p);
    }
    runs.Add(5 * p, false);
    m_addOnRow.Reset(runs.X());
    runs.Replay(m_addOnRow);
}

int BCEan13::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    Options o;
    o.moduleWidth = m_param.moduleWidth;
    o.barHeight = m_param.barHeight;
    o.addOnDigits = m_param.addOnDigits;
    o.magnification = m_param.magnification;
    o.rightMarker = m_param.rightMarker != 0;
    o.showText = m_param.showText != 0;
    return Build(o);
}

int BCEan8::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    Options o;
    o.moduleWidth = m_param.moduleWidth;
    o.barHeight = m_param.barHeight;
    o.addOnDigits = m_param.addOnDigits;
    o.magnification = m_param.magnification;
    o.rightMarker = m_param.rightMarker != 0;
    o.leftMarker = m_param.leftMarker != 0;
    return Build(o);
}

int BCUpcA::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    Options o;
    o.moduleWidth = m_param.moduleWidth;
    o.barHeight = m_param.barHeight;
    o.addOnDigits = m_param.addOnDigits;
    o.magnification = m_param.magnification;
    return Build(o);
}

int BCUpcE::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    Options o;
    o.moduleWidth = m_param.moduleWidth;
    o.barHeight = m_param.barHeight;
    o.addOnDigits = m_param.addOnDigits;
    o.magnification = m_param.magnification;
    return Build(o);
}
