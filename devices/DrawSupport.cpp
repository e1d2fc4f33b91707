#include "devices/DrawSupport.h"

#include "connection/DeviceInfo.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/ui/MemoryBitmap.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

const wxImage* ProgramPicture(const wxString& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    const wxString path = nameOrPath.Contains(wxT("/")) ? nameOrPath : CataloguePicturePath(nameOrPath);
    const wxImage* image = CImageLoadMnt::Instance()->GetImage(path);
    return image && image->IsOk() ? image : nullptr;
}

void DrawPictureRows(wxDC& dc, const wxImage& picture, int fromRow, int rows, const wxRect& to) {
    if (to.width <= 0 || to.height <= 0 || !picture.IsOk()) return;
    fromRow = std::max(0, std::min(fromRow, picture.GetHeight() - 1));
    rows = std::max(1, std::min(rows, picture.GetHeight() - fromRow));
    wxImage part = picture.GetSubImage(wxRect(0, fromRow, picture.GetWidth(), rows));
    dc.DrawBitmap(wxBitmap(part.Scale(to.width, to.height)), to.x, to.y, true);
}

void DrawPictureStretched(wxDC& dc, const wxImage& picture, const wxRect& to) {
    DrawPictureRows(dc, picture, 0, picture.GetHeight(), to);
}

void DrawScrollThumb(wxDC& dc, const wxImage& picture, const wxRect& thumb, int middleRows, int minForSlices) {
    if (!picture.IsOk() || thumb.height <= 0) return;
    const int h = picture.GetHeight();
    if (thumb.height >= minForSlices && h >= 40) {
        DrawPictureRows(dc, picture, 0, 20, wxRect(thumb.x, thumb.y, thumb.width, 20));
        DrawPictureRows(dc, picture, 20, middleRows, wxRect(thumb.x, thumb.y + 20, thumb.width, thumb.height - 40));
        DrawPictureRows(dc, picture, h - 20, 20, wxRect(thumb.x, thumb.GetBottom() - 19, thumb.width, 20));
    } else {
        DrawPictureRows(dc, picture, 10, middleRows, thumb);
    }
}

void PaintBuffered(wxWindow* window, wxBitmap& back, const std::function<void(wxDC&, const wxSize&)>& render) {
    wxPaintDC paint(window);
    const wxSize size = window->GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    if (window->IsDoubleBuffered()) {
        render(paint, size);
        return;
    }
    wxMemoryDC dc;
    PrepareMemoryBitmap(dc, back, size);
    render(dc, size);
    paint.Blit(0, 0, size.x, size.y, &dc, 0, 0);
}
