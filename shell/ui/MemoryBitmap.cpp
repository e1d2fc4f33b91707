#include "shell/ui/MemoryBitmap.h"

bool PrepareMemoryBitmap(wxMemoryDC& memory, wxBitmap& bitmap, const wxSize& size) {
    if (!bitmap.IsOk() || bitmap.GetSize() != size) bitmap = wxBitmap(std::max(size.x, 1), std::max(size.y, 1));
    memory.SelectObject(bitmap);
    return true;
}
