// Failed reads and saved-image names without windows: the failed-read message
// with and without its suffix, the device's answer, burst folders, file names made
// from decoded data, and the free-space check through a replaceable probe.
#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "imaging/FailedRead.h"

namespace {

// Covers what happens to a failed read, from recognising its message in the received packets to
// naming the saved image and checking the disk. The message and suffix are configured as hex text
// and compared with the raw bytes of each result. A recognised failure leads to a burst folder
// name, which BuildSavedImagePath puts into the path along with time, tick and decoded data. The
// free-space check asks a probe that the test swaps for its own.
DecodeResult ResultOf(const std::string& bytes) {
    DecodeResult r;
    r.dataBytes.assign(bytes.begin(), bytes.end());
    return r;
}

// The file name limit is in bytes, and a Chinese character takes three of them, so a character
// count would not do.
size_t Utf8Bytes(const wxString& s) { return std::string(s.utf8_str()).size(); }

}  // namespace

TEST(FailedRead, MessageWithAndWithoutSuffix) {
    const FailedReadTexts on = MakeFailedReadTexts(true, wxT("4E4F52454144"), true, wxT("0D0A"));
    // These digits name the same bytes as the line above, yet no packet matches: the hex text is
    // compared in upper case form only.
    const FailedReadTexts lower = MakeFailedReadTexts(true, wxT("4e4f52454144"), false, wxT(""));
    const FailedReadTexts empty = MakeFailedReadTexts(true, wxT(""), false, wxT(""));
    const FailedReadTexts off = MakeFailedReadTexts(false, wxT("4E4F52454144"), true, wxT("0D0A"));
    // With the suffix enabled a packet matches with or without it. The indexes of the matching
    // packets are expected in which, so two failures give 0 and 1.
    struct Case { const char* name; std::vector<std::string> packets; const FailedReadTexts* texts; bool failed;
                  std::vector<size_t> which; } cases[] = {
        {"NOREAD CR LF", {"NOREAD\r\n"}, &on, true, {0}},
        {"NOREAD", {"NOREAD"}, &on, true, {0}},
        {"data", {"123456"}, &on, false, {}},
        {"two failed reads", {"NOREAD", "NOREAD\r\n"}, &on, true, {0, 1}},
        {"lower-case message never matches", {"NOREAD"}, &lower, false, {}},
        {"empty packet against a message", {""}, &on, false, {}},
        {"empty packet against an empty message", {""}, &empty, true, {0}},
        {"message not enabled", {"NOREAD"}, &off, false, {}},
        {"no packets", {}, &on, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DecodeResult> owned;
        for (const std::string& p : c.packets) owned.push_back(ResultOf(p));
        PacketList list;
        // Pointers are taken only after all results are in place, because a growing vector moves
        // its elements and would leave earlier pointers dangling.
        for (DecodeResult& r : owned) list.push_back(&r);
        std::vector<size_t> which;
        EXPECT_EQ(MatchFailedReads(list, *c.texts, &which), c.failed);
        EXPECT_EQ(which, c.which);
    }
}

TEST(FailedRead, DeviceAnswerTakesAcknowledgedItems) {
    const FailedReadSettings s = ReadFailedReadAnswer({{wxT("NGRENA"), wxT("1"), true},
                                                       {wxT("NGRSET"), wxT("4E4F52454144"), true},
                                                       {wxT("TSUENA"), wxT("1"), true},
                                                       {wxT("TSUSET"), wxT("0D0A"), false}});
    EXPECT_EQ(s.enabled, 1);
    EXPECT_EQ(s.message, wxT("4E4F52454144"));
    EXPECT_EQ(s.suffixEnabled, 1);
    // The third value of each item says whether the device acknowledged it. The suffix text was
    // not, so it stays empty even though the suffix itself is enabled.
    EXPECT_TRUE(s.suffix.empty());
}

TEST(FailedRead, BurstFolderNames) {
    // The arguments are day, month, year, then hour, minute and second. The single-digit parts
    // check that the folder name pads them with zeros.
    const wxDateTime when(7, wxDateTime::Mar, 2026, 9, 5, 4);
    EXPECT_EQ(FailedReadFolderName(1, when), wxT("NG"));
    // A burst of one shares the fixed folder NG, while a larger one gets a folder named after its
    // time.
    EXPECT_EQ(FailedReadFolderName(4, when), wxT("2026-03-07_09-05-04"));
}

TEST(FailedRead, FileNamesFromDecodedData) {
    SavedImageName n;
    n.folder = wxT("/img");
    n.when = wxDateTime(7, wxDateTime::Mar, 2026, 9, 5, 4);
    n.tick = 4242;
    const wxString plain = wxT("/img/2026-03-07_09-05-04_4242");
    const wxString cjk199(199, wxUniChar(0x4E2D)), cjk200(200, wxUniChar(0x4E2D));
    // Forbidden and control characters each become one space, so the nine give nine spaces. A
    // leading dash or leading dots become underscores, which turns "../x" into "__ x". From 200
    // characters on the data is left out altogether, counted in characters and not bytes.
    struct Case { const char* name; wxString data; wxString expected; } cases[] = {
        {"colon and slash", wxT("A:B/C"), plain + wxT("_barcode_A B C.bmp")},
        {"the nine characters", wxT("?\\/*\":|<>x"), plain + wxT("_barcode_         x.bmp")},
        {"control characters", wxString(wxT("a\tb")) + wxUniChar(0x7F) + wxT("c\r\n"), plain + wxT("_barcode_a b c  .bmp")},
        {"leading dash", wxT("-rf"), plain + wxT("_barcode__rf.bmp")},
        {"leading dots", wxT("../x"), plain + wxT("_barcode___ x.bmp")},
        {"200 characters", wxString(200, 'x'), plain + wxT(".bmp")},
        {"no data", wxT(""), plain + wxT(".bmp")},
        {"600 bytes of CJK", cjk200, plain + wxT(".bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        n.data = c.data;
        EXPECT_EQ(BuildSavedImagePath(n), c.expected);
    }
    // 199 characters are added, cut to the name limit; multi-byte characters stay whole.
    n.data = wxString(199, 'x');
    // The whole name is 24 + 9 + 199 + 4 = 236 bytes, which still fits, so nothing is cut.
    EXPECT_EQ(BuildSavedImagePath(n), plain + wxT("_barcode_") + n.data + wxT(".bmp"));
    for (const wxString& data : {cjk199}) {
        n.data = data;
        const wxString path = BuildSavedImagePath(n);
        const wxString name = path.AfterLast('/');
        EXPECT_TRUE(name.StartsWith(wxT("2026-03-07_09-05-04_4242_barcode_")));
        EXPECT_TRUE(name.EndsWith(wxT(".bmp")));
        EXPECT_LE(Utf8Bytes(name), kFileNameLimitBytes);
        // The 199 Chinese characters need 597 bytes and must be cut. Cutting at a whole three-byte
        // character leaves at most two bytes unused, so the name has to end close to the limit.
        EXPECT_GE(Utf8Bytes(name), kFileNameLimitBytes - 3);
        EXPECT_FALSE(name.Contains(wxT("/")));
        // A character cut in half would not convert back, and the comparison would fail.
        EXPECT_EQ(wxString::FromUTF8(name.utf8_str()), name);  // valid UTF-8
    }
    // Failed reads go into their burst folder with "NG_"; the type picks the extension.
    n.data = wxT("7");
    n.failedReadFolder = wxT("NG");
    n.imageType = 3;
    EXPECT_EQ(BuildSavedImagePath(n), wxT("/img/NG/NG_2026-03-07_09-05-04_4242_barcode_7.tiff"));
    // The data is still set to "7", but with this switch off the whole "_barcode_" part goes, not
    // just the text after it.
    n.dataInName = false;
    n.imageType = 0;
    EXPECT_EQ(BuildSavedImagePath(n), wxT("/img/NG/NG_2026-03-07_09-05-04_4242.jpg"));
}

TEST(FailedRead, FreeSpaceThroughTheProbe) {
    const std::string dir = testenv::MakeTempDir("freespace");
    std::string asked;
    std::optional<uint64_t> answer;
    // The probe refers to local variables, so it has to be removed before the test returns.
    SetFreeSpaceProbe([&](const std::string& path) {
        asked = path;
        return answer;
    });
    // The free space must exceed the need: exactly 1073741824 bytes are refused and one more is
    // accepted. No answer from the probe counts as no space, and a blank path is refused even with
    // plenty free.
    struct Case { std::optional<uint64_t> free; wxString path; bool ok; } cases[] = {
        {uint64_t(1073741825), wxString::FromUTF8(dir.c_str()), true},
        {uint64_t(1073741824), wxString::FromUTF8(dir.c_str()), false},
        {std::nullopt, wxString::FromUTF8(dir.c_str()), false},
        {uint64_t(1) << 40, wxT("   "), false},
    };
    for (const Case& c : cases) {
        answer = c.free;
        EXPECT_EQ(HasFreeDiskSpace(c.path, 1073741824), c.ok) << c.path;
    }
    // A folder not made yet is measured where it will be made.
    answer = uint64_t(1) << 40;
    EXPECT_TRUE(HasFreeDiskSpace(wxString::FromUTF8((dir + "/not/yet").c_str()), 1073741824));
    // Neither "not" nor "not/yet" exists, so the probe was asked about the nearest folder that
    // does.
    EXPECT_EQ(asked, dir);
    SetFreeSpaceProbe(nullptr);
    // Without a probe the real folder is measured, and a need of 0 keeps the outcome independent
    // of how full the disk is.
    EXPECT_TRUE(HasFreeDiskSpace(wxString::FromUTF8(dir.c_str()), 0));
}
