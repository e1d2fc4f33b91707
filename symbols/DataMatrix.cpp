// The encoder's entry and the ECC 200 codeword stream: reader programming first,
// then segments in the modes the look-ahead chooses.
#include "symbols/DataMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kStructuredAppend = 233;
constexpr int kReaderProgramming = 234;
constexpr int kUpperShift = 235;
constexpr int kUnlatch = 254;
constexpr int kEdifactUnlatch = 31;

// The longest text each ECC 000-140 level takes before ECC 200 is used instead.
constexpr int kEcc000Limits[5] = {511, 457, 402, 300, 144};

bool IsDmDigit(int c) { return c >= '0' && c <= '9'; }
bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(int c) { return c >= 'a' && c <= 'z'; }
bool IsX12(int c) { return c == 13 || c == '*' || c == '>' || c == ' ' || IsDmDigit(c) || IsUpper(c); }

float Min4(float a, float b, float c, float d) {
    float ab = a < b ? a : b, cd = c < d ? c : d;
    return ab < cd ? ab : cd;
}
float Min5(float a, float b, float c, float d, float e) {
    float m = Min4(a, b, c, d);
    return m < e ? m : e;
}

// The look-ahead's counts are single-precision values: each increment is added
// in double precision and the sum stored back, the decimals rounded to single
// precision first. Which mode wins a near tie depends on exactly this.
void Add(float& count, float increment) {
    count = static_cast<float>(static_cast<double>(count) + static_cast<double>(increment));
}

}  // namespace

void BCDataMatrix::SetResolution(int dpi) {
    m_resolution = dpi;
    m_minModulePixels = MmToPixels(0.0762f, dpi);
    m_maxModulePixels = MmToPixels(0.635f, dpi);
}

void BCDataMatrix::SetCodewords(const std::vector<int>& codewords) {
    m_codewordCount = 0;
    m_codewords.fill(0);
    for (int c : codewords)
        if (m_codewordCount < static_cast<int>(m_codewords.size())) m_codewords[m_codewordCount++] = c;
}

int BCDataMatrix::Make(void* block) {
    SetResolution(m_base->resolution);
    std::memcpy(&m_param, block, sizeof m_param);
    if (m_param.structuredAppend != 0 &&
        (m_param.appendPosition < 1 || m_param.appendPosition > 16 || m_param.appendTotal < 2 ||
         m_param.appendTotal > 16))
        return BC_BAD_PARAMETER;
    // The file identification is written as two codewords: values that are no
    // codeword would corrupt the symbol (and index past the field's tables).
    if (m_param.structuredAppend == 1 &&
        (m_param.fileId1 < 0 || m_param.fileId1 > 255 || m_param.fileId2 < 0 || m_param.fileId2 > 255))
        return BC_BAD_PARAMETER;
    m_text = m_base->data;
    m_length = m_base->length;
    if (m_length > kMaxLength) return BC_BAD_PARAMETER;
    int result = Encode();
    std::memcpy(block, &m_param, sizeof m_param);
    return result;
}

// Width mode needs a positive width in pixels. The width is checked before the
// conversion, so that no value of the block (NaN, infinities, huge values) can
// reach an integer conversion it does not fit.
bool BCDataMatrix::CheckWidth() {
    double pixels = static_cast<double>(m_resolution) * static_cast<double>(m_param.symbolWidthMm) / 25.4;
    if (!(pixels >= 1.0)) return false;
    m_widthPixels = pixels >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                : MmToPixels(m_param.symbolWidthMm, m_resolution);
    return m_widthPixels > 0;
}

int BCDataMatrix::Encode() {
    if (m_length < 1) return BC_BAD_PARAMETER;
    if (m_length > 2 * kMaxCodewords) return BC_DATA_TOO_LONG;
    if (m_param.widthMode == 1 && !CheckWidth()) return BC_BAD_PARAMETER;
    int level = m_param.eccLevel;
    if (level >= 0 && level <= 4 && m_length <= kEcc000Limits[level]) {
        int result = EncodeEcc000_140();
        if (result != BC_DATA_TOO_LONG) return result;
    }
    m_param.eccLevel = 5;
    m_fixedIndex = FindFixedSize();
    int result = EncodeCodewords();
    if (result != BC_OK) return result;
    if (m_codewordCount == 0) return BC_ENCODE_FAILED;
    if (m_codewordCount > kMaxCodewords) return BC_DATA_TOO_LONG;
    return BuildEcc200();
}

bool BCDataMatrix::Put(int codeword) {
    if (m_codewordCount >= kMaxCodewords) return false;
    m_codewords[m_codewordCount++] = static_cast<uint32_t>(codeword);
    return true;
}

// The one write that is not held to the limit; Encode refuses the longer stream.
void BCDataMatrix::PutUnchecked(int codeword) {
    if (m_codewordCount < static_cast<int>(m_codewords.size()))
        m_codewords[m_codewordCount++] = static_cast<uint32_t>(codeword);
}

int BCDataMatrix::EncodeCodewords() {
    m_codewordCount = 0;
    if (!Put(kReaderProgramming)) return BC_DATA_TOO_LONG;
    if (m_param.structuredAppend == 1) {
        if (!Put(kStructuredAppend) || !Put(((m_param.appendPosition - 1) * 16) | (17 - m_param.appendTotal)) ||
            !Put(m_param.fileId1) || !Put(m_param.fileId2))
            return BC_DATA_TOO_LONG;
    }
    int next = kAscii;
    int position = 0;
    // Modes proposed at this position whose segment came out empty: proposing one
    // of them again would go round for ever without writing anything.
    unsigned triedHere = 0;
    int triedAt = -1;
    auto modeBit = [](int mode) { return 1u << (mode - kC40); };
    while (position < m_length) {
        if (position != triedAt) {
            triedAt = position;
            triedHere = 0;
        }
        if (next != kAscii && (triedHere & modeBit(next))) {
            position = EncodeAscii(position, position + 1);
            if (position < 0) return BC_DATA_TOO_LONG;
            next = kAscii;
            continue;
        }
        if (next == kAscii) {
            position = EncodeDigitPairs(position);
            if (position < 0) return BC_DATA_TOO_LONG;
            int proposed = kAscii;
            int q = Extend(position, kAscii, &proposed);
            if (q != position) {
                position = EncodeAscii(position, q);
                if (position < 0) return BC_DATA_TOO_LONG;
            }
            next = proposed;
            continue;
        }
        int proposed = next;
        int q = Extend(position, next, &proposed);
        if (q == position) {
            triedHere |= modeBit(next);
            next = proposed;
            continue;
        }
        int mark = m_codewordCount;
        if (!Put(next)) return BC_DATA_TOO_LONG;
        int r = EncodeSegment(next, position, q);
        if (r == -1) return BC_ENCODE_FAILED;
        if (r < 0) return BC_DATA_TOO_LONG;
        if (r == position) {
            // The segment consumed nothing: its latch and unlatch are taken back
            // and its first character goes to ASCII, so the encodation advances.
            m_codewordCount = mark;
            r = EncodeAscii(position, position + 1);
            if (r < 0) return BC_DATA_TOO_LONG;
            next = kAscii;
        } else if (next != kEdifact && next != kBase256 && m_codewordCount >= mark + 2 &&
                   m_codewords[mark + 1] == kUnlatch) {
            // The segment handed all its characters to ASCII: the latch and the
            // unlatch around nothing are taken back too (some readers take the
            // unlatch for the first codeword of a group).
            std::copy(m_codewords.begin() + mark + 2, m_codewords.begin() + m_codewordCount,
                      m_codewords.begin() + mark);
            m_codewordCount -= 2;
            next = kAscii;
        } else {
            // C40, Text and X12 segments end in ASCII; EDIFACT and Base 256 hand on
            // to the mode that the look-ahead proposed.
            next = (next == kEdifact || next == kBase256) ? proposed : kAscii;
        }
        position = r;
    }
    SelectSize(m_codewordCount);
    return BC_OK;
}

int BCDataMatrix::EncodeSegment(int mode, int start, int end) {
    switch (mode) {
        case kC40: return EncodeC40(start, end);
        case kText: return EncodeText(start, end);
        case kX12: return EncodeX12(start, end);
        case kEdifact: return EncodeEdifact(start, end);
        default: return EncodeBase256(start, end);
    }
}

int BCDataMatrix::Extend(int start, int mode, int* next) {
    int q = start;
    int m = LookAhead(q, mode);
    while (m == mode && q < m_length) {
        q = m_lookAheadEnd;
        m = LookAhead(q, mode);
    }
    *next = m;
    return q;
}

int BCDataMatrix::LookAhead(int start, int current) {
    float ascii, c40, text, x12, edifact, base256;
    if (current == kAscii) {
        ascii = 0;
        c40 = text = x12 = edifact = 1;
        base256 = 1.25f;
    } else {
        ascii = 1;
        c40 = text = x12 = edifact = 2;
        base256 = 2.25f;
        switch (current) {
            case kC40: c40 = 0; break;
            case kText: text = 0; break;
            case kX12: x12 = 0; break;
            case kEdifact: edifact = 0; break;
            case kBase256: base256 = 0; break;
            default: break;
        }
    }
    for (int i = start; i < m_length; ++i) {
        int c = m_text[i];
        if (IsDmDigit(c)) {
            Add(ascii, 0.5f);
            Add(c40, 0.667f);
            Add(text, 0.667f);
        } else if (c > 127) {
            Add(ascii, 2.0f);
            Add(c40, 2.667f);
            Add(text, 2.667f);
            Add(x12, 4.33f);
            Add(edifact, 4.25f);
        } else {
            Add(ascii, 1.0f);
        }
        if (c == ' ' || IsUpper(c))
            Add(c40, 0.667f);
        else if (c < 128)
            Add(c40, 1.33f);
        if (c == ' ' || IsLower(c))
            Add(text, 0.667f);
        else if (c < 128)
            Add(text, 1.33f);
        if (IsX12(c)) {
            Add(x12, 0.667f);
        } else if (c < 128) {
            Add(x12, 3.33f);
            Add(edifact, 2.0f);
        }
        if (c >= 32 && c <= 94) {
            Add(edifact, 0.75f);
        } else if (c < 128) {
            Add(edifact, 3.25f);
            Add(edifact, 2.0f);
        }
        if (c == 232 || c == 233 || c == 234 || c == 241)
            Add(base256, 4.0f);
        else
            Add(base256, 1.0f);

        bool decide = i >= start + 3 ||
                      (i >= start + 1 && (current == kC40 || current == kText || current == kX12)) ||
                      (i >= start + 2 && current == kEdifact);
        if (!decide) continue;
        int decision = 0;
        if (ascii + 1.0f <= Min5(c40, text, x12, edifact, base256)) {
            decision = kAscii;
        } else if (base256 + 1.0f <= Min5(ascii, c40, text, x12, edifact)) {
            decision = kBase256;
        } else if (edifact + 1.0f < Min5(ascii, c40, text, x12, base256)) {
            decision = kEdifact;
        } else if (text + 1.0f < Min5(ascii, c40, x12, edifact, base256)) {
            decision = kText;
        } else if (x12 + 1.0f < Min5(ascii, c40, text, edifact, base256)) {
            decision = kX12;
        } else if (c40 + 1.0f < Min4(ascii, text, edifact, base256)) {
            if (c40 < x12) {
                decision = kC40;
            } else if (c40 == x12) {
                decision = kC40;
                for (int k = std::max(0, i - 4); k < i; ++k) {
                    int b = m_text[k];
                    if (b == 13 || b == '*' || b == '>') decision = kX12;
                }
            }
        }
        if (decision != 0) {
            m_lookAheadEnd = i;
            return decision;
        }
    }
    m_lookAheadEnd = m_length;
    if (ascii <= Min5(c40, text, x12, edifact, base256)) return kAscii;
    if (base256 < Min5(ascii, c40, text, x12, edifact)) return kBase256;
    if (edifact < Min5(ascii, c40, text, x12, base256)) return kEdifact;
    if (text < Min5(ascii, c40, x12, edifact, base256)) return kText;
    if (x12 < Min5(ascii, c40, text, edifact, base256)) return kX12;
    return kC40;
}

int BCDataMatrix::EncodeDigitPairs(int p) {
    while (p + 1 < m_length && IsDmDigit(m_text[p]) && IsDmDigit(m_text[p + 1])) {
        if (!Put(130 + 10 * (m_text[p] - '0') + (m_text[p + 1] - '0'))) return -2;
        p += 2;
    }
    return p;
}

int BCDataMatrix::EncodeAscii(int start, int end) {
    int p = start;
    while (p < end && p < m_length) {
        p = EncodeDigitPairs(p);
        if (p < 0) return -2;
        if (p < end) {
            int c = m_text[p];
            bool ok = c > 127 ? Put(kUpperShift) && Put(c - 127) : Put(c + 1);
            if (!ok) return -2;
            p += 1;
        }
    }
    return p;
}

// True when the size chosen for `count` codewords holds exactly that many.
bool BCDataMatrix::FitsExactly(int count) {
    int index = SelectSize(count);
    return index >= 0 && Capacity(index) == count;
}

int BCDataMatrix::EncodeC40Text(int start, int end, bool textMode) {
    int pending[8];
    int count = 0;
    bool upperShiftQueued = false;
    auto write = [&](int v1, int v2, int v3) {
        int v = 1600 * v1 + 40 * v2 + v3 + 1;
        return Put(v / 256) && Put(v % 256);
    };
    int p = start;
    while (p < end && p < m_length) {
        int c = m_text[p];
        bool last = p == end - 1;
        if (c > 127) {
            // Upper Shift: the byte less 128 follows at the same position.
            pending[count++] = 1;
            pending[count++] = 30;
            upperShiftQueued = true;
            c -= 128;
        }
        bool single = c == ' ' || IsDmDigit(c) || (textMode ? IsLower(c) : IsUpper(c));
        if (single) {
            if (last && count == 0 && !upperShiftQueued) break;
            if (last && count == 3 && upperShiftQueued) break;
            int value = c == ' ' ? 3 : IsDmDigit(c) ? c - 44 : textMode ? c - 83 : c - 51;
            pending[count++] = value;
        } else {
            if (last && count == 2) {
                if (upperShiftQueued) count = 0;
                break;
            }
            int shift, value;
            if (c < 32) {
                shift = 0;
                value = c;
            } else if ((c >= 33 && c <= 47)) {
                shift = 1;
                value = c - 33;
            } else if (c >= 58 && c <= 64) {
                shift = 1;
                value = c - 43;
            } else if (c >= 91 && c <= 95) {
                shift = 1;
                value = c - 69;
            } else {
                // The other case's letters, the grave accent and 123..127.
                shift = 2;
                value = c - (textMode && IsUpper(c) ? 64 : 96);
            }
            pending[count++] = shift;
            pending[count++] = value;
        }
        while (count >= 3) {
            if (!write(pending[0], pending[1], pending[2])) return -2;
            for (int k = 3; k < count; ++k) pending[k - 3] = pending[k];
            count -= 3;
        }
        if (end == m_length && p == m_length - 1 && count == 1 && pending[0] > 3) {
            if (FitsExactly(m_codewordCount + 2)) {
                if (!Put(kUnlatch)) return -2;
                return EncodeAscii(p, end);
            }
            if (FitsExactly(m_codewordCount + 1)) return EncodeAscii(p, end);
        }
        upperShiftQueued = false;
        p += 1;
    }
    if (count == 2) {
        if (!write(pending[0], pending[1], 0)) return -2;
    } else if (count == 3) {
        if (!write(pending[0], pending[1], pending[2])) return -2;
    } else if (count != 0) {
        return -1;
    }
    if (!Put(kUnlatch)) return -2;
    if (p > 0 && p == m_length - 1 && end == m_length) return EncodeAscii(p, m_length);
    return p;
}

int BCDataMatrix::EncodeX12(int start, int end) {
    int pending[3];
    int count = 0;
    int p = start;
    bool stoppedWithPending = false;
    int movedBack = 0;
    while (p < end && p < m_length) {
        int c = m_text[p];
        if ((p == end - 1 && count < 2) || !IsX12(c)) {
            movedBack = count;
            stoppedWithPending = count > 0;
            p -= count;
            count = 0;
            break;
        }
        pending[count++] = c == 13 ? 0 : c == '*' ? 1 : c == '>' ? 2 : c == ' ' ? 3 : IsDmDigit(c) ? c - 44 : c - 51;
        if (count == 3) {
            int v = 1600 * pending[0] + 40 * pending[1] + pending[2] + 1;
            if (!Put(v / 256) || !Put(v % 256)) return -2;
            count = 0;
        }
        p += 1;
    }
    int remaining = m_length - p;
    if (end == m_length && remaining < 2 && FitsExactly(m_codewordCount + remaining))
        return EncodeAscii(p, m_length);
    PutUnchecked(kUnlatch);
    if (p > 0 && remaining <= 1 && end == m_length) return EncodeAscii(p, m_length);
    if (stoppedWithPending && p < end) return EncodeAscii(p, p + movedBack);
    return p;
}

int BCDataMatrix::EncodeEdifact(int start, int end) {
    int pending[4];
    int count = 0;
    auto flush = [&]() {
        int a = pending[0], b = pending[1], c = pending[2], d = pending[3];
        return Put(a * 4 + b / 16) && Put((b % 16) * 16 + c / 4) && Put((c % 4) * 64 + d);
    };
    int p = start;
    while (p < end && p < m_length) {
        int remaining = end - p;
        if (count == 3 && remaining < 3 && end != m_length) break;
        if (end == m_length && remaining < 3 && count == 0 && FitsExactly(m_codewordCount + remaining))
            return EncodeAscii(p, end);
        int c = m_text[p];
        if (c >= 64 && c <= 94)
            pending[count++] = c - 64;
        else if (c >= 32 && c <= 63)
            pending[count++] = c;
        else
            break;
        if (count == 4) {
            if (!flush()) return -2;
            count = 0;
        }
        p += 1;
    }
    if (p == end && end == m_length && count == 0) {
        int index = SelectSize(m_codewordCount);
        if (index >= 0 && Capacity(index) == m_codewordCount) return p;
    }
    if (p == start) return start;
    // The unlatch ends the codeword it falls in and a reader takes the next one
    // as ASCII, so only the codewords that hold values are written: zero
    // fillers would be read as ASCII codewords that stand for nothing.
    pending[count++] = kEdifactUnlatch;
    int values = count;
    while (count < 4) pending[count++] = 0;
    int a = pending[0], b = pending[1], c = pending[2], d = pending[3];
    if (!Put(a * 4 + b / 16)) return -2;
    if (values >= 2 && !Put((b % 16) * 16 + c / 4)) return -2;
    if (values >= 3 && !Put((c % 4) * 64 + d)) return -2;
    return p;
}

int BCDataMatrix::EncodeBase256(int start, int end) {
    int n = end - start;
    if (n < 1) return start;
    auto put = [&](int v) { return Put(Randomize255(v, m_codewordCount + 1)); };
    if (end == m_length && FitsExactly(m_codewordCount + n + 1)) {
        if (!put(0)) return -2;
    } else if (n < 250) {
        if (!put(n)) return -2;
    } else if (n <= 1555) {
        if (!put(n / 250 + 249) || !put(n % 250)) return -2;
    } else {
        return -1;
    }
    for (int p = start; p < end; ++p)
        if (!put(m_text[p])) return -2;
    return end;
}

int BCDataMatrix::Randomize255(int value, int position) {
    int v = value + ((149 * position) % 255) + 1;
    return v > 255 ? v - 256 : v;
}

int BCDataMatrix::Randomize253(int value, int position) {
    int v = value + ((149 * position) % 253) + 1;
    return v > 254 ? v - 254 : v;
}
