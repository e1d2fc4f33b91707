/*
 * Retrieves the records stored in a device, shows them in the window and optionally appends them
 * to a file. RetrieveBarcodes opens the output file, switches the device's WLSBAT setting and
 * starts the transfer; the received bytes pass through a splitter to HandleRecords, which fills
 * the view text, the file and three parallel cell lists. The former WLSBAT value is put back at
 * the end. BuildExportCells later lays the lists out as a table.
 */
#include "batch/BrisyncRetrieval.h"

#include "connection/SaveCfg.h"
#include "platform/CodePage.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"

#include <wx/filename.h>

// False without a command object or when the command fails, and then `value` keeps its former
// content. Callers that need only the success pass null.
bool CBrisyncRetrieval::Query(const wxString& command, const wxString& suffix, wxString* value) {
    wxString v;
    bool gotReply = false;
    const bool ok = m_cfg && m_cfg->QueryValue(command, suffix, v, &gotReply, wxT("@"), true);
    if (ok && value) *value = v;
    return ok;
}

int32_t CBrisyncRetrieval::ReadDeviceTime() {
    wxString value;
    // A shorter reply counts as a failure; of a longer one, say 16 characters, only the first 14
    // are parsed.
    if (!Query(wxT("WLSTMQ"), wxEmptyString, &value) || value.size() < 14) return 0;
    if (m_sink) m_sink->ShowTime(FormatDeviceDateTime(ParseCompactDateTime(value.Left(14))));
    return 1;
}

// One record may give several lines. Each line adds one entry to each of the three lists, so equal
// indexes belong to the same row.
void CBrisyncRetrieval::HandleRecords(const std::vector<wxString>& records, const BrisyncLineRules& rules,
                                      CAppendFile* file, wxString& viewText) {
    if (records.empty()) return;
    const wxString serial = rules.displaySerial && m_cfg ? m_cfg->GetDeviceSerialNumber() : wxString();
    std::string bytes;
    for (const wxString& record : records) {
        for (BrisyncEntry& e : AppendRecordLines(record, rules, serial)) {
            const wxString line = BuildOutputLine(e, rules);
            viewText += line;
            if (file) {
                bool lossy = false;
                bytes += platform::WideToCodePage(line.ToStdWstring(), platform::AnsiCodePage(), &lossy);
                // Counts lines, not characters: a line with three unconvertible characters adds
                // one. Without a file nothing is converted or counted.
                if (lossy) ++m_lossyLines;
            }
            // The strings are moved out last, because BuildOutputLine above still needs them.
            m_serials.push_back(std::move(e.serial));
            m_times.push_back(std::move(e.time));
            m_datas.push_back(std::move(e.data));
        }
    }
    // One write for all lines of the call. A failure is only remembered, so the transfer goes on
    // and the window still receives every record.
    if (file && !bytes.empty() && !file->Write(bytes)) m_fileWriteFailed = true;
}

int32_t CBrisyncRetrieval::RetrieveBarcodes(const BrisyncRunValues& values) {
    const BrisyncOptions& o = values.options;
    if (m_sink) m_sink->ClearView();
    m_lossyLines = 0;
    m_fileWriteFailed = false;
    CAppendFile file;
    wxString path;
    // The file is named and opened before the first command is sent, so the early returns here
    // leave no device setting to restore.
    if (o.saveToFile) {
        OutputNameRequest request;
        request.csv = o.isText == 1;
        request.autoNaming = o.autoNaming;
        request.customName = values.nameEditText;
        request.serialNumber = m_cfg ? m_cfg->GetDeviceSerialNumber() : wxString();
        request.year = values.year;
        request.month = values.month;
        request.day = values.day;
        if (o.autoNaming) {
            request.folderNames = ListFolderFiles(o.filePath);
        }
        int next = 0;
        const wxString name = BuildOutputFileName(request, &next);
        if (name.empty()) {
            UiServices().MessageBox(wxT("Please Enter File Name!"), wxT("Error"), MB_OK | MB_ICONERROR);
            return 0;
        }
        if (o.autoNaming) m_fileNumber = next;
        if (m_sink) m_sink->ShowFileName(name);
        path = o.filePath + wxFILE_SEP_PATH + name;
        if (!file.Open(path)) {
            UiServices().MessageBox(wxT("Open File Failed!"), wxT("Error"), MB_OK | MB_ICONERROR);
            return 0;
        }
        m_lastFileName = name;
    }
    BrisyncLineRules rules;
    rules.displaySerial = o.displaySerial;
    rules.displayDate = o.displayDate;
    rules.unixLineEnd = o.isWindows == 1;
    rules.separator = SeparatorText(values.separatorBoxText);

    wxString kept;
    // The current setting is read first because it is sent back as the suffix at the end; if it
    // cannot be read, nothing has been changed yet.
    if (!Query(wxT("WLSBAT"), wxT("*"), &kept)) return 0;
    wxString suffixHex;
    // The chain stops at the first failure. WLSSBT comes last, as it starts the records and the
    // suffix that separates them must be known by then.
    const bool started = Query(wxT("WLSBAT"), wxT("2"), nullptr) && Query(wxT("TSUSET"), wxT("*"), &suffixHex) &&
                         Query(wxT("WLSSBT"), wxEmptyString, nullptr);
    if (!started) {
        Query(wxT("WLSBAT"), kept, nullptr);
        return 0;
    }
    CRecordStreamSplitter splitter(HexTextToString(suffixHex));
    // m_cfg cannot be null here, since Query would have failed without it.
    CQXDeviceDataStream* stream = m_cfg->Connection();
    // The records may begin in the same read as the answer to WLSSBT.
    if (stream && stream->HasBytesAfterReply()) {
        // These bytes precede whatever the loop below receives, so they are fed to the splitter
        // first to keep the stream in order.
        const std::string first = stream->TakeBytesAfterReply();
        wxString viewText;
        HandleRecords(splitter.Feed(reinterpret_cast<const uint8_t*>(first.data()), first.size()), rules,
                      file.IsOpen() ? &file : nullptr, viewText);
        if (m_sink && !viewText.empty()) m_sink->AppendViewText(viewText);
    }
    platform::SleepMs(static_cast<uint32_t>(m_startPauseMs));
    // The transfer ends at the first WaitReply that returns false; no record count is compared.
    while (stream && stream->WaitReply(0)) {
        wxString viewText;
        HandleRecords(splitter.Feed(stream->ReceivedBytes(), stream->ReceivedLength()), rules,
                      file.IsOpen() ? &file : nullptr, viewText);
        if (m_sink && !viewText.empty()) m_sink->AppendViewText(viewText);
    }
    wxString viewText;
    // Hands on what the splitter still holds after the last bytes; it has to come before the file
    // is closed.
    HandleRecords(splitter.Finish(), rules, file.IsOpen() ? &file : nullptr, viewText);
    if (m_sink && !viewText.empty()) m_sink->AppendViewText(viewText);
    const bool wroteFile = file.IsOpen();
    // A failing close counts as a write failure as well.
    if (!file.Close()) m_fileWriteFailed = true;
    if (wroteFile && o.autoNaming && m_sink) m_sink->ShowFileName(m_lastFileName);
    // Restored before the message boxes below, so the device does not wait for the user to answer
    // them.
    Query(wxT("WLSBAT"), kept, nullptr);
    if (m_fileWriteFailed) {
        // The barcodes are in the window only: the user must not clear the device
        // believing that the file holds them.
        UiServices().MessageBox(
            wxString::Format(TranslateText(wxT("ID_BATCH_DATA_WRITE_FAILED"),
                                           wxT("写入文件失败, 读取的条码只在窗口中, 请不要删除设备中的条码! %s")),
                             path),
            wxT("Error"), MB_OK | MB_ICONERROR);
        return 0;
    }
    // Only a warning: the result stays 1. After a write failure this is not reached, so the user
    // sees one message, not both.
    if (m_lossyLines > 0) {
        UiServices().MessageBox(
            wxString::Format(TranslateText(wxT("ID_BATCH_DATA_LOSSY"),
                                           wxT("有 %d 行含有本机代码页无法表示的字符，文件中这些字符写为“?”；"
                                               "窗口和导出的表格保留原文。")),
                             m_lossyLines),
            wxT("Vendrix"), MB_OK | MB_ICONWARNING);
    }
    return 1;
}

// Cells are laid out row by row. Kind 0 is the serial, 1 the time, any other the data: kinds {0,
// 2} with two rows give serial, data, serial, data.
std::vector<wxString> BuildExportCells(const CBrisyncRetrieval& r, const std::vector<int>& columnKinds) {
    std::vector<wxString> cells;
    const size_t rows = r.SerialCells().size();
    cells.reserve(rows * columnKinds.size());
    for (size_t row = 0; row < rows; ++row) {
        for (int kind : columnKinds) {
            const std::vector<wxString>& list = kind == 0 ? r.SerialCells() : kind == 1 ? r.TimeCells() : r.DataCells();
            // A list shorter than the serials yields an empty cell, which keeps later cells in
            // their columns.
            cells.push_back(row < list.size() ? list[row] : wxString());
        }
    }
    return cells;
}
