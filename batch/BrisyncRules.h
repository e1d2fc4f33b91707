#pragma once
// The rules of the stored-barcode retrieval without a window: the text functions
// that cut the device's record stream, the options of [Brisync], the cells and
// output lines of one record, and the output file's name.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ------------------------------------------------------------------ text functions

// The pieces of a byte text between occurrences of the separator; the separator is
// appended first, so the last piece counts, and empty pieces count too. An empty
// separator gives the whole text as one piece.
std::vector<std::string> SplitNarrowText(const std::string& text, const std::string& separator);
// The texts standing before each occurrence of the separator, without it. A text
// without the separator is one piece, the whole text; an empty separator gives no
// pieces. What stands after the last occurrence goes to `rest` when given.
void SplitTextToList(const wxString& text, const wxString& separator, std::vector<wxString>& list,
                     wxString* rest = nullptr);
// Digit pairs to characters, one character (0..255) per pair; an odd last digit
// is ignored.
wxString HexTextToString(const wxString& hex);

struct DeviceDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const DeviceDateTime&) const = default;
};
// "YYYYMMDDhhmmss" (14 characters); any other length gives zeros.
DeviceDateTime ParseCompactDateTime(const wxString& text);
// "YYYY/MM/DD,hh:mm:ss" (19 characters); any other length gives zeros.
DeviceDateTime ParseDeviceDateTime(const wxString& text);
// The time edit's layout and the clock command's.
wxString FormatDeviceDateTime(const DeviceDateTime& t);
wxString FormatCompactDateTime(const DeviceDateTime& t);

// ------------------------------------------------------------------ options

enum BrisyncTimeFormat : int { kTimeFormatUs = 0, kTimeFormatEu = 1, kTimeFormatCn = 2 };

struct BrisyncOptions {
    int timeFormat = kTimeFormatCn;
    wxString time;
    int isText = 0;  // 0 TXT, 1 CSV
    bool saveToFile = false;
    wxString filePath;
    wxString customFileName;
    bool autoNaming = false;
    int isWindows = 0;  // 0 CR LF, 1 LF
    wxString separator = wxT(",");
    bool displaySerial = false;
    bool displayDate = false;
};

// [Brisync] lives in zeph.ini of the program folder, or of the settings folder
// when the program folder cannot be written.
wxString BrisyncIniPath();
BrisyncOptions LoadBrisyncOptions(const wxString& iniPath);
bool SaveBrisyncOptions(const wxString& iniPath, const BrisyncOptions& options);
// The entry the separator box shows for a stored text: ",", ";" or "tab" as they
// are, any other text the entry ",".
wxString RestoredSeparatorEntry(const wxString& stored);
// The text put between cells: "tab" one TAB, empty ",", else the text (99 at most).
wxString SeparatorText(const wxString& boxText);
// "WLSTSF" value for the chosen format: 2 US, 1 EU, 0 CN.
int TimeStampFormatDigit(int timeFormat);
wxString TimeFormatKey(int timeFormat);

// ------------------------------------------------------------------ records

struct BrisyncEntry {
    wxString serial, time, data;
};

struct BrisyncLineRules {
    bool displaySerial = false;
    bool displayDate = false;
    bool unixLineEnd = false;
    wxString separator = wxT(",");  // as SeparatorText gives it
};

// The output line of one entry, with its line end.
wxString BuildOutputLine(const BrisyncEntry& entry, const BrisyncLineRules& rules);

// The entries of one record: lines are cut at CR; empty lines and the lone LF of a
// CR LF line end are skipped. With time stamps on, a line with one comma but no
// second ends the record (its later lines are dropped, as the device never writes
// such a line in that mode).
std::vector<BrisyncEntry> AppendRecordLines(const wxString& record, const BrisyncLineRules& rules,
                                            const wxString& serialNumber);

// Cuts the unframed record stream into records. Reads may end anywhere: the text
// after the last suffix waits for the next read, and a character whose bytes are
// split between two reads is decoded whole.
class CRecordStreamSplitter {
public:
    explicit CRecordStreamSplitter(const wxString& suffix) : m_suffix(suffix) {}
    // The records that this read completes.
    std::vector<wxString> Feed(const uint8_t* bytes, size_t length);
    // What is left when the stream ends, as a last record (none when empty).
    std::vector<wxString> Finish();

private:
    wxString m_suffix;
    wxString m_carry;
    std::string m_heldBytes;
};

// ------------------------------------------------------------------ output file

// A device text made safe as part of a file name: separators, control and
// reserved characters become '_', and a name of dots alone is changed.
wxString SafeFileNamePart(const wxString& text);
// Highest three-digit number after `prefix` among the names that end in
// `extension` (any case), plus one; 1 when there is none.
int FindNextFileNumber(const std::vector<wxString>& names, const wxString& prefix, const wxString& extension);
// The names of the files in a folder.
std::vector<wxString> ListFolderFiles(const wxString& folder);

struct OutputNameRequest {
    bool csv = false;
    bool autoNaming = false;
    wxString customName;    // the name edit's text
    wxString serialNumber;  // the device's
    int year = 0, month = 0, day = 0;
    std::vector<wxString> folderNames;
};
// The file name, or empty when custom naming has no name. `nextNumber` gets the
// number after the one used (automatic naming).
wxString BuildOutputFileName(const OutputNameRequest& request, int* nextNumber = nullptr);

// Appends the bytes at the end of the file, creating it when missing and never
// cutting it: what it held stays whole.
class CAppendFile {
public:
    CAppendFile() = default;
    ~CAppendFile() { Close(); }
    CAppendFile(const CAppendFile&) = delete;
    CAppendFile& operator=(const CAppendFile&) = delete;
    bool Open(const wxString& path);
    bool IsOpen() const { return m_fd >= 0; }
    bool Write(const std::string& bytes);
    // False when the system reports that what was written did not reach the file.
    bool Close();

private:
    int m_fd = -1;
};
