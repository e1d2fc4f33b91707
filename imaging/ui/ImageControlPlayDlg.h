#pragma once
// The small tool strip that floats over the top of the image view: get one image,
// play and stop the live image, trigger, save, image settings, zoom, automatic
// saving, crop, auto-focus, the region indicator and fold/unfold. The buttons set
// flags or call the image panel; the panel's poll step does the device work.
#include <array>

#include "imaging/ImageRegions.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CImageOptDlg;
class CPlayButton;

class CImageControlPlayDlg : public CHalvorBasePage {
public:
    enum : int {
        kTemplate = 137,
        ID_GET = 1581, ID_PLAY = 1309, ID_SAVE = 1043, ID_SETTINGS = 1314, ID_ZOOM_IN = 1012, ID_ZOOM_OUT = 1014,
        ID_RESTORE = 1018, ID_STOP = 1517, ID_TRIGGER = 1606, ID_AUTOSAVE = 1156, ID_CROP = 1159,
        ID_AUTOFOCUS = 1158, ID_REGION = 1021, ID_UNFOLD = 1022, ID_FOLD = 1023
    };

    // A child of `view`; every command goes through `owner`.
    CImageControlPlayDlg(wxWindow* view, CImageOptDlg* owner);

    void ShowPlayControls(bool show);
    void SetRunningState();
    void SetStoppedState();
    int CalcWidth() const { return PlayBarWidth(State()); }
    // Its width unfolded with its buttons on `rows` rows, whether it is folded now or not.
    int UnfoldedWidth(int rows = 1) const {
        PlayBarState s = State();
        s.unfolded = true;
        return PlayBarWidthOnRows(s, rows);
    }
    void PlaceInParent();
    void RecalcLayout() override;

    void SetTriggerShown(bool on) { m_trigger = on; }
    void SetCropShown(bool on) { m_crop = on; }
    void SetAutoFocusShown(bool on) { m_autoFocus = on; }
    void SetRegionShown(bool on) { m_region = on; }
    bool TriggerShown() const { return m_trigger; }
    bool Unfolded() const { return m_unfolded; }
    bool AutoSaveOn() const;
    CPlayButton* Button(int id) const;
    // A click on the button with that id, as the mouse makes it.
    void Press(int id);
    wxRect FoldRect() const { return m_foldRect; }

private:
    PlayBarState State() const;
    PlayBarGrid Grid() const;
    void OnButton(wxCommandEvent& e);
    void OnPaint(wxPaintEvent&);
    void Play();
    void ToggleFold();
    void ToggleAutoSave();

    std::array<CPlayButton*, 15> m_buttons{};
    CImageOptDlg* m_owner;
    bool m_trigger = false, m_getImage = true, m_crop = false, m_autoFocus = false, m_region = false;
    bool m_unfolded = true;
    wxRect m_foldRect;
    bool m_playStop = true;
};
