/*
 * Plays the receiving end of pictures sent to a scanner. Raw input reaches Handle through the
 * simulator's raw handler, gathers in one buffer and is walked as a small state machine: a header
 * opens a new picture, the bytes after it fill that picture, and a decode frame runs ZXing over
 * the latest one. The decoded text is then held back until the peer acknowledges its length.
 * Handle and the public accessors share one mutex, so a test may read pictures and steps while
 * input is still arriving.
 */
#include "sim/images/SimPictureDecoder.h"

#include <ReadBarcode.h>

#include <chrono>

namespace sim {

namespace {

std::string Le32(uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

// Walks from the highest byte down, so the bytes 80 02 give 0x0280 = 640. It checks no bounds; the
// caller must hold all the bytes first.
uint32_t ReadLe(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
    return v;
}

}  // namespace

void SimPictureDecoder::Install(ScannerSim& sim) {
    // The handler keeps a bare pointer to this object, which must therefore outlive the
    // simulator's use of it.
    sim.SetRawHandler([this](std::string& input, std::string& reply) { return Handle(input, reply); });
}

void SimPictureDecoder::SetProfile(Profile p) {
    std::lock_guard<std::mutex> g(lock_);
    profile_ = p;
}

std::vector<SimPictureDecoder::Received> SimPictureDecoder::Pictures() const {
    std::lock_guard<std::mutex> g(lock_);
    return pictures_;
}

std::vector<int> SimPictureDecoder::Steps() const {
    std::lock_guard<std::mutex> g(lock_);
    return steps_;
}

std::string SimPictureDecoder::Decode(const Received& r) const {
    if (r.width < 1 || r.height < 1 || r.pixels.size() < size_t(r.height)) return std::string();
    // Rows may carry padding, so the stride comes from the byte count: 309120 bytes over 480 rows
    // give 644 for a width of 640. The check above keeps the height from being zero here.
    const int stride = int(r.pixels.size() / size_t(r.height));
    if (stride < r.width) return std::string();
    ZXing::ImageView view(r.pixels.data(), r.width, r.height, ZXing::ImageFormat::Lum, stride);
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true));
    if (!result.isValid()) return std::string();
    const ZXing::ByteArray& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

bool SimPictureDecoder::Handle(std::string& input, std::string& reply) {
    std::lock_guard<std::mutex> g(lock_);
    // A lone ACK is claimed only while decoded text waits for one; otherwise it is left to the
    // command reader.
    const bool ours = inPixels_ || !buffer_.empty() || input[0] == '\x1B' || (input[0] == '\x06' && dataPending_);
    if (!ours) return false;
    // Frames may arrive in pieces: the bytes wait here, not in the command reader.
    buffer_ += input;
    input.clear();
    for (;;) {
        std::string& b = buffer_;
        if (b.empty()) break;
        if (inPixels_) {
            // Pixels are taken before any frame test, because a grey value may equal 1B or 06.
            const size_t take = std::min<size_t>(pixelsWanted_, b.size());
            pictures_.back().pixels.insert(pictures_.back().pixels.end(), b.begin(), b.begin() + long(take));
            b.erase(0, take);
            pixelsWanted_ -= uint32_t(take);
            if (pixelsWanted_ > 0) break;
            inPixels_ = false;
            if (profile_ != Profile::NoPixelAnswer) reply += "\x06";
            continue;
        }
        if (b[0] == '\x06' && dataPending_) {
            b.erase(0, 1);
            steps_.push_back(6);
            dataPending_ = false;
            if (profile_ != Profile::NoData) reply += pendingData_;
            continue;
        }
        if (b[0] != '\x1B' || (b.size() >= 2 && uint8_t(b[1]) != 0x99)) {
            input = b;  // not ours: back to the command reader
            b.clear();
            break;
        }
        if (b.size() < 3) break;
        const int op = uint8_t(b[2]);
        // A header frame is 11 bytes: three of prefix, four of size, two each of width and height.
        // The other frames are three.
        if (op == 1 && b.size() < 11) break;
        switch (op) {
        case 0:
            if (profile_ != Profile::NoStartAnswer) reply += "\x06";
            break;
        case 1: {
            Received r;
            r.pixelBytes = ReadLe(b, 3, 4);
            r.width = int(ReadLe(b, 7, 2));
            r.height = int(ReadLe(b, 9, 2));
            pictures_.push_back(r);
            pixelsWanted_ = r.pixelBytes;
            inPixels_ = r.pixelBytes > 0;
            if (profile_ == Profile::HeaderNak) reply += "\x15";
            else if (profile_ != Profile::NoHeaderAnswer) reply += "\x06";
            break;
        }
        case 2: {
            std::string data;
            if (!pictures_.empty()) {
                // Decode must not take the lock, since Handle already holds it and the mutex is
                // not recursive.
                data = Decode(pictures_.back());
                pictures_.back().decoded = data;
            }
            if (profile_ == Profile::ZeroLength) data.clear();
            if (profile_ == Profile::UndecodableData) data = "\x81\x8D\x8F\x90\x9D";
            pendingData_ = data;
            dataPending_ = !data.empty();
            if (profile_ != Profile::NoDecodeAnswer) reply += Le32(uint32_t(data.size()));
            break;
        }
        case 4:
            if (profile_ == Profile::ShortTime) reply += std::string("\x11\x00\x00", 3);
            else if (profile_ != Profile::NoTimeAnswer) reply += Le32(17);
            break;
        default:
            break;
        }
        b.erase(0, op == 1 ? 11 : 3);
        steps_.push_back(op);
    }
    return true;
}

}  // namespace sim
