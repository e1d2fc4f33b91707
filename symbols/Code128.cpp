#include "symbols/Code128.h"

#include "symbols/BitmapWriter.h"

#include <cstring>
#include <new>

namespace {

enum : int {
    kFnc3 = 96,
    kShift = 98,
    kCodeC = 99,
    kCodeB = 100,
    kCodeA = 101,
    kStartA = 103,
    kStartB = 104,
    kStop = 106,
};

// Element widths in modules, bar first, for symbol values 0 to 106.
const char* const kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

enum Set { A = 1, B = 2, C = 3 };

bool InSet(int set, uint8_t c) { return set == A ? c <= 95 : c >= 32 && c <= 127; }
int ValueIn(int set, uint8_t c) { return set == A ? (c < 32 ? c + 64 : c - 32) : c - 32; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void BCCode128::Clean(std::vector<uint8_t>& data, int codeSet) {
    for (auto& c : data)
        if (c > 127) c = '0';
    if (codeSet == A || codeSet == B) {
        std::vector<uint8_t> kept;
        for (uint8_t c : data)
            if (InSet(codeSet, c)) kept.push_back(c);
        if (kept.empty()) kept.push_back('0');
        data.swap(kept);
    }
}

std::vector<int> BCCode128::Values(const std::vector<uint8_t>& d, int codeSet) {
    std::vector<int> v;
    const size_t n = d.size();
    if (codeSet == A || codeSet == B) {
        v.push_back(codeSet == A ? kStartA : kStartB);
        v.push_back(kFnc3);
        for (uint8_t c : d) v.push_back(ValueIn(codeSet, c));
    } else if (n > 0) {
        auto fourDigits = [&](size_t p) {
            return p + 3 < n && IsDigit(d[p]) && IsDigit(d[p + 1]) && IsDigit(d[p + 2]) && IsDigit(d[p + 3]);
        };
        int set = d[0] < 32 ? A : B;
        int left = set;  // the set a run of set C was entered from
        v.push_back(set == A ? kStartA : kStartB);
        v.push_back(kFnc3);
        size_t p = 0;
        while (p < n) {
            if (set != C) {
                while (p < n && InSet(set, d[p]) && (p == 0 || !fourDigits(p))) v.push_back(ValueIn(set, d[p++]));
                if (p >= n) break;
                if (fourDigits(p)) {
                    v.push_back(kCodeC);
                    left = set;
                    set = C;
                    continue;
                }
                int other = set == A ? B : A;
                if (p + 1 >= n || !InSet(set, d[p + 1])) {
                    v.push_back(set == B ? kCodeA : kCodeB);
                    set = other;
                } else {
                    v.push_back(kShift);
                    v.push_back(ValueIn(other, d[p++]));
                }
            } else {
                size_t k = 0;
                while (p + k < n && IsDigit(d[p + k])) ++k;
                if (k % 2 == 1) {
                    // The odd digit goes in the set just left, ahead of Code C.
                    v.back() = ValueIn(left, d[p++]);
                    v.push_back(kCodeC);
                    --k;
                }
                for (; k >= 2; k -= 2, p += 2) v.push_back((d[p] - '0') * 10 + (d[p + 1] - '0'));
                if (p < n) {
                    set = d[p] < 32 ? A : B;
                    v.push_back(set == A ? kCodeA : kCodeB);
                }
            }
        }
    }
    long sum = v[0];
    for (size_t i = 1; i < v.size(); ++i) sum += static_cast<long>(i) * v[i];
    v.push_back(static_cast<int>(sum % 103));
    v.push_back(kStop);
    return v;
}

int BCCode128::PackRow(const std::vector<int>& values, int moduleWidth, std::vector<uint8_t>& row) {
    const int X = moduleWidth;
    int width = 11 * (static_cast<int>(values.size()) + 2) * X;
    row.assign(static_cast<size_t>((width + 7) / 8), 0);
    int x = 10 * X;
    for (int value : values) {
        bool bar = true;
        for (const char* e = kPatterns[value]; *e; ++e, bar = !bar) {
            int w = (*e - '0') * X;
            if (bar)
                for (int i = x; i < x + w; ++i) row[static_cast<size_t>(i >> 3)] |= static_cast<uint8_t>(0x80 >> (i & 7));
            x += w;
        }
    }
    return width;
}

int BCCode128::Make(void* block) {
    std::memcpy(&m_param, block, sizeof(m_param));
    const int length = m_base->length;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length > kMaxLength) return BC_DATA_TOO_LONG;
    if (m_param.codeSet < 0 || m_param.codeSet > 3) return BC_BAD_PARAMETER;
    // Bar and module sizes below one pixel draw nothing readable.
    if (m_param.moduleWidth < 1 || m_param.barHeight < 1) return BC_BAD_PARAMETER;
    try {
        int codeSet = m_param.codeSet == 3 ? B : m_param.codeSet;
        m_data.assign(m_base->data, m_base->data + length);
        Clean(m_data, codeSet);
        std::vector<int> values = Values(m_data, codeSet);
        if (static_cast<int64_t>(values.size() + 2) * 11 * m_param.moduleWidth > INT32_MAX / 2)
            return BC_NO_IMAGE_MEMORY;
        m_rowWidth = PackRow(values, m_param.moduleWidth, m_row);
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }
    BCBitmapWriter writer;
    writer.SetBars(m_row.data(), m_param.moduleWidth, m_rowWidth, m_param.barHeight, m_data.data(),
                   m_param.showText ? static_cast<int>(m_data.size()) : -1, BCFontSpec::FromBase(*m_base),
                   m_base->textPosition);
    return writer.Render(m_output);
}
