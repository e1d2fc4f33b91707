/*
 * Turns the result or test rows of the panel into a text table or a workbook and keeps the column
 * choice in an INI file. ChooseExportTable picks titles, cells and column flags for the current
 * view; ExportTableToFile then sends that table to the workbook or the text writer by the
 * extension of the path. The table only points at its cells and flags, so the history and the flag
 * list must outlive it and stay unchanged until the export is done.
 */
#include "imaging/ResultExport.h"

#include <algorithm>

#include <wx/filename.h>

#include "imaging/ResultHistory.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/SpreadsheetExport.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"

namespace {

// Separators go by position: the first shown column starts the line even when
// its cell is empty, so later cells keep their places.
void AppendLine(const std::vector<wxString>& items, size_t from, size_t count, const std::vector<uint8_t>* flags,
                wxString& out) {
    bool first = true;
    // The second test lets a short last row end early. A flag other than exactly 1, or a missing
    // one, hides its column.
    for (size_t i = 0; i < count && from + i < items.size(); ++i) {
        if (flags && (i >= flags->size() || (*flags)[i] != 1)) continue;
        if (!first) out += wxT("    ");
        out += items[from + i];
        first = false;
    }
    out += wxT("\r\n");
}

void BuildTable(const std::vector<wxString>& titles, const std::vector<wxString>& cells,
                const std::vector<uint8_t>* flags, wxString& out) {
    out.clear();
    const size_t n = titles.size();
    AppendLine(titles, 0, n, flags, out);
    // Without titles the step b += n would be zero and the loop would not end for a filled list.
    // With three titles and seven cells, rows start at 0, 3 and 6, the last holding one cell.
    if (n == 0) return;
    for (size_t b = 0; b < cells.size(); b += n) AppendLine(cells, b, n, flags, out);
}

}  // namespace

void BuildTextTable(const std::vector<wxString>& titles, const std::vector<wxString>& cells, wxString& out) {
    BuildTable(titles, cells, nullptr, out);
}

void BuildTextTableColumns(const std::vector<wxString>& titles, const std::vector<wxString>& cells,
                           const std::vector<uint8_t>& columnFlags, wxString& out) {
    BuildTable(titles, cells, &columnFlags, out);
}

ExportTable ChooseExportTable(const CResultHistory& history, int currentView, const std::vector<wxString>& resultTitles,
                              const std::vector<wxString>& testTitles, const std::vector<uint8_t>& columnShown,
                              const wxString& dataTitle) {
    ExportTable t;
    if (currentView == kViewTests) {
        t.titles = testTitles;
        t.cells = &history.TestRowList();
    } else if (history.Settings().IsNetwork()) {
        t.titles = resultTitles;
        t.cells = &history.ResultRows();
        t.columnFlags = &columnShown;
    } else {
        // A single title makes each cell a row of its own, which matches AddLogText storing one
        // cell for each text.
        t.titles = {dataTitle};
        t.cells = &history.ResultRows();
    }
    return t;
}

wxString ExportTableText(const ExportTable& table) {
    // Gives the reference below something to bind to when the table has no cells; the text is then
    // the title line alone.
    static const std::vector<wxString> none;
    const std::vector<wxString>& cells = table.cells ? *table.cells : none;
    wxString text;
    if (table.columnFlags)
        BuildTextTableColumns(table.titles, cells, *table.columnFlags, text);
    else
        BuildTextTable(table.titles, cells, text);
    return text;
}

bool WriteTextTable(const wxString& path, const ExportTable& table) {
    const std::string bytes = platform::WideToCodePage(ExportTableText(table).ToStdWstring(), platform::AnsiCodePage());
    return platform::WriteFileAtomically(std::string(path.utf8_str()), bytes);
}

// The path test counts one byte more than the converted path has, so 1023 bytes pass and 1024 are
// refused before the writer is called.
bool ExportXls(const wxString& path, const ExportTable& table) {
    // Paths the old writer took in 1024 bytes of the OEM code page at most.
    if (platform::WideToCodePage(path.ToStdWstring(), platform::OemCodePage()).size() + 1 > 1024) return false;
    static const std::vector<wxString> none;
    const std::vector<wxString>& cells = table.cells ? *table.cells : none;
    if (table.columnFlags) {
        std::vector<uint16_t> flags(table.columnFlags->begin(), table.columnFlags->end());
        return ExportXlsTableColumns(table.titles, path, cells, flags);
    }
    return ExportXlsTable(table.titles, path, cells);
}

bool IsWorkbookPath(const wxString& path) {
    const wxString ext = wxFileName(path).GetExt().Lower();
    return ext == wxT("xls") || ext == wxT("xlsx");
}

wxString WorkbookPath(const wxString& path) {
    wxFileName name(path);
    const wxString ext = name.GetExt().Lower();
    if (ext == wxT("xlsx")) return path;
    if (ext == wxT("xls")) {
        name.SetExt(wxT("xlsx"));
        return name.GetFullPath();
    }
    // The extension is added, not swapped: "a.txt" becomes "a.txt.xlsx", whereas "a.xls" becomes
    // "a.xlsx" above.
    return path + wxT(".xlsx");
}

bool ExportTableToFile(const wxString& path, const ExportTable& table) {
    return IsWorkbookPath(path) ? ExportXls(WorkbookPath(path), table) : WriteTextTable(path, table);
}

// Must decide by the same test as ExportTableToFile, or MayReplaceWrittenFile would ask about a
// file other than the one written.
wxString ExportFilePath(const wxString& chosen) { return IsWorkbookPath(chosen) ? WorkbookPath(chosen) : chosen; }

bool MayReplaceWrittenFile(const wxString& chosen, const wxString& written) {
    if (written == chosen || !wxFileName::Exists(written)) return true;
    const wxString question =
        wxString::Format(TranslateText(wxT("ID_TEXT_EXPORT_REPLACE"), wxString(L"文件 %s 已存在, 要替换它吗?")), written);
    // No is the default button, so pressing Enter at once keeps the existing file.
    return ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void LoadColumnChoice(const wxString& iniPath, std::vector<uint8_t>& columnShown) {
    const std::string ini(iniPath.utf8_str());
    int count = platform::GetProfileInt(ini, "output", "Cnt", 0);
    // Clamped so that a negative stored count, or one from a longer column list, cannot index past
    // columnShown. Columns beyond the count keep the value the caller gave them.
    count = std::max(0, std::min<int>(count, static_cast<int>(columnShown.size())));
    for (int i = 0; i < count; ++i)
        columnShown[static_cast<size_t>(i)] =
            platform::GetProfileInt(ini, "output", "check" + std::to_string(i), 1) == 1 ? 1 : 0;
}

bool SaveColumnChoice(const wxString& iniPath, const std::vector<uint8_t>& columnShown) {
    const std::string ini(iniPath.utf8_str());
    bool ok = platform::WriteProfileString(ini, "output", "Cnt", std::to_string(columnShown.size()));
    // The write stands before "&& ok" so that one failed key does not stop the later ones from
    // being written, while the result still turns false.
    for (size_t i = 0; i < columnShown.size(); ++i)
        ok = platform::WriteProfileString(ini, "output", "check" + std::to_string(i), std::to_string(columnShown[i])) &&
             ok;
    return ok;
}
