// ECC 200 symbols from the codeword stream: size, padding, width fitting,
// Reed-Solomon blocks, module placement, alignment lines, finder and image.
#include "symbols/BitmapWriter.h"
#include "symbols/DataMatrix.h"

#include <cmath>
#include <limits>

const DataMatrixSize DataMatrixSizeTable[31] = {
    {8, 8, 10, 10, 1, 8, 8, 1, 3, 5, 3, 5},
    {10, 10, 12, 12, 1, 10, 10, 1, 5, 7, 5, 7},
    {12, 12, 14, 14, 1, 12, 12, 1, 8, 10, 8, 10},
    {14, 14, 16, 16, 1, 14, 14, 1, 12, 12, 12, 12},
    {16, 16, 18, 18, 1, 16, 16, 1, 18, 14, 18, 14},
    {18, 18, 20, 20, 1, 18, 18, 1, 22, 18, 22, 18},
    {20, 20, 22, 22, 1, 20, 20, 1, 30, 20, 30, 20},
    {22, 22, 24, 24, 1, 22, 22, 1, 36, 24, 36, 24},
    {24, 24, 26, 26, 1, 24, 24, 1, 44, 28, 44, 28},
    {14, 14, 32, 32, 4, 28, 28, 1, 62, 36, 62, 36},
    {16, 16, 36, 36, 4, 32, 32, 1, 86, 42, 86, 42},
    {18, 18, 40, 40, 4, 36, 36, 1, 114, 48, 114, 48},
    {20, 20, 44, 44, 4, 40, 40, 1, 144, 56, 144, 56},
    {22, 22, 48, 48, 4, 44, 44, 1, 174, 68, 174, 68},
    {24, 24, 52, 52, 4, 48, 48, 2, 204, 84, 102, 42},
    {14, 14, 64, 64, 16, 56, 56, 2, 280, 112, 140, 56},
    {16, 16, 72, 72, 16, 64, 64, 4, 368, 144, 92, 36},
    {18, 18, 80, 80, 16, 72, 72, 4, 456, 192, 114, 48},
    {20, 20, 88, 88, 16, 80, 80, 4, 576, 224, 144, 56},
    {22, 22, 96, 96, 16, 88, 88, 4, 696, 272, 174, 68},
    {24, 24, 104, 104, 16, 96, 96, 6, 816, 336, 136, 56},
    {18, 18, 120, 120, 36, 108, 108, 6, 1050, 408, 175, 68},
    {20, 20, 132, 132, 36, 120, 120, 8, 1304, 496, 163, 62},
    {22, 22, 144, 144, 36, 132, 132, 8, 1558, 620, 156, 62},
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 155, 62},
    {6, 16, 8, 18, 1, 6, 16, 1, 5, 7, 5, 7},
    {6, 14, 8, 32, 2, 6, 28, 1, 10, 11, 10, 11},
    {10, 24, 12, 26, 1, 10, 24, 1, 16, 14, 16, 14},
    {10, 16, 12, 36, 2, 10, 32, 1, 22, 18, 22, 18},
    {14, 16, 16, 36, 2, 14, 32, 1, 32, 24, 32, 24},
    {14, 22, 16, 48, 2, 14, 44, 1, 49, 28, 49, 28},
};

namespace {

// GF(256) over x^8 + x^5 + x^3 + x^2 + 1 with the generator 2. The antilog
// table runs twice round so that a sum of two logs needs no reduction.
struct GaloisField {
    int log[256];
    int antilog[510];
    GaloisField() {
        int v = 1;
        for (int i = 0; i < 255; ++i) {
            antilog[i] = antilog[i + 255] = v;
            log[v] = i;
            v <<= 1;
            if (v & 0x100) v ^= 301;
        }
        log[0] = 0;
    }
    int Multiply(int a, int b) const { return a && b ? antilog[log[a] + log[b]] : 0; }
};

const GaloisField& Field() {
    static const GaloisField field;
    return field;
}

}  // namespace

int BCDataMatrix::Capacity(int index) const {
    return index >= 0 && index < kSizeRows ? DataMatrixSizeTable[index].dataCodewords : 0;
}

int BCDataMatrix::FindFixedSize() const {
    if (m_param.fixedSize == 0) return -1;
    for (int i = 0; i < kSizeRows; ++i) {
        if (i == kShortBlocksIndex) continue;
        const DataMatrixSize& s = DataMatrixSizeTable[i];
        if (s.symbolRows == m_param.fixedRows && s.symbolColumns == m_param.fixedColumns) return i;
    }
    return -1;
}

int BCDataMatrix::SelectSize(int count) {
    int result = -1;
    if (m_param.rectangular != 0) {
        for (int i = kFirstRectangular; i < kSizeRows && result < 0; ++i)
            if (Capacity(i) >= count) result = i;
        if (result < 0) m_param.rectangular = 0;
    }
    if (m_param.rectangular == 0) {
        for (int i = 0; i <= k144Index && result < 0; ++i)
            if (Capacity(i) >= count) result = i;
    }
    if (m_param.fixedSize != 0) {
        // A requested size counts when it is of the chosen kind and large enough.
        int f = m_fixedIndex;
        if (f < result && result < kShortBlocksIndex) {
        } else if (f >= result && f < kShortBlocksIndex) {
            result = f;
        }
        if (f > kShortBlocksIndex && f < result) {
        } else if (result > kShortBlocksIndex && f > result) {
            result = f;
        }
    }
    return result;
}

void BCDataMatrix::Pad(std::array<uint32_t, 2180>& stream, int from, int to) const {
    constexpr int kPad = 129;
    for (int k = from; k < to; ++k) stream[k] = k == from ? kPad : Randomize253(kPad, k + 1);
}

int BCDataMatrix::FitModuleToWidth() {
    if (m_sizeIndex >= kFirstRectangular) {
        Pad(m_codewords, m_codewordCount, Capacity(m_sizeIndex));
        m_codewordCount = Capacity(m_sizeIndex);
        return 1;
    }
    int i = m_sizeIndex;
    std::array<uint32_t, 2180> copy = m_codewords;
    int unpadded = m_codewordCount;
    for (;;) {
        double px = static_cast<double>(m_resolution) * static_cast<double>(m_param.symbolWidthMm) /
                        (DataMatrixSizeTable[i].symbolColumns * 25.4) +
                    0.5;
        // A width no image could hold still gives an integer; the writer refuses it.
        px = std::fmin(px, static_cast<double>(std::numeric_limits<int>::max()));
        if (!(px >= static_cast<double>(std::numeric_limits<int>::min()))) return -1;
        int pixels = static_cast<int>(px);
        if (pixels < m_minModulePixels) return -1;
        // 144 x 144 is the largest size: there the module stays larger than the
        // upper bound rather than the symbol growing into a size that is none.
        if (m_param.growToFit == 0 || pixels <= m_maxModulePixels || i == k144Index) {
            m_param.modulePixels = pixels;
            break;
        }
        i += 1;
        Pad(copy, unpadded, Capacity(i));
    }
    if (i == m_sizeIndex) {
        Pad(m_codewords, m_codewordCount, Capacity(m_sizeIndex));
    } else {
        m_codewords = copy;
        m_sizeIndex = i;
    }
    m_codewordCount = Capacity(m_sizeIndex);
    return 1;
}

int BCDataMatrix::BuildEcc200() {
    m_sizeIndex = SelectSize(m_codewordCount);
    if (m_sizeIndex < 0) return BC_DATA_TOO_LONG;
    if (m_param.fixedSize != 0 && m_sizeIndex != m_fixedIndex) {
        m_param.fixedRows = DataMatrixSizeTable[m_sizeIndex].symbolRows;
        m_param.fixedColumns = DataMatrixSizeTable[m_sizeIndex].symbolColumns;
        return BC_BAD_PARAMETER;
    }
    if (m_param.widthMode != 1) {
        Pad(m_codewords, m_codewordCount, Capacity(m_sizeIndex));
        m_codewordCount = Capacity(m_sizeIndex);
    } else if (FitModuleToWidth() < 0) {
        return BC_BAD_PARAMETER;
    }
    int result = AddErrorCorrection();
    if (result != BC_OK) return result;
    m_rows = DataMatrixSizeTable[m_sizeIndex].symbolRows;
    m_columns = DataMatrixSizeTable[m_sizeIndex].symbolColumns;
    return BuildSymbol();
}

// The generator (x - a^1)(x - a^2)...(x - a^n) as the logs of its coefficients,
// highest power first (leaving out the leading 1); none of them is zero.
std::vector<int> BCDataMatrix::GeneratorLogs(int errorCount) {
    const GaloisField& gf = Field();
    std::vector<int> generator(static_cast<size_t>(errorCount) + 1, 0);
    generator[0] = 1;
    for (int i = 1; i <= errorCount; ++i) {
        int root = gf.antilog[i % 255];
        for (int k = i; k >= 1; --k) generator[k] = generator[k - 1] ^ gf.Multiply(generator[k], root);
        generator[0] = gf.Multiply(generator[0], root);
    }
    std::vector<int> logs(static_cast<size_t>(errorCount));
    for (int k = 0; k < errorCount; ++k) logs[k] = gf.log[generator[errorCount - 1 - k]];
    return logs;
}

int BCDataMatrix::ReedSolomonBlock(const std::vector<uint32_t>& data, int dataCount,
                                   const std::vector<int>& generatorLogs, uint32_t* out) const {
    const GaloisField& gf = Field();
    const int errorCount = static_cast<int>(generatorLogs.size());
    // The remainder of the data times x^n divided by the generator; r[0] holds
    // the highest power.
    std::vector<int> remainder(static_cast<size_t>(errorCount) + 1, 0);
    int* r = remainder.data();
    const int* g = generatorLogs.data();
    for (int i = 0; i < dataCount; ++i) {
        int feedback = static_cast<int>(data[i] & 0xFF) ^ r[0];
        for (int k = 0; k < errorCount; ++k) r[k] = r[k + 1];
        if (feedback == 0) continue;
        const int* row = gf.antilog + gf.log[feedback];
        for (int k = 0; k < errorCount; ++k) r[k] ^= row[g[k]];
    }
    for (int k = 0; k < errorCount; ++k) out[k] = static_cast<uint32_t>(r[k]);
    return 1;
}

int BCDataMatrix::AddErrorCorrection() {
    const DataMatrixSize& size = DataMatrixSizeTable[m_sizeIndex];
    const bool largest = m_sizeIndex == k144Index;
    const int blocks = largest ? 10 : size.blocks;
    const int perBlock = size.dataPerBlock + size.errorPerBlock;
    std::vector<std::vector<uint32_t>> block(static_cast<size_t>(blocks));
    for (int b = 0; b < blocks; ++b) block[b].assign(static_cast<size_t>(perBlock), 0);
    for (int i = 0; i < m_codewordCount; ++i) {
        size_t position = static_cast<size_t>(i / blocks);
        if (position < static_cast<size_t>(perBlock)) block[i % blocks][position] = m_codewords[i];
    }
    const std::vector<int> generator = GeneratorLogs(size.errorPerBlock);
    for (int b = 0; b < blocks; ++b) {
        int dataCount = largest && b >= 8 ? DataMatrixSizeTable[kShortBlocksIndex].dataPerBlock : size.dataPerBlock;
        ReedSolomonBlock(block[b], dataCount, generator, block[b].data() + dataCount);
        // The shorter blocks end one codeword early; their last slot stays zero.
        if (dataCount + size.errorPerBlock < perBlock) block[b][perBlock - 1] = 0;
    }
    int n = 0;
    for (int j = 0; j < perBlock; ++j)
        for (int b = 0; b < blocks; ++b) m_codewords[n++] = block[b][j];
    m_codewordCount = n;
    return BC_OK;
}

// The ECC 200 placement: codewords run in the diagonal "utah" shape with the
// four corner shapes and the wrap-around rules.
void BCDataMatrix::PlaceCodewords(std::vector<uint32_t>& a, int nrow, int ncol) const {
    auto PlaceModule = [&](int row, int col, int chr, int bit) {
        if (row < 0) {
            row += nrow;
            col += 4 - ((nrow + 4) % 8);
        }
        if (col < 0) {
            col += ncol;
            row += 4 - ((ncol + 4) % 8);
        }
        a[static_cast<size_t>(row) * ncol + col] = static_cast<uint32_t>(10 * chr + bit);
    };
    auto PlaceUtah = [&](int row, int col, int chr) {
        PlaceModule(row - 2, col - 2, chr, 1);
        PlaceModule(row - 2, col - 1, chr, 2);
        PlaceModule(row - 1, col - 2, chr, 3);
        PlaceModule(row - 1, col - 1, chr, 4);
        PlaceModule(row - 1, col, chr, 5);
        PlaceModule(row, col - 2, chr, 6);
        PlaceModule(row, col - 1, chr, 7);
        PlaceModule(row, col, chr, 8);
    };
    auto PlaceCorner1 = [&](int chr) {
        PlaceModule(nrow - 1, 0, chr, 1);
        PlaceModule(nrow - 1, 1, chr, 2);
        PlaceModule(nrow - 1, 2, chr, 3);
        PlaceModule(0, ncol - 2, chr, 4);
        PlaceModule(0, ncol - 1, chr, 5);
        PlaceModule(1, ncol - 1, chr, 6);
        PlaceModule(2, ncol - 1, chr, 7);
        PlaceModule(3, ncol - 1, chr, 8);
    };
    auto PlaceCorner2 = [&](int chr) {
        PlaceModule(nrow - 3, 0, chr, 1);
        PlaceModule(nrow - 2, 0, chr, 2);
        PlaceModule(nrow - 1, 0, chr, 3);
        PlaceModule(0, ncol - 4, chr, 4);
        PlaceModule(0, ncol - 3, chr, 5);
        PlaceModule(0, ncol - 2, chr, 6);
        PlaceModule(0, ncol - 1, chr, 7);
        PlaceModule(1, ncol - 1, chr, 8);
    };
    auto PlaceCorner3 = [&](int chr) {
        PlaceModule(nrow - 3, 0, chr, 1);
        PlaceModule(nrow - 2, 0, chr, 2);
        PlaceModule(nrow - 1, 0, chr, 3);
        PlaceModule(0, ncol - 2, chr, 4);
        PlaceModule(0, ncol - 1, chr, 5);
        PlaceModule(1, ncol - 1, chr, 6);
        PlaceModule(2, ncol - 1, chr, 7);
        PlaceModule(3, ncol - 1, chr, 8);
    };
    auto PlaceCorner4 = [&](int chr) {
        PlaceModule(nrow - 1, 0, chr, 1);
        PlaceModule(nrow - 1, ncol - 1, chr, 2);
        PlaceModule(0, ncol - 3, chr, 3);
        PlaceModule(0, ncol - 2, chr, 4);
        PlaceModule(0, ncol - 1, chr, 5);
        PlaceModule(1, ncol - 3, chr, 6);
        PlaceModule(1, ncol - 2, chr, 7);
        PlaceModule(1, ncol - 1, chr, 8);
    };
    auto empty = [&](int row, int col) { return a[static_cast<size_t>(row) * ncol + col] == 0; };
    int chr = 1, row = 4, col = 0;
    do {
        if (row == nrow && col == 0) PlaceCorner1(chr++);
        if (row == nrow - 2 && col == 0 && ncol % 4) PlaceCorner2(chr++);
        if (row == nrow - 2 && col == 0 && ncol % 8 == 4) PlaceCorner3(chr++);
        if (row == nrow + 4 && col == 2 && !(ncol % 8)) PlaceCorner4(chr++);
        do {
            if (row < nrow && col >= 0 && empty(row, col)) PlaceUtah(row, col, chr++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < ncol);
        row += 1;
        col += 3;
        do {
            if (row >= 0 && col < ncol && empty(row, col)) PlaceUtah(row, col, chr++);
            row += 2;
            col -= 2;
        } while (row < nrow && col >= 0);
        row += 3;
        col += 1;
    } while (row < nrow || col < ncol);
    if (empty(nrow - 1, ncol - 1)) {
        a[static_cast<size_t>(nrow) * ncol - 1] = 1;
        a[static_cast<size_t>(nrow - 1) * ncol - 2] = 1;
    }
}

// A cell on a data region's edge: every region has a solid left column and
// bottom row, a top row dark in even columns and a right column dark in odd
// rows. The regions at the symbol's edges make the finder, the others the
// alignment lines between neighbouring regions. False for a mapping cell.
bool BCDataMatrix::PatternCell(int y, int x, bool& dark) const {
    const DataMatrixSize& s = DataMatrixSizeTable[m_sizeIndex];
    int oy = y % (s.regionRows + 2), ox = x % (s.regionColumns + 2);
    if (ox == 0 || oy == s.regionRows + 1) {
        dark = true;
    } else if (oy == 0) {
        dark = x % 2 == 0;
    } else if (ox == s.regionColumns + 1) {
        dark = y % 2 == 1;
    } else {
        return false;
    }
    return true;
}

bool BCDataMatrix::CellDark(uint32_t cell) const {
    if (cell == 1) return true;
    if (cell < 10) return false;
    uint32_t n = cell / 10, bit = cell % 10;
    return n >= 1 && n <= static_cast<uint32_t>(m_codewordCount) && bit >= 1 && bit <= 8 &&
           (m_codewords[n - 1] & (0x80u >> (bit - 1))) != 0;
}

int BCDataMatrix::BuildSymbol() {
    const DataMatrixSize& s = DataMatrixSizeTable[m_sizeIndex];
    std::vector<uint32_t> mapping(static_cast<size_t>(s.mappingRows) * s.mappingColumns, 0);
    PlaceCodewords(mapping, s.mappingRows, s.mappingColumns);
    const int rowBytes = (m_columns + 7) / 8;
    std::vector<uint8_t> packed(static_cast<size_t>(rowBytes) * m_rows + 1, 0);
    for (int y = 0; y < m_rows; ++y) {
        // The first packed row is the bottom row of the symbol.
        uint8_t* out = packed.data() + static_cast<size_t>(m_rows - 1 - y) * rowBytes;
        const int my = y / (s.regionRows + 2) * s.regionRows + y % (s.regionRows + 2) - 1;
        for (int x = 0; x < m_columns; ++x) {
            bool dark;
            if (!PatternCell(y, x, dark)) {
                int mx = x / (s.regionColumns + 2) * s.regionColumns + x % (s.regionColumns + 2) - 1;
                dark = CellDark(mapping[static_cast<size_t>(my) * s.mappingColumns + mx]);
            }
            if (dark) out[x / 8] |= 0x80 >> (x % 8);
        }
    }
    return Render(packed, m_columns, m_rows);
}

int BCDataMatrix::Render(const std::vector<uint8_t>& packed, int columns, int rows) {
    BCBitmapWriter writer;
    writer.SetMatrix(packed.data(), columns, rows, m_param.modulePixels, m_param.modulePixels);
    return writer.Render(m_output);
}
