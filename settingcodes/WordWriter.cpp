#include "settingcodes/WordWriter.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

std::string XmlEscape(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string out;
    for (const char* p = utf8.data(); *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters other than tab have no place in the XML.
            if (static_cast<unsigned char>(*p) >= 0x20 || *p == '\t') out += *p;
        }
    }
    return out;
}

constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

constexpr const char* kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

std::string PictureName(size_t i) { return "image" + std::to_string(i + 1) + ".png"; }
std::string PictureRelId(size_t i) { return "rIdImg" + std::to_string(i + 1); }

std::string DrawingXml(size_t index, int64_t cx, int64_t cy) {
    const std::string id = std::to_string(index + 1), ext = "cx=\"" + std::to_string(cx) + "\" cy=\"" +
                                                          std::to_string(cy) + "\"";
    return "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent " + ext +
           "/><wp:docPr id=\"" + id + "\" name=\"Picture " + id +
           "\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
           "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:nvPicPr><pic:cNvPr id=\"" + id + "\" name=\"" + PictureName(index) +
           "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + PictureRelId(index) +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " +
           ext + "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
           "</a:graphicData></a:graphic></wp:inline></w:drawing>";
}

bool AddBuffer(zip_t* z, const std::string& name, const void* data, size_t size) {
    // libzip keeps the source until the archive is closed; the caller's buffers live that long.
    zip_source_t* src = zip_source_buffer(z, data, size, 0);
    if (!src) return false;
    if (zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(src);
        return false;
    }
    return true;
}

}  // namespace

bool CWordWriter::NewDocument() {
    m_paragraphs.assign(1, Paragraph{});
    m_pictures.clear();
    m_bold = false;
    m_size = 0;
    return true;
}

void CWordWriter::SetBold() { m_bold = true; }
void CWordWriter::SetFontSize(double size) { m_size = size; }

void CWordWriter::TypeText(const wxString& text) {
    Run run;
    run.bold = m_bold;
    run.size = m_size;
    run.text = text;
    m_paragraphs.back().runs.push_back(run);
}

void CWordWriter::TypeParagraph() {
    Paragraph next;
    next.centred = m_paragraphs.back().centred;
    m_paragraphs.push_back(next);
}

void CWordWriter::TypeLine(int paragraphs, const wxString& text) {
    for (int i = 0; i < paragraphs; ++i) TypeParagraph();
    TypeText(text);
}

void CWordWriter::CenterParagraphs() { m_paragraphs.back().centred = true; }

void CWordWriter::InsertPicture(const SheetPicture& picture, int64_t cx, int64_t cy) {
    std::vector<uint8_t> png = EncodePng(picture);
    if (png.empty()) return;
    Run run;
    run.picture = static_cast<int>(m_pictures.size());
    run.cx = cx;
    run.cy = cy;
    m_pictures.push_back(std::move(png));
    m_paragraphs.back().runs.push_back(run);
}

std::string CWordWriter::DocumentXml() const {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"><w:body>";
    for (const Paragraph& p : m_paragraphs) {
        xml += "<w:p>";
        if (p.centred) xml += "<w:pPr><w:jc w:val=\"center\"/></w:pPr>";
        for (const Run& r : p.runs) {
            xml += "<w:r>";
            if (r.bold || r.size > 0) {
                xml += "<w:rPr>";
                if (r.bold) xml += "<w:b/>";
                if (r.size > 0) {
                    const std::string half = std::to_string(static_cast<int>(std::lround(r.size * 2)));
                    xml += "<w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half + "\"/>";
                }
                xml += "</w:rPr>";
            }
            if (r.picture >= 0) xml += DrawingXml(static_cast<size_t>(r.picture), r.cx, r.cy);
            else xml += "<w:t xml:space=\"preserve\">" + XmlEscape(r.text) + "</w:t>";
            xml += "</w:r>";
        }
        xml += "</w:p>";
    }
    xml += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
           "w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>"
           "</w:body></w:document>";
    return xml;
}

bool CWordWriter::SaveAs(const wxString& path, wxString* error) const {
    const std::string target(path.utf8_str()), part = target + ".part";
    std::remove(part.c_str());
    int code = 0;
    zip_t* z = zip_open(part.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        if (error) *error = wxString::FromUTF8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 0; i < m_pictures.size(); ++i)
        rels += "<Relationship Id=\"" + PictureRelId(i) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                "Target=\"media/" + PictureName(i) + "\"/>";
    rels += "</Relationships>";
    const std::string document = DocumentXml();
    bool ok = AddBuffer(z, "[Content_Types].xml", kContentTypes, std::strlen(kContentTypes)) &&
              AddBuffer(z, "_rels/.rels", kPackageRels, std::strlen(kPackageRels)) &&
              AddBuffer(z, "word/document.xml", document.data(), document.size()) &&
              AddBuffer(z, "word/_rels/document.xml.rels", rels.data(), rels.size());
    for (size_t i = 0; ok && i < m_pictures.size(); ++i)
        ok = AddBuffer(z, "word/media/" + PictureName(i), m_pictures[i].data(), m_pictures[i].size());
    if (!ok) {
        if (error) *error = wxString::FromUTF8(zip_strerror(z));
        zip_discard(z);
        std::remove(part.c_str());
        return false;
    }
    if (zip_close(z) != 0) {
        if (error) *error = wxString::FromUTF8(zip_strerror(z));
        zip_discard(z);
        std::remove(part.c_str());
        return false;
    }
    if (std::rename(part.c_str(), target.c_str()) != 0) {
        if (error) *error = wxString::FromUTF8(std::strerror(errno));
        std::remove(part.c_str());
        return false;
    }
    return true;
}

bool ExportSheetWord(const CodeSheetExport& sheet, bool oneDimensional, const wxString& path, wxString* error) {
    CWordWriter word;
    word.Start();
    word.NewDocument();
    word.SetBold();
    word.SetFontSize(20.0);
    const std::vector<wxString> header = ExportHeaderLines(sheet, wxDateTime::Now());
    word.TypeText(header[0]);
    for (size_t i = 1; i < header.size(); ++i) word.TypeLine(1, header[i]);
    word.TypeParagraph();
    word.CenterParagraphs();
    CodeSheetExport plain = sheet;
    if (oneDimensional) plain.frameCodes = false;
    constexpr int64_t kEmuPerScreenPixel = CWordWriter::kEmuPerInch / 96;
    for (const SheetEntry& e : ExportEntries(plain)) {
        if (!e.picture->IsOk()) continue;
        int width = 0, height = 0;
        if (oneDimensional) {
            width = sheet.itemWidth * sheet.hScale;
            height = sheet.itemHeight * sheet.vScale;
        } else if (!e.caption.empty()) {
            width = sheet.itemWidth * sheet.hScale * 5;
            height = sheet.itemHeight * sheet.vScale * 5;
        } else {
            width = e.picture->width * 5;
            height = e.picture->height * 5;
        }
        width = std::min(width, sheet.clientWidth);
        if (width <= 0 || height <= 0) continue;
        const SheetPicture scaled = StretchPicture(*e.picture, width, height);
        if (oneDimensional) {
            word.TypeParagraph();
            word.TypeParagraph();
            if (sheet.showCaptions && sheet.captionsAbove) word.TypeText(e.caption);
            word.TypeParagraph();
            word.InsertPicture(scaled, width * kEmuPerScreenPixel, height * kEmuPerScreenPixel);
            if (sheet.showCaptions && !sheet.captionsAbove) {
                word.TypeParagraph();
                word.TypeText(e.caption);
            }
        } else {
            word.TypeParagraph();
            // The five-fold picture is shown at its size on the screen.
            const auto cx = static_cast<int64_t>(std::llround(width * CWordWriter::kEmuPerInch / (sheet.dpiX * 5)));
            const auto cy = static_cast<int64_t>(std::llround(height * CWordWriter::kEmuPerInch / (sheet.dpiY * 5)));
            word.InsertPicture(scaled, cx, cy);
            if (sheet.showCaptions) {
                word.TypeParagraph();
                word.TypeText(e.caption);
            }
        }
    }
    return word.SaveAs(path, error);
}
