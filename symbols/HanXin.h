#pragma once
// Han Xin Code symbols for Chinese text in GB 2312 and GB 18030: the data is cut
// into mode segments, protected by Reed-Solomon blocks over GF(256), placed
// around four corner finders and an alignment structure, and masked.
// BCHanXin writes the symbol as its own 1-bit BMP image; BCHanXinMatrix keeps
// the module matrix for its caller.
#include "symbols/Symbol.h"

#include <cstdint>
#include <memory>
#include <vector>

struct BCHanXinParam {
    int32_t ecLevel;           // 0: level 2; 1..4: error-correction level 1..4
    int32_t version;           // 0: the smallest that holds the data; 1..84
    int32_t moduleSize;        // pixels a module, 0 and above
    int32_t maskPattern;       // 0: chosen by penalty; 1..4: pattern 0..3
    int32_t darkModulesBlack;  // non-zero: dark modules black on white; 0: white on black
    int32_t structuredAppend;  // non-zero: the stream starts with the sequence header
    int32_t appendPosition;    // 1..16
    int32_t appendTotal;       // 2..16
    int32_t appendParity;      // its low 8 bits go into the header
};
static_assert(sizeof(BCHanXinParam) == 36);

// One block type: blocks of `data` data and `ec` error-correction codewords.
struct HanXinBlockType {
    int count, data, ec;
};
// Versions 1..84 (index version - 1), levels 1..4 (index 0..3), up to three
// block types each.
extern const HanXinBlockType kHanXinBlocks[84][4][3];

// Result codes of the Han Xin Code encoders besides 0 and -1.
enum BCHanXinResult : int {
    BC_HX_BAD_LENGTH = -101,
    BC_HX_BAD_DATA = 50,  // null data, or a structured append field out of range
    BC_HX_TOO_MANY_BITS = 100,
    BC_HX_VERSION_TOO_SMALL = 103,
    BC_HX_BAD_MASK = 104,
    BC_HX_BAD_LEVEL = 105,
    BC_HX_BAD_VERSION = 106,
};

class BCHanXin : public BCSymbol {
public:
    static constexpr int kBitLimit = 26112;
    static constexpr int kMaxLength = 7827;

    BCHanXin() = default;
    int Make(void* block) override;

    // The result code of the last Make (also the codes that Make reports otherwise).
    int LastResult() const { return m_lastResult; }
    int Version() const { return m_version; }
    int Size() const { return m_size; }
    int LevelIndex() const { return m_level; }
    int Mask() const { return m_mask; }

    // Exposed for the tests, which check the steps the symbols rest on.
    const std::vector<uint8_t>& StreamBits() const { return m_stream; }
    const std::vector<uint8_t>& DataCodewords() const { return m_data; }
    // The blocks in order (data, then error correction), before interleaving.
    const std::vector<uint8_t>& BlockSequence() const { return m_blocks; }
    const std::vector<uint8_t>& Interleaved() const { return m_interleaved; }
    // The penalty of each mask pattern when the mask was chosen, else empty.
    const std::vector<int>& MaskScores() const { return m_scores; }
    const std::vector<int>& FinderScores() const { return m_finderScores; }
    int FreeModules() const { return static_cast<int>(FreePositions().size()); }
    // Positions (row * size + column) of the free modules, row by row.
    const std::vector<int>& FreePositions() const;
    // 1 dark, 0 light, top row first.
    const std::vector<uint8_t>& Modules() const { return m_matrix; }
    std::vector<int> FunctionInfoBits(int mask) const;
    // The number of data codewords that version and level index hold.
    int Capacity(int version, int level) const;
    // The free modules of a version with its alignment structure, without data.
    static int CountFreeModules(int version);
    // Whether mask pattern 0..3 inverts the module at (column, row).
    static bool MaskHolds(int pattern, int row, int column);

protected:
    enum Segment { kNone, kNumeric, kText, kBinary, kRegion1, kRegion2, kDoubleByte, kFourByte, kEci };

    // The matrix builder's differences.
    struct Variant {
        int maxLength;
        bool cutTextRuns;     // the last six bytes never join a text run
        bool alwaysDouble;    // a backslash in text is always written twice
        bool strictCapacity;  // a version needs more capacity than the data
        bool edgeLines;       // dark edge lines in versions 4 to 10
        bool structuredAppend;
        bool exactBlocks74;   // version 74 level 4 blocks hold exactly its capacity
    };
    explicit BCHanXin(const Variant& variant) : m_variant(variant) {}

    // Checks and the matrix; the image is the caller's part. 0 or a result code.
    int Check(const void* block);
    int BuildMatrix();
    // BuildMatrix with a failed allocation reported as -1.
    int BuildMatrixOrFail();
    const HanXinBlockType* Blocks(int version, int level) const;

    static constexpr Variant kImageVariant{kMaxLength, true, false, false, true, true, false};
    Variant m_variant = kImageVariant;
    BCHanXinParam m_param{};
    const uint8_t* m_text = nullptr;
    int m_length = 0;
    int m_lastResult = 0;
    int m_version = 0;
    int m_level = 0;
    int m_mask = 0;
    int m_size = 0;
    std::vector<uint8_t> m_matrix;

private:
    int SplitSegments();
    int EncodeCodewords();
    int ChooseVersion(int codewords);
    void ReedSolomon();
    void Interleave();

    bool PutBits(uint32_t value, int n);
    bool Estimate(long bits);
    void EncodeNumeric(int start, int count);
    void EncodeTextRun(int start, int count);
    void EncodeBinary(int start, int count);
    void EncodeRegion(int start, int pairs, int mode);
    void EncodeDoubleByte(int start, int pairs);
    void EncodeFourByte(int start);
    void EncodeEci(int start);

    // The symbol of the chosen version from the codeword bits.
    void DrawMatrix();
    void PlaceFinders();
    void DrawAlignment();
    void PlaceFunctionInfo(int mask);
    // The codeword bits into the free modules under mask `pattern` (all of
    // them inverted with `invert`); the modules after the last bit take 0.
    void PlaceData(int pattern, bool invert);
    int Score(int* finderLike) const;
    int WriteBmp();

    std::vector<uint8_t> m_stream;  // one bit a byte
    long m_estimate = 0;
    bool m_overflow = false;
    Segment m_previous = kNone;
    bool m_text2 = false;  // the text submode in force
    bool m_eciSeen = false;
    size_t m_endCodeBits = 0;  // bits of the end code the last segment wrote
    std::vector<uint8_t> m_data;
    std::vector<uint8_t> m_blocks;
    std::vector<uint8_t> m_interleaved;
    std::vector<uint8_t> m_codewordBits;
    std::vector<uint8_t> m_reserved;  // function modules, while a layout is drawn
    // What a symbol of one version has before its data: the same for every
    // symbol of that version, so it is drawn once and shared.
    struct FunctionLayout {
        std::vector<uint8_t> matrix;  // the function modules, the others unset
        std::vector<int> free;        // free module positions, row by row
        std::vector<uint8_t> flips;   // per free module, bit p: pattern p inverts it
    };
    static std::shared_ptr<const FunctionLayout> LayoutOf(int version, bool edgeLines);
    std::shared_ptr<const FunctionLayout> m_layout;  // of the last symbol drawn
    std::vector<int> m_scores;
    std::vector<int> m_finderScores;
};

// Builds only the module matrix; Make returns 1 when it was built, 0 when not,
// with the reason in LastResult.
class BCHanXinMatrix : public BCHanXin {
public:
    BCHanXinMatrix() : BCHanXin(kMatrixVariant) {}
    int Make(void* block) override;
    // The matrix of the last successful Make (1 dark), or null.
    const uint8_t* Matrix() const { return m_matrix.empty() ? nullptr : m_matrix.data(); }
    int MatrixBytes() const { return m_size * m_size; }

private:
    static constexpr Variant kMatrixVariant{kMaxLength - 1, false, true, true, false, false, true};
};
