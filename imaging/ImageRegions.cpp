#include "imaging/ImageRegions.h"

#include <algorithm>

#include "shell/Parse.h"

AutoCropSquare ReadAutoCropAnswer(const std::vector<std::pair<wxString, wxString>>& ackItems) {
    AutoCropSquare s;
    int counted = 0;
    for (const auto& [name, value] : ackItems) {
        if (name == wxT("ACDAUT")) {
            s.halfSize = int(LeadingDecimal(value));
            ++counted;
        } else if (name == wxT("ACDRAN")) {
            const CParse parse(value, 0);
            int x = 0, y = 0;
            if (parse.GetInt(wxT("W"), x) && parse.GetInt(wxT("H"), y)) {
                s.centreX = x;
                s.centreY = y;
                ++counted;
            }
        }
    }
    s.supported = counted == 2 || counted == 4;
    return s;
}

bool AutoCropRect(const AutoCropSquare& s, int imageWidth, int imageHeight, OverlayRect& r) {
    if (!s.supported || imageWidth < 1 || imageHeight < 1) return false;
    r.left = std::max(s.centreX - s.halfSize, 0);
    r.top = std::max(s.centreY - s.halfSize, 0);
    r.right = std::min(imageWidth, r.left + 2 * s.halfSize);
    r.bottom = std::min(imageHeight, r.top + 2 * s.halfSize);
    return true;
}

wxString ImageRoiFromArea(int left, int right, int top, int bottom, const ImageRoiInput& in) {
    const int x1 = in.originX + in.width * left / 100;
    const int x2 = in.originX + in.width * right / 100;
    int width = x2 - x1;
    if (width % 16) width += 16 - width % 16;
    const int y1 = in.originY + in.height * top / 100;
    int height = in.height * bottom / 100 - in.height * top / 100;
    if (height % 4) height += 4 - height % 4;
    const int x = x1 + width > in.sensorWidth ? in.sensorWidth - width : x1;
    const int y = y1 + height > in.sensorHeight ? in.sensorHeight - height : y1;
    return wxString::Format(wxT("%dX%dY%dW%dH"), x, y, width, height);
}

wxString RegionValueText(int value) { return wxString::Format(wxT("%d"), std::max(value, 0)); }

int PlayBarWidth(const PlayBarState& s) {
    if (!s.unfolded) return kFoldButtonWidth + 2 * kPlayBarGap - 1;
    int n = (s.playStop ? 1 : 0) + (s.getImage ? 1 : 0) + (s.trigger ? 1 : 0) + (s.region && s.regionVisible ? 1 : 0);
    if (!s.running) n += (s.crop ? 1 : 0) + (s.autoFocus ? 1 : 0) + 2;
    return (n + 4) * (kPlayBarGap + kPlayButtonSize) + kFoldButtonWidth + 2 * kPlayBarGap;
}

int PlayBarLeft(const PlayBarState& s, int parentWidth) {
    const int w = PlayBarWidth(s);
    return s.unfolded ? (parentWidth - w) / 2 : parentWidth - w - 2;
}

bool AllLabelsChecked(const std::vector<uint32_t>& states) {
    return std::all_of(states.begin(), states.end(), [](uint32_t v) { return v != 0; });
}

bool AfterLabelCheckChange(std::vector<uint32_t>& states, int selected) {
    const bool none = std::none_of(states.begin(), states.end(), [](uint32_t v) { return v != 0; });
    if (none && selected >= 0 && size_t(selected) < states.size()) states[size_t(selected)] = 1;
    return AllLabelsChecked(states);
}
