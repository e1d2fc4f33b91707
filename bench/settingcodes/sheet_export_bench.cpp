// A code sheet of 200 Data Matrix setting codes with captions, saved as PDF and
// as a Word document.
#include "bench/BenchFolders.h"
#include "settingcodes/CodeImages.h"
#include "settingcodes/PdfKit.h"
#include "settingcodes/WordWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

CodeSheetExport Sheet200() {
    CodeSheetExport sheet;
    sheet.title = wxT("Bench");
    sheet.product = wxT("HS-2000");
    sheet.showCaptions = true;
    sheet.itemWidth = sheet.itemHeight = 32;
    sheet.hScale = sheet.vScale = 4;
    for (int i = 0; i < 200; ++i) {
        const std::string text = "@BEPVOL" + std::to_string(i % 3) + ";SCNTMO" + std::to_string(1000 + i) + ";";
        sheet.pictures.push_back(PictureFromBmp(MakeDataMatrixBmp(text)));
        sheet.captions.push_back(wxString::FromUTF8(text.c_str()));
    }
    return sheet;
}

void BM_ExportPdf200(benchmark::State& state) {
    const CodeSheetExport sheet = Sheet200();
    const wxString path = wxString::FromUTF8((benchfolders::MakeTemporary() + "/sheet.pdf").c_str());
    for (auto _ : state) {
        wxString error;
        if (!ExportSheetPdf(sheet, false, path, &error)) state.SkipWithError("PDF not written");
    }
}
BENCHMARK(BM_ExportPdf200)->Unit(benchmark::kMillisecond);

void BM_ExportWord200(benchmark::State& state) {
    CodeSheetExport sheet = Sheet200();
    sheet.clientWidth = 1200;
    const wxString path = wxString::FromUTF8((benchfolders::MakeTemporary() + "/sheet.docx").c_str());
    for (auto _ : state) {
        wxString error;
        if (!ExportSheetWord(sheet, false, path, &error)) state.SkipWithError("document not written");
    }
}
BENCHMARK(BM_ExportWord200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
