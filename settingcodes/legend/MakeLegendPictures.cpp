// Draws the code density tool's legend pictures into <folder>/cn and <folder>/en:
// one sample symbol of each code kind the tool explains, made with zint at build
// time. The QR Code has 25 modules a side and the Data Matrix 16, as the tool's
// texts say.
#include <zint.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Legend {
    const char* file;
    int symbology;
    int option2;  // symbol size: QR version, Data Matrix size number
    const char* data;
};

const Legend kLegends[] = {
    {"Code 128.png", BARCODE_CODE128, 0, "VX-2024-0042"},
    {"Code93.png", BARCODE_CODE93, 0, "VX2024"},
    {"EAN13.png", BARCODE_EANX, 0, "690123456789"},
    {"QR.png", BARCODE_QRCODE, 2, "VENDRIX"},       // version 2: 25 × 25
    {"DM.png", BARCODE_DATAMATRIX, 4, "VENDRIX"},   // 16 × 16
};

bool Draw(const Legend& legend, const std::string& path) {
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) return false;
    symbol->symbology = legend.symbology;
    symbol->option_2 = legend.option2;
    symbol->scale = 2;
    symbol->whitespace_width = 4;
    symbol->whitespace_height = 4;
    if (path.size() >= sizeof symbol->outfile) {
        ZBarcode_Delete(symbol);
        return false;
    }
    std::strcpy(symbol->outfile, path.c_str());
    const int rc = ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char*>(legend.data),
                                             static_cast<int>(std::strlen(legend.data)), 0);
    if (rc >= ZINT_ERROR) std::fprintf(stderr, "%s: %s\n", legend.file, symbol->errtxt);
    ZBarcode_Delete(symbol);
    return rc < ZINT_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Images/tool folder>\n", argv[0]);
        return 2;
    }
    for (const char* language : {"cn", "en"})
        for (const Legend& legend : kLegends)
            if (!Draw(legend, std::string(argv[1]) + "/" + language + "/" + legend.file)) return 1;
    return 0;
}
