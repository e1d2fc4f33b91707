#pragma once
// The shell services the widgets draw and speak with: texts of the text table,
// pictures of the `Images` folder through the image cache, the shared fonts, the
// message box and the tool settings they read. Kept in one place so that the
// widgets do not depend on how the shell stores them.
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/string.h>

class wxTopLevelWindow;
class wxWindow;

namespace skin {

// TranslateText: the text of `key` in the selected language, else `defaultText`.
wxString Text(const wxString& key, const wxString& defaultText);
// Full path of a picture: the program folder, "Images", the file name ('\' in the
// name is a folder separator, as in "Slider\SliderV.png").
wxString ImagePath(const wxString& fileName);
// The picture from the image cache; an image that is not Ok() when the file is
// missing or not a picture (every drawing step that needs it is then skipped).
wxImage Picture(const wxString& fileName);
// A program bitmap by its number (the skinned bitmap buttons' faces): the picture
// "bitmap<id>.png" of the `Images` folder.
wxImage ResourceBitmap(int id);
// The program's icon (bitmap 128) in the sizes window lists and title bars use;
// empty when the picture is not there.
wxIconBundle ProgramIcons();
// Gives the window the program's icon as its large and small icon.
void SetProgramIcon(wxTopLevelWindow* window);

// ShowMessageBox with the product caption; returns the button chosen.
int ShowMessage(const wxString& text, long style = 0, wxWindow* parent = nullptr);

// The shared fonts of the main window (a usable default before it creates them).
wxFont DefaultFont();
wxFont LargeFont();
wxFont MenuFont();
wxFont SkinButtonFont();
// The face name the shared fonts use.
wxString FontFace();
// "微软雅黑" when the machine has it, else empty.
wxString DesignedFontFace();
// The face the program's fonts are made in: the designed one, else the
// desktop's interface face.
wxString InterfaceFontFace();
// The shared default font once the main window has created it (else not Ok()).
wxFont DefaultFontIfCreated();
// The main window (null before it exists).
wxWindow* MainWindow();

int ScreenWidth();
// value x screen width / 1440 on screens wider than 1920 pixels, else value.
int ScaleToScreen(int value);

// [cfg] HEXINPUTMODE of the tool settings (1 unless set otherwise).
bool HexInputMode();
// The help document of the selected language.
wxString HelpFilePath();

// A COLORREF value (0x00BBGGRR) as a colour.
inline wxColour FromColorRef(unsigned long c) {
    return wxColour(static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                    static_cast<unsigned char>((c >> 16) & 0xFF));
}

}  // namespace skin
