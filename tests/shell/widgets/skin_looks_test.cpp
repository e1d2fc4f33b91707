// Look selection of the skinned buttons and the small geometry rules of menus,
// labels, the progress bar, the report list and the re-layout.
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/SkinLooks.h"

#include <gtest/gtest.h>

namespace {

ButtonState S(bool disabled, bool pressed, bool focused, bool hovering, bool selected = false, bool noFocus = false) {
    ButtonState s;
    s.disabled = disabled;
    s.pressed = pressed;
    s.focused = focused;
    s.hovering = hovering;
    s.selectedFlag = selected;
    s.noFocusLook = noFocus;
    return s;
}

TEST(SkinLooks, PictureButtonLook) {
    struct Case {
        const char* name;
        ButtonState s;
        Look look;
    } cases[] = {
        {"disabled wins", S(true, false, true, true, true), Look::Disabled},
        {"selected flag", S(false, false, false, false, true), Look::Selected},
        {"focused, focus look on", S(false, false, true, false), Look::Selected},
        {"focused, no focus look", S(false, false, true, false, false, true), Look::Normal},
        {"focused and pressed, no focus look", S(false, true, true, false, false, true), Look::Selected},
        {"hovering", S(false, false, false, true), Look::Selected},
        {"focused, no focus look, hovering", S(false, false, true, true, false, true), Look::Normal},
        {"idle", S(false, false, false, false), Look::Normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PngMenuLook(c.s), c.look);
    }
}

TEST(SkinLooks, BitmapButtonLook) {
    struct Case {
        const char* name;
        ButtonState s;
        Look bitmap;
        TextTone tone;
        int shift;
    } cases[] = {
        {"selected flag", S(false, false, false, false, true), Look::Selected, TextTone::Selected, 2},
        {"focused pressed", S(false, true, true, false), Look::Selected, TextTone::Selected, 2},
        {"focused, no focus look", S(false, false, true, false, false, true), Look::Normal, TextTone::Normal, 0},
        {"focused", S(false, false, true, false), Look::Hover, TextTone::Selected, 0},
        {"hovering", S(false, false, false, true), Look::Hover, TextTone::Hover, 2},
        {"disabled", S(true, false, false, false), Look::Disabled, TextTone::Normal, 0},
        {"idle", S(false, false, false, false), Look::Normal, TextTone::Normal, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFace f = BmpLook(c.s);
        EXPECT_EQ(f.bitmap, c.bitmap);
        EXPECT_EQ(f.tone, c.tone);
        EXPECT_EQ(f.captionShift, c.shift);
    }
}

TEST(SkinLooks, FixHeightTitleStripAndFileButtons) {
    ButtonState toggled;
    toggled.toggled = true;
    EXPECT_EQ(FixHeightLook(toggled).picture, Look::Selected);
    EXPECT_EQ(FixHeightLook(S(false, false, true, false, false, true)).picture, Look::Normal);
    FixHeightFace hover = FixHeightLook(S(false, false, false, true));
    EXPECT_EQ(hover.picture, Look::Selected);
    EXPECT_EQ(hover.tone, TextTone::Hover);
    EXPECT_EQ(FixHeightLook(S(true, false, false, false)).picture, Look::Disabled);

    ButtonState still = S(false, false, false, true, true);
    still.staticLook = true;
    EXPECT_EQ(SkinBaseLook(still).picture, Look::Selected);
    EXPECT_EQ(SkinBaseLook(S(false, true, false, false)).picture, Look::Hover);
    EXPECT_TRUE(SkinBaseLook(S(true, false, false, true)).selectedText);  // hovering always lights the text
    EXPECT_EQ(SkinBaseLook(S(true, false, false, false)).picture, Look::Disabled);

    PngFileFace pressed = PngFileLook(S(false, true, false, false));
    EXPECT_TRUE(pressed.secondPicture);
    EXPECT_EQ(pressed.inset, 0);
    EXPECT_EQ(PngFileLook(S(false, false, false, true)).inset, 1);
    ButtonState toggleOff;
    toggleOff.toggleMode = true;
    toggleOff.pressed = true;
    EXPECT_FALSE(PngFileLook(toggleOff).secondPicture);  // in toggle mode only the toggle counts
}

TEST(SkinLooks, CaptionPlacement) {
    EXPECT_EQ(PngMenuCaptionX(100, 40, 1, 0, Look::Normal, false), 30);
    EXPECT_EQ(PngMenuCaptionX(100, 40, 0, 0, Look::Normal, false), 20);
    EXPECT_EQ(PngMenuCaptionX(100, 40, 2, 0, Look::Normal, false), 40);
    EXPECT_EQ(PngMenuCaptionX(100, 40, 1, 0, Look::Selected, true), 32);
    EXPECT_EQ(PngMenuCaptionX(200, 40, 0, 40, Look::Normal, false), 40 + (160 - 40 - 40) / 2);
    EXPECT_EQ(PngMenuIconX(1920), 20);
    EXPECT_EQ(PngMenuIconX(2880), 40);
}

TEST(SkinLooks, NinePartFrameKeepsTheCorners) {
    NinePart n = NinePartFrame(wxSize(40, 24), wxRect(0, 0, 100, 30), 6, 4);
    EXPECT_EQ(n.dst[0], wxRect(0, 0, 6, 4));
    EXPECT_EQ(n.dst[8], wxRect(94, 26, 6, 4));
    EXPECT_EQ(n.src[4], wxRect(6, 4, 28, 16));
    EXPECT_EQ(n.dst[4], wxRect(6, 4, 88, 22));
    // A picture larger than the box is drawn from its origin, shrunk to the box.
    EXPECT_EQ(CentredOrShrunk(wxSize(50, 10), wxRect(0, 0, 30, 20)), wxRect(0, 5, 30, 10));
    EXPECT_EQ(CentredOrShrunk(wxSize(10, 10), wxRect(0, 0, 30, 20)), wxRect(10, 5, 10, 10));
}

TEST(SkinLooks, MenuItems) {
    EXPECT_EQ(MenuItemSize(false, true, 0, wxSize(0, 18)).y, 1);
    EXPECT_EQ(MenuItemSize(false, false, 4, wxSize(60, 18)), wxSize(88, 34));
    EXPECT_EQ(MenuItemSize(true, false, 4, wxSize(60, 18)), wxSize(20, 36));
    MenuItemPaint hot = MenuItemColours(false, true, false);
    EXPECT_TRUE(hot.fill);
    EXPECT_EQ(hot.fillRgb, 0xF4FEFFul);
    EXPECT_EQ(hot.textRgb, 0x0C3484ul);
    MenuItemPaint grayedHot = MenuItemColours(false, true, true);
    EXPECT_EQ(grayedHot.textRgb, 0xC0C0C0ul);
    EXPECT_NE(grayedHot.fillRgb, 0xF4FEFFul);  // no highlight fill
    EXPECT_EQ(MenuItemColours(true, false, false).fillRgb, 0xF4FEFFul);
    MenuItemPaint grayedHighlightedOn = MenuItemColours(false, true, true, true);
    EXPECT_FALSE(grayedHighlightedOn.fill);
}

TEST(SkinLooks, ProgressBarWidth) {
    struct Case {
        int pos, lower, range, width, filled;
    } cases[] = {
        {100, 0, 100, 200, 200},  // full
        {50, 0, 100, 200, 100},
        {0, 0, 100, 200, 0},
        {110, 0, 100, 200, 199},  // past the end: one pixel before the right edge
        {5, -10, 20, 100, 75},
        {3, 0, 0, 100, 0},        // an empty range draws nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(ProgressFilledWidth(c.pos, c.lower, c.range, c.width), c.filled);
    }
}

TEST(SkinLooks, ListCellsLabelsAndLayout) {
    EXPECT_TRUE(IsProgressCell("45%", true));
    EXPECT_FALSE(IsProgressCell("45%", false));
    EXPECT_FALSE(IsProgressCell("45", true));
    EXPECT_EQ(ProgressCellFill(200, 45), 90);
    EXPECT_EQ(ProgressCellFill(101, 45), 45);  // 45.45 rounds to 45
    EXPECT_EQ(CheckBoxCellBox(wxRect(0, 0, 100, 21), false), wxRect(50 - 10 - 1, 0, 20, 20));
    EXPECT_EQ(CheckBoxCellBox(wxRect(0, 0, 100, 21), true), wxRect(9, 0, 20, 20));
    EXPECT_TRUE(CheckBoxCellBox(wxRect(), true).IsEmpty());
    EXPECT_EQ(LabelShownText("Gain", true), wxString("*Gain"));
    EXPECT_EQ(LabelTextRgb(true, true, 0), 0xFF0000ul);
    EXPECT_EQ(LabelTextRgb(true, false, 0), 0x458A94ul);
    EXPECT_EQ(LabelTextRgb(false, false, 0x123456), 0x123456ul);

    wxRect dialog(0, 0, 200, 100);
    ChildPercent p = ChildPercentOf(wxRect(10, 20, 40, 10), dialog);
    wxRect grown = ResizedChild(wxRect(10, 20, 40, 10), p, wxRect(0, 0, 400, 100), dialog.GetSize());
    EXPECT_EQ(grown, wxRect(20, 20, 80, 10));  // twice the width doubles left and right
    wxRect shrunk = ResizedChild(wxRect(10, 20, 40, 10), p, wxRect(0, 0, 100, 50), dialog.GetSize());
    EXPECT_EQ(shrunk, wxRect(10, 20, 40, 10));
}

TEST(ComboSelection, DeviceTasksByCommand) {
    struct Case {
        const char* command;
        const char* device;
        bool copy;
        const char* value;
        const char* current;
        ComboSelectionTask task;
    } cases[] = {
        {"IMGRSE", "anything", false, "1", "0", ComboSelectionTask::ImageResolution},
        {"CADENA", "QX-Bastel180", false, "2", "1", ComboSelectionTask::CropMode},
        {"CADENA", "bastel160 pro", false, "2", "2", ComboSelectionTask::None},  // unchanged value
        {"CADENA", "bastel100", true, "2", "1", ComboSelectionTask::None},       // detached copy
        {"CADENA", "bastel200", false, "2", "1", ComboSelectionTask::None},
        {"EXPOSE", "bastel180", false, "2", "1", ComboSelectionTask::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.device);
        EXPECT_EQ(SelectionTaskFor(c.command, c.device, c.copy, c.value, c.current), c.task);
    }
}

}  // namespace
