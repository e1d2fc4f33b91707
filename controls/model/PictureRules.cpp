#include "controls/model/PictureRules.h"

wxString ExamplePicturePath(const wxString& programDir, const wxString& name) {
    if (name.empty() || name == wxT(".") || name == wxT("..") || name.find_first_of(wxT("/\\:")) != wxString::npos)
        return wxString();
    for (wxUniChar c : name)
        if (c < 0x20) return wxString();
    // The folder may end with its separator (as the program folder's name does).
    return programDir + (programDir.EndsWith(wxT("/")) ? wxT("") : wxT("/")) + wxT("Images/ex/") + name;
}

wxRect FitPicture(int width, int height, const wxSize& client) {
    const long long w = width > 0 ? width : client.x;
    const long long h = height > 0 ? height : client.y;
    if (w <= 0 || h <= 0) return wxRect();
    long long drawH = h * client.x / w, drawW = 0;
    if (drawH < client.y) {
        drawW = w * drawH / h;
    } else {
        drawH = client.y;
        drawW = w * client.y / h;
    }
    return wxRect(static_cast<int>((client.x - drawW) / 2), 0, static_cast<int>(drawW), static_cast<int>(drawH));
}
