#include "symbols/Gs1128.h"

#include "symbols/BarRow.h"
#include "symbols/BitmapWriter.h"
#include "symbols/Code128.h"

#include <cstring>
#include <new>

namespace {

enum : int {
    kGsShift = 98,
    kGsCodeC = 99,
    kGsCodeB = 100,
    kGsCodeA = 101,
    kGsFnc1 = 102,
    kGsStartA = 103,
    kGsStartB = 104,
    kGsStartC = 105,
    kGsStop = 106,
};
enum Gs1Set { kGsAuto = 0, kGsA = 1, kGsB = 2, kGsC = 3 };

bool InA(uint8_t c) { return c <= 95; }
bool InB(uint8_t c) { return c >= 32 && c <= 127; }
bool NeedsA(uint8_t c) { return c < 32; }
bool NeedsB(uint8_t c) { return c >= 96 && c <= 127; }
int ValueA(uint8_t c) { return c < 32 ? c + 64 : c - 32; }
int ValueB(uint8_t c) { return c - 32; }
bool IsGs1Digit(uint8_t c) { return DigitValue(c) >= 0; }

class Chooser {
public:
    Chooser(const std::vector<uint8_t>& d, std::vector<int>& v) : m_d(d), m_v(v), m_n(d.size()) {}

    void Run() {
        int set;
        if (m_n >= 2 && IsGs1Digit(m_d[0]) && IsGs1Digit(m_d[1])) set = kGsC;
        else set = NeedsA(m_d[0]) ? kGsA : kGsB;
        m_v.push_back(set == kGsC ? kGsStartC : set == kGsA ? kGsStartA : kGsStartB);
        m_v.push_back(kGsFnc1);
        int from = kGsAuto;  // the set that set C was entered from; Auto at the start
        while (m_p < m_n) {
            if (set == kGsC) {
                size_t run = 0;
                while (m_p + run < m_n && IsGs1Digit(m_d[m_p + run])) ++run;
                if (run % 2 == 1) {
                    if (from == kGsAuto) {
                        --run;  // the last digit is left for the next set
                    } else {
                        // The odd digit goes in the set just left, ahead of CODE C.
                        m_v.back() = from == kGsA ? ValueA(m_d[m_p]) : ValueB(m_d[m_p]);
                        m_v.push_back(kGsCodeC);
                        ++m_p;
                        --run;
                    }
                }
                for (; run >= 2; run -= 2, m_p += 2) m_v.push_back(10 * (m_d[m_p] - '0') + (m_d[m_p + 1] - '0'));
                if (m_p >= m_n) break;
                set = NeedsA(m_d[m_p]) ? kGsA : kGsB;
                m_v.push_back(set == kGsA ? kGsCodeA : kGsCodeB);
            } else {
                const bool inA = set == kGsA;
                while (m_p < m_n && (inA ? InA(m_d[m_p]) : InB(m_d[m_p])) && !FourDigits(m_p))
                    m_v.push_back(inA ? ValueA(m_d[m_p]) : ValueB(m_d[m_p])), ++m_p;
                if (m_p >= m_n) break;
                if (FourDigits(m_p)) {
                    m_v.push_back(kGsCodeC);
                    from = set;
                    set = kGsC;
                } else if (inA ? TwoNeed(m_p, NeedsB) : TwoNeed(m_p, NeedsA)) {
                    m_v.push_back(inA ? kGsCodeB : kGsCodeA);
                    set = inA ? kGsB : kGsA;
                } else {
                    m_v.push_back(kGsShift);
                    m_v.push_back(inA ? ValueB(m_d[m_p]) : ValueA(m_d[m_p]));
                    ++m_p;
                }
            }
        }
    }

private:
    bool FourDigits(size_t i) const {
        return i + 3 < m_n && IsGs1Digit(m_d[i]) && IsGs1Digit(m_d[i + 1]) && IsGs1Digit(m_d[i + 2]) && IsGs1Digit(m_d[i + 3]);
    }
    bool TwoNeed(size_t i, bool (*need)(uint8_t)) const {
        return i < m_n && need(m_d[i]) && (i + 1 >= m_n || need(m_d[i + 1]));
    }

    const std::vector<uint8_t>& m_d;
    std::vector<int>& m_v;
    size_t m_n;
    size_t m_p = 0;
};

}  // namespace

void BCGs1128::Clean(std::vector<uint8_t>& data, int codeSet) {
    for (auto& c : data)
        if (c > 127) c = '0';
    if (codeSet == kGsAuto) return;
    std::vector<uint8_t> kept;
    kept.reserve(data.size() + 1);
    for (uint8_t c : data)
        if (codeSet == kGsA ? InA(c) : codeSet == kGsB ? InB(c) : IsGs1Digit(c)) kept.push_back(c);
    if (codeSet == kGsC && kept.size() % 2 == 1) kept.insert(kept.begin(), '0');
    if (kept.empty()) kept.assign(codeSet == kGsC ? 2 : 1, '0');
    data.swap(kept);
}

std::vector<int> BCGs1128::Values(const std::vector<uint8_t>& d, int codeSet) {
    std::vector<int> v;
    v.reserve(2 * d.size() + 5);
    if (codeSet == kGsAuto) {
        Chooser(d, v).Run();
    } else {
        v.push_back(codeSet == kGsA ? kGsStartA : codeSet == kGsB ? kGsStartB : kGsStartC);
        v.push_back(kGsFnc1);
        if (codeSet == kGsC) {
            for (size_t i = 0; i + 1 < d.size(); i += 2) v.push_back(10 * (d[i] - '0') + (d[i + 1] - '0'));
        } else {
            for (uint8_t c : d) v.push_back(codeSet == kGsA ? ValueA(c) : ValueB(c));
        }
    }
    long sum = v[0];
    for (size_t k = 1; k < v.size(); ++k) sum += static_cast<long>(k) * v[k];
    v.push_back(static_cast<int>(sum % 103));
    v.push_back(kGsStop);
    return v;
}

int BCGs1128::Make(void* block) {
    std::memcpy(&m_param, block, sizeof m_param);
    const int length = m_base->length;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length > kMaxLength) return BC_DATA_TOO_LONG;
    if (m_param.codeSet < 0 || m_param.codeSet > 3) return BC_BAD_PARAMETER;
    // Sizes below one pixel draw nothing readable.
    if (m_param.moduleWidth < 1 || m_param.barHeight < 1) return BC_BAD_PARAMETER;
    int width = 0;
    try {
        m_data.assign(m_base->data, m_base->data + length);
        Clean(m_data, m_param.codeSet);
        std::vector<int> values = Values(m_data, m_param.codeSet);
        if (static_cast<int64_t>(values.size() + 2) * 11 * m_param.moduleWidth > BCBarRow::kMaxWidth)
            return BC_NO_IMAGE_MEMORY;
        width = BCCode128::PackRow(values, m_param.moduleWidth, m_row);
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }
    BCBitmapWriter writer;
    writer.SetBars(m_row.data(), m_param.moduleWidth, width, m_param.barHeight, m_data.data(),
                   m_param.showText ? static_cast<int>(m_data.size()) : -1, BCFontSpec::FromBase(*m_base),
                   m_base->textPosition);
    return writer.Render(m_output);
}
