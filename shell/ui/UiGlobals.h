#pragma once
// Program-wide window values that the main window sets at start-up: itself, the
// shared fonts and the device context on which texts are measured.
#include <wx/font.h>

class wxDC;
class wxWindow;

extern wxWindow* g_mainWindow;
extern wxFont g_defaultFont;
extern wxFont g_skinButtonFont;
extern wxFont g_menuFont;
// The main window's device context; null until the main window exists.
extern wxDC* g_mainDc;

// InitLayoutMetrics with the pixel height of g_defaultFont (the font-based
// metrics stay as they are while that font does not exist).
void InitLayoutMetricsFromFonts();
