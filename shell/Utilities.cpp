#include "Utilities.h"

#include "FormatCommandKinds.h"
#include "Globals.h"
#include "UiServices.h"

#include "platform/Tick.h"

#include <wx/evtloop.h>
#include <wx/thread.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

int ShowMessageBox(const wxString& text, long style) {
    return UiServices().MessageBox(text, wxT("Vendrix"), style);
}

// ---------------------------------------------------------------------------
// Data-format commands

bool IsAlphanumericText(const wxString& text) {
    for (wxUniChar c : text) {
        wxUniChar::value_type v = c.GetValue();
        bool ok = (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z');
        if (!ok) return false;
    }
    return true;
}

namespace {

// Reads the operand of one command from `pos` on; npos-free: false on any mismatch.
class OperandReader {
public:
    OperandReader(const wxString& text, size_t pos) : m_text(text), m_pos(pos) {}
    size_t Pos() const { return m_pos; }
    bool Digits(size_t count, int* value = nullptr) {
        if (m_pos + count > m_text.length()) return false;
        int v = 0;
        for (size_t i = 0; i < count; ++i) {
            wxUniChar::value_type c = m_text[m_pos + i].GetValue();
            if (c < '0' || c > '9') return false;
            v = v * 10 + int(c - '0');
        }
        if (value) *value = v;
        m_pos += count;
        return true;
    }
    bool Alnum(size_t count) {
        if (m_pos + count > m_text.length()) return false;
        if (!IsAlphanumericText(m_text.Mid(m_pos, count))) return false;
        m_pos += count;
        return true;
    }
    // `digits` digits giving n (at most `maxCount` when given), then n x `unit` alphanumerics.
    bool Counted(size_t digits, size_t unit, int maxCount = -1) {
        int n = 0;
        if (!Digits(digits, &n)) return false;
        if (maxCount >= 0 && n > maxCount) return false;
        return Alnum(size_t(n) * unit);
    }

private:
    const wxString& m_text;
    size_t m_pos;
};

bool ReadOperand(const wxString& code, OperandReader& r) {
    const FormatCommandKindInfo* info = FindFormatCommandKind(code);
    if (!info) return false;
    switch (info->kind) {
        case FormatCommandKind::OneByte: return r.Alnum(2);
        case FormatCommandKind::TwoBytes: return r.Alnum(4);
        case FormatCommandKind::CountAndByte: return r.Digits(2) && r.Alnum(2);
        case FormatCommandKind::ByteAndCount: return r.Alnum(2) && r.Digits(2);
        case FormatCommandKind::Number: return r.Digits(size_t(info->digits));
        case FormatCommandKind::None: return true;
        case FormatCommandKind::String: return r.Counted(4, 2);
        case FormatCommandKind::CharacterList: return r.Counted(2, 2, kCharacterListMaxBytes);
        case FormatCommandKind::StringReplacement: return r.Digits(2) && r.Counted(2, 2) && r.Counted(2, 2);
        case FormatCommandKind::KeyStrokes: return r.Counted(2, 4);
    }
    return false;
}

}  // namespace

bool SplitFormatCommands(const wxString& text, std::vector<wxString>& commands) {
    commands.clear();
    if (text.empty()) return true;
    size_t start = 0;
    for (;;) {
        if (text.length() - start < 2) return false;
        wxString code = text.Mid(start, 2);
        OperandReader reader(text, start + 2);
        if (!ReadOperand(code, reader)) return false;
        commands.push_back(text.Mid(start, reader.Pos() - start));
        start = reader.Pos();
        if (start == text.length()) return true;
    }
}

// ---------------------------------------------------------------------------
// Hexadecimal and XML

namespace {
int CharValue(wchar_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}
}  // namespace

uint8_t HexPairToByte(wchar_t high, wchar_t low) {
    return static_cast<uint8_t>((CharValue(high) * 16 + CharValue(low)) % 256);
}

wxString BytesToHexText(const uint8_t* bytes, size_t count, bool keepBar) {
    static const char digits[] = "0123456789ABCDEF";
    wxString out;
    if (!bytes) return out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        if (keepBar && bytes[i] == '|') {
            out += wxT('|');
            continue;
        }
        out += wxUniChar(digits[bytes[i] >> 4]);
        out += wxUniChar(digits[bytes[i] & 0x0F]);
    }
    return out;
}

wxString GetXmlNodeText(const wxXmlNode* node) {
    if (!node || !node->GetChildren()) return wxString();
    return node->GetChildren()->GetContent();
}

// ---------------------------------------------------------------------------
// Images

size_t DibRowStride(int width, int bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    return ((size_t(width) * size_t(bitsPerPixel) + 31) / 32) * 4;
}

namespace {
void FlipRows(uint8_t* pixels, size_t rowLength, int height) {
    std::vector<uint8_t> row(rowLength);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = pixels + size_t(top) * rowLength;
        uint8_t* b = pixels + size_t(bottom) * rowLength;
        std::memcpy(row.data(), a, rowLength);
        std::memcpy(a, b, rowLength);
        std::memcpy(b, row.data(), rowLength);
    }
}
}  // namespace

void FlipDibRows(uint8_t* pixels, size_t byteCount, int width, int height, int bitsPerPixel) {
    size_t stride = DibRowStride(width, bitsPerPixel);
    if (!pixels || stride == 0 || height <= 1 || stride * size_t(height) > byteCount) return;
    FlipRows(pixels, stride, height);
}

namespace {
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
}  // namespace

void BuildGrayBmpHeader(uint8_t* header, uint32_t pixelByteCount, int width, int height, int bitsPerPixel) {
    std::memset(header, 0, kGrayBmpHeaderSize);
    Put16(header, 0x4D42);
    Put32(header + 2, pixelByteCount + uint32_t(kGrayBmpHeaderSize));
    Put32(header + 10, uint32_t(kGrayBmpHeaderSize));
    Put32(header + 14, 40);
    Put32(header + 18, uint32_t(width));
    Put32(header + 22, uint32_t(height));
    Put16(header + 26, 1);
    Put16(header + 28, uint16_t(bitsPerPixel));
    Put32(header + 34, pixelByteCount);
    Put32(header + 46, 256);
    Put32(header + 50, 256);
    for (int i = 0; i < 256; ++i) {
        uint8_t* entry = header + 54 + i * 4;
        entry[0] = entry[1] = entry[2] = uint8_t(i);
    }
}

bool RawImageToStream(std::vector<uint8_t>& stream, uint8_t* pixels, size_t byteCount, int width, int height,
                      int bitsPerPixel, bool addHeader, bool flip) {
    stream.clear();
    if (!pixels && byteCount > 0) return false;
    const bool packed8 = bitsPerPixel == 8 && width > 0 && height > 0 &&
                         byteCount == size_t(width) * size_t(height);
    const size_t stride = DibRowStride(width, bitsPerPixel);
    // Devices send 8-bit rows without padding; a BMP needs each row padded to four
    // bytes, else every row of an odd width would be read skewed.
    const bool pad = addHeader && packed8 && stride != size_t(width);
    const size_t body = pad ? stride * size_t(height) : byteCount;
    if (body > UINT32_MAX - kGrayBmpHeaderSize) return false;
    try {
        stream.assign((addHeader ? kGrayBmpHeaderSize : 0) + body, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* out = stream.data();
    if (addHeader) {
        BuildGrayBmpHeader(out, uint32_t(body), width, height, bitsPerPixel);
        out += kGrayBmpHeaderSize;
    }
    if (addHeader && flip && packed8) {
        if (pad)
            FlipRows(pixels, size_t(width), height);
        else
            FlipDibRows(pixels, byteCount, width, height, 8);
    }
    if (pad) {
        for (int row = 0; row < height; ++row)
            std::memcpy(out + size_t(row) * stride, pixels + size_t(row) * size_t(width), size_t(width));
    } else if (byteCount > 0) {
        std::memcpy(out, pixels, byteCount);
    }
    return true;
}

bool Raw10BitToStream(std::vector<uint8_t>& stream, uint8_t* samples, size_t byteCount, int width, int height,
                      bool addHeader, bool flip) {
    if (!samples && byteCount > 0) return false;
    size_t count = byteCount / 2;
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint8_t((unsigned(samples[2 * i + 1]) * 64 + unsigned(samples[2 * i]) / 4) % 256);
    return RawImageToStream(stream, samples, count, width, height, 8, addHeader, flip);
}

bool BytesToStream(std::vector<uint8_t>& stream, const uint8_t* bytes, size_t count) {
    stream.clear();
    if (!bytes && count > 0) return false;
    try {
        stream.assign(bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Versions

namespace {
unsigned long LeadingDigits(const wxString& part) {
    unsigned long v = 0;
    for (wxUniChar c : part) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c.GetValue() - '0');
        if (v > 0xFFFFFFFFul) v &= 0xFFFFFFFFul;
    }
    return v;
}
}  // namespace

uint32_t DottedVersionToInt(const wxString& text) {
    uint32_t v = 0;
    wxStringTokenizer parts(text, wxT("."), wxTOKEN_RET_EMPTY_ALL);
    while (parts.HasMoreTokens()) v = v * 256 + uint32_t(LeadingDigits(parts.GetNextToken()));
    return v;
}

wxString IntToDottedVersion(uint32_t version) {
    return wxString::Format(wxT("%d.%d.%d.%d"), int(version >> 24), int((version >> 16) & 0xFF),
                            int((version >> 8) & 0xFF), int(version & 0xFF));
}

wxString FormatProgramVersion() {
    int part[4] = {0, 0, 0, 0};
    wxStringTokenizer parts(g_programVersion, wxT("."), wxTOKEN_RET_EMPTY_ALL);
    for (int i = 0; i < 4 && parts.HasMoreTokens(); ++i) part[i] = int(LeadingDigits(parts.GetNextToken()));
    return wxString::Format(wxT("%01d.%02d.%03d.%d"), part[0], part[1], part[2], part[3]);
}

// ---------------------------------------------------------------------------
// Waiting for a thread

CTaskThread::CTaskThread(std::function<void()> work)
    : m_thread([this, work = std::move(work)] {
          if (work) work();
          m_done.Set();
      }) {}

CTaskThread::~CTaskThread() {
    if (m_thread.joinable()) m_thread.join();
}

bool WaitWithMessagePump(CTaskThread* thread, uint32_t limitMs) {
    if (!thread) return true;
    constexpr uint64_t kSliceMs = 20;
    const uint64_t start = platform::GetTickMs64();
    for (;;) {
        uint64_t elapsed = platform::GetTickMs64() - start;
        uint64_t left = elapsed >= limitMs ? 0 : limitMs - elapsed;
        if (thread->WaitDone(uint32_t(std::min(kSliceMs, left)))) return true;
        if (left == 0) return false;
        // Keep the windows painted and responsive while the work goes on.
        if (wxThread::IsMain()) {
            wxEventLoopBase* loop = wxEventLoopBase::GetActive();
            if (loop && !loop->IsYielding()) loop->YieldFor(wxEVT_CATEGORY_ALL);
        }
    }
}

// ---------------------------------------------------------------------------
// Grades

wxString ScoreToGradeLetter(int score) {
    if (score >= 85) return wxT("A");
    if (score >= 70) return wxT("B");
    if (score >= 55) return wxT("C");
    return wxT("D");
}

wxString GradeToLetter(int grade) {
    if (grade < 0) return wxT("-");
    switch (grade) {
    case 1: return wxT("D");
    case 2: return wxT("C");
    case 3: return wxT("B");
    case 4: return wxT("A");
    default: return wxT("F");
    }
}

int GetWindowsVersionClass() { return 0; }
