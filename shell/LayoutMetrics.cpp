#include "LayoutMetrics.h"

int g_screenWidth = 0;
int g_screenHeight = 0;

int g_controlHeight = 24;
int g_rowHeight = 48;
int g_valueWidth = 160;
int g_labelColumnWidth = 160;
int g_editorValueWidth = 120;
int g_enableColumnWidth = 160;
int g_pageMinWidth = 280;
int g_deviceCardMetric = 44;
int g_deviceIconWidth = 38;
int g_deviceIconHeight = 38;
int g_selfLearnDialogWidth = 440;
int g_batchRowHeight = 30;
int g_batchButtonWidth = 100;

int ScaleToScreen(int value, int screenWidth) {
    if (screenWidth > 1920) return int(static_cast<long long>(value) * screenWidth / 1440);
    return value;
}

int ScaleToScreen(int value) { return ScaleToScreen(value, g_screenWidth); }

void InitLayoutMetrics(int defaultFontHeight) {
    if (defaultFontHeight > 0) {
        g_controlHeight = defaultFontHeight + 4;
        g_rowHeight = 2 * defaultFontHeight - 4;
    }
    g_valueWidth = ScaleToScreen(160);
    g_labelColumnWidth = ScaleToScreen(160);
    g_editorValueWidth = ScaleToScreen(120);
    g_enableColumnWidth = ScaleToScreen(160);
    g_pageMinWidth = ScaleToScreen(280);
    g_deviceCardMetric = ScaleToScreen(44);
    g_deviceIconWidth = ScaleToScreen(38);
    g_deviceIconHeight = ScaleToScreen(38);
    g_selfLearnDialogWidth = ScaleToScreen(440);
    g_batchRowHeight = ScaleToScreen(30);
    g_batchButtonWidth = ScaleToScreen(100);
}
