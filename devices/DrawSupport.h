#pragma once
// Small drawing helpers shared by the device list's owner-drawn windows.
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>

class wxBitmap;
class wxWindow;

// A COLORREF value (0x00BBGGRR) as a colour.
inline wxColour FromColorRef(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// A picture of the Images folder by file name (a full path is taken as it is);
// null when it cannot be read.
const wxImage* ProgramPicture(const wxString& nameOrPath);
// `rows` rows of `picture` from `fromRow` stretched into the rectangle.
void DrawPictureRows(wxDC& dc, const wxImage& picture, int fromRow, int rows, const wxRect& to);
// A picture stretched into the rectangle.
void DrawPictureStretched(wxDC& dc, const wxImage& picture, const wxRect& to);
// A skinned scroll thumb: top and bottom 20 rows kept, the middle stretched from
// rows 20 .. 20+middleRows; short thumbs from rows 10 .. 10+middleRows.
void DrawScrollThumb(wxDC& dc, const wxImage& picture, const wxRect& thumb, int middleRows, int minForSlices);
// Paints a window through its back buffer (remade when the client size changes)
// and copies the finished picture to the screen in one transfer.
void PaintBuffered(wxWindow* window, wxBitmap& back, const std::function<void(wxDC& dc, const wxSize& size)>& render);
