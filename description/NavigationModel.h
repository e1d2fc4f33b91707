#pragma once
// What the navigation lists (tab strip, title column, on/off panels) need of the
// windows around them, and the helpers their readers share. The lists hold no
// window: they announce to their host through INavigationNotify, ask their own
// widget to repaint through INavigationWindow and draw through INavPainter, so
// that loading, selection, layout, drawing geometry and hit tests run without a
// display.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>

class CTabPageNodeXmlInfo;
class wxXmlDocument;
class wxXmlNode;

// Private messages of the navigation widgets.
enum : int {
    kMsgSelectNavNode = 1180,  // a host -> title column or on/off panel: select this node (wParam)
    kMsgNavNodeChosen = 1183,  // a navigation widget -> its host: a node was chosen (wParam, may be null)
    kMsgPanelItemHit = 1185,   // on/off panel -> its container: an item was hit (lParam: PanelHit)
    kMsgShowSetting = 1980,    // command search -> its window: show a page (wParam) and focus an item (lParam)
};

// Where a click hit a panel item.
enum PanelHit : int { kHitItem = 0, kHitSwitch = 1, kHitFrame = 2 };

// The host window of a navigation widget.
class INavigationNotify {
public:
    virtual ~INavigationNotify() = default;
    // Handled before the call returns (a sent message).
    virtual void SendNavigationMessage(int message, void* node, intptr_t lParam) = 0;
    // A tab page's window is made, hidden, as soon as its tab is read.
    virtual void PreparePageWindow(CTabPageNodeXmlInfo& page) { (void)page; }
};

// The widget that draws a list.
class INavigationWindow {
public:
    virtual ~INavigationWindow() = default;
    virtual void Repaint(bool erase) = 0;
};

// An RGB colour (0xRRGGBB).
constexpr std::uint32_t NavRgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// Drawing as the owner-drawn widgets do it; every text is drawn in the shared
// default font (the list and info fonts are the same face and size). Pictures
// are named by their file in the Images folder.
class INavPainter {
public:
    enum TextFlags : int {
        kWrap = 1,        // word-wrapped inside the rectangle
        kCentre = 2,      // centred horizontally
        kMiddle = 4,      // centred vertically (one line)
        kEllipsis = 8,    // one line, cut with an ellipsis when too long
    };
    virtual ~INavPainter() = default;
    virtual void FillRect(const RowRect& r, std::uint32_t rgb) = 0;
    // A rounded rectangle (corner ellipse `corner` x `corner`) filled and outlined by a 1-pixel pen.
    virtual void RoundRect(const RowRect& r, int corner, std::uint32_t fill, std::uint32_t pen) = 0;
    // False (and 0 x 0) when the picture cannot be loaded.
    virtual bool PictureSize(const wxString& file, int& width, int& height) = 0;
    virtual void DrawPicture(const wxString& file, int x, int y) = 0;
    // The part `source` of the picture (the whole picture when empty) stretched over `target`.
    virtual void StretchPicture(const wxString& file, const RowRect& source, const RowRect& target) = 0;
    // The size the text takes: word-wrapped to `width` with kWrap, else on one line.
    virtual TextExtent MeasureText(const wxString& text, int width, int flags) = 0;
    virtual void DrawText(const wxString& text, const RowRect& r, std::uint32_t rgb, int flags) = 0;
};

namespace nav {

// Config/<name> as a navigation file: null when it cannot be read, its root is
// not MainCfg, or (with `requireChild`) the root has no child element.
std::unique_ptr<wxXmlDocument> LoadNavigationFile(const wxString& name, bool requireChild = true);
// The displayed caption of a node: the text of `langId`, with `name` as default.
wxString Caption(const wxString& langId, const wxString& name);
// The attribute read as a decimal number (0 when it does not start with one).
long NumberAttribute(const wxXmlNode* element, const wxString& attribute, const wxString& defaultValue);
bool IsElement(const wxXmlNode* node, const wxString& name);
// The first element child (of that name when one is given), or null.
wxXmlNode* FirstElement(const wxXmlNode* parent, const wxString& name = wxString());
// A picture or file name read from a description file or a text: kept only when
// it is a plain name (no folder separator, no ".."), else empty.
wxString PlainName(const wxString& name);
// The caption with every blank replaced by "0", as tab and node widths measure it.
wxString MeasuredCaption(const wxString& caption);
bool Contains(const RowRect& r, int x, int y);
RowRect Deflate(const RowRect& r, int by);

}  // namespace nav
