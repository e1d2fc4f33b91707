// Decode results and read-test records: grade blocks from network frames, the
// read-test and quality JSON readers, letters and the overall grade choice.
#include <gtest/gtest.h>

#include <set>

#include <wx/xml/xml.h>

#include "PagesTestSupport.h"
#include "common/TestEnvironment.h"
#include "connection/PushedData.h"
#include "description/Symbologies.h"
#include "imaging/ReadTestResult.h"
#include "shell/Utilities.h"
#include "sim/ScannerSim.h"

namespace {

// Checks how decode results and read-test records are filled from simulator frames and from JSON,
// and how grades turn into letters. Each standard has its own array of grades with fixed slots,
// where -1 stands for a grade that was not reported. The overall grade is then chosen from these
// arrays by symbology and by the grading standard set through SetTwoDGradingStandard, which
// outlives a single result. Tests that look up symbologies install the program files and
// configuration before they load the table.
DecodeResult FromItem(const sim::SimBarcode& code) {
    const std::string item = sim::BarcodeItemText(code);
    DecodeResult r;
    ResultOwner owner{wxT("SN1"), wxT("MAC1"), wxT("10.0.0.1")};
    EXPECT_EQ(ParseBarcodeItem(reinterpret_cast<const uint8_t*>(item.data()), item.size(), &r, owner), 1);
    return r;
}

}  // namespace

TEST(DecodeResults, GradeBlocksFromNetworkFrames) {
    sim::SimBarcode code;
    code.leftOutKeys = {"BQ15416_cQZ", "BQ15415_cALL"};
    const DecodeResult r = FromItem(code);
    // The expected value is 20 plus the slot, so slot 3 holds 23. Slot 7 belongs to the left-out
    // cQZ and reads -2, which differs from the -1 of a block that was not filled.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.grades15416[i], i == 7 ? -2 : 20 + i) << i;
    // Here the left-out key is cALL, and that leaves all thirteen slots at -1 instead of costing
    // just its own.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(r.grades15415[i], -1) << i;
    for (int i = 0; i < 14; ++i) EXPECT_EQ(r.grades29158[i], i) << i;
}

TEST(DecodeResults, TextResetAndReuse) {
    DecodeResult r;
    EXPECT_EQ(r.symbologyId, -1);
    EXPECT_EQ(r.quality, 0);
    EXPECT_EQ(r.dataLength, 0);
    EXPECT_EQ(r.configLibraryId, 0);
    EXPECT_EQ(r.groupRole, 1);
    EXPECT_EQ(r.firstCode, 1);
    // The length is passed because a plain literal would end at the embedded null; GetText then
    // shows that null as a space.
    r.dataText = std::wstring(L"A\0B", 3);
    EXPECT_EQ(r.GetText(), wxT("A B"));

    r = FromItem(sim::SimBarcode{});
    // Makes sure the text and grades are really filled, or the checks after Reset would pass on an
    // object that was empty all along.
    ASSERT_FALSE(r.dataText.empty());
    ASSERT_GE(r.grades15416[0], 0);
    r.Reset();
    EXPECT_TRUE(r.dataText.empty());
    EXPECT_TRUE(r.dataBytes.empty());
    for (const wxString* s : {&r.aiText, &r.ppmText, &r.timeText, &r.ownerSerial, &r.ownerMac, &r.ownerIp})
        EXPECT_TRUE(s->empty());
    EXPECT_EQ(r.quality, 0);
    EXPECT_EQ(r.grades15416[0], -1);
}

TEST(DecodeResults, ReadTestJson) {
    testenv::InstallProgramFiles(false);
    InstallRepositoryConfig();
    CSymbologies table;
    ASSERT_TRUE(table.Load());
    ReadTestResult t;
    t.Reset();
    // Member names mix upper and lower case, RESULT and iso15416 beside ISO29158, and all must be
    // found. The three list elements differ in what they leave out, to show the defaults.
    const wxString json = wxString::FromUTF8(R"({"RESULT":1,"endFlag":0,"IP":"10.0.0.5","mac":"AA","sn":"S9",
        "list":[{"len":2,"c_q":90,"ppm":32,"d_t":0,"l_id":2,"c_id":32,"ai":-3,"code":"4142"},
                {"len":2},
                {"len":2,"c_q":40,"d_t":7.5,"code":"C3A9"}],
        "CodeQualitySt":{"iso15416":{"cALL":3,"cQZ":2},"ISO29158":{"cALL":1,"CMR":4}}})");
    EXPECT_TRUE(ParseReadTestJson(json, &table, t));
    EXPECT_EQ(t.fromJson, 1);
    EXPECT_EQ(t.result, 1);
    EXPECT_EQ(t.ip, wxT("10.0.0.5"));
    EXPECT_EQ(t.serialNumber, wxT("S9"));
    ASSERT_EQ(t.codes.size(), 2u);  // the element without "c_q" adds no code
    const ReadTestCode& first = *t.codes[0];
    // The code arrives as hex: 41 and 42 are the bytes of A and B.
    EXPECT_EQ(first.codeText, wxT("AB"));
    // A decode time of 0 is shown as 1.00ms, not as zero.
    EXPECT_EQ(first.timeText, wxT("1.00ms"));
    EXPECT_EQ(first.ppmText, wxT("2.00"));
    EXPECT_EQ(first.libraryIndex, 2);
    EXPECT_EQ(first.symbologyName, table.GetName(32));
    // A negative ai gives an empty text, whereas the second code, which has no ai at all, gets
    // "0".
    EXPECT_TRUE(first.aiText.empty());
    const ReadTestCode& second = *t.codes[1];
    // C3 A9 would be a single character in UTF-8. It stays two, since each byte becomes one
    // character.
    ASSERT_EQ(second.codeText.length(), 2u);
    EXPECT_EQ(int(second.codeText[0].GetValue()), 0xC3);
    EXPECT_EQ(int(second.codeText[1].GetValue()), 0xA9);
    EXPECT_EQ(second.aiText, wxT("0"));
    EXPECT_EQ(second.libraryIndex, 0);
    EXPECT_DOUBLE_EQ(t.decodeTimeMs, 7.5);  // the last code with a time wins
    EXPECT_EQ(t.hasGrades, 1);
    EXPECT_EQ(t.iso15416[0], 3);
    // Slots are fixed by item, not by order in the message: cALL is slot 0, cQZ slot 7 and, for
    // ISO29158, CMR slot 13.
    EXPECT_EQ(t.iso15416[7], 2);
    EXPECT_EQ(t.iso15416[1], -1);  // items the message leaves out stay -1
    EXPECT_EQ(t.iso29158[13], 4);
    EXPECT_EQ(t.iso15415[0], -1);

    // Not JSON: untouched. JSON without the quality member: filled, false.
    ReadTestResult u;
    u.Reset();
    EXPECT_FALSE(ParseReadTestJson(wxT("{broken"), &table, u));
    EXPECT_EQ(u.fromJson, 0);
    EXPECT_EQ(u.codeText, wxT("/"));
    // False here means only that the grades are absent. The result and the code list are filled
    // all the same, so callers cannot take it for an unread message.
    EXPECT_FALSE(ParseReadTestJson(wxT("{\"result\":1,\"list\":[{\"len\":1,\"c_q\":5}]}"), &table, u));
    EXPECT_EQ(u.result, 1);
    EXPECT_EQ(u.codes.size(), 1u);

    u.Reset();
    EXPECT_TRUE(u.codes.empty());
    // Reset empties the codes and puts the texts back to "/", but leaves fromJson as the last
    // parse set it.
    EXPECT_EQ(u.fromJson, 1);
    EXPECT_EQ(u.readRateText, wxT("/"));
}

TEST(DecodeResults, QualityHexAndJson) {
    ReadTestResult t;
    const std::string json = R"({"CodeQualitySt":{"ISO15415":{"cALL":4,"cPGV":0}}})";
    wxString hex;
    // The unsigned type keeps bytes above 7F at two hex digits; a signed char would be widened to
    // a negative number.
    for (unsigned char c : json) hex += wxString::Format(wxT("%02x"), c);
    EXPECT_TRUE(ParseQualityHex(hex, t));
    EXPECT_EQ(t.iso15415[0], 4);
    EXPECT_EQ(t.iso15415[12], 0);
    // The grades are stored in their slots, 0 for cALL and 12 for cPGV, without raising hasGrades,
    // which ParseReadTestJson does set.
    EXPECT_EQ(t.hasGrades, 0);
    EXPECT_FALSE(ParseQualityJson(wxT("{\"other\":1}"), t));
    EXPECT_FALSE(ParseQualityJson(wxT("no json"), t));
    // An empty quality member still counts as present, and its name is matched without regard to
    // case.
    EXPECT_TRUE(ParseQualityJson(wxT("{\"codequalityst\":{}}"), t));
}

TEST(DecodeResults, Letters) {
    // Grades run from 0 to 4, with "-" for -1 and F above the range, as 7 shows. Scores change
    // letter between 69 and 70 and between 84 and 85, so both sides of these limits are listed.
    struct Case { int value; const char* grade; const char* score; } cases[] = {
        {-1, "-", "D"}, {0, "F", "D"}, {4, "A", "D"}, {7, "F", "D"}, {55, "F", "C"},
        {69, "F", "C"}, {70, "F", "B"}, {84, "F", "B"}, {85, "F", "A"}, {100, "F", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GradeToLetter(c.value), wxString(c.grade));
        EXPECT_EQ(ScoreToGradeLetter(c.value), wxString(c.score));
    }
    EXPECT_EQ(OverallGradeText(-2), wxString());
    EXPECT_EQ(OverallGradeText(3), wxT("B"));
}

TEST(DecodeResults, OverallGradeUnderBothStandards) {
    testenv::InstallProgramFiles(false);
    InstallRepositoryConfig();
    CSymbologies table;
    ASSERT_TRUE(table.Load());
    DecodeResult r;
    // Each block gets its own constant, 1, 2 or 3, so the returned grade tells which block was
    // chosen.
    for (int i = 0; i < 14; ++i) r.grades29158[i] = 1;
    for (int i = 0; i < 13; ++i) r.grades15415[i] = 2;
    for (int i = 0; i < 10; ++i) r.grades15416[i] = 3;
    // Symbology 32 follows the configured standard: 2 under ISO/IEC 15415 and 1 under the other.
    // Symbologies 8 and 998 take the 15416 block whatever is set.
    struct Case { int id; const wchar_t* standard; int grade; } cases[] = {
        {32, L"ISO/IEC 15415", 2}, {32, kGradingStandard29158, 1}, {8, kGradingStandard29158, 3},
        {8, L"ISO/IEC 15415", 3},  {998, kGradingStandard29158, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetTwoDGradingStandard(c.standard);
        r.symbologyId = c.id;
        EXPECT_EQ(SelectOverallGrade(r, &table), c.grade);
    }
    // The last case leaves the other standard in force, and it is not held by any object of this
    // test, so tests that follow would inherit it.
    SetTwoDGradingStandard(wxT("ISO/IEC 15415"));
}

TEST(DecodeResults, ShippedSymbologyTableKeepsItsRules) {
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/Symbologies.xml")));
    std::set<long> seen;
    int twoD = 0;
    for (wxXmlNode* group = doc.GetRoot()->GetChildren(); group; group = group->GetNext())
        for (wxXmlNode* node = group->GetChildren(); node; node = node->GetNext()) {
            // Text and comments between the elements are nodes as well and carry no value
            // attribute, so they would fail the number check.
            if (node->GetType() != wxXML_ELEMENT_NODE) continue;
            long id = -1;
            ASSERT_TRUE(node->GetAttribute(wxT("value")).ToLong(&id));
            // Valid ids are 0 to 998; 999 may not be used by a table entry.
            EXPECT_TRUE(id >= 0 && id <= 999 && id != 999) << id;
            // The insertion reports false for an id already seen, in the same group or another
            // one.
            EXPECT_TRUE(seen.insert(id).second) << id;
            const wxString name = node->GetAttribute(wxT("name"));
            const bool is2d = node->GetAttribute(wxT("type")) == wxT("2");
            twoD += is2d;
            for (const char* twoDName : {"QR", "Data Matrix", "PDF417", "Aztec", "MaxiCode"})
                if (name.Contains(twoDName)) {
                    EXPECT_TRUE(is2d) << name;
                }
        }
    // An empty table would pass the loop without a single check, and this line catches that.
    EXPECT_GT(twoD, 0);
}
