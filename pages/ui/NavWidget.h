#pragma once
// What the owner-drawn navigation and panel widgets share: the painter over a
// device context, the paint buffer made again only when the client size
// changes, the widget base that suppresses background erasing, and the host
// adapter that turns a list's announcements into private messages.
#include "description/NavigationModel.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <vector>

class wxDC;

// Draws on a device context in the shared default font.
class CDcNavPainter : public INavPainter {
public:
    explicit CDcNavPainter(wxDC& dc);
    void FillRect(const RowRect& r, std::uint32_t rgb) override;
    void RoundRect(const RowRect& r, int corner, std::uint32_t fill, std::uint32_t pen) override;
    bool PictureSize(const wxString& file, int& width, int& height) override;
    void DrawPicture(const wxString& file, int x, int y) override;
    void StretchPicture(const wxString& file, const RowRect& source, const RowRect& target) override;
    TextExtent MeasureText(const wxString& text, int width, int flags) override;
    void DrawText(const wxString& text, const RowRect& r, std::uint32_t rgb, int flags) override;

private:
    std::vector<wxString> Lines(const wxString& text, int width, int flags);
    wxDC& m_dc;
    int m_lineHeight;
};

// One line of text in the default font, as the lists measure captions.
TextMeasurer DefaultFontMeasurer(wxWindow* window);

// The widget's memory picture: made again only when the client size changes.
class CNavPaintBuffer {
public:
    // True when the buffer was made again (the size changed).
    bool Prepare(const wxSize& size);
    wxDC& Dc() { return m_dc; }
    void CopyTo(wxDC& target);
    const wxSize& Size() const { return m_size; }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    wxSize m_size;
};

// An owner-drawn widget: paints its buffer, answers background erasing as done.
class CNavWidget : public wxWindow, public INavigationWindow {
public:
    CNavWidget(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    void Repaint(bool erase) override;

    // Draws the widget as it paints itself (tests render it without the screen).
    void Render(wxDC& dc);

protected:
    // Draws the content into the buffer; `resized` when the buffer was made again.
    virtual void PaintContent(wxDC& dc, const wxSize& client, bool resized) = 0;

private:
    void OnPaint(wxPaintEvent&);
    CNavPaintBuffer m_buffer;
};

// Announcements of a navigation list to the window that hosts it, as private
// messages sent to that window. Tab pages are made as hidden children of it.
class CWindowNavigationNotify : public INavigationNotify {
public:
    explicit CWindowNavigationNotify(wxWindow* target = nullptr) : m_target(target) {}
    void SetTarget(wxWindow* target) { m_target = target; }
    void SendNavigationMessage(int message, void* node, intptr_t lParam) override;
    void PreparePageWindow(CTabPageNodeXmlInfo& page) override;

private:
    wxWeakRef<wxWindow> m_target;
};
