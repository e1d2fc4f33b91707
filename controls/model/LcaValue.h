#pragma once
// The signal-output value of the reading events: one on/off switch per event
// the device offers, each state before its tag letter ("1S0F"), without windows.
#include <wx/string.h>

#include <array>

struct LcaEventInfo {
    const wchar_t* tag;
    const wchar_t* captionKey;
    const wchar_t* caption;
    int switchId;
    int captionId;
};

// The eight events in their fixed order (E B P N S F R D).
const std::array<LcaEventInfo, 8>& LcaEvents();

using LcaFlags = std::array<bool, 8>;

// The events whose tag carries a range of exactly two numbers ("0-1S0-1F");
// `onValues`/`offValues` get each offered event's maximum and minimum.
LcaFlags ParseLcaRanges(const wxString& rangeText, std::array<int, 8>* offValues = nullptr,
                        std::array<int, 8>* onValues = nullptr);

// The switch states a value shows: on exactly where the tag's text is "1".
LcaFlags ReadLcaStates(const wxString& value);

// "%d%s" of each present event's state, in the fixed order.
wxString ComposeLcaValue(const LcaFlags& present, const LcaFlags& on);
