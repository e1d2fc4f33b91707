#pragma once
// The dialog that fills the multi-region list with a grid of equal regions
// (opened from the image view's menu). It edits four numbers that its caller
// keeps between openings.
#include "shell/widgets/HalvorBaseDlg.h"

class CCadmriMnt;
class wxStaticText;
class wxTextCtrl;

struct RegionGridSettings {
    int columns = 3, rows = 3, xSpacing = 0, ySpacing = 0;
};

class CMultipleRegionsDlg : public CHalvorBaseDlg {
public:
    CMultipleRegionsDlg(wxWindow* parent, RegionGridSettings& kept);

    // Generates the grid from the four fields; success keeps them for the caller,
    // failure tells the user. Columns or rows of 0 or less do nothing.
    void OnApply();
    void RecalcLayout() override;

    wxTextCtrl* Field(int i) const { return m_fields[i]; }  // columns, rows, x spacing, y spacing
    wxStaticText* Info() const { return m_info; }

    // "maximum regions n", then the image size: the width over R's range, the
    // height from T's minimum to B's maximum.
    static wxString InfoText(const CCadmriMnt& model);

private:
    RegionGridSettings& m_kept;
    wxStaticText* m_labels[4] = {};
    wxTextCtrl* m_fields[4] = {};
    wxStaticText* m_info = nullptr;
};
