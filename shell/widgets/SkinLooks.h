#pragma once
// Which picture, colour and place each skinned widget draws for its state: the
// look tables of the buttons and the small geometry rules of the menus, labels,
// progress bar, report list and re-layout, as plain functions.
#include <wx/gdicmn.h>
#include <wx/string.h>

struct ButtonState {
    bool disabled = false;
    bool pressed = false;
    bool focused = false;
    bool hovering = false;
    bool selectedFlag = false;   // the permanent selected look
    bool noFocusLook = false;
    bool toggled = false;        // toggled look / toggled state
    bool toggleMode = false;
    bool staticLook = false;
};

enum class Look { Normal, Selected, Hover, Disabled };
enum class TextTone { Normal, Selected, Hover, Disabled };

// The picture button with three state pictures (and its OK and Cancel kin).
Look PngMenuLook(const ButtonState& s);

// The small picture-only button.
struct PngFileFace {
    bool activeFace;      // face colour: active or normal
    bool secondPicture;   // picture: second or first
    int inset;            // picture box inset from the client rectangle
};
PngFileFace PngFileLook(const ButtonState& s);

// The fixed-corner picture button.
struct FixHeightFace {
    Look picture;
    bool selectedIcon;
    TextTone tone;
    int captionShift;
};
FixHeightFace FixHeightLook(const ButtonState& s);

// The bitmap button.
struct BmpFace {
    Look bitmap;
    TextTone tone;
    int captionShift;
};
BmpFace BmpLook(const ButtonState& s);

// The title-strip button: picture look and whether the text takes the selected colour.
struct SkinBaseFace {
    Look picture;
    bool selectedText;
};
SkinBaseFace SkinBaseLook(const ButtonState& s);

// Caption x of the picture button: icons (all three present) put it between the
// icon and the right edge minus 40; else the alignment (0 left, 1 centre, 2 right).
int PngMenuCaptionX(int width, int textWidth, int alignment, int iconRight, Look look, bool hovering);
// Icon x of the picture button for a screen width.
int PngMenuIconX(int screenWidth);

// A nine-part frame: the rectangles of the picture (src) and of the target (dst)
// for corners of cw x ch; bands and centre are stretched.
struct NinePart {
    wxRect src[9];
    wxRect dst[9];
};
NinePart NinePartFrame(const wxSize& picture, const wxRect& target, int cornerW, int cornerH);
// The general form: left, right, top and bottom bands of their own sizes.
NinePart NinePartFrame(const wxSize& picture, const wxRect& target, int left, int right, int top, int bottom);

// Picture box of the picture-only button: the picture at its own size centred, or
// from the box's origin shrunk to the box where it is larger.
wxRect CentredOrShrunk(const wxSize& picture, const wxRect& box);

// Owner-drawn menu items.
wxSize MenuItemSize(bool topLevel, bool separator, size_t charCount, const wxSize& text);
struct MenuItemPaint {
    bool fill;
    unsigned long fillRgb;  // 0xRRGGBB
    unsigned long textRgb;
};
MenuItemPaint MenuItemColours(bool topLevel, bool highlighted, bool grayed, bool highlightGrayed = false);

// Filled width of the gradient progress bar.
int ProgressFilledWidth(int position, int lower, int range, int clientWidth);

// The report list's progress cells.
bool IsProgressCell(const wxString& text, bool enabled);
int ProgressCellFill(int insideWidth, int percentage);

// The check box of a list cell: empty rectangle for an empty cell.
wxRect CheckBoxCellBox(const wxRect& cell, bool hasText);

// Label paint: the text colour (0xRRGGBB) and the shown text.
unsigned long LabelTextRgb(bool hot, bool marker, unsigned long textRgb);
wxString LabelShownText(const wxString& text, bool marker);

// Re-layout by percentages.
struct ChildPercent {
    float left, right, top, bottom;
};
ChildPercent ChildPercentOf(const wxRect& child, const wxRect& dialog);
// The child's new rectangle (screen coordinates) after the dialog became `now`;
// it moves only in a direction in which the dialog grew.
wxRect ResizedChild(const wxRect& current, const ChildPercent& p, const wxRect& now, const wxSize& attached);
