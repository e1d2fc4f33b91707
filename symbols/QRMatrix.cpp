// The module matrix of a QR Code symbol: function patterns, codeword placement,
// mask, format and version information, and the packed matrix for the writer.
#include "symbols/BitmapWriter.h"
#include "symbols/QRCode.h"
#include "symbols/QRTables.h"
#include "symbols/Untraced.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

void DrawFinder(BCQRMatrix& m, int top, int left) {
    // The 7 x 7 pattern and its light separator, clipped at the symbol's edges.
    for (int dr = -1; dr <= 7; ++dr)
        for (int dc = -1; dc <= 7; ++dc) {
            int r = top + dr, c = left + dc;
            if (r < 0 || c < 0 || r >= m.size || c >= m.size) continue;
            int ring = std::max(std::abs(dr - 3), std::abs(dc - 3));
            m.SetFunction(r, c, ring != 2 && ring != 4);
        }
}

}  // namespace

bool BCQRMatrix::Allocate(int side) {
    try {
        cells.assign(static_cast<size_t>(side) * side * 2, 0);
    } catch (const std::bad_alloc&) {
        cells.clear();
        size = 0;
        return false;
    }
    size = side;
    return true;
}

void BCQRCode::DrawFunctionPatterns(BCQRMatrix& m, int version) {
    const int size = m.size;
    DrawFinder(m, 0, 0);
    DrawFinder(m, 0, size - 7);
    DrawFinder(m, size - 7, 0);
    for (int i = 0; i < size; ++i) {
        if (!m.Function(6, i)) m.SetFunction(6, i, i % 2 == 0);
        if (!m.Function(i, 6)) m.SetFunction(i, 6, i % 2 == 0);
    }
    if (version >= 7)
        for (int i = 0; i < 6; ++i)
            for (int j = size - 11; j < size - 8; ++j) {
                m.SetFunction(i, j, false);
                m.SetFunction(j, i, false);
            }
    // The format areas beside the finders, reserved light until the mask is known.
    for (int i = 0; i <= 8; ++i) {
        if (!m.Function(8, i)) m.SetFunction(8, i, false);
        if (!m.Function(i, 8)) m.SetFunction(i, 8, false);
    }
    for (int i = 0; i < 8; ++i) {
        m.SetFunction(8, size - 1 - i, false);
        m.SetFunction(size - 1 - i, 8, false);
    }
    m.SetFunction(size - 8, 8, true);

    // Alignment patterns everywhere but where they would overlap a finder.
    const qrtables::AlignmentCentres a = qrtables::Alignment(version);
    for (int i = 0; i < a.count; ++i)
        for (int j = 0; j < a.count; ++j) {
            int r = a.at[i], c = a.at[j];
            if (m.Function(r - 2, c - 2) || m.Function(r - 2, c + 2) || m.Function(r + 2, c - 2) ||
                m.Function(r + 2, c + 2))
                continue;
            for (int dr = -2; dr <= 2; ++dr)
                for (int dc = -2; dc <= 2; ++dc)
                    m.SetFunction(r + dr, c + dc, std::max(std::abs(dr), std::abs(dc)) != 1);
        }
}

void BCQRCode::PlaceCodewords(BCQRMatrix& m, const BCQRSymbol& symbol) {
    const int size = m.size;
    int bit = 0;
    for (int right = size - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;  // the vertical timing pattern
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < size; ++step) {
            const int row = upward ? size - 1 - step : step;
            for (int k = 0; k < 2; ++k) {
                const int col = right - k;
                if (m.Function(row, col)) continue;
                bool dark = false;  // remainder bits stay light
                if (bit < symbol.bitCount)
                    dark = (symbol.codewords[static_cast<size_t>(bit >> 3)] >> (7 - (bit & 7))) & 1;
                m.cells[m.Index(row, col)] = dark;
                ++bit;
            }
        }
    }
}

namespace {

template <int Mask>
GLYPHOR_UNTRACED void MaskWith(BCQRMatrix& m) {
    uint8_t* cell = m.cells.data();
    for (int i = 0; i < m.size; ++i)
        for (int j = 0; j < m.size; ++j, cell += 2)
            if (BCQRCode::MaskHolds(Mask, i, j)) cell[0] ^= cell[1] ^ 1;  // function modules keep their value
}

// Adds trunc(run / 5) for every maximal run of one colour among `count`
// modules `stride` bytes apart.
GLYPHOR_UNTRACED int RunTerm(const uint8_t* cell, int count, int stride) {
    int total = 0, run = 1;
    uint8_t previous = cell[0];
    for (int k = 1; k < count; ++k) {
        const uint8_t current = cell[static_cast<ptrdiff_t>(k) * stride];
        const bool same = current == previous;
        const int ended = run / 5;
        total += same ? 0 : ended;
        run = same ? run + 1 : 1;
        previous = current;
    }
    return total + run / 5;
}

}  // namespace

void BCQRCode::ApplyMask(BCQRMatrix& m, int mask) {
    switch (mask) {
        case 0: MaskWith<0>(m); break;
        case 1: MaskWith<1>(m); break;
        case 2: MaskWith<2>(m); break;
        case 3: MaskWith<3>(m); break;
        case 4: MaskWith<4>(m); break;
        case 5: MaskWith<5>(m); break;
        case 6: MaskWith<6>(m); break;
        case 7: MaskWith<7>(m); break;
        default: break;
    }
}

int BCQRCode::FormatBits(int level, int mask) {
    static constexpr int kLevelBits[4] = {1, 0, 3, 2};  // L, M, Q, H
    const int data = kLevelBits[level] << 3 | mask;
    int rem = data << 10;
    for (int i = 14; i >= 10; --i)
        if (rem & (1 << i)) rem ^= 0x537 << (i - 10);
    return (data << 10 | rem) ^ 0x5412;
}

int BCQRCode::VersionBits(int version) {
    int rem = version << 12;
    for (int i = 17; i >= 12; --i)
        if (rem & (1 << i)) rem ^= 0x1F25 << (i - 12);
    return version << 12 | rem;
}

void BCQRCode::DrawFormat(BCQRMatrix& m, int level, int mask) {
    const int bits = FormatBits(level, mask);
    const int size = m.size;
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    // Beside the top-left finder: down column 8, then along row 8 to the left.
    for (int i = 0; i <= 5; ++i) m.SetFunction(i, 8, bit(i));
    m.SetFunction(7, 8, bit(6));
    m.SetFunction(8, 8, bit(7));
    m.SetFunction(8, 7, bit(8));
    for (int i = 9; i < 15; ++i) m.SetFunction(8, 14 - i, bit(i));
    // The copy split between the other two finders.
    for (int i = 0; i < 8; ++i) m.SetFunction(8, size - 1 - i, bit(i));
    for (int i = 8; i < 15; ++i) m.SetFunction(size - 15 + i, 8, bit(i));
    m.SetFunction(size - 8, 8, true);
}

void BCQRCode::DrawVersion(BCQRMatrix& m, int version) {
    if (version < 7) return;
    const int bits = VersionBits(version);
    for (int i = 0; i < 18; ++i) {
        const bool dark = ((bits >> i) & 1) != 0;
        const int a = m.size - 11 + i % 3, b = i / 3;
        m.SetFunction(b, a, dark);
        m.SetFunction(a, b, dark);
    }
}

GLYPHOR_UNTRACED void BCQRCode::ScoreTerms(const BCQRMatrix& m, int& runs, int& balance) {
    const int size = m.size;
    const uint8_t* cells = m.cells.data();
    runs = 0;
    for (int line = 0; line < size; ++line) {
        runs += RunTerm(cells + static_cast<ptrdiff_t>(line) * size * 2, size, 2);
        runs += RunTerm(cells + static_cast<ptrdiff_t>(line) * 2, size, size * 2);
    }
    long dark = 0;
    for (size_t i = 0; i < m.cells.size(); i += 2) dark += cells[i];
    const long percent = 100 * dark / (static_cast<long>(size) * size);
    balance = static_cast<int>(10 * std::labs(percent - 50));
}

int BCQRCode::ChooseMask(const BCQRSymbol& symbol, const BCQRMatrix& matrix) {
    BCQRMatrix copy;
    if (!copy.Allocate(matrix.size)) return BC_NO_MEMORY;
    int best = 0, bestScore = 0;
    for (int mask = 0; mask < 8; ++mask) {
        copy.cells = matrix.cells;  // same size: no new allocation
        ApplyMask(copy, mask);
        DrawFormat(copy, symbol.level, mask);
        DrawVersion(copy, symbol.version + 1);
        ScoreTerms(copy, m_maskRuns[mask], m_maskBalance[mask]);
        const int score = m_maskRuns[mask] + m_maskBalance[mask];
        if (mask == 0 || score < bestScore) {
            best = mask;
            bestScore = score;
        }
    }
    return best;
}

void BCQRCode::Pack(const BCQRMatrix& m, std::vector<uint8_t>& packed) {
    const int size = m.size;
    const int rowBytes = (size + 7) / 8;
    packed.assign(static_cast<size_t>(rowBytes) * size, 0);
    for (int stored = 0; stored < size; ++stored) {
        const int row = size - 1 - stored;
        uint8_t* out = packed.data() + static_cast<size_t>(stored) * rowBytes;
        for (int col = 0; col < size; ++col)
            if (m.Dark(row, col)) out[col >> 3] |= static_cast<uint8_t>(0x80 >> (col & 7));
    }
}

int BCQRCode::BuildMatrix(BCQRSymbol& symbol) {
    if (symbol.level < 0 || symbol.level > 3 || symbol.mask < 0 || symbol.mask > 8 || symbol.version < 0 ||
        symbol.version >= qrtables::kVersions)
        return BC_ENCODE_FAILED;
    const int version = symbol.version + 1;
    std::vector<uint8_t> packed;
    {
        BCQRMatrix m;
        if (!m.Allocate(qrtables::Size(version))) return BC_NO_MEMORY;
        DrawFunctionPatterns(m, version);
        PlaceCodewords(m, symbol);
        symbol.codewords = std::vector<uint8_t>();
        if (symbol.mask == 8) {
            const int chosen = ChooseMask(symbol, m);
            if (chosen < 0) return chosen;
            symbol.mask = chosen;
        }
        ApplyMask(m, symbol.mask);
        DrawFormat(m, symbol.level, symbol.mask);
        DrawVersion(m, version);
        try {
            Pack(m, packed);
        } catch (const std::bad_alloc&) {
            return BC_NO_MEMORY;
        }
    }
    const int size = qrtables::Size(version);
    BCBitmapWriter writer;
    writer.SetMatrix(packed.data(), size, size, m_param.moduleSize, m_param.moduleSize);
    return writer.Render(m_output);
}
