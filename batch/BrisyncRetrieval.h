#pragma once
// The device work of the stored-barcode retrieval, without a window: reading the
// clock and fetching the stored records through the configuration window's
// command object. It runs on the worker that serves that object; what the window
// must show goes through IBrisyncSink, whose implementation carries it over to the
// user-interface thread.
#include "batch/BrisyncRules.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class CSaveCfg;

class IBrisyncSink {
public:
    virtual ~IBrisyncSink() = default;
    virtual void ClearView() = 0;
    // Lines with their line ends, to be added at the end of the view.
    virtual void AppendViewText(const wxString& text) = 0;
    // The output file name for the name edit.
    virtual void ShowFileName(const wxString& name) = 0;
    // The clock as the time edit shows it.
    virtual void ShowTime(const wxString& text) = 0;
};

// What a retrieval takes from the dialog when it starts.
struct BrisyncRunValues {
    BrisyncOptions options;
    wxString separatorBoxText = wxT(",");
    wxString nameEditText;
    int year = 0, month = 0, day = 0;  // today
};

class CBrisyncRetrieval {
public:
    CBrisyncRetrieval(CSaveCfg* cfg, IBrisyncSink* sink) : m_cfg(cfg), m_sink(sink) {}

    // WLSTMQ: 1 when the clock was read and shown.
    int32_t ReadDeviceTime();
    // The whole retrieval; 1 when the transfer ran (with or without data).
    int32_t RetrieveBarcodes(const BrisyncRunValues& values);

    // Every entry fetched since the dialog opened, in parallel lists.
    const std::vector<wxString>& SerialCells() const { return m_serials; }
    const std::vector<wxString>& TimeCells() const { return m_times; }
    const std::vector<wxString>& DataCells() const { return m_datas; }
    size_t EntryCount() const { return m_serials.size(); }
    // The name used by the last retrieval that saved to a file.
    const wxString& LastFileName() const { return m_lastFileName; }
    // Lines whose characters the ANSI code page could not hold (written as '?').
    int LossyLines() const { return m_lossyLines; }

    // The pause between starting the transfer and the first read: the device needs
    // it before it sends.
    void SetStartPauseMs(int ms) { m_startPauseMs = ms; }

private:
    bool Query(const wxString& command, const wxString& suffix, wxString* value);
    void HandleRecords(const std::vector<wxString>& records, const BrisyncLineRules& rules, class CAppendFile* file,
                       wxString& viewText);

    CSaveCfg* m_cfg;
    IBrisyncSink* m_sink;
    std::vector<wxString> m_serials, m_times, m_datas;
    int m_fileNumber = 0;
    wxString m_lastFileName;
    int m_lossyLines = 0;
    bool m_fileWriteFailed = false;  // a line of this run did not reach the output file
    int m_startPauseMs = 1000;
};

// The cells of the chosen export columns, row by row (one row per entry); kinds
// 0 SN, 1 Time, 2 Data.
std::vector<wxString> BuildExportCells(const CBrisyncRetrieval& retrieval, const std::vector<int>& columnKinds);
