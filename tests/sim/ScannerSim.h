#pragma once
// The scanner simulator: plays a device over a pseudo-terminal (a serial port that
// the device link library opens as "COM n" through its settings file) and over TCP
// on 127.0.0.1 (a networked device with a control port and a log port). It finds
// request frames by header and ETX and answers them from its command table (a
// frame it cannot take gets no reply), answers the "?" probe with "!",
// pushes data on request, and can split, delay or drop replies and go away and
// come back. Every request frame it received is recorded.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/CommandEngine.h"

namespace sim {

// The body of a request frame: "@BEPVOL0;" (header and closing byte taken off).
inline std::string FrameBody(const std::string& frame) {
    return frame.size() > 7 ? frame.substr(6, frame.size() - 7) : frame;
}

inline std::vector<std::string> FrameBodies(const std::vector<std::string>& frames) {
    std::vector<std::string> bodies;
    for (const std::string& f : frames) bodies.push_back(FrameBody(f));
    return bodies;
}

// Network frame: "KORVEX", kind, type, big-endian u32 length, payload.
std::string NetFrame(uint8_t kind, uint8_t type, std::string_view payload);
// Key=value item text of one decode result ("Barcode Data" etc., each pair ending in ';').
struct SimBarcode {
    std::string data = "123456";
    int symbology = 8;
    int ppm = 40;           // sixteenths of a pixel
    int quality = 90;
    int ai = -1;
    std::string time = "12";
    bool grades = true;     // add the three grade blocks
    std::vector<std::string> leftOutKeys;  // grade keys left out ("BQ15416_cQZ")
    int libraryId = 0;      // "CfgLibId", the library entry that read it from 1; 0 leaves the key out
};
std::string BarcodeItemText(const SimBarcode& code);
// Own-results payload: "Total Barcode Length"/"Total Barcode Data" and 0x10 0x21 items.
std::string OwnResultsPayload(const std::vector<SimBarcode>& codes);
// Group-results payload: 0x10 0x25 items with "Owner SN"/"Owner MAC"/"Owner IP"/"Gr Role".
std::string GroupResultsPayload(const std::vector<SimBarcode>& codes, const std::string& ownerSerial);
// Log frame payload: "Log Lvl", "Log Length", "Log Data".
std::string LogPayload(int level, const std::string& text);
// RFID status packet: AA 55 BB CC, length, items (id, length, value), XOR check.
std::string RfidPacket(const std::vector<std::pair<uint8_t, std::string>>& items);
// Binary decode result packet: STX, 0x00, a length L (high byte first), the kind
// (';' or '6'), the body, and a check byte (0xFF XOR every byte from the length
// on). The packet is L + 5 bytes long, one more for the kind ';'; devices read
// that length field two ways:
// - KindAndBody: L counts the kind byte and the body, and a ';' packet carries a
//   0x00 after its body that L leaves out;
// - BodyOnly: L counts the body alone, as a device that counts only the code
//   sends it. Only a ';' packet can be read so within that size; a '6' packet
//   built this way is one byte longer than its length field allows.
enum class ResultLength { KindAndBody, BodyOnly };
std::string BinaryResultPacket(char kind, std::string_view body, ResultLength length = ResultLength::KindAndBody);

// How a serial link carries the decode results the device sends by itself
// (StartPushingResults, the scan monitor, a trigger): the codes' data bytes one
// after another (plain, the default), or each code as a binary result packet of
// `kind` with its length field read as `length`, back to back.
struct SerialResultForm {
    bool binary = false;
    char kind = ';';
    ResultLength length = ResultLength::KindAndBody;
};

class ScannerSim {
public:
    // Bytes the raw handler may claim before the command interpreter sees them
    // (the loader simulator hooks in here): it returns true when it consumed
    // something from `input` and put its answer (possibly empty) into `reply`.
    using RawHandler = std::function<bool(std::string& input, std::string& reply)>;

    explicit ScannerSim(CommandTable table);
    ScannerSim();  // the default tables
    ~ScannerSim();
    ScannerSim(const ScannerSim&) = delete;
    ScannerSim& operator=(const ScannerSim&) = delete;

    // Serial: creates a pseudo-terminal and maps COM `port` to it in the [ports]
    // section of `iniPath` (the device link library's settings file).
    bool StartSerial(int port, const std::string& iniPath, std::string* error = nullptr);
    std::string SerialPath() const;
    // The serial device goes away (the port hangs up) and comes back on a new
    // pseudo-terminal under the same port number.
    void UnplugSerial();
    bool PlugSerial(std::string* error = nullptr);

    // TCP: listens on a loopback address, 127.0.0.1 unless set before (0 picks free ports).
    bool StartTcp(uint16_t controlPort = 0, uint16_t logPort = 0, std::string* error = nullptr);
    void SetTcpAddress(const std::string& address) { tcpAddress_ = address; }
    uint16_t ControlPort() const { return controlPort_; }
    uint16_t LogPort() const { return logPort_; }
    // The peer dies: listeners and connections close. RestartTcp listens again on the same ports.
    void StopTcp();
    bool RestartTcp(std::string* error = nullptr);
    // The peer dies now, as StopTcp, and listens again on the same ports `ms` later,
    // as a reader that restarts: the simulator keeps the time of the outage, so a
    // test waits only for what follows it. TcpOutageOver: listening again.
    void DropTcpFor(int ms);
    bool TcpOutageOver() const { return tcpOutageOver_.load(); }
    // The device stops reading its open TCP connections: what the tool sends stays
    // in their buffers. Connections made later are read as before.
    void StopReadingTcp();
    // The device ends its sending side of its open TCP connections (the tool reads
    // their end) and reads nothing more from them; they stay open until StopTcp.
    void EndTcpSending();
    int TcpConnectionCount() const;
    // Open connections to the control port (the log port's left out).
    int ControlConnectionCount() const;
    // Waits until the simulator accepted `count` TCP connections.
    bool WaitForConnections(int count, int timeoutMs) const;

    void Stop();

    // Reply behaviour.
    void SetReplyDelayMs(int ms) { replyDelayMs_ = ms; }
    void DropNextReplies(int count) { dropReplies_ = count; }
    // Replies leave in pieces of `bytes`, `gapMs` apart (0 = whole).
    void SetReplyChunks(size_t bytes, int gapMs) { chunkBytes_ = bytes; chunkGapMs_ = gapMs; }
    // Bytes written just before the next reply (a decode result that overtakes it).
    void PushBeforeNextReply(std::string bytes);
    // Bytes written right after the reply to the next request that holds `command`
    // (any request when empty), in the same write: a decode result, or the first
    // read of a device that starts reading, that follows the answer at once.
    void PushAfterReplyTo(const std::string& command, std::string bytes);
    // Writes bytes to every open link now.
    bool Push(const std::string& bytes);
    // Decode results the device sends by itself, as a reader does: every
    // `intervalMs` while the mode lasts (continuous reading; 0 for none) and once
    // after the reply to each request that holds "SCNTRG1" (a trigger). A serial
    // link gets the codes' data bytes, a network link a results frame with grade
    // keys (each code's `leftOutKeys` left out).
    void StartPushingResults(std::vector<SimBarcode> codes, int intervalMs);
    void StopPushingResults();
    // One read now, as when the device's own trigger is pulled: the codes given to
    // StartPushingResults are sent once (nothing while no codes are pushed), in the
    // form whose turn it is or in `form` (the turn then stays). True when a link
    // took them.
    bool ReadNow();
    bool ReadNow(SerialResultForm form);
    // How many times the codes were sent so far.
    size_t PushedResultCount() const { return pushedResults_; }
    // The form of those results on a serial link (network links always get frames).
    void SetSerialResultForm(SerialResultForm form);
    // Forms taken in turn, one sending each, from the first again after the last: a
    // device whose reads alternate between plain data and binary packets.
    void SetSerialResultForms(std::vector<SerialResultForm> forms);
    // What one sending of `codes` puts on a serial link in the form whose turn it is.
    std::string SerialResultBytes(const std::vector<SimBarcode>& codes) const;
    // The scan monitor: after an accepted "SCNMTR1" the device reports its reads
    // by itself (these codes every `intervalMs`, as StartPushingResults) and
    // "SCNMTG" answers 1; an accepted "SCNMTR0" ends both ("SCNMTG" 0). Without
    // a call the monitor commands are only the table's.
    void SetScanMonitorReads(std::vector<SimBarcode> codes, int intervalMs);
    bool ScanMonitorOn() const { return scanMonitorOn_.load(); }
    void SetRawHandler(RawHandler handler);
    // A device role that answers some request frames itself (the RFID reader):
    // Answer gives true with the reply (possibly empty) for the frames it takes,
    // and Answered follows once that reply has been written.
    class FrameHook {
    public:
        virtual ~FrameHook() = default;
        virtual bool Answer(const std::string& frame, std::string& reply) = 0;
        virtual void Answered(const std::string& frame) = 0;
    };
    // Null removes it; the hook must outlive the simulator's links or be removed first.
    void SetFrameHook(FrameHook* hook);
    CommandEngine& Engine() { return engine_; }
    // Answers request frames before the command table (image requests): true with
    // the reply for the frames it takes. Null removes it.
    using FrameResponder = std::function<bool(const std::string& frame, std::string& reply)>;
    void SetImageResponder(FrameResponder responder);

    // Log port: the reply to any command on the log connection carries `size`
    // generated bytes (byte i = i * 7 + 3).
    void SetLogSize(uint64_t size) { logSize_ = size; }
    static uint8_t LogByte(uint64_t i) { return static_cast<uint8_t>(i * 7 + 3); }
    // A short log: the reply announces the whole size, but `missing` bytes before
    // its end the device stops sending and closes the connection (0: whole logs).
    void SetLogShortBy(uint64_t missing) { logShortBy_ = missing; }
    // The log port acknowledges "LOGACT<v>" (log output on or off) and keeps every
    // value in order; PushLog writes one log frame (0x10/0x35, LogPayload) to every
    // open log-port connection.
    std::vector<std::string> LogActValues() const;
    bool WaitForLogActs(size_t count, int timeoutMs) const;
    bool PushLog(int level, const std::string& text);

    // Stored data. After the reply to a request that holds WLSSBT, the stored
    // records follow unframed: `pieces` one after another, the first `startDelayMs`
    // after the reply and each next one `gapMs` later, so a test can choose where
    // the tool's reads are cut. The stream is sent once.
    void SetStoredStream(std::vector<std::string> pieces, int startDelayMs, int gapMs);
    // Binary replies to UIMTAN, one per request, oldest first; when none is left the
    // request is answered from the table.
    void QueueImageReplies(std::vector<std::string> replies);
    // One item of a stored-image reply: little-endian length (type byte + data), type, data.
    static std::string ImageItem(uint8_t type, std::string_view data);
    // An item whose length field is given as it stands (zero, negative, too long).
    static std::string RawImageItem(int32_t length, uint8_t type, std::string_view data);
    // STX SOH "0000" '@' "UIMTAN", total length T (little-endian, counted from the
    // reply's first byte to the end of the items), the items, ACK ';' ETX.
    static std::string ImageReply(const std::vector<std::string>& items);
    // A reader that keeps `count` images of its reads: "UIMQTS" answers the count and
    // each "UIMTAN" one image of kStoredImageWidth x kStoredImageHeight grey pixels
    // (a gradient with a frame), the results OK, NG and ROM in turn.
    static constexpr int kStoredImageWidth = 64, kStoredImageHeight = 48;
    void HoldStoredImages(int count);

    // Library read test. SetLibraryTest adds "TESLIB" and "TESSEN" to the table
    // ("TESLIB" refused when `refuse`). After an accepted "TESSEN1" the device reads
    // once: `readDelayMs` later a serial link gets one test message with `body`, a
    // network link one results frame of `codes`. "TESSEN2" makes the device
    // trigger itself every `intervalMs` until "TESSEN0" (0: only when the test
    // calls ReportLibraryTestRead). A silent device reads nothing.
    struct LibraryTestProfile {
        std::string body = "N12M3S85Q4L41424344G";  // "N" and LibraryTestRecord(12, 3, 85, "", "ABCD")
        std::vector<SimBarcode> codes{SimBarcode{}};
        int readDelayMs = 20;
        int intervalMs = 100;
        bool refuse = false;
        bool silent = false;
    };
    void SetLibraryTest(LibraryTestProfile profile);
    // One read reported now, as a self-triggered device does.
    void ReportLibraryTestRead() { SendLibraryTestRead(); }
    // Reads reported so far (messages or frames).
    size_t LibraryTestReads() const { return libraryReads_; }
    // Waits until `count` reads were reported.
    bool WaitForLibraryTestReads(size_t count, int timeoutMs) const;
    // STX STX, eight hex digits giving the body's length + 10, the body.
    static std::string LibraryTestMessage(const std::string& body);
    // "<time>M<symbology>S<quality>Q<hex of qualityJson>J<length>L<hex of data>G"
    // ("<hex>J" only with quality JSON).
    static std::string LibraryTestRecord(int timeMs, int symbology, int quality, const std::string& qualityJson,
                                         const std::string& data);

    // Requests that had reached the device before the reply to the request ahead
    // of them on the same link was written: two exchanges interleaved their frames.
    size_t InterleavedRequests() const { return interleaved_.load(); }

    // Request frames received so far (all links), oldest first.
    std::vector<std::string> ReceivedFrames() const;
    // Frames it dropped unanswered, as a device does (a mode other than '@' or '#',
    // another header before the ETX), oldest first; not among ReceivedFrames.
    std::vector<std::string> DroppedFrames() const;
    // Frames it took but would misread, as a device does (MisreadReason: a control
    // character inside the commands, an item that is no command name), oldest
    // first, each with its reason; they are among ReceivedFrames and answered.
    struct MisreadFrame {
        std::string frame;
        std::string reason;
    };
    std::vector<MisreadFrame> MisreadFrames() const;
    // When each received frame arrived, in the same order.
    std::vector<std::chrono::steady_clock::time_point> ReceivedFrameTimes() const;
    bool WaitForFrames(size_t count, int timeoutMs) const;
    void ClearReceived();

    // ---------------------------------------------------------------- trigger and extended read tests
    // "SCNITG" 1 is answered with the wait value and followed by the packets of
    // one read; "SCNITG" 0 ends the trigger test. "TESSRN" (value "..A..B<n>C") is
    // acknowledged, and the "TESSEN" 1 that follows makes the device perform the n
    // reads by itself, one packet each; "TESQST*" answers "1" until they are done,
    // then "0"; "TESSEN" 0 ends the extended test.
    struct ReadTestProfile {
        std::string triggerWait = "500";   // value of the reply to "SCNITG" 1
        std::vector<int> results{1};       // read k delivers a code when results[k % size] is 1
        int readsPerTrigger = 1;
        bool endPacketAfterTrigger = false;  // an end packet ("endFlag" 1) follows a trigger's reads
        bool silent = false;                 // commands are answered, no packet is sent
        bool badPackets = false;             // a broken packet (FE after the magic) before each read
        uint64_t noiseBytes = 0;             // noise after each "SCNITG" 1 reply, before its packets
        bool refuseExtendedStart = false;    // "TESSRN" answered NAK
        int extendedIntervalMs = 2;          // between two reads of the extended test
    };
    void SetReadTestProfile(const ReadTestProfile& profile);
    // One read as the device reports it: "KORVEX" FF 01, big-endian length, JSON
    // with "result", "endFlag", "list" and "CodeQualitySt".
    static std::string ReadTestPacket(int result, int timeMs, int endFlag = 0);
    // Reads reported so far (not the end packets), those that delivered a code,
    // and the sum of their decode times.
    int ReadTestReads() const { return readTestReads_; }
    int ReadTestSuccesses() const { return readTestSuccesses_; }
    int ReadTestTimeSum() const { return readTestTimeSum_; }
    uint64_t ReadTestNoiseSent() const { return readTestNoise_; }

private:
    struct Link;
    void ServeSerial();
    void ServeConnection(std::shared_ptr<Link> link, bool logPort);
    void Accept(int listener, bool logPort);
    bool Listen(uint16_t* port, int* fd, std::string* error);
    void Consume(Link& link, bool logPort);
    void SendReply(Link& link, const std::string& reply);
    void SendLog(Link& link, const std::string& frame);
    // The stored-data behaviour of a request: true when it answered the request.
    bool AnswerStoredData(Link& link, const std::string& frame);
    bool AnswerByHook(Link& link, const std::string& frame);
    bool AnswerImage(Link& link, const std::string& frame);
    void Record(const std::string& frame);
    // `form` given: that form, the turn unchanged.
    void PushResultsOnce(const SerialResultForm* form = nullptr);
    bool OpenPty(std::string* error);

    CommandEngine engine_;
    std::atomic<int> replyDelayMs_{0};
    std::atomic<int> dropReplies_{0};
    std::atomic<size_t> chunkBytes_{0};
    std::atomic<int> chunkGapMs_{0};
    std::atomic<uint64_t> logSize_{1024};
    std::atomic<uint64_t> logShortBy_{0};
    std::atomic<size_t> interleaved_{0};

    mutable std::mutex lock_;
    mutable std::condition_variable received_;
    std::vector<std::string> frames_;
    std::vector<std::string> dropped_;
    std::vector<MisreadFrame> misread_;
    std::vector<std::chrono::steady_clock::time_point> frameTimes_;
    std::vector<std::string> logActs_;
    std::string pushBeforeReply_;
    std::vector<std::pair<std::string, std::string>> pushAfterReply_;  // command, bytes
    std::vector<std::string> storedPieces_;
    int storedStartDelayMs_ = 0, storedGapMs_ = 0;
    std::vector<std::string> imageReplies_;
    RawHandler rawHandler_;
    FrameHook* frameHook_ = nullptr;
    FrameResponder imageResponder_;

    // results pushed by the device itself
    std::vector<SimBarcode> pushCodes_;
    std::vector<SerialResultForm> serialForms_{SerialResultForm{}};  // under lock_, never empty
    size_t serialFormTurn_ = 0;                                       // under lock_
    bool pushing_ = false;
    int pushIntervalMs_ = 0;
    std::condition_variable pushWake_;
    std::thread pushThread_;
    std::atomic<size_t> pushedResults_{0};

    // scan monitor
    void AfterScanMonitorCommand(const std::string& frame, const std::string& reply);
    std::vector<SimBarcode> monitorCodes_;  // under lock_
    int monitorIntervalMs_ = 0;             // under lock_
    bool monitorPlayed_ = false;            // under lock_: SetScanMonitorReads was called
    std::atomic<bool> scanMonitorOn_{false};

    // library read test
    void AfterLibraryTestCommand(const std::string& frame, const std::string& reply);
    void SendLibraryTestRead();
    void StopSelfTriggering();
    void StopSelfTriggeringLocked();  // under selfTriggerControl_
    LibraryTestProfile libraryTest_;
    std::mutex selfTriggerControl_;   // starts and joins of the timer thread
    bool selfTriggering_ = false;
    std::condition_variable selfTriggerWake_;
    std::thread selfTriggerThread_;
    std::atomic<size_t> libraryReads_{0};

    // serial
    int serialPort_ = 0;
    std::string iniPath_;
    std::shared_ptr<Link> serial_;
    int slaveKeeper_ = -1;
    std::string serialPath_;
    std::thread serialThread_;

    // tcp
    std::atomic<bool> tcpStop_{false};
    uint16_t controlPort_ = 0, logPort_ = 0;
    std::string tcpAddress_ = "127.0.0.1";
    int controlListener_ = -1, logListener_ = -1;
    std::vector<std::thread> tcpThreads_;
    std::vector<std::shared_ptr<Link>> tcpLinks_;
    void EndTcpOutage();
    std::mutex outageLock_;  // over the outage thread and its stop
    std::condition_variable outageWake_;
    bool outageStop_ = false;
    std::thread outageThread_;
    std::atomic<bool> tcpOutageOver_{true};

    // trigger and extended read tests
    bool AnswerReadTest(Link& link, const std::string& frame);
    void PushReadTestBytes(const std::string& bytes);
    std::string NextReadTestRead();
    void StopExtendedReads();
    ReadTestProfile readTest_;  // under lock_
    std::atomic<int> readTestReads_{0}, readTestSuccesses_{0}, readTestTimeSum_{0};
    std::atomic<uint64_t> readTestNoise_{0};
    bool extendedArmed_ = false;  // under lock_: TESSRN was acknowledged
    int extendedCount_ = 0;       // under lock_
    std::atomic<int> extendedDone_{0};
    std::atomic<bool> extendedStop_{false};
    std::mutex extendedLock_;  // over extendedThread_
    std::thread extendedThread_;
};

}  // namespace sim
