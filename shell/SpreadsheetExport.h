#pragma once
// Tables of texts (decode results, stored barcodes, statistics) written as a
// spreadsheet workbook (.xlsx): the sheet "barcode", then "barcode1", "barcode2"
// ... every 59999 data rows, each with the title row on top.
#include <wx/string.h>

#include <cstdint>
#include <vector>

// Data rows per sheet; row 0 holds the titles.
constexpr int kExportRowsPerSheet = 59999;

// `cells` is flat, row after row, as many cells per row as there are titles (the
// last row may be shorter). True only when the workbook file was written; the
// file is replaced whole or not at all.
bool ExportXlsTable(const std::vector<wxString>& titles, const wxString& path, const std::vector<wxString>& cells);
// The same, writing only the columns whose flag is 1, packed to the left.
bool ExportXlsTableColumns(const std::vector<wxString>& titles, const wxString& path,
                           const std::vector<wxString>& cells, const std::vector<uint16_t>& columnFlags);
