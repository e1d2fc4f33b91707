#include "symbols/Aztec.h"

#include "symbols/BitmapWriter.h"
#include "symbols/GaloisField.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int kBitsPerCode[BCAztec::kModeCount] = {5, 5, 5, 5, 4, 8};
// Latches between the character modes (rows: from Upper..Digit): cost in bits
// and the letters of the path text. After a binary run the letter U, L or M
// returns to the mode the run was shifted from, at no cost.
constexpr int kLatchCost[5][BCAztec::kModeCount] = {
    {0, 5, 5, 10, 5, 10}, {10, 0, 5, 10, 5, 10}, {5, 5, 0, 5, 10, 10}, {5, 10, 10, 0, 10, 15}, {4, 9, 9, 14, 0, 14},
};
constexpr const char* kLatchLetters[5][BCAztec::kModeCount] = {
    {"", "L", "M", "MP", "D", "B"},   {"MU", "", "M", "MP", "D", "B"},  {"U", "L", "", "P", "UD", "B"},
    {"U", "UL", "UM", "", "UD", "UB"}, {"U", "UL", "UM", "UMP", "", "UB"},
};
constexpr int kUnreached = 30000;
constexpr int kPairCrLf = 256, kPairFullStop = 257, kPairComma = 258, kPairColon = 259;
constexpr int kCharacters = 260;

// Codes + 1 of every character in every mode, and the second code of the pairs
// that take two codes in a mode (0 for none).
struct CodeTable {
    std::array<std::array<uint16_t, BCAztec::kModeCount>, kCharacters> first{};
    std::array<std::array<uint16_t, BCAztec::kModeCount>, kCharacters> second{};

    CodeTable() {
        auto set = [this](int c, int mode, int code) { first[c][mode] = static_cast<uint16_t>(code + 1); };
        set(' ', BCAztec::kUpper, 1);
        set(' ', BCAztec::kLower, 1);
        set(' ', BCAztec::kMixed, 1);
        set(' ', BCAztec::kDigit, 1);
        for (int c = 'A'; c <= 'Z'; ++c) set(c, BCAztec::kUpper, c - 'A' + 2);
        for (int c = 'a'; c <= 'z'; ++c) set(c, BCAztec::kLower, c - 'a' + 2);
        for (int c = 1; c <= 13; ++c) set(c, BCAztec::kMixed, c + 1);
        for (int c = 27; c <= 31; ++c) set(c, BCAztec::kMixed, c - 12);
        set('@', BCAztec::kMixed, 20);
        set('\\', BCAztec::kMixed, 21);
        set('^', BCAztec::kMixed, 22);
        set('_', BCAztec::kMixed, 23);
        set('`', BCAztec::kMixed, 24);
        set('|', BCAztec::kMixed, 25);
        set('~', BCAztec::kMixed, 26);
        set(127, BCAztec::kMixed, 27);
        set(kPairCrLf, BCAztec::kMixed, 14);
        second[kPairCrLf][BCAztec::kMixed] = 11 + 1;
        set('\r', BCAztec::kPunct, 1);
        for (int pair = kPairCrLf; pair <= kPairColon; ++pair) set(pair, BCAztec::kPunct, pair - kPairCrLf + 2);
        for (int c = 33; c <= 47; ++c) set(c, BCAztec::kPunct, c - 27);
        for (int c = 58; c <= 63; ++c) set(c, BCAztec::kPunct, c - 37);
        set('[', BCAztec::kPunct, 27);
        set(']', BCAztec::kPunct, 28);
        set('{', BCAztec::kPunct, 29);
        set('}', BCAztec::kPunct, 30);
        for (int c = '0'; c <= '9'; ++c) set(c, BCAztec::kDigit, c - '0' + 2);
        set(',', BCAztec::kDigit, 12);
        set('.', BCAztec::kDigit, 13);
        set(kPairFullStop, BCAztec::kDigit, 13);
        second[kPairFullStop][BCAztec::kDigit] = 1 + 1;
        set(kPairComma, BCAztec::kDigit, 12);
        second[kPairComma][BCAztec::kDigit] = 1 + 1;
        for (int c = 0; c < 256; ++c) set(c, BCAztec::kBinary, c);
        static constexpr char kPairBytes[4][2] = {{'\r', '\n'}, {'.', ' '}, {',', ' '}, {':', ' '}};
        for (int pair = 0; pair < 4; ++pair) {
            set(kPairCrLf + pair, BCAztec::kBinary, static_cast<uint8_t>(kPairBytes[pair][0]));
            second[kPairCrLf + pair][BCAztec::kBinary] = static_cast<uint16_t>(kPairBytes[pair][1] + 1);
        }
    }
};

const CodeTable& Codes() {
    static const CodeTable table;
    return table;
}

// Capacity in bits of a compact or full-range symbol of `layers` layers.
int CapacityBits(bool compact, int layers) {
    int bits = 0;
    for (int l = 1; l <= layers; ++l) bits += compact ? 32 * (l + 2) + 8 : 32 * (l + 3);
    return bits;
}

}  // namespace

int BCAztec::CharCode(int character, int mode) {
    if (character < 0 || character >= kCharacters || mode < 0 || mode >= kModeCount) return 0;
    return Codes().first[static_cast<size_t>(character)][static_cast<size_t>(mode)];
}

int BCAztec::Make(void* block) {
    if (block == nullptr || m_base == nullptr) return BC_BAD_PARAMETER;
    std::memcpy(&m_param, block, sizeof m_param);
    if (m_base->length <= 0 || m_base->data == nullptr) return BC_BAD_PARAMETER;
    if (m_base->length > kMaxLength) return BC_DATA_TOO_LONG;
    if (m_param.ecPercent < 1 || m_param.ecPercent > 99 || m_param.modulePixels < 1 || m_param.modulePixels > 500)
        return BC_BAD_PARAMETER;
    int result;
    try {
        result = Encode(m_base->data, m_base->length, m_param.ecPercent);
    } catch (const std::bad_alloc&) {
        return BC_ENCODE_FAILED;  // memory ran out in the search or the symbol
    }
    if (result != BC_OK) return result;

    // The writer stores matrix row 0 at the bottom: the rows go in reversed.
    const size_t rowBytes = static_cast<size_t>(m_size + 7) / 8;
    std::vector<uint8_t> packed;
    try {
        packed.assign(rowBytes * static_cast<size_t>(m_size), 0);
    } catch (const std::bad_alloc&) {
        return BC_NO_MEMORY;
    }
    for (int y = 0; y < m_size; ++y) {
        uint8_t* row = packed.data() + static_cast<size_t>(m_size - 1 - y) * rowBytes;
        const uint8_t* modules = m_modules.data() + static_cast<size_t>(y) * m_size;
        for (int x = 0; x < m_size; ++x)
            if (modules[x]) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    BCBitmapWriter writer;
    writer.SetMatrix(packed.data(), m_size, m_size, m_param.modulePixels, m_param.modulePixels);
    return writer.Render(m_output);
}

int BCAztec::Encode(const uint8_t* text, int length, int ecPercent) {
    m_text = text;
    m_length = length;
    m_ecPercent = ecPercent;
    if (length <= 0 || text == nullptr || length > kMaxLength) return BC_BAD_PARAMETER;
    if (ecPercent < 1 || ecPercent > 99) return BC_BAD_PARAMETER;
    if (!FindPath(20000) || !ChooseLayers()) return BC_ENCODE_FAILED;
    ReedSolomon();
    DrawSymbol();
    return BC_OK;
}

int BCAztec::NextChar() {
    if (m_position >= m_length) return -1;
    int c = m_text[m_position++];
    if (m_position < m_length) {
        int next = m_text[m_position];
        int pair = -1;
        if (c == '\r' && next == '\n') pair = kPairCrLf;
        else if (next == ' ' && c == '.') pair = kPairFullStop;
        else if (next == ' ' && c == ',') pair = kPairComma;
        else if (next == ' ' && c == ':') pair = kPairColon;
        if (pair >= 0) {
            ++m_position;
            return pair;
        }
    }
    return c;
}

bool BCAztec::FindPath(int maxBits) {
    // Paths are kept as a tree of tokens: a path is the index of its last
    // token, so taking over another mode's path copies one index, and a path
    // can grow as long as the text needs. A latch is one token (expanded into
    // its letters at the end), and the pending count of a mode is written once
    // however many latches start from it.
    struct Node {
        int parent;
        int token;
    };
    constexpr int kLatchToken = 1 << 20;
    // Kept between calls: symbols are made one after another, and a fresh
    // buffer each time costs more in new memory pages than the search itself.
    // One character adds at most kNodesPerCharacter nodes.
    constexpr size_t kNodesPerCharacter = 48;
    static thread_local std::vector<Node> arena;
    std::vector<Node>& nodes = arena;
    int used = 0;
    auto append = [&nodes, &used](int path, int token) {
        nodes[static_cast<size_t>(used)] = {path, token};
        return used++;
    };

    const CodeTable& codes = Codes();
    int cost[kModeCount], count[kModeCount], path[kModeCount];
    int nextCost[kModeCount], nextCount[kModeCount], nextPath[kModeCount];
    int countedFor[kModeCount], counted[kModeCount];  // path with its pending count
    for (int m = 0; m < kModeCount; ++m) {
        cost[m] = m == kUpper ? 0 : kUnreached;
        count[m] = 0;
        path[m] = -1;
        countedFor[m] = -2;
    }
    // A latch waits as (source, from) until its path is read: most latches
    // lead to modes that the next character cannot use.
    int latchFrom[kModeCount], latchSource[kModeCount];
    for (int m = 0; m < kModeCount; ++m) latchFrom[m] = -1;
    auto resolve = [&](int m) {
        if (latchFrom[m] >= 0) {
            path[m] = append(latchSource[m], kLatchToken + latchFrom[m] * kModeCount + m);
            latchFrom[m] = -1;
        }
        return path[m];
    };
    auto withCount = [&](int m) {
        resolve(m);
        if (count[m] == 0) return path[m];
        if (countedFor[m] != path[m]) {
            countedFor[m] = path[m];
            counted[m] = append(path[m], 256 + count[m]);
        }
        return counted[m];
    };
    int returnMode = kLower;
    int best = kUpper;
    auto latch = [&](int from, int to) {
        latchSource[to] = withCount(from);
        latchFrom[to] = from;
        count[to] = 0;
    };

    m_position = 0;
    for (int c; cost[best] < maxBits && (c = NextChar()) >= 0;) {
        if (static_cast<size_t>(used) + kNodesPerCharacter > nodes.size())
            nodes.resize(std::max(2 * nodes.size(), static_cast<size_t>(used) + kNodesPerCharacter +
                                                        static_cast<size_t>(m_length) * 6));
        if (cost[kBinary] < cost[returnMode]) {
            latch(kBinary, returnMode);
            cost[returnMode] = cost[kBinary];
        }
        for (int from = kUpper; from <= kDigit; ++from) {
            if (cost[from] >= kUnreached) continue;
            for (int to = kUpper; to <= kBinary; ++to) {
                if (to == from || cost[to] <= cost[from] + kLatchCost[from][to]) continue;
                latch(from, to);
                cost[to] = cost[from] + kLatchCost[from][to];
                if (to == kBinary) returnMode = from <= kMixed ? from : kUpper;
            }
        }
        const auto& first = codes.first[static_cast<size_t>(c)];
        const auto& second = codes.second[static_cast<size_t>(c)];
        for (int m = 0; m < kModeCount; ++m) {
            nextCost[m] = kUnreached;
            nextCount[m] = 0;
            nextPath[m] = -1;
            if (!first[m] || cost[m] >= kUnreached) continue;
            nextPath[m] = resolve(m);
            nextCount[m] = count[m] + 1;
            nextCost[m] = cost[m] + kBitsPerCode[m];
            if (m == kBinary && nextCount[m] == 32) nextCost[m] += 11;
            if (second[m]) {
                nextCost[m] += kBitsPerCode[m];
                ++nextCount[m];
                if (m == kBinary && nextCount[m] == 32) nextCost[m] += 11;
            }
        }
        auto shift = [&](int m, int letter, int bits) {
            if (cost[m] >= kUnreached || nextCost[m] <= cost[m] + bits) return;
            nextPath[m] = append(withCount(m), letter);
            nextCount[m] = 0;
            nextCost[m] = cost[m] + bits;
        };
        if (first[kUpper]) {
            shift(kLower, 'u', 10);
            shift(kDigit, 'u', 9);
        }
        if (first[kPunct]) {
            shift(kUpper, 'p', 10);
            shift(kLower, 'p', 10);
            shift(kMixed, 'p', 10);
            shift(kDigit, 'p', 9);
        }
        best = kUpper;
        for (int m = 0; m < kModeCount; ++m) {
            cost[m] = nextCost[m];
            count[m] = nextCount[m];
            path[m] = nextPath[m];
            latchFrom[m] = -1;
            countedFor[m] = -2;
            if (cost[m] < cost[best]) best = m;
        }
    }
    m_pathBits = cost[best];
    bool complete = m_position >= m_length && cost[best] < maxBits;
    if (static_cast<size_t>(used) + 1 > nodes.size()) nodes.resize(static_cast<size_t>(used) + 1);
    m_path.clear();
    for (int p = withCount(best); p >= 0; p = nodes[static_cast<size_t>(p)].parent) {
        const int token = nodes[static_cast<size_t>(p)].token;
        if (token < kLatchToken) {
            m_path.push_back(token);
            continue;
        }
        const int from = (token - kLatchToken) / kModeCount, to = (token - kLatchToken) % kModeCount;
        static constexpr char kReturn[3] = {'U', 'L', 'M'};
        const std::string letters = from == kBinary ? std::string(1, kReturn[to]) : kLatchLetters[from][to];
        for (auto l = letters.rbegin(); l != letters.rend(); ++l) m_path.push_back(*l);
    }
    std::reverse(m_path.begin(), m_path.end());
    // A very long text leaves no large buffer behind.
    if (nodes.size() > (size_t{1} << 17)) std::vector<Node>().swap(nodes);
    m_position = 0;
    return complete;
}

void BCAztec::SetSize(bool compact, int layers) {
    m_compact = compact;
    m_layers = layers;
    m_codewordBits = layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12;
    m_capacity = CapacityBits(compact, layers) / m_codewordBits;
    if (compact) {
        m_size = 4 * layers + 11;
    } else {
        int s = 4 * layers + 15;
        m_size = s + 2 * ((s - 2) / 30);  // the reference grid lines
    }
    m_centre = m_size / 2;
}

bool BCAztec::ChooseLayers() {
    const int bits = m_pathBits;
    if (bits > kMaxBits) return false;
    const int need = bits + (m_ecPercent * bits + (100 - m_ecPercent) - 1) / (100 - m_ecPercent);
    // The layer count the message bits ask for is a first guess: stuffing (and
    // splitting long binary runs) can lengthen the message, so a layer count is
    // kept only when its codewords hold the stuffed data and still leave the
    // asked-for share of check words.
    auto fits = [this](bool compact, int layers) {
        SetSize(compact, layers);
        int messageBits = 0;
        if (!EmitMessage(&messageBits)) return false;
        const int data = static_cast<int>(m_codewords.size());
        // The mode message holds data - 1 in 6 bits (compact) or 11 bits.
        if (data > (compact ? 64 : 2048)) return false;
        const int askedBits = (m_ecPercent * messageBits + (100 - m_ecPercent) - 1) / (100 - m_ecPercent);
        const int askedWords = std::max(1, (askedBits + m_codewordBits - 1) / m_codewordBits);
        return data + askedWords <= m_capacity;
    };
    if ((bits <= 512 && need <= 608) || need <= 102) {
        for (int layers = 1; layers <= 4; ++layers)
            if (CapacityBits(true, layers) >= need && fits(true, layers)) return true;
    }
    for (int layers = 1; layers <= 32; ++layers)
        if (CapacityBits(false, layers) >= need && fits(false, layers)) return true;
    return false;
}

void BCAztec::EmitBits(int count, int value) {
    const int b = m_codewordBits;
    for (int i = count - 1; i >= 0; --i) {
        m_current = m_current << 1 | ((value >> i) & 1);
        ++m_currentBits;
        if (m_currentBits == b - 1) {
            // A codeword may be neither all 0 nor all 1: its last bit breaks
            // such a run, and the next bit starts a new codeword.
            if (m_current == 0) m_current = 1;
            else if (m_current == (1 << (b - 1)) - 1) m_current <<= 1;
            else continue;
        } else if (m_currentBits < b) {
            continue;
        }
        m_codewords.push_back(m_current);
        m_current = 0;
        m_currentBits = 0;
    }
}

int BCAztec::EmitChar(int mode) {
    int c = NextChar();
    if (c < 0) return 0;
    const CodeTable& codes = Codes();
    EmitBits(kBitsPerCode[mode], codes.first[static_cast<size_t>(c)][static_cast<size_t>(mode)] - 1);
    int second = codes.second[static_cast<size_t>(c)][static_cast<size_t>(mode)];
    if (!second) return 0;
    EmitBits(kBitsPerCode[mode], second - 1);
    return 1;
}

bool BCAztec::EmitMessage(int* bits) {
    m_codewords.clear();
    m_current = 0;
    m_currentBits = 0;
    m_position = 0;
    int messageBits = 0;
    auto emit = [&](int count, int value) {
        EmitBits(count, value);
        messageBits += count;
    };
    auto emitChar = [&](int mode) {
        int two = EmitChar(mode);
        messageBits += kBitsPerCode[mode] * (1 + two);
        return two;
    };
    int mode = kUpper;
    for (int token : m_path) {
        if (token >= 256) {
            int n = token - 256;
            if (mode != kBinary) {
                while (n > 0) n -= 1 + emitChar(mode);
                continue;
            }
            // One length field announces at most kMaxBinaryRun bytes; a longer
            // run continues after a new binary shift.
            for (bool first = true; n > 0; first = false) {
                if (!first) emit(5, 31);
                int run = std::min(n, kMaxBinaryRun);
                if (run < 32) {
                    emit(5, run);
                } else {
                    emit(5, 0);
                    emit(11, run - 31);
                }
                for (int i = 0; i < run && m_position < m_length; ++i) emit(8, m_text[m_position++]);
                n -= run;
            }
            continue;
        }
        switch (mode) {
            case kUpper:
            case kLower:
            case kMixed:
                if (token == 'p') {
                    emit(5, 0);
                    emitChar(kPunct);
                } else if (token == 'u' && mode == kLower) {
                    emit(5, 28);
                    emitChar(kUpper);
                } else if (token == 'B') {
                    emit(5, 31);
                    mode = kBinary;
                } else if (mode == kMixed) {
                    if (token == 'L') emit(5, 28), mode = kLower;
                    else if (token == 'U') emit(5, 29), mode = kUpper;
                    else if (token == 'P') emit(5, 30), mode = kPunct;
                } else {
                    if (token == 'L') emit(5, 28), mode = kLower;
                    else if (token == 'M') emit(5, 29), mode = kMixed;
                    else if (token == 'D') emit(5, 30), mode = kDigit;
                }
                break;
            case kPunct:
                if (token == 'U') emit(5, 31), mode = kUpper;
                break;
            case kDigit:
                if (token == 'p') {
                    emit(4, 0);
                    emitChar(kPunct);
                } else if (token == 'U') {
                    emit(4, 14);
                    mode = kUpper;
                } else if (token == 'u') {
                    emit(4, 15);
                    emitChar(kUpper);
                }
                break;
            case kBinary:
                if (token == 'U') mode = kUpper;
                else if (token == 'L') mode = kLower;
                else if (token == 'M') mode = kMixed;
                break;
            default: break;
        }
    }
    // The last codeword is completed with 1 bits (stuffing keeps it from being all 1).
    while (m_currentBits > 0) EmitBits(1, 1);
    *bits = messageBits;
    return static_cast<int>(m_codewords.size()) <= m_capacity;
}

void BCAztec::ReedSolomon() {
    static constexpr int kPolynomial[13] = {0, 0, 0, 0, 19, 0, 67, 0, 301, 0, 1033, 0, 4201};
    const glyphor::GaloisField& gf = glyphor::Field(m_codewordBits, kPolynomial[m_codewordBits]);
    m_dataCodewords = static_cast<int>(m_codewords.size());
    const int check = m_capacity - m_dataCodewords;
    m_codewords.resize(static_cast<size_t>(m_capacity), 0);
    gf.Remainder(m_codewords.data(), m_dataCodewords, gf.GeneratorLogs(check), m_codewords.data() + m_dataCodewords);
}

void BCAztec::DrawSymbol() {
    m_modules.assign(static_cast<size_t>(m_size) * m_size, 0);
    const int R = m_compact ? 5 : 7;
    for (int y = -R + 1; y < R; ++y)
        for (int x = -R + 1; x < R; ++x)
            if (std::max(std::abs(x), std::abs(y)) % 2 == 0) SetModule(x, y);
    SetModule(-R, 1 - R);
    SetModule(-R, -R);
    SetModule(1 - R, -R);
    SetModule(R, -R);
    SetModule(R, 1 - R);
    SetModule(R, R - 1);
    if (!m_compact) {
        const int reach = m_size / 4;
        for (int a = -reach; a <= reach; ++a)
            for (int b = -reach; b <= reach; ++b)
                if (a % 8 == 0 || b % 8 == 0) SetModule(2 * a, 2 * b);
    }

    // Data layers from the innermost out, taking the bits from the last
    // codeword back to the first, each from its least significant bit.
    const int b = m_codewordBits;
    const long totalBits = static_cast<long>(m_capacity) * b;
    long p = 0;
    long word = m_capacity - 1;  // the codeword of bit p, and the bit within it
    int bit = 0;
    auto place = [&](int x, int y) {
        if (p < totalBits) {
            if ((m_codewords[static_cast<size_t>(word)] >> bit) & 1) SetModule(x, y);
            if (++bit == b) {
                bit = 0;
                --word;
            }
        }
        ++p;
    };
    const bool full = !m_compact;
    auto skip = [full](int t) { return full && t % 16 == 0; };
    int r2 = R;
    for (int layer = 0; layer < m_layers; ++layer) {
        int r1 = r2 + 1;
        if (full && r1 % 16 == 0) ++r1;
        r2 = r1 + 1;
        if (full && r2 % 16 == 0) ++r2;
        for (int t = 1 - r1; t <= r2; ++t)
            if (!skip(t)) place(t, -r1), place(t, -r2);
        for (int t = 1 - r1; t <= r2; ++t)
            if (!skip(t)) place(r1, t), place(r2, t);
        for (int t = r1 - 1; t >= -r2; --t)
            if (!skip(t)) place(t, r1), place(t, r2);
        for (int t = r1 - 1; t >= -r2; --t)
            if (!skip(t)) place(-r1, t), place(-r2, t);
    }

    // Mode message: layers and data codewords, protected over GF(16).
    const int d = m_dataCodewords - 1;
    std::vector<int> words;
    if (m_compact) words = {(m_layers - 1) * 4 + d / 16, d % 16};
    else words = {(m_layers - 1) / 2, ((m_layers - 1) % 2) * 8 + d / 256, (d / 16) % 16, d % 16};
    const int checks = m_compact ? 5 : 6;
    const glyphor::GaloisField& gf16 = glyphor::Field(4, 19);
    const size_t dataWords = words.size();
    words.resize(dataWords + static_cast<size_t>(checks));
    gf16.Remainder(words.data(), static_cast<int>(dataWords), gf16.GeneratorLogs(checks), words.data() + dataWords);
    std::vector<std::pair<int, int>> at;
    const int e = m_compact ? 5 : 7;
    const int reach = m_compact ? 3 : 5;
    auto along = [&](int from, int to, auto point) {
        for (int t = from; from <= to ? t <= to : t >= to; from <= to ? ++t : --t)
            if (m_compact || t != 0) at.push_back(point(t));
    };
    along(-reach, reach, [e](int t) { return std::make_pair(t, -e); });
    along(-reach, reach, [e](int t) { return std::make_pair(e, t); });
    along(reach, -reach, [e](int t) { return std::make_pair(t, e); });
    along(reach, -reach, [e](int t) { return std::make_pair(-e, t); });
    for (size_t i = 0; i < at.size(); ++i)
        if ((words[i / 4] >> (3 - i % 4)) & 1) SetModule(at[i].first, at[i].second);
}
