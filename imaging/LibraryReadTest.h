#pragma once
// The library read test: the device reads with its current settings, one entry of
// its configuration library or every entry in turn, either triggered by the
// program ("TESSEN" 1 per read) or by itself ("TESSEN" 2). Serial and USB devices
// answer each read with one test message (STX STX, eight hex digits of length,
// records up to "G"); network devices send result frames. The rules of the
// message are plain functions; CLibraryReadTest runs the test on the window's
// worker and hands every read to the window through ILibraryTestView.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "description/Symbologies.h"
#include "imaging/ReadTestResult.h"
#include "pages/devicemain/QuickRules.h"

class CSaveCfg;

// The value sent with "TESLIB": "0A0B" for the current settings (0), "2A0B" for
// every entry in turn (255), "1A<n>B" for entry n.
wxString LibraryTestValue(int32_t libraryChoice);

// The body length a message header announces: STX STX, then eight hexadecimal
// digits of a big-endian number v; the body holds v - 10 bytes, which must lie in
// 6 to 20000. -1 for anything else.
constexpr int32_t kLibraryMessageMinBody = 6, kLibraryMessageMaxBody = 20000;
int32_t LibraryMessageBodyLength(const std::string& header);

// The records of a message body: they start after the first "N" among the first
// six characters (else at the second character), and each ends with its "G";
// what follows the last "G" is dropped.
std::vector<wxString> CutLibraryRecords(const wxString& body);

// The read rate shown with each read: "%.2f%%" of success * 100 / total (0.00%
// before the first read).
wxString ReadRateText(long success, long total);

// One record ("12M3S85Q<hex JSON>J4L41424344G": decode time M, symbology S,
// quality score Q, quality JSON in hex between Q and J, data in hex between L and
// G) into the test record; `time` gets the decode time.
void ParseLibraryRecord(const wxString& record, const wxString& rateText, const CSymbologies* symbologies,
                        ReadTestResult& out, int32_t& time);

// The counters of a running test.
struct ReadTestCounters {
    long success = 0;
    long total = 0;
    long timeSum = 0;
};

// What the test asks of the window; called on the worker thread.
class ILibraryTestView {
public:
    virtual ~ILibraryTestView() = default;
    // One read for the test view (and the grading panel), handed to the window's thread.
    virtual void ShowResult(std::unique_ptr<ReadTestResult> record) = 0;
    virtual void ShowCounts(const ReadTestCounters& counts) = 0;
    // Images, only when the device sends them.
    virtual void FetchTriggerImage() {}
    virtual void CaptureImage() {}
    virtual void CaptureFailedReadImages() {}
};

class CLibraryReadTest {
public:
    struct Setup {
        CSaveCfg* command = nullptr;
        AutoTestParameters settings;
        ILibraryTestView* view = nullptr;
        // The test goes on while this is true (the running flag is set and the window is open).
        std::function<bool()> running;
        // Raised when the user resets the counters; the test clears it.
        std::atomic<int>* resetRequest = nullptr;
        bool imagesAllowed = false;
    };

    explicit CLibraryReadTest(Setup setup);

    // The whole test: pushed data is dropped on the command object and its
    // connection while it runs, and the test the settings choose runs.
    bool Run();

    // The program triggers each read; false when the device refuses "TESLIB".
    bool RunLibraryTest();
    // The device triggers itself; false when the device refuses "TESLIB".
    bool RunLibraryTestAuto();
    // One test message of a serial or USB device, its reads shown; non-empty when
    // a message was read. `time` gets the decode time of its last record.
    wxString ReadLibraryTestMessage(ReadTestCounters& counts, int32_t& time);
    // The same for network devices, from the connection's result frames.
    wxString ReadLibraryTestPackets(ReadTestCounters& counts, int32_t& time);

    const ReadTestCounters& Counters() const { return m_counts; }

private:
    bool RunTest(bool automatic);
    bool Running() const { return !m_setup.running || m_setup.running(); }
    wxString ReadMessage(ReadTestCounters& counts, int32_t& time);
    void CountFailedRead(bool automatic);
    // Zeroes the counters when the user reset them; true when it did.
    bool TakeResetRequest();
    void SendTrigger(const wchar_t* value);
    void Show(std::unique_ptr<ReadTestResult> record);

    Setup m_setup;
    CSymbologies m_symbologies;
    ReadTestCounters m_counts;
};
