#pragma once
// The rules of the plain value rows, without windows: the crop-distance ranges,
// slider positions and date values.
#include <wx/string.h>

// CADATP, CADABT, CADALF and CADARG take their maximum from the image size and
// the aiming position (minimum 0): false for other commands.
bool CropDistanceMaximum(const wxString& command, int imageWidth, int imageHeight, int aimX, int aimY,
                         int& maximum);

// The slider position of a value: its number (0 when it is none) within the range.
int SliderPositionFor(const wxString& value, int minimum, int maximum);

// "%04d-%02d-%02d" of a date (month 1-12).
wxString FormatDateValue(int year, int month, int day);
