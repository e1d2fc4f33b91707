#pragma once
// Trigger images: the request for the image of the device's latest read and the
// reading of its reply, whose decode information comes as tagged text (types 1
// to 5) or as hexadecimal JSON (type 6) between the echoed request and the image.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include <wx/string.h>

#include "imaging/CapturedImage.h"
#include "imaging/CodeInfo.h"
#include "imaging/ImageCapture.h"

// The name of a symbology number (empty when unknown).
using SymbologyNamer = std::function<wxString(int)>;

// "IMGTGT<t>T<r>R<f>F", with "<q>Q" for JPEG.
ImageRequest BuildTriggerImageRequest(const ImageCaptureSettings& settings, int triggerType);

// Decode time in microseconds as the view shows it: "%.3fms" below 1000 µs
// (0 counts as 1), else "%.2fms".
wxString TriggerTimeText(int64_t microseconds);

// Four "<x>W<y>H" pairs, one separator after each of the first three; the text
// lists the outline's corners in the order 1, 2, 4, 3. Characters used up to and
// including the last 'H', or -1.
int ParseCodeCorners(std::string_view text, CodePoint corners[4]);

struct cJSON;
// The "dbnnpoly" and "codeinfo" arrays of a type-6 JSON text.
void ParseDbnnPolygons(const cJSON* array, CapturedImage& target);
void ParseCodeInfo(const cJSON* array, const SymbologyNamer& names, CapturedImage& target);
// Type 6: the JSON text with "dbnnpoly" and "codeinfo"; false when it does not parse.
bool ParseDecodeInfoJson(const wxString& json, const SymbologyNamer& names, CapturedImage& target);

// Where the decode information starts and ends and the image lies in a trigger
// image reply held from its first byte, and the records it carries. False on any
// field that does not read, a missing "G", or an image beyond the received bytes;
// records already made stay in `target`.
bool ParseTriggerImageReply(const uint8_t* bytes, size_t count, const ImageRequest& request, int triggerType,
                            int imageWidth, int imageHeight, const SymbologyNamer& names, CapturedImage& target,
                            ImageReplyView& view);
