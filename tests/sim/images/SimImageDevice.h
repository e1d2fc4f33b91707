#pragma once
// The camera of the simulated scanner. Installed on a ScannerSim it describes its
// images (IMGGWH, the IMGGET and IMGBGT descriptors, IMGGBD, the aiming and
// auto-crop answers, the crop values) and answers "IMGGET<t>T<r>R<f>F[<q>Q][<i>I]"
// and "IMGBGT<f>F[<q>Q]" with the echo of the request, W and H for area images,
// eight hexadecimal length digits and the bytes: raw 8-bit or 10-bit samples, BMP,
// JPEG or TIFF of the picture at the ratio's size. The picture is a grey gradient
// with a QR code of the device's code text; the area image is the code's square.
// With a trigger-image type it also answers "IMGTGT^" and the trigger image
// "IMGTGT<t>T<r>R<f>F[<q>Q]", whose decode information (tagged for types 1 to 5,
// hexadecimal JSON for type 6) describes the code it drew.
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
    // The trigger-image type the device reports (2 to 6); call before Install.
    void SetTriggerType(int type) { triggerType_ = type; }
    // The failed-read settings: NGRENA 1, NGRSET NOREAD, TSUENA 1, TSUSET CR LF.
    static void InstallFailedRead(ScannerSim& sim);
    // The code's corners in full-image pixels: top left, top right, bottom right, bottom left.
    std::vector<std::pair<int, int>> CodeCorners() const;
    static constexpr int kSymbology = 32;
    static constexpr int kTimeMicroseconds = 1234;
    static constexpr int kModuleSixteenths = 192;
    // Served trigger images, and images of the failed-read kind (type 4 of IMGGET).
    size_t TriggerImagesServed() const;
    size_t FailedReadImagesServed() const;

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
    std::string TriggerInfo(int type) const;
    std::string Encode(int format, int quality, const std::vector<uint8_t>& grey, int w, int h) const;

    int width_, height_;
    std::string codeText_;
    int bits_ = 8;
    Broken broken_ = Broken::None;
    std::vector<uint8_t> picture_;
    int codeLeft_ = 0, codeTop_ = 0, codeSize_ = 0;
    mutable std::mutex lock_;
    std::string last_;
    size_t served_ = 0, triggerServed_ = 0, failedServed_ = 0;
    int triggerType_ = 0;
};

}  // namespace sim
