#include "controls/model/PlainValueRules.h"

#include <algorithm>

bool CropDistanceMaximum(const wxString& command, int imageWidth, int imageHeight, int aimX, int aimY,
                         int& maximum) {
    if (command == wxT("CADATP")) maximum = aimY;
    else if (command == wxT("CADABT")) maximum = std::max(imageHeight - aimY, 0);
    else if (command == wxT("CADALF")) maximum = std::max(aimX, 0);
    else if (command == wxT("CADARG")) maximum = std::max(imageWidth - aimX, 0);
    else return false;
    return true;
}

int SliderPositionFor(const wxString& value, int minimum, int maximum) {
    long n = 0;
    size_t i = 0;
    bool negative = false;
    if (i < value.length() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    for (; i < value.length() && value[i] >= '0' && value[i] <= '9'; ++i) n = std::min(n * 10 + (value[i].GetValue() - '0'), 100000000L);
    if (negative) n = -n;
    return static_cast<int>(std::clamp<long>(n, std::min(minimum, maximum), std::max(minimum, maximum)));
}

wxString FormatDateValue(int year, int month, int day) { return wxString::Format(wxT("%04d-%02d-%02d"), year, month, day); }
