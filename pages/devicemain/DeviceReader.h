#pragma once
// The read of a device when its configuration window opens: every current value,
// default and range, the capabilities the window's panes need, and the records
// the pages need although the device does not report them. It runs on the wait
// dialog's thread before any pane exists, so everything it learns is held here
// (or in the command objects) for the window to hand on.
#include "connection/DeviceRecord.h"
#include "connection/SaveCfg.h"
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Why the last read failed: 0 it did not, 1 the device could not be opened,
// 2 anything else. The main window chooses its message by it.
extern std::atomic<int32_t> g_lastReadError;

// What the read learned for the panes that are created after it.
struct DeviceReadCapabilities {
    bool dataFormat = false;        // DFMSET or DFMADD reported
    bool dataFormatSetMode = false; // the device answers "DFMSET*"
    bool scripts = false;           // SCRDAT
    wxString scriptFunctions;       // SCRQFN
    bool autoFocus = false;         // FOCAUT
    bool focusPosition = false;     // FOCPOT
    bool selfLearning = false;      // ATLSTP
    bool selfLearningPass = false;  // ATLPAS
    wxString selfLearningCurrent, selfLearningDefault, selfLearningRange;
    bool interfaceSeen = false;
    int32_t interfaceNumber = 0;    // INTERF
    bool imageTransfer = true;      // cleared by some interfaces and by a base station
    bool multiRegion = false;       // CADMRI
    wxString multiRegionCurrent, multiRegionDefault, multiRegionRange;
    bool imageRoi = false;          // IMGROI
    wxString libraryText;           // MPCADD
    bool libraryCurrentSettings = false;  // MPCQL0 not 0
    bool libraryFlagAnswered = false;     // the device acknowledged MPCQL0
    bool incCqp = false, incOcr = false;
    bool storedBarcodes = false;    // WLSBAT: the stored-barcode button
    bool progressQuery = false;     // ATLQPR answered
    bool scanMonitor = false;       // SCNMTR answered
    bool readTests = false;         // TESLIB, TESSRN or SCNITG answered
    bool libraryTest = false;       // TESLIB
    bool serialTest = false;        // TESSRN
    bool triggerTest = false;       // SCNITG
    bool codeInfoAnswered = false;  // IMGCIQ
    wxString codeInfoItems;
    bool uimqts = false;            // UIMQTS answered
    bool testMode = false;          // TESTMD with the bit of value 8
    wxString scanModeList, tfcList; // SCNMOD and SCNTFC ranges
    bool logPortOpen = false;
};

class CDeviceReader {
public:
    // `logCmd` may be null (no log port is tried then).
    CDeviceReader(CSaveCfg& cmd, CSaveCfg* logCmd) : m_cmd(cmd), m_log(logCmd) {}

    // The wait-dialog task of a scanner or image reader: true when every step of
    // the read succeeded. Sets g_lastReadError; a failure writes one debug line.
    bool ReadDevice();
    // The same for an RFID reader: the three whole-device queries only.
    bool ReadRfidDevice();

    const DeviceReadCapabilities& Capabilities() const { return m_caps; }

    // The multi-region model lives above this library: the window gives it the
    // three CADMRI texts when the read reaches it (the model asks the device nothing).
    using MultiRegionLoader = std::function<void(const DeviceReadCapabilities&)>;
    void SetMultiRegionLoader(MultiRegionLoader loader) { m_loadMultiRegion = std::move(loader); }

    // The configuration library lives above this library: the window gives it
    // the library text and the MPCQL0 answer once the read has them.
    using LibraryLoader = std::function<void(const DeviceReadCapabilities&)>;
    void SetLibraryLoader(LibraryLoader loader) { m_loadLibrary = std::move(loader); }

    // The record names an RFID reader (network: its announced flag).
    static bool IsRfidRecord(const DeviceRecord& record);

private:
    bool Fail(int32_t kind, const wxChar* line, bool close);
    bool ReadCurrentValues();
    bool ReadDefaults();
    bool ReadRanges();
    bool ReadDataFormat();
    bool ReadDeviceExtras();
    // A strict send of name + suffix whose reply is one acknowledged item of that
    // name: its value in `value`. False only when nothing came back at all.
    bool QuerySingle(const wchar_t* text, const wchar_t* suffix, const wxString& name, bool& found, wxString& value);
    void AddMissingRecords();
    bool LoadPages(bool enableLists);

    CSaveCfg& m_cmd;
    CSaveCfg* m_log;
    DeviceReadCapabilities m_caps;
    MultiRegionLoader m_loadMultiRegion;
    LibraryLoader m_loadLibrary;
};
