// The formatting-command editor's rules without a window: building commands
// from the inputs of every kind, reading listed commands back into the inputs,
// the keyboards' keys, the typed-character filter, the list and its limits.
#include "dataformat/DataFormatatterModel.h"
#include "shell/widgets/KeyboardModel.h"

#include "common/RecordingUiServices.h"

#include <gtest/gtest.h>

namespace {

class Formatter : public ::testing::Test {
protected:
    void SetUp() override {
        m.BuildCommandCatalogue();
        m.ResetInputs();
    }
    // Starts a command from the bar, fills the rows and presses Add.
    bool Add(const char* code, std::vector<wxString> rows) {
        m.StartCommand(m.FindEntry(wxString::FromUTF8(code)));
        for (size_t i = 0; i < rows.size(); ++i) m.SetFieldText(int(i), rows[i]);
        return m.OnAddCommand();
    }
    wxString LastCommand() const { return m.List().Count() ? m.List().Item(m.List().Count() - 1).first : wxString(); }

    CRecordingUiServices ui;
    CDataFormatatterModel m;
};

}  // namespace

TEST_F(Formatter, BuildsCommandsOfEveryKind) {
    struct Case {
        const char* code;
        std::vector<wxString> rows;
        const char* command;
    } cases[] = {
        {"F1", {wxT("[ CR]")}, "F10D"},
        {"F1", {wxT("A")}, "F141"},
        {"F3", {wxT("A"), wxT("B")}, "F34142"},
        {"F2", {wxT("5"), wxT("A")}, "F20541"},
        {"F4", {wxT("[ SPC]"), wxT("12")}, "F42012"},
        {"E9", {wxT("5")}, "E905"},
        {"EF", {wxT("200")}, "EF0200"},
        {"B3", {}, "B3"},
        {"B9", {wxT("AB[ CR]")}, "B9000341420D"},
        {"FB", {wxT("ABCDEFGHIJKLMNO")}, "FB15414243444546474849" "4A4B4C4D4E4F"},
        {"BA", {wxT("1"), wxT("AB"), wxString()}, "BA0102414200"},
        {"BA", {wxT("1"), wxT("AB"), wxT("C")}, "BA010241420143"},
        {"B5", {wxT("0004E004")}, "B5020004E004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(Add(c.code, c.rows));
        EXPECT_EQ(LastCommand(), wxString::FromUTF8(c.command));
        EXPECT_EQ(m.List().Item(m.List().Count() - 1).second,
                  FormatCommandDisplayText(wxString::FromUTF8(c.command)));
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(Formatter, RefusesEmptyFieldsAndOverlongInputsWithoutAdding) {
    EXPECT_FALSE(Add("F2", {wxString(), wxT("A")}));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, m.FindEntry(wxT("F2"))->firstPrompt + wxString(L"不能为空!"));
    EXPECT_EQ(m.GetFocus(), 0);
    // Limits fail without a message and leave the inputs as they were.
    EXPECT_FALSE(Add("FB", {wxT("ABCDEFGHIJKLMNOP")}));
    EXPECT_EQ(m.Field(0).text, wxT("ABCDEFGHIJKLMNOP"));
    wxString stroke100;
    for (int i = 0; i < 100; ++i) stroke100 += wxT("0004");
    EXPECT_FALSE(Add("B5", {stroke100}));
    EXPECT_FALSE(Add("B5", {wxT("00040")}));  // part of a key stroke
    EXPECT_FALSE(Add("BA", {wxT("1"), wxString(wxT('A'), 100), wxString()}));
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(m.List().Count(), 0);
}

TEST_F(Formatter, EncodesInputTexts) {
    EXPECT_EQ(m.EncodeInputText(wxT("AB[ CR]")), wxT("41420D"));
    EXPECT_EQ(m.EncodeInputText(wxT("[ CR")), wxT("5B204352"));
    EXPECT_EQ(m.EncodeInputText(wxT("[[ CR]")), wxT("5B0D"));
    EXPECT_EQ(m.EncodeInputText(wxT("a]b[x]")), wxT("615D625B785D"));
    EXPECT_EQ(m.EncodeInputText(wxT("[ DEL][ SPC]")), wxT("7F20"));
    EXPECT_EQ(m.EncodeInputText(wxString()), wxString());
}

TEST_F(Formatter, LoadsListedCommandsForEditing) {
    m.SetSequence(wxT("B900024142F10DBA010241420143F20541B5020004E004"));
    ASSERT_TRUE(m.LoadSequence());
    struct Case {
        int index;
        std::vector<wxString> rows;
    } cases[] = {
        {0, {wxT("AB")}},
        {1, {wxT("[ CR]")}},
        {2, {wxT("01"), wxT("AB"), wxT("C")}},
        {3, {wxT("05"), wxT("A")}},
        {4, {wxT("0004E004")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        m.List().Choose(c.index);
        m.OnCommandSelected();
        EXPECT_EQ(m.GetEditMode(), 1);
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(m.Field(int(i)).text, c.rows[i]);
    }
    // Add in edit mode replaces the selected item.
    m.List().Choose(1);
    m.OnCommandSelected();
    m.SetFieldText(0, wxT("A"));
    ASSERT_TRUE(m.OnAddCommand());
    EXPECT_EQ(m.Finish(), wxT("B900024142F141BA010241420143F20541B5020004E004"));
    EXPECT_EQ(m.GetEditMode(), 0);
    EXPECT_FALSE(m.AddShown());
}

TEST_F(Formatter, StatesOfTheDialog) {
    m.SetSequence(wxT("F10DB3"));
    ASSERT_TRUE(m.LoadSequence());
    ASSERT_EQ(m.List().Count(), 2);
    EXPECT_EQ(m.List().Item(0).second, LookupCommandName(wxT("F1")) + wxT("0D"));
    EXPECT_EQ(m.List().Item(1).second, LookupCommandName(wxT("B3")));
    // Choosing a listed command, then a bar item, leaves edit mode.
    m.List().Choose(0);
    m.OnCommandSelected();
    EXPECT_EQ(m.GetEditMode(), 1);
    EXPECT_TRUE(Add("B4", {}));
    EXPECT_EQ(m.Finish(), wxT("F10DB3B4"));
    // Deleting while editing leaves edit mode and hides the inputs.
    m.List().Choose(0);
    m.OnCommandSelected();
    EXPECT_TRUE(m.Field(0).shown);
    m.List().DeleteCurrent();
    m.OnCommandDeleted();
    EXPECT_EQ(m.GetEditMode(), 0);
    EXPECT_FALSE(m.Field(0).shown);
    // Without edit mode a deletion leaves the inputs as they are.
    m.StartCommand(m.FindEntry(wxT("F1")));
    m.SetFieldText(0, wxT("Z"));
    m.List().Choose(0);
    m.List().DeleteCurrent();
    m.OnCommandDeleted();
    EXPECT_EQ(m.Field(0).text, wxT("Z"));
    EXPECT_TRUE(m.Field(0).shown);
}

TEST_F(Formatter, InvalidInitialSequenceIsRefused) {
    m.SetSequence(wxT("F10DB"));
    EXPECT_FALSE(m.LoadSequence());
    EXPECT_EQ(m.Sequence(), wxString());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, wxString(L"指令错误!"));
    m.SetSequence(wxString());
    EXPECT_TRUE(m.LoadSequence());
    EXPECT_EQ(m.List().Count(), 0);
    EXPECT_EQ(m.Finish(), wxString());
}

TEST_F(Formatter, ReordersAndKeepsTheCurrentIndexInsideTheList) {
    m.SetSequence(wxT("F10DB3E905"));
    ASSERT_TRUE(m.LoadSequence());
    m.List().Choose(0);
    m.OnMoveUp();
    EXPECT_EQ(m.Finish(), wxT("F10DB3E905"));
    m.List().Choose(2);
    m.OnMoveDown();
    EXPECT_EQ(m.Finish(), wxT("F10DB3E905"));
    m.List().Choose(1);
    m.OnMoveUp();
    EXPECT_EQ(m.Finish(), wxT("B3F10DE905"));
    EXPECT_EQ(m.List().GetCurrent(), 0);
    // Deleting the last item leaves the current index on the new last item.
    m.List().Choose(2);
    m.List().DeleteCurrent();
    EXPECT_EQ(m.List().GetCurrent(), 1);
    m.List().DeleteCurrent();
    m.List().DeleteCurrent();
    EXPECT_EQ(m.List().GetCurrent(), -1);
    EXPECT_FALSE(m.List().DeleteCurrent());
}

TEST_F(Formatter, LengthLimitCountsTheCommandBeingAdded) {
    m.SetLengthLimit(10);
    m.SetSequence(wxT("F10DE905"));  // 8 characters
    ASSERT_TRUE(m.LoadSequence());
    EXPECT_TRUE(Add("B3", {}));  // exactly 10
    EXPECT_FALSE(Add("B4", {}));  // 12: one command too many
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, wxString(L"超出长度限制:10"));
    EXPECT_EQ(m.Finish(), wxT("F10DE905B3"));
    // Replacing a command counts the list without the selected item.
    m.List().Choose(1);
    m.OnCommandSelected();
    m.SetFieldText(0, wxT("7"));
    EXPECT_TRUE(m.OnAddCommand());
    EXPECT_EQ(m.Finish(), wxT("F10DE907B3"));
}

TEST_F(Formatter, KeysGoToTheTargets) {
    // F3: a key goes to row 2 while it has the focus, else to target 1.
    m.StartCommand(m.FindEntry(wxT("F3")));
    EXPECT_TRUE(m.AsciiShown());
    m.OnKey(wxT("[ CR]"));
    EXPECT_EQ(m.Field(0).text, wxT("[ CR]"));
    m.OnInputFocus(1);
    m.OnKey(wxT("B"));
    m.OnKey(wxT("C"));  // a one-character field: the second key replaces the first
    EXPECT_EQ(m.Field(1).text, wxT("C"));
    ASSERT_TRUE(m.OnAddCommand());
    EXPECT_EQ(LastCommand(), wxT("F30D43"));
    // A string field appends until its byte limit.
    m.StartCommand(m.FindEntry(wxT("FB")));
    for (int i = 0; i < 20; ++i) m.OnKey(wxT("[ CR]"));
    EXPECT_EQ(m.EncodeInputText(m.Field(0).text).length(), 30u);
    // Numbers have no keyboard; the count of F2 has none, its byte has.
    m.StartCommand(m.FindEntry(wxT("F2")));
    EXPECT_FALSE(m.AsciiShown());
    m.OnInputFocus(1);
    EXPECT_TRUE(m.AsciiShown());
    m.StartCommand(m.FindEntry(wxT("E9")));
    m.OnKey(wxT("A"));
    EXPECT_EQ(m.Field(0).text, wxString());
}

TEST_F(Formatter, KeypadTakesAtMost49KeyStrokes) {
    m.StartCommand(m.FindEntry(wxT("B5")));
    EXPECT_TRUE(m.KeypadShown());
    EXPECT_FALSE(m.AsciiShown());
    for (int i = 0; i < 60; ++i) m.OnKey(wxT("0004"));
    EXPECT_EQ(m.Field(0).text.length(), 49u * 4);
    ASSERT_TRUE(m.OnAddCommand());
    EXPECT_EQ(LastCommand().Left(4), wxT("B549"));
}

TEST_F(Formatter, TypedCharacters) {
    m.StartCommand(m.FindEntry(wxT("F2")));  // row 0 numeric 0..99, row 1 one character
    using A = TypedCharResult;
    struct Case {
        int row;
        const wchar_t* before;
        wchar_t c;
        A::Action action;
        const wchar_t* text;
    } cases[] = {
        {0, L"", L'5', A::Pass, L""},
        {0, L"5", L'.', A::Drop, L""},
        {0, L"", L'x', A::Drop, L""},
        {0, L"99", L'1', A::Replace, L"99"},
        {1, L"", L'A', A::Pass, L""},
        {1, L"[ CR]", L'A', A::Replace, L"A"},
        {1, L"", L'\u4e2d', A::Drop, L""},
        {1, L"", L'\u00e9', A::Pass, L""},
        {1, L"A", L'\u00e9', A::Drop, L""},
        {1, L"A", 8, A::Pass, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << wxString(c.before) << " " << int(c.c));
        const A r = m.FilterTypedChar(c.row, c.before, wxUniChar(c.c));
        EXPECT_EQ(r.action, c.action);
        if (c.action == A::Replace) {
            EXPECT_EQ(r.text, wxString(c.text));
        }
    }
    // Minimum 1 and maximum 255: "0" in an empty edit gives the maximum.
    m.Field(0).minimum = 1;
    m.Field(0).maximum = 255;
    m.Field(0).maxLength = 3;
    const A r = m.FilterTypedChar(0, wxString(), wxUniChar('0'));
    EXPECT_EQ(r.action, A::Replace);
    EXPECT_EQ(r.text, wxT("255"));
    // Key strokes come whole from the keypad.
    m.StartCommand(m.FindEntry(wxT("B5")));
    EXPECT_EQ(m.FilterTypedChar(0, wxT("0004"), wxUniChar('1')).action, A::Drop);
    const A back = m.FilterTypedChar(0, wxT("0004E004"), wxUniChar(8));
    EXPECT_EQ(back.action, A::Replace);
    EXPECT_EQ(back.text, wxT("0004"));
    // Pasted characters no byte stands for are left out.
    m.SetFieldText(0, wxString(L"A\u4e2dB"));
    EXPECT_EQ(m.Field(0).text, wxT("AB"));
}
