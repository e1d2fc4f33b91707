#pragma once
// The camera of the simulated scanner. Installed on a ScannerSim it describes its
// images (IMGGWH, the IMGGET and IMGBGT descriptors, IMGGBD, the aiming and
// auto-crop answers, the crop values) and answers "IMGGET<t>T<r>R<f>F[<q>Q][<i>I]"
// and "IMGBGT<f>F[<q>Q]" with the echo of the request, W and H for area images,
// eight hexadecimal length digits and the bytes: raw 8-bit or 10-bit samples, BMP,
// JPEG or TIFF of the picture at the ratio's size. The picture is a grey gradient
// with a QR code of the device's code text; the area image is the code's square.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sim/ScannerSim.h"

namespace sim {

class SimImageDevice {
public:
    enum class Broken { None, ShortLength, ExtraEchoDigit, NoH };

    SimImageDevice(int width = 640, int height = 480, std::string codeText = "VENDRIX-LIVE-31");
    // Adds the image commands to the simulator's table and answers its image requests.
    void Install(ScannerSim& sim, int bitsPerPixel = 8);
    void SetBroken(Broken b) { broken_ = b; }

    const std::string& CodeText() const { return codeText_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Side of the square of the barcode-area image.
    int CodeSize() const { return codeSize_; }
    // The picture's grey pixels (one byte each, top row first) at a divisor.
    std::vector<uint8_t> Pixels(int divisor) const;
    // The raw bytes of the last answered image (what the tool received).
    std::string LastImageBytes() const;
    size_t ImagesServed() const;
    // The reply to one request body (the text between '@' and ';'); empty when it
    // is not an image request.
    std::string Reply(const std::string& body, char mode);

private:
    std::string Encode(int format, int quality, const std::vector<uint8_t>& grey, int w, int h) const;

    int width_, height_;
    std::string codeText_;
    int bits_ = 8;
    Broken broken_ = Broken::None;
    std::vector<uint8_t> picture_;
    int codeLeft_ = 0, codeTop_ = 0, codeSize_ = 0;
    mutable std::mutex lock_;
    std::string last_;
    size_t served_ = 0;
};

}  // namespace sim
