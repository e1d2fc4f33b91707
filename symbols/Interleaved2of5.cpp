#include "symbols/Interleaved2of5.h"

#include "symbols/BitmapWriter.h"

#include <cstring>
#include <new>

const char* const BCInterleaved2of5::kPatterns[10] = {"11221", "21112", "12112", "22111", "11212",
                                                      "21211", "12211", "11122", "21121", "12121"};

namespace {

// Narrow and wide widths in millimetres of the measured sizes.
const float kSizes[5][2] = {{0.191f, 0.429f}, {0.267f, 0.800f}, {0.508f, 1.524f}, {1.016f, 2.540f}, {2.032f, 5.080f}};

}  // namespace

std::string BCInterleaved2of5::Prepare(const uint8_t* data, int length, bool checkDigit) {
    std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    if (checkDigit) {
        int sum = 0;
        for (int i = length - 1, place = 1; i >= 0; --i, ++place) {
            int d = DigitValue(data[i]);
            if (d >= 0) sum += place % 2 == 1 ? 3 * d : d;
        }
        text.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
    }
    if (text.size() % 2 == 1) text.insert(text.begin(), '0');
    for (char& c : text)
        if (DigitValue(static_cast<uint8_t>(c)) < 0) c = '0';
    return text;
}

int BCInterleaved2of5::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    const int length = m_base->length;
    const bool measured = m_base->measuredWidths != 0;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length > kMaxLength) return BC_DATA_TOO_LONG;
    if (!measured && !(m_param.ratio >= 2.0f && m_param.ratio <= 3.0f)) return BC_BAD_PARAMETER;
    if (measured && (m_param.sizeIndex < 0 || m_param.sizeIndex > 4)) return BC_BAD_PARAMETER;
    int64_t n, w;
    if (measured) {
        n = MmToPixels(kSizes[m_param.sizeIndex][0], m_base->resolution);
        w = MmToPixels(kSizes[m_param.sizeIndex][1], m_base->resolution);
        m_param.narrowWidth = static_cast<int>(n);
    } else {
        n = m_param.narrowWidth;
        w = static_cast<int64_t>(static_cast<double>(n) * m_param.ratio);
    }
    // Sizes below one pixel draw nothing readable.
    if (n < 1 || m_param.barHeight < 1) return BC_BAD_PARAMETER;
    try {
        m_text = Prepare(m_base->data, length, m_param.checkDigit != 0);
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }
    const int64_t d = static_cast<int64_t>(m_text.size());
    try {
        if (w > INT32_MAX || !m_row.Reset(26 * n + d * (3 * n + 2 * w) + w)) return BC_NO_IMAGE_MEMORY;
    } catch (const std::bad_alloc&) {
        return BC_ENCODE_FAILED;
    }
    const int N = static_cast<int>(n), W = static_cast<int>(w);
    m_row.Space(10 * N);
    m_row.Elements("1111", N, W);
    for (size_t i = 0; i < m_text.size(); i += 2) {
        const char* bars = kPatterns[m_text[i] - '0'];
        const char* spaces = kPatterns[m_text[i + 1] - '0'];
        for (int e = 0; e < 5; ++e) {
            m_row.Bar(bars[e] == '1' ? N : W);
            m_row.Space(spaces[e] == '1' ? N : W);
        }
    }
    m_row.Elements("211", N, W);
    BCBitmapWriter writer;
    writer.SetBars(m_row.Data(), N, m_row.Width(), m_param.barHeight, reinterpret_cast<const uint8_t*>(m_text.data()),
                   m_param.showText ? static_cast<int>(m_text.size()) : -1, BCFontSpec::FromBase(*m_base),
                   m_base->textPosition);
    return writer.Render(m_output);
}
