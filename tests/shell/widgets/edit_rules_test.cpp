// Rules of the focus edit, the name editor and the history combo box.
#include "shell/widgets/EditRules.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(EditRules, FocusEditFilters) {
    CharFilter allowed;
    allowed.allowed = "0123456789";
    allowed.allowedOn = true;
    allowed.forbidden = "1";
    allowed.forbiddenOn = true;  // the allowed set wins
    EXPECT_TRUE(allowed.PassesTyped('1'));
    EXPECT_TRUE(allowed.PassesTyped('\b'));
    EXPECT_FALSE(allowed.PassesTyped('a'));
    EXPECT_EQ(allowed.Filter("a1b2"), wxString("12"));

    CharFilter forbidden;
    forbidden.forbidden = ",;";
    forbidden.forbiddenOn = true;
    EXPECT_FALSE(forbidden.PassesTyped(';'));
    EXPECT_EQ(forbidden.Filter("a,b;c"), wxString("abc"));

    CharFilter off;
    off.allowed = "x";  // not switched on
    EXPECT_EQ(off.Filter("abc"), wxString("abc"));
}

TEST(EditRules, NameEditorByteLimitCountsOemBytes) {
    // The default code page (936) takes two bytes for a Chinese character.
    wxString thirtyOne(wxT('a'), 31);
    EXPECT_TRUE(FitsByteLimit(thirtyOne + wxT("b"), 32));
    EXPECT_FALSE(FitsByteLimit(thirtyOne + wxString::FromUTF8("中"), 32));
    EXPECT_EQ(OemByteLength(wxString::FromUTF8("中文")), 4u);
}

TEST(EditRules, OemHexKeepsTheBar) {
    EXPECT_EQ(OemHexOfText("A|\n"), wxString("41|0A"));
    EXPECT_EQ(OemHexOfText(wxString::FromUTF8("中")), wxString("D6D0"));
}

TEST(EditRules, HistoryListTrimsMovesAndLimits) {
    CHistoryList h;
    h.limit = 3;
    EXPECT_EQ(h.Add("  one "), wxString("one"));
    h.Add("two");
    h.Add("three");
    h.Add("one");  // moves to the top instead of appearing twice
    ASSERT_EQ(h.entries.size(), 3u);
    EXPECT_EQ(h.entries[0], wxString("one"));
    EXPECT_EQ(h.entries[1], wxString("three"));
    h.Add("four");
    EXPECT_EQ(h.entries.size(), 3u);
    EXPECT_EQ(h.entries[2], wxString("three"));
}

TEST(EditRules, CompletionFromHistory) {
    CHistoryList h;
    h.Add("@QRYPSN");
    h.Add("@QRYPDN");
    Completion atEnd = CompleteFromHistory(h, "@QRYPS", 6, 6);
    EXPECT_TRUE(atEnd.matched);
    EXPECT_EQ(atEnd.text, wxString("@QRYPSN"));
    EXPECT_EQ(atEnd.selFrom, 6);  // the completed part is selected
    EXPECT_EQ(atEnd.selTo, 7);
    Completion inside = CompleteFromHistory(h, "@QRY", 2, 2);
    EXPECT_EQ(inside.text, wxString("@QRYPDN"));  // newest first
    EXPECT_EQ(inside.selFrom, 2);                 // the former selection stays
    Completion none = CompleteFromHistory(h, "#X", 2, 2);
    EXPECT_FALSE(none.matched);
    EXPECT_EQ(none.text, wxString("#X"));
}

TEST(EditRules, HexOnlyMode) {
    EXPECT_TRUE(HexOnlyPasteAccepted("12 ab FF"));
    EXPECT_FALSE(HexOnlyPasteAccepted("12 GH"));
    EXPECT_EQ(HexOnlyFilterChar('a'), wxChar('A'));
    EXPECT_EQ(HexOnlyFilterChar('F'), wxChar('F'));
    EXPECT_EQ(HexOnlyFilterChar(' '), wxChar(' '));
    EXPECT_EQ(HexOnlyFilterChar('g'), wxChar(0));
    EXPECT_EQ(HexOnlyFilterChar('\b'), wxChar('\b'));
}

}  // namespace
