#include "SpreadsheetExport.h"

#include "platform/FileUtil.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <string>

namespace {

bool ExportTable(const std::vector<wxString>& titles, const wxString& path, const std::vector<wxString>& cells,
                 const std::vector<uint16_t>* flags) {
    const std::string target(path.utf8_str());
    if (target.empty()) return false;
    // Written beside the target and renamed over it, so a failure leaves the old file whole.
    const std::string temp = target + ".part";
    lxw_workbook* workbook = workbook_new(temp.c_str());
    if (!workbook) return false;
    lxw_format* format = workbook_add_format(workbook);
    lxw_worksheet* sheet = format ? workbook_add_worksheet(workbook, "barcode") : nullptr;
    if (!sheet) {
        workbook_close(workbook);
        std::remove(temp.c_str());
        return false;
    }
    worksheet_activate(sheet);

    bool ok = true;
    auto writeRow = [&](lxw_row_t row, size_t firstCell, size_t cellCount, const std::vector<wxString>& from) {
        lxw_col_t column = 0;
        for (size_t i = 0; i < cellCount; ++i) {
            if (flags && (i >= flags->size() || (*flags)[i] != 1)) continue;
            if (firstCell + i < from.size()) {
                std::string utf8(from[firstCell + i].utf8_str());
                if (worksheet_write_string(sheet, row, column, utf8.c_str(), format) != LXW_NO_ERROR) ok = false;
            }
            ++column;
        }
    };

    const size_t columns = titles.size();
    writeRow(0, 0, columns, titles);
    lxw_row_t row = 1;
    int nextSheet = 1;
    for (size_t cell = 0; columns > 0 && cell < cells.size(); cell += columns, ++row) {
        if (row > lxw_row_t(kExportRowsPerSheet)) {
            std::string name = "barcode" + std::to_string(nextSheet++);
            sheet = workbook_add_worksheet(workbook, name.c_str());
            if (!sheet) {
                ok = false;
                break;
            }
            worksheet_activate(sheet);
            writeRow(0, 0, columns, titles);
            row = 1;
        }
        writeRow(row, cell, std::min(columns, cells.size() - cell), cells);
    }

    if (workbook_close(workbook) != LXW_NO_ERROR) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace

bool ExportXlsTable(const std::vector<wxString>& titles, const wxString& path, const std::vector<wxString>& cells) {
    return ExportTable(titles, path, cells, nullptr);
}

bool ExportXlsTableColumns(const std::vector<wxString>& titles, const wxString& path,
                           const std::vector<wxString>& cells, const std::vector<uint16_t>& columnFlags) {
    return ExportTable(titles, path, cells, &columnFlags);
}
