#pragma once
// Screen-dependent sizes that settings pages, controls and dialogs share. The
// main window sets the screen width and calls InitLayoutMetrics once.
extern int g_screenWidth;
extern int g_screenHeight;

extern int g_controlHeight;      // value window inside a setting row (font height + 4)
extern int g_rowHeight;          // setting row (2 x font height - 4)
extern int g_valueWidth;         // 160
extern int g_labelColumnWidth;   // 160: width at which row labels wrap
extern int g_editorValueWidth;   // 120
extern int g_enableColumnWidth;  // 160
extern int g_pageMinWidth;       // 280
extern int g_deviceCardMetric;   // 44
extern int g_deviceIconWidth;    // 38
extern int g_deviceIconHeight;   // 38
extern int g_selfLearnDialogWidth;  // 440
extern int g_batchRowHeight;     // 30
extern int g_batchButtonWidth;   // 100

// value x screen width / 1440 on screens wider than 1920 pixels, else the value.
int ScaleToScreen(int value);
// The same for a given screen width.
int ScaleToScreen(int value, int screenWidth);
// Sets the two font-based metrics from the default font's height (left as they
// are when `defaultFontHeight` is 0 or less: no font yet) and scales the others.
void InitLayoutMetrics(int defaultFontHeight);
