/*
 * Paints a grey test picture with a QR code in the middle and serves it as a scanner's image
 * replies. Install registers the image settings with the simulator and hooks in a responder, which
 * passes each frame's body to Reply. Reply parses the command, crops or shrinks the picture,
 * encodes it and wraps it with its length and, for triggered images, a description of the code.
 * The responder holds a plain pointer to the device, so the device must outlive its use. lock_
 * guards the last image and the served counts.
 */
#include "sim/images/SimImageDevice.h"

#include <zint.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include <cstdio>
#include <cstring>

namespace sim {

namespace {

constexpr int kModulePixels = 12;  // divisible by every divisor, so codes stay crisp

void EnsureHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The PNG handler stands for the whole set: if the program has already registered it,
        // nothing is added twice.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    });
}

// The QR code's modules (true = dark), without quiet zone.
std::vector<std::vector<bool>> QrModules(const std::string& text) {
    std::vector<std::vector<bool>> rows;
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_QRCODE;
    // Results below 5 are success or warnings, and the symbol is usable. An error leaves the rows
    // empty, and the constructor then paints a plain white square.
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.data()), int(text.size())) < 5) {
        for (int r = 0; r < z->rows; ++r) {
            rows.emplace_back();
            // zint packs eight modules into a byte, lowest bit first: column 10 is bit 2 of byte
            // 1.
            for (int c = 0; c < z->width; ++c) rows.back().push_back(((z->encoded_data[r][c >> 3] >> (c & 7)) & 1) != 0);
        }
    }
    ZBarcode_Delete(z);
    return rows;
}

// Eight upper-case hexadecimal digits: 307200 becomes "0004B000".
std::string Hex8(size_t n) {
    char b[16];
    std::snprintf(b, sizeof b, "%08zX", n);
    return b;
}

}  // namespace

SimImageDevice::SimImageDevice(int width, int height, std::string codeText)
    : width_(width), height_(height), codeText_(std::move(codeText)) {
    picture_.resize(size_t(width_) * size_t(height_));
    // The background pattern runs from 120 to 219, clear of the 0 and 255 used for the code.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) picture_[size_t(y) * width_ + x] = uint8_t(120 + (x * 7 + y * 3) % 100);
    const auto modules = QrModules(codeText_);
    const int n = int(modules.size());
    // Four modules of quiet zone on each side: a 21-module code takes (21 + 8) * 12 = 348 pixels.
    codeSize_ = (n + 8) * kModulePixels;
    // Rounded down to a multiple of 4 so that module edges still fall on sampled pixels when
    // Pixels keeps every second or fourth one. In a width of 640, (640 - 348) / 2 = 146 becomes
    // 144.
    codeLeft_ = ((width_ - codeSize_) / 2) & ~3;
    codeTop_ = ((height_ - codeSize_) / 2) & ~3;
    for (int y = 0; y < codeSize_; ++y)
        for (int x = 0; x < codeSize_; ++x) {
            // Pixels 0 to 47 give -4 to -1, the quiet zone; pixel 48 starts module 0.
            const int mx = x / kModulePixels - 4, my = y / kModulePixels - 4;
            const bool dark = mx >= 0 && my >= 0 && mx < n && my < n && modules[size_t(my)][size_t(mx)];
            const int px = codeLeft_ + x, py = codeTop_ + y;
            if (px >= 0 && py >= 0 && px < width_ && py < height_) picture_[size_t(py) * width_ + px] = dark ? 0 : 255;
        }
}

// bits_ and the IMGGBD setting get the same depth, so the raw pixels that Encode writes agree with
// what the simulator reports.
void SimImageDevice::Install(ScannerSim& sim, int bitsPerPixel) {
    EnsureHandlers();
    bits_ = bitsPerPixel;
    const std::string size = std::to_string(width_) + "W" + std::to_string(height_) + "H";
    for (const SimCommand& c : {SimCommand{"IMGGWH", size, "", "", SimCommand::ReadOnly},
                                SimCommand{"IMGGET", "0", "0", "0|1|3T0-2R0-3F0-3Q0-2I", SimCommand::Ok},
                                SimCommand{"IMGBGT", "", "", "1-3F0-3Q", SimCommand::Ok},
                                SimCommand{"IMGGBD", std::to_string(bitsPerPixel), "", "", SimCommand::ReadOnly},
                                SimCommand{"AMLQRY", std::to_string(width_ / 2) + "W" + std::to_string(height_ / 2) + "H",
                                           "", "", SimCommand::ReadOnly},
                                SimCommand{"AMLADJ", "0T0B0L0R", "", "", SimCommand::ReadOnly},
                                SimCommand{"ACDAUT", "50", "", "", SimCommand::ReadOnly},
                                SimCommand{"ACDRAN", "10W10H", "", "", SimCommand::ReadOnly},
                                SimCommand{"CADENA", "1", "0", "0-7", SimCommand::Ok},
                                SimCommand{"CADLEF", "100", "0", "0-2000", SimCommand::Ok},
                                SimCommand{"CADRIG", "500", "640", "0-2000", SimCommand::Ok},
                                SimCommand{"CADTOP", "80", "0", "0-2000", SimCommand::Ok},
                                SimCommand{"CADBOT", "400", "480", "0-2000", SimCommand::Ok}})
        sim.Engine().SetCommand(c);
    // triggerType_ is read only once here, so it must be set before Install for IMGTGT to be
    // registered.
    if (triggerType_ > 0)
        sim.Engine().SetCommand(SimCommand{"IMGTGT", "", "", std::to_string(triggerType_) + "T", SimCommand::Ok});
    sim.SetImageResponder([this](const std::string& frame, std::string& reply) {
        // Seven header bytes, with the mode at index 6, and one closing byte surround the body; 9
        // is the least that leaves a body byte, and it keeps the subtraction below from wrapping.
        if (frame.size() < 9) return false;
        std::string body = frame.substr(7, frame.size() - 8);
        if (!body.empty() && body.back() == ';') body.pop_back();
        reply = Reply(body, frame[6]);
        // An empty reply means that the command was not understood or the image could not be
        // encoded.
        return !reply.empty();
    });
}

void SimImageDevice::InstallFailedRead(ScannerSim& sim) {
    for (const SimCommand& c : {SimCommand{"NGRENA", "1", "0", "0-1", SimCommand::Ok},
                                SimCommand{"NGRSET", "4E4F52454144", "4E4F52454144", "0-64", SimCommand::Ok},
                                SimCommand{"TSUENA", "1", "0", "0-1", SimCommand::Ok},
                                SimCommand{"TSUSET", "0D0A", "0D0A", "0-8", SimCommand::Ok},
                                SimCommand{"TESTMD", "8", "0", "0-15", SimCommand::Ok}})
        sim.Engine().SetCommand(c);
}

// Clockwise from the top left, quiet zone included. The right and bottom values lie one past the
// last pixel: left 144, top 64 and size 348 give (144,64), (492,64), (492,412), (144,412).
std::vector<std::pair<int, int>> SimImageDevice::CodeCorners() const {
    const int l = codeLeft_, t = codeTop_, r = codeLeft_ + codeSize_, b = codeTop_ + codeSize_;
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

size_t SimImageDevice::TriggerImagesServed() const {
    std::lock_guard<std::mutex> g(lock_);
    return triggerServed_;
}

size_t SimImageDevice::FailedReadImagesServed() const {
    std::lock_guard<std::mutex> g(lock_);
    return failedServed_;
}

// Describes the code in the layout that the trigger type asks for: type 6 is JSON sent as
// hexadecimal, and the others are numbers followed by tag letters. Both carry the code text as
// hexadecimal and the corners from CodeCorners.
std::string SimImageDevice::TriggerInfo(int type) const {
    std::string data;
    // unsigned char matters: a negative char would be widened and print as more than two digits.
    for (unsigned char c : codeText_) {
        char h[3];
        std::snprintf(h, sizeof h, "%02X", c);
        data += h;
    }
    const auto c = CodeCorners();
    auto pair = [&](int i) { return std::to_string(c[size_t(i)].first) + "W" + std::to_string(c[size_t(i)].second) + "H"; };
    if (type == 6) {
        std::string poly;
        for (int i = 0; i < 4; ++i)
        {
            if (i) poly += ',';
            poly += std::to_string(c[size_t(i)].first) + "," + std::to_string(c[size_t(i)].second);
        }
        // Here "len" counts the characters of the text, while the L field of the tagged form below
        // counts hexadecimal digits.
        const std::string json = "{\"dbnnpoly\":[{\"pos\":[" + poly + "]}],\"codeinfo\":[{\"len\":" +
                                 std::to_string(codeText_.size()) + ",\"moduwidth\":" + std::to_string(kModuleSixteenths) +
                                 ",\"quality\":91,\"contrast\":80,\"definition\":70,\"SNR\":30,\"stained\":2,\"ID\":" +
                                 std::to_string(kSymbology) + ",\"time\":" + std::to_string(kTimeMicroseconds) +
                                 ",\"msg\":\"" + data + "\",\"codepoly\":[" + poly + "]}]}";
        std::string hex;
        for (unsigned char ch : json) {
            char h[3];
            std::snprintf(h, sizeof h, "%02X", ch);
            hex += h;
        }
        char n[5];
        // The prefix counts hexadecimal digits, not JSON characters: 400 characters make 800
        // digits and the prefix "0320". The buffer has room for four digits.
        std::snprintf(n, sizeof n, "%04zX", hex.size());
        return n + hex;
    }
    std::string code;
    if (type == 5) code += "80C30X70D2A91Q";
    code += std::to_string(kTimeMicroseconds) + "M" + std::to_string(kSymbology) + "S";
    // Type 2 leaves out the module size and the text. For the text "AB" the end of this part is
    // "4L4142G".
    if (type != 2) code += std::to_string(kModuleSixteenths) + "P" + std::to_string(data.size()) + "L" + data + "G";
    // The outline's corners in the order 1, 2, 4, 3.
    code += pair(0) + "," + pair(1) + "," + pair(3) + "," + pair(2);
    // Inserted last so that it also stands ahead of the extra fields of type 5.
    if (type == 4 || type == 5) code.insert(0, "1N");
    return code;
}

// Keeps the top left pixel of each divisor-by-divisor block without averaging, so the code stays
// pure black and white. Rows and columns left over by the division are dropped.
std::vector<uint8_t> SimImageDevice::Pixels(int divisor) const {
    const int w = width_ / divisor, h = height_ / divisor;
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = picture_[size_t(y * divisor) * width_ + x * divisor];
    return out;
}

std::string SimImageDevice::LastImageBytes() const {
    std::lock_guard<std::mutex> g(lock_);
    return last_;
}

size_t SimImageDevice::ImagesServed() const {
    std::lock_guard<std::mutex> g(lock_);
    return served_;
}

std::string SimImageDevice::Encode(int format, int quality, const std::vector<uint8_t>& grey, int w, int h) const {
    if (format == 0) {
        // Up to 8 bits a pixel is one byte; anything deeper is sent as ten bits in two bytes, low
        // byte first.
        if (bits_ <= 8) return std::string(grey.begin(), grey.end());
        std::string out;
        out.reserve(grey.size() * 2);
        for (uint8_t v : grey) {
            // Repeating the top two bits at the bottom stretches the full range: 0 stays 0, 128
            // becomes 514 and 255 becomes 1023, where a plain shift would stop at 1020.
            const unsigned ten = (unsigned(v) << 2) | (v >> 6);
            out.push_back(char(ten & 0xFF));
            out.push_back(char(ten >> 8));
        }
        return out;
    }
    wxImage image(w, h);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < grey.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey[i];
    wxBitmapType type = wxBITMAP_TYPE_BMP;
    // Without this option wxWidgets writes 24 bits a pixel.
    if (format == 1) image.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_8BPP_GREY);
    if (format == 2) {
        type = wxBITMAP_TYPE_JPEG;
        // Quality 0 to 3 becomes a JPEG quality of 60 to 90.
        image.SetOption(wxIMAGE_OPTION_QUALITY, 60 + 10 * quality);
    }
    if (format == 3) type = wxBITMAP_TYPE_TIFF;
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, type)) return std::string();
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Builds the whole reply for one command, or returns an empty string when the command, its format
// or the encoding fails. The order is header, echoed command, size for IMGBGT, code description
// for IMGTGT, image length, image and closing bytes.
std::string SimImageDevice::Reply(const std::string& body, char mode) {
    int type = 0, ratio = 0, format = 0, quality = 0;
    bool area = false, trigger = false;
    int used = 0;
    // sscanf does not count %n in its result, so used stays 0 unless the 'F' matched too.
    // "IMGGET0T1R2F3Q" gives type 0, ratio 1, format 2 and used 12, which leaves "3Q" for the
    // quality.
    if (std::sscanf(body.c_str(), "IMGGET%dT%dR%dF%n", &type, &ratio, &format, &used) == 3 && used > 0) {
    } else if (std::sscanf(body.c_str(), "IMGTGT%dT%dR%dF%n", &type, &ratio, &format, &used) == 3 && used > 0) {
        trigger = true;
    } else if (std::sscanf(body.c_str(), "IMGBGT%dF%n", &format, &used) == 1 && used > 0) {
        area = true;
    } else {
        return std::string();
    }
    // The quality is optional and stays 0 when no number follows the 'F'.
    std::sscanf(body.c_str() + used, "%dQ", &quality);
    if (format < 0 || format > 3) return std::string();
    // Ratio 1 halves each side and ratio 2 quarters it: 640 by 480 becomes 320 by 240 or 160 by
    // 120. IMGBGT has no ratio and is cut at full size.
    const int divisor = area ? 1 : ratio == 1 ? 2 : ratio == 2 ? 4 : 1;
    std::vector<uint8_t> grey;
    int w = width_ / divisor, h = height_ / divisor;
    if (area) {
        // The cut is the code's square with its quiet zone, so both sides are codeSize_.
        w = h = codeSize_;
        grey.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) grey[size_t(y) * w + x] = picture_[size_t(codeTop_ + y) * width_ + codeLeft_ + x];
    } else {
        grey = Pixels(divisor);
    }
    const std::string image = Encode(format, quality, grey, w, h);
    if (image.empty()) return std::string();
    std::string echo = body;
    // The broken_ modes damage the reply on purpose. This one doubles the first digit after the
    // name, so "IMGGET0T" is echoed as "IMGGET00T".
    if (broken_ == Broken::ExtraEchoDigit) echo.insert(6, 1, echo[6]);
    std::string reply{kSTX, kSOH, '0', '0', '0', '0', mode};
    reply += echo;
    if (area) reply += std::to_string(w) + "W" + std::to_string(h) + (broken_ == Broken::NoH ? "" : "H");
    if (trigger) reply += TriggerInfo(type);
    // The length covers the image alone, not the closing bytes. ShortLength announces 100 bytes
    // more than are sent.
    reply += Hex8(image.size() + (broken_ == Broken::ShortLength ? 100 : 0));
    reply += image;
    reply += std::string{kACK, ';', kETX};
    // Taken only after the slow encoding, and just for the shared record, so readers of the counts
    // do not wait for an image to be built.
    std::lock_guard<std::mutex> g(lock_);
    last_ = image;
    ++served_;
    if (trigger) ++triggerServed_;
    else if (!area && type == 4) ++failedServed_;
    return reply;
}

}  // namespace sim
