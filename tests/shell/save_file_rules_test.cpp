// The name a save dialog's choice is written under: the chosen file type's
// extension added to a name typed without one and, where the type fixes the
// format, to a name whose extension is not the type's.
#include "shell/SaveFileRules.h"

#include <gtest/gtest.h>

namespace {

const wxString kSettings = wxT("Vendrix Files (*.xml)|*.xml");

std::string Trace(const char* path, const wxString& wildcard, int index) {
    return std::string(path) + " " + wildcard.utf8_string() + " " + std::to_string(index);
}

}  // namespace

TEST(SaveFileRules, ANameWithoutExtensionGetsTheChosenTypesExtension) {
    const wxString images = wxT("*.bmp|*.bmp|*.RAW|*.RAW|*.jpg|*.jpg");
    struct Case {
        const char* path;
        wxString wildcard;
        int index;
        const char* written;
    } cases[] = {
        {"/home/u/cfg1", kSettings, 0, "/home/u/cfg1.xml"},
        {"/home/u/cfg1.xml", kSettings, 0, "/home/u/cfg1.xml"},
        {"/home/u/cfg1.", kSettings, 0, "/home/u/cfg1.xml"},          // a bare dot is no extension
        {"/home/u/v1.2/cfg1", kSettings, 0, "/home/u/v1.2/cfg1.xml"},  // a dot of the folder counts for nothing
        {"/home/u/.hidden", kSettings, 0, "/home/u/.hidden.xml"},
        {"/home/u/image", images, 1, "/home/u/image.RAW"},           // the entry chosen, as written in the filter
        {"/home/u/image", images, 2, "/home/u/image.jpg"},
        {"/home/u/image", images, 3, "/home/u/image"},               // no such entry
        {"/home/u/sheet", wxT("Image File (*.bmp)|*.bmp||"), 0, "/home/u/sheet.bmp"},
        {"/home/u/sheet", wxT("*.bmp"), 0, "/home/u/sheet.bmp"},     // a bare pattern
        {"/home/u/book", wxT("Sheets|*.xlsx;*.xls"), 0, "/home/u/book.xlsx"},
        {"/home/u/any", wxT("File (*.*)|*"), 0, "/home/u/any"},      // no single extension
        {"/home/u/any", wxT("All|*.*"), 0, "/home/u/any"},
        {"/home/u/", kSettings, 0, "/home/u/"},
        {"", kSettings, 0, ""},
    };
    for (const SaveFileType type : {SaveFileType::Fixed, SaveFileType::ByExtension})
        for (const Case& c : cases) {
            SCOPED_TRACE(Trace(c.path, c.wildcard, c.index) + (type == SaveFileType::Fixed ? " fixed" : " by name"));
            EXPECT_EQ(WithFilterExtension(wxString::FromUTF8(c.path), c.wildcard, c.index, type),
                      wxString::FromUTF8(c.written));
        }
    EXPECT_EQ(FilterExtension(kSettings, -1), wxString());
}

// Every save whose file type fixes the format: a name whose extension is not the
// type's keeps its dots and gets the type's extension, so the open dialog that
// filters on it lists the file again.
TEST(SaveFileRules, AFixedTypeAddsItsExtensionToANameWithAnotherOne) {
    const struct {
        const char* save;
        wxString wildcard;
        const char* extension;
    } saves[] = {
        {"settings file", kSettings, "xml"},
        {"console log", wxT("txt (*.txt)|*.txt"), "txt"},
        {"device log", wxT("log (*.txt)|*.txt"), "txt"},
        {"code sheet as PDF", wxT("pdf (*.pdf)|*.pdf"), "pdf"},
        {"code sheet as Word", wxT("Word (*.docx)|*.docx"), "docx"},
        {"device script", wxT("js (*.js)|*.js"), "js"},
        {"stored codes and evaluation workbooks", wxT("xlsx (*.xlsx)|*.xlsx"), "xlsx"},
    };
    const char* const names[] = {"cfg.old", "设置1.5", "2026.12.16", "cfg1", "a.b.", "v1.0 final"};
    for (const auto& save : saves)
        for (const char* name : names) {
            SCOPED_TRACE(std::string(save.save) + ": " + name);
            std::string stem = std::string("/home/用户/") + name;
            while (stem.back() == '.') stem.pop_back();
            EXPECT_EQ(WithFilterExtension(wxString::FromUTF8(std::string("/home/用户/") + name), save.wildcard, 0,
                                          SaveFileType::Fixed),
                      wxString::FromUTF8(stem + "." + save.extension));
        }
    // The type's own extension in any case, or any of the entry's patterns, stays.
    struct Case {
        const char* path;
        wxString wildcard;
        const char* written;
    } kept[] = {
        {"/d/cfg.old.xml", kSettings, "/d/cfg.old.xml"},
        {"/d/CFG.XML", kSettings, "/d/CFG.XML"},
        {"/d/2026.12.16.Pdf", wxT("pdf (*.pdf)|*.pdf"), "/d/2026.12.16.Pdf"},
        {"/d/book.xls", wxT("Sheets|*.xlsx;*.xls"), "/d/book.xls"},
        {"/d/book.xlsm", wxT("Sheets|*.xlsx;*.xls"), "/d/book.xlsm.xlsx"},
        {"/d/cfg.xml.bak", kSettings, "/d/cfg.xml.bak.xml"},
    };
    for (const Case& c : kept) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WithFilterExtension(wxString::FromUTF8(c.path), c.wildcard, 0, SaveFileType::Fixed),
                  wxString::FromUTF8(c.written));
    }
}

// Saves whose format follows the name (pictures, the result report) keep an
// extension typed, whatever it is.
TEST(SaveFileRules, ATypeChosenByTheNameKeepsTheNamesExtension) {
    const wxString report = wxT("xlsx (*.xlsx)|*.xlsx|txt (*.txt)|*.txt");
    struct Case {
        const char* path;
        wxString wildcard;
        int index;
        const char* written;
    } cases[] = {
        {"/d/res.xls", report, 0, "/d/res.xls"},
        {"/d/res.csv", report, 0, "/d/res.csv"},
        {"/d/2026.12.16", report, 1, "/d/2026.12.16"},
        {"/d/res", report, 1, "/d/res.txt"},
        {"/d/sheet.png", wxT("Image File (*.bmp)|*.bmp"), 0, "/d/sheet.png"},
        {"/d/cfg.old", kSettings, 0, "/d/cfg.old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.path, c.wildcard, c.index));
        EXPECT_EQ(WithFilterExtension(wxString::FromUTF8(c.path), c.wildcard, c.index, SaveFileType::ByExtension),
                  wxString::FromUTF8(c.written));
    }
}

TEST(SaveFileRules, TheExtensionOfAName) {
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"cfg.old", "old"}, {"设置1.5", "5"}, {"2026.12.16", "16"}, {"cfg1", ""},
        {"cfg1.", ""},      {".hidden", ""},  {"a.b.c", "c"},       {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameExtension(wxString::FromUTF8(c.name)), wxString::FromUTF8(c.extension));
    }
}
