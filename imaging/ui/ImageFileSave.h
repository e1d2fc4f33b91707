#pragma once
// Saving images in the image folder: failed-read images in their burst folder,
// others beside them, named after the time and the decoded data, in the format of
// the tool settings.
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>
#include <mutex>
#include <vector>

#include "shell/ToolSettings.h"

// The tool settings as the program holds them (read from zeph.ini when no text
// table is active).
ToolSettings CurrentToolSettings();

// Saves `image`; true with the written path in `savedPath`. False without an
// image, with 1 GiB or less free in the image folder, beyond the failed-read
// limit, or when the file cannot be written (an older file stays whole).
bool SaveImageFile(bool failedRead, const wxString& data, wxString* savedPath, const wxImage& image,
                   const ToolSettings& settings);

// An 8-bit grey BMP (1078-byte header with palette, bottom-up rows padded to four
// bytes) of `image`; its size fields are those of the rows written.
std::vector<uint8_t> GreyBmpBytes(const wxImage& image);
