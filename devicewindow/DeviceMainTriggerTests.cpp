// The trigger and extended read tests of the configuration window. Both run on
// the device worker: the device reports every read as a result packet of its
// own, which the connection hands to this window while the test runs; the
// window cuts the packets out of its test receive buffer, counts them and posts
// each result to the user-interface thread.
#include "devicewindow/DeviceMainDlg.h"

#include "connection/QXDeviceDataStream.h"
#include "connection/SaveCfg.h"
#include "connection/TestDataReceiver.h"
#include "connection/TraceMasks.h"
#include "imaging/ReadTestResult.h"
#include "imaging/ui/DataParseDlg.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "pages/library/MultipleConfiguration.h"
#include "platform/Tick.h"
#include "shell/widgets/PrivateMessages.h"

#include <wx/log.h>

namespace {

constexpr uint32_t kTestReadBytes = 1024;
// The short timeout lets the test loops come round often enough to notice a stop, a reset request
// or a due image.
constexpr int32_t kTestReadTimeoutMs = 10;
constexpr uint32_t kTriggerImageIntervalMs = 400;
constexpr uint32_t kStatusPollIntervalMs = 400;
constexpr int32_t kTestCommandTimeoutMs = 3000;

// Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010 it
// gives 32 ms.
uint32_t Elapsed(uint32_t since) { return platform::GetTickMs() - since; }

}  // namespace

// ----------------------------------------------------------------------------- starting

bool CDeviceMainDlg::StartTriggerTest() {
    // The flag is tested again because the window may have cleared it since the worker chose this
    // test. True then still counts as a pass that did something.
    if (!m_readTests.trigger || !m_readTests.counts) return true;
    return RunWithTestData([this] { return RunTriggerTest(); });
}

bool CDeviceMainDlg::StartExtendedTest() {
    if (!m_readTests.debug || !m_readTests.counts) return true;
    return RunWithTestData([this] { return RunExtendedTest(); });
}

// Puts the setup and its undoing around either test. The buffer is emptied before the receiver is
// registered, so bytes left from an earlier test are not counted in this one. Afterwards the
// receiver is removed before pushed data goes back to making packets.
bool CDeviceMainDlg::RunWithTestData(const std::function<bool()>& run) {
    if (m_testSymbologies.Names().empty()) m_testSymbologies.Load();
    m_testBuffer.SetSymbologies(&m_testSymbologies);
    m_testBuffer.SetResultSink([this](std::unique_ptr<ReadTestResult> result) {
        // The message now owns the result; OnReadTestResult takes it over and frees it.
        PostPrivateMessage(this, WM_READ_TEST_RESULT, 0, reinterpret_cast<intptr_t>(result.release()));
    });
    BeginTestViewLater(true);
    m_testBuffer.Clear();
    m_cmd->SetPushedDataMode(kPushedToReadTest);
    SetTestDataWindow(true);
    const bool result = run();
    SetTestDataWindow(false);
    m_cmd->SetPushedDataMode(kPushedMakePackets);
    BeginTestViewLater(false);
    // The device's read counters start again after the test.
    if (m_imagePanel) m_imagePanel->QueueCounterReset();
    return result;
}

void CDeviceMainDlg::SetTestDataWindow(bool set) {
    // The receiver calls into this window, so it must be taken away again when the test ends.
    if (set) SetTestDataReceiver([this](const uint8_t* bytes, size_t count) { AppendTestData(bytes, count); });
    else SetTestDataReceiver({});
}

// A pass of either test finds the registration gone (another window ended its
// test in between): this window takes it back.
void CDeviceMainDlg::KeepTestDataWindow(const wxChar* testName) {
    if (HasTestDataReceiver()) return;
    wxLogTrace(kConnectionTrace, wxT("+++++++++++++++ ERROR pMainDlg %s = NULL +++++++++++++++"), testName);
    SetTestDataWindow(true);
}

// Bytes come in two ways, through the registered receiver and from ReadTestBytes, and both end up
// in the one buffer the parser works on.
void CDeviceMainDlg::AppendTestData(const uint8_t* bytes, size_t count) {
    if (!m_testBuffer.AppendTestData(bytes, count))
        wxLogTrace(kConnectionTrace, wxT("read test: %zu pushed bytes dropped, no room"), count);
}

void CDeviceMainDlg::BeginTestViewLater(bool clear) {
    // The tests run on the worker, so the panel is changed in a queued call. The pointers are
    // tested when that call runs, as the panel may have gone by then.
    CallAfter([this, clear] {
        if (m_imagePanel && m_imagePanel->ResultPanel()) m_imagePanel->ResultPanel()->BeginTestView(clear);
    });
}

void CDeviceMainDlg::ShowTestCounts(int32_t success, int32_t total, int32_t timeSum) {
    if (CDataParseDlg* view = m_imagePanel ? m_imagePanel->CounterPage() : nullptr)
        view->SetCounts(success, total, timeSum);
}

bool CDeviceMainDlg::TestImagesAllowed() const { return m_caps.imageTransfer && m_imagePanel; }

void CDeviceMainDlg::CaptureTestImage() {
    if (!TestImagesAllowed()) return;
    m_imagePanel->CaptureImageOnly();
}

// Gives the value of the reply's first item. Without a reply item it returns false and leaves
// outValue as it was.
bool CDeviceMainDlg::SendTestCommand(const wxString& command, const wxString& value, wxString& outValue) {
    int count = 0;
    bool gotReply = false;
    // Pushed bytes around the reply reach the test buffer through the registration.
    const ReplyItem* items = m_cmd->SendCommandWithData(command.wc_str(), value.wc_str(), nullptr, nullptr, &count,
                                                        &gotReply, kTestCommandTimeoutMs);
    if (!items || count < 1) return false;
    outValue = wxString(items[0].ValueText());
    // The status is kept with the buffer because RunExtendedTest reads it there on every pass and
    // takes any text other than 1 as the end of the test.
    if (command == wxT("TESQST")) m_testBuffer.SetTestStatusText(outValue);
    return true;
}

// False stands alike for no connection, a failed read and a read that brought nothing, so callers
// must still look at what the buffer already holds.
bool CDeviceMainDlg::ReadTestBytes(const std::atomic<bool>& running) {
    CQXDeviceDataStream* connection = m_cmd->Connection();
    if (!connection) return false;
    // The lock is held until the bytes are copied, so that no other exchange under it can
    // overwrite the connection's received data in between.
    std::lock_guard<std::recursive_mutex> exchange(m_cmd->ExchangeLock());
    m_testReadContinue = running ? 1 : 0;
    if (!connection->ReadCount(kTestReadBytes, kTestReadTimeoutMs, &m_testReadContinue)) return false;
    const uint32_t n = connection->ReceivedLength();
    if (n == 0) return false;
    AppendTestData(connection->ReceivedBytes(), n);
    return true;
}

void CDeviceMainDlg::ParseTestResults(TestTally& tally) {
    // Takes packet after packet until the parser finds no further one, reports the end or the
    // worker stops. Whatever follows an end mark stays in the buffer for the next call.
    while (!m_worker.Stopped() &&
           m_testBuffer.ParseTestBuffer(tally.count, tally.success, tally.time, tally.endFlag) && !tally.endFlag) {
    }
}

// ----------------------------------------------------------------------------- trigger test

bool CDeviceMainDlg::RunTriggerTest() {
    std::atomic<bool>& running = m_readTests.trigger;
    const TestCounts* limits = m_readTests.counts;
    ShowTestCounts(0, 0, 0);
    int32_t success = 0, total = 0, timeSum = 0, triggers = 0;
    while (running) {
        KeepTestDataWindow(wxT("Trigger"));
        // A limit of 0 or less means no limit. Triggers are counted apart from the total because a
        // reset clears only the total: with a limit of 10 and a reset after 4, the test still
        // stops after 10 triggers.
        if (m_worker.Stopped() || (limits->triggerCount > 0 && triggers >= limits->triggerCount)) break;
        // The exchange takes the request and clears it in one step, so one request resets the
        // counts once.
        if (g_statisticsResetRequest.exchange(0)) success = total = timeSum = 0;
        if (triggers > 0) ShowTestCounts(success, total, timeSum);
        wxString wait;
        if (!SendTestCommand(wxT("SCNITG"), wxT("1"), wait)) {
            ShowTestCounts(success, total, timeSum);
            running = false;
            PostPrivateMessage(this, WM_TRIGGER_TEST_DONE, 0, 0);
            return false;
        }
        long waitMs = 0;
        // The device's reply is the wait time. A reply that is no number, or is negative, counts
        // as 0, and the extra second below still leaves time for results: 500 gives 1500 ms, an
        // unreadable reply 1000 ms.
        if (!wait.ToLong(&waitMs) || waitMs < 0) waitMs = 0;
        int32_t average = 0;
        if (!WaitTriggerResults(static_cast<uint32_t>(waitMs) + 1000, average, running)) break;
        ++triggers;
        ++total;
        // An average of 0 means the round had no successful read, so it raises only the total. Two
        // reads of 30 and 50 ms add one success and 40 ms.
        if (average != 0) {
            ++success;
            timeSum += average;
        }
    }
    if (triggers > 0) {
        wxString ignored;
        SendTestCommand(wxT("SCNITG"), wxT("0"), ignored);
    }
    // Results that came after the last wait count as the parser counts them; their
    // times join the sum, as in the extended test.
    TestTally late;
    ParseTestResults(late);
    total += late.count;
    success += late.success;
    timeSum += late.time;
    ShowTestCounts(success, total, timeSum);
    // The flag goes down before the message is posted, so the worker's next pass does not start
    // the test again while the message is still waiting.
    running = false;
    PostPrivateMessage(this, WM_TRIGGER_TEST_DONE, 0, 0);
    return true;
}

// Returns true when the time is up or the end mark came, with the average time of the successful
// reads or 0 if there were none. False means the test was switched off or the worker stopped, and
// the caller then does not count the round.
bool CDeviceMainDlg::WaitTriggerResults(uint32_t waitMs, int32_t& average, const std::atomic<bool>& running) {
    average = 0;
    int32_t successes = 0, times = 0;
    const uint32_t start = platform::GetTickMs();
    uint32_t lastImage = start;
    for (;;) {
        if (!running) return false;
        if (Elapsed(start) >= waitMs) {
            average = successes ? times / successes : 0;
            return true;
        }
        if (m_worker.Stopped()) return false;
        if (TestImagesAllowed() && Elapsed(lastImage) >= kTriggerImageIntervalMs) {
            CaptureTestImage();
            lastImage = platform::GetTickMs();
        }
        // With no new bytes and no more than a header in the buffer there is nothing to parse. A
        // failed read alone is no reason to skip, since the receiver may have added bytes
        // meanwhile.
        if (!ReadTestBytes(running) && m_testBuffer.Length() <= CReadTestBuffer::kPacketHeader) continue;
        TestTally tally;
        ParseTestResults(tally);
        successes += tally.success;
        times += tally.time;
        if (tally.success > 0 && TestImagesAllowed()) m_imagePanel->FetchTriggerImage();
        if (tally.endFlag) {
            average = successes ? times / successes : 0;
            return true;
        }
    }
}

// ----------------------------------------------------------------------------- extended test

bool CDeviceMainDlg::RunExtendedTest() {
    std::atomic<bool>& running = m_readTests.debug;
    const TestCounts* limits = m_readTests.counts;
    std::vector<CommandReplyItem> items;
    if (!m_cmd->SendCommand(wxT("TESSRN"), ExtendedTestValue(g_currentConfigIndex, limits->debugCount), items, true)) {
        // A refused start must also clear the flag and post the end message, or the test would be
        // tried again and the button would stay in its running state.
        running = false;
        PostPrivateMessage(this, WM_READ_TEST_DONE, 0, 0);
        return false;
    }
    wxString ignored;
    SendTestCommand(wxT("TESSEN"), wxT("1"), ignored);
    ShowTestCounts(0, 0, 0);
    CaptureTestImage();
    // A reset asked for before the start is dropped, as the counts begin at zero anyway.
    g_statisticsResetRequest = 0;
    // The status is preset to running, otherwise the text left by an earlier test would end the
    // loop before the first poll.
    m_testBuffer.SetTestStatusText(wxT("1"));
    uint32_t pollTime = platform::GetTickMs();
    int32_t success = 0, total = 0, timeSum = 0;
    while (running && !m_worker.Stopped()) {
        KeepTestDataWindow(wxT("testEx"));
        if (Elapsed(pollTime) > kStatusPollIntervalMs - 1) {
            CaptureTestImage();
            wxString status;
            if (!SendTestCommand(wxT("TESQST"), wxT("*"), status)) break;
            // The interval starts after the reply, so a slow answer is not followed at once by the
            // next poll.
            pollTime = platform::GetTickMs();
        }
        m_cmd->RunPendingWait();
        if (m_imagePanel) {
            // This loop keeps the worker busy for the whole test, so commands queued by the panel
            // are sent from here, one in each pass.
            const wxString command = m_imagePanel->PopCommand();
            if (!command.empty()) SendTestCommand(command, wxString(), ignored);
        }
        if (!ReadTestBytes(running) && m_testBuffer.Length() <= CReadTestBuffer::kPacketHeader) {
            // A quiet connection ends the test only once the status is no longer 1; until then it
            // is just a pause between reads.
            if (m_testBuffer.TestStatusText() != wxT("1")) break;
            continue;
        }
        TestTally tally;
        ParseTestResults(tally);
        if (tally.success > 0) {
            timeSum += tally.time;
            if (TestImagesAllowed()) m_imagePanel->FetchTriggerImage();
        }
        success += tally.success;
        total += tally.count;
        bool show = tally.count > 0;
        // The reset comes after this pass was added, so its reads are cleared too: a pass with 2
        // reads and a reset shows 0, 0, 0.
        if (g_statisticsResetRequest.exchange(0)) success = total = timeSum = 0;
        if (show) ShowTestCounts(success, total, timeSum);
        if (m_testBuffer.TestStatusText() != wxT("1")) {
            // The device is done: what it sent before its last status is taken too.
            TestTally last;
            ParseTestResults(last);
            success += last.success;
            total += last.count;
            timeSum += last.time;
            break;
        }
    }
    // Every way out of the loop comes here, so the device is told to leave the test even after a
    // failed poll or a stop by the user.
    m_cmd->SendCommand(wxT("TESSEN"), wxT("0"), items, true);
    running = false;
    // The last results were added without being shown, so the final counts are displayed once more
    // before the end message.
    ShowTestCounts(success, total, timeSum);
    PostPrivateMessage(this, WM_READ_TEST_DONE, 0, 0);
    return true;
}
