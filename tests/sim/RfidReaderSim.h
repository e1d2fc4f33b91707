#pragma once
// The RFID reader role of the scanner simulator: its command table
// (commands/rfid/rfid.tbl), a tag population streamed as binary status packets
// at a set pace while an inventory runs, and the faults a test may want.
//
// - "@URFISY<ms>;" (synchronous inventory): acknowledged, then every tag of the
//   population once, one packet per pace, then a stop packet.
// - "@URFIST1;" (the raw start frame is the same request): acknowledged, then the
//   population over and over until "@URFIST0;", which is acknowledged and
//   followed by the stop packet.
// - Action commands given scripted reply values ("URFTKL" -> "0R") answer with
//   them in turn, acknowledged, the last one for as long as it is asked; their
//   query forms ("^", "*", "&") and everything else are answered from the table.
//   The reader comes with replies for antenna detection ("URFAED"), the extended
//   antenna query ("URFAEQ"), the adaptive power procedure ("URFAUP" start,
//   "URFQAP" status, "URFQPR" samples) and reading a tag ("URFTRD").
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/ScannerSim.h"

namespace sim {

struct SimTag {
    std::string epc;  // bytes
    std::string tid;  // bytes; none when empty
    int rssi = -50;
    int antenna = 1;
    uint32_t frequencyKhz = 915250;
    int reads = 1;  // 0: the packet carries no read count
};

class RfidReaderSim : public ScannerSim::FrameHook {
public:
    // What the packets and replies get wrong.
    struct Knobs {
        bool noStop = false;      // no stop packet ends an inventory
        bool silence = false;     // an inventory sends no packet at all
        bool noise = false;       // stray bytes (a false start AA 00) before every packet
        bool badCheck = false;    // every tag packet has a wrong check byte
        bool zeroLength = false;  // an empty packet (L = 0) before every tag packet
        int nakStarts = 0;        // the next n "URFISY" requests are refused (NAK)
        int stopCode = 0;         // 1: the reader stopped for high temperature
    };

    // Installs itself as the simulator's frame hook; the destructor removes it.
    explicit RfidReaderSim(ScannerSim& sim);
    ~RfidReaderSim() override;
    RfidReaderSim(const RfidReaderSim&) = delete;
    RfidReaderSim& operator=(const RfidReaderSim&) = delete;

    // basic.tbl and rfid/rfid.tbl.
    static bool LoadTable(CommandTable& table, std::string* error = nullptr);

    void SetTags(std::vector<SimTag> tags);
    void SetPaceMs(int ms);
    // The first packet of an inventory follows the reply this much later, so that
    // the reply is read on its own as a reader's is (default 100).
    void SetStartDelayMs(int ms);
    void SetKnobs(const Knobs& knobs);
    void SetActionReply(const std::string& command, const std::string& value);
    // Replies given one per request; the last one stays.
    void SetActionReplies(const std::string& command, std::vector<std::string> values);
    // How many requests a scripted command has had (query forms not counted).
    int ActionRequests(const std::string& command) const;

    // One tag's status packet and a stop packet.
    static std::string TagPacket(const SimTag& tag);
    static std::string StopPacket(int code);

    // Inventories started so far (synchronous and asynchronous).
    int InventoriesStarted() const;
    // Waits until the running inventory has sent its last packet (or none runs).
    bool WaitIdle(int timeoutMs) const;

    bool Answer(const std::string& frame, std::string& reply) override;
    void Answered(const std::string& frame) override;

private:
    enum class Pending { None, Sync, Async, Stop };
    void StartStream(bool once);
    void StopStream();
    void JoinStream();  // under streamControl_
    void Stream(bool once);
    std::string Dress(const std::string& packet, bool tag) const;

    ScannerSim& sim_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<SimTag> tags_;
    int paceMs_ = 5;
    int startDelayMs_ = 100;
    Knobs knobs_;
    std::map<std::string, std::vector<std::string>> actionReplies_;
    std::map<std::string, int> actionRequests_;
    Pending pending_ = Pending::None;
    bool streaming_ = false;
    bool stopRequested_ = false;
    int started_ = 0;
    std::mutex streamControl_;  // starting and stopping the stream thread, one at a time
    std::thread stream_;
};

}  // namespace sim
