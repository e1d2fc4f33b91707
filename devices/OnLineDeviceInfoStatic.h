#pragma once
// The caption and value list: owner-drawn rows of a caption and a value, a
// picture scroll bar, a hint while empty and a right-button menu that copies all
// rows. The home page shows the chosen device's information in it.
#include "devices/InfoRows.h"

#include <wx/bitmap.h>
#include <wx/arrstr.h>
#include <wx/font.h>
#include <wx/window.h>

#include <memory>

class CMenuEx;

class COnLineDeviceInfoStatic : public wxWindow {
public:
    static constexpr int kCopyCommand = 32926;

    COnLineDeviceInfoStatic(wxWindow* parent, wxWindowID id);
    ~COnLineDeviceInfoStatic() override;

    void AddRow(const wxString& caption, const wxString& value, uint32_t valueColor) {
        m_rows.AddRow(caption, value, valueColor);
    }
    void ClearRows();
    void SetInfoText(const wxString& text);
    // The text shown while the list has no rows.
    void SetHintText(const wxString& text);
    int GetPreferredWidth();
    void ScrollBy(int delta);
    // Every row as caption + value + "\r\n" on the clipboard.
    bool CopyRowsToClipboard();

    const CInfoRowList& Rows() const { return m_rows; }
    const ScrollGeometry& Scroll() const { return m_scroll; }
    int ScrollOffset() const { return m_offset; }
    const wxString& HintText() const { return m_hint; }
    // The hint as last drawn: its font, the box it had and its lines.
    const wxFont& HintFont() const { return m_hintFont; }
    const wxRect& HintBox() const { return m_hintBox; }
    const wxArrayString& HintLines() const { return m_hintLines; }

    int m_rowHeight;
    bool m_border = true;
    bool m_grid = true;
    int m_textFormat = 1;  // 1 centred, 0 left-aligned
    bool m_copyEnabled = false;

private:
    void OnPaint(wxPaintEvent&);
    void OnLeftDown(wxMouseEvent& e);
    void OnLeftUp(wxMouseEvent& e);
    void OnMotion(wxMouseEvent& e);
    void OnWheel(wxMouseEvent& e);
    void OnRightDown(wxMouseEvent& e);
    void Render(wxDC& dc, const wxSize& size);
    void DrawRow(wxDC& dc, InfoRow& row, bool first, bool odd);
    wxFont TextFont() const;

    CInfoRowList m_rows;
    ScrollGeometry m_scroll;
    int m_offset = 0;
    int m_captionWidth = 0;
    int m_lineHeight = 21;
    int m_barWidth = 40;
    bool m_dragging = false;
    int m_lastY = 0;
    wxString m_hint;
    wxFont m_hintFont;
    wxRect m_hintBox;
    wxArrayString m_hintLines;
    wxBitmap m_back;
    std::unique_ptr<CMenuEx> m_menu;
};
