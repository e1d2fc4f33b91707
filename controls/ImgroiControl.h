#pragma once
// The "AREA" row: the image region of interest (start X, start Y, width,
// height). Unlike other rows it writes the region to the device itself, in a
// wait dialog on the configuration window's device worker, and it switches the
// live image's region frame on while its page is shown.
#include "description/RoiValue.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <cstdint>
#include <functional>

class CCancelButton;
class CCmdNameXmlInfo;
class COKButton;
class CRangeEdit;
class CSaveCfg;
class wxStaticText;

// The configuration window's region frame: wParam 1 on, 0 off; lParam 1 also
// drops the current frame selection so that a new one can be drawn.
constexpr int kRegionDisplayMessage = 1184;

// How the write waits for the device to come back (tests put their own clock in).
struct RoiWaitClock {
    std::function<int64_t()> nowMs;
    std::function<void(int)> sleepMs;
    static RoiWaitClock Steady();
};

// "@" + command + value, acknowledged, stored in the command object; then the
// device restarts its interface: "@INTERF*" is asked about once a second until it
// answers or 10 seconds have passed (a silent device does not fail the write).
bool WriteRoiRegion(CSaveCfg& cfg, const wxString& command, const wxString& value, const RoiWaitClock& clock);

class CImgroiDlg : public CHalvorBasePage {
public:
    CImgroiDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void ShowRegion(int kind);
    void ApplyRoiLimits();
    // The fields normalised and rewritten.
    RoiRegion NormaliseRegion();
    // A field was left: the normalised region becomes the item's current value
    // without a recorded change (leaving the page asks about it).
    void OnFieldLeft();
    void OnApply();
    void OnDefault();
    void OnBoxSelection();
    bool OnPageEnter() override;
    bool OnPageLeave() override;
    void RecalcLayout() override;

    void SetLabelWidth(int width) { m_labelWidth = width; }
    void SetWaitClock(RoiWaitClock clock) { m_clock = std::move(clock); }
    // Run after a successful write (the row clears its changed mark).
    void SetOnWritten(std::function<void()> done) { m_onWritten = std::move(done); }

    CRangeEdit* Field(int i) const { return m_fields[i]; }  // X, Y, width, height
    wxStaticText* Caption(int i) const { return m_captions[i]; }
    const RoiLimits& Limits() const { return m_limits; }

private:
    void ShowFields(const RoiRegion& region);
    // Writes the region when it differs from the device value.
    void WriteRegion(const RoiRegion& region);
    bool RunWrite();
    void SendRegionDisplay(int on, int newSelection);

    CCmdNameXmlInfo* m_item;
    bool m_updating = false;
    RoiLimits m_limits;
    int m_labelWidth;
    RoiWaitClock m_clock = RoiWaitClock::Steady();
    std::function<void()> m_onWritten;
    wxStaticText* m_captions[4] = {};
    CRangeEdit* m_fields[4] = {};
    CCancelButton* m_default = nullptr;
    CCancelButton* m_box = nullptr;
    COKButton* m_apply = nullptr;
};

class CImgroiControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CImgroiControl();
    ~CImgroiControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override;
    bool RefreshEditor() override;
    bool StopEditor() override;
    int MeasureLabel(const TextMeasurer& measure) override;
    void Layout(const RowRect& rect) override;
    CImgroiDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CImgroiDlg> m_dialog;
};
