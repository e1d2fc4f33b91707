/*
 * Converts a BMP file into pixel rows, takes it through the device's decode dialogue, and lists
 * the BMP files below a folder. SendPictureForDecoding loads the file, lets PrepareDevicePicture
 * check and convert it, then sends start frame, header, pixels and decode request, waiting for an
 * answer after each. The decode answer carries the length of the decoded data; an acknowledge goes
 * out before that data is read, and a last frame asks for the time. Each step relies on the one
 * before, and each answer is used before the next exchange begins. CollectPictureFiles works on
 * folders alone and needs no link.
 */
#include "imaging/PictureDecode.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#include "connection/QXDeviceDataStream.h"
#include "platform/CodePage.h"

namespace {

// 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes. The minimum holds
// for every depth: a 10 x 10 picture of 24 bits takes 54 + 320 = 374 bytes and is refused.
constexpr size_t kGreyHeader = 1078;
constexpr uint32_t kMaxSide = 65535;  // the picture header's 16-bit fields

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::string DecodePathUtf8(const wxString& s) { return platform::WideToUtf8(s.ToStdWstring()); }

// An empty file reads successfully and leaves `bytes` empty; the size check in
// PrepareDevicePicture then turns it down.
bool ReadFile(const wxString& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(DecodePathUtf8(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Any bytes in answer, read with the connection's read timeout.
bool Answered(CQXDeviceDataStream& link) {
    PacketList pushed;
    return link.ReadReply(0, &pushed, true, false) && link.ReceivedLength() > 0;
}

bool Write(CQXDeviceDataStream& link, const std::vector<uint8_t>& bytes) {
    return link.WriteChunked(bytes.data(), uint32_t(bytes.size()), true) != 0;
}

}  // namespace

uint32_t ReadLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool PrepareDevicePicture(const uint8_t* file, size_t size, int deviceWidth, int deviceHeight, DevicePicture& out) {
    if (!file || size < kGreyHeader || file[0] != 'B' || file[1] != 'M') return false;
    const uint32_t offset = ReadLe32(file + 10), info = ReadLe32(file + 14);
    // The size check above keeps size - 14 from wrapping, and it also covers the header fields
    // read up to byte 33.
    if (info < 40 || info > size - 14) return false;
    const int32_t width = int32_t(ReadLe32(file + 18)), rawHeight = int32_t(ReadLe32(file + 22));
    const int bits = Le16(file + 28);
    const uint32_t compression = ReadLe32(file + 30);
    // A negative height marks a top-down file and is negated below; INT32_MIN has no positive
    // counterpart, so it must be refused first.
    if (width < 1 || rawHeight == 0 || rawHeight == INT32_MIN) return false;
    const bool topDown = rawHeight < 0;
    const uint32_t w = uint32_t(width), h = uint32_t(topDown ? -rawHeight : rawHeight);
    if (w > kMaxSide || h > kMaxSide) return false;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Plain rows only; bit fields are the usual masks of 16- and 32-bit files.
    if (!(compression == 0 || (compression == 3 && (bits == 16 || bits == 32)))) return false;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, 32
    // bytes. The 64-bit type matters because stride * h can pass 32 bits even with both sides
    // within kMaxSide.
    const uint64_t stride = (uint64_t(w) * uint64_t(bits) + 31) / 32 * 4;
    // The offset is compared with the size before the subtraction, which would otherwise wrap.
    if (offset < 14 + info || offset > size || stride * h > size - offset) return false;
    const uint8_t* rows = file + offset;
    // The file's row that holds picture row `y` (0 = top).
    auto row = [&](uint32_t y) { return rows + stride * (topDown ? y : h - 1 - y); };

    out = DevicePicture();
    // These depths keep the file's own size and stride; the device size plays no part, and the
    // palette is not copied. Just the row order is made top to bottom.
    if (bits == 8 || bits == 16) {
        out.width = int(w), out.height = int(h), out.bitsPerPixel = bits, out.stride = uint32_t(stride);
        out.pixels.resize(size_t(stride * h));
        for (uint32_t y = 0; y < h; ++y) std::memcpy(out.pixels.data() + stride * y, row(y), size_t(stride));
        return true;
    }
    // Each side takes the larger of picture and device, so a 640 x 400 picture for a 752 x 480
    // device gets a 752 x 480 frame. A negative device size counts as 0.
    const uint32_t fw = std::max<uint32_t>(w, uint32_t(std::max(deviceWidth, 0)));
    const uint32_t fh = std::max<uint32_t>(h, uint32_t(std::max(deviceHeight, 0)));
    if (fw > kMaxSide || fh > kMaxSide) return false;
    const uint32_t fstride = (fw + 3) & ~3u;
    out.width = int(fw), out.height = int(fh), out.bitsPerPixel = 8, out.stride = fstride;
    out.pixels.assign(size_t(fstride) * fh, 0);
    const uint32_t step = uint32_t(bits / 8);
    // The picture sits in the frame's lower left corner; the rest stays black.
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* s = row(y);
        // A picture of 100 rows in a frame of 480 fills rows 380 to 479.
        uint8_t* d = out.pixels.data() + size_t(fstride) * (fh - h + y);
        // BMP stores blue, green, red. The weights add up to 256, so white stays 255 after the
        // shift; the fourth byte of 32-bit pixels is skipped by `step`.
        for (uint32_t x = 0; x < w; ++x, s += step) d[x] = uint8_t((s[2] * 77 + s[1] * 151 + s[0] * 28) >> 8);
    }
    return true;
}

std::vector<uint8_t> PictureStartFrame() { return {0x1B, 0x99, 0x00}; }
std::vector<uint8_t> PictureDecodeFrame() { return {0x1B, 0x99, 0x02}; }
std::vector<uint8_t> PictureAckFrame() { return {0x06}; }
std::vector<uint8_t> PictureTimeFrame() { return {0x1B, 0x99, 0x04}; }

// Eleven bytes, with the numbers low byte first: a width of 752 (0x02F0) goes out as F0 02.
std::vector<uint8_t> PictureHeaderFrame(uint32_t pixelBytes, uint16_t width, uint16_t height) {
    std::vector<uint8_t> f{0x1B, 0x99, 0x01};
    PutLe32(f, pixelBytes);
    f.push_back(uint8_t(width)), f.push_back(uint8_t(width >> 8));
    f.push_back(uint8_t(height)), f.push_back(uint8_t(height >> 8));
    return f;
}

bool SendPictureForDecoding(CQXDeviceDataStream& link, const wxString& path, int deviceWidth, int deviceHeight,
                            const PictureReports& r) {
    // Returns false so that a failing step can report and leave in one statement.
    auto say = [&](const wchar_t* text) {
        if (r.text) r.text(text);
        return false;
    };
    std::vector<uint8_t> file;
    // An unreadable file ends the run without any report, not even `begin`.
    if (!ReadFile(path, file)) return false;
    if (r.begin) r.begin(path);
    DevicePicture picture;
    if (!PrepareDevicePicture(file.data(), file.size(), deviceWidth, deviceHeight, picture)) return say(L"Invalid Image!");
    if (r.show) r.show(picture, path);

    if (!Write(link, PictureStartFrame()) || !Answered(link)) return say(L"Send Fail => Error 101!");
    const uint32_t pixelBytes = uint32_t(picture.pixels.size());
    // The casts to 16 bits lose nothing, as PrepareDevicePicture limits both sides to 65535.
    if (!Write(link, PictureHeaderFrame(pixelBytes, uint16_t(picture.width), uint16_t(picture.height))) ||
        !Answered(link))
        return say(L"Send Fail => Error 102!");
    if (link.ReceivedBytes()[0] != 0x06) return say(L"Read Fail => Error 103!");
    if (!Write(link, picture.pixels) || !Answered(link)) return say(L"Send Fail => Error 104!");

    // The decode gets its own read timeout. Both outcomes are kept in variables so that a positive
    // earlier timeout is put back before any return.
    const int32_t previous = link.ReadTimeout();
    link.SetReadTimeout(link.IsNetwork() ? 2000 : 6000);
    const bool decodeSent = Write(link, PictureDecodeFrame());
    const bool decodeAnswered = decodeSent && Answered(link);
    if (previous > 0) link.SetReadTimeout(previous);
    if (!decodeAnswered) return say(L"Send Fail => Error 105!");
    // An answer that is not exactly 4 bytes long counts as length 0 and so as a failed decode.
    const uint32_t length = link.ReceivedLength() == 4 ? ReadLe32(link.ReceivedBytes()) : 0;
    if (length == 0) return say(L"Fail!");

    if (!Write(link, PictureAckFrame())) return say(L"Send Fail => Error 301!");
    // Fewer bytes than announced are no data.
    if (!link.ReadReplyLimited(length) || link.ReceivedLength() < length) return say(L"Send Fail => Error 302!");
    uint32_t characters = 0;
    // Checked on the raw bytes, because valid UTF-8 may itself contain U+FFFD; in other text that
    // character marks a failed conversion.
    const bool utf8 = CQXDeviceDataStream::IsValidUtf8(link.ReceivedBytes(), length);
    const wchar_t* text = link.BytesToWide(link.ReceivedBytes(), length, &characters);
    // Bytes that are neither UTF-8 nor text of the ANSI code page do not convert.
    const bool converted = text && characters > 0 && (utf8 || std::wstring_view(text, characters).find(L'\xFFFD') == std::wstring_view::npos);
    // A failed conversion does not end the dialogue: the time is still requested, and the last
    // return passes the failure on.
    if (!converted) say(L"Send Fail => Error 303!");
    else if (r.decoded) r.decoded(wxString(text, characters), length);

    if (!Write(link, PictureTimeFrame()) || !Answered(link)) return say(L"Send Fail => Error 201!");
    if (link.ReceivedLength() != 4) return say(L"Send Fail => Error 202!");
    if (r.time) r.time(ReadLe32(link.ReceivedBytes()));
    return converted;
}

namespace {

// `folder` with a closing separator, and the names in it in sorted order (none when
// it cannot be read).
std::vector<std::string> SortedNames(const wxString& folder, wxString& base) {
    // Set before the folder is opened, so the caller has a usable base even when no names come
    // back.
    base = folder;
    if (!base.EndsWith(wxT("/")) && !base.EndsWith(wxT("\\"))) base += wxT("/");
    std::vector<std::string> names;
    DIR* dir = opendir(DecodePathUtf8(base).c_str());
    if (!dir) return names;
    while (const dirent* e = readdir(dir)) names.emplace_back(e->d_name);
    closedir(dir);
    // readdir promises no order; sorting the bytes makes runs repeatable, with capitals before
    // small ASCII letters.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void CollectSubfolders(const wxString& folder, std::vector<wxString>& list) {
    wxString base;
    for (const std::string& name : SortedNames(folder, base)) {
        // This also skips "." and "..", which would otherwise make the recursion revisit the same
        // folders.
        if (name.empty() || name[0] == '.') continue;
        const wxString full = base + wxString::FromUTF8(name.c_str());
        struct stat s {};
        // lstat: a link to a folder is not entered, so a link loop ends here.
        if (lstat(DecodePathUtf8(full).c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) continue;
        // A parent is listed before its children: a/, a/b/, c/.
        list.push_back(full + wxT("/"));
        CollectSubfolders(full, list);
    }
}

void CollectBmpFiles(std::vector<wxString>& list, const wxString& folder) {
    wxString base;
    for (const std::string& name : SortedNames(folder, base)) {
        if (name.size() < 4) continue;
        std::string ext = name.substr(name.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext != ".bmp") continue;
        const wxString full = base + wxString::FromUTF8(name.c_str());
        struct stat s {};
        // Unlike the folder walk, stat follows links, so a link to a picture is accepted while a
        // folder named x.bmp is not.
        if (stat(DecodePathUtf8(full).c_str(), &s) != 0 || S_ISDIR(s.st_mode)) continue;
        list.push_back(full);
    }
}

std::vector<wxString> CollectPictureFiles(const wxString& folder) {
    std::vector<wxString> folders;
    wxString first = folder;
    if (!first.EndsWith(wxT("/"))) first += wxT("/");
    folders.push_back(first);
    // Appends behind the chosen folder, which the walk itself does not list.
    CollectSubfolders(folder, folders);
    std::vector<wxString> files;
    for (const wxString& f : folders) CollectBmpFiles(files, f);
    return files;
}
