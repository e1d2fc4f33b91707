#include "symbols/Aztec.h"

#include "symbols/BitmapWriter.h"
#include "symbols/GaloisField.h"
#include "symbols/Untraced.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

static_assert(std::endian::native == std::endian::little, "modules are packed eight to a word");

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
        int x = 0;
        // Eight modules (bytes of 0 or 1) to one byte, the first the highest
        // bit: the multiplication moves byte i's bit to bit 63 - i, and no two
        // products meet.
        for (; x + 8 <= m_size; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, modules + x, sizeof eight);
            row[x >> 3] = static_cast<uint8_t>((eight * 0x8040201008040201ULL) >> 56);
        }
        for (; x < m_size; ++x) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | modules[x] << (7 - (x & 7)));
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

namespace {

constexpr uint8_t kNoMode = 0xff;

// What the search decided at one character: enough to walk the cheapest path
// back from its end without keeping a path per mode and step.
struct SearchStep {
    uint16_t character;
    // The mode whose state each mode took over in the latches, last one wins.
    uint8_t latchedFrom[BCAztec::kModeCount];
    // The same, counting only latches from modes before it: the state a mode
    // had when the latches from it were made.
    uint8_t earlyFrom[BCAztec::kModeCount];
    uint8_t shifted;   // bit m: the character was shifted out of mode m
    uint8_t returned;  // the mode a binary run returned to before the latches
};

}  // namespace

bool BCAztec::FindPath(int maxBits) {
    // A forward pass keeps only the costs (and the pending count of the binary
    // mode, on which a cost depends) and records its choices per character; the
    // path is then read backwards from the best mode. Kept between calls:
    // symbols are made one after another, and fresh memory costs more in new
    // pages than the search itself.
    static thread_local std::vector<SearchStep> stepStore;
    if (stepStore.size() < static_cast<size_t>(m_length)) stepStore.resize(static_cast<size_t>(m_length));
    SearchStep* const steps = stepStore.data();
    const CodeTable& codes = Codes();

    int cost[kModeCount] = {0, kUnreached, kUnreached, kUnreached, kUnreached, kUnreached};
    int binaryCount = 0;
    int returnMode = kLower;
    int best = kUpper;
    int n = 0;
    m_position = 0;
    for (int c; cost[best] < maxBits && (c = NextChar()) >= 0; ++n) {
        SearchStep& step = steps[n];
        step.character = static_cast<uint16_t>(c);
        step.returned = kNoMode;
        if (cost[kBinary] < cost[returnMode]) {
            cost[returnMode] = cost[kBinary];
            step.returned = static_cast<uint8_t>(returnMode);
        }
        // Each latch sees the costs the earlier ones left. Written without
        // branches: which latches win changes from character to character.
        int latchedFrom[kModeCount], earlyFrom[kModeCount];
        for (int m = 0; m < kModeCount; ++m) latchedFrom[m] = earlyFrom[m] = kNoMode;
#pragma GCC unroll 5
        for (int from = kUpper; from <= kDigit; ++from) {
            const int base = cost[from];
            const bool reached = base < kUnreached;
#pragma GCC unroll 6
            for (int to = kUpper; to <= kBinary; ++to) {
                if (to == from) continue;
                const int latched = base + kLatchCost[from][to];
                const bool take = reached && latched < cost[to];
                cost[to] = take ? latched : cost[to];
                latchedFrom[to] = take ? from : latchedFrom[to];
                if (from < to) earlyFrom[to] = take ? from : earlyFrom[to];
                if (to == kBinary) returnMode = take ? (from <= kMixed ? from : kUpper) : returnMode;
            }
        }
        for (int m = 0; m < kModeCount; ++m) {
            step.latchedFrom[m] = static_cast<uint8_t>(latchedFrom[m]);
            step.earlyFrom[m] = static_cast<uint8_t>(earlyFrom[m]);
        }
        step.shifted = 0;
        if (latchedFrom[kBinary] != kNoMode) binaryCount = 0;

        const auto& first = codes.first[static_cast<size_t>(c)];
        const auto& second = codes.second[static_cast<size_t>(c)];
        int next[kModeCount];
        for (int m = 0; m < kModeCount; ++m) {
            next[m] = kUnreached;
            if (!first[m] || cost[m] >= kUnreached) continue;
            next[m] = cost[m] + kBitsPerCode[m] * (second[m] ? 2 : 1);
        }
        if (next[kBinary] < kUnreached) {
            // The long length field is paid when the run reaches 32 bytes.
            const int count = binaryCount + (second[kBinary] ? 2 : 1);
            if (binaryCount < 32 && count >= 32) next[kBinary] += 11;
            binaryCount = count;
        } else {
            binaryCount = 0;
        }
        auto shift = [&](int m, int bits) {
            if (cost[m] >= kUnreached || next[m] <= cost[m] + bits) return;
            next[m] = cost[m] + bits;
            step.shifted = static_cast<uint8_t>(step.shifted | 1 << m);
        };
        if (first[kUpper]) {
            shift(kLower, 10);
            shift(kDigit, 9);
        }
        if (first[kPunct]) {
            shift(kUpper, 10);
            shift(kLower, 10);
            shift(kMixed, 10);
            shift(kDigit, 9);
        }
        best = kUpper;
        for (int m = 0; m < kModeCount; ++m) {
            cost[m] = next[m];
            if (cost[m] < cost[best]) best = m;
        }
    }
    m_pathBits = cost[best];
    const bool complete = m_position >= m_length && cost[best] < maxBits;

    // Backwards from the end: characters of the current mode are counted until
    // a shift, latch or return ends their run; the count goes before those
    // letters, and the tokens come out reversed.
    m_path.clear();
    int mode = best;
    int units = 0;
    auto flush = [this, &units] {
        if (units > 0) m_path.push_back(256 + units);
        units = 0;
    };
    for (int i = n - 1; i >= 0; --i) {
        const SearchStep& step = steps[i];
        const int c = step.character;
        if (step.shifted >> mode & 1) {
            flush();
            m_path.push_back(codes.first[static_cast<size_t>(c)][kUpper] ? 'u' : 'p');
        } else {
            units += codes.second[static_cast<size_t>(c)][static_cast<size_t>(mode)] ? 2 : 1;
        }
        for (int from = step.latchedFrom[mode]; from != kNoMode; from = step.earlyFrom[mode]) {
            flush();
            const char* letters = kLatchLetters[from][mode];
            for (size_t l = std::strlen(letters); l > 0; --l) m_path.push_back(letters[l - 1]);
            mode = from;
        }
        if (step.returned == mode) {
            static constexpr char kReturn[3] = {'U', 'L', 'M'};
            flush();
            m_path.push_back(kReturn[mode]);
            mode = kBinary;
        }
    }
    flush();
    std::reverse(m_path.begin(), m_path.end());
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
    while (count > 0) {
        if (m_currentBits == b - 1) {
            // The first b - 1 bits were mixed: the next bit completes the codeword.
            m_current = m_current << 1 | ((value >> --count) & 1);
        } else {
            // As many bits as reach the point where the codeword is checked.
            const int take = std::min(b - 1 - m_currentBits, count);
            count -= take;
            m_current = m_current << take | ((value >> count) & ((1 << take) - 1));
            m_currentBits += take;
            if (m_currentBits < b - 1) continue;
            // A codeword may be neither all 0 nor all 1: its last bit breaks
            // such a run, and the next bit starts a new codeword.
            if (m_current == 0) m_current = 1;
            else if (m_current == (1 << (b - 1)) - 1) m_current <<= 1;
            else continue;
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
    m_codewords.reserve(static_cast<size_t>(m_capacity) + 1);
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
    // The four fields of the data codewords, by codeword size.
    static const glyphor::GaloisField* const kFields[4] = {&glyphor::Field(6, 67), &glyphor::Field(8, 301),
                                                           &glyphor::Field(10, 1033), &glyphor::Field(12, 4201)};
    const glyphor::GaloisField& gf = *kFields[(m_codewordBits - 6) / 2];
    m_dataCodewords = static_cast<int>(m_codewords.size());
    const int check = m_capacity - m_dataCodewords;
    m_codewords.resize(static_cast<size_t>(m_capacity), 0);
    gf.Remainder(m_codewords.data(), m_dataCodewords, gf.GeneratorLogs(check), m_codewords.data() + m_dataCodewords);
}

namespace {

// Data layers from the innermost out (R is the bull's eye's reach), taking the
// bits from the last codeword back to the first, each from its least
// significant bit; positions past the last bit stay light.
GLYPHOR_UNTRACED void PlaceLayers(uint8_t* modules, int size, bool full, int R, int layers, const int* codewords,
                                  int capacity, int b) {
    const int centre = size / 2;
    long word = capacity - 1;  // the codeword of the next bit, and the bit within it
    int bit = 0;
    // Data modules lie apart from the finder and the grid: a store suffices.
    auto place = [&](int x, int y) {
        if (word < 0) return;
        modules[static_cast<size_t>(centre + y) * size + centre + x] = static_cast<uint8_t>((codewords[word] >> bit) & 1);
        if (++bit == b) {
            bit = 0;
            --word;
        }
    };
    auto skip = [full](int t) { return full && t % 16 == 0; };
    int r2 = R;
    for (int layer = 0; layer < layers; ++layer) {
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
}

}  // namespace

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

    PlaceLayers(m_modules.data(), m_size, !m_compact, R, m_layers, m_codewords.data(), m_capacity, m_codewordBits);

    // Mode message: layers and data codewords, protected over GF(16).
    const int d = m_dataCodewords - 1;
    int words[10] = {};
    int dataWords;
    if (m_compact) {
        words[0] = (m_layers - 1) * 4 + d / 16;
        words[1] = d % 16;
        dataWords = 2;
    } else {
        words[0] = (m_layers - 1) / 2;
        words[1] = ((m_layers - 1) % 2) * 8 + d / 256;
        words[2] = (d / 16) % 16;
        words[3] = d % 16;
        dataWords = 4;
    }
    static const glyphor::GaloisField& gf16 = glyphor::Field(4, 19);
    static const std::vector<int> compactGenerator = gf16.GeneratorLogs(5);
    static const std::vector<int> fullGenerator = gf16.GeneratorLogs(6);
    gf16.Remainder(words, dataWords, m_compact ? compactGenerator : fullGenerator, words + dataWords);
    const int e = m_compact ? 5 : 7;
    const int reach = m_compact ? 3 : 5;
    int i = 0;
    auto put = [&](int x, int y) {
        if ((words[i / 4] >> (3 - i % 4)) & 1) SetModule(x, y);
        ++i;
    };
    for (int t = -reach; t <= reach; ++t)
        if (m_compact || t != 0) put(t, -e);
    for (int t = -reach; t <= reach; ++t)
        if (m_compact || t != 0) put(e, t);
    for (int t = reach; t >= -reach; --t)
        if (m_compact || t != 0) put(t, e);
    for (int t = reach; t >= -reach; --t)
        if (m_compact || t != 0) put(-e, t);
}
