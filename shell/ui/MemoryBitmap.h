#pragma once
// The off-screen bitmap of an owner-drawn window: kept while the window keeps its
// size, made anew when the size changes.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

// Makes `bitmap` the size of `size` (kept when it already is) and selects it into
// `memory`, ready to draw on. Always true.
bool PrepareMemoryBitmap(wxMemoryDC& memory, wxBitmap& bitmap, const wxSize& size);
