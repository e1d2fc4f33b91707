#pragma once
// Values the main window publishes while it initialises, beside those of
// shell/ui/UiGlobals.h (g_mainWindow, g_defaultFont, g_skinButtonFont, g_menuFont,
// g_mainDc): the screen class, the base font height and face, and its other fonts.
#include <wx/font.h>
#include <wx/string.h>

// 1 when the screen is narrower than 801 pixels.
extern int g_smallScreen;
// 14 on a small screen, else 18 with the designed face and 16 with the desktop's.
extern int g_baseFontHeight;
extern wxString g_fontFaceName;

extern wxFont g_largeFont;        // 18, normal (dialogs that ask for it, the About box)
extern wxFont g_boldFont;         // 18, bold
extern wxFont g_largeBoldFont;    // 22, bold
extern wxFont g_defaultBoldFont;  // default height, bold
extern wxFont g_smallFont;        // small
extern wxFont g_secondDefaultFont;
