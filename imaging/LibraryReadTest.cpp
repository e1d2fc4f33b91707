/*
 * Runs a read test against a connected device: it selects the library choice, then loops, waiting
 * for reads until the caller's running callback turns false. Each pass may send a trigger, asks
 * ReadMessage for one answer from a serial or network link, cuts it into result records and passes
 * these to the view. A pass without an answer becomes a failed read once the interval has run out.
 * The loop, both readers and the reset request work on the same counters, which RunTest zeroes
 * after the device accepts the choice. The link is used under the command object's exchange lock,
 * while parsing and showing happen after its release.
 */
#include "imaging/LibraryReadTest.h"

#include <mutex>

#include "connection/PushedData.h"
#include "connection/QXDeviceDataStream.h"
#include "connection/SaveCfg.h"
#include "platform/CodePage.h"
#include "platform/Tick.h"
#include "shell/Parse.h"
#include "shell/Utilities.h"

namespace {

// Two STX bytes plus eight hex digits. The announced length includes these ten bytes, so this also
// serves as the amount to subtract.
constexpr int32_t kHeaderBytes = 10;
constexpr int32_t kHeaderTimeoutMs = 500;
constexpr int32_t kBodyTimeoutMs = 2000;
constexpr int32_t kTriggerTimeoutMs = 2000;
constexpr uint32_t kWaitStepMs = 2;

int HexDigit(wxUniChar c) {
    const wxChar ch = c.GetValue();
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// The text after the first `open` up to the next `close` (empty when either is missing).
wxString Between(const wxString& text, wxUniChar open, wxUniChar close) {
    const int start = text.Find(open);
    if (start == wxNOT_FOUND) return wxString();
    const wxString rest = text.Mid(size_t(start) + 1);
    const int end = rest.Find(close);
    return end == wxNOT_FOUND ? wxString() : rest.Left(size_t(end));
}

// The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010
// gives 32 ms. An interval of zero has elapsed at once.
bool ElapsedSince(uint32_t t0, int32_t intervalMs) {
    return static_cast<int32_t>(platform::GetTickMs() - t0) >= intervalMs;
}

}  // namespace

// Because 0 and 255 are taken for the special choices, entries with these numbers cannot be
// selected singly. Entry 12 gives "1A12B".
wxString LibraryTestValue(int32_t libraryChoice) {
    if (libraryChoice == 0) return wxT("0A0B");
    if (libraryChoice == 255) return wxT("2A0B");
    return wxString::Format(wxT("1A%dB"), libraryChoice);
}

int32_t LibraryMessageBodyLength(const std::string& header) {
    // The size test must come first, as the later tests index the header up to its tenth byte.
    if (header.size() < size_t(kHeaderBytes) || header[0] != 0x02 || header[1] != 0x02) return -1;
    uint32_t v = 0;
    for (size_t i = 2; i < size_t(kHeaderBytes); ++i) {
        const int d = HexDigit(wxUniChar(static_cast<unsigned char>(header[i])));
        if (d < 0) return -1;
        // Eight digits fill exactly 32 bits, so the value cannot overflow.
        v = v * 16 + uint32_t(d);
    }
    // Widened to signed 64 bits so that a value below 10 turns negative instead of wrapping.
    // "00000020" is 32 and gives a body of 22; "00000005" gives -5 and is refused.
    const int64_t n = int64_t(v) - kHeaderBytes;
    return n >= kLibraryMessageMinBody && n <= kLibraryMessageMaxBody ? int32_t(n) : -1;
}

std::vector<wxString> CutLibraryRecords(const wxString& body) {
    const int n = body.Left(6).Find(wxT('N'));
    // "01N5SL41GL42G" has its N at index 2, so cutting starts at index 3 and yields "5SL41G" and
    // "L42G". An empty body skips the loop and yields no records.
    const size_t start = n == wxNOT_FOUND ? 1 : size_t(n) + 1;
    std::vector<wxString> records;
    wxString current;
    for (size_t i = start; i < body.length(); ++i) {
        current += body[i];
        if (body[i] == wxT('G')) {
            // The closing G stays in the record because ParseLibraryRecord looks for it as the end
            // of the data.
            records.push_back(current);
            current.clear();
        }
    }
    return records;
}

wxString ReadRateText(long success, long total) {
    // The test on total avoids a division by zero. Two successes of three give "66.67%".
    const double rate = total > 0 ? double(success) * 100.0 / double(total) : 0.0;
    return wxString::Format(wxT("%.2f%%"), rate);
}

// Fields missing from the record keep what Reset gave them, and without an M value the caller's
// time is left as it was. A null symbology table is allowed: the number then stands in for the
// name.
void ParseLibraryRecord(const wxString& record, const wxString& rateText, const CSymbologies* symbologies,
                        ReadTestResult& out, int32_t& time) {
    out.Reset();
    out.result = 1;
    const CParse parse(record);
    wxString value;
    if (!parse.GetString(value, wxT("M")).empty()) {
        out.decodeTimeText = value;
        time = int32_t(LeadingDecimal(value));
        out.decodeTimeMs = time;
    }
    int number = 0;
    if (parse.GetInt(wxT("S"), number)) {
        out.symbologyId = number;
        out.symbologyName = symbologies ? symbologies->GetName(number) : wxString::Format(wxT("%d"), number);
    }
    // The score is the number before the Q, whereas the JSON taken further down is the text after
    // the same Q.
    if (parse.GetInt(wxT("Q"), number)) out.qualityText = ScoreToGradeLetter(number);
    // The first L can be trusted to open the data because the fields before it are numbers, marker
    // letters and hex digits, none of which is an L.
    out.codeText = DeviceHexToText(Between(record, wxT('L'), wxT('G')));
    out.readRateText = rateText;
    const wxString quality = Between(record, wxT('Q'), wxT('J'));
    if (!quality.empty()) {
        out.hasGrades = 1;
        ParseQualityHex(quality, out);
    }
}

// ----------------------------------------------------------------------------- the test run

CLibraryReadTest::CLibraryReadTest(Setup setup) : m_setup(std::move(setup)) { m_symbologies.Load(); }

bool CLibraryReadTest::Run() {
    if (!m_setup.command) return false;
    // Bytes outside a reply are dropped while the test reads its own messages.
    m_setup.command->SetPushedDataMode(kPushedDrop);
    // The outcome is kept in a variable so that the packet mode comes back after a refused test
    // too. An early return placed between the two mode calls would leave the device's pushed data
    // being dropped.
    const bool ran = m_setup.settings.autoTrigger ? RunLibraryTestAuto() : RunLibraryTest();
    m_setup.command->SetPushedDataMode(kPushedMakePackets);
    return ran;
}

bool CLibraryReadTest::RunLibraryTest() { return RunTest(false); }

bool CLibraryReadTest::RunLibraryTestAuto() { return RunTest(true); }

// Ownership of the record goes to the view; without a view the record is simply destroyed here.
void CLibraryReadTest::Show(std::unique_ptr<ReadTestResult> record) {
    if (m_setup.view) m_setup.view->ShowResult(std::move(record));
}

// A trigger that did not work shows up later as a read that fails to arrive within the interval.
void CLibraryReadTest::SendTrigger(const wchar_t* value) {
    int n = 0;
    bool got = false;
    // What comes with the reply belongs to no read; the reply itself is not checked.
    m_setup.command->SendCommandWithData(L"@TESSEN", value, nullptr, nullptr, &n, &got, kTriggerTimeoutMs);
}

// The link is looked up anew on each call. A null link goes to the serial reader, which returns an
// empty text for it. The command pointer must be set, which RunTest has checked.
wxString CLibraryReadTest::ReadMessage(ReadTestCounters& counts, int32_t& time) {
    CQXDeviceDataStream* link = m_setup.command->Connection();
    if (link && link->IsNetwork()) return ReadLibraryTestPackets(counts, time);
    return ReadLibraryTestMessage(counts, time);
}

wxString CLibraryReadTest::ReadLibraryTestMessage(ReadTestCounters& counts, int32_t& time) {
    CQXDeviceDataStream* link = m_setup.command ? m_setup.command->Connection() : nullptr;
    if (!link) return wxString();
    std::string header, body;
    {
        // One lock spans header and body, so another exchange that takes this lock cannot consume
        // the body in between.
        std::lock_guard<std::recursive_mutex> exchange(m_setup.command->ExchangeLock());
        if (!link->ReadCount(kHeaderBytes, kHeaderTimeoutMs, nullptr)) return wxString();
        header.assign(reinterpret_cast<const char*>(link->ReceivedBytes()), link->ReceivedLength());
        const int32_t n = LibraryMessageBodyLength(header);
        if (n < 0) return wxString();
        if (!link->ReadCount(uint32_t(n), kBodyTimeoutMs, nullptr)) return wxString();
        body.assign(reinterpret_cast<const char*>(link->ReceivedBytes()), link->ReceivedLength());
    }
    const wxString text(platform::CodePageToWide(body, platform::AnsiCodePage()));
    // Six characters or fewer count as no answer, although a body of six bytes passes the header
    // check.
    if (text.length() <= 6) return wxString();
    const std::vector<wxString> records = CutLibraryRecords(text);
    // However many codes one read gave, it is one read.
    if (!records.empty()) {
        ++counts.success;
        ++counts.total;
    }
    const wxString rate = ReadRateText(counts.success, counts.total);
    for (const wxString& r : records) {
        auto record = std::make_unique<ReadTestResult>();
        // Each record with an M value overwrites time, so the last such value is what the caller
        // adds to its sum.
        ParseLibraryRecord(r, rate, &m_symbologies, *record, time);
        Show(std::move(record));
    }
    return text;
}

wxString CLibraryReadTest::ReadLibraryTestPackets(ReadTestCounters& counts, int32_t& time) {
    CQXDeviceDataStream* link = m_setup.command ? m_setup.command->Connection() : nullptr;
    if (!link) return wxString();
    PacketList list;
    wxString text;
    std::vector<DecodeResult> results;
    {
        std::lock_guard<std::recursive_mutex> exchange(m_setup.command->ExchangeLock());
        if (link->ReadIncoming() <= 0) return wxString();
        int binary = 0;
        uint8_t kind = 0;
        uint32_t count = 0;
        const wchar_t* taken = link->TakeResultPackets(false, &binary, &kind, &count, &list, false);
        if (!taken) return wxString();
        text = wxString(taken, count);
        // The packets belong to the connection: copied before the lock goes.
        for (const DecodeResult* r : list)
            if (r) results.push_back(*r);
    }
    // As in the serial reader, text without results is an answer that is not counted.
    if (results.empty()) return text;
    ++counts.success;
    ++counts.total;
    const wxString rate = ReadRateText(counts.success, counts.total);
    for (const DecodeResult& r : results) {
        // Times are added up over the batch here, which relies on the caller passing in a time of
        // zero.
        if (!r.timeText.empty()) time += int32_t(LeadingDecimal(r.timeText));
        auto record = std::make_unique<ReadTestResult>();
        record->Reset();
        record->result = 1;
        record->decodeTimeText = r.timeText;
        record->symbologyId = r.symbologyId;
        record->symbologyName = m_symbologies.GetName(r.symbologyId);
        record->codeText = r.GetText();
        record->readRateText = rate;
        record->qualityText = ScoreToGradeLetter(r.quality);
        // The source array sets the length copied, so the record's arrays must be at least as long
        // as those of the result.
        std::copy(std::begin(r.grades15416), std::end(r.grades15416), record->iso15416);
        std::copy(std::begin(r.grades15415), std::end(r.grades15415), record->iso15415);
        std::copy(std::begin(r.grades29158), std::end(r.grades29158), record->iso29158);
        // Only the first entry of each grade set is looked at; the flag stays 0 when all three are
        // negative.
        record->hasGrades = r.grades15416[0] >= 0 || r.grades15415[0] >= 0 || r.grades29158[0] >= 0 ? 1 : 0;
        Show(std::move(record));
    }
    // Every code of a network batch is a read of its own.
    counts.success += long(results.size()) - 1;
    counts.total += long(results.size()) - 1;
    return text;
}

bool CLibraryReadTest::TakeResetRequest() {
    // The exchange reads and clears the request in one step, so a request raised at the same
    // moment is not lost. Several requests before this call become one reset.
    if (!m_setup.resetRequest || m_setup.resetRequest->exchange(0) == 0) return false;
    m_counts = ReadTestCounters{};
    return true;
}

void CLibraryReadTest::CountFailedRead(bool automatic) {
    // Raised first so that the failure lowers the rate in its own record: three successes followed
    // by a failure show "75.00%".
    ++m_counts.total;
    if (m_setup.imagesAllowed && m_setup.view) m_setup.view->CaptureImage();
    auto record = std::make_unique<ReadTestResult>();
    record->Reset();
    record->readRateText = ReadRateText(m_counts.success, m_counts.total);
    Show(std::move(record));
    if (m_setup.settings.saveFailedImages && m_setup.imagesAllowed && m_setup.view)
        m_setup.view->CaptureFailedReadImages();
    // The device's read is ended by the program only when the program started it.
    if (!automatic) SendTrigger(L"0");
}

bool CLibraryReadTest::RunTest(bool automatic) {
    if (!m_setup.command) return false;
    int n = 0;
    bool got = false;
    const wxString value = LibraryTestValue(m_setup.settings.configChoice);
    // A refusal leaves before the counters and the view are touched, so the earlier figures
    // remain.
    if (!m_setup.command->SendCommand(L"@TESLIB", value.wc_str(), &n, &got, true)) return false;
    if (automatic) m_setup.command->SendCommand(L"@TESSEN", L"2", &n, &got, false);

    m_counts = ReadTestCounters{};
    // The statistics start again with the test.
    if (m_setup.view) m_setup.view->ShowCounts(m_counts);
    const int32_t interval = m_setup.settings.intervalMs;
    bool triggerDue = !automatic;
    uint32_t t0 = platform::GetTickMs();
    while (Running()) {
        if (triggerDue) {
            SendTrigger(L"1");
            triggerDue = false;
        }
        // Must start at zero in each pass, since the network reader adds to it.
        int32_t time = 0;
        bool showCounts = false;
        const wxString message = ReadMessage(m_counts, time);
        if (!message.empty()) {
            m_counts.timeSum += time;
            if (m_setup.imagesAllowed && m_setup.view) m_setup.view->FetchTriggerImage();
            // A pass without an answer before the interval ends matches neither branch, so the
            // loop reads again without a new trigger.
            showCounts = true;
        } else if (ElapsedSince(t0, interval)) {
            // Nothing within the interval: the read failed.
            CountFailedRead(automatic);
            triggerDue = !automatic;
            showCounts = true;
            t0 = platform::GetTickMs();
        }
        // TakeResetRequest must stand on the left of the "or": on the right it would be skipped
        // whenever the counts are due, leaving the request pending.
        showCounts = TakeResetRequest() || showCounts;
        if (showCounts && m_setup.view) m_setup.view->ShowCounts(m_counts);
        if (message.empty()) continue;
        // The counts of a read are shown at once; the next trigger waits for the interval.
        if (!automatic) {
            // The wait is measured from t0, not from the answer: with an interval of 1000 ms, a
            // read arriving after 300 ms waits about 700 ms more. Stop and reset requests are
            // still served meanwhile.
            while (!ElapsedSince(t0, interval) && Running()) {
                if (TakeResetRequest() && m_setup.view) m_setup.view->ShowCounts(m_counts);
                platform::SleepMs(kWaitStepMs);
            }
            triggerDue = true;
        }
        // In automatic mode each answer restarts the interval, so a failure means a full interval
        // of silence.
        t0 = platform::GetTickMs();
    }
    // Sent in both modes once the loop ends, so the device does not go on reading after the test.
    // Its outcome does not change the result.
    m_setup.command->SendCommand(L"@TESSEN", L"0", &n, &got, true);
    return true;
}
