#include "symbols/Code39.h"

#include "symbols/BitmapWriter.h"

#include <cmath>
#include <cstring>
#include <new>

const char BCCode39::kAlphabet[] = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
const char BCCode39::kCheckAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
const char* const BCCode39::kPatterns[44] = {
    "211211112", "112211112", "212211111", "111221112", "211221111", "112221111", "111211212", "211211211",
    "112211211", "111221211", "211112112", "112112112", "212112111", "111122112", "211122111", "112122111",
    "111112212", "211112211", "112112211", "111122211", "211111122", "112111122", "212111121", "111121122",
    "211121121", "112121121", "111111222", "211111221", "112111221", "111121221", "221111112", "122111112",
    "222111111", "121121112", "221121111", "122121111", "121111212", "221111211", "122111211", "121121211",
    "121212111", "121211121", "121112121", "111212121",
};

const char BCCodabar::kAlphabet[] = "1234567890$-:/.+ABCD";
const char* const BCCodabar::kPatterns[20] = {
    "1111221", "1112112", "2211111", "1121121", "2111121", "1211112", "1211211", "1221111", "2112111", "1111122",
    "1122111", "1112211", "2111212", "2121112", "2121211", "1121212", "1122121", "1212112", "1112122", "1112221",
};

namespace {

// Position of `c` in a terminated alphabet, or -1 (the terminator included).
int Find(const char* alphabet, uint8_t c) {
    if (c == 0) return -1;
    const char* p = std::strchr(alphabet, c);
    return p ? static_cast<int>(p - alphabet) : -1;
}

bool RatioInRange(float ratio) { return ratio >= 2.0f && ratio <= 3.0f; }  // false for NaN

BCFontSpec Font(const BCBaseParam& base) { return BCFontSpec::FromBase(base); }

}  // namespace

std::string BCCode39::Prepare(const uint8_t* data, int length, bool checkDigit) {
    std::string text;
    text.reserve(static_cast<size_t>(length) + 3);
    text.push_back('*');
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        uint8_t c = data[i] == '*' ? '0' : data[i];
        text.push_back(static_cast<char>(c));
        sum += std::max(Find(kCheckAlphabet, c), 0);
    }
    if (checkDigit) text.push_back(kCheckAlphabet[sum % 43]);
    text.push_back('*');
    return text;
}

int BCCode39::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    const int length = m_base->length;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length > kMaxLength) return BC_DATA_TOO_LONG;
    if (!RatioInRange(m_param.ratio)) return BC_BAD_PARAMETER;
    // Sizes below one pixel draw nothing readable.
    if (m_param.narrowWidth < 1 || m_param.barHeight < 1) return BC_BAD_PARAMETER;
    const int X = m_param.narrowWidth;
    const int64_t W = static_cast<int64_t>(static_cast<double>(X) * m_param.ratio);
    try {
        m_text = Prepare(m_base->data, length, m_param.checkDigit != 0);
        const int64_t n = static_cast<int64_t>(m_text.size());
        if (W > INT32_MAX || !m_row.Reset(n * (3 * W + 7 * int64_t{X}) + 20 * int64_t{X})) return BC_NO_IMAGE_MEMORY;
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }
    m_row.Space(10 * X);
    for (char& c : m_text) {
        int index = Find(kAlphabet, static_cast<uint8_t>(c));
        if (index < 0) {
            c = '0';
            index = Find(kAlphabet, '0');
        }
        m_row.Elements(kPatterns[index], X, static_cast<int>(W));
        m_row.Space(X);
    }
    BCBitmapWriter writer;
    writer.SetBars(m_row.Data(), X, m_row.Width(), m_param.barHeight, reinterpret_cast<const uint8_t*>(m_text.data()),
                   m_param.showText ? static_cast<int>(m_text.size()) : -1, Font(*m_base), m_base->textPosition);
    return writer.Render(m_output);
}

namespace {

// Element widths in millimetres at size step 0, per character of the alphabet.
const float kMeasured[20][7] = {
    {0.165f, 0.264f, 0.165f, 0.264f, 0.455f, 0.617f, 0.165f},  // 1
    {0.165f, 0.254f, 0.165f, 0.62f, 0.165f, 0.254f, 0.472f},   // 2
    {0.455f, 0.617f, 0.165f, 0.264f, 0.165f, 0.264f, 0.165f},  // 3
    {0.165f, 0.264f, 0.455f, 0.264f, 0.165f, 0.617f, 0.165f},  // 4
    {0.455f, 0.264f, 0.165f, 0.264f, 0.165f, 0.617f, 0.165f},  // 5
    {0.165f, 0.617f, 0.165f, 0.264f, 0.165f, 0.264f, 0.455f},  // 6
    {0.165f, 0.617f, 0.165f, 0.264f, 0.455f, 0.264f, 0.165f},  // 7
    {0.165f, 0.617f, 0.455f, 0.264f, 0.165f, 0.264f, 0.165f},  // 8
    {0.472f, 0.254f, 0.165f, 0.62f, 0.165f, 0.254f, 0.165f},   // 9
    {0.165f, 0.264f, 0.165f, 0.264f, 0.165f, 0.617f, 0.455f},  // 0
    {0.165f, 0.254f, 0.472f, 0.62f, 0.165f, 0.254f, 0.165f},   // $
    {0.165f, 0.254f, 0.165f, 0.62f, 0.472f, 0.254f, 0.165f},   // -
    {0.424f, 0.236f, 0.165f, 0.236f, 0.424f, 0.236f, 0.373f},  // :
    {0.373f, 0.236f, 0.424f, 0.236f, 0.165f, 0.236f, 0.424f},  // /
    {0.345f, 0.257f, 0.378f, 0.257f, 0.437f, 0.264f, 0.165f},  // .
    {0.165f, 0.257f, 0.437f, 0.257f, 0.378f, 0.264f, 0.345f},  // +
    {0.165f, 0.203f, 0.498f, 0.493f, 0.165f, 0.409f, 0.165f},  // A
    {0.165f, 0.409f, 0.165f, 0.493f, 0.165f, 0.203f, 0.498f},  // B
    {0.165f, 0.203f, 0.165f, 0.493f, 0.165f, 0.409f, 0.498f},  // C
    {0.165f, 0.203f, 0.165f, 0.493f, 0.498f, 0.409f, 0.165f},  // D
};
const float kWidthSteps[4] = {1.0f, 3.08f, 6.15f, 12.3f};

bool IsStartStop(uint8_t c) { return c >= 'A' && c <= 'D'; }

uint8_t EncodedStop(uint8_t c) {
    switch (c) {
        case 'T': return 'A';
        case 'N': return 'B';
        case '*': return 'C';
        case 'E': return 'D';
        default: return c;
    }
}

}  // namespace

int BCCodabar::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    const int length = m_base->length;
    const int resolution = m_base->resolution;
    const bool measured = m_base->measuredWidths != 0;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length > kMaxLength) return BC_DATA_TOO_LONG;
    if (!measured && (PixelsToMm(m_param.narrowWidth, resolution) < 0.191 || !RatioInRange(m_param.ratio)))
        return BC_BAD_PARAMETER;
    if (measured && (m_param.widthSet < 0 || m_param.widthSet > 3)) return BC_BAD_PARAMETER;
    const float step = measured ? kWidthSteps[m_param.widthSet] : 1.0f;
    const int gap = MmToPixels(0.5f, resolution);
    // Elements, the gap between characters included, below one pixel draw nothing
    // readable: a missing gap runs two characters' bars together.
    if (m_param.barHeight < 1 || gap < 1) return BC_BAD_PARAMETER;
    if (!measured && m_param.narrowWidth < 1) return BC_BAD_PARAMETER;
    if (measured && MmToPixels(0.165f * step, resolution) < 1) return BC_BAD_PARAMETER;

    if (!IsStartStop(m_param.startChar)) m_param.startChar = 'A';
    uint8_t stop = EncodedStop(m_param.stopChar);
    if (!IsStartStop(stop)) m_param.stopChar = stop = 'A';

    int64_t X = 0, W = 0, width = 0;
    if (!measured) {
        X = m_param.narrowWidth;
        W = static_cast<int64_t>(static_cast<double>(X) * m_param.ratio);
        width = 20 * X + (length + 2) * (3 * W + 4 * X) + int64_t{length + 1} * gap;
    } else {
        X = MmToPixels(0.165f * step, resolution);
        width = 20 * X + (length + 2) * int64_t{MmToPixels(2.5f * step, resolution)} + int64_t{length + 1} * gap;
        m_param.narrowWidth = static_cast<int>(X);
    }
    try {
        m_text.assign(reinterpret_cast<const char*>(m_base->data), static_cast<size_t>(length));
        if (W > INT32_MAX || !m_row.Reset(width)) return BC_NO_IMAGE_MEMORY;
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }
    auto draw = [&](int index) {
        if (!measured) {
            m_row.Elements(kPatterns[index], static_cast<int>(X), static_cast<int>(W));
            return;
        }
        for (int e = 0; e < 7; ++e) {
            int w = MmToPixels(kMeasured[index][e] * step, resolution);
            if (e % 2 == 0) m_row.Bar(w);
            else m_row.Space(w);
        }
    };
    m_row.Space(static_cast<int>(10 * X));
    draw(Find(kAlphabet, m_param.startChar));
    for (char& c : m_text) {
        int index = Find(kAlphabet, static_cast<uint8_t>(c));
        if (index < 0 || index >= 16) {
            c = '0';
            index = Find(kAlphabet, '0');
        }
        m_row.Space(gap);
        draw(index);
    }
    m_row.Space(gap);
    draw(Find(kAlphabet, stop));
    if (m_param.textWithStartStop) {
        m_text.insert(m_text.begin(), static_cast<char>(m_param.startChar));
        m_text.push_back(static_cast<char>(m_param.stopChar));
    }
    BCBitmapWriter writer;
    writer.SetBars(m_row.Data(), m_param.narrowWidth, m_row.Width(), m_param.barHeight,
                   reinterpret_cast<const uint8_t*>(m_text.data()),
                   m_param.showText ? static_cast<int>(m_text.size()) : -1, Font(*m_base), m_base->textPosition);
    return writer.Render(m_output);
}
