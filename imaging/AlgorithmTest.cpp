/*
 * Turns evaluation settings into the JSON job sent as hex, and turns the reader's per-image
 * results into table rows and a running status. A job is built first with BuildAlgorithmJob, which
 * refuses a configuration that does not parse, and its text then goes through AlgorithmJobHex.
 * Each result passes through CAlgorithmResultTable::Add, which updates the counters before it asks
 * for the status text and the cells. Saving and loading meet in one ini section, one configuration
 * file and one secret-store key, so both sides must derive these from the same folder text.
 */
#include "imaging/AlgorithmTest.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "description/Symbologies.h"
#include "imaging/SecretStore.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "shell/Utilities.h"

namespace {

struct JsonDeleter {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

wxString Slashed(wxString text) {
    text.Replace("\\", "/");
    return text;
}

const char kSection[] = "ALG";
const char kPasswordKey[] = "password";

std::string IniPath(const wxString& folder) { return Utf8(folder + "zeph.ini"); }
wxString ConfigurationPath(const wxString& folder) { return folder + "zeph_js.js"; }
// The ini path is part of the key, so each settings folder has its own password entry. A folder
// spelled differently gives another key, and the stored password is not found.
wxString SecretKey(const wxString& folder) { return "evaluation-share:" + IniPath(folder); }

// A key's text counts when it is 1 to 259 characters long.
wxString ReadText(const std::string& ini, const char* key) {
    wxString value = wxString::FromUTF8(platform::GetProfileString(ini, kSection, key, ""));
    return value.length() < 260 ? value : wxString();
}

}  // namespace

bool IsConfigurationValid(const wxString& configuration) {
    if (configuration.empty()) return true;
    const std::string text = Utf8(configuration);
    const char* end = nullptr;
    // The last argument demands that nothing but whitespace follows the value, so "{} x" is
    // refused although "{}" alone parses.
    JsonPtr parsed(cJSON_ParseWithOpts(text.c_str(), &end, 1));
    return parsed != nullptr;
}

// On a false return json keeps its old value. The root owns every item added to it, so the one
// JsonPtr frees the whole tree on each way out.
bool BuildAlgorithmJob(const AlgorithmJob& job, wxString& json) {
    if (!IsConfigurationValid(job.configuration)) return false;
    JsonPtr root(cJSON_CreateObject());
    cJSON_AddNumberToObject(root.get(), "mode", job.mode);
    cJSON_AddNumberToObject(root.get(), "thread", job.thread);
    cJSON_AddStringToObject(root.get(), "share_path", Utf8(Slashed(job.sharePath)).c_str());
    cJSON_AddStringToObject(root.get(), "username", Utf8(Slashed(job.userName)).c_str());
    cJSON_AddStringToObject(root.get(), "password", Utf8(job.password).c_str());
    // The configuration is checked JSON and goes into the job as the user typed it.
    cJSON_AddItemToObject(root.get(), "barcode_config",
                          job.configuration.empty() ? cJSON_CreateObject()
                                                    : cJSON_CreateRaw(Utf8(job.configuration).c_str()));
    // dirs is a borrowed pointer into root and must not be deleted separately. The array is
    // present even when there are no folders.
    cJSON* dirs = cJSON_AddArrayToObject(root.get(), "dir_list");
    for (const wxString& folder : job.folders)
        cJSON_AddItemToArray(dirs, cJSON_CreateString(Utf8(Slashed(folder)).c_str()));
    char* printed = cJSON_PrintUnformatted(root.get());
    if (!printed) return false;
    json = wxString::FromUTF8(printed);
    // The printed buffer belongs to the caller and is not part of the tree, so it needs its own
    // free once the text is copied.
    cJSON_free(printed);
    return true;
}

wxString AlgorithmJobHex(const wxString& json) {
    const std::string bytes = platform::WideToCodePage(json.ToStdWstring(), platform::OemCodePage());
    return BytesToHexText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
}

wxString ShareFolderText(const wxString& path) {
    // "Z:\scan\a" becomes "/scan/a"; a path without a colon keeps its full text.
    wxString text = path.Contains(":") ? path.AfterFirst(':') : path;
    return Slashed(text);
}

wxString DecodeHexCodeText(const wxString& hex) {
    wxString text;
    for (size_t i = 0; i + 1 < hex.length(); i += 2) {
        const uint8_t value = HexPairToByte(static_cast<wchar_t>(hex[i].GetValue()), static_cast<wchar_t>(hex[i + 1].GetValue()));
        // Each byte becomes one character of its own, so multi-byte sequences are not combined.
        // For example "410042" gives "A B".
        text += value == 0 ? wxUniChar(' ') : wxUniChar(static_cast<unsigned>(value));
    }
    return text;
}

std::array<wxString, 10> AlgorithmResultCells(const AlgorithmTestResult& r, const CSymbologies* symbologies) {
    std::array<wxString, 10> cells;
    cells[0] = r.result;
    cells[1] = r.picturePath;
    cells[2] = wxString::Format("%d", r.time);
    // All barcodes of one image share a single row: their values are appended in the same order in
    // every column, so the n-th entries belong together.
    for (const AlgorithmBarcodeRecord& code : r.barcodes) {
        cells[3] += symbologies ? symbologies->GetName(code.type) : wxString("Unknown");
        cells[5] += DecodeHexCodeText(code.code) + " ";
        cells[6] += wxString::Format("%.2f ", code.ppm);
        cells[7] += code.quality + " ";
        cells[8] += code.local + " ";
    }
    cells[4] = wxString::Format("%d", static_cast<int>(r.barcodes.size()));
    for (const wxString& area : r.texts) cells[9] += area + " ";
    return cells;
}

wxString AlgorithmStatusText(int32_t number, int32_t total, int32_t successes, int32_t received) {
    if (total == 0) return wxString::FromUTF8("正在遍历网络目录...");
    wxString text = wxString::Format(wxString::FromUTF8("%d/%d  解码成功数:%d 读到数量:%d"), number, total, successes,
                                     received);
    // The rate is measured against images received so far, not the total: 3 successes out of 4
    // received show 75.00%. The test also prevents a division by zero.
    if (received > 0) {
        const float rate = static_cast<float>(successes) * 100.0f / static_cast<float>(received);
        text += wxString::Format(wxString::FromUTF8(" 解码成功率:%0.2f%%"), rate);
    }
    return text;
}

// m_rows is left alone, because rows of earlier runs still count toward the list limit until Clear
// or an overflow resets it.
void CAlgorithmResultTable::StartRun() {
    m_successes = m_received = 0;
    m_export.clear();
}

CAlgorithmResultTable::Added CAlgorithmResultTable::Add(const AlgorithmTestResult& result,
                                                       const CSymbologies* symbologies) {
    Added added;
    ++m_received;
    // The comparison ignores case, so "ok" counts as a success too.
    if (result.result.IsSameAs("OK", false)) ++m_successes;
    added.status = AlgorithmStatusText(result.pictureId, result.pictureTotal, m_successes, m_received);
    // While the total is still 0 a picture number of 0 would match it, so a zero total never ends
    // the run.
    added.runOver = result.pictureTotal != 0 && result.pictureId == result.pictureTotal;
    // The test runs before the new row is counted, so the list reaches 10001 rows; the next Add
    // asks for a clear and becomes row 1. The export cells survive this and still hold the earlier
    // rows.
    if (m_rows > kMaxRows) {
        added.clearListFirst = true;
        m_rows = 0;
    }
    ++m_rows;
    added.cells = AlgorithmResultCells(result, symbologies);
    // The export is one flat list of ten cells per row, so row n starts at index n * 10.
    m_export.insert(m_export.end(), added.cells.begin(), added.cells.end());
    return added;
}

void CAlgorithmResultTable::Clear() {
    m_rows = 0;
    m_export.clear();
}

AlgorithmSettingsSaved SaveAlgorithmSettings(const wxString& folder, const AlgorithmSettings& s,
                                             ISecretStore& secrets) {
    AlgorithmSettingsSaved saved;
    const std::string ini = IniPath(folder);
    bool ok = platform::WriteProfileString(ini, kSection, "mode", std::to_string(s.mode));
    // The call stands before "&& ok" so that every write is attempted even after an earlier one
    // failed.
    ok = platform::WriteProfileString(ini, kSection, "thread", std::to_string(s.thread)) && ok;
    ok = platform::WriteProfileString(ini, kSection, "share_path", Utf8(s.sharePath)) && ok;
    ok = platform::WriteProfileString(ini, kSection, "username", Utf8(s.userName)) && ok;
    // The password never goes into the ini; a plain one left by an older save goes.
    saved.passwordProtected = secrets.Store(SecretKey(folder), s.password);
    platform::DeleteProfileKey(ini, kSection, kPasswordKey);
    // Loading reads only indexes below pathCnt, so entries left from a longer list are ignored.
    ok = platform::WriteProfileString(ini, kSection, "pathCnt", std::to_string(s.folders.size())) && ok;
    for (size_t i = 0; i < s.folders.size(); ++i)
        ok = platform::WriteProfileString(ini, kSection, "path" + std::to_string(i), Utf8(s.folders[i])) && ok;
    wxString text = s.configuration;
    // JSON does not accept a no-break space as whitespace, so pasted ones would make the
    // configuration invalid.
    text.Replace(wxString(wxUniChar(0xA0)), " ");
    std::string bytes = platform::WideToCodePage(text.ToStdWstring(), platform::OemCodePage());
    // The file ends in a zero byte, which ReadConfigurationFileText cuts off again.
    bytes.push_back('\0');
    const wxString configPath = ConfigurationPath(folder);
    ok = platform::WriteFileAtomically(Utf8(configPath), bytes) && ok;
    ok = platform::WriteProfileString(ini, kSection, "barcode_config", Utf8(configPath)) && ok;
    saved.written = ok;
    return saved;
}

AlgorithmSettings LoadAlgorithmSettings(const wxString& folder, ISecretStore& secrets) {
    AlgorithmSettings s;
    const std::string ini = IniPath(folder);
    s.sharePath = ReadText(ini, "share_path");
    s.userName = ReadText(ini, "username");
    // An entry in the store wins over the ini, even if its password is empty.
    if (std::optional<wxString> secret = secrets.Lookup(SecretKey(folder)))
        s.password = *secret;
    else
        s.password = ReadText(ini, kPasswordKey);  // stored in plain by an older save
    s.thread = platform::GetProfileInt(ini, kSection, "thread", 2);
    s.mode = platform::GetProfileInt(ini, kSection, "mode", 0);
    const int count = platform::GetProfileInt(ini, kSection, "pathCnt", 0);
    // A missing or overlong path still adds an empty entry, so the list keeps pathCnt elements.
    for (int i = 0; i < count; ++i) s.folders.push_back(ReadText(ini, ("path" + std::to_string(i)).c_str()));
    const wxString configPath = ReadText(ini, "barcode_config");
    if (!configPath.empty()) {
        std::ifstream in(Utf8(configPath), std::ios::binary);
        if (in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            s.configuration = ReadConfigurationFileText(bytes.str());
        }
    }
    return s;
}

wxString ReadConfigurationFileText(const std::string& bytes) {
    auto stopAtZero = [](wxString text) {
        const int zero = text.Find(wxUniChar(0));
        return zero == wxNOT_FOUND ? text : text.Left(zero);
    };
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        const bool little = bytes[0] == '\xFF';
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            // The unsigned casts stop bytes from 0x80 up from being sign-extended and spoiling the
            // other half. Little-endian 41 00 gives 0x0041, "A".
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b)));
        }
        const wxString all = stopAtZero(wxString(platform::Utf16ToWide(units)));
        wxString text;
        for (wxString rest = all; !rest.empty();) {
            wxString line = rest.BeforeFirst('\n');
            // This must be known before rest is overwritten, as it tells whether a line break was
            // found.
            const bool more = rest.Contains("\n");
            rest = more ? rest.AfterFirst('\n') : wxString();
            if (line.EndsWith("\r")) line.RemoveLast();
            // Both "a\nb" and "a\r\nb\r\n" come out as "a\r\nb\r\n": a last line without a break
            // gains one, and a final break adds no empty line.
            text += line + "\r\n";
        }
        return text;
    }
    bool ascii = true;
    for (unsigned char c : bytes) ascii = ascii && c < 0x80;
    if (!ascii && platform::IsValidUtf8(bytes)) return stopAtZero(wxString(platform::Utf8ToWide(bytes)));
    return stopAtZero(wxString(platform::CodePageToWide(bytes, platform::AnsiCodePage())));
}
