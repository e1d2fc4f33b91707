// The scanner simulator's side of the trigger and extended read tests.
#include "sim/ScannerSim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

std::string Reply(char mode, const std::string& name, const std::string& value, char status) {
    std::string reply{kSTX, kSOH, '0', '0', '0', '0', mode};
    return reply + name + value + status + ';' + kETX;
}

// The number before the tag letter `tag` in a value such as "0A3B50C"; -1 when none.
int TaggedNumber(const std::string& value, char tag) {
    // Walks back from the first `tag` over the digits before it: for "0A3B50C" and 'C' the tag is
    // at 6, the digits start at 4, and the result is 50. A tag with no digit right before it gives
    // -1 too.
    const size_t at = value.find(tag);
    if (at == std::string::npos) return -1;
    size_t from = at;
    while (from > 0 && value[from - 1] >= '0' && value[from - 1] <= '9') --from;
    return from == at ? -1 : std::atoi(value.substr(from, at - from).c_str());
}

// Noise that never forms a packet marker or a reply header.
std::string Noise(uint64_t offset, size_t n) {
    std::string bytes(n, '\0');
    // The bytes depend only on the offset and length, so a block can be made again; the unsigned
    // arithmetic wraps by design.
    uint64_t x = offset * 6364136223846793005ULL + 1442695040888963407ULL;
    for (char& c : bytes) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        uint8_t b = static_cast<uint8_t>(x >> 56);
        if (b == 'K' || b == 'k' || b == kSTX) b = '.';
        c = static_cast<char>(b);
    }
    return bytes;
}

}  // namespace

// Any nonzero result gives one list entry whose code is the hexadecimal of "1234"; zero gives an
// empty entry, and timeMs is then ignored. The format takes endFlag before timeMs, the reverse of
// the parameters.
std::string ScannerSim::ReadTestPacket(int result, int timeMs, int endFlag) {
    char json[400];
    if (result)
        std::snprintf(json, sizeof json,
                      R"({"result":1,"endFlag":%d,"list":[{"len":4,"c_q":88,"ppm":40,"d_t":%d,"l_id":0,)"
                      R"("c_id":8,"ai":-1,"code":"31323334"}],)"
                      R"("CodeQualitySt":{"ISO15416":{"cALL":3,"cQZ":4},"ISO15415":{"cALL":2},"ISO29158":{"cALL":4}}})",
                      endFlag, timeMs);
    else
        std::snprintf(json, sizeof json, R"({"result":0,"endFlag":%d,"list":[{"len":0,"c_q":0,"c_id":0}]})", endFlag);
    return NetFrame(0xFF, 0x01, json);
}

void ScannerSim::SetReadTestProfile(const ReadTestProfile& profile) {
    std::lock_guard<std::mutex> lock(lock_);
    readTest_ = profile;
    // NextReadTestRead takes the read number modulo the size of this list, so an empty one would
    // divide by zero.
    if (readTest_.results.empty()) readTest_.results = {1};
}

// The packets of the next read, counted as sent.
std::string ScannerSim::NextReadTestRead() {
    ReadTestProfile p;
    {
        std::lock_guard<std::mutex> lock(lock_);
        p = readTest_;
    }
    const int k = readTestReads_;
    // The results repeat in turn: with {1, 0}, reads 0, 2 and 4 succeed and reads 1 and 3 fail.
    // The time cycles from 10 to 16 ms.
    const int result = p.results[static_cast<size_t>(k) % p.results.size()] ? 1 : 0;
    const int timeMs = 10 + k % 7;
    std::string bytes;
    if (p.badPackets) {
        std::string broken = ReadTestPacket(result, timeMs);
        // The damaged copy goes ahead of the good packet and is not counted, so the totals cover
        // only the intact packets.
        broken[6] = static_cast<char>(0xFE);
        bytes += broken;
    }
    bytes += ReadTestPacket(result, timeMs);
    ++readTestReads_;
    if (result) {
        ++readTestSuccesses_;
        readTestTimeSum_ += timeMs;
    }
    return bytes;
}

// Ends the extended thread and waits for it, which can take a whole interval because the flag is
// only looked at between reads. Callers must not hold lock_: the thread takes it in
// NextReadTestRead, and the join would never return.
void ScannerSim::StopExtendedReads() {
    // Serving threads and Stop() may both end the reads.
    std::lock_guard<std::mutex> guard(extendedLock_);
    extendedStop_ = true;
    if (extendedThread_.joinable()) extendedThread_.join();
    // Cleared again, or the next thread would end before its first read.
    extendedStop_ = false;
}

// Returns true when the command was answered here and false when it was not. The body is a mode
// character, a six-letter name and a value with an optional ';': "@TESSEN1;" gives mode '@', name
// "TESSEN" and value "1".
bool ScannerSim::AnswerReadTest(Link& link, const std::string& frame) {
    const std::string body = FrameBody(frame);
    if (body.size() < 8 || (body[0] != '@' && body[0] != '#')) return false;
    const std::string name = body.substr(1, 6);
    std::string value = body.substr(7);
    if (!value.empty() && value.back() == ';') value.pop_back();
    const char mode = body[0];
    // Support queries ("TESSRN*") belong to the command table.
    if (value == "*" && name != "TESQST") return false;
    ReadTestProfile p;
    bool armed;
    {
        std::lock_guard<std::mutex> lock(lock_);
        p = readTest_;
        armed = extendedArmed_;
    }

    if (name == "SCNITG") {
        const bool start = value == "1";
        // A start is answered with the profile's triggerWait in place of the "1" that was sent;
        // other values are echoed.
        SendReply(link, Reply(mode, name, start ? p.triggerWait : value, kACK));
        if (!start || p.silent) return true;
        // Noise goes out in blocks of at most 64 KiB, so 100000 bytes become 65536 and 34464. The
        // offset seeds each block.
        for (uint64_t sent = 0; sent < p.noiseBytes;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(64 * 1024, p.noiseBytes - sent));
            PushReadTestBytes(Noise(sent, n));
            sent += n;
            readTestNoise_ += n;
        }
        std::string reads;
        for (int i = 0; i < p.readsPerTrigger; ++i) reads += NextReadTestRead();
        // The closing packet has endFlag 1 and does not count as a read.
        if (p.endPacketAfterTrigger) reads += ReadTestPacket(0, 0, 1);
        PushReadTestBytes(reads);
        return true;
    }
    if (name == "TESSRN") {
        if (p.refuseExtendedStart) {
            SendReply(link, Reply(mode, name, value, kNAK));
            return true;
        }
        // The old thread must be gone before the count and extendedDone_ are reset, or it would go
        // on adding to the new run.
        StopExtendedReads();
        {
            std::lock_guard<std::mutex> lock(lock_);
            extendedArmed_ = true;
            // "0A3B50C" asks for 50 reads; without a C number the -1 becomes 0, and no reads
            // follow.
            extendedCount_ = std::max(0, TaggedNumber(value, 'C'));
        }
        extendedDone_ = 0;
        SendReply(link, Reply(mode, name, value, kACK));
        return true;
    }
    // Unless a TESSRN has armed the reads, this command falls through to the final return false.
    if (name == "TESSEN" && armed) {
        SendReply(link, Reply(mode, name, value, kACK));
        if (value == "1") {
            // Assigning to a std::thread that is still joinable ends the program, so the earlier
            // one is joined first. StopExtendedReads takes extendedLock_ itself, which is why the
            // guard comes after it.
            StopExtendedReads();
            int count;
            {
                std::lock_guard<std::mutex> lock(lock_);
                count = extendedCount_;
            }
            std::lock_guard<std::mutex> guard(extendedLock_);
            // count and p are copies, so a later profile leaves this run's interval and silence
            // alone, though NextReadTestRead picks up new results. A silent run still counts its
            // reads.
            extendedThread_ = std::thread([this, count, p] {
                for (int i = 0; i < count && !extendedStop_; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(p.extendedIntervalMs));
                    const std::string read = NextReadTestRead();
                    if (!p.silent) PushReadTestBytes(read);
                    ++extendedDone_;
                }
            });
        } else if (value == "0") {
            StopExtendedReads();
            std::lock_guard<std::mutex> lock(lock_);
            extendedArmed_ = false;
        }
        return true;
    }
    if (name == "TESQST") {
        int count;
        {
            std::lock_guard<std::mutex> lock(lock_);
            count = extendedCount_;
        }
        // "1" means reads are still due, which already holds between arming and the start when the
        // count is above 0.
        SendReply(link, Reply(mode, name, armed && extendedDone_ < count ? "1" : "0", kACK));
        return true;
    }
    return false;
}

}  // namespace sim
