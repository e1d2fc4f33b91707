// Writing changed settings to a simulated scanner: batches, order, data-format
// rules, refusals, link changes, and the checks before a write.
#include "save_cfg_fixture.h"

#include "description/DeviceCmdNameMntXmlInfo.h"
#include "platform/Tick.h"
#include "sim/LibraryRecords.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace savecfg_test;

namespace {

class SaveCfgWrite : public SimulatedDevice {
protected:
    // A fresh command object on the same device (after the device changed).
    void Reconnect() {
        cfg_.reset();
        cfg_ = std::make_unique<CSaveCfg>(&record_);
        cfg_->SetOnline(1);
        ASSERT_EQ(cfg_->OpenDevice(&record_, 0), 1);
    }
    void Change(const wxChar* name, const wxString& value) {
        CCmdNameXmlInfo* item = Item(name);
        ASSERT_NE(item, nullptr) << wxString(name);
        item->SetValue(value);
    }
};

size_t CommandsIn(const std::string& body) { return static_cast<size_t>(std::count(body.begin(), body.end(), ';')); }

const std::string kEdit = "EDIT";

}  // namespace

TEST_P(SaveCfgWrite, BatchesHoldWhatTheDeviceBufferTakes) {
    // Five commands of 100 characters each; the device reports its buffer size.
    struct Case {
        const char* buffer;
        std::vector<size_t> perFrame;
    } cases[] = {{"300", {2, 2, 1}}, {"512", {3, 2}}};
    const wxString value(wxT('v'), 94);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer);
        Reconnect();
        std::vector<sim::SimCommand> rows = {SimRow("BUFQRY", c.buffer, c.buffer, "", sim::SimCommand::ReadOnly)};
        std::vector<std::string> page;
        for (const char* name : {"TXA001", "TXB001", "TXC001", "TXD001", "TXE001"}) {
            rows.push_back(SimRow(name, "x"));
            page.push_back(Command(name, kEdit));
        }
        ReadDeviceWith(rows, page);
        for (const wxChar* name : {wxT("TXA001"), wxT("TXB001"), wxT("TXC001"), wxT("TXD001"), wxT("TXE001")})
            Change(name, value);
        sim_.ClearReceived();
        ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false)) << FailureText();
        std::vector<size_t> perFrame;
        for (const std::string& body : Sent()) perFrame.push_back(CommandsIn(body));
        EXPECT_EQ(perFrame, c.perFrame);
        EXPECT_EQ(wxString::FromUTF8(sim_.Engine().Current("TXE001")), value);
    }
}

TEST_P(SaveCfgWrite, ChangedImageResetGoesFirstAndTheWriteIsReadBack) {
    ReadDeviceWith({SimRow("IMGRSE", "0", "0", "0-1")},
                   {Command("BEPVOL", "COMBOBOX", "<SettingsList>0:Low|1:Middle|2:High</SettingsList>"),
                    Command("IMGRSE", kEdit), Command("ILLBRT", "RANGEEDIT")});
    Change(wxT("BEPVOL"), wxT("0"));
    Change(wxT("ILLBRT"), wxT("55"));
    Change(wxT("IMGRSE"), wxT("1"));
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false)) << FailureText();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@IMGRSE1;BEPVOL0;ILLBRT55;", "@*;", "@DFMQCU;"}));
    EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_savedValue, wxT("0"));
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_deviceValue, wxT("0"));
    EXPECT_EQ(cfg_->GetValueMap().at(wxT("ILLBRT")), wxT("55"));
    EXPECT_EQ(cfg_->GetDeviceCommands()->Find(wxT("IMGRSE"))->m_currentValue, wxT("1"));
}

TEST_P(SaveCfgWrite, PreviewsAreTakenBackWithTheDeviceValues) {
    ReadDeviceWith({}, {Command("BEPVOL", kEdit), Command("ILLBRT", "RANGEEDIT")});
    Change(wxT("BEPVOL"), wxT("0"));
    Change(wxT("ILLBRT"), wxT("55"));
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->SendChangedSettings(false)) << FailureText();
    ASSERT_TRUE(cfg_->SendChangedSettings(true)) << FailureText();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@BEPVOL2;ILLBRT80;", "@BEPVOL0;ILLBRT55;"}));
    // Nothing is committed: the changes still wait for the save.
    EXPECT_EQ(cfg_->UndoList().GetCount(), 2u);
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_savedValue, wxT("2"));
}

TEST_P(SaveCfgWrite, NothingChangedWithTheSaveCommandWritesOneSaveFrame) {
    ReadDevice();
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(true, true, false)) << FailureText();
    EXPECT_EQ(Sent(), std::vector<std::string>{"@SAVEFY;"});
    // Without it, nothing at all goes out.
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false));
    EXPECT_TRUE(Sent().empty());
}

TEST_P(SaveCfgWrite, DataFormatRulesAreClearedAndWrittenOneByOne) {
    // Three rules and an empty one; the device writes rules with DFMSET, or with
    // DFMADD when it does not know DFMSET.
    const wxString rules =
        wxT("Data Format 0:RULE-ALPHA-001;\r\nData Format 1:RULE-BETA-0002;\r\nData Format 2:;\r\n"
            "Data Format 3:RULE-GAMMA-003;\r\n");
    struct Case {
        const char* command;
        std::vector<sim::SimCommand> rows;
    } cases[] = {
        {"DFMSET", {}},
        {"DFMADD", {SimRow("DFMSET", "1", "1", "", sim::SimCommand::Enq), SimRow("DFMADD", "1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Reconnect();
        ReadDeviceWith(c.rows, {Command(c.command, "DATAFORMAT"), Command("BEPVOL", kEdit)});
        CCmdNameXmlInfo* item = Item(wxString::FromUTF8(c.command));
        ASSERT_NE(item, nullptr);
        item->SetDataFormatValue(rules, rules);
        ASSERT_EQ(cfg_->UndoList().GetCount(), 1u);
        sim_.ClearReceived();
        ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false)) << FailureText();
        const std::string short3 = std::string(c.command).substr(3);
        EXPECT_EQ(Sent(), std::vector<std::string>{"@DFMCAL," + short3 + "RULE-ALPHA-001," + short3 +
                                                   "RULE-BETA-0002," + short3 + "RULE-GAMMA-003;"});
        sim_.Engine().SetCommand(SimRow("DFMSET", "1"));
    }
}

// A rule that does not fit a frame as it stands refuses the whole rules setting:
// DFMCAL would clear the device's rules with none of them written again.
TEST_P(SaveCfgWrite, RulesThatDoNotFitAFrameLeaveTheDeviceRulesAlone) {
    const std::string kept = "Data Format 0:RULE-KEPT-00001;\r\nData Format 1:;\r\nData Format 2:;\r\n"
                             "Data Format 3:;\r\n";
    struct Case {
        const char* what;
        const wchar_t* rule;
        bool control;
    } cases[] = {{"','", L"RULE-A,DEF-0001", false}, {"TAB", L"RULE-A\tDEF-0001", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reconnect();
        sim_.Engine().SetCommand(SimRow("DFMQCU", kept, kept, "", sim::SimCommand::ReadOnly));
        sim_.Engine().SetCommand(SimRow("BEPVOL", "2", "2", "0-2"));
        ReadDeviceWith({}, {Command("DFMSET", "DATAFORMAT"), Command("BEPVOL", kEdit)});
        const wxString rules = wxT("Data Format 0:RULE-GOOD-00001;\r\nData Format 1:") + wxString(c.rule) +
                               wxT(";\r\nData Format 2:;\r\nData Format 3:;\r\n");
        Item(wxT("DFMSET"))->SetDataFormatValue(rules, rules);
        Change(wxT("BEPVOL"), wxT("0"));
        sim_.ClearReceived();
        EXPECT_FALSE(cfg_->WriteSettingsToDevice(false, false, false));
        EXPECT_EQ(Sent(), std::vector<std::string>{"@BEPVOL0;"});
        ASSERT_EQ(cfg_->GetFailureList().size(), 1u);
        EXPECT_TRUE(cfg_->GetFailureList()[0].StartsWith(wxT("DFMSET: ")));
        EXPECT_TRUE(cfg_->GetFailureList()[0].Contains(c.control ? wxT("STX") : wxT("\";\"")));
        EXPECT_EQ(sim_.Engine().Current("DFMQCU"), kept);
        EXPECT_TRUE(cfg_->UndoList().Contains(Item(wxT("DFMSET")))) << "still changed";
    }
}

TEST_P(SaveCfgWrite, RefusedCommandsAreListedByNameExceptTheQrFeatureQuery) {
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        const wchar_t* volume;  // a change the device takes
        bool ok;
        std::vector<wxString> failures;
    } cases[] = {
        {L"QRCQFE", L"1", L"1", true, {}},
        {L"PFXLEN", L"33", L"0", false, {wxT("PFXLEN")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_string());
        Reconnect();
        ReadDeviceWith({SimRow("QRCQFE", "0", "0", "0-1", sim::SimCommand::ReadOnly)},
                       {Command("QRCQFE", kEdit), Command("PFXLEN", kEdit), Command("BEPVOL", kEdit)});
        Change(wxT("BEPVOL"), c.volume);
        Change(c.name, c.value);
        EXPECT_EQ(cfg_->WriteSettingsToDevice(false, false, false), c.ok);
        EXPECT_EQ(cfg_->GetFailureList(), c.failures);
        // A failed write commits nothing and keeps the changes.
        EXPECT_EQ(Item(wxT("BEPVOL"))->m_savedValue == c.volume, c.ok);
        EXPECT_EQ(cfg_->UndoList().GetCount(), 2u);
    }
}

TEST_P(SaveCfgWrite, StopFlagEndsTheWriteAtTheFirstUnansweredBatch) {
    // A buffer size of 0 sends every command in a batch of its own; the device
    // does not answer the batch that holds PFXTXT.
    std::atomic<int> unanswered{0};  // counted on the simulator's thread
    sim_.SetRawHandler([&unanswered](std::string& in, std::string& reply) {
        const size_t end = in.find('\x03');
        if (end == std::string::npos || in.find("PFXTXT") > end) return false;
        in.erase(0, end + 1);
        reply.clear();
        ++unanswered;
        return true;
    });
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        Reconnect();
        ReadDeviceWith({SimRow("BUFQRY", "none", "none", "", sim::SimCommand::ReadOnly)},
                       {Command("PFXTXT", kEdit), Command("BEPVOL", kEdit)});
        ASSERT_EQ(cfg_->GetDeviceBufferSize(), 0);
        cfg_->SetReadTimeout(200);
        Change(wxT("PFXTXT"), wxT("abc"));
        Change(wxT("BEPVOL"), stop ? wxT("1") : wxT("0"));
        sim_.ClearReceived();
        unanswered = 0;
        EXPECT_FALSE(cfg_->WriteSettingsToDevice(false, false, stop));
        // The write gives up when its read times out; the simulator may not have
        // taken the frame by then on a loaded machine.
        const uint64_t end = platform::GetTickMs64() + 5000;
        while (unanswered.load() == 0 && platform::GetTickMs64() < end) platform::SleepMs(1);
        EXPECT_EQ(unanswered, 1);
        EXPECT_EQ(Sent(), stop ? std::vector<std::string>{} : std::vector<std::string>{"@BEPVOL0;"});
        EXPECT_EQ(cfg_->GetFailureList(), std::vector<wxString>{wxT("PFXTXT")});
    }
}

TEST_P(SaveCfgWrite, SerialSettingChangeEndsTheWriteWithoutCommitOrReread) {
    if (!serial_) GTEST_SKIP() << "the serial settings end a write on a serial link only";
    ReadDeviceWith({}, {Command("232BAD", kEdit), Command("BEPVOL", kEdit)});
    Change(wxT("232BAD"), wxT("5"));
    Change(wxT("BEPVOL"), wxT("1"));
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false)) << FailureText();
    EXPECT_EQ(Sent(), std::vector<std::string>{"@232BAD5;BEPVOL1;"});
    EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_savedValue, wxT("2"));
    EXPECT_EQ(Item(wxT("232BAD"))->m_savedValue, wxT("6"));
}

TEST_P(SaveCfgWrite, AFailedReadBackIsAFailedWrite) {
    ReadDeviceWith({}, {Command("BEPVOL", kEdit)});
    Change(wxT("BEPVOL"), wxT("1"));
    // The device takes the write but never answers the read back.
    const std::string wholeRead = std::string("~\x01") + "0000@*;\x03";
    sim_.SetRawHandler([wholeRead](std::string& in, std::string& reply) {
        if (in.compare(0, wholeRead.size(), wholeRead) != 0) return false;
        in.erase(0, wholeRead.size());
        reply.clear();
        return true;
    });
    cfg_->SetReadTimeout(300);
    EXPECT_FALSE(cfg_->WriteSettingsToDevice(false, true, false));
    ASSERT_EQ(cfg_->GetFailureList().size(), 1u);
    EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);
    EXPECT_TRUE(cfg_->GetValueMap().empty());
    EXPECT_EQ(wxString::FromUTF8(sim_.Engine().Current("BEPVOL")), wxT("1"));
}

namespace {

// The threads a setting control was called on.
struct ControlCalls {
    std::mutex lock;
    std::vector<std::thread::id> threads;
};

class CRecordingControl : public ISettingControl {
public:
    explicit CRecordingControl(std::shared_ptr<ControlCalls> calls) : m_calls(std::move(calls)) {}
    void ShowValue(int) override { Called(); }
    void ShowCurrentValue() override { Called(); }
    void SetChangedMark(bool) override { Called(); }
    bool ReloadOptions() override { return Called(); }
    bool Show(bool) override { return Called(); }
    bool IsShown() const override { return true; }
    void SetShownByEvents(bool) override {}
    void SetLabelText(const wxString&) override { Called(); }
    bool RelayoutParent() override { return Called(); }

private:
    bool Called() {
        std::lock_guard<std::mutex> hold(m_calls->lock);
        m_calls->threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::shared_ptr<ControlCalls> m_calls;
};

}  // namespace

// A wait dialog's task writes on the device worker: the controls are windows and
// hear of nothing there (the window shows the items again once the task is done).
TEST_P(SaveCfgWrite, AWriteOnAnotherThreadCallsNoControl) {
    ReadDeviceWith({}, {Command("BEPVOL", kEdit)});
    auto calls = std::make_shared<ControlCalls>();
    Item(wxT("BEPVOL"))->m_control = new CRecordingControl(calls);
    Change(wxT("BEPVOL"), wxT("1"));
    bool written = false;
    std::thread worker([&] { written = cfg_->WriteSettingsToDevice(false, true, false); });
    worker.join();
    EXPECT_TRUE(written) << FailureText();
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_savedValue, wxT("1"));
    EXPECT_EQ(Item(wxT("BEPVOL"))->m_deviceValue, wxT("1"));
    std::lock_guard<std::mutex> hold(calls->lock);
    for (std::thread::id id : calls->threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// The configuration window's save: the items are handed over on this thread (the
// user-interface thread here), the device thread writes while this one goes on
// editing, and the edits made meanwhile wait for the next save, the failed
// write's changes before them. The ThreadSanitizer phase runs this too.
TEST_P(SaveCfgWrite, EditsMadeWhileASaveRunsWaitForTheNextSave) {
    ReadDeviceWith({SimRow("BEPFQ1", "2700", "2700", "20-20000")},
                   {Command("BEPVOL", kEdit), Command("ILLBRT", "RANGEEDIT"), Command("BEPFQ1", "RANGEEDIT")});
    struct Case {
        const char* what;
        bool refused;
    } cases[] = {{"written", false}, {"refused", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Change(wxT("BEPVOL"), c.refused ? wxT("2") : wxT("1"));
        Change(wxT("BEPFQ1"), wxT("3000"));
        const wxString written = Item(wxT("BEPVOL"))->m_currentValue;
        if (c.refused) sim_.Engine().SetCommand(SimRow("BEPFQ1", "2700", "2700", "20-20000", sim::SimCommand::Nak));
        CSaveCfg::WritePlan plan = cfg_->TakeWritePlan();
        EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);
        bool ok = false;
        std::thread worker([&] { ok = cfg_->SendWritePlan(plan, false, true, false); });
        Change(wxT("ILLBRT"), wxT("55"));
        Change(wxT("BEPVOL"), wxT("0"));
        worker.join();
        cfg_->FinishWritePlan(plan);
        EXPECT_EQ(ok, !c.refused) << FailureText();
        std::vector<wxString> names;
        for (const CCmdNameXmlInfo* item : cfg_->UndoList().GetItems()) names.push_back(item->m_commandName);
        if (c.refused) {
            EXPECT_EQ(names, (std::vector<wxString>{wxT("BEPVOL"), wxT("BEPFQ1"), wxT("ILLBRT")}));
            EXPECT_EQ(Item(wxT("BEPFQ1"))->m_savedValue, wxT("2700"));
        } else {
            EXPECT_EQ(wxString::FromUTF8(sim_.Engine().Current("BEPVOL")), written);
            EXPECT_EQ(names, (std::vector<wxString>{wxT("ILLBRT"), wxT("BEPVOL")}));
            // The device holds what was written; the edit is the next save's.
            EXPECT_EQ(Item(wxT("BEPVOL"))->m_currentValue, wxT("0"));
            EXPECT_EQ(Item(wxT("BEPVOL"))->m_deviceValue, written);
            EXPECT_EQ(Item(wxT("BEPFQ1"))->m_savedValue, wxT("3000"));
        }
        // The next save writes what is listed now.
        if (c.refused) sim_.Engine().SetCommand(SimRow("BEPFQ1", "2700", "2700", "20-20000"));
        ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false)) << FailureText();
        EXPECT_EQ(cfg_->UndoList().GetCount(), 0u);
        EXPECT_EQ(sim_.Engine().Current("BEPVOL"), "0");
        EXPECT_EQ(sim_.Engine().Current("ILLBRT"), "55");
        EXPECT_EQ(sim_.Engine().Current("BEPFQ1"), "3000");
        // Back to the device's first values for the next case.
        Change(wxT("ILLBRT"), wxT("80"));
        Change(wxT("BEPFQ1"), wxT("2700"));
        ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, true, false)) << FailureText();
    }
}

TEST_P(SaveCfgWrite, ValuesThatWouldBreakTheFrameAreNotSent) {
    ReadDeviceWith({}, {Command("BEPVOL", kEdit), Command("PFXTXT", kEdit)});
    cfg_->SetPendingValues({{wxT("BEPVOL"), wxT("0")},
                            {wxT("PFXTXT"), wxString(wxT("AB")) + wxUniChar(3) + wxT("CD")},
                            {wxT("XYZABC"), wxString(wxT("1")) + wxUniChar(2)}});
    ASSERT_EQ(cfg_->ApplyLoadedValuesToItems(), 1);
    EXPECT_EQ(cfg_->ValuesToApply().count(wxT("XYZABC")), 1u);
    sim_.ClearReceived();
    EXPECT_FALSE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), std::vector<std::string>{"@BEPVOL0;"});
    const std::vector<wxString>& failures = cfg_->GetFailureList();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_TRUE(failures[0].StartsWith(wxT("PFXTXT: ")) || failures[1].StartsWith(wxT("PFXTXT: ")));
    EXPECT_TRUE(failures[0].StartsWith(wxT("XYZABC: ")) || failures[1].StartsWith(wxT("XYZABC: ")));
}

// Whichever way a value goes to the device, it goes in a frame as it stands: a
// ';' or ',' would make the rest of it commands of their own, a control character
// (CR and LF among them) would break the frame or the device's reading of it.
// Such a value is refused with the message of its fault, whatever the command,
// named in the failure list and in no frame, and the write is no success.
TEST_P(SaveCfgWrite, NoPathSendsAValueThatDoesNotFitAFrameWhole) {
    ReadDeviceWith({SimRow("RADSEL", "0", "0", "0-1")},
                   {Command("BEPVOL", kEdit), Command("PFXTXT", kEdit), Command("RADSEL", "RADIO#")});
    struct Fault {
        const char* what;
        wxString value;
        bool control;  // else a separator
    } faults[] = {
        {"';'", wxT("AB;FACDEF"), false},
        {"','", wxT("AB,DEF"), false},
        {"CR", wxT("AB\rCD"), true},
        {"LF", wxT("AB\nCD"), true},
        {"CR LF", wxT("AB\r\nCD"), true},
        {"TAB", wxT("AB\tCD"), true},
    };
    // Each way writes `value` for `name` and answers whether the write succeeded.
    struct Path {
        const char* what;
        const wchar_t* name;
        std::function<bool(const wxString& value)> write;
    };
    auto fromFile = [this](const wxString& name, const wxString& value) {
        cfg_->SetPendingValues({{name, value}});
        cfg_->ApplyLoadedValuesToItems();
    };
    const Path paths[] = {
        {"a changed setting, saved", L"PFXTXT",
         [&](const wxString& v) {
             Change(wxT("PFXTXT"), v);
             return cfg_->WriteSettingsToDevice(false, true, false);
         }},
        {"a changed setting, the window's save", L"PFXTXT",
         [&](const wxString& v) {
             Change(wxT("PFXTXT"), v);
             CSaveCfg::WritePlan plan = cfg_->TakeWritePlan();
             bool ok = true;
             std::thread worker([&] { ok = cfg_->SendWritePlan(plan, false, true, false); });
             worker.join();
             cfg_->FinishWritePlan(plan);
             return ok;
         }},
        {"a changed setting, sent without saving", L"PFXTXT",
         [&](const wxString& v) {
             Change(wxT("PFXTXT"), v);
             return cfg_->SendChangedSettings(true);
         }},
        {"a setting sent as a temporary command first", L"RADSEL",
         [&](const wxString& v) {
             Change(wxT("RADSEL"), v);
             return cfg_->WriteSettingsToDevice(false, true, false);
         }},
        {"a temporary command", L"PFXTXT",
         [&](const wxString& v) {
             wxString answer;
             return cfg_->QueryTemporaryValue(wxT("PFXTXT"), v, answer);
         }},
        {"a file's value that no setting takes, saved", L"XYZABC",
         [&](const wxString& v) {
             fromFile(wxT("XYZABC"), v);
             return cfg_->WriteSettingsToDevice(false, true, false);
         }},
        {"a file's value that no setting takes, sent alone", L"XYZABC",
         [&](const wxString& v) {
             fromFile(wxT("XYZABC"), v);
             return cfg_->SendFileOnlyValues();
         }},
        // The batch copies and the network copy: the values given to a device
        // whose settings were read, every setting marked, saved permanently.
        {"a copied setting", L"PFXTXT",
         [&](const wxString& v) {
             fromFile(wxT("PFXTXT"), v);
             cfg_->MarkItemsForWrite();
             return cfg_->WriteSettingsToDevice(true, false, false);
         }},
        {"a copied value that no setting takes", L"XYZABC",
         [&](const wxString& v) {
             fromFile(wxT("XYZABC"), v);
             cfg_->MarkItemsForWrite();
             return cfg_->WriteSettingsToDevice(true, false, false);
         }},
        {"a copied library text", L"MPCADD",
         [&](const wxString& v) {
             fromFile(wxT("MPCADD"), v);
             cfg_->MarkItemsForWrite();
             return cfg_->WriteSettingsToDevice(true, false, false);
         }},
    };
    for (const Path& path : paths) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(path.what) + " with " + fault.what);
            Reconnect();
            ReadDevice("page_under_test.xml");
            sim_.ClearReceived();
            EXPECT_FALSE(path.write(fault.value));
            const wxString name(path.name);
            const std::vector<wxString>& failures = cfg_->GetFailureList();
            ASSERT_FALSE(failures.empty());
            EXPECT_TRUE(failures[0].StartsWith(name + wxT(": "))) << failures[0];
            EXPECT_TRUE(failures[0].Contains(fault.control ? wxT("STX") : wxT("\";\""))) << failures[0];
            for (const std::string& body : Sent()) EXPECT_EQ(body.find(name.utf8_string()), std::string::npos) << body;
            EXPECT_TRUE(sim_.MisreadFrames().empty());
        }
    }
}

// A library copied from another device (its sets as the device reports them,
// joined by "|") goes out whole, as before: its records are hexadecimal text.
TEST_P(SaveCfgWrite, ACopiedLibraryGoesOutWhole) {
    sim::SetLibrary(sim_.Engine(), {});
    ReadDeviceWith({}, {Command("BEPVOL", kEdit)});
    std::vector<std::string> records;
    for (int i = 0; i < 2; ++i) {
        sim::LibrarySet set;
        set.number = i;
        set.name = "set" + std::to_string(i);
        set.commands = "SCNMOD" + std::to_string(i) + ";FOCPOS2;";
        records.push_back(sim::EncodeLibrarySet(set));
    }
    const std::string library = records[0] + "|" + records[1];
    cfg_->SetPendingValues({{wxT("MPCADD"), wxString::FromUTF8(library)}});
    ASSERT_EQ(cfg_->ApplyLoadedValuesToItems(), 1);
    cfg_->MarkItemsForWrite();
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(true, false, false)) << FailureText();
    const std::vector<std::string> sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "@MPCADD" + library + ";"), sent.end())
        << testing::PrintToString(sent);
    EXPECT_EQ(sim::LibraryRecords(sim_.Engine()), records);
    EXPECT_TRUE(sim_.MisreadFrames().empty());
}

TEST_P(SaveCfgWrite, TypedValuesThatWouldAddCommandsAreNotSent) {
    ReadDeviceWith({}, {Command("BEPVOL", kEdit), Command("PFXTXT", kEdit), Command("SUFTXT", kEdit)});
    Change(wxT("BEPVOL"), wxT("0"));
    Change(wxT("PFXTXT"), wxT("1;FACDEF"));
    Change(wxT("SUFTXT"), wxT("x,DEF"));
    sim_.ClearReceived();
    EXPECT_FALSE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), std::vector<std::string>{"@BEPVOL0;"});
    std::vector<wxString> named;
    for (const wxString& f : cfg_->GetFailureList()) named.push_back(f.BeforeFirst(wxT(':')));
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<wxString>{wxT("PFXTXT"), wxT("SUFTXT")}));
}

namespace {

// The previews ("#" commands) that changes queue for the device.
class CPreviewQueue : public ICommandQueue {
public:
    void QueueCommand(const wxString& text) override { texts.push_back(text); }
    bool Holds(const wxString& start) const {
        return std::any_of(texts.begin(), texts.end(), [&](const wxString& t) { return t.StartsWith(start); });
    }
    std::vector<wxString> texts;
};

std::vector<wxString> Waiting(CSaveCfg& cfg) {
    std::vector<wxString> names;
    for (const CCmdNameXmlInfo* item : cfg.UndoList().GetItems()) names.push_back(item->m_commandName);
    return names;
}

}  // namespace

// A value refused as unsafe is never written and stays changed after a save that
// read the device back: leaving still asks about it, and the next save refuses it
// again. The window's save and a write on the calling thread alike.
TEST_P(SaveCfgWrite, ValueRefusedAsUnsafeStaysChangedAfterTheSave) {
    ReadDeviceWith({}, {Command("BEPVOL", kEdit), Command("PFXTXT", kEdit)});
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "the window's save" : "a write on the calling thread");
        const wxString volume = window ? wxT("1") : wxT("2");
        Change(wxT("BEPVOL"), volume);
        Change(wxT("PFXTXT"), wxT("1;FACDEF"));
        sim_.ClearReceived();
        bool ok = true;
        if (window) {
            CSaveCfg::WritePlan plan = cfg_->TakeWritePlan();
            std::thread worker([&] { ok = cfg_->SendWritePlan(plan, false, true, false); });
            worker.join();
            cfg_->FinishWritePlan(plan);
        } else {
            ok = cfg_->WriteSettingsToDevice(false, true, false);
        }
        EXPECT_FALSE(ok);
        const std::vector<std::string> sent = Sent();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], "@BEPVOL" + volume.utf8_string() + ";");
        EXPECT_EQ(sent[1], "@*;");
        for (const std::string& body : sent) EXPECT_EQ(body.find("PFXTXT"), std::string::npos) << body;
        ASSERT_EQ(cfg_->GetFailureList().size(), 1u);
        EXPECT_TRUE(cfg_->GetFailureList()[0].StartsWith(wxT("PFXTXT: ")));
        EXPECT_EQ(Waiting(*cfg_), std::vector<wxString>{wxT("PFXTXT")});
        EXPECT_EQ(Item(wxT("BEPVOL"))->m_savedValue, volume);

        sim_.ClearReceived();
        EXPECT_FALSE(cfg_->WriteSettingsToDevice(false, true, false));
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Waiting(*cfg_), std::vector<wxString>{wxT("PFXTXT")});
        Change(wxT("PFXTXT"), Item(wxT("PFXTXT"))->m_deviceValue);
        EXPECT_TRUE(Waiting(*cfg_).empty());
    }
}

// A device whose region list reads "4S..." where its range allows eight regions:
// the model holds eight slots and composes "8S...", the same regions. Reading the
// device back after a save, or a crop-mode change, is no change of the regions:
// nothing is previewed, written or left to ask about. A region the user adds is
// a change, written as composed.
TEST_P(SaveCfgWrite, RegionsTheDeviceNumbersOtherwiseAreNoChange) {
    const std::string regions = "4S0I10L20T110R120B1I0L0T0R0B2I0L0T0R0B3I0L0T0R0B";
    const std::string range = "1-8S0-1279L0-959T0-1279R0-959B";
    ReadDeviceWith({SimRow("CADMRI", regions, regions, range), SimRow("CADENA", "3", "0", "0-6")},
                   {Command("BEPVOL", kEdit)});
    ASSERT_EQ(cfg_->GetCropMode(), 3);
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.m_currentText = wxString::FromUTF8(regions);
    model.m_rangeText = wxString::FromUTF8(range);
    model.Load(cfg_.get());
    ASSERT_EQ(model.Slots().size(), 8u);
    EXPECT_EQ(model.NormalForm(wxString::FromUTF8(regions)), model.ComposedValue());
    CPreviewQueue previews;
    cfg_->UndoList().SetImagePanel(&previews);

    Change(wxT("BEPVOL"), wxT("1"));
    CSaveCfg::WritePlan plan = cfg_->TakeWritePlan();
    bool ok = false;
    std::thread worker([&] { ok = cfg_->SendWritePlan(plan, false, true, false); });
    worker.join();
    cfg_->FinishWritePlan(plan);
    ASSERT_TRUE(ok) << FailureText();
    ASSERT_EQ(cfg_->GetValueMap().count(wxT("CADMRI")), 1u);
    cfg_->ApplyValueMapToItems(false, nullptr);
    // The crop mode's re-read gives the same text.
    CCadmriMnt::TakeDeviceValue(cfg_.get(), wxString::FromUTF8(regions));
    model.SetValue(wxString::FromUTF8(regions));
    model.BuildValue();
    EXPECT_TRUE(Waiting(*cfg_).empty());
    EXPECT_FALSE(previews.Holds(wxT("#CADMRI")));
    EXPECT_EQ(model.OwnItem().m_currentValue, wxString::FromUTF8(regions));
    sim_.ClearReceived();
    EXPECT_TRUE(cfg_->WriteSettingsToDevice(false, true, false));
    for (const std::string& body : Sent()) EXPECT_EQ(body.find("CADMRI"), std::string::npos) << body;

    // A region drawn by the user.
    model.AddRegion(200, 20, 300, 120, nullptr);
    const wxString drawn = model.BuildValue();
    EXPECT_EQ(drawn, wxT("8S0I10L20T110R120B1I200L20T300R120B2I0L0T0R0B3I0L0T0R0B4I0L0T0R0B5I0L0T0R0B6I0L0T0R0B")
                     wxT("7I0L0T0R0B"));
    EXPECT_EQ(Waiting(*cfg_), std::vector<wxString>{wxT("CADMRI")});
    EXPECT_TRUE(previews.Holds(wxT("#CADMRI") + drawn));
    sim_.ClearReceived();
    EXPECT_TRUE(cfg_->WriteSettingsToDevice(false, true, false)) << FailureText();
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0], "@CADMRI" + drawn.utf8_string() + ";");
    cfg_->UndoList().SetImagePanel(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, SaveCfgWrite, ::testing::Values("serial", "tcp"), LinkName);

// ---------------------------------------------------------------- checks without a device

namespace {

class CHotMarkControl : public ISettingControl {
public:
    void ShowValue(int) override {}
    void ShowCurrentValue() override {}
    void SetChangedMark(bool) override {}
    bool ReloadOptions() override { return true; }
    bool Show(bool) override { return true; }
    bool IsShown() const override { return true; }
    void SetShownByEvents(bool) override {}
    void SetLabelText(const wxString&) override {}
    bool RelayoutParent() override { return false; }
    void SetHot() override { ++hot; }
    int hot = 0;
};

}  // namespace

TEST(SaveCfgChecks, CropBoundsNameTheEdgeThatMustBeGreater) {
    OfflineObject o({Command("CADLEF", "RANGEEDIT", "<FriendlyText>Left edge</FriendlyText>"),
                     Command("CADRIG", "RANGEEDIT", "<FriendlyText>Right edge</FriendlyText>"),
                     Command("CADTOP", "RANGEEDIT", "<FriendlyText>Top edge</FriendlyText>"),
                     Command("CADBOT", "RANGEEDIT", "<FriendlyText>Bottom edge</FriendlyText>")});
    for (const wxChar* name : {wxT("CADLEF"), wxT("CADTOP")}) o.Record(name, wxT("0"), wxT("0-100"));
    for (const wxChar* name : {wxT("CADRIG"), wxT("CADBOT")}) o.Record(name, wxT("100"), wxT("0-100"));
    ASSERT_TRUE(o.Load());
    auto* right = new CHotMarkControl;
    auto* bottom = new CHotMarkControl;
    o.Item(wxT("CADRIG"))->AttachControl(right);
    o.Item(wxT("CADBOT"))->AttachControl(bottom);

    struct Case {
        const wxChar *left, *rightEdge, *top, *bottomEdge;
        int result;
        const wchar_t* message;
    } cases[] = {
        {wxT("50"), wxT("50"), wxT("0"), wxT("100"), 0, L"Right edge 必须大于 Left edge"},
        {wxT("10"), wxT("50"), wxT("80"), wxT("70"), 0, L"Bottom edge 必须大于 Top edge"},
        {wxT("10"), wxT("50"), wxT("20"), wxT("70"), 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.message).utf8_string());
        o.Item(wxT("CADLEF"))->m_currentValue = c.left;
        o.Item(wxT("CADRIG"))->m_currentValue = c.rightEdge;
        o.Item(wxT("CADTOP"))->m_currentValue = c.top;
        o.Item(wxT("CADBOT"))->m_currentValue = c.bottomEdge;
        wxString message;
        EXPECT_EQ(o.cfg.ValidateCropBounds(message), c.result);
        EXPECT_EQ(message, wxString(c.message));
        if (c.result == 0) {
            EXPECT_EQ(o.cfg.GetFailureList().back(), wxString(c.message));
        }
    }
    EXPECT_EQ(right->hot, 1);
    EXPECT_EQ(bottom->hot, 1);
}

TEST(SaveCfgChecks, WriteListOrdersHeldBackAndRaisedBounds) {
    OfflineObject o({Command("INTERF", kEdit), Command("KBWPOR", kEdit), Command("BOCUSB", kEdit),
                     Command("IMGROI", kEdit), Command("C39MAX", kEdit, "<LinkMin>C39MIN</LinkMin>"),
                     Command("C39MIN", kEdit, "<LinkMax>C39MAX</LinkMax>"), Command("CADMRI", kEdit),
                     Command("RADSEL", "RADIO#"), Command("BEPVOL", kEdit)},
                    "Keyboard Modifiers");
    for (const auto& [name, value] :
         {std::pair{wxT("INTERF"), wxT("0")}, {wxT("KBWPOR"), wxT("0")}, {wxT("BOCUSB"), wxT("0")},
          {wxT("IMGROI"), wxT("0X0Y640W480H")}, {wxT("C39MAX"), wxT("48")}, {wxT("C39MIN"), wxT("1")},
          {wxT("CADMRI"), wxT("")}, {wxT("RADSEL"), wxT("0")}, {wxT("BEPVOL"), wxT("2")}})
        o.Record(name, value);
    ASSERT_TRUE(o.Load());
    o.cfg.SetInterfaceCode(3);
    // Changed in this order: the list puts the held-back commands last.
    const std::pair<const wxChar*, const wxChar*> changes[] = {
        {wxT("INTERF"), wxT("3")}, {wxT("IMGROI"), wxT("0X0Y320W240H")}, {wxT("KBWPOR"), wxT("1")},
        {wxT("C39MIN"), wxT("60")}, {wxT("BOCUSB"), wxT("1")}, {wxT("CADMRI"), wxT("1S0I1L1T5R5B")},
        {wxT("RADSEL"), wxT("1")}, {wxT("BEPVOL"), wxT("0")}};
    for (const auto& [name, value] : changes) o.Item(name)->SetValue(value);

    std::vector<wxString> list;
    std::vector<CCmdNameXmlInfo*> temporary, written;
    int width = 8;
    bool keyboard = false;
    ASSERT_TRUE(o.cfg.BuildWriteList(1, list, temporary, written, width, keyboard));
    // C39MIN has a LinkMax and rises above the device value: it goes after the rest.
    // CADMRI is left out outside crop mode 3.
    EXPECT_EQ(list, (std::vector<wxString>{wxT("BEPVOL0"), wxT("C39MIN60"), wxT("KBWPOR1"), wxT("BOCUSB1"),
                                           wxT("IMGROI0X0Y320W240H"), wxT("INTERF3")}));
    ASSERT_EQ(temporary.size(), 1u);
    EXPECT_EQ(temporary[0]->m_commandName, wxT("RADSEL"));
    EXPECT_EQ(written.size(), 6u);  // BEPVOL, RADSEL, C39MIN, KBWPOR, BOCUSB, IMGROI; not INTERF
    EXPECT_TRUE(keyboard);
    EXPECT_EQ(width, 19);
    EXPECT_EQ(o.cfg.GetLinkChangeFlag(), 1);

    bool interface13 = true;
    EXPECT_TRUE(o.cfg.CheckInterfaceChange(interface13));
    EXPECT_FALSE(interface13);

    // Every stored setting with a value is marked for a full write.
    o.cfg.MarkItemsForWrite();
    EXPECT_EQ(o.cfg.UndoList().GetCount(), 9u);
}

// What a change tries on the device for the moment goes out as one "#" frame as
// it stands: a value with a ';', a ',' or a control character would end that
// command and start others, or break the line, so it is not tried. The
// data-format rules (their shown text) and the library text are no exception;
// the save writes them in their own form.
TEST(SaveCfgChecks, PreviewsCarryNoSeparatorOrControlCharacter) {
    const std::string edit = "EDIT";
    OfflineObject o({Command("DFMSET", edit), Command("DFMADD", edit), Command("MPCADD", edit),
                     Command("PFXTXT", edit), Command("BEPVOL", edit)});
    for (const wxChar* name : {wxT("DFMSET"), wxT("DFMADD"), wxT("MPCADD"), wxT("PFXTXT"), wxT("BEPVOL")})
        o.Record(name, wxT("0"));
    ASSERT_TRUE(o.Load());
    CPreviewQueue previews;
    o.cfg.UndoList().SetImagePanel(&previews);

    const wxString rules = wxT("Data Format 0:069999999999F10D;\r\nData Format 1:;\r\nData Format 2:;\r\n")
                           wxT("Data Format 3:;\r\n");
    struct Case {
        const wxChar* command;
        wxString value;
        bool previewed;
    } cases[] = {
        {wxT("DFMSET"), rules, false},
        {wxT("DFMSET"), wxT("069999999999F10D"), true},
        {wxT("DFMADD"), rules, false},
        {wxT("DFMADD"), wxT("0699,99"), false},
        {wxT("MPCADD"), wxT("0000013141000000"), true},
        {wxT("MPCADD"), wxT("00000131;FACDEF"), false},
        {wxT("MPCADD"), wxT("0000,0131"), false},
        {wxT("PFXTXT"), wxT("1;FACDEF"), false},
        {wxT("PFXTXT"), wxT("x,DEF"), false},
        {wxT("PFXTXT"), wxString(wxT("AB")) + wxUniChar(0x0D) + wxUniChar(0x0A) + wxT("CD"), false},
        {wxT("PFXTXT"), wxString(wxT("AB")) + wxUniChar(0x09) + wxT("CD"), false},
        {wxT("PFXTXT"), wxString(wxT("AB")) + wxUniChar(0x03), false},
        {wxT("PFXTXT"), wxT("AB CD"), true},
        {wxT("BEPVOL"), wxT("2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.command).utf8_string() + " " + testing::PrintToString(c.value.utf8_string()));
        previews.texts.clear();
        o.Item(c.command)->SetValue(c.value);
        EXPECT_EQ(o.Item(c.command)->m_currentValue, c.value);
        EXPECT_TRUE(o.cfg.UndoList().Contains(o.Item(c.command))) << "recorded for the save all the same";
        std::vector<std::string> sent, expected;
        for (const wxString& t : previews.texts) sent.push_back(t.utf8_string());
        if (c.previewed) expected.push_back("#" + (wxString(c.command) + c.value).utf8_string());
        EXPECT_EQ(sent, expected);
    }
    o.cfg.UndoList().SetImagePanel(nullptr);
}
