#pragma once
// The home page's owner-drawn device tree: the online list, a grey band and the
// offline list, a picture scroll bar, and clicks turned into selection, expansion
// and messages to the notify window.
#include "devices/TreeCtrlNodeInfo.h"

#include <wx/bitmap.h>
#include <wx/window.h>

class CTreeCtrlEx : public wxWindow {
public:
    CTreeCtrlEx(wxWindow* parent, wxWindowID id, CQXDataStreamMnt* manager = nullptr);

    CTreeCtrlNodeMntInfo& Content() { return m_content; }
    // Posted and sent messages go to this window (the host).
    void SetNotifyWindow(wxWindow* window);
    int BandHeight() const { return m_bandHeight; }
    // Heights as the layout counts them.
    int NodeHeight(const CTreeCtrlNodeInfo& node) const;
    int ListHeight(const TreeNodeList& list) const;
    // Paints into a bitmap of the client size (what a paint shows).
    void RenderTo(wxDC& dc, const wxSize& size);
    // The left edge of the band of the last paint.
    int BandLeft() const { return m_bandLeft; }

    // Mouse actions, also driven by tests.
    void LeftDown(const wxPoint& p);
    void LeftDoubleClick(const wxPoint& p);
    void RightUp(const wxPoint& p);
    void Wheel(int rotation);

private:
    void OnPaint(wxPaintEvent&);
    int DrawNode(wxDC& dc, CTreeCtrlNodeInfo& node, int left, int top, int right, int bottom);
    int MaxOffset() const;

    CTreeCtrlNodeMntInfo m_content;
    wxBitmap m_back;
    bool m_dragging = false;
    wxPoint m_last;
    int m_bandHeight;
    int m_bandLeft = 0;
    wxFont m_nodeFont, m_branchFont;
};
