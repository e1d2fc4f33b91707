#pragma once
// The rules of the quick device selection tool without a window: the mounting
// methods on offer, which input and result rows show and in which slot, the
// range update, the three evaluations and what the installation diagram and the
// message box get. The dialog reads its edits into `inputs`, calls an operation
// and draws the state held here.
#include "settingcodes/QuickSelectionXml.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// Result rows, in the order of their slots at start.
enum QuickRow : int {
    kRowUsable,
    kRowDeviceCount,
    kRowHorizontalField,
    kRowVerticalField,
    kRowNearLimit,
    kRowFarLimit,
    kRowHeight,
    kQuickRowCount
};
// Input rows that share three slots: mounting height H, field width N, field height M.
enum QuickInput : int { kInputHeight, kInputFieldWidth, kInputFieldHeight, kQuickInputCount };

// Mounting methods: by height, by field size (liquid-lens readers), by both.
enum QuickMode : int { kModeNone = 0, kModeByHeight = 1, kModeByField = 2, kModeByHeightAndField = 3 };

struct QuickResultRow {
    wxString caption;
    wxString value = wxT("/");
    bool red = false;  // the value's colour: red, else black
    bool shown = true;
    int slot = 0;
};

struct QuickInputRow {
    bool shown = true;
    int slot = 0;
};

struct QuickDiagramTexts {
    wxString heightText, horizontalText, verticalText, rangeText;
    bool notUsable = false;
};

struct QuickModeItem {
    wxString text;
    int mode = kModeNone;
};

struct QuickInputs {
    int32_t H = 300;  // mounting height, mm
    int32_t N = 300;  // required field width, mm
    int32_t M = 400;  // required field height, mm
    double mil = 10.0;
    int32_t L = 5;  // largest edge of the barcode, mm
};

// Readers needed to cover N by M with fields hf by vf, overlapping by L where a
// field is smaller than the required size, in the better of two placements (the
// second turned by 90 degrees). False when an overlapping axis has a field not
// larger than L: the readers would never advance.
bool QuickDeviceCount(int32_t N, int32_t M, int32_t L, int32_t hf, int32_t vf, int64_t& count);

// The list text of a mounting method.
wxString QuickModeText(int mode);

// The edits' texts, read before each operation.
struct QuickInputTexts {
    wxString H, N, M, mil, L;
};

// A whole decimal integer in the i32 range (blanks around it allowed); false
// leaves `value` as it was.
bool ParseIntegerInput(const wxString& text, int32_t& value);
// A whole decimal number ("7", "7.5", ".5", "-3."); false leaves `value` as it was.
bool ParseDecimalInput(const wxString& text, double& value);
// The text an edit shows for a value.
wxString FormatDecimalInput(double value);

class CQuickSelectionCalc {
public:
    explicit CQuickSelectionCalc(CQuickSelectionXml& table);

    // Takes every edit's text that is a number; false when one or more were not
    // (those keep their values). The texts of the refused fields are in `refused`
    // restored to the values kept.
    bool ReadInputs(QuickInputTexts texts, QuickInputTexts* refused = nullptr);

    // The opening sequence once the lists are filled and the first reader and
    // barcode type chosen: captions, mounting methods, layout, range update.
    void Initialise();

    // The handlers' rules (the dialog reads the inputs first).
    void DeviceChanged();
    void BarcodeTypeChanged();
    void ModeChanged(int index);
    void MilChanged(bool editEmpty);
    // The mil edit lost the focus; returns the text it must show ("10" for an empty one).
    wxString MilLeft(const wxString& editText);
    void Calculate();

    // The steps the handlers are made of.
    void FillModeList(int preferredMode);
    void LayoutInputRows();
    void LayoutResultRows();
    void ResetResultRows();
    void UpdateRanges();
    bool EvaluateByHeight();
    bool EvaluateByField();
    bool EvaluateByHeightAndField();

    // The selected mounting method, kModeNone when the list is empty.
    int Mode() const;
    // The message an evaluation composed for the user; empty when none. Taking it clears it.
    wxString TakeMessage();

    QuickInputs inputs;
    QuickDeviceInfo* device = nullptr;
    const QuickBarcodeType* barcodeType = nullptr;

    std::vector<QuickModeItem> modeItems;
    int modeSelection = -1;

    QuickResultRow rows[kQuickRowCount];
    QuickInputRow inputRows[kQuickInputCount];
    bool lengthRowShown = true;  // the L caption and edit
    QuickDiagramTexts diagram;
    wxString heightTooltip;  // the range text, shown over the H edit

    int32_t nearLimit = 0;
    int32_t farLimit = 0;
    // Result texts of the usable, horizontal and vertical field rows.
    wxString usableText = wxT("/"), horizontalText = wxT("/"), verticalText = wxT("/");

private:
    void ResetResultTexts();
    void ShowUsable(bool usable);
    void ShowFields(int32_t hf, int32_t vf);
    // Both factors of the chosen barcode type on the chosen reader, 0 when none.
    void Factor(double& value, double& coefficient) const;

    CQuickSelectionXml& m_table;
    wxString m_message;
};
