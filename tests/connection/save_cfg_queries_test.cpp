// Device information, image and crop queries of the command object, and the
// pending-wait slot through which a wait dialog runs its task on the worker.
#include "save_cfg_fixture.h"

#include "connection/NetFrame.h"
#include "platform/Tick.h"

#include <atomic>
#include <thread>

using namespace savecfg_test;

namespace {

// The device tests change the simulator's command table or queue extra bytes, call a query on the
// fixture's opened cfg_, and compare the fields it filled and, in places, the frames the simulator
// got. SaveCfgQueries runs over both links, while the image and kept-bytes suites run over tcp
// alone. The crop and pending-wait tests build a CSaveCfg on a null record and need no simulator.
// A reply may arrive mixed with decodes the scanner sends by itself, so several tests follow such
// bytes from the command that met them to the link's reader for pushed data.
class SaveCfgQueries : public SimulatedDevice {};
class SaveCfgImageQueries : public SimulatedDevice {};

using Mode = sim::SimCommand::Mode;

}  // namespace

// Three devices answer the same request differently. The CPDQRY request follows only in the last
// case, where neither the scanner nor a base gave a serial number.
TEST_P(SaveCfgQueries, DeviceInformationFillsTheRecord) {
    struct Case {
        const char* label;
        std::vector<sim::SimCommand> rows;
        const wchar_t *product, *serial, *firmware, *system, *cpd;
        int hasBase;
        bool asksCpd;
    } cases[] = {
        {"reader",
         {SimRow("QRYSYS",
                 "Product Name: ZEPH-HS100\r\nFirmware Version: V1.0.0\r\nManufacturing Date: 2026-01-01\r\n"
                 "Bluetooth Module Firmware Version: B2\r\nSerial Number: SIM0001",
                 "", "", Mode::ReadOnly),
          SimRow("QRYPDN", "Product Name: ZEPH-HS100", "", "", Mode::ReadOnly),
          SimRow("QRYFWV", "Firmware:V1.0.0\r\n", "", "", Mode::ReadOnly)},
         L"ZEPH-HS100", L"SIM0001", L"V1.0.0",
         L"产品名称: ZEPH-HS100\r\n固件版本: V1.0.0\r\nBluetooth Module 固件版本: B2\r\n序列号: SIM0001", L"", 0, false},
        {"cordless scanner with a silent reader",
         {SimRow("QRYSYS", "", "", "", Mode::Enq), SimRow("QRYPDN", "", "", "", Mode::Enq),
          SimRow("QRYPSN", "", "", "", Mode::Enq),
          SimRow("BASQSY", "Product Name: SIM-CB200\r\nManufacturing Date: 2026", "", "", Mode::ReadOnly),
          SimRow("BASQSN", "BS42", "", "", Mode::ReadOnly), SimRow("BASQHN", "Base: SIM-CB200", "", "", Mode::ReadOnly),
          SimRow("BASQFW", "V2.1", "", "", Mode::ReadOnly)},
         L"SIM-CB200", L"BS42", L"V1.0.0", L"", L"", 1, false},
        {"no serial number and no base",
         {SimRow("QRYPSN", "", "", "", Mode::Enq), SimRow("CPDQRY", "CPD-77\r\n", "", "", Mode::ReadOnly)},
         L"ZEPH-HS100", L"", L"V1.0.0", L"产品名称:ZEPH-HS100\r\n固件版本:V1.0.0", L"CPD-77", 0, true},
    };
    // The cases share one simulator. The default rows go in first and the case's own rows over
    // them, so a query that an earlier case made refuse, such as QRYSYS, answers again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sim::CommandTable table;
        ASSERT_TRUE(table.LoadDefault());
        for (const sim::SimCommand& row : table.Commands()) sim_.Engine().SetCommand(row);
        for (const sim::SimCommand& row : c.rows) sim_.Engine().SetCommand(row);
        // A new record for each case, so no value from the case before can satisfy a comparison.
        DeviceRecord info;
        sim_.ClearReceived();
        ASSERT_EQ(cfg_->QueryDeviceInfo(&info), 1);
        EXPECT_EQ(info.productName, c.product);
        // In the cordless case QRYPSN gives nothing and the base's BASQSN answer, BS42, takes its
        // place.
        EXPECT_EQ(info.serialNumber, c.serial);
        // The bare value is kept: "Firmware:V1.0.0" with its line break becomes V1.0.0. In the
        // cordless case it still comes from the default QRYFWV row, as only the other three reader
        // queries are refused.
        EXPECT_EQ(info.firmwareVersion, c.firmware);
        // The labels are translated and the manufacturing line is dropped: the reader case answers
        // five lines and four remain. A label inside a longer one is translated too, as in the
        // Bluetooth line.
        EXPECT_EQ(info.systemInfo, c.system);
        EXPECT_EQ(info.cpdText, c.cpd);
        EXPECT_EQ(info.hasBase, c.hasBase);
        EXPECT_EQ(info.systemInfo.Contains(wxT("Manufacturing")), false);
        // One frame carries eight queries in two groups. A name after a comma leaves out the three
        // letters it shares with the first of its group, so PDN stands for QRYPDN and QFW for
        // BASQFW.
        std::vector<std::string> expected = {"@QRYSYS,PDN,PSN,FWV;BASQSY,QSN,QHN,QFW;"};
        if (c.asksCpd) expected.push_back("@CPDQRY;");
        EXPECT_EQ(Sent(), expected);
        if (c.hasBase) {
            // The manufacturing line was the last one here; dropping it leaves the line break that
            // ended the product line.
            EXPECT_EQ(info.baseSystemInfo, wxString(L"产品名称: SIM-CB200\r\n"));
            EXPECT_EQ(info.baseFirmwareVersion, wxT("V2.1"));
        }
    }
    // The previous read time-out is back.
    EXPECT_EQ(cfg_->SetReadTimeout(0), CQXDeviceDataStream::kDefaultReadTimeoutMs);
}

// Data that the scanner sends unasked just ahead of a reply must not be taken for the reply, nor
// be lost: it comes back in the list of packets before the answer.
TEST_P(SaveCfgQueries, ReplyAmongPushedDataIsFound) {
    const std::string pushed = serial_ ? std::string("CODE-4711\r\n") : sim::NetFrame(0x10, 0x20, "CODE-4711");
    // Queued ahead of the command, because the simulator sends it in front of the next reply.
    sim_.PushBeforeNextReply(pushed);
    PacketList before, after;
    int n = 0;
    bool got = false;
    const ReplyItem* items = cfg_->SendCommandWithData(L"QRYPDN", L"", &before, &after, &n, &got, 1000);
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(got);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::wstring(items[0].value), L"ZEPH-HS100");
    ASSERT_EQ(before.size(), 1u);
    // Only the start is compared: on serial the pushed bytes end in CR LF, in the network frame
    // they do not.
    EXPECT_TRUE(before[0]->dataText.find(L"CODE-4711") == 0);
    EXPECT_TRUE(after.empty());
    // Whatever time-out the call used while waiting, the link must be left with the default one.
    EXPECT_EQ(cfg_->Connection()->ReadTimeout(), CQXDeviceDataStream::kDefaultReadTimeoutMs);
}

// Bytes read together with an answer belong to the pushed data. They have to survive both the end
// of that command and the cleaning of the link before the next one.
TEST_P(SaveCfgQueries, DecodeThatFollowsAnAnswerInTheSameWriteReachesThePushedData) {
    // Serial: the code's bytes; network: a results frame, whole or cut by the reply's read.
    sim::SimBarcode barcode;
    barcode.data = "CODE-4711";
    const std::string code =
        serial_ ? std::string("CODE-4711\r\n") : sim::NetFrame(0x10, 0x21, sim::OwnResultsPayload({barcode}));
    struct Case {
        const char* name;
        size_t chunk;  // the reply and the code leave in pieces of this size (0: one write)
    } cases[] = {{"whole", 0}, {"cut by the reply's read", 40}};
    for (const Case& c : cases) {
        if (serial_ && c.chunk != 0) continue;  // a serial decode has no length to complete it by
        SCOPED_TRACE(c.name);
        // Both settings must be in place before the command goes out, since they act on its reply.
        sim_.PushAfterReplyTo("QRYPDN", code);
        sim_.SetReplyChunks(c.chunk, 20);
        int n = 0;
        bool got = false;
        const ReplyItem* items = cfg_->SendCommand(L"@QRYPDN", L"", &n, &got, true);
        // Sending in pieces is switched off again, so the reply to the second command leaves in
        // one write.
        sim_.SetReplyChunks(0, 0);
        ASSERT_NE(items, nullptr) << FailureText();
        ASSERT_EQ(n, 1);
        EXPECT_EQ(std::wstring(items[0].value), L"ZEPH-HS100");
        // A further command cleans the link first: the code read with the answer stays.
        ASSERT_NE(cfg_->SendCommand(L"@BEPFQ1", L"*", &n, &got, true), nullptr) << FailureText();
        CQXDeviceDataStream* link = cfg_->Connection();
        // No new data was pushed, so what is read here are the bytes kept since the first command.
        ASSERT_GT(link->ReadIncoming(), 0);
        PacketList packets;
        int binary = 0;
        uint8_t kind = 0;
        uint32_t count = 0;
        ASSERT_NE(link->TakeResultPackets(false, &binary, &kind, &count, &packets, false), nullptr);
        ASSERT_EQ(packets.size(), 1u);
        // Nine characters are the length of CODE-4711; the CR LF of the serial form stays out of
        // the comparison.
        EXPECT_EQ(packets[0]->GetText().Left(9), wxT("CODE-4711"));
        // Once handed over, the bytes are no longer held, so the same code is not delivered twice.
        EXPECT_FALSE(link->HasBytesAfterReply());
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SaveCfgQueries, ::testing::Values("serial", "tcp"), LinkName);

namespace {
// A suite of its own, so that it can run over tcp alone: the test depends on network frames.
class SaveCfgKeptBytes : public SimulatedDevice {};
}  // namespace

// When the kept bytes pass their bound, the oldest frame goes as a whole. Cutting it at some byte
// would leave pixels at the front, and a run that looks like a header would then be read as a
// decode.
TEST_P(SaveCfgKeptBytes, OverTheBoundOnlyWholeFramesGoAndNoFrameIsMadeUp) {
    // An image frame of the largest size follows one reply, a decode follows the
    // next: together they pass the bound of kept bytes. The image's pixels hold runs
    // that look like frame headers, every 4 KiB, wherever the oldest bytes would end.
    const std::string fake = sim::NetFrame(0x10, 0x21, std::string(40, 'F'));
    // The filler byte differs from the fake frames, and the payload is the largest a frame may
    // carry.
    std::string pixels(netframe::kMaxPayload, '\x80');
    // Fake frames start at 100, 4196, 8292 and so on. Each replaces as many bytes as it has, and
    // the loop stops before one would cross the end, so the payload keeps its exact size.
    for (size_t at = 100; at + fake.size() < pixels.size(); at += 4096) pixels.replace(at, fake.size(), fake);
    const std::string image = sim::NetFrame(0x20, 0x49, pixels);
    sim::SimBarcode barcode;
    barcode.data = "CODE-" + std::string(6000, '7');
    const std::string decodePayload = sim::OwnResultsPayload({barcode});
    const std::string decode = sim::NetFrame(0x10, 0x21, decodePayload);
    // Precondition of the test: if both frames fitted within the bound, nothing would be dropped
    // and the checks below would prove nothing.
    ASSERT_GT(image.size() + decode.size(), size_t{CQXDeviceDataStream::kMaxBytesAfterReply});
    // The whole image is read while it is kept: time for a slow machine.
    cfg_->SetReadTimeout(60000);

    int n = 0;
    bool got = false;
    sim_.PushAfterReplyTo("QRYPDN", image);
    ASSERT_NE(cfg_->SendCommand(L"@QRYPDN", L"", &n, &got, true), nullptr) << FailureText();
    CQXDeviceDataStream* link = cfg_->Connection();
    // The image alone is kept after the first command; it is the second one's decode that passes
    // the bound.
    ASSERT_TRUE(link->HasBytesAfterReply());
    sim_.PushAfterReplyTo("BEPFQ1", decode);
    ASSERT_NE(cfg_->SendCommand(L"@BEPFQ1", L"*", &n, &got, true), nullptr) << FailureText();

    // The image went whole; the pushed-data reader gets the decode, then nothing.
    ASSERT_EQ(link->ReadIncoming(), 2);
    // The fake frames carry the same kind and type, so these two checks alone cannot tell the real
    // decode from one made of pixels. The payload comparison below does.
    EXPECT_EQ(link->LastFrameKind(), 0x10);
    EXPECT_EQ(link->LastFrameType(), 0x21);
    const std::string frame(reinterpret_cast<const char*>(link->ReceivedBytes()), link->ReceivedLength());
    // Compared inside EXPECT_TRUE so that a failure prints the size and the first 60 characters,
    // not thousands of bytes.
    EXPECT_TRUE(frame == decodePayload) << "a frame of " << frame.size() << " bytes: " << frame.substr(0, 60);
    EXPECT_FALSE(link->HasBytesAfterReply());
    EXPECT_EQ(link->ReadIncoming(), 0);
}

INSTANTIATE_TEST_SUITE_P(Network, SaveCfgKeptBytes, ::testing::Values("tcp"), LinkName);

// The count needs a range ending in T and is not simply its top: 6 gives 6 and 3 gives 3, but 9
// gives 2, and a top of 1 or a missing T gives 0.
TEST_P(SaveCfgImageQueries, TriggerImageCountFollowsTheRangeTop) {
    struct Case {
        const char* range;
        int count;
    } cases[] = {{"1-6T", 6}, {"1-9T", 2}, {"3T", 3}, {"1T", 0}, {"1-6", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        sim_.Engine().SetCommand(SimRow("IMGTGT", "1", "1", c.range));
        // No case expects 9, so a query that leaves the field alone is noticed.
        cfg_->m_triggerImageCount = 9;
        // The query reports success even where the count comes out as 0.
        EXPECT_EQ(cfg_->QueryTriggerImageRange(), 1);
        EXPECT_EQ(cfg_->m_triggerImageCount, c.count);
    }
}

TEST_P(SaveCfgImageQueries, ImageFormatAimingAndRegionOfInterest) {
    for (const auto& row :
         {SimRow("IMGGWH", "0W0H", "", "", Mode::ReadOnly), SimRow("IMGGET", "1", "1", "0-4T"),
          SimRow("IMGBGT", "0", "0", "0-2"), SimRow("IMGGBD", "8", "", "", Mode::ReadOnly),
          SimRow("AMLQRY", "900W100H", "", "", Mode::ReadOnly), SimRow("AMLADJ", "0T0B0L0R", "", "", Mode::ReadOnly),
          SimRow("IMGGSR", "1280W960H", "", "", Mode::ReadOnly), SimRow("IMGROI", "10X20Y320W240H", "", "0-1279X"),
          SimRow("DBGCNT", "1", "", "", Mode::ReadOnly), SimRow("IFPCHK", "PKG-OK", "", "", Mode::ReadOnly)})
        sim_.Engine().SetCommand(row);
    // The full read already takes the region from IMGROI: the 320W of "10X20Y320W240H" is the
    // width checked here, before the region's own query.
    ASSERT_EQ(cfg_->ReadDeviceSettings(), 1);
    EXPECT_EQ(cfg_->GetRoiSupport(), 1);
    EXPECT_EQ(cfg_->m_roiWidth, 320);

    ASSERT_EQ(cfg_->ReadImageRoiSettings(), 1);
    EXPECT_EQ(cfg_->m_imageWidth, 640u);  // a width and height of 0 mean the default
    EXPECT_EQ(cfg_->m_imageHeight, 480u);
    EXPECT_EQ(cfg_->m_bitsPerPixel, 8u);
    EXPECT_EQ(cfg_->GetImageGetParams(), wxT("0-4T"));
    // Follows from the range "0-4T", which reaches 4.
    EXPECT_TRUE(cfg_->HasImageType4());
    EXPECT_EQ(cfg_->m_backgroundImageSupport, 1);
    EXPECT_EQ(cfg_->m_backgroundImageRange, wxT("0-2"));
    EXPECT_EQ(cfg_->m_sensorWidth, 1280);
    EXPECT_EQ(cfg_->m_sensorHeight, 960);
    EXPECT_EQ(cfg_->m_roiX, 10);
    EXPECT_EQ(cfg_->m_roiY, 20);
    EXPECT_EQ(cfg_->m_roiHeight, 240);
    EXPECT_EQ(cfg_->m_imageWidth, 640u);  // the region does not change the image size here

    ASSERT_EQ(cfg_->QueryAmlPosition(), 1);
    // AMLQRY answers "900W100H": 900 is beyond the 640 wide image and becomes 640, while 100 fits
    // into the height of 480 and stays.
    EXPECT_EQ(cfg_->m_aimX, 640);  // clamped into the image
    EXPECT_EQ(cfg_->m_aimY, 100);
    sim_.ClearReceived();
    EXPECT_EQ(cfg_->QueryAmlPosition(), 1);  // read once only
    EXPECT_TRUE(Sent().empty());

    EXPECT_EQ(cfg_->QueryStatisticsSupport(), 1);
    EXPECT_EQ(cfg_->m_statisticsSupport, 1);
    wxString system, base, check;
    ASSERT_EQ(cfg_->QueryUpgradeInfo(system, base, check), 1);
    // The labels stay in English here, unlike the systemInfo text that QueryDeviceInfo fills.
    EXPECT_EQ(system, wxT("Product Name:ZEPH-HS100\r\nFirmware Version:V1.0.0"));
    EXPECT_EQ(base, wxT(""));
    EXPECT_EQ(check, wxT("PKG-OK"));
    wxString value;
    // The suffix "^" asks for the range of the setting, so the row's "0-1279X" comes back and not
    // its current value.
    EXPECT_EQ(cfg_->QueryText(wxT("IMGROI"), wxT("^"), value), 1);
    EXPECT_EQ(value, wxT("0-1279X"));
}

INSTANTIATE_TEST_SUITE_P(Links, SaveCfgImageQueries, ::testing::Values("tcp"), LinkName);

// ---------------------------------------------------------------- without a device

namespace {

// Takes the place of the image window and keeps the message number and first parameter of each
// call in order; the second parameter is dropped.
class CRecordingView : public IImageViewWindow {
public:
    long SendViewMessage(int message, long wParam, long) override {
        messages.emplace_back(message, wParam);
        return 1;
    }
    std::vector<std::pair<int, long>> messages;
};

}  // namespace

// Without a device the values are fed in by hand, as if read from one. The counter rises with each
// crop value, while the view hears only of a changed value: CADENA 6 twice counts 2 but sends one
// message.
TEST(SaveCfgCrop, TrackingCountsEveryValueAndTellsTheViewOfChanges) {
    CSaveCfg cfg(nullptr);
    CRecordingView view;
    cfg.SetImageView(&view);
    cfg.TrackCropSetting(wxT("CADENA"), wxT("6"));
    cfg.TrackCropSetting(wxT("CADENA"), wxT("6"));
    EXPECT_EQ(cfg.m_cropCounters[0], 2);
    EXPECT_EQ(view.messages, (std::vector<std::pair<int, long>>{{kMsgCropChanged, 6}}));
    // 2 and 7 more would make 9; the counter stops at 5.
    for (int i = 0; i < 7; ++i) cfg.TrackCropSetting(wxT("CADLEF"), wxT("5"));
    EXPECT_EQ(cfg.m_cropCounters[0], 5);  // at most five

    CropPoint centre;
    CropRect rect;
    EXPECT_FALSE(cfg.GetCropRectangle(centre, rect));  // the aiming distances are not all known
    cfg.m_aimX = 100;
    cfg.m_aimY = 50;
    // Distances from the aiming point to the top, bottom, left and right edges, in this order.
    for (const auto& [name, value] : {std::pair{wxT("CADATP"), wxT("80")}, {wxT("CADABT"), wxT("40")},
                                      {wxT("CADALF"), wxT("30")}, {wxT("CADARG"), wxT("600")}})
        cfg.TrackCropSetting(name, value);
    ASSERT_TRUE(cfg.GetCropRectangle(centre, rect));
    // From the aiming point 100, 50: left is 100 - 30 = 70, top 50 - 80 = -30 raised to 0, right
    // 100 + 600 = 700 cut to 640, bottom 50 + 40 = 90.
    EXPECT_EQ(rect.left, 70);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 90);
    EXPECT_EQ(centre.x, 100);
    // After a reset the rectangle is refused again, although the aiming point is still set.
    cfg.ResetCropCounters();
    EXPECT_FALSE(cfg.GetCropRectangle(centre, rect));

    // CADMRI is not counted: it becomes the multi-region model's device value when
    // the model is this command object's; another command object (a batch job's,
    // reading another device) leaves it alone, and makes no model of its own.
    cfg.TrackCropSetting(wxT("CADMRI"), wxT("1S0I9L9T9R9B"));
    // Checked before Instance() below, which creates the model.
    EXPECT_FALSE(CCadmriMnt::HasInstance());
    CCadmriMnt& model = CCadmriMnt::Instance();
    model.m_rangeText = wxT("1-1S0-9L0-9T0-9R0-9B");
    model.m_currentText = wxT("1S0I0L0T1R1B");
    // Load ties the model to cfg, and the range and current text are set before it. From here on
    // cfg's CADMRI values reach the model.
    model.Load(&cfg);
    cfg.TrackCropSetting(wxT("CADMRI"), wxT("1S0I1L1T2R2B"));
    EXPECT_EQ(model.OwnItem().m_deviceValue, wxT("1S0I1L1T2R2B"));
    CSaveCfg other(nullptr);
    other.TrackCropSetting(wxT("CADMRI"), wxT("1S0I3L3T4R4B"));
    EXPECT_EQ(model.OwnItem().m_deviceValue, wxT("1S0I1L1T2R2B"));
    // The model is shared by the whole process, so it is removed before another test can meet it.
    CCadmriMnt::DeleteInstance();

    // A region with all four numbers moves the region of interest.
    view.messages.clear();
    // The name matches in lower case too, and a width and height of 0 stand for the full 640 by
    // 480.
    cfg.UpdateImageRoi(wxT("imgroi"), wxT("10X20Y0W0H"), true);
    EXPECT_EQ(cfg.m_roiX, 10);
    EXPECT_EQ(cfg.m_roiWidth, 640);
    EXPECT_EQ(cfg.m_roiHeight, 480);
    EXPECT_EQ(view.messages, (std::vector<std::pair<int, long>>{{kMsgRoiChanged, 0}}));
    // Only two of the four numbers are there, so the region stays at 10 and the view gets no
    // second message.
    cfg.UpdateImageRoi(wxT("IMGROI"), wxT("1X2Y"), true);
    EXPECT_EQ(cfg.m_roiX, 10);
    EXPECT_EQ(view.messages.size(), 1u);
}

namespace {

// Plays the wait dialog. The worker fills result and ranOn, which are plain fields; the test may
// read them only after it has seen done.
class CTestWait : public IPendingWait {
public:
    explicit CTestWait(bool withTask) : hasTask(withTask) {}
    void SetResult(int32_t r) override { result = r; }
    bool HasTask() const override { return hasTask; }
    int32_t RunTask() override {
        ranOn = std::this_thread::get_id();
        return 7;
    }
    // The release store pairs with the acquire load in the test's loop and publishes the fields
    // written before it. The object lives on the test's stack, so the worker must not touch it
    // after this call.
    void SetDone() override { done.store(true, std::memory_order_release); }

    bool hasTask;
    // -1 tells a result that was never set from the 0 given when there is no task.
    int32_t result = -1;
    std::thread::id ranOn;
    std::atomic<bool> done{false};
};

}  // namespace

// A thread calls RunPendingWait over and over, as a worker would, while the test thread puts in
// one wait with a task and one without.
TEST(SaveCfgPendingWait, WorkerRunsTheWaitingTaskAndEmptiesTheSlot) {
    CSaveCfg cfg(nullptr);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) {
            // Sleeps only when the slot was empty, so the thread does not spin while idle.
            if (!cfg.RunPendingWait()) platform::SleepMs(1);
        }
    });
    for (bool withTask : {true, false}) {
        SCOPED_TRACE(withTask);
        CTestWait wait(withTask);
        cfg.SetPendingWait(&wait);
        // The wait is bounded to two seconds, so a worker that never finishes fails the test and
        // does not hang it.
        const uint32_t start = platform::GetTickMs();
        while (!wait.done.load(std::memory_order_acquire) && platform::GetTickMs() - start < 2000) platform::SleepMs(1);
        ASSERT_TRUE(wait.done.load());
        EXPECT_EQ(wait.result, withTask ? 7 : 0);
        // Read right after done is seen, so the slot has to be emptied before SetDone is called.
        EXPECT_EQ(cfg.GetPendingWait(), nullptr);
        if (withTask) {
            EXPECT_EQ(wait.ranOn, worker.get_id());
        }
    }
    // The flag must be set before the join, or the worker's loop would never end.
    stop = true;
    worker.join();
    // With the worker gone this runs on the test's own thread and finds the slot empty.
    EXPECT_FALSE(cfg.RunPendingWait());
}
