// Pictures for the device's decoder without a device: the BMP intake with files
// of every accepted depth and crafted headers, the sub-protocol frames, and the
// folder walk with hidden folders, link loops, read-only folders and upper-case names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "common/TestEnvironment.h"
#include "imaging/PictureDecode.h"
#include "platform/FileUtil.h"

namespace {

// Writes the lowest byte first by shifting, so the result doesn't depend on the host's byte order:
// 40 becomes 28 00 00 00. It overwrites in place and doesn't grow the vector, so at + 4 must lie
// within it.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A BMP of `bits` per pixel whose pixel (x, y from the top) has grey value
// (x + 2y) & 255, with a 1024-byte palette for 8 bits or less and `height` < 0 for top-down.
std::vector<uint8_t> Bmp(int width, int height, int bits) {
    const int h = height < 0 ? -height : height;
    // Rows are padded to whole 32-bit words: 41 pixels of 16 bits are 656 bits, which rounds up to
    // 21 words or 84 bytes.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    // Four bytes for each of the 2^bits entries: 1024 for 8 bits, 8 for 1 bit.
    const size_t palette = bits <= 8 ? 4u << bits : 0;
    // 54 is the 14-byte file header plus the 40-byte info header; the palette follows directly.
    const size_t offset = 54 + palette;
    std::vector<uint8_t> b(offset + stride * h, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(offset));
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    // The sign is kept in the file, since a negative height is what marks a top-down picture. The
    // compression field at 30 stays 0 from the fill.
    Put32(b, 22, uint32_t(height));
    b[26] = 1;
    b[28] = uint8_t(bits);
    // Palette entry i is the grey i, so an 8-bit index and its grey value are the same number.
    for (size_t i = 0; i < palette / 4; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = uint8_t(i);
    for (int y = 0; y < h; ++y) {
        // With a positive height the file holds the bottom row first, so y = 0 goes to file row h
        // - 1.
        const int fileRow = height < 0 ? y : h - 1 - y;
        uint8_t* row = b.data() + offset + stride * size_t(fileRow);
        for (int x = 0; x < width; ++x) {
            const uint8_t v = uint8_t(x + 2 * y);
            // At 16 bits the grey value takes the low byte and the high byte is 0. Depths below 8
            // get no pixel values and stay all zero.
            if (bits == 8) row[x] = v;
            else if (bits == 16) row[2 * x] = v, row[2 * x + 1] = 0;
            else if (bits >= 24) {
                uint8_t* p = row + size_t(x) * (bits / 8);
                p[0] = p[1] = p[2] = v;  // B, G, R: grey stays itself
            }
        }
    }
    return b;
}

// x counts bytes, not pixels; for a 16-bit picture the caller has to double it.
uint8_t At(const DevicePicture& p, int x, int y) { return p.pixels[size_t(y) * p.stride + size_t(x)]; }

}  // namespace

TEST(PictureIntake, AcceptedDepthsComeTopRowFirst) {
    // devW and devH are the device's frame, the out fields what must come back. 8 and 16 bits keep
    // their depth and size, while 24 and 32 bits become 8-bit grey and are padded up to the frame:
    // 600 x 400 grows to 640 x 480, but 70 x 50 is not cut down to 64 x 48. Strides round up to a
    // multiple of 4, so 70 gives 72 and 37 gives 40.
    struct Case { const char* name; int width, height, bits, devW, devH; int outW, outH, outBits; uint32_t stride; } cases[] = {
        {"8-bit bottom-up", 40, 30, 8, 640, 480, 40, 30, 8, 40},
        {"8-bit top-down", 40, -30, 8, 640, 480, 40, 30, 8, 40},
        {"16-bit", 41, 30, 16, 640, 480, 41, 30, 16, 84},
        {"24-bit 600x400 in a 640x480 frame", 600, 400, 24, 640, 480, 640, 480, 8, 640},
        {"32-bit top-down, larger than the frame", 70, -50, 32, 64, 48, 70, 50, 8, 72},
        {"24-bit odd width", 37, 33, 24, 30, 30, 37, 33, 8, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = Bmp(c.width, c.height, c.bits);
        DevicePicture p;
        ASSERT_TRUE(PrepareDevicePicture(file.data(), file.size(), c.devW, c.devH, p));
        EXPECT_EQ(p.width, c.outW);
        EXPECT_EQ(p.height, c.outH);
        EXPECT_EQ(p.bitsPerPixel, c.outBits);
        EXPECT_EQ(p.stride, c.stride);
        EXPECT_EQ(p.pixels.size(), size_t(c.stride) * c.outH);
        const int h = c.height < 0 ? -c.height : c.height;
        // 600 x 400 in a frame 480 high gives 80, so the picture's first row is row 80 of the
        // output. Without padding this is 0.
        const int top = c.outH - h;  // converted pictures sit in the lower left corner
        // A 16-bit result still has two bytes per pixel, and the low one holds the grey: pixel 40
        // is read at byte 80.
        const int bytes = c.bits == 16 ? 2 : 1;
        for (int y : {0, h / 2, h - 1})
            for (int x : {0, c.width / 2, c.width - 1})
                EXPECT_EQ(At(p, x * bytes, top + y), uint8_t(x + 2 * y)) << x << "," << y;
        if (c.outW > c.width) {
            EXPECT_EQ(At(p, c.outW - 1, c.outH - 1), 0);  // black margin at the right
        }
        if (top > 0) {
            EXPECT_EQ(At(p, 0, 0), 0);  // and at the top
        }
    }
}

TEST(PictureIntake, CraftedFilesAreRefused) {
    const std::vector<uint8_t> good = Bmp(40, 30, 8);
    // Each entry spoils one property of the good file, apart from the 1-bit one, which replaces
    // it. The good file has 1078 bytes before its pixels, so 1077 is one byte short of that. 65536
    // is the first width that 16 bits can't hold, and 0x80000000 is the 32-bit height that has no
    // positive counterpart.
    struct Case { const char* name; std::function<void(std::vector<uint8_t>&)> craft; } cases[] = {
        {"1-bit", [](std::vector<uint8_t>& b) { b = Bmp(400, 30, 1); }},
        {"shorter than the grey header", [](std::vector<uint8_t>& b) { b.resize(1077); }},
        {"truncated pixels", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"offset past the end", [](std::vector<uint8_t>& b) { Put32(b, 10, uint32_t(b.size() + 4)); }},
        {"offset inside the header", [](std::vector<uint8_t>& b) { Put32(b, 10, 20); }},
        {"huge width", [](std::vector<uint8_t>& b) { Put32(b, 18, 0x7FFFFFFF); }},
        {"width beyond 16 bits", [](std::vector<uint8_t>& b) { Put32(b, 18, 65536); }},
        {"zero height", [](std::vector<uint8_t>& b) { Put32(b, 22, 0); }},
        {"most negative height", [](std::vector<uint8_t>& b) { Put32(b, 22, 0x80000000u); }},
        {"compressed", [](std::vector<uint8_t>& b) { Put32(b, 30, 1); }},
        {"info header too large", [](std::vector<uint8_t>& b) { Put32(b, 14, 0xFFFFFFF0u); }},
        {"not BM", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the damage doesn't add up.
        std::vector<uint8_t> file = good;
        c.craft(file);
        DevicePicture p;
        EXPECT_FALSE(PrepareDevicePicture(file.data(), file.size(), 640, 480, p));
    }
}

TEST(PictureIntake, Frames) {
    EXPECT_EQ(PictureStartFrame(), (std::vector<uint8_t>{0x1B, 0x99, 0x00}));
    // Size, width and height follow the three leading bytes, lowest byte first: 307200 is
    // 0x0004B000, 640 is 0x0280 and 480 is 0x01E0. The size takes four bytes, the other two take
    // two each.
    EXPECT_EQ(PictureHeaderFrame(307200, 640, 480),
              (std::vector<uint8_t>{0x1B, 0x99, 0x01, 0x00, 0xB0, 0x04, 0x00, 0x80, 0x02, 0xE0, 0x01}));
    EXPECT_EQ(PictureDecodeFrame(), (std::vector<uint8_t>{0x1B, 0x99, 0x02}));
    EXPECT_EQ(PictureAckFrame(), (std::vector<uint8_t>{0x06}));
    EXPECT_EQ(PictureTimeFrame(), (std::vector<uint8_t>{0x1B, 0x99, 0x04}));
    const uint8_t le[] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(ReadLe32(le), 0x12345678u);
}

TEST(PictureIntake, FolderWalk) {
    const std::string root = testenv::MakeTempDir("pictures");
    for (const char* dir : {"a", "a/deep", ".hidden", "readonly", "b"}) platform::MakeDirectories(root + "/" + dir);
    for (const char* file : {"one.bmp", "TWO.BMP", "three.Bmp", "notes.txt", "a/four.bmp", "a/deep/five.bmp",
                             ".hidden/six.bmp", "readonly/seven.bmp", "b/x.bmp.txt"})
        platform::WriteFileAtomically(root + "/" + file, "x");
    // A folder whose name ends like a picture: it has to appear among the folders and not among
    // the files.
    platform::MakeDirectories(root + "/folder.bmp");
    // Points back to its own ancestor, so a walk that followed links would go round in circles.
    // The second link would make everything under a appear twice.
    ASSERT_EQ(symlink((root + "/a").c_str(), (root + "/a/deep/loop").c_str()), 0);
    ASSERT_EQ(symlink((root + "/a").c_str(), (root + "/link").c_str()), 0);
    // Reading and entering stay allowed, only writing is taken away, and the walk must still list
    // the folder. This comes after the files are written, because creating seven.bmp in it needs
    // write permission.
    ASSERT_EQ(chmod((root + "/readonly").c_str(), 0555), 0);
    const wxString base = wxString::FromUTF8(root.c_str());

    std::vector<wxString> folders;
    CollectSubfolders(base, folders);
    std::vector<wxString> names;
    // Cutting off the base leaves paths that don't depend on where the temporary folder is.
    for (const wxString& f : folders) names.push_back(f.Mid(base.length()));
    // The order is part of the check: a folder comes right before its subfolders, and each path
    // ends in a slash. The base itself is not in the list, nor are the hidden folder and the
    // links.
    EXPECT_EQ(names, (std::vector<wxString>{wxT("/a/"), wxT("/a/deep/"), wxT("/b/"), wxT("/folder.bmp/"),
                                            wxT("/readonly/")}));

    names.clear();
    for (const wxString& f : CollectPictureFiles(base)) names.push_back(f.Mid(base.length()));
    // The base's own files come first, then those of each folder in walk order. Upper case sorts
    // before lower case, which puts TWO.BMP ahead of one.bmp. The ending counts in any of the
    // cases used here, but b/x.bmp.txt is not a picture.
    EXPECT_EQ(names, (std::vector<wxString>{wxT("/TWO.BMP"), wxT("/one.bmp"), wxT("/three.Bmp"), wxT("/a/four.bmp"),
                                            wxT("/a/deep/five.bmp"), wxT("/readonly/seven.bmp")}));
    // Deleting seven.bmp needs write permission on its folder, so the mode is restored for a later
    // removal of the tree.
    chmod((root + "/readonly").c_str(), 0755);
}
