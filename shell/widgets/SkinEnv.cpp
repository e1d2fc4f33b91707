#include "shell/widgets/SkinEnv.h"

#include "shell/UiServices.h"

#include <wx/fontenum.h>

// The shell's services when they are part of the tree; a plain stand-in otherwise,
// so that the widgets build and draw on their own.
#if __has_include("shell/ui/ImageLoadMnt.h") && __has_include("shell/LanguageXmlInfo.h")
#define VENDRIX_SHELL_SERVICES 1
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/UiGlobals.h"
#else
#define VENDRIX_SHELL_SERVICES 0
#include "platform/Paths.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace {
wxFont g_defaultFont, g_menuFont, g_skinButtonFont;
wxWindow* g_mainWindow = nullptr;
int g_screenWidth = 800;
wxString g_helpFilePath;
wxString ProgramFolder() { return wxString::FromUTF8(platform::ProgramDir()) + wxT("/"); }
wxString TranslateText(const wxString&, const wxString& defaultText) { return defaultText; }
int ShowMessageBox(const wxString& text, long style) { return UiServices().MessageBox(text, wxT("Vendrix"), style); }
int ScaleToScreen(int value) { return g_screenWidth > 1920 ? value * g_screenWidth / 1440 : value; }
}  // namespace
#endif

namespace skin {

wxString Text(const wxString& key, const wxString& defaultText) { return TranslateText(key, defaultText); }

wxString ImagePath(const wxString& fileName) {
    wxString name = fileName;
    name.Replace(wxT("\\"), wxT("/"));
    return ProgramFolder() + wxT("Images/") + name;
}

wxImage Picture(const wxString& fileName) {
#if VENDRIX_SHELL_SERVICES
    const wxImage* image = CImageLoadMnt::Instance()->GetImage(ImagePath(fileName));
    return image ? *image : wxImage();
#else
    wxImage image;
    wxLogNull quiet;
    if (wxFileName::FileExists(ImagePath(fileName))) image.LoadFile(ImagePath(fileName), wxBITMAP_TYPE_PNG);
    return image;
#endif
}

wxImage ResourceBitmap(int id) { return Picture(wxString::Format(wxT("bitmap%d.png"), id)); }

int ShowMessage(const wxString& text, long style, wxWindow* /*parent*/) { return ShowMessageBox(text, style); }

wxString FontFace() {
    if (g_defaultFont.IsOk()) return g_defaultFont.GetFaceName();
    static wxString face = [] {
        for (const wxChar* f : {wxT("微软雅黑"), wxT("Microsoft YaHei")})
            if (wxFontEnumerator::IsValidFacename(f)) return wxString(f);
        return wxString(wxT("Arial"));
    }();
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
#if VENDRIX_SHELL_SERVICES
    const CLanguageXmlInfo* table = CLanguageXmlInfo::Active();
    return table ? table->m_toolSettings.hexInputMode != 0 : true;
#else
    return true;
#endif
}

wxFont DefaultFontIfCreated() { return g_defaultFont; }
wxWindow* MainWindow() { return g_mainWindow; }

wxString HelpFilePath() { return g_helpFilePath; }

}  // namespace skin
