/*
 * Floats a strip of picture buttons over the image view and turns their clicks into calls on the
 * owning panel. Flags say which optional buttons the strip has; State() gathers them with the
 * panel's live state, and the PlayBar helpers work out the strip's size and button cells from
 * that. A changed flag or button visibility reaches the layout when PlaceInParent() and then
 * RecalcLayout() run. While the live image runs, save, settings, crop and auto-focus are hidden
 * and take up no cell.
 */
#include "imaging/ui/ImageControlPlayDlg.h"

#include <wx/dcbuffer.h>

#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/SkinButtons.h"

namespace {

// One table row per button: the two picture names go to SetImages(), and tipKey and tip go
// together to TranslateText() for the tooltip.
struct ButtonDef {
    int id;
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* tipKey;
    const wchar_t* tip;
};

// In the order of the strip's buttons.
const ButtonDef kButtons[15] = {
    {CImageControlPlayDlg::ID_GET, L"getimg0.png", L"getimg1.png", L"ID_IMAGE_GET", L"获取图像"},
    {CImageControlPlayDlg::ID_PLAY, L"play0.png", L"play1.png", L"ID_IMAGE_PLAY", L"播放"},
    {CImageControlPlayDlg::ID_SAVE, L"save0.png", L"save1.png", L"IDS_TOOLBAR_SAVE", L"保存"},
    {CImageControlPlayDlg::ID_SETTINGS, L"imageSettings0.png", L"imageSettings1.png", L"ID_TEXT_parameter", L"参数"},
    {CImageControlPlayDlg::ID_ZOOM_IN, L"zoomin0.png", L"zoomin1.png", L"ID_PRINT_ZOOMIN", L"放大"},
    {CImageControlPlayDlg::ID_ZOOM_OUT, L"zoomout0.png", L"zoomout1.png", L"ID_PRINT_ZOOMOUT", L"缩小"},
    {CImageControlPlayDlg::ID_RESTORE, L"Restore0.png", L"Restore1.png", L"ID_PRINT_ZOOMACT", L"还原"},
    {CImageControlPlayDlg::ID_STOP, L"stop0.png", L"stop1.png", L"ID_IMAGE_STOP", L"停止"},
    {CImageControlPlayDlg::ID_TRIGGER, L"trg0.png", L"trg1.png", L"ID_DLG_BATCH_TRIGGER", L"触发"},
    {CImageControlPlayDlg::ID_AUTOSAVE, L"autosave0.png", L"autosave1.png", L"ID_TEXT_SAVE_IMAGE_ON", L"保存所有图像"},
    {CImageControlPlayDlg::ID_CROP, L"cut0.png", L"cut1.png", L"ID_TEXT_IMAGE_CUT", L"裁剪"},
    {CImageControlPlayDlg::ID_AUTOFOCUS, L"autofocus0.png", L"autofocus1.png", L"ID_TEXT_AUTO_FOCUS_BUTTON_1",
     L"自动对焦"},
    {CImageControlPlayDlg::ID_REGION, L"roi0.png", L"roi1.png", L"ID_TEXT_ROI_TOOLTIP", L"在图像区域拖动鼠标增加ROI"},
    {CImageControlPlayDlg::ID_UNFOLD, L"expand.png", L"expand1.png", L"ID_IMAGE_SHOW", L"显示"},
    {CImageControlPlayDlg::ID_FOLD, L"retract.png", L"retract1.png", L"ID_IMAGE_HIDE", L"隐藏"},
};

const wxColour kFace(57, 58, 60);
const wxColour kFrame(86, 86, 86);

}  // namespace

CImageControlPlayDlg::CImageControlPlayDlg(wxWindow* view, CImageOptDlg* owner)
    : CHalvorBasePage(view, kTemplate, wxDefaultPosition, wxSize(kPlayBarHeight, kPlayBarHeight), 0),
      m_owner(owner) {
    // wxAutoBufferedPaintDC in OnPaint() needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxBLACK);
    // Button i is built from row i of kButtons and Button() relies on that pairing, so the table
    // and m_buttons must keep the same length.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonDef& d = kButtons[i];
        auto* b = new CPlayButton(this, d.id, wxDefaultPosition, wxSize(kPlayButtonSize, kPlayButtonSize));
        b->SetColours(kFace, kFace);
        b->SetImages(d.first, d.second);
        b->SetToolTip(TranslateText(d.tipKey, d.tip));
        m_buttons[i] = b;
    }
    Button(ID_AUTOSAVE)->SetToggleMode(true);
    // The first visibility follows the flags' defaults in the header: region, trigger, crop and
    // auto-focus start hidden, get is shown and the strip is unfolded.
    Button(ID_REGION)->Show(m_region);
    Button(ID_TRIGGER)->Show(m_trigger);
    Button(ID_GET)->Show(m_getImage);
    Button(ID_STOP)->Hide();
    Button(ID_CROP)->Show(m_crop);
    Button(ID_AUTOFOCUS)->Show(m_autoFocus);
    Button(ID_FOLD)->Show(m_unfolded);
    Button(ID_UNFOLD)->Show(!m_unfolded);
    Bind(wxEVT_BUTTON, &CImageControlPlayDlg::OnButton, this);
    Bind(wxEVT_PAINT, &CImageControlPlayDlg::OnPaint, this);
}

// Gives null for an id outside the table, and for a button the constructor has not made yet. Many
// callers use the result unchecked, so they must pass ids from the table.
CPlayButton* CImageControlPlayDlg::Button(int id) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (kButtons[i].id == id) return m_buttons[i];
    return nullptr;
}

void CImageControlPlayDlg::Press(int id) {
    if (CPlayButton* b = Button(id)) b->Click(wxPoint(1, 1));
}

bool CImageControlPlayDlg::AutoSaveOn() const { return Button(ID_AUTOSAVE)->IsToggled(); }

// Needs the finished buttons, because the region's visibility is read from its button: live mode
// hides that button while m_region stays set.
PlayBarState CImageControlPlayDlg::State() const {
    PlayBarState s;
    s.trigger = m_trigger, s.getImage = m_getImage, s.crop = m_crop, s.autoFocus = m_autoFocus;
    s.region = m_region;
    s.regionVisible = Button(ID_REGION)->IsShown();
    s.unfolded = m_unfolded, s.playStop = m_playStop;
    s.running = m_owner && m_owner->LiveRunning();
    return s;
}

void CImageControlPlayDlg::ShowPlayControls(bool show) {
    // Set before the two layout calls below, which read it through State().
    m_playStop = show;
    const bool running = m_owner && m_owner->LiveRunning();
    Button(ID_PLAY)->Show(show && !running);
    Button(ID_STOP)->Show(show && running);
    PlaceInParent();
    RecalcLayout();
}

// Buttons are switched directly here, but the strip's size and cells depend on the panel's
// LiveRunning(). The panel must therefore already be live when this is called, or the cells would
// still be those of the stopped strip.
void CImageControlPlayDlg::SetRunningState() {
    Button(ID_SAVE)->Hide();
    Button(ID_SETTINGS)->Hide();
    if (m_autoFocus) Button(ID_AUTOFOCUS)->Hide();
    if (m_crop) Button(ID_CROP)->Hide();
    if (m_playStop) {
        Button(ID_STOP)->Show();
        Button(ID_PLAY)->Hide();
        // Play, which may have had the focus, is now hidden, so its replacement takes it.
        Button(ID_STOP)->SetFocus();
    }
    if (m_region) Button(ID_REGION)->Hide();
    PlaceInParent();
    RecalcLayout();
}

// Counterpart of SetRunningState(): the panel must already report that the live image has ended.
// Optional buttons come back only if their flag is set.
void CImageControlPlayDlg::SetStoppedState() {
    Button(ID_SAVE)->Show();
    Button(ID_SETTINGS)->Show();
    if (m_autoFocus) Button(ID_AUTOFOCUS)->Show();
    if (m_crop) Button(ID_CROP)->Show();
    if (m_playStop) {
        Button(ID_STOP)->Hide();
        Button(ID_PLAY)->Show();
        Button(ID_PLAY)->SetFocus();
    }
    if (m_region) Button(ID_REGION)->Show();
    PlaceInParent();
    RecalcLayout();
}

// The parent's width limits how many buttons fit on a row; without a parent the strip's own width
// is used.
PlayBarGrid CImageControlPlayDlg::Grid() const {
    return PlayBarGridIn(State(), GetParent() ? GetParent()->GetClientSize().x : CalcWidth());
}

void CImageControlPlayDlg::PlaceInParent() {
    if (!GetParent()) return;
    const PlayBarGrid grid = Grid();
    SetSize(PlayBarLeft(State(), GetParent()->GetClientSize().x), 10, grid.width, grid.height);
    Refresh();
}

void CImageControlPlayDlg::RecalcLayout() {
    // The button slots are null until the constructor has filled them.
    if (!Button(ID_PLAY)) return;
    const PlayBarGrid grid = Grid();
    const int top = (kPlayBarHeight - kPlayButtonSize) / 2;
    Button(ID_FOLD)->SetSize(kPlayBarGap, top, kFoldButtonWidth, kPlayButtonSize);
    Button(ID_UNFOLD)->SetSize(kPlayBarGap, top, kFoldButtonWidth, kPlayButtonSize);
    m_foldRect = wxRect(kPlayBarGap, top, kFoldButtonWidth, kPlayButtonSize);
    // In order; a view narrower than the row wraps them onto the next rows.
    int index = 0;
    // Each call takes the next cell, and all ids given in one call share it. With the default
    // flags and no live image, save and settings get cells 4 and 5, stop/play 6 and get 7; in live
    // mode stop/play moves up to 4 and get to 5.
    auto place = [&](std::initializer_list<int> ids) {
        int x = 0, y = 0;
        PlayBarCell(grid, index++, x, y);
        for (int id : ids) Button(id)->SetSize(x, y, kPlayButtonSize, kPlayButtonSize);
    };
    for (int id : {ID_ZOOM_OUT, ID_ZOOM_IN, ID_RESTORE, ID_AUTOSAVE}) place({id});
    if (!(m_owner && m_owner->LiveRunning())) {
        place({ID_SAVE});
        place({ID_SETTINGS});
        if (m_crop) place({ID_CROP});
        if (m_autoFocus) place({ID_AUTOFOCUS});
    }
    if (m_region && Button(ID_REGION)->IsShown()) place({ID_REGION});
    // Stop and Play can share a cell because one of them is hidden whenever the other is shown.
    if (m_playStop) place({ID_STOP, ID_PLAY});
    if (m_getImage) place({ID_GET});
    if (m_trigger) place({ID_TRIGGER});
    Refresh();
}

void CImageControlPlayDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const wxSize c = GetClientSize();
    dc.SetBrush(wxBrush(kFace));
    dc.SetPen(wxPen(kFrame, 1));
    dc.DrawRoundedRectangle(0, 0, c.x, c.y, 5);
    // GetRight() is the fold button's last pixel column, so the dividing line stands one free
    // pixel to its right.
    if (m_unfolded) dc.DrawLine(m_foldRect.GetRight() + 2, 0, m_foldRect.GetRight() + 2, c.y);
}

void CImageControlPlayDlg::OnButton(wxCommandEvent& e) {
    if (!m_owner) return;
    CImageDeviceBarCodeStatic* view = m_owner->View();
    switch (e.GetId()) {
    case ID_GET: m_owner->RequestSingleCapture(); break;
    case ID_PLAY: Play(); break;
    case ID_SAVE: m_owner->SaveCurrentImage(); break;
    case ID_SETTINGS: m_owner->OpenImageSettings(); break;
    case ID_ZOOM_IN: view->ZoomIn(); break;
    case ID_ZOOM_OUT: view->ZoomOut(); break;
    case ID_RESTORE: view->RestoreZoom(); break;
    case ID_STOP: m_owner->StopPreview(); break;
    case ID_TRIGGER: m_owner->QueueCommand(wxT("SCNTRG1")); break;
    case ID_AUTOSAVE: ToggleAutoSave(); break;
    case ID_CROP: m_owner->OpenCropDialog(); break;
    case ID_AUTOFOCUS: m_owner->RunAutoFocus(); break;
    case ID_UNFOLD:
    case ID_FOLD: ToggleFold(); break;
    default: break;
    }
}

// Relies on OnButton() having checked m_owner. The panel enters live mode first, since
// SetRunningState() lays the strip out from the panel's state; marks from earlier decoding are
// cleared before the panel is notified.
void CImageControlPlayDlg::Play() {
    m_owner->EnterLiveFromToolbar();
    m_owner->View()->ClearDecodeOverlays();
    m_owner->View()->ClearCodeOutlines();
    SetRunningState();
    m_owner->NotifyLiveState();
}

// The other buttons keep their visibility; folding works through the strip size that Grid()
// derives from m_unfolded, so the flag must flip before the layout calls.
void CImageControlPlayDlg::ToggleFold() {
    Button(m_unfolded ? ID_UNFOLD : ID_FOLD)->Show();
    Button(m_unfolded ? ID_FOLD : ID_UNFOLD)->Hide();
    m_unfolded = !m_unfolded;
    PlaceInParent();
    RecalcLayout();
}

void CImageControlPlayDlg::ToggleAutoSave() {
    CPlayButton* b = Button(ID_AUTOSAVE);
    b->SetToggled(!b->IsToggled());
    // Read after the flip, so the tooltip tells the new state: the key ending in OFF belongs to
    // saving switched on.
    b->SetToolTip(b->IsToggled()
                      ? TranslateText(wxT("ID_TEXT_SAVE_IMAGE_OFF"), wxString(L"图像自动保存功能,当前状态:启用"))
                      : TranslateText(wxT("ID_TEXT_SAVE_IMAGE_ON"), wxString(L"图像自动保存功能,当前状态:未启用")));
}
