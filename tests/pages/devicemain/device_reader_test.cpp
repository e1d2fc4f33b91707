// The read of a device when its configuration window opens, against the scanner
// simulator over a pseudo-terminal ("serial") and TCP ("tcp").
#include "pages/devicemain/DeviceReader.h"
#include "description/JsFunMnt.h"

#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SimLink.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "sim/CommandEngine.h"
#include "common/ParamNames.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Debug lines as the program's log file would get them.
class DebugLines : public wxLog {
public:
    // Makes itself the active wxLog target and switches logging on, keeping both former states;
    // the destructor puts them back, so an instance must not outlive the scope whose lines it
    // collects.
    DebugLines() : m_previous(wxLog::SetActiveTarget(this)), m_wasEnabled(wxLog::EnableLogging(true)) {}
    ~DebugLines() override {
        wxLog::EnableLogging(m_wasEnabled);
        wxLog::SetActiveTarget(m_previous);
    }
    // Returns a copy taken under the lock, so the caller can go on using it while more lines
    // arrive.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

protected:
    // Overriding the record function rather than the text functions yields the bare message
    // without a time stamp, which lets tests compare whole lines. Other levels are dropped.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        if (level != wxLOG_Debug) return;
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back(msg.utf8_string());
    }

private:
    wxLog* m_previous;
    bool m_wasEnabled;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The arguments follow the simulator's own order: current value, default, range. They stand for
// what the device answers to a query with *, & and ^ respectively.
sim::SimCommand Row(const std::string& name, const std::string& current, const std::string& def,
                    const std::string& range = "", sim::SimCommand::Mode mode = sim::SimCommand::Ok) {
    return sim::SimCommand{name, current, def, range, mode};
}

// A raw handler that answers the request with body `body` through `answer` and
// leaves every other request to the simulator.
sim::ScannerSim::RawHandler Replace(const std::string& body, std::function<std::string(const std::string&)> answer) {
    // Both captures are copies, so the handler stays usable after the call that built it has
    // returned.
    return [body, answer](std::string& input, std::string& reply) {
        const size_t start = input.find('~');
        const size_t end = start == std::string::npos ? std::string::npos : input.find('\x03', start);
        // Without a complete frame, from ~ to the 0x03 that ends it, the input stays untouched and
        // the simulator goes on with it.
        if (end == std::string::npos) return false;
        const std::string frame = input.substr(start, end - start + 1);
        if (sim::FrameBody(frame) != body) return false;
        // Removes the frame together with anything in front of it. Returning true then ends the
        // matter for this request, so an empty answer means that the device stays silent.
        input.erase(0, end + 1);
        reply = answer(frame);
        return true;
    };
}

// Runs the reader against a live simulator, once for each kind of link. The reader works on cfg_,
// which in turn points at record_ and model_, so these live in the fixture and outlast both. SetUp
// and TearDown must stay repeatable, because the failure test calls them again for each of its
// cases.
class DeviceRead : public ::testing::TestWithParam<const char*> {
public:
    void SetUp() override {
        testenv::InstallProgramFiles();
        COutSaveCmdMnt::Instance().Load();
        // The last error is a global that outlives a test, so a failure from an earlier test would
        // otherwise show up here.
        g_lastReadError = 0;
        // Any parameter other than "serial" selects TCP.
        serial_ = std::string(GetParam()) == "serial";
        if (serial_) {
            std::string error;
            ASSERT_TRUE(simlink::StartSerial(sim_, 242, record_, &error)) << error;
        } else {
            ASSERT_TRUE(sim_.StartTcp());
            simlink::PointAtTcp(record_, sim_);
        }
        record_.productName = wxT("ZEPH-HS100");
        model_.m_name = model_.m_key = model_.m_typeName = wxT("ZEPH-HS100");
        record_.catalogueModel = &model_;
        cfg_ = std::make_unique<CSaveCfg>(&record_);
        reader_ = std::make_unique<CDeviceReader>(*cfg_, nullptr);
    }
    void TearDown() override {
        // Taken down in the reverse order of use: the reader refers to the configuration, and the
        // simulator stops last, so the other end of the link is still there while they go.
        reader_.reset();
        cfg_.reset();
        record_.catalogueModel = nullptr;
        sim_.Stop();
    }
    // Holds only the requests that reached the simulator itself; those taken by a raw handler do
    // not appear.
    std::vector<std::string> Sent() const { return sim::FrameBodies(sim_.ReceivedFrames()); }
    // Gives null when the read added no record of that name, which tests use to check for absence.
    const CDeviceCmdNameXmlInfo* Record(const wxChar* name) { return cfg_->GetDeviceCommands()->Find(name); }

    bool serial_ = false;
    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    // A second device record for the case that swaps it in; cfg_ receives its address, so a local
    // variable in that case would be gone too early.
    DeviceRecord other_;
    std::unique_ptr<CSaveCfg> cfg_;
    std::unique_ptr<CDeviceReader> reader_;
};

// The commands a full read asks for beyond the basic table, as a handheld
// imager with a configuration library, scripts and read tests answers them.
void AddImagerCommands(sim::ScannerSim& sim) {
    for (const sim::SimCommand& c : {
             Row("IMGGWH", "640W480H", "", "", sim::SimCommand::ReadOnly),
             Row("IMGGBD", "8", "", "", sim::SimCommand::ReadOnly),
             Row("IMGGET", "0", "0", "0-4T"),
             Row("INTERF", "1", "1", "0-5"),
             Row("SETUPN", "0", "0", "0-1"),
             Row("ATLSTP", "5", "3", "1-9"),
             Row("ATLQPR", "0", "", "", sim::SimCommand::ReadOnly),
             Row("SCRDAT", "", "", ""),
             Row("SCRQFN", "f1|f2", "", "", sim::SimCommand::ReadOnly),
             Row("SCNMTR", "0", "0", "0-1"),
             Row("MPCADD", "lib", "lib", ""),
             Row("MPCQL0", "1", "", "", sim::SimCommand::ReadOnly),
             Row("TESLIB", "1", "", "", sim::SimCommand::ReadOnly),
             Row("TESSRN", "1", "", "", sim::SimCommand::ReadOnly),
             Row("IMGCIQ", "TBC", "", "", sim::SimCommand::ReadOnly),
             Row("SCNITG", "0", "", "", sim::SimCommand::ReadOnly),
             Row("TESTMD", "9", "", "", sim::SimCommand::ReadOnly),
             Row("ILLTYP", "2", "", "", sim::SimCommand::ReadOnly),
             Row("WLSBAT", "0", "0", "0-1"),
             Row("SCNMOD", "0", "0", "0-20"),
             Row("SCNTFC", "0", "0", "0|1"),
             Row("CADMRI", "1S", "0S", "0-4S"),
         })
        sim.Engine().SetCommand(c);
}

// The frames of the read itself (what the page load asks after them is the pages').
std::vector<std::string> ReadFrames(const std::vector<std::string>& sent) {
    std::vector<std::string> read;
    for (const std::string& body : sent) {
        read.push_back(body);
        // The ILLTYP query closes the read. If it was never sent, the whole list comes back and
        // the comparison with the expected order fails.
        if (body == "@ILLTYP*;") break;
    }
    return read;
}

// The exact order of requests is part of what is tested, so a query that is added, dropped or
// moved in the reader needs the same change in the list here.
TEST_P(DeviceRead, FullReadAsksInOrderAndRecordsWhatTheDeviceCan) {
    AddImagerCommands(sim_);
    model_.m_fixed = false;
    DeviceReadCapabilities regions;
    size_t askedBeforeRegions = 0;
    // The callback notes how many requests had gone out when it ran. ATLQPR is the fifteenth in
    // the list below and SCRQFN the sixteenth, so 15 places the call between the two.
    reader_->SetMultiRegionLoader([&](const DeviceReadCapabilities& caps) {
        regions = caps;
        askedBeforeRegions = Sent().size();
    });
    // Created after the set-up, so it collects just the lines of the read. A successful read
    // leaves none.
    DebugLines log;
    ASSERT_TRUE(reader_->ReadDevice()) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(g_lastReadError.load(), 0);
    EXPECT_TRUE(log.Lines().empty());
    const std::vector<std::string> expected = {
        "@*;", "@&;", "@^;", "@BUFQRY;", "@DFMSET*;", "@DFMQCU;", "@DFMQFA;", "@IMGGWH,GET^;", "@IMGBGT^;",
        "@IMGGBD;", "@AMLQRY,ADJ*;", "@DBGCNT;", "@IMGGSR;", "@IMGTGT^;", "@ATLQPR;", "@SCRQFN*;", "#SCNMTR*;",
        "@MPCQL0*;", "@TESLIB*;", "@TESSRN*;", "@IMGCIQ;SCNITG*;UIMQTS*;", "@TESTMD*;", "@ILLTYP*;"};
    EXPECT_EQ(ReadFrames(Sent()), expected);
    // The multi-region model gets its three texts after the progress query.
    EXPECT_EQ(askedBeforeRegions, 15u);
    EXPECT_EQ(regions.multiRegionCurrent, wxT("1S"));
    EXPECT_EQ(regions.multiRegionDefault, wxT("0S"));
    EXPECT_EQ(regions.multiRegionRange, wxT("0-4S"));

    const DeviceReadCapabilities& caps = reader_->Capabilities();
    EXPECT_TRUE(caps.dataFormat);
    EXPECT_TRUE(caps.dataFormatSetMode);
    EXPECT_EQ(cfg_->GetDataFormatSupport(), 1);
    EXPECT_EQ(cfg_->GetSetupCommand(), wxT("SETUPN"));
    EXPECT_TRUE(caps.interfaceSeen);
    EXPECT_EQ(caps.interfaceNumber, 1);
    EXPECT_TRUE(caps.imageTransfer);
    EXPECT_EQ(caps.selfLearningCurrent, wxT("5"));
    EXPECT_EQ(caps.selfLearningDefault, wxT("3"));
    EXPECT_EQ(caps.selfLearningRange, wxT("1-9"));
    EXPECT_TRUE(caps.progressQuery);
    EXPECT_EQ(caps.scriptFunctions, wxT("f1|f2"));
    // The answer f1|f2 is also split at the bar and handed to the shared list of script functions,
    // which is global rather than part of the reader.
    EXPECT_EQ(CJsFunMnt::Instance().GetFunctionList(), (std::vector<std::wstring>{L"f1", L"f2"}));
    EXPECT_TRUE(caps.scanMonitor);
    EXPECT_EQ(caps.libraryText, wxT("lib"));
    EXPECT_TRUE(caps.libraryCurrentSettings);
    EXPECT_TRUE(caps.libraryTest && caps.serialTest && caps.triggerTest && caps.readTests);
    EXPECT_EQ(caps.codeInfoItems, wxT("TBC"));
    // UIMQTS travels in one request with IMGCIQ and SCNITG. Its refusal must not cost the answers
    // of the others, so the code items are still expected as TBC.
    EXPECT_FALSE(caps.uimqts);  // the device does not know it
    EXPECT_TRUE(caps.storedBarcodes);
    EXPECT_TRUE(caps.testMode);  // 9 holds the bit of value 8
    EXPECT_EQ(g_illuminationType.load(), 2);
    EXPECT_EQ(cfg_->GetDeviceBufferSize(), 300);

    // Records the pages need: the library's enable lists, the script entries of a
    // model that is not fixed, scan modes 17 to 19 of "0-20", both TFC values.
    for (const wxChar* name : {wxT("ENABLE1D"), wxT("ENABLE2D"), wxT("XMLVSCRT"), wxT("DFTVSCRT"),
                               wxT("IMAGESCNMOD17"), wxT("IMAGESCNMOD18"), wxT("IMAGESCNMOD19"),
                               wxT("IMAGESCNTFC0"), wxT("IMAGESCNTFC1")}) {
        SCOPED_TRACE(wxString(name).utf8_string());
        const CDeviceCmdNameXmlInfo* record = Record(name);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->m_currentValue.empty());
    }
    ASSERT_NE(Record(wxT("BEPFQ1")), nullptr);
    EXPECT_EQ(Record(wxT("BEPFQ1"))->m_defaultValue, wxT("2700"));
    EXPECT_NE(cfg_->GetPageDescription()->FindCommand(wxT("BEPFQ1")), nullptr);
}

// Counterpart of the full read: a missing capability must keep its query from being sent and its
// records from being created, while the read as a whole still succeeds.
TEST_P(DeviceRead, FewerCapabilitiesAskLessAndAddNoRecords) {
    // The basic table: no library, no scripts, no image type 4, interface 3, a
    // scan-mode list of single values.
    sim_.Engine().SetCommand(Row("IMGGWH", "640W480H", "", "", sim::SimCommand::ReadOnly));
    sim_.Engine().SetCommand(Row("IMGGBD", "8", "", "", sim::SimCommand::ReadOnly));
    sim_.Engine().SetCommand(Row("INTERF", "3", "3", "0-5"));
    sim_.Engine().SetCommand(Row("SCNMOD", "0", "0", "0|1|2"));
    sim_.Engine().RemoveCommand("SCRDAT");  // no device script
    // Two items where one is asked for record nothing.
    sim_.Engine().SetCommand(Row("ILLTYP", "2", "", "", sim::SimCommand::ReadOnly));
    // The reply carries ILLTYP with value 2 and a second item after it. The expected illumination
    // type is 1, so the 2 must not have been taken from it.
    sim_.SetRawHandler(Replace("@ILLTYP*;", [](const std::string&) {
        return sim::ReplyFrame('@', std::string("ILLTYP2\x06,SCN0\x06;"));
    }));
    ASSERT_TRUE(reader_->ReadDevice());
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@MPCQL0*;"), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@SCRQFN*;"), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@TESTMD*;"), 0);
    const DeviceReadCapabilities& caps = reader_->Capabilities();
    EXPECT_FALSE(caps.imageTransfer);  // interface 3 carries no images
    EXPECT_FALSE(caps.libraryTest);
    EXPECT_EQ(g_illuminationType.load(), 1);
    for (const wxChar* name : {wxT("ENABLE1D"), wxT("XMLVSCRT"), wxT("IMAGESCNMOD17"), wxT("IMAGESCNTFC0")})
        EXPECT_EQ(Record(name), nullptr) << wxString(name);
}

TEST_P(DeviceRead, DeviceWithoutRegionOfInterestOpensWithoutTheResolutionQuery) {
    sim_.Engine().SetCommand(Row("IMGGWH", "640W480H", "", "", sim::SimCommand::ReadOnly));
    sim_.Engine().SetCommand(Row("IMGGBD", "8", "", "", sim::SimCommand::ReadOnly));
    // The assertion also proves that the basic table had the command, without which the test would
    // check nothing.
    ASSERT_TRUE(sim_.Engine().RemoveCommand("IMGROI"));
    DebugLines log;
    ASSERT_TRUE(reader_->ReadDevice()) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(g_lastReadError.load(), 0);
    EXPECT_FALSE(reader_->Capabilities().imageRoi);
    const std::vector<std::string> sent = Sent();
    // Only the resolution query depends on the region of interest; the IMGTGT query that follows
    // it must still go out once.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@IMGGSR;"), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@IMGTGT^;"), 1);
}

TEST_P(DeviceRead, EmptyInterfaceDefaultSendsSaveAndAsksForTheDefaultsAgain) {
    sim_.Engine().SetCommand(Row("IMGGWH", "640W480H", "", "", sim::SimCommand::ReadOnly));
    sim_.Engine().SetCommand(Row("IMGGBD", "8", "", "", sim::SimCommand::ReadOnly));
    // The empty third value is the interface's default, and it alone triggers the save and the
    // second request for the defaults.
    sim_.Engine().SetCommand(Row("INTERF", "1", "", "0-5"));
    // After the save the device reports its defaults anew: those are the ones kept.
    std::atomic<bool> saved{false};
    sim_.SetRawHandler(Replace("@SAVEFY;", [this, &saved](const std::string& frame) {
        // Changes the default from 2700 to 3100 at the moment of the save. Finding 3100 at the end
        // shows that the second answer replaced the first.
        sim_.Engine().SetCommand(Row("BEPFQ1", "2700", "3100", "20-20000"));
        saved = true;
        return sim_.Engine().Answer(frame);
    }));
    ASSERT_TRUE(reader_->ReadDevice());
    const std::vector<std::string> sent = Sent();
    // Cut to at most four entries, so that a read that stopped early fails the comparison instead
    // of running past the end.
    const std::vector<std::string> start(sent.begin(), sent.begin() + std::min<size_t>(sent.size(), 4));
    // The SAVEFY frame went to the raw handler, not into the received list.
    EXPECT_TRUE(saved);
    EXPECT_EQ(start, (std::vector<std::string>{"@*;", "@&;", "@&;", "@^;"}));
    EXPECT_EQ(Record(wxT("BEPFQ1"))->m_defaultValue, wxT("3100"));
}

TEST_P(DeviceRead, BaseWithoutItsScannerSkipsTheScannerQueries) {
    // A base is present but its reader is not. The read then goes from the buffer query straight
    // to ILLTYP, and this still counts as success.
    record_.hasBase = 1;
    record_.readerPresent = 0;
    ASSERT_TRUE(reader_->ReadDevice());
    EXPECT_EQ(ReadFrames(Sent()), (std::vector<std::string>{"@*;", "@&;", "@^;", "@BUFQRY;", "@ILLTYP*;"}));
    EXPECT_FALSE(reader_->Capabilities().imageTransfer);
    EXPECT_EQ(g_lastReadError.load(), 0);
}

TEST_P(DeviceRead, RfidReaderIsReadWithTheThreeWholeDeviceQueries) {
    sim_.Engine().SetCommand(Row("SETUPN", "0", "0", "0-1"));
    ASSERT_TRUE(reader_->ReadRfidDevice());
    const std::vector<std::string> sent = Sent();
    // Must be an assertion, because the next line takes three elements without looking at the
    // size.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3), (std::vector<std::string>{"@*;", "@&;", "@^;"}));
    EXPECT_EQ(cfg_->GetSetupCommand(), wxT("SETUPN"));
    ASSERT_NE(Record(wxT("BEPFQ1")), nullptr);
    EXPECT_EQ(Record(wxT("BEPFQ1"))->m_rawRange, wxT("20-20000"));
}

// The reply the simulator would give, with its first item refused.
std::string Refused(sim::ScannerSim& sim, const std::string& frame) {
    std::string reply = sim.Engine().Answer(frame);
    // Turning the first ACK into a NAK refuses one item and leaves the rest of the reply well
    // formed, so the reader meets a refusal and not a broken frame. A reply without an ACK passes
    // unchanged.
    const size_t ack = reply.find(sim::kACK);
    if (ack != std::string::npos) reply[ack] = sim::kNAK;
    return reply;
}

// Each step of the read has its own debug line, and these texts are compared whole. Kind 1 is
// expected where the device cannot be opened and kind 2 for the rest, including a missing record.
// The first two cases fail before a link exists, so they make no check on the connection.
TEST_P(DeviceRead, EachFailureLeavesItsKindAndOneDebugLine) {
    struct Case {
        const char* name;
        std::function<void(DeviceRead&)> arrange;
        const char* line;
        int32_t kind;
        bool closed;  // the link was open when the read failed
    } cases[] = {
        {"no device record", [](DeviceRead& t) { t.cfg_->SetDeviceRecord(nullptr); },
         "+++++++++ deviceInfo NULL ++++++++", 2, false},
        {"device cannot be opened",
         [](DeviceRead& t) {
             t.other_.connectionType = kConnectionSerial;
             t.other_.serialSettings.port = 249;  // no such port in the table
             t.cfg_->SetDeviceRecord(&t.other_);
         },
         "+++++++++ open device fail ++++++++", 1, false},
        {"refused item in the current values",
         [](DeviceRead& t) { t.sim_.SetRawHandler(Replace("@*;", [&t](const std::string& f) { return Refused(t.sim_, f); })); },
         "+++++++++ ***** receive null  ++++++++", 2, true},
        {"refused item in the defaults",
         [](DeviceRead& t) { t.sim_.SetRawHandler(Replace("@&;", [&t](const std::string& f) { return Refused(t.sim_, f); })); },
         "+++++++++ &&&&&&&& receive null  ++++++++", 2, true},
        {"refused item in the defaults asked again",
         [](DeviceRead& t) {
             t.sim_.Engine().SetCommand(Row("INTERF", "1", "", "0-5"));
             // Shared by all copies of the handler and kept alive by them after this function
             // returns. The first request for the defaults is answered normally, its empty
             // interface default brings about a second, and that one is refused.
             auto asked = std::make_shared<int>(0);
             t.sim_.SetRawHandler(Replace("@&;", [&t, asked](const std::string& f) {
                 return ++*asked == 2 ? Refused(t.sim_, f) : t.sim_.Engine().Answer(f);
             }));
         },
         "+++++++++ &&&&&& 2 receive null  ++++++++", 2, true},
        {"refused item in the ranges",
         [](DeviceRead& t) { t.sim_.SetRawHandler(Replace("@^;", [&t](const std::string& f) { return Refused(t.sim_, f); })); },
         "+++++++++ ^^^^^^^^^ receive null  ++++++++", 2, true},
        {"no answer to the progress query",
         [](DeviceRead& t) {
             // Adds the imager's commands as in the full read, where ATLQPR is asked; the empty
             // answer then leaves that query without a reply.
             AddImagerCommands(t.sim_);
             t.sim_.SetRawHandler(Replace("@ATLQPR;", [](const std::string&) { return std::string(); }));
         },
         "+++++++++ ATLQPR fail  ++++++++", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once before the body, so each case first takes that
        // state down and builds a new one. The last state is left for the framework's own
        // TearDown.
        TearDown();
        SetUp();
        c.arrange(*this);
        // Made anew for each case after its arrangement, so the comparison sees exactly one line
        // from the read under test.
        DebugLines log;
        EXPECT_FALSE(reader_->ReadDevice());
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(g_lastReadError.load(), c.kind);
        // After a failure past the opening the link is given up.
        if (c.closed) {
            EXPECT_EQ(cfg_->Connection(), nullptr);
        }
        // The simulator object is kept from case to case, so its handler has to be cleared or it
        // would still answer in the next one.
        sim_.SetRawHandler(nullptr);
    }
}

// Runs each test of the fixture over both links; the strings are the ones SetUp compares, and the
// name function puts the link into the test's name.
INSTANTIATE_TEST_SUITE_P(Links, DeviceRead, ::testing::Values("serial", "tcp"), testenv::LinkName);

}  // namespace
