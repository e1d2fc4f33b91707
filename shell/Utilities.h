#pragma once
// Small shared services: the product's message box, the data-format command
// splitter, hexadecimal and version texts, raw images as BMP byte streams, a
// wait that keeps the user interface alive, and grade letters.
#include "platform/Event.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class wxXmlNode;

// The message box with the caption "Vendrix" through the user-interface services;
// `style` takes the Windows MB_ values and the result is the button id (IDOK, ...).
int ShowMessageBox(const wxString& text, long style = 0);

// Splits a data-format command text into its commands; true when the whole text is
// a valid sequence. On failure `commands` keeps those accepted before the bad one.
bool SplitFormatCommands(const wxString& text, std::vector<wxString>& commands);
// True when every character is 0-9, A-Z or a-z (also for the empty text).
bool IsAlphanumericText(const wxString& text);

// (value of high x 16 + value of low) modulo 256, with 0-9 as 0..9, letters as
// 10..35 in either case and any other character as 0.
uint8_t HexPairToByte(wchar_t high, wchar_t low);
// Two upper-case digits per byte; with `keepBar` a byte '|' stays the one character '|'.
wxString BytesToHexText(const uint8_t* bytes, size_t count, bool keepBar);
// Content of the node's first child; empty for a null node or one without children.
wxString GetXmlNodeText(const wxXmlNode* node);

// Bytes of the 8-bit grey BMP header in front of the pixels.
constexpr size_t kGrayBmpHeaderSize = 1078;
// Row length of a bottom-up DIB: rows padded to four bytes.
size_t DibRowStride(int width, int bitsPerPixel);
// Reverses the row order in place; does nothing when the rows would not fit in
// `byteCount` bytes.
void FlipDibRows(uint8_t* pixels, size_t byteCount, int width, int height, int bitsPerPixel);
// Fills `header` (kGrayBmpHeaderSize bytes): file and info header, grey palette.
void BuildGrayBmpHeader(uint8_t* header, uint32_t pixelByteCount, int width, int height, int bitsPerPixel);
// Raw pixels as a byte stream that the image decoders read: with `addHeader` a BMP
// (grey palette; packed 8-bit rows are padded to the DIB row length), with `flip`
// (8 bits, header, packed rows) the caller's rows are first turned upside down.
bool RawImageToStream(std::vector<uint8_t>& stream, uint8_t* pixels, size_t byteCount, int width, int height,
                      int bitsPerPixel, bool addHeader, bool flip);
// 16-bit little-endian samples holding 10 bits, packed in place to their high
// 8 bits, then as RawImageToStream with 8 bits per pixel.
bool Raw10BitToStream(std::vector<uint8_t>& stream, uint8_t* samples, size_t byteCount, int width, int height,
                      bool addHeader, bool flip);
bool BytesToStream(std::vector<uint8_t>& stream, const uint8_t* bytes, size_t count);

// "1.2.3.4" → 0x01020304: each part's leading decimal digits, shifted in by 256.
uint32_t DottedVersionToInt(const wxString& text);
wxString IntToDottedVersion(uint32_t version);
// g_programVersion as "%01d.%02d.%03d.%d" (missing parts are 0): 3.2.1.5 → 3.02.001.5.
wxString FormatProgramVersion();

// A worker thread whose end can be waited for; the destructor joins it, so a
// thread is never ended by force.
class CTaskThread {
public:
    explicit CTaskThread(std::function<void()> work);
    ~CTaskThread();
    CTaskThread(const CTaskThread&) = delete;
    CTaskThread& operator=(const CTaskThread&) = delete;

    bool IsDone() const { return m_done.IsSet(); }
    // True when the work ended within the time.
    bool WaitDone(uint32_t timeoutMs) { return m_done.Wait(timeoutMs); }

private:
    platform::CEvent m_done{true, false};
    std::thread m_thread;
};

constexpr uint32_t kMessagePumpWaitLimitMs = 60000;
// Waits for the thread while the user-interface thread keeps handling its events.
// True when the thread ended (or there is none); false when it is still running
// after `limitMs`: it is left running and its owner decides what to do.
bool WaitWithMessagePump(CTaskThread* thread, uint32_t limitMs = kMessagePumpWaitLimitMs);

// "A" for 85 and above, "B" 70-84, "C" 55-69, "D" below.
wxString ScoreToGradeLetter(int score);
// "-" for a negative grade; 4 "A", 3 "B", 2 "C", 1 "D", anything else "F".
wxString GradeToLetter(int grade);

// Always 0 here: no Windows version applies (the message boxes need no hook).
int GetWindowsVersionClass();
