#pragma once
// The program's own options, kept in zeph.ini in the settings folder: sections
// [cfg] and [USER]. Loaded once by the text table; read by every subsystem.
#include <wx/string.h>

// One image encoder that the image-saving code passes to the image writer.
struct ImageEncoderId {
    wxString mimeType;
};

// Encoders found while loading the settings ("image/jpeg", "image/bmp", "image/tiff", "image/png").
extern ImageEncoderId g_jpegEncoderId;
extern ImageEncoderId g_bmpEncoderId;
extern ImageEncoderId g_tiffEncoderId;
extern ImageEncoderId g_pngEncoderId;

// Index of the encoder with this MIME type among the installed ones (BMP, JPEG,
// GIF, TIFF, PNG), or -1; `id` is filled only when found.
int GetEncoderId(const wxString& mimeType, ImageEncoderId& id);

// The shipped default administrator password, a setting of the build. Only its
// digest is ever kept; the password itself is never stored, shown or logged.
const char* DefaultAdminPassword();

struct ToolSettings {
    // Built-in values before loading; also sets g_netRefreshIntervalMs to 15000.
    ToolSettings();

    wxString imagePath;             // [cfg] ImagePath (folder, trailing separator)
    int imageQuality = 0;           // [cfg] ImageQuality, 50..100
    int imageType = 1;              // [cfg] ImageType, 0..3
    wxString lang;                  // [cfg] lang
    int reserved = 1;               // not stored; 0 once loaded
    int statAutoSaveInterval = 60;  // [cfg] StatAutoSaveInter
    int ngCount = 200;              // [cfg] NGCNT
    int ngGet = 4;                  // [cfg] NGGET
    int refreshIntervalSec = 15;    // [cfg] TIMEREFRESH, as written in the file
    int saveBarcodeImages = 0;      // [cfg] BARCODE_IMAGE_SAVE
    int saveBarcodes = 1;           // [cfg] BARCODE_SAVE
    int hexInputMode = 1;           // [cfg] HEXINPUTMODE
    wxString userName;              // [USER] name
    wxString userPasswordDigest;    // [USER] pwd, lower-case hexadecimal MD5
    int realtimeTransfer = 1;       // [cfg] REALTIMETRANS
    int burn = 0;                   // [cfg] burn
    int threadCount = 5;            // [cfg] thread
    int asyncTimeOffset = 0;        // [cfg] AsynTimeOffset
    int syncTimeOffset = 1000;      // [cfg] SynTimeOffset
    int interfaceLocked = 0;        // [cfg] Lock
    int testFeatures = 0;           // [cfg] test
    int focus = 0;                  // [cfg] focus
};

// Path of zeph.ini in the settings folder.
wxString ToolSettingsPath();

// Reads zeph.ini; a missing file or key gives the defaults. Also fixes
// g_netRefreshIntervalMs and creates the image folder.
void LoadToolSettings(ToolSettings& settings);
// Writes the [cfg] options that the options dialog edits (not burn, thread, Lock,
// test or [USER]); returns false when the file could not be written.
bool SaveToolSettings(const ToolSettings& settings);
bool SaveLockSetting(ToolSettings& settings, int locked);
// Writes [USER] name and pwd as they stand (pwd already a digest).
bool SaveUserSettings(const ToolSettings& settings);

// The user-interface thread edits the active record in place; other threads take
// the copy of the settings as they were last loaded or saved (LoadToolSettings and
// the Save functions publish the record they are given). False while none was.
bool PublishedToolSettings(ToolSettings& settings);

// The discovery period for a TIMEREFRESH value: clamped to 1..120 s, in ms.
int RefreshIntervalMsFor(int seconds);
