#pragma once
// The quick view's right panel: tabs over one content area, showing the page of
// the first quick navigation entry (the current settings or the chosen library
// set), the page of the second (global settings) and, for devices that grade
// code quality, the grading panel with the grades of the last decoded code.
#include "pages/devicemain/QualityGrades.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <vector>

class CCfgTitlePanelInfo;
class CLabel;
class CPageDlg;
class CSaveCfg;
class CSkinButtonsStatic;
class CBmpButton;
class wxChoice;
class wxToolTip;

enum : int { WM_QUICK_RIGHT_COLLAPSED = 2307, WM_QUICK_LIBRARY_LIST = 2308 };

// The grade grid: a name column, a letter column and a number column per row.
class CBQInfoStatic : public wxWindow {
public:
    CBQInfoStatic(wxWindow* parent, wxWindowID id);
    void SetRows(CGradeRows* rows) { m_rows = rows; }
    void Render(wxDC& dc, const wxRect& rect);
    int RowHeight() const { return m_rowHeight; }

private:
    void OnPaint(wxPaintEvent&);
    void DrawRow(wxDC& dc, GradeRow& row, const wxRect& rect);
    void DrawFrame(wxDC& dc, const wxRect& rect);
    CGradeRows* m_rows = nullptr;
    wxBitmap m_buffer;
    int m_valueColumnWidth = 0;
    int m_rowHeight = 36;
    int m_textHeight = 21;
};

class CDeviceCfgQuickRightBQDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 530, ID_STANDARD_2D = 1890, ID_STANDARD_1D = 1891, ID_GRID = 1892, ID_OVERALL = 1894 };
    explicit CDeviceCfgQuickRightBQDlg(wxWindow* parent);

    // The grade blocks of a decoded code (each overall grade first).
    void ShowGrades(const int32_t linear[kBlock1D], const int32_t iso15415[kBlock15415], const int32_t dpm[kBlockDpm]);
    // The user chose a two-dimensional standard (0 ISO/IEC 15415, 1 ISO/IEC TR 29158).
    void Choose2DStandard(int standard);
    void RecalcLayout() override;

    const CGradePanelModel& Model() const { return m_model; }
    wxChoice* Standard2D() const { return m_standard2D; }
    wxChoice* Standard1D() const { return m_standard1D; }
    CLabel* Overall() const { return m_overall; }
    CBQInfoStatic* Grid() const { return m_grid; }

private:
    void ShowModel();
    CGradePanelModel m_model;
    wxChoice *m_standard2D = nullptr, *m_standard1D = nullptr;
    CLabel* m_overall = nullptr;
    CBQInfoStatic* m_grid = nullptr;
    wxFont m_bold;
};

class CDeviceCfgQuickRightDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 524, ID_COLLAPSE = 1023, ID_TABS = 1548, ID_TAB_SCOPE = 1915, ID_TAB_GLOBAL = 1916,
                 ID_TAB_GRADES = 1918 };
    // The window gives the nodes whose pages the two tabs show (the two quick
    // entries of the left pane, or the column's nodes that show the same pages);
    // `grading` when the device reported INCCQP.
    CDeviceCfgQuickRightDlg(wxWindow* parent, CSaveCfg* commandObject, CCfgTitlePanelInfo* quickEntry1,
                            CCfgTitlePanelInfo* quickEntry2, bool grading);

    void ShowSettingsScope(int index);
    void ShowScopePage();
    void ShowGlobalPage();
    void ShowGradingPanel();
    void ToggleCollapsed();
    // The quick pages are the navigation's own pages, which the settings view
    // shows too: they come back into this panel when the quick view shows.
    void AdoptPages();
    int GetPreferredWidth() const;
    void RecalcLayout() override;

    bool Collapsed() const { return m_collapsed; }
    wxWindow* ShownPanel() const { return m_shown; }
    CPageDlg* ScopePage() const { return m_scopePage; }
    CPageDlg* GlobalPage() const { return m_globalPage; }
    CDeviceCfgQuickRightBQDlg* GradingPanel() const { return m_grading; }
    CSkinButtonsStatic* Tabs() const { return m_tabs; }

private:
    void BuildTabs(bool grading);
    // Places the tabs in a strip `width` wide; gives the strip's height.
    int PlaceTabs(int width);
    void ShowContent(wxWindow* target, int tab, int libraryList);
    void OnPaint(wxPaintEvent&);
    bool LibraryHidesCurrent() const;

    CSaveCfg* m_cmd;
    CCfgTitlePanelInfo *m_entry1, *m_entry2;
    CBmpButton* m_collapse = nullptr;
    CSkinButtonsStatic* m_tabs = nullptr;
    CDeviceCfgQuickRightBQDlg* m_grading = nullptr;
    CPageDlg *m_scopePage = nullptr, *m_globalPage = nullptr;
    wxWindow* m_shown = nullptr;
    int m_stripHeight = 20;
    std::vector<wxRect> m_tabPlaces;  // the tabs where their captions put them
    bool m_collapsed = false;
    int m_buttonWidth = 12, m_buttonHeight = 12;
    int m_preferredWidth = 400;
};
