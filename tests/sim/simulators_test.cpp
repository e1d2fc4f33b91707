// The simulators answer as a device does: the scanner simulator takes request
// frames by header and ETX and answers nothing else, refuses settings its table's
// ranges and length limits do not admit, and the discovery simulator takes a
// settings, group or alias message only when its keys and addresses are right.
#include "common/TestEnvironment.h"
#include "sim/CommandEngine.h"
#include "sim/DiscoverySim.h"
#include "sim/GiveUp.h"
#include "sim/ScannerSim.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Six bytes: '~', 0x01 and four '0' characters. The literal is split after \x01 because a
// hexadecimal escape would otherwise swallow the zeros that follow it.
const std::string kHead{"~\x01" "0000", 6};

std::string Request(const std::string& body) { return kHead + body + '\x03'; }

// A TCP connection to the simulator's control port.
class Connection {
public:
    // A failed connect leaves the descriptor at -1, so Ok() tells the test and the destructor
    // closes nothing twice.
    explicit Connection(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    // MSG_NOSIGNAL turns a connection closed by the simulator into a failed assertion instead of a
    // SIGPIPE that would end the whole test program. The assertion leaves only this method; the
    // calling test goes on.
    void Send(const std::string& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    // Everything received until it holds `count` ETX bytes (the ends of replies).
    std::string ReceiveReplies(size_t count) {
        std::string in;
        const auto end = Clock::now() + sim::GiveUpAfter(0);
        // Returns on the count, on a closed connection or when the time is up, whichever comes
        // first. What it hands back may thus hold fewer replies than asked for, and callers check
        // the count themselves.
        while (std::count(in.begin(), in.end(), '\x03') < static_cast<long>(count) && Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            in.append(buffer, static_cast<size_t>(n));
        }
        return in;
    }

private:
    int fd_ = -1;
};

// Each case: what reaches the device, then a good request ("@QRYPSN;"); the
// device answers only the requests it can take, in order, so the replies up to
// the good one's show what was answered.
TEST(ScannerSimFrames, AnswersOnlyWholeRequestsFoundByHeaderAndEtx) {
    struct Case {
        const char* what;
        std::string sent;
        std::string firstReplyHolds;  // "" when the good request's reply is the only one
        bool dropped;
    } cases[] = {
        {"a frame without its ETX, the next header behind it", kHead + "@QRYPDN;", "", true},
        {"a frame of mode '$'", Request("$QRYPDN;"), "", true},
        {"a frame of mode 'X' with its ETX", Request("XQRYPDN;"), "", true},
        {"a frame of mode '#'", Request("#QRYPDN;"), "QRYPDNZEPH-HS100", false},
        {"noise before a request", "abc~~\x01" + Request("@QRYPDN;"), "QRYPDNZEPH-HS100", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::ScannerSim device;
        std::string error;
        ASSERT_TRUE(device.StartTcp(0, 0, &error)) << error;
        Connection link(device.ControlPort());
        ASSERT_TRUE(link.Ok());
        link.Send(c.sent);
        // The good request comes in a separate write, in two pieces.
        const std::string good = Request("@QRYPSN;");
        // Five bytes end inside the six-byte header, so the simulator may get a header cut in two
        // and has to join it with the next write before it can recognise the request.
        link.Send(good.substr(0, 5));
        link.Send(good.substr(5));
        // Waiting for one reply is enough to prove that nothing was answered before it: requests
        // are answered in order, so a reply to the first frame would have arrived ahead of the
        // good one's.
        const size_t replies = c.firstReplyHolds.empty() ? 1 : 2;
        const std::string in = link.ReceiveReplies(replies);
        ASSERT_EQ(std::count(in.begin(), in.end(), '\x03'), static_cast<long>(replies)) << in;
        if (!c.firstReplyHolds.empty()) {
            EXPECT_NE(in.find(c.firstReplyHolds), std::string::npos) << in;
        }
        // Both sides must agree: the name QRYPDN shows up in the replies exactly when the case
        // expects a first reply, so a dropped frame that was answered anyway fails here.
        EXPECT_EQ(in.find("QRYPDN") == std::string::npos, c.firstReplyHolds.empty()) << in;
        EXPECT_NE(in.find("QRYPSNSIM0001\x06;\x03"), std::string::npos) << in;
        // Noise in front of a header does not count as a dropped frame; only something that began
        // with a header and could not be taken does. The frame without an ETX is counted once the
        // next header shows that its end will not come.
        EXPECT_EQ(device.DroppedFrames().size(), c.dropped ? 1u : 0u);
        EXPECT_EQ(device.ReceivedFrames().size(), replies);
        device.Stop();
    }
}

// A device reads a request item by item. A control character inside the commands,
// or an item whose name is no command name (what a value's ';' or ',' leaves of
// itself), is a frame it misreads: it answers it all the same, and the simulator
// marks it with the reason.
TEST(ScannerSimFrames, MarksTheFramesADeviceWouldMisread) {
    struct Case {
        std::string body;
        bool misread;
    } cases[] = {
        {"@QRYPDN,PSN;BASQSN,QHN;", false},
        {"@*;", false},
        {"@IMG*;", false},
        {"#SCNTRG1;", false},
        {"@DFMCAL,SET069999999999F10D;", false},
        {"@PFXTXTAB CD;", false},  // a blank in a value
        {"@MPCADD0000|0100;", false},
        {"@DFMSETData Format 0:069999999999F10D;\r\nData Format 1:;", true},
        {"@PFXTXTAB\rCD;", true},
        {"@PFXTXTAB\nCD;", true},
        {"@PFXTXTAB\tCD;", true},
        {"@PFXTXTAB\x7F;", true},
        {"@PFXTXTab,c;", true},      // ',' leaves "c"
        {"@PFXTXTab;Data F;", true},  // ';' leaves "Data F"
        {"@QRY;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.body));
        // The reason is empty for a good frame, so the two booleans are compared directly. No
        // device is needed for this part, as the function looks at the frame's bytes alone.
        EXPECT_EQ(sim::MisreadReason(Request(c.body)).empty(), !c.misread);
    }

    sim::ScannerSim device;
    std::string error;
    ASSERT_TRUE(device.StartTcp(0, 0, &error)) << error;
    Connection link(device.ControlPort());
    ASSERT_TRUE(link.Ok());
    // Both requests go out in one write, and two replies are expected: the misread frame is
    // answered like the good one and must not stop the request behind it.
    link.Send(Request("@BEPVOL1\r\n;") + Request("@QRYPSN;"));
    const std::string in = link.ReceiveReplies(2);
    EXPECT_EQ(std::count(in.begin(), in.end(), '\x03'), 2) << testing::PrintToString(in);
    EXPECT_EQ(device.ReceivedFrames().size(), 2u);
    const auto misread = device.MisreadFrames();
    ASSERT_EQ(misread.size(), 1u);
    EXPECT_EQ(misread[0].frame, Request("@BEPVOL1\r\n;"));
    // The offset counts from the start of the frame, header included: six header bytes are 0 to 5,
    // "@BEPVOL1" fills 6 to 13, and the carriage return stands at 14. Only the first control
    // character is named, not the line feed after it.
    EXPECT_EQ(misread[0].reason, "control character 0x0D at 14");
    device.Stop();
}

// In the results, skip is the noise to discard before a header and length is the size of the frame
// to take or drop. Request("@A;") has 6 + 3 + 1 = 10 bytes, while the frame lacking its ETX is
// dropped with 9, up to the next header.
TEST(ScannerSimFrames, CutRequestFrameFindsRequestsAndDropsBrokenFrames) {
    struct Case {
        std::string input;
        sim::RequestCut::Kind kind;
        size_t skip, length;
    } cases[] = {
        {Request("@A;"), sim::RequestCut::Request, 0, 10},
        {kHead + "@A;", sim::RequestCut::Incomplete, 0, 0},
        {kHead + "@A;" + Request("@B;"), sim::RequestCut::Dropped, 0, 9},
        {Request("?A;"), sim::RequestCut::Dropped, 0, 10},
        {"xy" + Request("@A;"), sim::RequestCut::Incomplete, 2, 0},
        {"xy~", sim::RequestCut::Incomplete, 2, 0},
        {"xyz", sim::RequestCut::Incomplete, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        // With noise in front, even a whole request is reported as Incomplete with skip 2: the
        // caller discards the noise and cuts again. In "xy~" the last byte is kept because it may
        // begin a header, whereas "xyz" can be discarded entirely.
        const sim::RequestCut cut = sim::CutRequestFrame(c.input);
        EXPECT_EQ(cut.kind, c.kind);
        EXPECT_EQ(cut.skip, c.skip);
        EXPECT_EQ(cut.length, c.length);
    }
}

// The decode results a serial device sends by itself after a trigger, in each form
// the test can choose: plain data, or one binary result packet per code with the
// length field counting the kind byte (a ';' packet then carries a 0x00 after
// its code) or only the code.
TEST(ScannerSimResults, SerialLinkCarriesResultsInTheFormSet) {
    const std::string code9 = "CODE9";
    // Each packet's last byte is the exclusive or of all bytes after the leading 02, started from
    // FF. For ";CODE9" with length 6 the bytes combine to 09, which gives F6; with length 5 they
    // combine to 0A, which gives F5. A changed length therefore changes the check byte too. The
    // trailing 00 is not counted in the length: 6 is the kind and five characters. The strings are
    // built with explicit sizes because they contain zero bytes.
    struct Case {
        const char* what;
        sim::SerialResultForm form;
        std::string expected;
    } cases[] = {
        {"plain", {}, "CODE9AB"},
        {"';', the length counting the kind", {true, ';', sim::ResultLength::KindAndBody},
         std::string("\x02\x00\x00\x06;CODE9\x00\xF6", 12) + std::string("\x02\x00\x00\x03;AB\x00\xC4", 9)},
        {"';', the length counting only the code", {true, ';', sim::ResultLength::BodyOnly},
         std::string("\x02\x00\x00\x05;CODE9\xF5", 11) + std::string("\x02\x00\x00\x02;AB\xC5", 8)},
        {"'6'", {true, '6', sim::ResultLength::KindAndBody},
         std::string("\x02\x00\x00\x06" "6CODE9\xFB", 11) + std::string("\x02\x00\x00\x03" "6AB\xC9", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::ScannerSim device;
        std::string error;
        ASSERT_TRUE(device.StartSerial(61, testenv::MakeTempDir("sim-results") + "/QxDataStream.ini", &error)) << error;
        // O_NOCTTY keeps the simulated serial line from becoming the controlling terminal of the
        // test process.
        const int fd = ::open(device.SerialPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        device.SetSerialResultForm(c.form);
        sim::SimBarcode first, second;
        first.data = code9;
        second.data = "AB";
        // With a period of 0 the codes are expected only after a trigger, not repeated on a timer,
        // so the bytes compared below are exactly one sending of both codes.
        device.StartPushingResults({first, second}, 0);
        const std::string trigger = Request("@SCNTRG1;");
        ASSERT_EQ(::write(fd, trigger.data(), trigger.size()), ssize_t(trigger.size()));
        // The reply, then the results.
        std::string in;
        const auto end = Clock::now() + sim::GiveUpAfter(0);
        // Waits for the expected bytes and not for a number of ETX bytes, because binary packets
        // may contain 03 as data. A wrong form simply runs into the time limit and then fails in
        // the comparison below.
        while (in.find(c.expected) == std::string::npos && Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            in.append(buffer, static_cast<size_t>(n));
        }
        // The first ETX is the end of the trigger's reply. Searching from the end would go wrong,
        // since the packet for "AB" carries 03 as its length when the kind is counted.
        const size_t reply = in.find('\x03');
        ASSERT_NE(reply, std::string::npos) << testing::PrintToString(in);
        EXPECT_EQ(in.substr(reply + 1), c.expected) << testing::PrintToString(in);
        ::close(fd);
        device.Stop();
    }
}

// Forms given in turn: each sending, after a trigger or from the device's own
// trigger (ReadNow, no request), takes the next form, and after the last the first;
// a read in a form named leaves the turn where it was.
TEST(ScannerSimResults, SendingsTakeTheFormsInTurn) {
    sim::ScannerSim device;
    std::string error;
    ASSERT_TRUE(device.StartSerial(62, testenv::MakeTempDir("sim-forms") + "/QxDataStream.ini", &error)) << error;
    const int fd = ::open(device.SerialPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Two forms make the turn: a binary packet that counts only the code, then plain data.
    device.SetSerialResultForms({{true, ';', sim::ResultLength::BodyOnly}, {}});
    sim::SimBarcode code;
    code.data = "AB";
    // The refused read must not use up a form either: the trigger below still gets the first one.
    EXPECT_FALSE(device.ReadNow()) << "no codes to send yet";
    device.StartPushingResults({code}, 0);
    const std::string bodyOnly("\x02\x00\x00\x02;AB\xC5", 8);
    const std::string kindAndBody("\x02\x00\x00\x03;AB\x00\xC4", 9);
    const std::string trigger = Request("@SCNTRG1;");
    ASSERT_EQ(::write(fd, trigger.data(), trigger.size()), ssize_t(trigger.size()));
    std::string in;
    // Compares the end of the input instead of searching it. "AB" already occurs inside the first
    // packet, so a search would return before the plain sending had arrived; that packet ends with
    // its check byte C5, so the end matches only once the plain text is there.
    auto readUntil = [&](const std::string& tail) {
        const auto end = Clock::now() + sim::GiveUpAfter(0);
        while (in.size() < tail.size() || in.compare(in.size() - tail.size(), tail.size(), tail) != 0) {
            if (Clock::now() >= end) return;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return;
            in.append(buffer, static_cast<size_t>(n));
        }
    };
    readUntil(bodyOnly);
    EXPECT_TRUE(device.ReadNow());
    readUntil("AB");
    // The form given here is used for this one sending. Had it moved the turn, the next ReadNow
    // would send plain data instead of the body-only packet expected last.
    EXPECT_TRUE(device.ReadNow({true, ';', sim::ResultLength::KindAndBody}));
    readUntil(kindAndBody);
    EXPECT_TRUE(device.ReadNow());
    const std::string expected = bodyOnly + "AB" + kindAndBody + bodyOnly;
    // The last packet equals the first, so the wait is for the whole sequence and not just its
    // end.
    readUntil(expected);
    const size_t reply = in.find('\x03');
    ASSERT_NE(reply, std::string::npos) << testing::PrintToString(in);
    EXPECT_EQ(in.substr(reply + 1), expected) << testing::PrintToString(in);
    // One code in each of four sendings: the trigger and three successful calls of ReadNow. The
    // call refused at the start is not counted.
    EXPECT_EQ(device.PushedResultCount(), 4u);
    ::close(fd);
    device.Stop();
}

// A command table of the lines given in the tables' own form.
sim::CommandTable TableOf(const std::vector<std::string>& lines) {
    // A line that does not parse is reported by EXPECT and the loop goes on, as ASSERT cannot be
    // used in a function returning a value. The table must then not be relied on, but the failure
    // already names the line.
    sim::CommandTable table;
    for (const std::string& line : lines) {
        sim::SimCommand command;
        bool blank = false;
        std::string error;
        EXPECT_TRUE(sim::CommandTable::ParseLine(line, &command, &blank, &error)) << line << ": " << error;
        table.Add(command);
    }
    return table;
}

// The reply item of one setting as the engine gives it: its status byte.
char Status(sim::CommandEngine& engine, const std::string& command) {
    // An item ends with its status byte, ';' and ETX, as in "QRYPSNSIM0001", 06, ';', 03, so the
    // status is third from the end. With several items in one command only the last one's status
    // is seen. A reply too short to hold one gives '?', which matches no expected status.
    const std::string reply = engine.Answer(Request("@" + command + ";"));
    return reply.size() >= 3 ? reply[reply.size() - 3] : '?';
}

TEST(ScannerSimSettings, RefusesWhatTheRangeOrLengthLimitDoesNotAdmit) {
    // A bar inside a range is written with a backslash so that it does not end the field. The last
    // field of some lines limits the length, either as a number or as the name of the command
    // whose value is the limit: PFXTXT takes four characters while PFXLEN is 4. For text and hex
    // the range itself bounds the length, for bytes it bounds each byte.
    const std::vector<std::string> lines = {
        "NUMBER | 5 | 5 | 0-60000 | ok",
        "INTERF | 0 | 0 | 0\\|1\\|2\\|3 | ok",
        "USBPOL | 1 | 1 | 1-8_1\\|2\\|4\\|8 | ok",
        "SDCATR | 8F | 1F | 1-17\\|32-40 | ok",
        "LCAOUT | 1B | 0B | 0-1B0-1S | ok",
        "PFXLEN | 4 | 4 | | ro",
        "PFXTXT | | | | ok | | | text | PFXLEN",
        "NAMETX | ab | | 1-3 | ok | | | text",
        "NGRSET | 4E47 | | 0-2 | ok | | | hex",
        "TRGCMD | 0D | | 00-7F | ok | | | bytes | 2",
        "URFFHP | 1 | | 1-6 | ok | | | any",
    };
    // One engine serves all the cases, so an accepted value stays in place for the later ones.
    sim::CommandEngine engine(TableOf(lines));
    struct Case {
        const char* command;
        char status;
    } cases[] = {
        {"NUMBER60000", '\x06'}, {"NUMBER60001", '\x15'}, {"NUMBERabc", '\x15'},
        {"INTERF3", '\x06'},     {"INTERF4", '\x15'},     {"INTERF", '\x06'},  // "INTERF" alone asks
        {"USBPOL4", '\x06'},     {"USBPOL3", '\x15'},
        {"SDCATR9F2F", '\x06'},  {"LCAOUT1B1S", '\x06'},  // ranges of parts check nothing
        {"PFXTXTabcd", '\x06'},  {"PFXTXTabcde", '\x15'},
        {"NAMETXabc", '\x06'},   {"NAMETXabcd", '\x15'},
        {"NGRSET4E47", '\x06'},  {"NGRSET4E4F52", '\x15'}, {"NGRSET4G", '\x15'}, {"NGRSET4E7", '\x15'},
        {"TRGCMD0D0A", '\x06'},  {"TRGCMD0D0A0D", '\x15'}, {"TRGCMD80", '\x15'},
        {"URFFHP902.75|915.25", '\x06'},
    };
    // Some refusals have a narrower reason than the range: USBPOL3 lies within 1-8 but is not
    // among the listed 1, 2, 4 and 8. NGRSET allows two bytes, so 4E47 passes and 4E4F52 does not,
    // while 4E7 fails for its odd digit and 4G for a character that is not hexadecimal. TRGCMD80
    // is a single byte, but above 7F.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Status(engine, c.command), c.status);
    }
    // The length limit follows what the device reports.
    engine.SetCommand({"PFXLEN", "6", "", "", sim::SimCommand::ReadOnly});
    // Six characters were too many while PFXLEN was 4; the same name given again replaced that
    // entry, and the limit is looked up when the setting arrives, not when the table is built.
    EXPECT_EQ(Status(engine, "PFXTXTabcdef"), '\x06');
    EXPECT_EQ(engine.Current("PFXTXT"), "abcdef");
}

TEST(ScannerSimSettings, ValuesOfPartsAreCheckedPartByPartInTheFormTheyAreSent) {
    // The ranges write each part's bounds before its name. The kind "parts" sends values the same
    // way, as in 30A25B, while "named" puts the name first, as in TMO3000DLY500.
    const std::vector<std::string> lines = {
        "TRGTMG | TMO3000DLY500 | | 0-30000TMO0-5000DLY | ok | | | named",
        "URFAPW | 30A25B | | 0-30A0-30B | ok | | | parts",
        "URFTIM | 0A2B1000C | | 0-1\\|4A0-3B100-60000C | ok | | | parts",
        "IOCSET | 1N1E0D0AT0P1L500D | | 1-4N0-1E0-10T0-10P0-1L10-60000D | ok | | | parts",
        "CADMRI | 1S0I0L0T9R9B | | 1-4S0-1279L0-959T0-1279R0-959B | ok | | | parts",
    };
    sim::CommandEngine engine(TableOf(lines));
    struct Case {
        const char* command;
        char status;
    } cases[] = {
        // An assembled value names each part before its value.
        {"TRGTMGTMO30000DLY0", '\x06'}, {"TRGTMGTMO30001DLY0", '\x15'}, {"TRGTMGTMO0DLY5001", '\x15'},
        // The range's own form (value before name) is not how this device reads it.
        {"TRGTMG3000TMO6000DLY", '\x15'},
        {"URFAPW30A0B", '\x06'}, {"URFAPW31A0B", '\x15'}, {"URFAPW30A-1B", '\x15'},
        {"URFTIM4A3B100C", '\x06'}, {"URFTIM2A3B100C", '\x15'}, {"URFTIM1A3B99C", '\x15'},
        // Units joined by "|", parts holding hexadecimal bytes (checked for nothing else).
        {"IOCSET1N1E0D0AT0D0AP1L500D|4N0ET0DP0L100D", '\x06'}, {"IOCSET5N0ETP0L100D", '\x15'},
        {"IOCSET1N0ETP0L9D", '\x15'},
        // Regions: a count, then each region's parts (its index has no range).
        {"CADMRI2S0I10L20T110R120B1I0L0T1279R959B", '\x06'}, {"CADMRI2S0I10L20T1280R120B", '\x15'},
        {"CADMRI5S", '\x15'},
    };
    // Each part is held against its own bounds, so one bad part refuses the whole value:
    // URFTIM2A3B100C fails because A may be 0, 1 or 4, and IOCSET1N0ETP0L9D because D starts at
    // 10. In IOCSET the same check runs for every unit between the bars.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Status(engine, c.command), c.status);
    }
    // The parts as the device reads them, for a test to compare values part by part.
    EXPECT_EQ(engine.Parts("URFAPW", "30A0B"), (std::vector<std::string>{"0.A=30", "0.B=0"}));
    // Each entry reads unit.name=value with units counted from 0, so both notations come out alike
    // and can be compared.
    EXPECT_EQ(engine.Parts("TRGTMG", "TMO30DLY5"), (std::vector<std::string>{"0.TMO=30", "0.DLY=5"}));
    // The D inside the hexadecimal 0D0A must not be taken for the part named D. The parts are N, E
    // and then T, which makes the bytes the third entry, at index 2.
    EXPECT_EQ(engine.Parts("IOCSET", "1N1E0D0AT0P1L500D|2N0ETP0L10D")[2], "0.T=0D0A");
    // An unknown command gives an empty list and no failure.
    EXPECT_TRUE(engine.Parts("NOSUCH", "1A").empty());
}

// A request starting with '#' changes only the running value, one starting with '@' also the
// stored one. "BEPFQ13100" is the command BEPFQ1 followed by the value 3100.
TEST(ScannerSimSettings, ATemporarySettingRunsWithoutReplacingTheStoredValue) {
    sim::CommandTable table;
    table.Add({"BEPFQ1", "2700", "2700", "20-20000", sim::SimCommand::Ok});
    sim::CommandEngine engine(std::move(table));
    auto send = [&](const std::string& body) { return engine.Answer(Request(body)); };
    send("#BEPFQ13100;");
    EXPECT_EQ(engine.Current("BEPFQ1"), "3100");
    EXPECT_EQ(engine.Stored("BEPFQ1"), "2700");
    send("#BEPFQ13200;");
    EXPECT_EQ(engine.Stored("BEPFQ1"), "2700");
    // The request sets a value and then asks for it. Both values become 3300, which also ends the
    // temporary 3200.
    send("@BEPFQ13300;BEPFQ1*;");
    EXPECT_EQ(engine.Stored("BEPFQ1"), "3300");
    send("#BEPFQ199999;");  // refused: nothing changes
    EXPECT_EQ(engine.Current("BEPFQ1"), "3300");
    const std::vector<sim::SimWrite> writes = engine.Writes();
    // Two temporary settings, the stored one and the refused one make four. A refusal is recorded
    // too, with accepted false, so a test can see what was attempted.
    ASSERT_EQ(writes.size(), 4u) << "the query is no setting";
    EXPECT_TRUE(writes[0].temporary && writes[0].accepted && writes[0].value == "3100");
    EXPECT_FALSE(writes[2].temporary);
    EXPECT_TRUE(writes[3].temporary && !writes[3].accepted);
    // The argument leaves out that many earlier writes: of four, only the refused one remains. A
    // test can note the count before a step and then look at what came after.
    EXPECT_EQ(engine.Writes(3).size(), 1u);
}

TEST(ScannerSimSettings, TableLinesWithABadValueKindOrLimitAreRefused) {
    // In order: a value kind that does not exist, a limit that is neither a number nor a usable
    // command name, one field too many, and an unknown mode.
    for (const char* line : {"PFXTXT | | | | ok | | | words", "PFXTXT | | | | ok | | | text | PFX",
                             "PFXTXT | | | | ok | | | text | 1 | 2", "PFXTXT | | | | maybe"}) {
        SCOPED_TRACE(line);
        sim::SimCommand command;
        bool blank = false;
        std::string error;
        EXPECT_FALSE(sim::CommandTable::ParseLine(line, &command, &blank, &error));
        EXPECT_FALSE(error.empty());
    }
    // Mode and value kind without regard to case; left out, the first of each.
    sim::SimCommand command;
    bool blank = false;
    // Passing no error string is allowed when the caller does not want the text.
    ASSERT_TRUE(sim::CommandTable::ParseLine("PFXTXT | | | | RO | | | Hex", &command, &blank, nullptr));
    EXPECT_EQ(command.mode, sim::SimCommand::ReadOnly);
    EXPECT_EQ(command.value, sim::SimCommand::Hex);
    // The same object is parsed into again while it still holds ReadOnly and Hex, so this also
    // shows that a line sets the fields it leaves out back to their defaults.
    ASSERT_TRUE(sim::CommandTable::ParseLine("PFXTXT | 1", &command, &blank, nullptr));
    EXPECT_EQ(command.mode, sim::SimCommand::Ok);
    EXPECT_EQ(command.value, sim::SimCommand::Number);
}

TEST(ScannerSimSettings, DataFormatRulesLongerThanTheDeviceKeepsAreRefused) {
    sim::CommandTable table;
    std::string error;
    ASSERT_TRUE(table.LoadDefault(&error)) << error;
    sim::CommandEngine engine(std::move(table));
    // Sixty characters is the longest rule taken and 61 the first refused.
    const std::string sixty(60, 'R'), longer(61, 'R');
    EXPECT_EQ(Status(engine, "DFMSET" + sixty), '\x06');
    // Rules are joined by a bar and measured one by one. The first is fine, yet the second makes
    // the engine refuse the setting as a whole.
    EXPECT_EQ(Status(engine, "DFMSET" + sixty + "|" + longer), '\x15');
    // DFMQCU is read back to show that the overlong rule left no trace in the current rules, not
    // merely that the status byte said so.
    EXPECT_EQ(engine.Current("DFMQCU").find(longer), std::string::npos);
}

// A socket on 127.0.0.1 from which the test sends discovery messages to the
// segment; devices answer to its port.
class Tool {
public:
    // Binds to port 0, so the system picks a free port and tests running side by side do not
    // collide. getsockname then reads the chosen number, which the messages need for their "Answer
    // Port" key.
    Tool() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t size = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
    }
    ~Tool() { ::close(fd_); }
    uint16_t Port() const { return port_; }
    void Send(uint16_t segment, uint8_t type, const std::string& payload) {
        const std::string frame = sim::NetFrame(0x10, type, payload);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(segment);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd_, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // The payload of the next result datagram.
    std::string Result() {
        // Datagrams of 12 bytes or fewer are passed over and the wait goes on; for longer ones the
        // 12 leading bytes are cut off and the text is returned. On a time-out the returned text
        // contains no expected result, so the caller's comparison fails and prints it.
        const auto end = Clock::now() + sim::GiveUpAfter(0);
        while (Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[2048];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 12) return std::string(buffer + 12, static_cast<size_t>(n - 12));
        }
        return "(no result)";
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

TEST(DiscoverySimMessages, TakesSettingsGroupAndAliasMessagesOnlyWhenTheirKeysAndAddressesAreRight) {
    sim::DiscoverySim segment;
    std::string error;
    // Port 0 again lets the system choose; the tool asks segment.Port() for the number.
    ASSERT_TRUE(segment.Start("127.0.0.1", 0, &error)) << error;
    sim::SimNetDevice reader = sim::MakeTextDevice("ZEPH-FR500", "NET0001", "02:00:00:00:00:01", "127.0.0.2");
    // This is the result the reader gives to settings it takes, which is why accepted cases expect
    // "Setting Result=1;" and refused ones 0.
    reader.settingResult = 1;
    ASSERT_GE(segment.AddDevice(reader, &error), 0) << error;
    Tool tool;
    const std::string port = "Answer Port=" + std::to_string(tool.Port()) + ";";
    const std::string who = "Serial Number=NET0001;MAC Address=02:00:00:00:00:01;";
    const std::string settings = "Device Use DHCP=0;Device IP Address=127.0.0.9;Device SubNetmask=255.0.0.0;"
                                 "Device Gateway Address=127.0.0.1;";
    const std::string master = "Gr Mst MAC=02:00:00:00:00:01;Gr Mst SN=NET0001;Gr Mst IP=127.0.0.2;Gr Name=Hall;";
    // The message type decides which keys belong and how the answer is worded: 0x10 for settings
    // and 0x60 for an alias answer "Setting Result", 0x40 for a group answers "Ret". Each refused
    // case differs from a good message in one point, so the reason checked can only come from that
    // point.
    struct Case {
        const char* what;
        uint8_t type;
        std::string payload;
        const char* result;
        const char* why;  // part of the refusal
    } cases[] = {
        {"network settings", 0x10, who + settings + port, "Setting Result=1;", ""},
        {"an address of five numbers", 0x10,
         who + "Device Use DHCP=0;Device IP Address=127.0.0.9.1;Device SubNetmask=255.0.0.0;"
               "Device Gateway Address=127.0.0.1;" + port,
         "Setting Result=0;", "Device IP Address=127.0.0.9.1"},
        {"a mask part above 255", 0x10,
         who + "Device Use DHCP=0;Device IP Address=127.0.0.9;Device SubNetmask=256.0.0.0;"
               "Device Gateway Address=127.0.0.1;" + port,
         "Setting Result=0;", "Device SubNetmask"},
        {"no gateway", 0x10,
         who + "Device Use DHCP=0;Device IP Address=127.0.0.9;Device SubNetmask=255.0.0.0;" + port,
         "Setting Result=0;", "\"Device Gateway Address\" is missing"},
        {"another device's serial number", 0x10,
         "Serial Number=NET0002;MAC Address=02:00:00:00:00:01;" + settings + port, "Setting Result=0;",
         "Serial Number=NET0002"},
        {"an alias key among the settings", 0x10, who + settings + "P Alias=x;" + port, "Setting Result=0;",
         "\"P Alias\" does not belong"},
        {"a group with a member", 0x40,
         "Gr ID=1;" + who + "Gr En=1;Gr Role=1;" + master + "Gr mode=0;Gr slave=<127.0.0.3,02:00:00:00:00:02,NET0002>;" + port,
         "Ret=1;", ""},
        {"leaving a group", 0x40,
         "Gr ID=0;" + who + "Gr En=0;Gr Role=2;Gr Mst MAC=;Gr Mst SN=;Gr Mst IP=0.0.0.0;" + port, "Ret=1;", ""},
        {"a member entry of two parts", 0x40,
         "Gr ID=1;" + who + "Gr En=1;Gr Role=1;" + master + "Gr slave=<127.0.0.3,02:00:00:00:00:02>;" + port, "Ret=0;",
         "Gr slave"},
        {"a role of 3", 0x40, "Gr ID=1;" + who + "Gr En=1;Gr Role=3;" + master + port, "Ret=0;", "Gr Role=3"},
        {"a master MAC address of five parts", 0x40,
         "Gr ID=1;" + who + "Gr En=1;Gr Role=2;Gr Mst MAC=02:00:00:00:01;Gr Mst SN=X;Gr Mst IP=127.0.0.2;" + port,
         "Ret=0;", "Gr Mst MAC"},
        {"an alias", 0x60, who + "P Alias=Dock-2;" + port, "Setting Result=1;", ""},
        {"an alias without a port", 0x60, who + "P Alias=Dock-2;", "Setting Result=0;", "\"Answer Port\" is missing"},
        {"a pair without '='", 0x60, who + "P Alias;" + port, "Setting Result=0;", "no key=value pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refusals add up over all the cases, so each case compares with the count taken just
        // before it.
        const size_t refused = segment.Refusals().size();
        tool.Send(segment.Port(), c.type, c.payload);
        // Waiting for the result comes before reading the refusals, so the message has been
        // handled by then. The alias message without a port also expects an answer here, although
        // it names no port to send it to.
        const std::string result = tool.Result();
        EXPECT_NE(result.find(c.result), std::string::npos) << result;
        const std::vector<std::string> refusals = segment.Refusals();
        if (*c.why) {
            ASSERT_EQ(refusals.size(), refused + 1);
            EXPECT_NE(refusals.back().find(c.why), std::string::npos) << refusals.back();
        } else {
            // The last refusal is printed only if there is one, since back() on an empty vector is
            // undefined.
            EXPECT_EQ(refusals.size(), refused) << (refusals.empty() ? "" : refusals.back());
        }
    }
    segment.Stop();
}

}  // namespace
