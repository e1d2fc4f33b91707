#pragma once
// Data Matrix setting codes: ECC 200 symbols that open with the reader-programming
// codeword, and the convolution-coded ECC 000-140 symbols for short texts.
#include "symbols/Symbol.h"

#include <array>
#include <cstdint>
#include <vector>

// One row of the ECC 200 symbol attribute table.
struct DataMatrixSize {
    int regionRows, regionColumns;
    int symbolRows, symbolColumns;
    int regions;
    int mappingRows, mappingColumns;
    int blocks;
    int dataCodewords, errorCodewords;
    int dataPerBlock, errorPerBlock;
};

// Rows 0..23 the square sizes, row 24 the shorter blocks of 144 x 144 (never a
// size of its own), rows 25..30 the rectangular sizes.
extern const DataMatrixSize DataMatrixSizeTable[31];

class BCDataMatrix : public BCSymbol {
public:
    // Modes are named by their latch codeword; ASCII by the unlatch.
    enum Mode : int {
        kAscii = 254,
        kC40 = 230,
        kBase256 = 231,
        kX12 = 238,
        kText = 239,
        kEdifact = 240,
    };

    static constexpr int kMaxCodewords = 1558;
    static constexpr int kMaxLength = 2048;
    static constexpr int k144Index = 23;
    static constexpr int kShortBlocksIndex = 24;
    static constexpr int kFirstRectangular = 25;
    static constexpr int kSizeRows = 31;
    static constexpr int kMaxEcc000Bits = 2209;

    int Make(void* block) override;

    // Exposed for the tests, which check the steps the symbols rest on.
    int Encode();
    int EncodeCodewords();
    int LookAhead(int start, int current);
    int SelectSize(int count);
    int FindFixedSize() const;
    int FitModuleToWidth();
    int AddErrorCorrection();
    int EncodeEcc000_140();
    // The ECC 200 symbol from the codeword stream: size, padding, error correction, image.
    int BuildEcc200();
    static uint16_t Crc16Bits(const uint8_t* bits, int count);

    static int Randomize255(int value, int position);
    static int Randomize253(int value, int position);

    const BCDataMatrixParam& Param() const { return m_param; }
    BCDataMatrixParam& Param() { return m_param; }
    void SetText(const uint8_t* text, int length) {
        m_text = text;
        m_length = length;
    }
    std::vector<int> Codewords() const { return {m_codewords.begin(), m_codewords.begin() + m_codewordCount}; }
    void SetCodewords(const std::vector<int>& codewords);
    int SizeIndex() const { return m_sizeIndex; }
    void SetSizeIndex(int index) { m_sizeIndex = index; }
    int LookAheadEnd() const { return m_lookAheadEnd; }
    int FormatId() const { return m_formatId; }
    // Bits of the last ECC 000-140 format encoding, the 30 prefix bits included.
    int Ecc000DataBitCount() const { return m_dataBitCount; }
    void SetResolution(int dpi);

    // Segment encoders: the position after the last character consumed, -1 on
    // failure, -2 when the stream would pass kMaxCodewords.
    int EncodeAscii(int start, int end);
    int EncodeDigitPairs(int position);
    int EncodeC40(int start, int end) { return EncodeC40Text(start, end, false); }
    int EncodeText(int start, int end) { return EncodeC40Text(start, end, true); }
    int EncodeX12(int start, int end);
    int EncodeEdifact(int start, int end);
    int EncodeBase256(int start, int end);

private:
    bool Put(int codeword);
    void PutUnchecked(int codeword);
    int Extend(int start, int mode, int* next);
    int EncodeC40Text(int start, int end, bool text);
    int EncodeSegment(int mode, int start, int end);
    bool FitsExactly(int count);
    int Capacity(int index) const;
    void Pad(std::array<uint32_t, 2180>& stream, int from, int to) const;
    bool CheckWidth();

    static std::vector<int> GeneratorLogs(int errorCount);
    int ReedSolomonBlock(const std::vector<uint32_t>& data, int dataCount, const std::vector<int>& generatorLogs,
                         uint32_t* out) const;
    int BuildSymbol();
    void PlaceCodewords(std::vector<uint32_t>& mapping, int rows, int columns) const;
    bool PatternCell(int y, int x, bool& dark) const;
    bool CellDark(uint32_t cell) const;

    int EncodeBase11() { return EncodeBaseN(0); }
    int EncodeBase27() { return EncodeBaseN(1); }
    int EncodeBase41() { return EncodeBaseN(2); }
    int EncodeBase37() { return EncodeBaseN(3); }
    int EncodeBaseN(int formatId);
    int EncodeAscii7() { return EncodeByteBits(4, 7); }
    int EncodeBytes8() { return EncodeByteBits(5, 8); }
    int EncodeByteBits(int formatId, int bits);
    void PutBits(uint32_t value, int count);
    int WriteEcc000_140Header();
    int AddCrc();
    int ConvolveAndSize();
    void RandomizeBits();
    int BuildEcc000_140Symbol();

    int Render(const std::vector<uint8_t>& packed, int columns, int rows);

    BCDataMatrixParam m_param{};
    const uint8_t* m_text = nullptr;
    int m_length = 0;
    std::vector<uint8_t> m_bits;  // ECC 000-140, one bit a byte
    int m_bitCount = 0;
    int m_dataBitCount = 0;
    std::array<uint32_t, 2180> m_codewords{};
    int m_codewordCount = 0;
    int m_rows = 0;
    int m_columns = 0;
    int m_sizeIndex = -1;
    int m_fixedIndex = -1;
    int m_formatId = 0;
    int m_lookAheadEnd = 0;
    int m_widthPixels = 0;
    int m_maxModulePixels = 0;
    int m_minModulePixels = 0;
    int m_resolution = 0;
};
