#pragma once
// The info grid panel: a framed table of name/value rows filled from one text
// of "name:value" lines (totals of decode statistics, tag counts).
#include "description/InfoGridLayout.h"
#include "pages/ui/NavWidget.h"

class CTotalInfoStatic : public CNavWidget {
public:
    CTotalInfoStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);
    ~CTotalInfoStatic() override;

    // Replaces the shown rows by the text's lines and repaints.
    void SetInfoText(const wxString& text);
    void ClearRows();
    // A row after the used ones; `colorRef` is the value's colour (0x00BBGGRR).
    void AddRow(const wxString& name, const wxString& value, std::uint32_t colorRef);

    const CInfoRowList& Rows() const { return m_rows; }
    const InfoGridState& State() const { return m_state; }

protected:
    void PaintContent(wxDC& dc, const wxSize& client, bool resized) override;

private:
    CInfoRowList m_rows;
    InfoGridState m_state;
};
