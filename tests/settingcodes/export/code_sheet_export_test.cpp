// Code sheets saved as PDF and Word documents, read back with Debian's tools:
// the header texts, the pages, the pictures, and every code decoded in order.
#include "DocumentReadBack.h"
#include "common/TestEnvironment.h"
#include "settingcodes/BarCodeSettingsXmlInfo.h"
#include "settingcodes/CodeImages.h"
#include "settingcodes/PdfKit.h"
#include "settingcodes/WordWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

SheetPicture Code128(const std::string& text) {
    CBarCodeSettingsXmlInfo settings;
    std::vector<uint8_t> bmp;
    EXPECT_TRUE(MakeCode128Bmp(text, settings, false, "DejaVu Sans", bmp)) << text;
    return PictureFromBmp(bmp);
}

SheetPicture DataMatrix(const std::string& text) { return PictureFromBmp(MakeDataMatrixBmp(text)); }

std::vector<std::string> OneDimensionalTexts(int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back("@BEPVOL" + std::to_string(i));
    return texts;
}

CodeSheetExport OneDimensionalSheet(const std::vector<std::string>& texts, bool captionsAbove) {
    CodeSheetExport s;
    s.title = wxString::FromUTF8("设置码 一维");
    s.comments = wxT("Scan from top");
    s.product = wxT("HS-2000");
    for (const std::string& t : texts) {
        s.pictures.push_back(Code128(t));
        s.captions.push_back(wxString::FromUTF8(t.c_str()).Mid(1));
    }
    s.itemWidth = s.pictures.front().width / 4;
    s.itemHeight = s.pictures.front().height / 4;
    s.hScale = s.vScale = 3;
    s.gap = 30;
    s.showCaptions = true;
    s.captionsAbove = captionsAbove;
    return s;
}

// A framed two-dimensional sheet whose frame pictures are codes too, so that the
// order of every entry can be read back.
CodeSheetExport FramedSheet(const std::vector<std::string>& texts) {
    CodeSheetExport s;
    s.title = wxString::FromUTF8("二维设置码");
    s.product = wxT("HS-2000");
    s.comments = wxT("framed");
    s.frameCodes = true;
    s.enter = DataMatrix("@SETUPE1;");
    s.batch = DataMatrix("@BATCHS;");
    s.exit = DataMatrix("@SETUPE0;");
    for (const std::string& t : texts) {
        s.pictures.push_back(DataMatrix(t));
        s.captions.push_back(wxString::FromUTF8(t.c_str()));
    }
    s.itemWidth = s.itemHeight = 40;
    s.hScale = s.vScale = 4;
    s.showCaptions = true;
    return s;
}

std::vector<std::string> WithFrame(const std::vector<std::string>& texts) {
    std::vector<std::string> all = {"@SETUPE1;", "@BATCHS;"};
    all.insert(all.end(), texts.begin(), texts.end());
    all.push_back("@SETUPE0;");
    return all;
}

}  // namespace

TEST(CodeSheetPdf, OneDimensionalSheetReadsBackInOrderWithCaptionsAboveAndBelow) {
    const std::vector<std::string> texts = OneDimensionalTexts(24);
    for (bool above : {true, false}) {
        SCOPED_TRACE(above ? "captions above" : "captions below");
        const std::string dir = testenv::MakeTempDir("pdf1d");
        const std::string pdf = dir + "/sheet.pdf";
        wxString error;
        ASSERT_TRUE(ExportSheetPdf(OneDimensionalSheet(texts, above), true, wxString::FromUTF8(pdf.c_str()), &error))
            << error;
        EXPECT_NE(access((pdf + ".part").c_str(), F_OK), 0);
        EXPECT_EQ(docread::Capture("qpdf", {"--check", pdf}, dir + "/qpdf.txt").code, 0);
        const int pages = docread::PdfPages(pdf, dir);
        EXPECT_GT(pages, 1);
        const std::string info = docread::Capture("pdfinfo", {pdf}, dir + "/pdfinfo.txt").out;
        EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;

        const std::string first = docread::PdfPageText(pdf, 1, dir);
        for (const char* line : {"Title: 设置码 一维", "Date Built: ", "Product: HS-2000", "Comments: Scan from top"})
            EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
        EXPECT_EQ(docread::PdfPageText(pdf, 2, dir).find("Title:"), std::string::npos);

        const std::string list = docread::Capture("pdfimages", {"-list", pdf}, dir + "/list.txt").out;
        EXPECT_EQ(static_cast<int>(docread::Lines(list).size()) - 2, static_cast<int>(texts.size())) << list;
        // Every code whole on its page: a code cut by a page edge would not decode.
        EXPECT_EQ(docread::DecodePdfPages(pdf, pages, 150, ZXing::BarcodeFormat::Code128, dir), texts);
        // Captions read back as text beside their codes.
        EXPECT_NE(first.find("BEPVOL0"), std::string::npos);
    }
}

TEST(CodeSheetPdf, FramedSheetKeepsEveryCodeOnItsPage) {
    std::vector<std::string> texts;
    for (int i = 0; i < 9; ++i) texts.push_back("@SCNMOD" + std::to_string(i) + ";" + std::string(40 + i, 'A') + ";");
    const std::string dir = testenv::MakeTempDir("pdf2d");
    const std::string pdf = dir + "/sheet.pdf";
    wxString error;
    ASSERT_TRUE(ExportSheetPdf(FramedSheet(texts), false, wxString::FromUTF8(pdf.c_str()), &error)) << error;
    EXPECT_EQ(docread::Capture("qpdf", {"--check", pdf}, dir + "/qpdf.txt").code, 0);
    const int pages = docread::PdfPages(pdf, dir);
    EXPECT_GT(pages, 2);
    EXPECT_NE(docread::PdfPageText(pdf, 1, dir).find("Title: 二维设置码"), std::string::npos);
    const std::string list = docread::Capture("pdfimages", {"-list", pdf}, dir + "/list.txt").out;
    EXPECT_EQ(static_cast<int>(docread::Lines(list).size()) - 2, static_cast<int>(texts.size()) + 3) << list;
    EXPECT_EQ(docread::DecodePdfPages(pdf, pages, 150, ZXing::BarcodeFormat::DataMatrix, dir), WithFrame(texts));
}

TEST(CodeSheetPdf, UnwritableFolderGivesAnErrorAndNoFile) {
    const std::string dir = testenv::MakeTempDir("pdfro");
    const std::string folder = dir + "/missing";
    wxString error;
    EXPECT_FALSE(ExportSheetPdf(OneDimensionalSheet(OneDimensionalTexts(2), false), true,
                                wxString::FromUTF8((folder + "/sheet.pdf").c_str()), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(access(folder.c_str(), F_OK), 0);
    EXPECT_FALSE(ExportSheetWord(OneDimensionalSheet(OneDimensionalTexts(2), false), true,
                                 wxString::FromUTF8((folder + "/sheet.docx").c_str()), &error));
    EXPECT_NE(access(folder.c_str(), F_OK), 0);
}

namespace {

// What python3-docx sees: one line a paragraph, "align|bold|size|text|pictures",
// pictures as "cx x cy", and the media parts' pixel sizes.
std::string DescribeDocx(const std::string& docx, const std::string& dir) {
    const std::string script = dir + "/describe.py";
    FILE* f = std::fopen(script.c_str(), "w");
    std::fputs(
        "import sys, docx\n"
        "d = docx.Document(sys.argv[1])\n"
        "for p in d.paragraphs:\n"
        "    runs = [r for r in p.runs if r.text]\n"
        "    bold = all(r.bold for r in runs) if runs else ''\n"
        "    size = runs[0].font.size.pt if runs and runs[0].font.size else ''\n"
        "    pics = ' '.join('%sx%s' % (e.get('cx'), e.get('cy')) for e in p._p.xpath('.//wp:extent'))\n"
        "    print('%s|%s|%s|%s|%s' % ('C' if p.alignment == 1 else 'L', bold, size, p.text, pics))\n"
        "print('INLINE %d' % len(d.inline_shapes))\n"
        "for s in d.inline_shapes:\n"
        "    print('SHAPE %d %d' % (s.width, s.height))\n",
        f);
    std::fclose(f);
    return docread::Capture("/usr/bin/python3", {script, docx}, dir + "/describe.txt").out;
}

std::vector<std::string> MediaCodes(const std::string& docx, const std::string& dir, int count,
                                    ZXing::BarcodeFormat format, int margin) {
    const std::string media = dir + "/media";
    docread::Capture("unzip", {"-o", "-q", docx, "word/media/*", "-d", media}, dir + "/unzip.txt");
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i) {
        const docread::Gray g = docread::ReadPng(media + "/word/media/image" + std::to_string(i) + ".png");
        const std::string found = docread::DecodeOne(docread::WithMargin(g, margin), format);
        texts.push_back(found.empty() ? std::string("<none>") : found);
    }
    return texts;
}

}  // namespace

TEST(CodeSheetWord, FramedSheetHasBoldHeaderCentredPicturesAndScreenSizedExtents) {
    std::vector<std::string> texts = {"@BEPVOL2;", "@SCNMOD0;DFMCAL;"};
    CodeSheetExport sheet = FramedSheet(texts);
    // A frame picture of 320 x 86 pixels becomes 1600 x 430, narrowed to the window.
    SheetPicture frame;
    frame.width = 320;
    frame.height = 86;
    frame.rgb.assign(320 * 86 * 3, 255);
    sheet.batch = frame;
    sheet.clientWidth = 1200;
    sheet.dpiX = sheet.dpiY = 96;
    const std::string dir = testenv::MakeTempDir("docx2d");
    const std::string docx = dir + "/sheet.docx";
    wxString error;
    ASSERT_TRUE(ExportSheetWord(sheet, false, wxString::FromUTF8(docx.c_str()), &error)) << error;
    EXPECT_EQ(docread::Capture("unzip", {"-t", docx}, dir + "/t.txt").code, 0);
    const std::vector<std::string> lines = docread::Lines(DescribeDocx(docx, dir));
    ASSERT_GT(lines.size(), 5u);
    const char* header[] = {"Title: 二维设置码", "Date Built: ", "Product: HS-2000", "Comments: framed"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].rfind(std::string("L|True|20.0|") + header[i], 0), 0u);
    }
    // Every later paragraph is centred.
    int inlineCount = -1;
    std::vector<std::string> shapes;
    for (size_t i = 4; i < lines.size(); ++i) {
        if (lines[i].rfind("INLINE ", 0) == 0) inlineCount = std::atoi(lines[i].c_str() + 7);
        else if (lines[i].rfind("SHAPE ", 0) == 0) shapes.push_back(lines[i].substr(6));
        else if (!lines[i].empty()) {
            EXPECT_EQ(lines[i][0], 'C') << lines[i];
        }
    }
    ASSERT_EQ(inlineCount, 5);
    // At 96 dpi a five-fold pixel is shown 914400 / 480 EMU large.
    const auto emu = [](int px) { return std::to_string(static_cast<long long>(px) * 914400 / 480); };
    const int dm = 40 * 4 * 5;
    EXPECT_EQ(shapes[1], emu(1200) + " " + emu(430));
    EXPECT_EQ(shapes[2], emu(dm) + " " + emu(dm));
    const std::string all = DescribeDocx(docx, dir);
    for (const std::string& t : texts) EXPECT_NE(all.find("|" + t + "|"), std::string::npos) << t;
    // The media pictures, in order, are the codes.
    const std::vector<std::string> media = MediaCodes(docx, dir, 5, ZXing::BarcodeFormat::DataMatrix, 20);
    EXPECT_EQ(media[0], "@SETUPE1;");
    EXPECT_EQ(media[2], texts[0]);
    EXPECT_EQ(media[3], texts[1]);
    EXPECT_EQ(media[4], "@SETUPE0;");
    const docread::Gray batch = docread::ReadPng(dir + "/media/word/media/image2.png");
    EXPECT_EQ(batch.width, 1200);
    EXPECT_EQ(batch.height, 430);
}

TEST(CodeSheetWord, OneDimensionalCaptionsFollowTheFlags) {
    const std::vector<std::string> texts = OneDimensionalTexts(3);
    for (bool above : {true, false}) {
        SCOPED_TRACE(above ? "above" : "below");
        const CodeSheetExport sheet = OneDimensionalSheet(texts, above);
        const std::string dir = testenv::MakeTempDir("docx1d");
        const std::string docx = dir + "/sheet.docx";
        wxString error;
        ASSERT_TRUE(ExportSheetWord(sheet, true, wxString::FromUTF8(docx.c_str()), &error)) << error;
        EXPECT_EQ(docread::Capture("unzip", {"-t", docx}, dir + "/t.txt").code, 0);
        const std::vector<std::string> lines = docread::Lines(DescribeDocx(docx, dir));
        // The caption stands right before (above) or right after (below) its picture.
        std::vector<std::string> order;
        for (const std::string& l : lines) {
            if (l.find("BEPVOL") != std::string::npos) order.push_back("caption");
            if (l.find('|') != std::string::npos && l.back() != '|') order.push_back("picture");
        }
        std::vector<std::string> expected;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (above) expected.insert(expected.end(), {"caption", "picture"});
            else expected.insert(expected.end(), {"picture", "caption"});
        }
        EXPECT_EQ(order, expected);
        const std::string expectedShape = "SHAPE " + std::to_string(sheet.itemWidth * 3 * 9525) + " " +
                                          std::to_string(sheet.itemHeight * 3 * 9525);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), expectedShape), 3);
        EXPECT_EQ(MediaCodes(docx, dir, 3, ZXing::BarcodeFormat::Code128, 30), texts);
    }
}
