#pragma once
// The decoder side of the simulated scanner for pictures sent from the computer
// (frames starting with 1B 99): start, picture header with ACK, the pixel bytes,
// decode with the 4-byte data length, ACK for the data, and the 4-byte decode
// time. The received grey pixels are decoded with ZXing. A profile makes one
// step go unanswered or answer wrongly.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sim/ScannerSim.h"

namespace sim {

class SimPictureDecoder {
public:
    enum class Profile {
        Normal,
        NoStartAnswer,     // 101
        NoHeaderAnswer,    // 102
        HeaderNak,         // 103
        NoPixelAnswer,     // 104
        NoDecodeAnswer,    // 105
        ZeroLength,        // "Fail!"
        NoData,            // 302
        UndecodableData,   // 303: bytes that are neither UTF-8 nor the ANSI code page
        NoTimeAnswer,      // 201
        ShortTime,         // 202
    };

    // Claims the simulator's raw input (replaces any raw handler).
    void Install(ScannerSim& sim);
    void SetProfile(Profile p);

    struct Received {
        uint32_t pixelBytes = 0;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        std::string decoded;
    };
    std::vector<Received> Pictures() const;
    // Frames seen, as their third byte (0 start, 1 header, 2 decode, 4 time) or 6 for ACK.
    std::vector<int> Steps() const;

private:
    bool Handle(std::string& input, std::string& reply);
    std::string Decode(const Received& r) const;

    mutable std::mutex lock_;
    Profile profile_ = Profile::Normal;
    std::vector<Received> pictures_;
    std::vector<int> steps_;
    uint32_t pixelsWanted_ = 0;
    bool inPixels_ = false;
    std::string buffer_;
    std::string pendingData_;
    bool dataPending_ = false;
};

}  // namespace sim
