#include "shell/widgets/SkinLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Look PngMenuLook(const ButtonState& s) {
    if (s.disabled) return Look::Disabled;
    if (s.selectedFlag || (s.focused && (s.pressed || !s.noFocusLook)) || (!s.focused && s.hovering))
        return Look::Selected;
    return Look::Normal;
}

PngFileFace PngFileLook(const ButtonState& s) {
    int hoverInset = (s.hovering || s.pressed) ? 1 : 0;
    if (s.toggleMode) return s.toggled ? PngFileFace{true, true, hoverInset} : PngFileFace{false, false, hoverInset};
    if (s.pressed) return {true, true, 0};
    if (s.hovering) return {true, true, 1};
    return {false, false, 0};
}

FixHeightFace FixHeightLook(const ButtonState& s) {
    if (s.toggled) return {Look::Selected, true, TextTone::Selected, 1};
    if (s.focused && (s.pressed || !s.noFocusLook)) return {Look::Selected, true, TextTone::Selected, 1};
    if (s.focused) return {Look::Normal, false, TextTone::Normal, 0};
    if (s.hovering) return {Look::Selected, true, TextTone::Hover, 0};
    if (s.disabled) return {Look::Disabled, false, TextTone::Normal, 0};
    return {Look::Normal, false, TextTone::Normal, 0};
}

BmpFace BmpLook(const ButtonState& s) {
    if (s.selectedFlag) return {Look::Selected, TextTone::Selected, 2};
    if (s.focused && s.pressed) return {Look::Selected, TextTone::Selected, 2};
    if (s.focused && s.noFocusLook) return {Look::Normal, TextTone::Normal, 0};
    if (s.focused) return {Look::Hover, TextTone::Selected, 0};
    if (s.hovering) return {Look::Hover, TextTone::Hover, 2};
    if (s.disabled) return {Look::Disabled, TextTone::Normal, 0};
    return {Look::Normal, TextTone::Normal, 0};
}

SkinBaseFace SkinBaseLook(const ButtonState& s) {
    SkinBaseFace f{Look::Normal, false};
    if (s.staticLook) {
        f = s.selectedFlag ? SkinBaseFace{Look::Selected, true} : SkinBaseFace{Look::Normal, false};
    } else if (s.selectedFlag) {
        f = {Look::Selected, false};
    } else if (s.pressed || s.hovering) {
        f = {Look::Hover, true};
    } else if (s.disabled) {
        f = {Look::Disabled, false};
    }
    if (s.hovering) f.selectedText = true;
    return f;
}

int PngMenuIconX(int screenWidth) { return screenWidth > 1920 ? screenWidth * 20 / 1440 : 20; }

int PngMenuCaptionX(int width, int textWidth, int alignment, int iconRight, Look look, bool hovering) {
    int x;
    int limit = width;
    if (iconRight > 0) {
        limit = width - 40;
        x = iconRight + (limit - iconRight - textWidth) / 2;
    } else if (alignment == 0) {
        x = 20;
    } else if (alignment == 2) {
        x = width - textWidth - 20;
    } else {
        x = (width - textWidth) / 2;
    }
    if (look == Look::Selected) {
        x += 1;
        if (hovering) x += 1;
        if (x + textWidth > limit) x += 1;
    }
    return x;
}

NinePart NinePartFrame(const wxSize& pic, const wxRect& t, int left, int right, int top, int bottom) {
    NinePart n;
    int pw = pic.x, ph = pic.y;
    int sx[4] = {0, left, pw - right, pw};
    int sy[4] = {0, top, ph - bottom, ph};
    int dx[4] = {t.x, t.x + left, t.x + t.width - right, t.x + t.width};
    int dy[4] = {t.y, t.y + top, t.y + t.height - bottom, t.y + t.height};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            n.src[r * 3 + c] = wxRect(sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r]);
            n.dst[r * 3 + c] = wxRect(dx[c], dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r]);
        }
    return n;
}

NinePart NinePartFrame(const wxSize& picture, const wxRect& target, int cornerW, int cornerH) {
    return NinePartFrame(picture, target, cornerW, cornerW, cornerH, cornerH);
}

wxRect CentredOrShrunk(const wxSize& pic, const wxRect& box) {
    wxRect r;
    if (pic.x > box.width) {
        r.x = box.x;
        r.width = box.width;
    } else {
        r.x = box.x + (box.width - pic.x) / 2;
        r.width = pic.x;
    }
    if (pic.y > box.height) {
        r.y = box.y;
        r.height = box.height;
    } else {
        r.y = box.y + (box.height - pic.y) / 2;
        r.height = pic.y;
    }
    return r;
}

wxSize MenuItemSize(bool topLevel, bool separator, size_t charCount, const wxSize& text) {
    if (topLevel) return wxSize(static_cast<int>(charCount) * 5, 36);
    if (separator) return wxSize(text.x + 2 * 14, 1);
    return wxSize(text.x + 2 * 14, text.y + 2 * 8);
}

MenuItemPaint MenuItemColours(bool topLevel, bool highlighted, bool grayed, bool highlightGrayed) {
    const unsigned long face = 0xF4FEFF, subFace = 0xF0F0F0, text = 0x000000, hot = 0x0C3484, gray = 0xC0C0C0;
    if (highlighted && (!grayed || highlightGrayed)) {
        if (grayed) return {false, 0, gray};
        return {true, face, hot};
    }
    return {true, topLevel ? face : subFace, grayed ? gray : text};
}

int ProgressFilledWidth(int position, int lower, int range, int clientWidth) {
    if (range == 0) return 0;
    double percent = std::trunc((position + std::abs(lower)) * (100.0 / range));
    int w = static_cast<int>(std::trunc(percent * (clientWidth / 100.0)));
    if (w > clientWidth) w = clientWidth - 1;
    return std::max(w, 0);
}

bool IsProgressCell(const wxString& text, bool enabled) { return enabled && text.EndsWith(wxT("%")); }

int ProgressCellFill(int insideWidth, int percentage) {
    return static_cast<int>(std::lround(insideWidth * percentage / 100.0));
}

wxRect CheckBoxCellBox(const wxRect& cell, bool hasText) {
    if (cell.IsEmpty()) return wxRect();
    int side = cell.height - 1;
    int x = hasText ? cell.x + 9 : cell.x + cell.width / 2 - side / 2 - 1;
    return wxRect(x, cell.y, side, side);
}

unsigned long LabelTextRgb(bool hot, bool marker, unsigned long textRgb) {
    if (marker) return 0xFF0000;
    return hot ? 0x458A94 : textRgb;
}

wxString LabelShownText(const wxString& text, bool marker) { return marker ? wxT("*") + text : text; }

ChildPercent ChildPercentOf(const wxRect& c, const wxRect& d) {
    float w = d.width > 0 ? static_cast<float>(d.width) : 1.0f;
    float h = d.height > 0 ? static_cast<float>(d.height) : 1.0f;
    return {(c.x - d.x) * 100.0f / w, (c.GetRight() + 1 - d.x) * 100.0f / w, (c.y - d.y) * 100.0f / h,
            (c.GetBottom() + 1 - d.y) * 100.0f / h};
}

wxRect ResizedChild(const wxRect& current, const ChildPercent& p, const wxRect& now, const wxSize& attached) {
    int left = current.x, right = current.GetRight() + 1, top = current.y, bottom = current.GetBottom() + 1;
    if (now.width > attached.x) {
        left = now.x + static_cast<int>(now.width * p.left / 100.0f);
        right = now.x + static_cast<int>(now.width * p.right / 100.0f);
    }
    if (now.height > attached.y) {
        top = now.y + static_cast<int>(now.height * p.top / 100.0f);
        bottom = now.y + static_cast<int>(now.height * p.bottom / 100.0f);
    }
    return wxRect(left, top, right - left, bottom - top);
}
