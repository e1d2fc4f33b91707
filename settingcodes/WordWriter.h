#pragma once
// A word-processing document built with the operations the code sheet exports
// call (bold, size, typed text, paragraphs, centring, inline pictures) and saved
// as a .docx file.
#include "settingcodes/PdfKit.h"
#include "settingcodes/SheetPicture.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class CWordWriter {
public:
    static constexpr int64_t kEmuPerInch = 914400;

    bool Start() { return true; }
    bool NewDocument();
    void SetBold();
    void SetFontSize(double size);
    void TypeText(const wxString& text);
    void TypeParagraph();
    void TypeLine(int paragraphs, const wxString& text);
    // Centres the current paragraph and every one typed after it.
    void CenterParagraphs();
    // The picture at the end of the current paragraph, shown cx x cy EMU large.
    void InsertPicture(const SheetPicture& picture, int64_t cx, int64_t cy);
    // Writes the document whole (through a ".part" file); false with the reason.
    bool SaveAs(const wxString& path, wxString* error) const;

    // The document's main part, for the zip and for tests.
    std::string DocumentXml() const;

private:
    struct Run {
        bool bold = false;
        double size = 0;  // points, 0 for the default
        wxString text;
        int picture = -1;  // index into m_pictures
        int64_t cx = 0, cy = 0;
    };
    struct Paragraph {
        bool centred = false;
        std::vector<Run> runs;
    };
    std::vector<Paragraph> m_paragraphs{Paragraph{}};
    std::vector<std::vector<uint8_t>> m_pictures;  // PNG file images
    bool m_bold = false;
    double m_size = 0;
};

// The Word document of a two-dimensional (framed, five-fold pictures) or
// one-dimensional sheet. False with a message when it could not be written.
bool ExportSheetWord(const CodeSheetExport& sheet, bool oneDimensional, const wxString& path, wxString* error);
