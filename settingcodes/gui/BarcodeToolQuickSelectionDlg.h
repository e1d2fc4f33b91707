#pragma once
// The quick device selection tool: pick a reader and a barcode type, give the
// module size and the installation, and Calculate tells whether the reader is
// usable, its field, its working range, the height or the number of readers, and
// draws the installation diagram. The rules live in CQuickSelectionCalc; this
// window reads the edits, calls them and shows what they leave.
#include "settingcodes/QuickSelectionCalc.h"
#include "settingcodes/QuickSelectionXml.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <functional>

class CLabel;
class CPngFileButton;
class CQuickToolTopView;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CBarcodeToolQuickSelectionDlg : public CHalvorBaseDlg {
public:
    // Control ids.
    enum : int {
        kStep1Id = 1771, kStep2Id = 1772, kStep3Id = 1776,
        kBasicTitleId = 1773, kPlaceTitleId = 1774, kResultTitleId = 1661,
        kDeviceCaptionId = 1841, kDeviceListId = 1755,
        kTypeCaptionId = 1842, kTypeListId = 1756,
        kMilCaptionId = 1536, kMilEditId = 1635, kMilHelpId = 1506,
        kLengthCaptionId = 1538, kLengthEditId = 1636,
        kModeCaptionId = 1850, kModeListId = 1757,
        kHeightCaptionId = 1849, kHeightEditId = 1758,
        kWidthCaptionId = 1847, kWidthEditId = 1759,
        kDepthCaptionId = 1848, kDepthEditId = 1760,
        kCalculateId = 1324,
        kUsableCaptionId = 1843, kUsableValueId = 1767,
        kCountCaptionId = 1844, kCountValueId = 1770,
        kHorizontalCaptionId = 1845, kHorizontalValueId = 1768,
        kVerticalCaptionId = 1846, kVerticalValueId = 1769,
        kNearCaptionId = 1786, kNearValueId = 1775,
        kFarCaptionId = 1787, kFarValueId = 1778,
        kHeightRowCaptionId = 1788, kHeightRowValueId = 1779,
        kTopViewId = 1615,
    };

    explicit CBarcodeToolQuickSelectionDlg(wxWindow* parent);
    ~CBarcodeToolQuickSelectionDlg() override;

    // What the mil calculator button opens (the code density tool, modal, with
    // this dialog as parent). Without an opener the button stays hidden.
    static void SetMilToolOpener(std::function<void(wxWindow* parent)> opener);

    // The handlers.
    void OnCalculate();
    void OnDeviceChanged();
    void OnBarcodeTypeChanged();
    void OnModeChanged();
    void OnMilChanged();
    void OnMilKillFocus();
    void OnMilHelp();

    void FillModeList(int preferredMode);
    void LayoutInputRows();
    void LayoutResultRows();
    void ResetResultRows();

    CQuickSelectionCalc& Calc() { return m_calc; }
    CQuickToolTopView* TopView() const { return m_topView; }
    // The rectangles rows move between (dialog client coordinates).
    wxRect InputSlot(int slot) const { return m_inputSlots[slot][1]; }
    wxRect ResultSlot(int slot) const { return m_resultSlots[slot][1]; }

private:
    void OnMilFocusEvent(wxFocusEvent& e);
    void CreateControls();
    void ArrangeControls();
    // Reads the edits into the calculation; with `report` a refused number is
    // named in a message and its edit shows the value kept.
    void ReadInputs(bool report);
    // The chosen reader and barcode type from the lists.
    void ReadChoices();
    // Puts the calculation's state on the controls, then shows its message, if any.
    void ShowState();
    void ShowModeList();
    wxString ReaderPicturePath() const;

    CQuickSelectionXml m_table;
    CQuickSelectionCalc m_calc{m_table};

    wxChoice* m_deviceList = nullptr;
    wxChoice* m_typeList = nullptr;
    wxChoice* m_modeList = nullptr;
    wxTextCtrl* m_milEdit = nullptr;
    wxTextCtrl* m_lengthEdit = nullptr;
    wxTextCtrl* m_inputEdits[kQuickInputCount] = {};
    wxStaticText* m_inputCaptions[kQuickInputCount] = {};
    wxStaticText* m_lengthCaption = nullptr;
    CPngFileButton* m_milHelp = nullptr;
    wxStaticText* m_rowCaptions[kQuickRowCount] = {};
    wxWindow* m_rowValues[kQuickRowCount] = {};
    CQuickToolTopView* m_topView = nullptr;

    std::vector<QuickModeItem> m_shownModes;
    wxRect m_inputSlots[kQuickInputCount][2];
    wxRect m_resultSlots[kQuickRowCount][2];
};

// Opens the quick device selection modally over `parent`; the dialog's result.
int RunQuickSelectionTool(wxWindow* parent);
