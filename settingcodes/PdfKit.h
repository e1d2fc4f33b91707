#pragma once
// A PDF writer with the operations the code sheet exports call: A4 pages of
// 595 x 842 points, positions measured upward from the bottom edge with the top
// of each picture given. Pictures come from memory; text lines are real PDF
// text laid out with Pango.
#include "settingcodes/SheetPicture.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class CPdfKit {
public:
    CPdfKit();
    ~CPdfKit();
    CPdfKit(const CPdfKit&) = delete;
    CPdfKit& operator=(const CPdfKit&) = delete;

    // True when the writer could be set up.
    bool Create();
    bool Created() const;
    // The picture that the next DrawImage places.
    void AddImageFromMemory(const SheetPicture& picture);
    void DrawImage(double left, double top, double width, double height);
    void NewPage();
    double PageWidth() const;
    double PageHeight() const;
    void SetTextSize(double size);
    // The width a line of text takes at the current size.
    int TextWidth(const wxString& text) const;
    // One line in the box (left, top, width, height), vertically centred, from the
    // box's left edge.
    void DrawTextLine(const wxString& text, double left, double top, double width, double height);
    // Writes the document whole (through a ".part" file); false with the reason.
    bool SaveToFile(const wxString& path, wxString* error);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The code sheet as the exports see it.
struct CodeSheetExport {
    wxString title, comments, product;
    std::vector<SheetPicture> pictures;
    std::vector<wxString> captions;
    bool showCaptions = false;
    bool captionsAbove = false;
    bool frameCodes = false;
    SheetPicture enter, batch, exit;  // the frame pictures, in frame mode
    int itemWidth = 100, itemHeight = 32, hScale = 1, vScale = 1, gap = 16;
    int clientWidth = 800;           // Word: pictures are never wider than the window
    double dpiX = 96.0, dpiY = 96.0;  // the screen's resolution, for Word's five-fold pictures
};

// One entry of an export: a picture and its caption (empty for frame pictures).
struct SheetEntry {
    const SheetPicture* picture;
    wxString caption;
};
std::vector<SheetEntry> ExportEntries(const CodeSheetExport& sheet);

// The four header lines: title, date, product, comments.
std::vector<wxString> ExportHeaderLines(const CodeSheetExport& sheet, const wxDateTime& when);

// The PDF of a two-dimensional (framed) or one-dimensional sheet. False with a
// message when the file could not be written; nothing is left behind then.
bool ExportSheetPdf(const CodeSheetExport& sheet, bool oneDimensional, const wxString& path, wxString* error);
