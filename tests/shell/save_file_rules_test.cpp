// The name a save dialog's choice is written under: the chosen file type's
// extension added to a name typed without one.
#include "shell/SaveFileRules.h"

#include <gtest/gtest.h>

TEST(SaveFileRules, ANameWithoutExtensionGetsTheChosenTypesExtension) {
    const wxString settings = wxT("Vendrix Files (*.xml)|*.xml");
    const wxString images = wxT("*.bmp|*.bmp|*.RAW|*.RAW|*.jpg|*.jpg");
    struct Case {
        const char* path;
        wxString wildcard;
        int index;
        const char* written;
    } cases[] = {
        {"/home/u/cfg1", settings, 0, "/home/u/cfg1.xml"},
        {"/home/u/cfg1.xml", settings, 0, "/home/u/cfg1.xml"},
        {"/home/u/cfg1.txt", settings, 0, "/home/u/cfg1.txt"},      // an extension of the user's own stays
        {"/home/u/cfg1.", settings, 0, "/home/u/cfg1.xml"},         // a bare dot is no extension
        {"/home/u/v1.2/cfg1", settings, 0, "/home/u/v1.2/cfg1.xml"},  // a dot of the folder counts for nothing
        {"/home/u/.hidden", settings, 0, "/home/u/.hidden.xml"},
        {"/home/u/image", images, 1, "/home/u/image.RAW"},          // the entry chosen, as written in the filter
        {"/home/u/image", images, 2, "/home/u/image.jpg"},
        {"/home/u/image", images, 3, "/home/u/image"},              // no such entry
        {"/home/u/sheet", wxT("Image File (*.bmp)|*.bmp||"), 0, "/home/u/sheet.bmp"},
        {"/home/u/sheet", wxT("*.bmp"), 0, "/home/u/sheet.bmp"},    // a bare pattern
        {"/home/u/book", wxT("Sheets|*.xlsx;*.xls"), 0, "/home/u/book.xlsx"},
        {"/home/u/any", wxT("File (*.*)|*"), 0, "/home/u/any"},     // no single extension
        {"/home/u/any", wxT("All|*.*"), 0, "/home/u/any"},
        {"/home/u/", settings, 0, "/home/u/"},
        {"", settings, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.wildcard.utf8_string() + " " + std::to_string(c.index));
        EXPECT_EQ(WithFilterExtension(wxString::FromUTF8(c.path), c.wildcard, c.index), wxString::FromUTF8(c.written));
    }
    EXPECT_EQ(FilterExtension(settings, -1), wxString());
}
