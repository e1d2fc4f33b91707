#pragma once
// The rules of the plain value rows, without windows: the crop-distance ranges,
// slider positions, date values and the IPv4 fields.
#include <wx/string.h>

#include <array>
#include <optional>

// CADATP, CADABT, CADALF and CADARG take their maximum from the image size and
// the aiming position (minimum 0): false for other commands.
bool CropDistanceMaximum(const wxString& command, int imageWidth, int imageHeight, int aimX, int aimY,
                         int& maximum);

// The slider position of a value: its number (0 when it is none) within the range.
int SliderPositionFor(const wxString& value, int minimum, int maximum);

// "%04d-%02d-%02d" of a date (month 1-12).
wxString FormatDateValue(int year, int month, int day);

// What an IPv4 row shows of a value and what it writes back. A part that is a
// number of at most 255 shows as that number; any other part (too large, not a
// number) shows as an empty field and, while the user leaves that field alone,
// is written back as the device holds it, so that editing one part never
// changes another. A missing part is written as 0 once another is edited.
class CIpv4Fields {
public:
    void Show(const wxString& value);
    const std::array<wxString, 4>& Shown() const { return m_shown; }
    bool IsRepresentable(int i) const { return m_representable[i]; }
    bool IsAddress() const;
    // The value to write for the fields as the user left them; nothing when
    // they are as shown.
    std::optional<wxString> Compose(const std::array<wxString, 4>& fields) const;

private:
    std::array<wxString, 4> m_shown;
    std::array<wxString, 4> m_original;
    std::array<bool, 4> m_representable{};
};
