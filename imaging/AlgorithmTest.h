#pragma once
// The decoder evaluation's rules without windows: the job a networked reader is
// given, the folder texts, the per-image result rows with their running status,
// and the tool's settings (the share password kept in the secret store).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "connection/AlgorithmTestResult.h"

class CSymbologies;
class ISecretStore;

struct AlgorithmJob {
    int mode = 0;
    int thread = 2;
    wxString sharePath;
    wxString userName;
    wxString password;
    wxString configuration;  // a JSON text, or empty
    std::vector<wxString> folders;
};

// True for an empty text or one whole JSON text.
bool IsConfigurationValid(const wxString& configuration);

// The job as one JSON object without spaces, members in the order mode, thread,
// share_path, username, password, barcode_config, dir_list. Texts are escaped as
// JSON strings; in the share path, the user name and the folders every "\" becomes
// "/" (the reader expects "/" there), while the password and the configuration go
// as typed ({} for an empty configuration). False when the configuration is not JSON.
bool BuildAlgorithmJob(const AlgorithmJob& job, wxString& json);

// The job's bytes in the OEM code page as upper-case hexadecimal digits.
wxString AlgorithmJobHex(const wxString& json);

// A browsed folder as the reader sees it on the share: the drive part before the
// first ":" dropped, "\" turned into "/".
wxString ShareFolderText(const wxString& path);

// Device hexadecimal code data as text: digit pairs (letters count 10..35, other
// characters 0) taken modulo 256, 0 shown as a blank, an odd last digit ignored.
wxString DecodeHexCodeText(const wxString& hex);

// The ten cells of one result row.
std::array<wxString, 10> AlgorithmResultCells(const AlgorithmTestResult& result, const CSymbologies* symbologies);

// The running status for (number, total) and the counts.
wxString AlgorithmStatusText(int32_t number, int32_t total, int32_t successes, int32_t received);

// The result list's counting and export cells; the list window mirrors its rows.
class CAlgorithmResultTable {
public:
    static constexpr int kMaxRows = 10000;

    struct Added {
        bool clearListFirst = false;  // the list held more than kMaxRows rows
        bool runOver = false;         // this image's number equals the total
        wxString status;
        std::array<wxString, 10> cells;
    };

    // A new run: the counts restart and the export holds only this run's rows.
    void StartRun();
    Added Add(const AlgorithmTestResult& result, const CSymbologies* symbologies);
    // Clear button: rows and export cells go.
    void Clear();

    int RowCount() const { return m_rows; }
    int32_t Successes() const { return m_successes; }
    int32_t Received() const { return m_received; }
    const std::vector<wxString>& ExportCells() const { return m_export; }

private:
    int m_rows = 0;
    int32_t m_successes = 0, m_received = 0;
    std::vector<wxString> m_export;
};

// The [ALG] section of zeph.ini and the configuration file beside it.
struct AlgorithmSettings {
    int mode = 0;
    int thread = 2;
    wxString sharePath, userName, password;
    std::vector<wxString> folders;
    wxString configuration;
};

struct AlgorithmSettingsSaved {
    bool written = false;          // ini and configuration file written
    bool passwordProtected = true;  // false: no secret store answered, kept for this run only
};

// `folder` is the settings folder with its trailing separator; zeph.ini and
// zeph_js.js are named from it.
AlgorithmSettingsSaved SaveAlgorithmSettings(const wxString& folder, const AlgorithmSettings& settings,
                                             ISecretStore& secrets);
AlgorithmSettings LoadAlgorithmSettings(const wxString& folder, ISecretStore& secrets);

// The configuration file's text: UTF-16 with a byte-order mark (each line ends in
// "\r\n"), UTF-8 when valid and not plain ASCII, else the ANSI code page.
wxString ReadConfigurationFileText(const std::string& bytes);
