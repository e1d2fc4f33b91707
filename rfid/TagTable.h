#pragma once
// The tag table of an inventory: one record per EPC with its summed read count and
// the latest value of each column, the number of distinct tags and the total reads.
// The worker thread adds reports and collects the rows to rewrite; the list itself
// is rewritten on the user-interface thread from those batches. The table is kept
// under its own lock, the totals are atomics that the totals display reads freely.
#include <array>
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/string.h>

#include "connection/RfidTagReport.h"

struct TagResultRecord {
    wxString epcText;
    wxString tidText;
    wxString rssiText;
    wxString antennaText;
    wxString frequencyText;
    wxString timestampText;
    wxString phaseText;
    wxString extraText;
    int readCount = 0;
    bool changed = false;
    int rowIndex = -1;  // -1 while the record has no list row
};

// The list's columns, left to right.
enum TagColumn : int {
    kTagColumnEpc,
    kTagColumnReads,
    kTagColumnRssi,
    kTagColumnAntenna,
    kTagColumnFrequency,
    kTagColumnTimestamp,
    kTagColumnPhase,
    kTagColumnTid,
    kTagColumnExtra,
    kTagColumnCount
};

struct TagRowUpdate {
    int rowIndex = -1;
    bool appended = false;  // a new row at the end, which becomes the selected one
    std::array<wxString, kTagColumnCount> columns;
};

// What the list must do: delete every row first when `clearRows`, then rewrite
// `rows` in order; scroll to the bottom when any row was rewritten.
struct TagListBatch {
    bool clearRows = false;
    std::vector<TagRowUpdate> rows;
    bool Empty() const { return !clearRows && rows.empty(); }
};

// Upper-case hexadecimal, two digits a byte, no separators.
wxString TagHex(const uint8_t* bytes, size_t count);

class CTagTable {
public:
    static constexpr int kMaxRows = 20000;

    // Merges one report; a stop report adds nothing.
    void AddTag(const RfidTagReport& report);
    // The data side of refreshing the list: the changed records in EPC order lose
    // their mark and come back as row rewrites; records without a row get the next
    // row. Past kMaxRows rows the table is emptied and the batch deletes every row
    // instead; the totals go on counting.
    TagListBatch Refresh();
    // Empties the table (the caller deletes the list rows); the totals stay.
    void Clear();
    void ResetTotals();

    int TagCount() const { return m_tagCount.load(); }
    int TotalReads() const { return m_totalReads.load(); }
    size_t Size() const;
    int RowCount() const;
    // A copy of the record of that EPC text; false when there is none.
    bool Find(const wxString& epc, TagResultRecord* out) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::unique_ptr<TagResultRecord>> m_records;  // byte order of the ASCII keys
    int m_rows = 0;                                                     // rows the list holds
    std::atomic<int> m_tagCount{0};
    std::atomic<int> m_totalReads{0};
};
