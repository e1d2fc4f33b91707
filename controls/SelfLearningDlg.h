#pragma once
// The parameters of the reader's self-learning run: the rows the device's range
// text offers, with their current values; Start and Save close the dialog with the
// value text of every offered parameter. The dialog itself sends nothing.
//
// Callers (the quick configuration pane) use RunSelfLearningDialog, or build the
// dialog, set its inputs and run it modally.
#include "controls/model/SelfLearningModel.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CBitmapSlider;
class CCancelButton;
class CCheckButton;
class CLabel;
class CMultipleConfigurationMnt;
class COKButton;
class CRangeEdit;
class CSaveCfg;
class ComboBoxUnSupportedWheel;

class CSelfLearningDlg : public CHalvorBaseDlg {
public:
    enum : int { kTemplate = 147, kStartId = 1321, kInitId = 1322, kSaveId = 1043 };
    enum : int { kResultStart = 0, kResultSave = 1 };

    explicit CSelfLearningDlg(wxWindow* parent);

    // Inputs, before the dialog is shown.
    void SetCommandObject(CSaveCfg* cfg) { m_cfg = cfg; }
    void SetRangeText(const wxString& text) { m_range = text; }
    void SetExtraText(const wxString& text) { m_extra = text; }  // kept for the caller; not used here
    void SetInitialValue(const wxString& text) { m_initial = text; }
    void SetCurrentValue(const wxString& text) { m_current = text; }
    void SetSaveOffered(bool on) { m_saveOffered = on; }
    // Outputs after the dialog ended with OK.
    const wxString& GetResultValue() const { return m_current; }
    int GetResultKind() const { return m_resultKind; }

    int ShowModal() override;
    // Builds the rows from the inputs (ShowModal does it first; tests call it).
    void Initialise();
    void RecalcLayout() override;

    // Input as the user gives it (also driven by tests).
    void OnStart();
    void OnSave();
    void OnInit();
    void OnFormChanged();
    void OnBrightnessChanged();
    void OnSliderMoved(int sliderId, int position);
    void OnEditLeft(int editId);

    // One row's windows.
    struct RowWindows {
        CLabel* label = nullptr;
        ComboBoxUnSupportedWheel* list = nullptr;
        CBitmapSlider* slider = nullptr;
        CRangeEdit* edit = nullptr;
        CCheckButton* check = nullptr;
    };
    const RowWindows* Windows(const wxString& tag) const;
    const SelfLearningModel& Model() const { return m_model; }
    COKButton* StartButton() const { return m_start; }
    CCancelButton* InitButton() const { return m_init; }
    CCancelButton* SaveButton() const { return m_save; }
    int LayoutHeight() const { return m_height; }

private:
    size_t IndexOf(const wxString& tag) const;
    void BuildRows();
    void ApplyRangeToControls(size_t i);
    void ApplyValueTexts(const wxString& text);
    void SetControlValue(size_t i, int value);
    int ReadControlValue(size_t i) const;
    void ShowRowWindows(size_t i);
    void ApplyDependentRules();
    void Relayout(bool keepCorner);
    void Finish(int kind);
    // The coupled partner of a slider or edit (index of the row), or npos.
    size_t PartnerOf(size_t i) const;

    CSaveCfg* m_cfg = nullptr;
    CMultipleConfigurationMnt* m_library = nullptr;
    wxString m_range, m_extra, m_initial, m_current;
    bool m_saveOffered = false;
    int m_resultKind = kResultStart;
    bool m_initialised = false;
    bool m_centredShown = false;  // centred again once it first showed
    SelfLearningModel m_model;
    std::vector<RowWindows> m_windows;
    COKButton* m_start = nullptr;
    CCancelButton* m_init = nullptr;
    CCancelButton* m_save = nullptr;
    int m_height = 0;
};

struct SelfLearningRequest {
    CSaveCfg* cfg = nullptr;
    wxString rangeText, extraText, initialValue, currentValue;
    bool offerSave = false;
};
// Shows the dialog over `parent`; true when it ended with Start or Save, then
// `value` holds the value text and `kind` 0 for Start or 1 for Save.
bool RunSelfLearningDialog(wxWindow* parent, const SelfLearningRequest& request, wxString& value, int& kind);
