// Han Xin Code symbol: finders, alignment structure, function information,
// data placement, mask choice and the BMP image.
#include "symbols/BmpBytes.h"
#include "symbols/GaloisField.h"
#include "symbols/HanXin.h"
#include "symbols/Untraced.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <new>

namespace {

// Colours while a symbol is being drawn; DrawMatrix turns them into 1 for dark and 0 for the rest
// at the end. kUnset marks modules without a colour yet and also the light modules of the
// alignment structure. Score compares raw values, so 255 beside a 1 ends a run; merging the two
// values could change which mask wins.
constexpr uint8_t kDark = 0, kLight = 1, kUnset = 255;

// Counts the entries of kFirst that the version has reached, which is the number of alignment
// steps along a side: 0 for versions 1..3, 1 for 4..10, and 3 for version 24, which has passed 4,
// 11 and 22 but not 32. The entry 85 stops the loop for version 84, so the version must not exceed
// 84.
int StepCount(int version) {
    static constexpr int kFirst[] = {4, 11, 22, 32, 41, 49, 58, 66, 75, 83, 85};
    int m = 0;
    while (version >= kFirst[m]) ++m;
    return m;
}

// The length of an alignment step in modules. The table begins at version 4, so version 24 reads
// entry 20 and gets 17. Versions 1..3 have no alignment structure and get 0.
int Spacing(int version) {
    static constexpr int kK[81] = {
        14, 14, 16, 17, 18, 19, 20,                          // 4..10
        14, 15, 16, 16, 17, 17, 18, 19, 20, 20, 21,          // 11..21
        16, 17, 17, 18, 18, 19, 19, 20, 20, 21,              // 22..31
        17, 17, 18, 18, 19, 19, 19, 20, 20,                  // 32..40
        17, 17, 18, 18, 18, 19, 19, 19,                      // 41..48
        17, 17, 18, 18, 18, 18, 19, 19, 19,                  // 49..57
        17, 17, 18, 18, 18, 18, 19, 19,                      // 58..65
        17, 17, 17, 18, 18, 18, 18, 19, 19,                  // 66..74
        17, 17, 17, 18, 18, 18, 18, 18,                      // 75..82
        17, 17,                                              // 83, 84
    };
    return version >= 4 ? kK[version - 4] : 0;
}

// The upper-left finder, row by row, '#' dark.
constexpr const char* kFinder[7] = {"#######", "#......", "#.#####", "#.#....", "#.#.###", "#.#.###", "#.#.###"};

// Function modules of one version: the matrix with its fixed colours and the
// reserved flags.
struct Layout {
    int size;
    // References to the caller's vectors: drawing here changes the symbol's own matrix and
    // reserved flags, so both must already have size * size entries.
    std::vector<uint8_t>& m;
    std::vector<uint8_t>& reserved;
    void Dark(int x, int y) {
        m[static_cast<size_t>(y) * size + x] = kDark;
        reserved[static_cast<size_t>(y) * size + x] = 1;
    }
    // A light function module; never over a dark one.
    void Light(int x, int y) {
        // Callers let light lines run one module past the symbol, so they are clipped here. Dark
        // has no such check and needs coordinates inside the symbol.
        if (x < 0 || y < 0 || x >= size || y >= size) return;
        size_t at = static_cast<size_t>(y) * size + x;
        // Leaving dark modules alone lets light borders cross dark lines in either drawing order,
        // as Dark overwrites whatever it finds.
        if (m[at] != kDark) m[at] = kUnset;
        reserved[at] = 1;
    }
    void DarkRow(int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x) Dark(x, y);
    }
    void DarkColumn(int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) Dark(x, y);
    }
    void LightRow(int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x) Light(x, y);
    }
    void LightColumn(int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) Light(x, y);
    }
    // A dark edge module with its five light neighbours inside the symbol;
    // (dx, dy) points inward.
    void Assistant(int x, int y, int dx, int dy) {
        Dark(x, y);
        // The edge runs across the inward direction. On the top edge at (17, 0) with (dx, dy) =
        // (0, 1), ax is 1, so the light modules are (16, 0), (18, 0) and (16..18, 1).
        const int ax = dy != 0 ? 1 : 0, ay = dx != 0 ? 1 : 0;  // along the edge
        Light(x - ax, y - ay);
        Light(x + ax, y + ay);
        for (int s = -1; s <= 1; ++s) Light(x + dx + s * ax, y + dy + s * ay);
    }
};

// The side of version 84: 21 + 2 * 84. It is also the row stride of the mask table, whatever the
// size of the symbol that reads it.
constexpr int kLargest = 189;

// The three mask patterns over the largest symbol (they depend on the row and
// column alone), bit p for pattern p.
struct MaskTable {
    std::vector<uint8_t> patterns;
    MaskTable() : patterns(static_cast<size_t>(kLargest) * kLargest) {}
};

}  // namespace

// Built on first use; the patterns take divisions that would otherwise run for
// every module of every symbol.
static const MaskTable& Masks();

// The count does not depend on the edge lines, because DrawAlignment reserves the same modules
// with and without them.
int BCHanXin::CountFreeModules(int version) {
    return static_cast<int>(LayoutOf(version, kImageVariant.edgeLines)->free.size());
}

// Empty until a symbol has been drawn. The reference points into the layout this object holds, so
// it should not be kept across the next Make.
const std::vector<int>& BCHanXin::FreePositions() const {
    static const std::vector<int> none;
    return m_layout ? m_layout->free : none;
}

std::shared_ptr<const BCHanXin::FunctionLayout> BCHanXin::LayoutOf(int version, bool edgeLines) {
    // Symbols use few versions; the bound only keeps the table small when many are made.
    constexpr size_t kKept = 16;
    static std::mutex lock;
    static std::map<int, std::shared_ptr<const FunctionLayout>> layouts;
    // Both variants of a version need their own entry: version 24 has key 49 with edge lines and
    // 48 without.
    const int key = version * 2 + (edgeLines ? 1 : 0);
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = layouts.find(key);
        if (found != layouts.end()) return found->second;
    }
    // The layout is drawn on a scratch object outside the lock, so a slow build does not hold up
    // other threads. Two threads may then build the same layout; emplace keeps the one stored
    // first, and both return that one.
    BCHanXin probe;
    probe.m_variant.edgeLines = edgeLines;
    probe.m_version = version;
    probe.m_size = 21 + 2 * version;
    const size_t modules = static_cast<size_t>(probe.m_size) * probe.m_size;
    probe.m_matrix.assign(modules, kUnset);
    probe.m_reserved.assign(modules, 0);
    probe.PlaceFinders();
    probe.DrawAlignment();
    auto layout = std::make_shared<FunctionLayout>();
    const MaskTable& table = Masks();
    layout->free.reserve(modules);
    layout->flips.reserve(modules);
    for (int row = 0; row < probe.m_size; ++row) {
        for (int column = 0; column < probe.m_size; ++column) {
            const size_t at = static_cast<size_t>(row) * probe.m_size + column;
            // Reserved modules take no data. The rest are collected row by row, and this order is
            // the order in which PlaceData consumes codeword bits, so free and flips must stay
            // parallel.
            if (probe.m_reserved[at]) continue;
            layout->free.push_back(static_cast<int>(at));
            layout->flips.push_back(table.patterns[static_cast<size_t>(row) * kLargest + column]);
        }
    }
    layout->matrix = std::move(probe.m_matrix);
    std::lock_guard<std::mutex> guard(lock);
    // Dropping the table is harmless to symbols already drawn, since each holds its layout through
    // a shared pointer.
    if (layouts.size() >= kKept) layouts.clear();
    return layouts.emplace(key, std::move(layout)).first->second;
}

void BCHanXin::PlaceFinders() {
    const int s = m_size;
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            auto value = [](bool dark) { return dark ? kDark : kLight; };
            // The upper-left finder is copied as it stands, the upper-right and lower-left ones
            // are mirrored left to right, and the lower-right one is turned by 180 degrees. Row 1,
            // "#......", thus becomes "......#" in the upper-right corner.
            m_matrix[static_cast<size_t>(r) * s + c] = value(kFinder[r][c] == '#');
            m_matrix[static_cast<size_t>(r) * s + (s - 7 + c)] = value(kFinder[r][6 - c] == '#');
            m_matrix[static_cast<size_t>(s - 7 + r) * s + c] = value(kFinder[r][6 - c] == '#');
            m_matrix[static_cast<size_t>(s - 7 + r) * s + (s - 7 + c)] = value(kFinder[6 - r][6 - c] == '#');
        }
    }
    // The corner regions: finder, separator and function information.
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            // Nine modules a side, two more than the finder. Row and column 7 stay unset and end
            // up light; row and column 8 are filled later by PlaceFunctionInfo.
            m_reserved[static_cast<size_t>(r) * s + c] = 1;
            m_reserved[static_cast<size_t>(r) * s + (s - 9 + c)] = 1;
            m_reserved[static_cast<size_t>(s - 9 + r) * s + c] = 1;
            m_reserved[static_cast<size_t>(s - 9 + r) * s + (s - 9 + c)] = 1;
        }
    }
}

void BCHanXin::DrawAlignment() {
    const int size = m_size;
    const int m = StepCount(m_version);
    const int k = Spacing(m_version);
    Layout a{size, m_matrix, m_reserved};
    if (m == 0) return;
    if (m == 1) {
        // One step: a dark row and a dark column of k + 1 modules meet at (k, y). In version 4,
        // with size 29 and k 14, they meet at (14, 14), the row running to the left edge and the
        // column to the bottom.
        const int y = size - 1 - k;
        a.DarkRow(y, 0, k);
        a.DarkColumn(k, y, size - 1);
        if (m_variant.edgeLines) {
            a.DarkColumn(0, 9, y - 1);
            a.DarkRow(size - 1, k + 1, size - 10);
        } else {
            // Reserved all the same: the data takes the same modules.
            a.LightColumn(0, 9, y - 1);
            a.LightRow(size - 1, k + 1, size - 10);
        }
        a.Assistant(k, 0, 0, 1);
        a.Assistant(size - 1, y, -1, 0);
        a.LightRow(y + 1, 0, k - 1);
        a.LightColumn(k - 1, y + 1, size - 1);
        return;
    }
    // The steps are measured from the right for columns and from the top for rows, so the
    // remainder r falls at the left and at the bottom. Version 24 has size 69, m 3 and k 17: r is
    // 18, X is 17, 34, 51, 68 and Y is 0, 17, 34, 51, 68.
    const int r = size - m * k;
    std::vector<int> X(static_cast<size_t>(m) + 1), Y(static_cast<size_t>(m) + 2);
    for (int j = 0; j <= m; ++j) X[static_cast<size_t>(j)] = r - 1 + j * k;
    for (int i = 0; i <= m; ++i) Y[static_cast<size_t>(i)] = i * k;
    Y[static_cast<size_t>(m) + 1] = size - 1;
    auto x = [&X](int j) { return X[static_cast<size_t>(j)]; };
    auto y = [&Y](int i) { return Y[static_cast<size_t>(i)]; };

    for (int j = 0; j <= m - 1; ++j) {
        for (int i = 0; i <= m; ++i) {
            // Draws every other segment, so that the dark lines form staircases instead of a full
            // grid. The difference can be negative, which is why the remainder is compared with 0
            // and not with 1.
            if ((i - j - m) % 2 != 0) continue;
            a.DarkColumn(x(j), y(i), y(i + 1));
            a.LightColumn(x(j) - 1, y(i), y(i + 1) + 1);
        }
    }
    for (int p = 1; p <= m; ++p) {
        for (int j = -1; j <= m - 1; ++j) {
            if ((j + p + m + 1) % 2 != 0) continue;
            // Index -1 stands for the segment between the left edge and the first column, for
            // which X has no entry.
            const int from = j < 0 ? 0 : x(j);
            a.DarkRow(y(p), from, x(j + 1));
            a.LightRow(y(p) + 1, from, x(j + 1));
        }
    }
    // Top edge: where a dark column reaches row 0, a dark edge line leads up to it; at the other
    // steps a single assistant module is set. In version 24 that gives assistants at columns 17
    // and 51 and a line from 19 to 34. The line starts two modules after the previous step to
    // leave that assistant's light neighbour free, or at 9, just past the corner region.
    for (int j = 0; j <= m - 1; ++j) {
        if ((m - j) % 2 == 0) {
            const int from = j == 0 ? 9 : x(j - 1) + 2;
            a.DarkRow(0, from, x(j));
            a.LightRow(1, from, x(j));
        } else {
            a.Assistant(x(j), 0, 0, 1);
        }
    }
    // The left edge follows the same rule, with the lines ending at the rows that reach column 0:
    // in version 24, rows 9..17 and 36..51, with an assistant at row 34.
    for (int p = 1; p <= m; ++p) {
        if ((m - p) % 2 == 0) a.DarkColumn(0, p == 1 ? 9 : y(p - 1) + 2, y(p));
        else a.Assistant(0, y(p), 1, 0);
    }
    // On the right edge the dark rows arrive at even steps, and the line leaves downwards from
    // them. It stops two modules before the next assistant, or at size - 10, the last module
    // before the corner region.
    for (int p = 1; p <= m; ++p) {
        if (p % 2 == 0) {
            const int to = p < m ? y(p + 1) - 2 : size - 10;
            a.DarkColumn(size - 1, y(p), to);
            a.LightColumn(size - 2, y(p), to);
        } else {
            a.Assistant(size - 1, y(p), -1, 0);
        }
    }
    // The bottom edge mirrors this, with dark columns arriving at even j and the line running to
    // the right.
    for (int j = 0; j <= m - 1; ++j) {
        if (j % 2 == 0) a.DarkRow(size - 1, x(j), j < m - 1 ? x(j + 1) - 2 : size - 10);
        else a.Assistant(x(j), size - 1, 0, -1);
    }
}

std::vector<int> BCHanXin::FunctionInfoBits(int mask) const {
    // Version, level index and mask are packed into three 4-bit symbols. Version 24, level index 1
    // and mask 2 give 44 * 16 + 4 + 2 = 710, that is 2, 12, 6. Four check symbols over GF(16)
    // follow, then six fixed bits: 28 + 6 = 34, exactly what PlaceFunctionInfo reads.
    const int value = (m_version + 20) << 4 | m_level << 2 | mask;
    int symbols[7] = {value >> 8 & 15, value >> 4 & 15, value & 15};
    const glyphor::GaloisField& gf16 = glyphor::Field(4, 19);
    gf16.Remainder(symbols, 3, gf16.GeneratorLogs(4), symbols + 3);
    std::vector<int> bits;
    for (int s : symbols)
        for (int b = 3; b >= 0; --b) bits.push_back(s >> b & 1);
    for (int b : {1, 0, 1, 0, 1, 0}) bits.push_back(b);
    return bits;
}

void BCHanXin::PlaceFunctionInfo(int mask) {
    const int s = m_size;
    const std::vector<int> f = FunctionInfoBits(mask);
    auto put = [this, s](int x, int y, int bit) { m_matrix[static_cast<size_t>(y) * s + x] = bit ? kDark : kLight; };
    // Bits 0..16 run along row 8 and then up column 8 around the upper-left finder, with a copy
    // turned by 180 degrees at the lower right. Bits 17..33 go round the upper-right finder in the
    // same way, with their copy at the lower left.
    for (int i = 0; i <= 8; ++i) {
        put(i, 8, f[static_cast<size_t>(i)]);
        put(s - 1 - i, s - 9, f[static_cast<size_t>(i)]);
    }
    for (int i = 0; i <= 7; ++i) {
        put(8, 7 - i, f[static_cast<size_t>(9 + i)]);
        put(s - 9, s - 8 + i, f[static_cast<size_t>(9 + i)]);
    }
    for (int i = 0; i <= 8; ++i) {
        put(s - 9, i, f[static_cast<size_t>(17 + i)]);
        put(8, s - 1 - i, f[static_cast<size_t>(17 + i)]);
    }
    for (int i = 0; i <= 7; ++i) {
        put(s - 8 + i, 8, f[static_cast<size_t>(26 + i)]);
        put(7 - i, s - 9, f[static_cast<size_t>(26 + i)]);
    }
}

GLYPHOR_UNTRACED void BCHanXin::PlaceData(int pattern, bool invert) {
    // Pointers rather than indexing: this runs for every module of every mask.
    const FunctionLayout& layout = *m_layout;
    const size_t count = layout.free.size();
    // Bits beyond the free modules are dropped; if there are fewer bits, the loop after the data
    // fills the remaining modules without masking them.
    const size_t n = std::min(m_codewordBits.size(), count);
    const int* free = layout.free.data();
    const uint8_t* flips = layout.flips.data();
    const uint8_t* bits = m_codewordBits.data();
    uint8_t* matrix = m_matrix.data();
    // With `invert` a data bit 1 becomes 0, which is kDark, unless the mask flips it. The trial
    // passes leave it at 1, so Score sees the data in the opposite colours to the finished symbol.
    const uint8_t one = invert ? 1 : 0;
    for (size_t t = 0; t < n; ++t)
        matrix[free[t]] = static_cast<uint8_t>((bits[t] ^ one) ^ ((flips[t] >> pattern) & 1));
    for (size_t t = n; t < count; ++t) matrix[free[t]] = 0;
}

static const MaskTable& Masks() {
    // Pattern 0 inverts nothing, so its bit stays clear and the loop starts at 1. At row 0, column
    // 2, patterns 1 and 3 hold and pattern 2 does not, which gives the byte 10.
    static const MaskTable table = [] {
        MaskTable t;
        for (int row = 0; row < kLargest; ++row)
            for (int column = 0; column < kLargest; ++column)
                for (int p = 1; p < 4; ++p)
                    if (BCHanXin::MaskHolds(p, row, column))
                        t.patterns[static_cast<size_t>(row) * kLargest + column] |= static_cast<uint8_t>(1 << p);
        return t;
    }();
    return table;
}

bool BCHanXin::MaskHolds(int pattern, int row, int column) {
    // The formulas count from 1, which also keeps i % j and j % i from dividing by zero.
    const int i = row + 1, j = column + 1;
    switch (pattern) {
        case 1: return (i + j) % 2 == 0;
        case 2: return ((i + j) % 3 + j % 3) % 2 == 0;
        case 3: return (i % j + j % i + i % 3 + j % 3) % 2 == 0;
        default: return false;
    }
}

GLYPHOR_UNTRACED int BCHanXin::Score(int* finderLike) const {
    const int s = m_size;
    int finder = 0;
    long longRuns = 0;
    // A line has at most 189 modules and so at most 189 runs.
    int runs[190];
    const uint8_t* matrix = m_matrix.data();
    for (int line = 0; line < 2 * s; ++line) {
        // A row, or a column read down.
        const uint8_t* first = line < s ? matrix + static_cast<size_t>(line) * s : matrix + (line - s);
        const size_t step = line < s ? 1 : static_cast<size_t>(s);
        // Without a branch a module, which the near-random data would mispredict:
        // the length so far is written on every module and kept where the run ends.
        int count = 0;
        int start = 0;
        uint8_t last = first[0];
        for (int t = 1; t < s; ++t) {
            const uint8_t v = first[static_cast<size_t>(t) * step];
            const int changed = v != last;
            // Modules 1, 1, 0 write length 1 and then 2 into runs[0]; the change moves count to 1
            // and start to 2, and the last run is closed after the loop with length 1.
            runs[count] = t - start;
            count += changed;
            start = changed ? t : start;
            last = v;
        }
        runs[count++] = s - start;
        // Runs of four or more equal modules add their whole length, weighted by 4 at the end: a
        // run of 5 costs 20, a run of 3 nothing.
        for (int t = 0; t < count; ++t) longRuns += runs[t] > 3 ? runs[t] : 0;
        for (int t = 0; t < count - 4;) {
            const int* r = runs + t;
            // Run lengths in the ratio 1:1:1:1:3, at any scale, such as 2, 2, 2, 2, 6. A match
            // skips its five runs and the one after. The second scan looks for 3:1:1:1:1 on its
            // own, so runs 1, 1, 1, 1, 3, 1, 1, 1, 1 cost 100.
            if (r[0] == r[1] && r[1] == r[2] && r[2] == r[3] && r[4] == 3 * r[0]) {
                finder += 50;
                t += 6;
            } else {
                ++t;
            }
        }
        for (int t = 0; t < count - 4;) {
            const int* r = runs + t;
            if (r[0] == 3 * r[1] && r[1] == r[2] && r[2] == r[3] && r[3] == r[4]) {
                finder += 50;
                t += 6;
            } else {
                ++t;
            }
        }
    }
    *finderLike = finder;
    // The 12 is the same for every pattern, so it shifts the reported scores but not the choice.
    return finder + static_cast<int>(4 * longRuns + 12);
}

int BCHanXin::BuildMatrix() {
    m_scores.clear();
    m_finderScores.clear();
    int result = EncodeCodewords();
    if (result != 0) return result;

    // The matrix of an earlier symbol stays when this one cannot be completed.
    std::vector<uint8_t> previous;
    // Swapping allocates nothing, so the old matrix can be put back even when memory has run out.
    // The size goes back with it, because readers index the matrix by m_size.
    previous.swap(m_matrix);
    const int previousSize = m_size;
    try {
        DrawMatrix();
    } catch (...) {
        m_matrix.swap(previous);
        m_size = previousSize;
        throw;
    }
    return 0;
}

void BCHanXin::DrawMatrix() {
    m_size = 21 + 2 * m_version;
    m_layout = LayoutOf(m_version, m_variant.edgeLines);
    // A copy, since the layout is shared with other symbols and must stay unchanged.
    m_matrix = m_layout->matrix;
    if (m_param.maskPattern != 0) {
        m_mask = m_param.maskPattern - 1;
    } else {
        int best = std::numeric_limits<int>::max();
        // The trials need no reset in between: each pass overwrites the function information and
        // every free module. The function information is placed before scoring because it holds
        // the mask number and counts towards the penalty.
        for (int p = 0; p < 4; ++p) {
            PlaceFunctionInfo(p);
            PlaceData(p, false);
            int finder = 0;
            const int score = Score(&finder);
            m_scores.push_back(score);
            m_finderScores.push_back(finder);
            // On equal scores the lower pattern number wins.
            if (score < best) {
                best = score;
                m_mask = p;
            }
        }
    }
    // Needed even if the last trial won, because the trials placed the data without inversion.
    PlaceFunctionInfo(m_mask);
    PlaceData(m_mask, true);
    // Must come last: until here 0 means dark, afterwards 1 does. Modules still unset become
    // light.
    for (uint8_t& v : m_matrix) v = v == kDark ? 1 : 0;
}

int BCHanXin::WriteBmp() {
    // Sizes in 64 bits: a module size without bound must not overflow them,
    // and an image whose byte count passes 32 bits is refused like memory.
    const int64_t width = static_cast<int64_t>(m_size) * m_param.moduleSize;
    if (width > std::numeric_limits<int32_t>::max()) return -1;
    // BMP rows are padded to four bytes: version 24 at 4 pixels a module is 276 pixels wide and
    // takes 36 bytes a row.
    const int64_t rowSize = (width + 31) / 32 * 4;
    const int64_t fileSize = bmp::kOneBitHeaderSize + rowSize * width;
    if (fileSize > std::numeric_limits<uint32_t>::max()) return -1;

    std::vector<uint8_t> row;
    // The row buffer is allocated before the image, so that a failure here leaves no image behind.
    try {
        row.assign(static_cast<size_t>(rowSize), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    uint8_t* image = glyphor::AllocateHeldImage(static_cast<size_t>(fileSize));
    if (image == nullptr) return -1;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowSize * width);
    bmp::WriteOneBitHeader(image, static_cast<int>(width), static_cast<int>(width), pixelBytes);
    // The header's palette is white, black: dark modules (bit 1) are black.
    if (m_param.darkModulesBlack == 0) {
        // Swaps the two palette entries, four bytes each from offset 54, and leaves the pixel bits
        // alone. The fourth byte of an entry is not a colour.
        std::memset(image + 54, 0, 3);
        std::memset(image + 58, 0xFF, 3);
    }
    const int module = m_param.moduleSize;
    // With a module size of 0 nothing is drawn and the file consists of the header alone.
    for (int my = 0; my < m_size && module > 0; ++my) {
        // Pixels are only ever set with OR below, so the bits of the previous module row have to
        // go first.
        std::memset(row.data(), 0, row.size());
        const uint8_t* modules = m_matrix.data() + static_cast<size_t>(my) * m_size;
        for (int mx = 0; mx < m_size; ++mx) {
            if (!modules[mx]) continue;
            // The leftmost pixel is the highest bit. At 4 pixels a module, module 3 covers pixels
            // 12..15, the low four bits of byte 1.
            for (int64_t px = static_cast<int64_t>(mx) * module; px < static_cast<int64_t>(mx + 1) * module; ++px)
                row[static_cast<size_t>(px >> 3)] |= static_cast<uint8_t>(0x80 >> (px & 7));
        }
        // Bottom-up rows: matrix row 0 is at the top of the picture.
        for (int k = 0; k < module; ++k) {
            const int64_t stored = width - 1 - (static_cast<int64_t>(my) * module + k);
            std::memcpy(image + bmp::kOneBitHeaderSize + stored * rowSize, row.data(), row.size());
        }
    }
    if (m_output) *m_output = image;
    return 0;
}
