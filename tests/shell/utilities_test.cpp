#include "shell/Utilities.h"

#include "common/RecordingUiServices.h"
#include "shell/Globals.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <atomic>

namespace {
std::string JoinList(const std::vector<wxString>& list) {
    std::string out;
    for (const auto& s : list) {
        if (!out.empty()) out += ',';
        out += s.utf8_str().data();
    }
    return out;
}
}  // namespace

TEST(SplitFormatCommands, SplitsValidSequencesAndKeepsWhatCameBeforeAFault) {
    struct Case { const char* text; bool ok; const char* list; } cases[] = {
        {"", true, ""},
        {"F", false, ""},
        {"F141F5", false, "F141"},          // F5 needs 2 digits and the text ends
        {"F141F501", true, "F141,F501"},
        {"B3B4", true, "B3,B4"},
        {"B3B", false, "B3"},
        {"E416", false, ""},                // n = 16 is above 15
        {"E415" "000000000000000000000000000000", true, "E415000000000000000000000000000000"},  // n = 15 fits
        {"E4020A0B", true, "E4020A0B"},
        {"B000030A0B0C", true, "B000030A0B0C"},
        {"ZZ12", false, ""},                 // unknown code
        {"f141", false, ""},                 // codes are upper case
        {"BA0102ABCD01EF", true, "BA0102ABCD01EF"},
        {"BA0102ABCD02EF", false, ""},       // ends inside the second counted part
        {"BA01", false, ""},                 // fewer than 6 characters follow
        {"F2121A", true, "F2121A"},
        {"F2AB1A", false, ""},               // F2 starts with digits
        {"F4AB12F3a1B2EF1234", true, "F4AB12,F3a1B2,EF1234"},
        {"F1-1", false, ""},                 // operand must be alphanumeric
        {"B501ABCD", true, "B501ABCD"},
        {"E9", false, ""},                   // missing operand
        {"F7EAB8ECED", true, "F7,EA,B8,EC,ED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<wxString> list{wxT("stale")};
        EXPECT_EQ(SplitFormatCommands(wxString::FromUTF8(c.text), list), c.ok);
        EXPECT_EQ(JoinList(list), c.list);
    }
    EXPECT_TRUE(IsAlphanumericText(wxString()));
    EXPECT_FALSE(IsAlphanumericText(wxString::FromUTF8("a中")));
}

TEST(HexText, PairsAndByteTexts) {
    struct Case { wchar_t high, low; uint8_t byte; } pairs[] = {
        {'0', '0', 0x00}, {'F', 'f', 0xFF}, {'7', 'c', 0x7C}, {'0', 'g', 0x10}, {'g', '0', 0x00}, {'-', '1', 0x01},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << char(p.high) << char(p.low));
        EXPECT_EQ(HexPairToByte(p.high, p.low), p.byte);
    }
    const uint8_t bytes[] = {0x41, 0x7C, 0x0A};
    EXPECT_EQ(BytesToHexText(bytes, 3, true), wxT("41|0A"));
    EXPECT_EQ(BytesToHexText(bytes, 3, false), wxT("417C0A"));
    EXPECT_EQ(BytesToHexText(nullptr, 3, false), wxT(""));
}

TEST(XmlNodeText, FirstChildContentOrEmpty) {
    wxStringInputStream in(wxT("<a><b>text</b><c/></a>"));
    wxXmlDocument doc(in);
    ASSERT_TRUE(doc.IsOk());
    const wxXmlNode* b = doc.GetRoot()->GetChildren();
    EXPECT_EQ(GetXmlNodeText(b), wxT("text"));
    EXPECT_EQ(GetXmlNodeText(b->GetNext()), wxT(""));
    EXPECT_EQ(GetXmlNodeText(nullptr), wxT(""));
}

TEST(Versions, DottedTextsAndTheProgramVersion) {
    EXPECT_EQ(DottedVersionToInt(wxT("1.2.3.4")), 0x01020304u);
    EXPECT_EQ(DottedVersionToInt(wxT("1.x.3")), 0x010003u);
    EXPECT_EQ(DottedVersionToInt(wxT("2")), 2u);
    EXPECT_EQ(IntToDottedVersion(0x01020304u), wxT("1.2.3.4"));
    EXPECT_EQ(IntToDottedVersion(0xFF000A00u), wxT("255.0.10.0"));

    wxString saved = g_programVersion;
    struct Case { const wchar_t* version; const wchar_t* shown; } cases[] = {
        {L"3.2.1.5", L"3.02.001.5"}, {L"3.2", L"3.02.000.0"}, {L"1.0.0.5.1", L"1.00.000.5"}, {L"", L"0.00.000.0"},
    };
    for (const auto& c : cases) {
        g_programVersion = c.version;
        EXPECT_EQ(FormatProgramVersion(), wxString(c.shown));
    }
    g_programVersion = saved;
}

TEST(Grades, LettersFromScoresAndGrades) {
    struct Case { int score; const char* letter; } scores[] = {
        {100, "A"}, {85, "A"}, {84, "B"}, {70, "B"}, {69, "C"}, {55, "C"}, {54, "D"}, {-3, "D"},
    };
    for (const auto& c : scores) EXPECT_EQ(ScoreToGradeLetter(c.score), c.letter) << c.score;
    struct Grade { int grade; const char* letter; } grades[] = {
        {-1, "-"}, {0, "F"}, {1, "D"}, {2, "C"}, {3, "B"}, {4, "A"}, {5, "F"},
    };
    for (const auto& c : grades) EXPECT_EQ(GradeToLetter(c.grade), c.letter) << c.grade;
}

TEST(MessageBox, GoesThroughTheUserInterfaceServicesWithTheProductCaption) {
    CRecordingUiServices ui;
    ui.answers = {IDYES};
    EXPECT_EQ(ShowMessageBox(wxT("Continue?"), MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, wxT("Vendrix"));
    EXPECT_EQ(ui.messages[0].style, MB_YESNO | MB_ICONQUESTION);
}

TEST(GrayBmp, HeaderFieldsAndPalette) {
    std::vector<uint8_t> header(kGrayBmpHeaderSize, 0xAA);
    BuildGrayBmpHeader(header.data(), 12, 4, 3, 8);
    auto u32 = [&](size_t at) {
        return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
               uint32_t(header[at + 3]) << 24;
    };
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(u32(2), 12u + 1078u);
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 1078u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 4u);
    EXPECT_EQ(u32(22), 3u);
    EXPECT_EQ(header[26], 1);
    EXPECT_EQ(header[28], 8);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), 12u);
    EXPECT_EQ(u32(38), 0u);
    EXPECT_EQ(u32(42), 0u);
    EXPECT_EQ(u32(46), 256u);
    EXPECT_EQ(u32(50), 256u);
    EXPECT_EQ(u32(54 + 4 * 200), 0x00C8C8C8u);
}

TEST(RawImageStream, FlipsPadsAndPacksSamples) {
    // 4 x 2, rows already four-byte aligned: the caller's rows are turned over.
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> stream;
    ASSERT_TRUE(RawImageToStream(stream, pixels.data(), pixels.size(), 4, 2, 8, true, true));
    ASSERT_EQ(stream.size(), kGrayBmpHeaderSize + 8);
    EXPECT_EQ(std::vector<uint8_t>(stream.begin() + kGrayBmpHeaderSize, stream.end()),
              (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
    EXPECT_EQ(pixels, (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));

    // 3 x 2: each row padded to four bytes behind the header; no read past the buffer.
    std::vector<uint8_t> odd = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(RawImageToStream(stream, odd.data(), odd.size(), 3, 2, 8, true, false));
    EXPECT_EQ(std::vector<uint8_t>(stream.begin() + kGrayBmpHeaderSize, stream.end()),
              (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));

    // Without the header the bytes pass unchanged.
    ASSERT_TRUE(RawImageToStream(stream, odd.data(), odd.size(), 3, 2, 8, false, true));
    EXPECT_EQ(stream, odd);

    // 10-bit samples keep their high 8 bits: 0x3FF → 0xFF, 0x200 → 0x80, 0x004 → 0x01.
    std::vector<uint8_t> samples = {0xFF, 0x03, 0x00, 0x02, 0x04, 0x00, 0x00, 0x00};
    ASSERT_TRUE(Raw10BitToStream(stream, samples.data(), samples.size(), 4, 1, false, false));
    EXPECT_EQ(stream, (std::vector<uint8_t>{0xFF, 0x80, 0x01, 0x00}));

    // A flip whose rows would not fit the buffer does nothing.
    std::vector<uint8_t> shortBuffer = {1, 2, 3, 4, 5, 6};
    FlipDibRows(shortBuffer.data(), shortBuffer.size(), 3, 2, 8);  // stride 4 x 2 > 6 bytes
    EXPECT_EQ(shortBuffer, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(WaitWithMessagePump, ReturnsWhenTheThreadEndsAndReportsATimeOutWithoutKillingIt) {
    EXPECT_TRUE(WaitWithMessagePump(nullptr));
    {
        CTaskThread quick([] {});
        EXPECT_TRUE(WaitWithMessagePump(&quick, 10000));
    }
    platform::CEvent release(true, false);
    std::atomic<bool> finished{false};
    {
        CTaskThread stuck([&] {
            release.Wait(10000);
            finished = true;
        });
        EXPECT_FALSE(WaitWithMessagePump(&stuck, 100));
        EXPECT_FALSE(stuck.IsDone());  // still running: it was not ended by force
        release.Set();
        EXPECT_TRUE(WaitWithMessagePump(&stuck, 10000));
    }
    EXPECT_TRUE(finished);
}
