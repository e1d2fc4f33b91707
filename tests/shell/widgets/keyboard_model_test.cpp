// The keyboards without windows: the character keyboard's entries, labels, key
// sizes and hit test; the keypad's files, modifiers and hit test; and the two
// keypad files delivered with the program.
#include "shell/widgets/KeyboardModel.h"

#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>

#include <set>
#include <string>

namespace {

TEST(AsciiKeyboard, EntriesNamesAndLabels) {
    struct Case { int code; const wchar_t* name; const wchar_t* label; } cases[] = {
        {0x00, L"NULL", L"[ NULL]"}, {0x01, L"SOH", L"[ SOH]"}, {0x0D, L"CR", L"[ CR]"},  {0x1F, L"US", L"[ US]"},
        {0x20, L"SPC", L"[ SPC]"},   {0x21, L"", L"!"},          {0x41, L"", L"A"},        {0x7E, L"", L"~"},
        {0x7F, L"DEL", L"[ DEL]"},   {0x80, L"", L"[0x80]"},     {0xC1, L"", L"[0xc1]"},   {0xFF, L"", L"[0xff]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(AsciiKeyOf(c.code).code, c.code);
        EXPECT_EQ(AsciiKeyOf(c.code).name, c.name);
        EXPECT_EQ(AsciiKeyLabel(c.code), c.label);
    }
    std::map<wxString, int> labels;
    labels[wxT("stale")] = 1;
    FillAsciiLabelMap(labels);
    EXPECT_EQ(labels.size(), 256u);  // every label is unique
    EXPECT_EQ(labels.count(wxT("stale")), 0u);
    EXPECT_EQ(labels[wxT("[ CR]")], 0x0D);
    EXPECT_EQ(labels[wxT("[0xc1]")], 0xC1);
}

TEST(AsciiKeyboard, KeySizesAndHits) {
    const wxSize key = AsciiKeySize(wxSize(290, 218));
    EXPECT_EQ(key, wxSize(16, 20));
    EXPECT_EQ(AsciiKeyRect(0, key), wxRect(2, 42, 16, 20));
    EXPECT_EQ(AsciiKeyRect(0x41, key), wxRect(2 + 1 * 18, 42 + 4 * 22, 16, 20));
    struct Case { wxPoint at; int index; } cases[] = {
        {{3, 43}, 0},           // first key
        {{20 + 5, 130 + 5}, 0x41},
        {{289, 43}, 15},        // last column, right edge of the window
        {{3, 42 + 8 * 22}, 128},  // below the last row: outside the page, refused by the caller
        {{290 + 20, 43}, -1},   // right of the last column: no key, not the next row's first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(AsciiKeyIndexAt(c.at, key), c.index);
    }
}

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    wxFFile(wxString::FromUTF8(path), wxT("w")).Write(wxString::FromUTF8(text));
    return path;
}

std::string Keys(int count, int firstValue) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KeyPadData><Comment/>";
    for (int i = 0; i < count; ++i) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "<Data left=\"%d\" top=\"%d\" width=\"38\" height=\"38\" keyValue=\"%X\" bottomtext=\"k%d\"/>",
                      (i % 10) * 40, (i / 10) * 40, firstValue + i, i);
        xml += line;
    }
    return xml + "</KeyPadData>\n";
}

TEST(Keypad, LoadsAtMostItsKeys) {
    const std::string dir = testenv::MakeTempDir("keypad");
    CKeypadModel model;
    KeypadKey keys[kUsKeyCount];
    int count = kUsKeyCount;
    ASSERT_TRUE(model.LoadKeypad(wxString::FromUTF8(WriteFile(dir, "many.xml", Keys(120, 0x100))), keys, count));
    EXPECT_EQ(count, 104);
    EXPECT_EQ(keys[0].keyValue, 0x100);
    EXPECT_EQ(keys[0].keyText, wxT("00"));  // the low byte
    EXPECT_EQ(keys[0].codeText, wxT("00"));
    EXPECT_EQ(keys[0].bottomText, wxT("k0"));
    EXPECT_EQ(keys[13].left, 120);
    EXPECT_EQ(keys[13].top, 40 + 40);  // the tab strip is added
    EXPECT_EQ(keys[13].right, 158);
    EXPECT_EQ(keys[13].bottom, 118);
    EXPECT_EQ(model.LayoutWidth(), 360 + 38 + 2);
    EXPECT_EQ(model.LayoutHeight(), 40 + 400 + 38 + 2);  // the 104 read keys only

    struct Bad { const char* name; const char* text; } bad[] = {
        {"root.xml", "<?xml version=\"1.0\"?><Keys><Data left=\"1\"/></Keys>"},
        {"broken.xml", "<KeyPadData><Data left=\"1\""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        count = kUsKeyCount;
        EXPECT_FALSE(model.LoadKeypad(wxString::FromUTF8(WriteFile(dir, b.name, b.text)), keys, count));
        EXPECT_EQ(count, 0);
    }
    count = kUsKeyCount;
    EXPECT_FALSE(model.LoadKeypad(wxString::FromUTF8(dir + "/missing.xml"), keys, count));
    // Missing attributes read as 0.
    count = kUsKeyCount;
    ASSERT_TRUE(model.LoadKeypad(wxString::FromUTF8(WriteFile(dir, "bare.xml", "<KeyPadData><Data/></KeyPadData>")),
                                 keys, count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(keys[0].top, 40);
    EXPECT_EQ(keys[0].right, 0);
    EXPECT_EQ(keys[0].codeText, wxT("00"));
}

// A keypad of the two files of this tree, in a window of the layout's own size.
class KeypadClicks : public testing::Test {
protected:
    void SetUp() override {
        model_.LoadKeypads(wxString::FromUTF8(testenv::SourceDir() + "/Config/keyboard"));
        client_ = wxSize(model_.LayoutWidth(), model_.LayoutHeight());
    }
    KeypadKey* Key(int page, int value) {
        for (int i = 0; i < model_.KeyCount(page); ++i)
            if (model_.Keys(page)[i].keyValue == value) return &model_.Keys(page)[i];
        return nullptr;
    }
    wxPoint Centre(const KeypadKey* k) const { return model_.ScreenRect(*k, client_).GetPosition() + wxPoint(5, 5); }
    CKeypadModel model_;
    wxSize client_;
};

TEST_F(KeypadClicks, ModifiersGoIntoTheNextKeysCode) {
    KeypadKey* shift = Key(0, 0x2C);
    KeypadKey* ctrl = Key(0, 0x3A);
    KeypadKey* a = Key(0, 0x1F);
    ASSERT_TRUE(shift && ctrl && a);
    // A modifier alone: the US page returns it, the message carries 0.
    CKeypadModel::Press p = model_.PressAt(Centre(shift), client_);
    EXPECT_EQ(p.key, shift);
    EXPECT_TRUE(p.send);
    EXPECT_EQ(p.sent, nullptr);
    p = model_.PressAt(Centre(ctrl), client_);
    EXPECT_EQ(model_.PendingModifiers(), 0x11);
    p = model_.PressAt(Centre(a), client_);
    EXPECT_EQ(p.sent, a);
    EXPECT_EQ(a->codeText, wxT("111F"));
    EXPECT_EQ(a->keyText, wxT("1F"));
    EXPECT_EQ(model_.PendingModifiers(), 0);
    // Without modifiers the code text is "00" and the key text.
    EXPECT_EQ(model_.PressAt(Centre(a), client_).sent->codeText, wxT("001F"));

    // The pending byte survives a page change; the European page returns no modifier key.
    model_.PressAt(Centre(shift), client_);
    p = model_.PressAt(KeypadTabRect(1).GetPosition() + wxPoint(3, 3), client_);
    EXPECT_TRUE(p.pageChanged);
    EXPECT_FALSE(p.send);
    EXPECT_EQ(model_.Page(), 1);
    KeypadKey* euroAlt = Key(1, 0x3C);
    ASSERT_NE(euroAlt, nullptr);
    p = model_.PressAt(Centre(euroAlt), client_);
    EXPECT_EQ(p.key, nullptr);
    EXPECT_EQ(model_.PendingModifiers(), 0x05);
    KeypadKey* euroHash = Key(1, 0x2A);
    ASSERT_NE(euroHash, nullptr);
    EXPECT_EQ(model_.PressAt(Centre(euroHash), client_).sent->codeText, wxT("052A"));
    // The current page's own tab does nothing; a point beside every key sends 0.
    p = model_.PressAt(KeypadTabRect(1).GetPosition() + wxPoint(3, 3), client_);
    EXPECT_FALSE(p.pageChanged);
    EXPECT_FALSE(p.send);
    p = model_.PressAt(wxPoint(client_.x - 1, client_.y - 1), client_);
    EXPECT_TRUE(p.send);
    EXPECT_EQ(p.sent, nullptr);
}

TEST_F(KeypadClicks, StretchedOverTheWindow) {
    // Twice the layout size: every key's rectangle doubles.
    const wxSize twice(client_.x * 2, client_.y * 2);
    KeypadKey* space = Key(0, 0x3D);
    ASSERT_NE(space, nullptr);
    const wxRect r = model_.ScreenRect(*space, twice);
    EXPECT_EQ(r.x, space->left * 2);
    EXPECT_EQ(r.width, (space->right - space->left) * 2);
    EXPECT_EQ(model_.HitTestKey(r.GetPosition() + wxPoint(1, 1), twice), space);
    // The label map: code text -> key value over both pages.
    std::map<wxString, int> labels{{wxT("stale"), 1}};
    model_.FillLabelMap(labels);
    EXPECT_EQ(labels.count(wxT("stale")), 0u);
    EXPECT_EQ(labels[wxT("003D")], 0x3D);  // clicked: the code text holds the modifier byte
    EXPECT_EQ(labels[wxT("2A")], 0x2A);    // the European page's own key
}

TEST(Keypad, FilesMissingLeaveOnlyTabs) {
    CKeypadModel model;
    model.LoadKeypads(wxString::FromUTF8(testenv::MakeTempDir("nokeys")));
    EXPECT_EQ(model.KeyCount(0), 0);
    EXPECT_EQ(model.KeyCount(1), 0);
    for (wxPoint at : {wxPoint(10, 60), wxPoint(400, 200), wxPoint(2, 39)}) {
        CKeypadModel::Press p = model.PressAt(at, wxSize(600, 300));
        EXPECT_TRUE(p.send);
        EXPECT_EQ(p.sent, nullptr);
    }
}

TEST(Keypad, DeliveredFilesHoldUniqueKeysWithinTheirCounts) {
    struct Case { const char* file; int most; bool hasEuropeanKeys; } cases[] = {
        {"keypad_us.xml", kUsKeyCount, false}, {"keypad_European.xml", kEuropeanKeyCount, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = testenv::SourceDir() + "/Config/keyboard/" + c.file;
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
        CKeypadModel model;
        KeypadKey keys[kEuropeanKeyCount];
        int count = kEuropeanKeyCount;  // read everything the file holds
        ASSERT_TRUE(model.LoadKeypad(wxString::FromUTF8(path), keys, count));
        EXPECT_EQ(count, c.most);
        std::set<int> values;
        int modifiers = 0;
        for (int i = 0; i < count; ++i) {
            values.insert(keys[i].keyValue);
            modifiers |= KeypadModifierBit(keys[i].keyText);
            EXPECT_LT(keys[i].left, keys[i].right);
            EXPECT_LT(keys[i].top, keys[i].bottom);
        }
        EXPECT_EQ(values.size(), static_cast<size_t>(count));
        EXPECT_EQ(modifiers, 0x3F);  // all six modifiers are there
        EXPECT_EQ(values.count(0x2A) + values.count(0x2D), c.hasEuropeanKeys ? 2u : 0u);
        EXPECT_EQ(values.count(0x1D), c.hasEuropeanKeys ? 0u : 1u);
    }
}

}  // namespace
