#pragma once
// The setting-code window: a code sheet view, the command chooser, and the one-
// and two-dimensional pages that turn a device's changed settings, picked
// commands or a typed command into setting codes. What they code comes from
// SettingCodeText.h; the pictures from CodeImages.h.
#include "settingcodes/BarCodeSettingsXmlInfo.h"
#include "settingcodes/CodeSheetLayout.h"
#include "settingcodes/PdfKit.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCmdNameXmlInfo;
class CPngFixHeightButton;
class CSaveCfg;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListCtrl;
class wxSizer;
class wxSlider;
class wxTextCtrl;

// The scrolling white sheet of code pictures, each with an optional caption; in
// frame mode with the mode-on, "@BATCHS" and mode-off pictures around them.
class CImageBarCodeDlg : public wxWindow {
public:
    // Frame pictures are chosen here, when `frameCodes` is set.
    CImageBarCodeDlg(wxWindow* parent, CSaveCfg* commandObject, bool frameCodes);

    void ClearCodes();
    void AddCode(const wxBitmap& bitmap) { m_codeBitmaps.push_back(bitmap); }
    void AddCaption(const wxString& caption) { m_captions.push_back(caption); }
    int GetContentHeight() const { return SheetContentHeight(Geometry()); }
    void UpdateScrollRange();
    // Draw into another device context (the print preview's).
    bool DrawCodes(wxDC& dc, int top, int left, int right, int first, int count) const;
    bool DrawSheet(wxDC& dc, int top, int left, int right) const;
    void SetToolTipText(const wxString& text);

    const std::vector<wxBitmap>& CodeBitmaps() const { return m_codeBitmaps; }
    const std::vector<wxString>& Captions() const { return m_captions; }
    const wxBitmap& FramePictureEnter() const { return m_enter; }
    const wxBitmap& FramePictureBatch() const { return m_batch; }
    const wxBitmap& FramePictureExit() const { return m_exit; }
    bool HasFramePictures() const { return m_enter.IsOk() && m_batch.IsOk() && m_exit.IsOk(); }

    int m_gap = 16;
    bool m_showCaptions = false;
    bool m_captionsAbove = false;
    int m_hScale = 1, m_vScale = 1;
    int m_itemWidth = 100, m_itemHeight = 32;
    int m_lineHeight = 20;
    bool m_frameCodes = false;

private:
    SheetGeometry Geometry() const;
    void Draw(wxDC& dc, const std::vector<SheetPlace>& places) const;
    void OnPaint(wxPaintEvent&);
    void OnScroll(wxScrollWinEvent& e);

    std::vector<wxBitmap> m_codeBitmaps;
    std::vector<wxString> m_captions;
    wxBitmap m_enter, m_batch, m_exit;
    int m_vScrollPos = 0, m_hScrollPos = 0;
};

// Ticks commands of the device's page description for a setting code.
class CBarCodeViewDlg : public CHalvorBaseDlg {
public:
    enum : int { kListId = 1674, kOkId = 1324, kSelectAllId = 1676 };
    CBarCodeViewDlg(wxWindow* parent, CSaveCfg* commandObject);
    const std::vector<const CCmdNameXmlInfo*>& ChosenItems() const { return m_chosen; }
    wxListCtrl* List() const { return m_list; }
    // OK: the ticked rows in list order, unless their text is too long.
    void OnOk();
    void OnSelectAll();

private:
    void RecalcLayout() override;
    wxListCtrl* m_list = nullptr;
    wxCheckBox* m_selectAll = nullptr;
    wxWindow* m_ok = nullptr;
    std::vector<CCmdNameXmlInfo*> m_rowItems;
    std::vector<const CCmdNameXmlInfo*> m_chosen;
};

// Runs the command chooser; the seam through which tests answer it.
using CommandChooserRunner = std::function<bool(wxWindow* parent, CSaveCfg* command,
                                                std::vector<const CCmdNameXmlInfo*>& chosen)>;
void SetCommandChooserRunner(CommandChooserRunner runner);

// What both pages share: the command object, the sheet and its placing, the
// interface font's face for code texts, and the failure messages.
class CSettingCodePage : public CHalvorBasePage {
public:
    enum : int { kCodeBoxId = 1554, kSelectCommandsId = 1675, kTitleId = 1563, kCommentsId = 1562, kPrintId = 1564,
                 kWordId = 1571, kPdfId = 1572 };
    CSettingCodePage(wxWindow* parent, wxWindowID id, CSaveCfg* commandObject);
    CImageBarCodeDlg* Sheet() const { return m_sheet; }
    bool FromChanges() const { return m_fromChanges; }
    wxComboBox* CodeBox() const { return m_codeBox; }
    // The print preview with the sheet; the PDF and Word exports of the sheet to
    // `path` (after the save dialog when empty). False when nothing was written.
    void OnPrint();
    bool SavePdf(const wxString& path = wxString());
    bool SaveWord(const wxString& path = wxString());
    // The sheet as the exports take it.
    CodeSheetExport ExportedSheet() const;
    wxString ModelName() const;

protected:
    std::vector<const CCmdNameXmlInfo*> ChangedItems() const;
    bool RunChooser(std::vector<const CCmdNameXmlInfo*>& chosen);
    // The text in the OEM code page; false (with the reason kept) when it has no form there.
    bool NarrowText(const wxString& text, std::string& narrow);
    void ShowCodeError(const wxString& code);
    void PlaceSheet(int top);
    // The rows above the sheet: command box, Create and Select commands; the
    // information label with the show-text box; labelled controls; title and
    // comments; the three rows stacked.
    wxSizer* CommandRow(int createId, const wxString& createText);
    wxSizer* InfoRow(const wxString& info, wxCheckBox* showText);
    void AddLabelled(wxSizer* row, const wxString& label, wxWindow* control);
    void AddTitleAndComments(wxSizer* row);
    void StackRows(wxSizer* first, wxSizer* second, wxSizer* third);
    void RecalcLayout() override;
    void EnableOutput(bool on);
    virtual bool OneDimensional() const = 0;

    CSaveCfg* m_command;
    CImageBarCodeDlg* m_sheet = nullptr;
    wxComboBox* m_codeBox = nullptr;
    wxSizer* m_top = nullptr;
    std::string m_fontFace;
    bool m_fromChanges = false;
    bool m_unencodable = false;
    wxString m_codeText;
    wxTextCtrl* m_titleEdit = nullptr;
    wxTextCtrl* m_commentsEdit = nullptr;
    std::vector<wxWindow*> m_outputButtons;  // Print, Word, PDF
};

class CBarCode1DDlg : public CSettingCodePage {
public:
    enum : int { kCreateId = 1549, kSelectId = kSelectCommandsId, kShowTextId = 1556, kHScaleId = 1552,
                 kVScaleId = 1553, kSpacingId = 1567, kShowCaptionsId = 1558, kCaptionsAboveId = 1560 };
    CBarCode1DDlg(wxWindow* parent, CSaveCfg* commandObject);
    bool OnPageEnter() override;
    void OnCreate();
    void OnSelectCommands();
    void OnShowText();
    void OnCaptionOptions();
    void OnScale();
    void BuildFromChanges();
    bool RenderCode(const wxString& code);

private:
    // The mode-on, the items' and the mode-off codes with their captions.
    void RenderCodes(const std::vector<const CCmdNameXmlInfo*>& items);
    // The mode codes around the typed command; false (after the message) when the command has no code.
    bool RenderTyped();
    int Spacing();
    bool OneDimensional() const override { return true; }

    CBarCodeSettingsXmlInfo m_settings;
    wxCheckBox* m_showText = nullptr;
    wxCheckBox* m_showCaptions = nullptr;
    wxCheckBox* m_captionsAbove = nullptr;
    wxSlider* m_hScale = nullptr;
    wxSlider* m_vScale = nullptr;
    wxTextCtrl* m_spacing = nullptr;
};

class CBarCode2DDlg : public CSettingCodePage {
public:
    enum : int { kCreateId = 1555, kShowTextId = 1556, kScaleId = 1566, kSymbologyId = 1054,
                 kSelectId = kSelectCommandsId };
    CBarCode2DDlg(wxWindow* parent, CSaveCfg* commandObject);
    bool OnPageEnter() override;
    void OnCreate();
    void OnShowText();
    void OnSymbology();
    void OnScale();
    void OnSelectCommands();
    void BuildFromChanges();
    bool RenderCode(const wxString& text);
    const wxString& CodeText() const { return m_codeText; }
    wxChoice* Symbologies() const { return m_symbology; }

private:
    bool OneDimensional() const override { return false; }
    void Rerender();
    wxCheckBox* m_showText = nullptr;
    wxSlider* m_scale = nullptr;
    wxChoice* m_symbology = nullptr;
};

// The setting-code window: tabs for the one- and two-dimensional pages; the
// two-dimensional page is shown first.
class CBarCodeDlg : public CHalvorBaseDlg {
public:
    enum : int { kTab1DId = 1549, kTab2DId = 1555 };
    CBarCodeDlg(wxWindow* parent, CSaveCfg* commandObject);
    void ShowPage(bool twoDimensional);
    CBarCode1DDlg* Page1D() const { return m_page1D; }
    CBarCode2DDlg* Page2D() const { return m_page2D; }
    CSettingCodePage* CurrentPage() const { return m_current; }

private:
    void RecalcLayout() override;
    CPngFixHeightButton* m_tab1D = nullptr;
    CPngFixHeightButton* m_tab2D = nullptr;
    CBarCode1DDlg* m_page1D = nullptr;
    CBarCode2DDlg* m_page2D = nullptr;
    CSettingCodePage* m_current = nullptr;
};
