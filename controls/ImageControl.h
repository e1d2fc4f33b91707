#pragma once
// The "IMAGE" row: a picture chosen by the item's language key, so that each
// language may name its own picture; it holds no value.
#include "pages/ui/ControlBase.h"

#include <wx/window.h>

class CImageStatic : public wxWindow {
public:
    CImageStatic(wxWindow* parent, int id);
    // The picture from the program's image cache; a file that cannot be read shows nothing.
    void SetImageFile(const wxString& path);
    const wxImage* GetImage() const { return m_image; }

private:
    void OnPaint(wxPaintEvent& e);
    const wxImage* m_image = nullptr;  // owned by the cache
};

class CImageControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CImageControl();
    bool Create() override;
    void ShowValue(int) override {}
    void Layout(const RowRect& rect) override;
    CImageStatic* GetPicture() const { return dynamic_cast<CImageStatic*>(ValueWindow()); }
    const wxString& GetPicturePath() const { return m_path; }

private:
    wxString m_path;
};
