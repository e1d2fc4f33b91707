#pragma once
// The decode-result panel's tables as text, text files and workbooks, and the
// remembered choice of shown result columns.
#include <cstdint>
#include <vector>

#include <wx/string.h>

class CResultHistory;

// Titles and cells are flat (row after row, as many cells a row as titles; the
// last row may be short). Cells are separated by four blanks, lines end "\r\n".
void BuildTextTable(const std::vector<wxString>& titles, const std::vector<wxString>& cells, wxString& out);
// Only the columns whose flag is 1.
void BuildTextTableColumns(const std::vector<wxString>& titles, const std::vector<wxString>& cells,
                           const std::vector<uint8_t>& columnFlags, wxString& out);

// The table that Copy and Report take in the panel's state.
struct ExportTable {
    std::vector<wxString> titles;
    const std::vector<wxString>* cells = nullptr;
    const std::vector<uint8_t>* columnFlags = nullptr;  // null: every column
};
ExportTable ChooseExportTable(const CResultHistory& history, int currentView, const std::vector<wxString>& resultTitles,
                              const std::vector<wxString>& testTitles, const std::vector<uint8_t>& columnShown,
                              const wxString& dataTitle);
wxString ExportTableText(const ExportTable& table);

// Text in the ANSI code page, the old file replaced whole or kept; false when the
// file was not written.
bool WriteTextTable(const wxString& path, const ExportTable& table);
// A workbook; false when the path is too long or the file was not written.
bool ExportXls(const wxString& path, const ExportTable& table);
// Workbook for ".xls" and ".xlsx" in any case, text for every other name.
bool IsWorkbookPath(const wxString& path);
// The name a workbook is written under: workbooks are XLSX files, so a name ending
// in ".xls" (any case) ends in ".xlsx" instead and a name without ".xlsx" gets it.
wxString WorkbookPath(const wxString& path);
// A workbook goes to WorkbookPath of the path, text to the path itself.
bool ExportTableToFile(const wxString& path, const ExportTable& table);
// The file that ExportTableToFile writes for `chosen`.
wxString ExportFilePath(const wxString& chosen);
// The save dialog asked before replacing `chosen`, not `written`: when the file
// really written is another one that exists, the user is asked before it is
// replaced. False when the user keeps it (nothing is to be written).
bool MayReplaceWrittenFile(const wxString& chosen, const wxString& written);

// Section "output" of the tool settings file: "Cnt" flags as "check%d".
void LoadColumnChoice(const wxString& iniPath, std::vector<uint8_t>& columnShown);
bool SaveColumnChoice(const wxString& iniPath, const std::vector<uint8_t>& columnShown);
