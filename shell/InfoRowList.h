#pragma once
// Rows of name/value lists kept apart from their windows: a pool of rows that
// repeated fills reuse, and the reading of an information text ("name:value"
// lines) into rows. The home page's device details and the info grid panels
// show such rows.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

struct InfoRow {
    wxString caption;
    wxString value;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t valueColor = 0;  // COLORREF
};

class CInfoRowList {
public:
    // Appends a row, growing the pool only when every pooled row is in use.
    void AddRow(const wxString& caption, const wxString& value, uint32_t valueColor);
    // Frees every pooled row.
    void ClearRows();
    // Replaces the rows by the lines of `text` ("caption:value"; a line without ':'
    // is all caption; an empty caption gives no row). Pooled rows are reused.
    void SetInfoText(const wxString& text, uint32_t captionColor);
    // Every used row as caption + value + "\r\n".
    wxString CopyText() const;

    size_t Count() const { return m_used; }
    size_t PoolSize() const { return m_pool.size(); }
    InfoRow& Row(size_t i) { return *m_pool[i]; }
    const InfoRow& Row(size_t i) const { return *m_pool[i]; }
    const InfoRow* PoolEntry(size_t i) const { return m_pool[i].get(); }

private:
    std::vector<std::unique_ptr<InfoRow>> m_pool;
    size_t m_used = 0;
};
