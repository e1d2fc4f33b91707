#pragma once
// The region cut dialog of the image toolbar: the device's sensor window (start
// x, start y, width, height), drawn on the sensor picture or typed, fitted to
// the device's limits and written to the device as a permanent setting.
#include <functional>

#include "controls/ImgroiControl.h"
#include "description/RoiValue.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCancelButton;
class CCmdNameXmlInfo;
class CImageRoiCutStatic;
class COKButton;
class CRangeEdit;
class CSaveCfg;
class wxBitmap;
class wxStaticText;

class CImgroiCutDlg : public CHalvorBaseDlg {
public:
    enum : int {
        kTemplate = 451, ID_X = 1416, ID_X_LABEL = 1417, ID_Y = 1420, ID_Y_LABEL = 1422, ID_WIDTH = 1426,
        ID_WIDTH_LABEL = 1428, ID_HEIGHT = 1433, ID_HEIGHT_LABEL = 1435, ID_DEFAULT = 1133, ID_APPLY = 1134,
        ID_VIEW = 1173
    };

    // `item` is the device's IMGROI setting item (its command object a CSaveCfg);
    // `image` the panel's current picture, or null.
    CImgroiCutDlg(wxWindow* parent, CCmdNameXmlInfo* item, const wxBitmap* image);

    // Fills the fields, their ranges and labels, and the picture (done by the constructor).
    void Start();
    // Fits the four fields to the limits, writes them back and moves the cut rectangle.
    RoiRegion ValidateFields();
    void OnDrawn();
    void OnDefault();
    void OnApply();
    // How the write waits for the device to come back (tests put their own clock in).
    void SetWaitClock(RoiWaitClock clock) { m_clock = std::move(clock); }

    const RoiLimits& Limits() const { return m_limits; }
    CRangeEdit* Field(int i) const { return m_fields[i]; }  // start x, start y, width, height
    wxStaticText* Label(int i) const { return m_labels[i]; }
    CImageRoiCutStatic* View() const { return m_view; }
    void RecalcLayout() override;

private:
    void ShowFields(const RoiRegion& r);
    // Ends the modal loop, or hides the dialog when it was not run modally.
    void Finish(int code);

    CCmdNameXmlInfo* m_item;
    RoiLimits m_limits;
    RoiWaitClock m_clock = RoiWaitClock::Steady();
    CRangeEdit* m_fields[4] = {};
    wxStaticText* m_labels[4] = {};
    CCancelButton* m_default = nullptr;
    COKButton* m_apply = nullptr;
    CImageRoiCutStatic* m_view = nullptr;
};
