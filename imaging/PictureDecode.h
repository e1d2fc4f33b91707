#pragma once
// Pictures sent from the computer to the device's decoder: the BMP intake (every
// header field checked against the file before use), the 8-bit grey form the
// device decodes, the frames of the picture sub-protocol (1B 99 ..) and the run
// over one picture with its reports; the folder walk that finds the pictures.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

class CQXDeviceDataStream;

// A picture in the form it is sent: rows top to bottom, `stride` bytes each.
struct DevicePicture {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    int bitsPerPixel = 8;
    uint32_t stride = 0;
};

// A BMP file image of 8, 16, 24 or 32 bits per pixel, bottom-up or top-down, made
// ready for a device whose images are deviceWidth x deviceHeight: 8 and 16 bits
// as they stand, 24 and 32 bits as 8-bit grey on a black frame at least the
// device's size, the picture in its lower left corner. False for anything else:
// files shorter than the 1078-byte grey header, other depths, compression, or
// header fields that do not fit the file or the frame's 16-bit sizes.
bool PrepareDevicePicture(const uint8_t* file, size_t size, int deviceWidth, int deviceHeight, DevicePicture& out);

// The frames of the sub-protocol.
std::vector<uint8_t> PictureStartFrame();
std::vector<uint8_t> PictureHeaderFrame(uint32_t pixelBytes, uint16_t width, uint16_t height);
std::vector<uint8_t> PictureDecodeFrame();
std::vector<uint8_t> PictureAckFrame();
std::vector<uint8_t> PictureTimeFrame();
uint32_t ReadLe32(const uint8_t* bytes);

// Where a picture run reports: for each picture its path first (`Begin`), then
// texts, decoded data with its length, and the decode time; `Show` gets the grey
// picture before it is sent.
struct PictureReports {
    std::function<void(const wxString& path)> begin;
    std::function<void(const wxString& text)> text;
    std::function<void(const wxString& data, uint32_t length)> decoded;
    std::function<void(uint32_t milliseconds)> time;
    std::function<void(const DevicePicture& picture, const wxString& path)> show;
};

// One picture through the sub-protocol on `link` (the caller holds the link for
// the whole picture). True when the decoded data and the decode time arrived.
bool SendPictureForDecoding(CQXDeviceDataStream& link, const wxString& path, int deviceWidth, int deviceHeight,
                            const PictureReports& reports);

// Subfolders of `folder`, depth first, each with a trailing '/': hidden folders
// (starting with '.') and links to folders are left out.
void CollectSubfolders(const wxString& folder, std::vector<wxString>& list);
// Files of one folder whose name ends in ".bmp" in any case, sorted by name.
void CollectBmpFiles(std::vector<wxString>& list, const wxString& folder);
// The chosen folder, then its subfolders, and the pictures of each in that order.
std::vector<wxString> CollectPictureFiles(const wxString& folder);
