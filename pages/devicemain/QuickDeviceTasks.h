#pragma once
// The two long exchanges of the quick configuration view, run on the
// configuration window's worker: the focus run (automatic or on a picked point)
// and the self-learning run. Both only talk to the device and report what they
// found; setting items and the configuration library are updated afterwards on
// the user-interface thread. Time and sleeping are injected so that tests run
// the 90-second focus bound and the poll spacing without waiting for them.
#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class CSaveCfg;
class CPageMntXmlInfo;
class CMultipleConfigurationMnt;

// What the device tasks need around the device: a clock, a sleep and the
// image panel's captures (no-ops when there is no panel).
struct QuickTaskHooks {
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    std::function<void(int ms)> sleep;     // default: the real sleep
    std::function<void()> captureImage;    // one live image (kind 0)
    std::function<void()> captureSingle;   // one image for the view
    void Sleep(int ms) const;
    void Capture() const {
        if (captureImage) captureImage();
    }
    void CaptureOne() const {
        if (captureSingle) captureSingle();
    }
};

struct PickedPoint {
    int x = 0, y = 0;
};

struct FocusTaskInput {
    CSaveCfg* cmd = nullptr;
    bool byPoint = false;                 // g_focusByPoint
    std::optional<PickedPoint> point;     // the image view's picked point, in image pixels
    bool imageTransfer = false;
    QuickTaskHooks hooks;
};

struct FocusTaskResult {
    wxString position;          // the FOCPOS reply's value (also when not acknowledged)
    bool acknowledged = false;  // the FOCPOS item was acknowledged
};

// Polling of the focus state ends after this long without an error.
constexpr std::chrono::milliseconds kFocusPollBound{90000};

// The focus run: true when every step was answered. `progress` (per mille) is
// written only while the device reports progress.
bool RunFocusExchange(const FocusTaskInput& in, FocusTaskResult& out, std::atomic<int32_t>* progress);

// User-interface thread, after a successful run whose FOCPOS was acknowledged:
// the FOCPOS item of the pages takes the position, and the library takes it into
// every set ("focus" 0) or only into the selected one ("focus" 1; nothing for
// the current settings), each changed set sent once as a temporary record.
void ApplyFocusPosition(const wxString& position, CPageMntXmlInfo* pages, CMultipleConfigurationMnt* library,
                        int focusSetting, int configIndex);

// The self-learning run (the worker has set the outcome to -1 and the progress to 0).
struct SelfLearningInput {
    CSaveCfg* cmd = nullptr;
    wxString parameters;                 // the ATLSTP value of the run
    const std::atomic<int32_t>* abort = nullptr;
    std::function<bool()> stopped;       // the window is going: end without re-read
    bool progressQuery = false;          // the device answers ATLQPR
    bool imageTransfer = false;
    bool dataFormat = false;             // data-format rules present
    bool dataFormatSetMode = false;      // DFMSET rather than DFMADD
    // The library's unsaved sets as one record text (empty: nothing to send).
    std::function<wxString()> unsavedLibrary;
    // After the re-read: the IMGRSE setting changed, read the image settings again.
    std::function<wxString()> imgrseValue;  // null when the page has no IMGRSE item
    std::function<void()> rereadImageSettings;
    // After the re-read: the selected set reads itself from the device.
    std::function<void()> requerySelectedSet;
    QuickTaskHooks hooks;
};

struct SelfLearningResult {
    int32_t outcome = -1;
    int32_t learnedCount = 0;
    int32_t configuredCount = 0;
};

// True when the final re-read succeeded. `progress` per mille.
bool RunSelfLearningExchange(const SelfLearningInput& in, SelfLearningResult& out, std::atomic<int32_t>* progress);
