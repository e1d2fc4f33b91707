#include "shell/widgets/SkinEnv.h"

#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/UiGlobals.h"

#include <wx/bitmap.h>
#include <wx/fontenum.h>
#include <wx/icon.h>
#include <wx/toplevel.h>
#include <wx/settings.h>

namespace skin {

wxString Text(const wxString& key, const wxString& defaultText) { return TranslateText(key, defaultText); }

wxString ImagePath(const wxString& fileName) {
    wxString name = fileName;
    name.Replace(wxT("\\"), wxT("/"));
    return ProgramFolder() + wxT("Images/") + name;
}

wxImage Picture(const wxString& fileName) {
    const wxImage* image = CImageLoadMnt::Instance()->GetImage(ImagePath(fileName));
    return image ? *image : wxImage();
}

wxImage ResourceBitmap(int id) { return Picture(wxString::Format(wxT("bitmap%d.png"), id)); }

wxIconBundle ProgramIcons() {
    wxIconBundle bundle;
    const wxImage picture = ResourceBitmap(128);
    if (!picture.IsOk()) return bundle;
    for (int size : {16, 32, 48, 64}) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(picture.Scale(size, size, wxIMAGE_QUALITY_HIGH)));
        bundle.AddIcon(icon);
    }
    return bundle;
}

void SetProgramIcon(wxTopLevelWindow* window) {
    const wxIconBundle icons = ProgramIcons();
    if (window && !icons.IsEmpty()) window->SetIcons(icons);
}

int ShowMessage(const wxString& text, long style, wxWindow* /*parent*/) { return ShowMessageBox(text, style); }

wxString DesignedFontFace() {
    for (const wxChar* f : {wxT("微软雅黑"), wxT("Microsoft YaHei")})
        if (wxFontEnumerator::IsValidFacename(f)) return wxString(f);
    return wxString();
}

wxString InterfaceFontFace() {
    const wxString designed = DesignedFontFace();
    if (!designed.empty()) return designed;
    // Without the designed face, the desktop's own interface face: asking for
    // a face the machine lacks ("Arial") gets whatever the font configuration
    // substitutes, and some substitutes' line height overflows the rows.
    const wxString desktop = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    return desktop.empty() ? wxString(wxT("Sans")) : desktop;
}

wxString FontFace() {
    if (g_defaultFont.IsOk()) return g_defaultFont.GetFaceName();
    static const wxString face = InterfaceFontFace();
    return face;
}

namespace {
wxFont MakeFont(int pixelHeight) { return wxFont(wxFontInfo(wxSize(0, pixelHeight)).FaceName(FontFace())); }
}  // namespace

wxFont DefaultFont() { return g_defaultFont.IsOk() ? g_defaultFont : MakeFont(16); }
wxFont LargeFont() { return MakeFont(18); }
wxFont MenuFont() { return g_menuFont.IsOk() ? g_menuFont : DefaultFont(); }
wxFont SkinButtonFont() { return g_skinButtonFont.IsOk() ? g_skinButtonFont : MakeFont(18); }

int ScreenWidth() { return g_screenWidth; }
int ScaleToScreen(int value) { return ::ScaleToScreen(value); }

bool HexInputMode() {
    const CLanguageXmlInfo* table = CLanguageXmlInfo::Active();
    return table ? table->m_toolSettings.hexInputMode != 0 : true;
}

wxFont DefaultFontIfCreated() { return g_defaultFont; }
wxWindow* MainWindow() { return g_mainWindow; }

wxString HelpFilePath() { return g_helpFilePath; }

}  // namespace skin
