#pragma once
// The images a reader stored of its recent reads: the walk over the items of one
// UIMTAN reply, the information item, the grey BMP file of an image item, its file
// name and the folder it goes into. No window and no device here.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// "OK", "NG", "ROM" for 0, 1, 2; any other code as its decimal number.
wxString ImageResultCodeText(int code);

// Creates every folder along the path ('/' separators), then the path itself;
// true when the path exists as a folder afterwards.
bool CreateDirectoryPath(const wxString& path);

struct StoredImageInfo {
    int code = 0;
    int width = 0;
    int height = 0;
    bool present = false;
};

// Reads the information item's text (ANSI) as JSON: "type" sets the code (0 when
// missing), "w" and "h" the size (each kept when missing). False, and nothing
// changed, when the text is no JSON object.
bool ParseImageInformation(const char* text, size_t length, StoredImageInfo& info);

// Offset of the first item and of the total length in a reply.
constexpr size_t kImageReplyTotalOffset = 13;
constexpr size_t kImageReplyItemsOffset = 17;

// Walks the items of a reply held whole in `reply`. Each image item that follows
// an information item goes to `onImage` with the information; unknown items are
// skipped by their length. False at an item whose length is zero or negative or
// runs past the received bytes, and for a reply too short for its header; true
// when the next item would start at or beyond the total length.
bool WalkImageReply(const uint8_t* reply, size_t length,
                    const std::function<void(const StoredImageInfo&, const uint8_t*, size_t)>& onImage);

// The BMP file of an image item: the grey header, then the rows. Data of exactly
// width x height bytes gets its rows padded to four bytes; data already of the
// padded size is used unchanged. False for any other size (no file is made).
bool BuildStoredImageBmp(const StoredImageInfo& info, const uint8_t* data, size_t size, std::vector<uint8_t>& bmp);

// folder/<result>_<YYYY-MM-DD>_<tick>.bmp
wxString StoredImageFileName(const wxString& folder, int code, int year, int month, int day, uint32_t tick);
