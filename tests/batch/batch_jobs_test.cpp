// The batch jobs against scanner simulators on pseudo-terminals: copy of one
// device's settings, the settings-file write, the factory reset and the settings
// comparison, with arrivals fed as the notices the main window makes.
#include "BatchFixture.h"
#include "batch/BatchFactoryModel.h"
#include "batch/BatchWriteModels.h"
#include "batch/CompareOnLineDeviceMnt.h"

#include <gtest/gtest.h>

#include <thread>

using batchtest::BatchDevices;
using batchtest::Scanner;
using batchtest::StateOf;

namespace {

const wxString kSaved = wxString::FromUTF8("保存成功!");
const wxString kExists = wxString::FromUTF8("设备已经操作过!");
const wxString kNameMismatch = wxString::FromUTF8("设备名称不匹配!");
const wxString kFactoryOk = wxString::FromUTF8("恢复出厂默认成功.");
const wxString kFactoryFailed = wxString::FromUTF8("恢复出厂默认失败!");

size_t CountFrames(const Scanner& s, const std::string& text) {
    size_t n = 0;
    for (const std::string& f : s.device->ReceivedFrames()) n += f.find(text) != std::string::npos;
    return n;
}

// The device answers nothing at all.
void MakeSilent(Scanner& s) {
    s.device->SetRawHandler([](std::string& input, std::string& reply) {
        input.clear();
        reply.clear();
        return true;
    });
}

class CopyTest : public BatchDevices {
protected:
    void SetUp() override {
        BatchDevices::SetUp();
        UseClock(page_);
        page_.InitRowSlots();
    }
    void TearDown() override {
        page_.StopRun({});
        BatchDevices::TearDown();
    }
    // One arrival at a time, each job to its end, on emptied rows.
    void Arrive(const Scanner& s) {
        page_.Rows().ClearAll();
        page_.OnDeviceArrived(s.Notice());
        Wait();
    }
    CDeviceBatchCopyModel page_{&queue_};
};

}  // namespace

TEST_F(CopyTest, ConnectedDevicesModeWritesEveryTargetAndNotTheSource) {
    Scanner& source = Add(12, "SN-SRC", "ZEPH-HS100", "2", "77", "from-source");
    std::vector<Scanner*> targets = {&Add(13, "SN-T1"), &Add(14, "SN-T2"), &Add(15, "SN-T3")};
    Attach();
    page_.Start(*source.Record(), true);
    // Arrivals are not taken in this mode.
    EXPECT_EQ(page_.OnDeviceArrived(targets[0]->Notice()), 0);
    Wait();
    EXPECT_TRUE(source.Writes().empty());
    for (Scanner* t : targets) {
        SCOPED_TRACE(t->serial);
        EXPECT_EQ(StateOf(page_.Rows(), t->Label()), kSaved);
        EXPECT_EQ(t->Current("BEPVOL"), "2");
        EXPECT_EQ(t->Current("ILLBRT"), "77");
        EXPECT_EQ(t->Current("TXA001"), "from-source");
        const std::vector<std::string> writes = t->Writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_NE(writes.front().find("ILLBRT77;"), std::string::npos) << writes.front();
        EXPECT_TRUE(writes.back().size() >= 7 && writes.back().substr(writes.back().size() - 7) == "SAVEFY;")
            << writes.back();
    }
    // A second run with another source writes that source's values.
    page_.StopRun({});
    page_.Start(*targets[0]->Record(), false);
    const wxString identity = wxString::FromUTF8(targets[1]->product + targets[1]->serial + "V1.0.0");
    page_.ForgetDevice(wxString::FromUTF8(targets[1]->serial), identity);
    source.device->Engine().SetCommand(batchtest::Row("ILLBRT", "5", "0-100"));
    Arrive(source);
    EXPECT_EQ(StateOf(page_.Rows(), source.Label()), kSaved);
    EXPECT_EQ(source.Current("ILLBRT"), "77");
}

TEST_F(CopyTest, NameMatchRefusesOtherProductsUnlessItIsOff) {
    Scanner& source = Add(12, "SN-SRC", "ZEPH-HS100", "2", "77");
    Scanner& other = Add(13, "SN-OTHER", "SIM-HS200", "0", "10");
    page_.Start(*source.Record(), false);
    Arrive(other);
    EXPECT_EQ(StateOf(page_.Rows(), other.Label()), kNameMismatch);
    EXPECT_TRUE(other.Writes().empty());
    // The mismatch is forgotten: attached again with the match off, it is written.
    page_.matchName = 0;
    Arrive(other);
    EXPECT_EQ(StateOf(page_.Rows(), other.Label()), kSaved);
    EXPECT_EQ(other.Current("ILLBRT"), "77");
}

TEST_F(CopyTest, RefusedCommandsDecideTheOutcome) {
    Scanner& source = Add(12, "SN-SRC", "ZEPH-HS100", "2", "77");
    Scanner& ipOnly = Add(13, "SN-IP");
    ipOnly.device->Engine().SetCommand(batchtest::Row("IPPSET", "192.168.1.9", "", sim::SimCommand::ReadOnly));
    Scanner& two = Add(14, "SN-TWO");
    two.device->Engine().SetCommand(batchtest::Row("ILLBRT", "50", "0-100", sim::SimCommand::ReadOnly));
    two.device->Engine().SetCommand(batchtest::Row("TXA001", "abc", "", sim::SimCommand::ReadOnly));
    page_.Start(*source.Record(), false);
    Arrive(ipOnly);
    EXPECT_EQ(StateOf(page_.Rows(), ipOnly.Label()), kSaved);
    Arrive(two);
    EXPECT_EQ(StateOf(page_.Rows(), two.Label()), wxString::FromUTF8("命令 :[ILLBRT],保存失败!"));

    // A failed device is taken again when it is attached again; a saved one is not.
    two.device->Engine().SetCommand(batchtest::Row("ILLBRT", "50", "0-100"));
    two.device->Engine().SetCommand(batchtest::Row("TXA001", "abc"));
    clock_ += 5000;
    Arrive(two);
    EXPECT_EQ(StateOf(page_.Rows(), two.Label()), kSaved);
    clock_ += 5000;
    ipOnly.device->ClearReceived();
    Arrive(ipOnly);
    EXPECT_EQ(StateOf(page_.Rows(), ipOnly.Label()), kExists);
    EXPECT_TRUE(ipOnly.Writes().empty());
}

TEST_F(CopyTest, TwoNoticesWithinTheDebounceWorkTheDeviceOnce) {
    Scanner& source = Add(12, "SN-SRC", "ZEPH-HS100", "2", "77");
    Scanner& target = Add(13, "SN-T1");
    page_.Start(*source.Record(), false);
    Arrive(target);
    EXPECT_EQ(StateOf(page_.Rows(), target.Label()), kSaved);
    const size_t writes = target.Writes().size();
    // The second notice's job, less than 2000 ms later, ends without a text.
    clock_ += 1999;
    page_.OnDeviceArrived(target.Notice());
    Wait();
    EXPECT_EQ(target.Writes().size(), writes);
    int withLabel = 0;
    for (int r = 0; r < CBatchRows::kRows; ++r) withLabel += page_.Rows().Text(r, 0) == target.Label();
    EXPECT_EQ(withLabel, 1);
    EXPECT_EQ(page_.Rows().Text(1, 0), wxString());  // the second job's row stayed empty
}

TEST_F(CopyTest, AnUnreadSourceIsNotReplacedByTheTargetsOwnSettings) {
    Scanner& source = Add(12, "SN-SRC", "ZEPH-HS100", "2", "77");
    Scanner& target = Add(13, "SN-T1");
    Attach();
    MakeSilent(source);
    page_.Start(*source.Record(), true);
    Wait();
    EXPECT_TRUE(target.Writes().empty());
    EXPECT_EQ(StateOf(page_.Rows(), target.Label()),
              wxString::FromUTF8("未能读取设备ZEPH-HS100(序列号:SN-SRC)的设置,未保存!"));
    EXPECT_EQ(StateOf(page_.Rows(), source.Label()), wxString::FromUTF8("读取要复制的设备的设置失败!"));
    EXPECT_EQ(target.Current("ILLBRT"), "50");
}

TEST_F(CopyTest, ADeviceThatHangsUpDuringTheWriteFailsAloneAndStopRefusesLaterArrivals) {
    Scanner& source = Add(12, "SN-SRC", "ZEPH-HS100", "2", "77");
    Scanner& first = Add(13, "SN-T1");
    Scanner& leaving = Add(14, "SN-T2");
    Scanner& last = Add(15, "SN-T3");
    std::thread unplug;
    leaving.device->SetRawHandler([&](std::string& input, std::string& reply) {
        if (input.find("SAVEFY") == std::string::npos || unplug.joinable()) return false;
        input.clear();
        reply.clear();
        unplug = std::thread([&] { leaving.device->UnplugSerial(); });
        return true;
    });
    page_.Start(*source.Record(), false);
    for (Scanner* s : {&first, &leaving, &last}) page_.OnDeviceArrived(s->Notice());
    Wait();
    if (unplug.joinable()) unplug.join();
    EXPECT_EQ(StateOf(page_.Rows(), first.Label()), kSaved);
    EXPECT_EQ(StateOf(page_.Rows(), last.Label()), kSaved);
    EXPECT_TRUE(StateOf(page_.Rows(), leaving.Label()).EndsWith(wxString::FromUTF8("保存失败!")))
        << StateOf(page_.Rows(), leaving.Label());

    // After Stop nothing that arrives is written.
    Scanner& late = Add(16, "SN-LATE");
    page_.StopRun({});
    Arrive(late);
    EXPECT_TRUE(late.device->ReceivedFrames().empty());
}

TEST_F(BatchDevices, SettingsFileIsWrittenToEveryAttachedDevice) {
    Scanner& a = Add(12, "SN-A");
    Scanner& b = Add(13, "SN-B", "SIM-HS200");
    Attach();
    const std::string path = testenv::MakeTempDir("file") + "/settings.xml";
    platform::WriteFileAtomically(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tamble DeviceType=\"ZEPH-HS100\">"
                                        "<Command CommandName=\"ILLBRT\" Value=\"33\"/>"
                                        "<Command CommandName=\"ILLBRT\" Value=\"44\"/></Tamble>");
    CDeviceBatchFileCopyModel page(&queue_);
    UseClock(page);
    page.InitRowSlots();
    ASSERT_TRUE(page.LoadSettingsFile(wxString::FromUTF8(path)));
    page.Start(true);
    Wait();
    EXPECT_EQ(StateOf(page.Rows(), a.Label()), kSaved);
    EXPECT_EQ(a.Current("ILLBRT"), "33");
    EXPECT_EQ(StateOf(page.Rows(), b.Label()), kNameMismatch);
    EXPECT_EQ(b.Current("ILLBRT"), "50");
    page.StopRun({});
}

// A run on the attached devices started while the home page reads the device
// list again (emptied, then filled on another thread) waits for that reading
// to end, which here attaches the scanners, and works on what it left.
TEST_F(BatchDevices, ConnectedRunStartedWhileTheListIsReadAgainTakesWhatTheReadingLeaves) {
    Scanner& a = Add(12, "SN-A");
    Scanner& b = Add(13, "SN-B");
    int waits = 0;
    CQXDataStreamMnt::Instance()->SetRefreshWait([&] {
        if (waits++ == 0) Attach();
    });
    CDeviceBatchFactoryModel page(&queue_);
    UseClock(page);
    page.InitRowSlots();
    page.Start(true);
    Wait();
    EXPECT_EQ(waits, 1);
    for (Scanner* s : {&a, &b}) {
        SCOPED_TRACE(s->serial);
        EXPECT_EQ(StateOf(page.Rows(), s->Label()), kFactoryOk);
        EXPECT_EQ(CountFrames(*s, "FACDEF"), 1u);
    }
    page.StopRun({});
}

TEST_F(BatchDevices, FactoryResetAsksSendsOnceAndReadsTheReply) {
    Scanner& a = Add(12, "SN-A");
    Scanner& refusing = Add(13, "SN-NAK");
    refusing.device->Engine().SetCommand(batchtest::Row("FACDEF", "", "", sim::SimCommand::Nak));
    Scanner& silent = Add(14, "SN-SILENT");
    silent.device->SetRawHandler([](std::string& input, std::string& reply) {
        if (input.find("FACDEF") == std::string::npos) return false;
        input.clear();
        reply.clear();
        return true;
    });
    CDeviceBatchFactoryModel page(&queue_);
    UseClock(page);
    page.InitRowSlots();
    std::deque<bool> answers = {false, true, true, true};
    std::vector<wxString> asked;
    page.confirm = [&](const DeviceRecord& r) {
        asked.push_back(r.serialNumber);
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    };
    page.Start(false);
    auto arrive = [&](Scanner& s) {
        page.OnDeviceArrived(s.Notice());
        Wait();
    };
    arrive(a);  // cancelled: not reset, not marked, no text
    EXPECT_EQ(CountFrames(a, "FACDEF"), 0u);
    EXPECT_EQ(StateOf(page.Rows(), a.Label()), wxT("<no row>"));
    arrive(a);  // asked again
    arrive(refusing);
    arrive(silent);
    EXPECT_EQ(asked, (std::vector<wxString>{wxT("SN-A"), wxT("SN-A"), wxT("SN-NAK"), wxT("SN-SILENT")}));
    EXPECT_EQ(CountFrames(a, "FACDEF"), 1u);
    EXPECT_EQ(StateOf(page.Rows(), a.Label()), kFactoryOk);
    EXPECT_EQ(StateOf(page.Rows(), refusing.Label()), kFactoryFailed);
    EXPECT_EQ(StateOf(page.Rows(), silent.Label()), kFactoryOk);

    // Without the confirmation every device is reset; a reset one is refused
    // later, with its row's first column left as it was.
    page.confirm = nullptr;
    clock_ += 5000;
    arrive(refusing);
    EXPECT_EQ(CountFrames(refusing, "FACDEF"), 2u);
    arrive(a);
    EXPECT_EQ(CountFrames(a, "FACDEF"), 1u);
    int existRows = 0;
    for (int r = 0; r < CBatchRows::kRows; ++r)
        if (page.Rows().Text(r, 1) == kExists) {
            ++existRows;
            EXPECT_EQ(page.Rows().Text(r, 0), wxString());
        }
    EXPECT_EQ(existRows, 1);
    page.StopRun({});
}

TEST_F(BatchDevices, CompareShowsOneDifferingRowAndFiltersWithoutReading) {
    Scanner& a = Add(12, "SN-A");
    Scanner& b = Add(13, "SN-B", "ZEPH-HS100", "1", "60");
    CCompareOnLineDeviceMnt& mnt = CCompareOnLineDeviceMnt::Instance();
    mnt.Clear();
    const DeviceRecordPtr ra = a.Record(), rb = b.Record();
    mnt.SetDevices({ra.get(), rb.get()});
    mnt.ReadAll(queue_);
    EXPECT_EQ(mnt.ColumnTitles(), (std::vector<wxString>{wxString::FromUTF8("命令"), a.Label(), b.Label()}));
    const size_t framesA = a.device->ReceivedFrames().size();

    auto rows = mnt.BuildRows(true, true);
    ASSERT_TRUE(rows);
    std::vector<wxString> order;
    for (const DeviceCompareRow& r : *rows) order.push_back(r.caption.AfterLast('('));
    EXPECT_EQ(order, (std::vector<wxString>{wxT("TXA001)"), wxT("IPPSET)"), wxT("ILLBRT)"), wxT("BEPVOL)")}));
    for (const DeviceCompareRow& r : *rows) EXPECT_EQ(r.differ, r.caption.EndsWith(wxT("(ILLBRT)"))) << r.caption;
    EXPECT_EQ(rows->at(2).values, (std::vector<wxString>{wxT("50"), wxT("60")}));
    EXPECT_EQ(rows->at(3).values, (std::vector<wxString>{wxT("Middle"), wxT("Middle")}));

    struct Case {
        bool differing, agreeing;
        size_t rows;
    } filters[] = {{true, false, 1}, {false, true, 3}, {false, false, 0}, {true, true, 4}};
    for (const Case& f : filters) EXPECT_EQ(mnt.BuildRows(f.differing, f.agreeing)->size(), f.rows);
    EXPECT_EQ(a.device->ReceivedFrames().size(), framesA);

    // A device that cannot be opened contributes empty values: every row differs.
    DeviceRecord absent;
    FillSerialDeviceRecord({kNoticePort, wxT("COM99")}, absent);
    mnt.Clear();
    mnt.SetDevices({ra.get(), &absent});
    mnt.ReadAll(queue_);
    EXPECT_EQ(mnt.BuildRows(false, true)->size(), 0u);
    EXPECT_EQ(mnt.BuildRows(true, false)->size(), 4u);
    mnt.Clear();
    EXPECT_FALSE(mnt.BuildRows(true, true));
}
