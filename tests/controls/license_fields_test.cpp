// The driver's-licence element extraction value: tables, encoding and reading.
#include "controls/model/LicenseFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

const LicenseFieldEntry* ById(const char* id) {
    const wxString prefix = wxString::Format(wxT("(%s)"), id);
    for (const auto* table : {LicenseDataFields.data(), LicenseDataFields2.data()}) {
        const size_t n = table == LicenseDataFields.data() ? LicenseDataFields.size() : LicenseDataFields2.size();
        for (size_t i = 0; i < n; ++i)
            if (table[i].text.StartsWith(prefix)) return &table[i];
    }
    return nullptr;
}

wxString Ids(const LicenseEntryList& entries) {
    wxString out;
    for (const LicenseFieldEntry* e : entries) {
        if (!out.empty()) out += wxT(",");
        out += e->kind == 2 ? wxString::Format(wxT("s%02x"), e->code) : e->text.Mid(1, 3);
    }
    return out;
}

struct LicenseTables : testing::Test {
    void SetUp() override { FillLicenseFieldTables(); }
};

}  // namespace

TEST_F(LicenseTables, CodesFollowTheSortedIdentifiers) {
    std::map<wxString, int> byId;  // sorted
    for (const auto& e : LicenseDataFields) {
        EXPECT_EQ(e.kind, 0);
        byId[e.text.Mid(1, 3)] = e.code;
    }
    for (const auto& e : LicenseDataFields2) {
        EXPECT_EQ(e.kind, 1);
        byId[e.text.Mid(1, 3)] = e.code;
    }
    ASSERT_EQ(byId.size(), 54u);
    int expected = 5;
    for (const auto& [id, code] : byId) EXPECT_EQ(code, expected++) << id;
    EXPECT_EQ(ById("DAG")->text, wxString(L"(DAG)Address \u2013 Street1"));
}

TEST_F(LicenseTables, SeparatorTexts) {
    struct Case { int c; const wchar_t* text; } cases[] = {
        {0x00, L"[00 NUL]"}, {0x0E, L"[0E S0]"}, {0x1F, L"[1F US]"}, {0x20, L"[20 SPACE]"},
        {0x21, L"[21  !]"},  {0x5A, L"[5a  Z]"}, {0x7E, L"[7e  ~]"}, {0x7F, L"[7f   ]"}, {0xFF, L"[ff   ]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LicenseSeparators[static_cast<size_t>(c.c)].text, wxString(c.text)) << c.c;
        EXPECT_EQ(LicenseSeparators[static_cast<size_t>(c.c)].code, c.c);
        EXPECT_EQ(LicenseSeparators[static_cast<size_t>(c.c)].kind, 2);
    }
    // Refilling keeps every entry where it was.
    const LicenseFieldEntry* dac = ById("DAC");
    FillLicenseFieldTables();
    EXPECT_EQ(ById("DAC"), dac);
}

TEST_F(LicenseTables, EncodesAndReadsBack) {
    struct Case {
        LicenseEntryList entries;
        bool advanced, extraction;
        const wchar_t* value;
    } cases[] = {
        {{}, false, false, L"00045d005e00"},
        {{ById("DAQ"), &LicenseSeparators[0x0D], ById("DCS")}, false, true, L"00085d005e01145a0d31"},
        {{ById("DAA"), ById("DDG"), ById("DAA")}, true, false, L"10075d015e00053a05"},
        {{&LicenseSeparators[0x5A]}, false, false, L"00065d005e005a5a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EncodeLicenseValue(c.entries, c.advanced, c.extraction), wxString(c.value));
        const LicenseParseResult r = ParseLicenseValue(c.value);
        EXPECT_EQ(r.outcome, LicenseParseResult::Complete);
        EXPECT_EQ(r.entries, c.entries);
        EXPECT_EQ(r.advanced, c.advanced);
        EXPECT_EQ(r.extraction, c.extraction);
        // Upper-case digits read the same.
        EXPECT_EQ(ParseLicenseValue(wxString(c.value).Upper()).entries, c.entries);
    }
}

TEST_F(LicenseTables, ReadingEdgeCases) {
    struct Case {
        const wchar_t* value;
        LicenseParseResult::Outcome outcome;
        const wchar_t* ids;
        bool advanced, extraction;
    } cases[] = {
        {L"", LicenseParseResult::NoStream, L"", false, false},
        {L"0000", LicenseParseResult::NoStream, L"", false, false},
        {L"00045d005e0", LicenseParseResult::NoStream, L"", false, false},  // odd
        // Unknown codes 4 and 59 are skipped; 5 and 58 are the ends of the range.
        {L"00065d005e01043b053a", LicenseParseResult::Complete, L"DAA,DDG", false, true},
        // A date is read over and not kept.
        {L"00165d005e015b303133313230323007", LicenseParseResult::Complete, L"DAC", false, true},
        // A separator text is skipped with its length.
        {L"00095d005e015c3032414207", LicenseParseResult::Complete, L"DAC", false, true},
        {L"00095d005e015c30334142", LicenseParseResult::Abandoned, L"", false, true},
        // A trailing separator token ends the reading normally.
        {L"00075d005e01075a", LicenseParseResult::Complete, L"DAC", false, true},
        // The advanced flag as the last token abandons, with the flag taken.
        {L"00065e01075d01", LicenseParseResult::Abandoned, L"DAC", true, true},
        {L"00045e015d", LicenseParseResult::Abandoned, L"", false, true},
        {L"00035b3031", LicenseParseResult::Abandoned, L"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const LicenseParseResult r = ParseLicenseValue(c.value);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(Ids(r.entries), wxString(c.ids));
        EXPECT_EQ(r.advanced, c.advanced);
        EXPECT_EQ(r.extraction, c.extraction);
    }
}

TEST_F(LicenseTables, StreamLengthCountsSeparatorsTwice) {
    LicenseEntryList list(496, &LicenseSeparators[0x20]);
    list.insert(list.end(), 4, ById("DAC"));
    EXPECT_EQ(LicenseStreamLength(list), 4u + 496 * 2 + 4);
    EXPECT_GE(LicenseStreamLength(list), kLicenseStreamLimit);
    list.pop_back();
    list.pop_back();
    EXPECT_LT(LicenseStreamLength(list), kLicenseStreamLimit);
}
