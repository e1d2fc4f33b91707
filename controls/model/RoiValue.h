#pragma once
// Region-of-interest values: each number stands before its tag letter, as in
// "0X0Y1280W800H" (start X, start Y, width, height).
#include <wx/string.h>

// True only when X, Y, W and H all have values. Reading stops at the first
// missing tag; the numbers read before it are already stored.
bool ParseRoiValue(const wxString& text, int& x, int& y, int& width, int& height);
