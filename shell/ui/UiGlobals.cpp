#include "UiGlobals.h"

#include "shell/LayoutMetrics.h"

wxWindow* g_mainWindow = nullptr;
wxFont g_defaultFont;
wxFont g_skinButtonFont;
wxFont g_menuFont;
wxDC* g_mainDc = nullptr;

void InitLayoutMetricsFromFonts() {
    int height = 0;
    if (g_defaultFont.IsOk()) {
        height = g_defaultFont.GetPixelSize().GetHeight();
        if (height <= 0) height = g_defaultFont.GetPointSize() * 96 / 72;
    }
    InitLayoutMetrics(height);
}
