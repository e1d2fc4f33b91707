#include "symbols/Pdf417.h"

#include "symbols/BitmapWriter.h"
#include "symbols/Pdf417Tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

constexpr int kPdfPrime = 929;
constexpr int kTextLatch = 900;
constexpr int kByteLatch = 901;
constexpr int kNumericLatch = 902;
constexpr int kByteShift = 913;
constexpr int kByteLatch6 = 924;
constexpr int kPad = 900;
constexpr int kMaxRows = 90;
constexpr int kMaxColumns = 30;
constexpr int kSizeModeMaxColumns = 29;

bool IsPdfDigit(uint8_t c) { return c >= '0' && c <= '9'; }

int LevelOf(int ecCount) {
    int level = 0;
    while ((2 << level) < ecCount) ++level;
    return level;
}

// The generator polynomials of the nine levels, (x - 3)(x - 3^2)...(x - 3^k) for
// k = 2, 4, ... 512, lowest coefficient first and the leading 1 left out, one
// after another. Each is the one before times its next roots, so they are built
// in one pass, once.
struct Generators {
    std::array<int, 1022> coefficients{};
    std::array<int, 9> offset{};

    Generators() {
        std::array<int, 513> poly{};
        poly[0] = 1;
        int root = 1, at = 0;
        for (int i = 1; i <= 512; ++i) {
            root = root * 3 % kPdfPrime;
            // Multiply by (x - root): poly has degree i - 1 here.
            for (int j = i; j >= 1; --j)
                poly[static_cast<size_t>(j)] =
                    (poly[static_cast<size_t>(j - 1)] + kPdfPrime - root * poly[static_cast<size_t>(j)] % kPdfPrime) % kPdfPrime;
            poly[0] = (kPdfPrime - root * poly[0] % kPdfPrime) % kPdfPrime;
            if ((i & (i - 1)) == 0 && i >= 2) {
                offset[static_cast<size_t>(LevelOf(i))] = at;
                for (int j = 0; j < i; ++j) coefficients[static_cast<size_t>(at + j)] = poly[static_cast<size_t>(j)];
                at += i;
            }
        }
    }
};

const Generators& GeneratorPolynomials() {
    static const Generators generators;
    return generators;
}

// Appends `count` modules (the low bits of `bits`, highest first) to a packed row.
class RowWriter {
public:
    explicit RowWriter(uint8_t* row) : m_row(row) {}
    void Put(uint32_t bits, int count) {
        m_acc = (m_acc << count) | bits;
        m_pending += count;
        while (m_pending >= 8) {
            m_pending -= 8;
            *m_row++ = static_cast<uint8_t>(m_acc >> m_pending);
        }
    }
    void Flush() {
        if (m_pending > 0) *m_row = static_cast<uint8_t>(m_acc << (8 - m_pending));
        m_pending = 0;
    }

private:
    uint8_t* m_row;
    uint64_t m_acc = 0;
    int m_pending = 0;
};

}  // namespace

int BCPdf417::Make(void* block) {
    m_param = static_cast<BCPdf417Param*>(block);
    return Encode();
}

int BCPdf417::TextCompaction(const uint8_t* data, int start, int end, int pos, int* codewords, int room) {
    using namespace pdf417;
    if (pos != 1) {
        if (pos >= room) return kOverflow;
        codewords[pos++] = kTextLatch;
    }
    const auto& values = TextValues();
    int pending = -1;
    auto put = [&](int v) {
        if (pending < 0) {
            pending = v;
            return true;
        }
        if (pos >= room) return false;
        codewords[pos++] = pending * 30 + v;
        pending = -1;
        return true;
    };
    int current = kAlpha;
    for (int i = start; i < end; ++i) {
        const TextValue& t = values[data[i]];
        if (!t.text) return kOverflow;
        bool ok = true;
        switch (t.submode) {
            case kAlpha:
                if (current == kLower) {
                    ok = put(27);  // alpha shift: lower case stays in force
                } else if (current == kMixed) {
                    ok = put(28);
                    current = kAlpha;
                }
                break;
            case kLower:
                if (current != kLower) ok = put(27);
                current = kLower;
                break;
            case kMixed:
                if (current != kMixed) ok = put(28);
                current = kMixed;
                break;
            default: ok = put(29); break;  // punctuation shift, whatever is in force
        }
        if (!ok || !put(t.value)) return kOverflow;
    }
    if (pending >= 0 && !put(29)) return kOverflow;
    return pos;
}

int BCPdf417::NumericCompaction(const uint8_t* data, int start, int end, int pos, int* codewords, int room) {
    if (pos >= room) return kOverflow;
    codewords[pos++] = kNumericLatch;
    if (end - start > 44 && pos + 15 > room) return kOverflow;
    for (int group = start; group < end; group += 44) {
        int n = std::min(44, end - group);
        // The number "1" followed by the group's digits, in decimal, divided by
        // 900 again and again: the remainders are the codewords, last first.
        std::array<uint8_t, 45> number{};
        number[0] = 1;
        for (int i = 0; i < n; ++i) number[static_cast<size_t>(i + 1)] = static_cast<uint8_t>(data[group + i] - '0');
        int length = n + 1, first = 0;
        std::array<int, 16> out{};
        int count = 0;
        while (first < length) {
            int remainder = 0;
            for (int i = first; i < length; ++i) {
                int current = remainder * 10 + number[static_cast<size_t>(i)];
                number[static_cast<size_t>(i)] = static_cast<uint8_t>(current / 900);
                remainder = current % 900;
            }
            out[static_cast<size_t>(count++)] = remainder;
            while (first < length && number[static_cast<size_t>(first)] == 0) ++first;
        }
        if (pos + count > room) return kOverflow;
        for (int i = count - 1; i >= 0; --i) codewords[pos++] = out[static_cast<size_t>(i)];
    }
    return pos;
}

int BCPdf417::ByteCompaction(const uint8_t* data, int start, int end, int pos, int* codewords, int room) {
    int length = end - start;
    if (pos >= room) return kOverflow;
    codewords[pos++] = length % 6 == 0 ? kByteLatch6 : kByteLatch;
    int i = start;
    for (; i + 6 <= end; i += 6) {
        if (pos + 5 > room) return kOverflow;
        uint64_t value = 0;
        for (int k = 0; k < 6; ++k) value = value << 8 | data[i + k];
        for (int k = 4; k >= 0; --k) {
            codewords[pos + k] = static_cast<int>(value % 900);
            value /= 900;
        }
        pos += 5;
    }
    for (; i < end; ++i) {
        if (pos >= room) return kOverflow;
        codewords[pos++] = data[i];
    }
    return pos;
}

int BCPdf417::Compact(const uint8_t* data, int length, int* codewords, int room) {
    int pos = 1;
    switch (m_base->pdfPrefixMode) {
        case 0: break;
        case 1:
        case 2: {
            int value = m_base->pdfPrefixValue[0] | m_base->pdfPrefixValue[1] << 8;
            if (value > 899 || room < 3) return kOverflow;
            codewords[1] = m_base->pdfPrefixMode == 1 ? 920 : 921;
            codewords[2] = value;
            pos = 3;
            break;
        }
        default: return kOverflow;
    }
    const auto& values = pdf417::TextValues();
    auto isText = [&](int i) { return values[data[i]].text; };
    int i = 0;
    bool afterNumeric = false;
    while (i < length) {
        int digits = 0;
        while (i + digits < length && IsPdfDigit(data[i + digits])) ++digits;
        if (digits >= 13) {
            pos = NumericCompaction(data, i, i + digits, pos, codewords, room);
            if (pos < 0) return kOverflow;
            i += digits;
            afterNumeric = true;
            continue;
        }
        // A text run, ended early before 13 digits in a row.
        int j = i, digitRun = 0;
        bool digitsAhead = false;
        while (j < length && isText(j)) {
            digitRun = IsPdfDigit(data[j]) ? digitRun + 1 : 0;
            if (digitRun == 13) {
                digitsAhead = true;
                break;
            }
            ++j;
        }
        if (digitsAhead) {
            pos = TextCompaction(data, i, j - 12, pos, codewords, room);
            if (pos < 0) return kOverflow;
            i = j - 12;
            afterNumeric = false;
            continue;
        }
        if (j > i) {
            pos = TextCompaction(data, i, j, pos, codewords, room);
            if (pos < 0) return kOverflow;
        }
        // A byte run up to five text characters in a row; at the end of the data
        // the text characters join it.
        int end = j, textRun = 0;
        while (end < length) {
            textRun = isText(end) ? textRun + 1 : 0;
            if (textRun == 5) {
                end -= 4;
                break;
            }
            ++end;
        }
        if (end - j == 1) {
            // The byte shift is defined in text compaction only: straight after
            // numeric codewords readers take it for a digit group, so text is
            // latched first.
            bool latch = afterNumeric && j == i;
            if (pos + 2 + (latch ? 1 : 0) > room) return kOverflow;
            if (latch) codewords[pos++] = kTextLatch;
            codewords[pos++] = kByteShift;
            codewords[pos++] = data[j];
        } else if (end > j) {
            pos = ByteCompaction(data, j, end, pos, codewords, room);
            if (pos < 0) return kOverflow;
        }
        i = end;
        afterNumeric = false;
    }
    return pos;
}

void BCPdf417::ErrorCorrection(const int* codewords, int count, int ecCount, int* out) {
    const int level = LevelOf(ecCount);
    const Generators& generators = GeneratorPolynomials();
    const int* g = generators.coefficients.data() + generators.offset[static_cast<size_t>(level)];
    // The remainder of the data times x^k divided by the generator, highest
    // coefficient in out[0]; the check codewords are its negation.
    std::fill(out, out + ecCount, 0);
    for (int i = 0; i < count; ++i) {
        int feedback = (codewords[i] + out[0]) % kPdfPrime;
        for (int j = 0; j < ecCount - 1; ++j)
            out[j] = (out[j + 1] + kPdfPrime - feedback * g[ecCount - 1 - j] % kPdfPrime) % kPdfPrime;
        out[ecCount - 1] = (kPdfPrime - feedback * g[0] % kPdfPrime) % kPdfPrime;
    }
    for (int j = 0; j < ecCount; ++j) out[j] = (kPdfPrime - out[j]) % kPdfPrime;
}

int BCPdf417::ChooseLevel() {
    int level = m_param->ecLevel;
    const int d = m_dataCount;
    if (level < 0 || level > 8) {
        if (d <= 40)
            level = 2;
        else if (d <= 160)
            level = 3;
        else if (d <= 320)
            level = 4;
        else
            level = 5;
    }
    while (level > 0 && d + (2 << level) > kMaxCodewords) --level;
    m_param->ecLevel = level;
    m_ecCount = 2 << level;
    return BC_OK;
}

int BCPdf417::ChooseGrid() {
    BCPdf417Param& p = *m_param;
    const int n = m_dataCount + m_ecCount;
    if ((p.rows >= 1 && p.rows <= 2) || p.rows < 0) p.rows = 3;
    if (p.rows > kMaxRows) p.rows = kMaxRows;
    if (p.columns > kMaxColumns) p.columns = kMaxColumns;
    if (p.columns < 0) return BC_BAD_PARAMETER;
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
    // One spare cell at least: a grid given by one side must not fit exactly.
    auto spareFit = [&] {
        int64_t cells = static_cast<int64_t>(p.rows) * p.columns;
        return cells > n && cells <= kMaxCodewords;
    };
    if (p.rows != 0 && p.columns == 0) {
        p.columns = ceilDiv(n, p.rows);
        while (p.columns > kMaxColumns && p.rows != kMaxRows) p.columns = ceilDiv(n, ++p.rows);
        if (!spareFit()) return BC_BAD_PARAMETER;
    } else if (p.columns != 0 && p.rows == 0) {
        p.rows = std::max(ceilDiv(n, p.columns), 3);
        while (p.rows > kMaxRows && p.columns != kMaxColumns) p.rows = std::max(ceilDiv(n, ++p.columns), 3);
        if (!spareFit()) return BC_BAD_PARAMETER;
    } else {
        // The grid whose symbol is r times as wide as high, for the first r from
        // 1.5 to 5 whose row count is near the rows that ratio asks for.
        const int outside = p.compact ? 35 : 69;
        const double y = p.rowHeight;
        for (int step = 0; step < 8; ++step) {
            const double r = 1.5 + 0.5 * step;
            const bool final = step == 7;
            double root = std::sqrt(static_cast<double>(outside) * outside + 68.0 * r * n * y);
            p.columns = std::abs(static_cast<int>((root - outside) / 34.0));
            if (final) p.columns = std::clamp(p.columns, 1, kMaxColumns);
            if (p.columns < 1 || p.columns > kMaxColumns) continue;
            int wanted = std::max(static_cast<int>((17 * p.columns + outside) / (y * r)), 3);
            if (wanted > kMaxRows) continue;
            p.rows = std::max(ceilDiv(n, p.columns), 3);
            if (p.rows <= kMaxRows && (final || std::abs(wanted - p.rows) < 3)) break;
        }
        int64_t cells = static_cast<int64_t>(p.rows) * p.columns;
        if (cells < n || cells > kMaxCodewords) return BC_BAD_PARAMETER;
    }
    m_capacity = p.rows * p.columns;
    return BC_OK;
}

int BCPdf417::FitToSize() {
    BCPdf417Param& p = *m_param;
    const int resolution = m_base->resolution;
    auto mm = [&](int pixels) { return static_cast<float>(PixelsToMm(pixels, resolution)); };
    // Written so that NaN fails every comparison and is refused.
    auto within = [](float v, float low, float high) { return v >= low && v <= high; };
    if (!within(p.heightMm, mm(9), mm(225000))) return BC_BAD_PARAMETER;
    if (!(p.compact ? within(p.widthMm, mm(52), mm(272500)) : within(p.widthMm, mm(86), mm(289500))))
        return BC_BAD_PARAMETER;
    const int64_t W = MmToPixels(p.widthMm, resolution);
    const int64_t H = MmToPixels(p.heightMm, resolution);
    if (W < 1 || H < 1) return BC_BAD_PARAMETER;
    const int n = m_dataCount + m_ecCount;

    struct Choice {
        int64_t score = -1;
        int columns = 0, rows = 0, module = 0, height = 0;
    } best;
    for (int c = (n + kMaxRows - 1) / kMaxRows; c <= kSizeModeMaxColumns; ++c) {
        const int64_t w = p.compact ? (c + 2) * 17 + 1 : (c + 4) * 17 + 1;
        const int64_t m = W / w;
        if (m < 1 || m * w < 3 * W / 4) continue;
        const int64_t rows = (n + c - 1) / c;
        if (rows < 3 || rows * c > kMaxCodewords) continue;
        Choice local;
        for (int k = 1; k <= 14; ++k) {
            const int64_t h = k <= 5 ? m / k : m * (k - 5);
            if (h < 1 || rows * h < 2 * H / 3 || rows * h > H) continue;
            const int64_t t = k <= 5 ? 3 * k : std::abs(k - 8);
            const int64_t score = (W - m * w) * 6000 / W + (H - rows * h) * 1000 / H +
                                  (rows * c - n) * 1000 / (rows * c) + t * 2000 / 15;
            if (local.score < 0 || score < local.score)
                local = Choice{score, c, static_cast<int>(rows), static_cast<int>(m), static_cast<int>(h)};
        }
        if (local.score >= 0 && (best.score < 0 || local.score < best.score)) best = local;
    }
    if (best.score < 0) return BC_BAD_PARAMETER;
    p.columns = best.columns;
    p.rows = best.rows;
    p.moduleWidth = best.module;
    m_rowHeightRatio = static_cast<double>(best.height) / best.module;
    if (best.height == best.module) p.rowHeight = 1;
    m_capacity = best.rows * best.columns;
    return BC_OK;
}

int BCPdf417::ChooseSize() {
    BCPdf417Param& p = *m_param;
    if (p.rowHeight < 1 || p.rowHeight > 10) return BC_BAD_PARAMETER;
    ChooseLevel();
    if (m_dataCount + m_ecCount > kMaxCodewords) return BC_DATA_TOO_LONG;
    if (p.fitToSize) return FitToSize();
    if (p.moduleWidth < 1 || p.moduleWidth > 499 || p.moduleWidth * p.rowHeight < 3) return BC_BAD_PARAMETER;
    m_rowHeightRatio = p.rowHeight;
    return ChooseGrid();
}

int BCPdf417::Encode() {
    const int length = m_base->length;
    if (length < 1) return BC_BAD_PARAMETER;
    if (length > 2712) return BC_DATA_TOO_LONG;
    if (length < 3 || length > kMaxData) return BC_BAD_PARAMETER;
    const uint8_t* data = m_base->data;
    if ((data[0] != '@' && data[0] != '#') || data[length - 1] != ';') return BC_BAD_PARAMETER;

    m_codewords.fill(0);
    m_dataCount = Compact(data, length, m_codewords.data(), kRoom);
    if (m_dataCount < 0) return BC_BAD_PARAMETER;
    if (int result = ChooseSize(); result != BC_OK) return result;

    const int dataEnd = m_capacity - m_ecCount;
    std::fill(m_codewords.begin() + m_dataCount, m_codewords.begin() + dataEnd, kPad);
    m_codewords[0] = dataEnd;
    ErrorCorrection(m_codewords.data(), dataEnd, m_ecCount, m_codewords.data() + dataEnd);
    return Render();
}

int BCPdf417::Render() {
    const BCPdf417Param& p = *m_param;
    const int rows = p.rows, columns = p.columns, level = p.ecLevel;
    const bool compact = p.compact != 0;
    m_rowWidth = compact ? (columns + 2) * 17 + 1 : (columns + 4) * 17 + 1;
    m_stride = (m_rowWidth + 7) / 8;
    std::unique_ptr<uint8_t[]> matrix(new (std::nothrow) uint8_t[static_cast<size_t>(m_stride) * rows]());
    if (!matrix) return BC_NO_MEMORY;

    const auto& patterns = pdf417::Patterns();
    for (int r = 0; r < rows; ++r) {
        const int cluster = r % 3;
        const auto& table = patterns[static_cast<size_t>(cluster)];
        const int x = 30 * (r / 3);
        int left = 0, right = 0;
        switch (cluster) {
            case 0:
                left = x + (rows - 1) / 3;
                right = x + columns - 1;
                break;
            case 1:
                left = x + 3 * level + (rows - 1) % 3;
                right = x + (rows - 1) / 3;
                break;
            default:
                left = x + columns - 1;
                right = x + 3 * level + (rows - 1) % 3;
                break;
        }
        // The symbol's first row is stored last: the picture's rows go bottom-up.
        RowWriter out(matrix.get() + static_cast<size_t>(rows - 1 - r) * m_stride);
        out.Put(pdf417::kStartPattern, pdf417::kStartModules);
        out.Put(table[static_cast<size_t>(left)], 17);
        for (int c = 0; c < columns; ++c) out.Put(table[static_cast<size_t>(m_codewords[r * columns + c])], 17);
        if (compact) {
            out.Put(1, 1);
        } else {
            out.Put(table[static_cast<size_t>(right)], 17);
            out.Put(pdf417::kStopPattern, pdf417::kStopModules);
        }
        out.Flush();
    }
    const int rowHeight = static_cast<int>(p.moduleWidth * m_rowHeightRatio + 0.5);
    BCBitmapWriter writer;
    writer.SetMatrix(matrix.get(), m_rowWidth, rows, p.moduleWidth, rowHeight);
    return writer.Render(m_output);
}
