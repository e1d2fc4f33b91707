#pragma once
// The lit LEDs of an LED picture panel and the setting value they stand for,
// without windows.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <array>
#include <map>
#include <vector>

enum class LedCoding {
    Base,            // (s0 + 2 s1 + 4 s2 + 8 s3) - 1; clicks limited to the allowed values
    BitMask,         // the sum of 2^i over the lit LEDs
    BitMaskExclusive // bit mask; LEDs 8 and 9 exclude LEDs 0 to 7
};

class CLedStates {
public:
    CLedStates(LedCoding coding, int count);

    // number -> display text of the values the device permits (Base only).
    void SetAllowed(std::map<int, wxString> allowed) { m_allowed = std::move(allowed); }
    // From the item's settings list and the device's permitted values.
    void SetAllowedFrom(const wxString& settingsList, const wxString& permitted);
    const std::map<int, wxString>& Allowed() const { return m_allowed; }

    int StateCode() const;
    // Shows a value; a Base value outside 0..14 changes nothing.
    void SetMode(int value);
    bool AllOn() const;
    // The select-all box; true when any LED changed.
    bool SetAllStates(bool on);
    // A click on LED i; true when the value is to be committed.
    bool Toggle(int i);
    // The value to write and its display text (-1 written as 0).
    wxString ValueText() const;
    wxString DisplayText() const;

    bool IsLit(int i) const { return m_lit[i]; }
    // Sets one LED as it is, without the model's rules.
    void SetLit(int i, bool lit) {
        if (i >= 0 && i < m_count) m_lit[static_cast<size_t>(i)] = lit;
    }
    int Count() const { return m_count; }

private:
    LedCoding m_coding;
    int m_count;
    std::array<bool, 16> m_lit{};
    std::map<int, wxString> m_allowed;
};

// True when the point lies inside the polygon (even-odd rule).
bool PointInPolygon(const std::vector<wxPoint>& polygon, const wxPoint& point);
