/*
 * Runs a modal message box whose wording, countdown and geometry come from CMsgBoxModel.
 * ShowMyMsgBox creates the box, stores the parameters and starts the modal loop; the init event
 * then prepares the labels, measures them, places the controls and starts the timer. Buttons,
 * Enter, the close box and the expired countdown all end in Finish, which gives 1 or 2. SetParams
 * therefore has to run before the box is shown, since the layout is done only once.
 */
#include "shell/dialogs/MyMsgBox.h"

#include "shell/ui/TitleRoom.h"
#include "shell/widgets/FirstPlacement.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/stattext.h>

namespace {
int Metric(wxSystemMetric metric, wxWindow* window, int fallback) {
    int value = wxSystemSettings::GetMetric(metric, window);
    // GetMetric returns -1 for a metric the platform cannot supply, and a negative height would
    // spoil the layout.
    return value >= 0 ? value : fallback;
}
}  // namespace

CMyMsgBox::CMyMsgBox(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxT("Vendrix"), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU),
      m_timer(this, kCountdownTimerId) {
    SetSize(ConvertDialogToPixels(wxSize(311, 130)));
    m_first = new COKButton(this, 1, wxT("确定"));
    m_label = new wxStaticText(this, kTextId, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_second = new CCancelButton(this, 2, wxT("取消"));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        OnInitBox();
        e.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnCountdownTick(); }, kCountdownTimerId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(1); }, 1);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(2); }, 2);
    // The wx stock ids (Enter's default action, the close box) take the box's rules.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEnter(); }, wxID_OK);
    // Handling the event without Skip keeps wxDialog from ending the loop with its own
    // wxID_CANCEL, a value callers do not expect beside 1 and 2.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
            OnEnter();
            return;
        }
        e.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(2); });
}

CMyMsgBox::~CMyMsgBox() { m_timer.Stop(); }

void CMyMsgBox::SetParams(wxWindow* parent, const wxString& text, const wxString& caption, int buttonStyle,
                          int countdown, int countingButton) {
    m_model.text = text;
    m_model.caption = caption;
    // With neither a caption nor a parent the caption stays empty, and the title set by the
    // constructor is kept.
    if (m_model.caption.empty() && parent) m_model.caption = parent->GetLabel();
    m_model.style = buttonStyle;
    m_model.countdown = countdown;
    m_model.countingButton = countingButton;
}

void CMyMsgBox::OnInitBox() {
    // A second init event must not restart the timer or rebuild a label that is already counting
    // down.
    if (m_initialised) return;
    m_initialised = true;
    wxFont font = skin::DefaultFont();
    for (wxWindow* w : {static_cast<wxWindow*>(m_first), static_cast<wxWindow*>(m_second),
                        static_cast<wxWindow*>(m_label)})
        w->SetFont(font);
    if (!m_model.Prepare()) {
        // The modal loop is not running yet while the box opens.
        m_endResult = 2;
        CallAfter([this] {
            if (IsModal()) EndModal(2);
        });
        return;
    }
    m_first->SetLabel(m_model.FirstLabel());
    m_second->SetLabel(m_model.SecondLabel());
    m_second->Show(m_model.ButtonCount() == 2);

    wxClientDC dc(this);
    // The text has to be measured in the font the controls were given above, or the rectangles
    // would not fit it.
    dc.SetFont(font);
    auto measure = [&dc](const wxString& s) {
        wxCoord w = 0, h = 0;
        dc.GetMultiLineTextExtent(s, &w, &h);
        return wxSize(w, h);
    };
    const wxString title = m_model.caption.empty() ? GetTitle() : m_model.caption;
    // The second label is measured even when its button is hidden, so in a one-button box it still
    // influences the button size. The first measurement includes the countdown suffix; later ticks
    // change the label but not the size.
    MsgBoxGeometry g = LayoutMsgBox(measure(m_model.text), measure(m_model.FirstLabel()),
                                    measure(m_model.SecondLabel()), m_model.ButtonCount(),
                                    Metric(wxSYS_BORDER_Y, this, 1), Metric(wxSYS_CAPTION_Y, this, 24),
                                    LeastWidthForTitle(title, GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr));
    wxSize screen = wxGetDisplaySize();
    // Lifts any earlier minimum size, which could keep the box from shrinking to the computed one.
    SetSizeHints(-1, -1);
    const wxPoint at(screen.x / 2 - g.dialog.x / 2, screen.y / 2 - g.dialog.y / 2);
    // Sets the outer size, not the client size, because the computed height already includes
    // caption and borders.
    SetSize(at.x, at.y, g.dialog.x, g.dialog.y);
    // The first box of a run is opening before it is on the screen (the toolkit
    // waits for the window manager's frame sizes): it must be there when it
    // comes up, or the window manager puts it where it puts new windows.
    PlaceBeforeFirstShowing(this, at);
    m_label->SetLabel(m_model.text);
    m_label->SetSize(g.text);
    if (!m_model.caption.empty()) SetTitle(m_model.caption);
    m_first->SetSize(g.first);
    m_second->SetSize(g.second);
    // Started last, so the first tick finds labels and controls ready.
    if (m_model.HasCountdown()) m_timer.Start(1000);
}

void CMyMsgBox::OnCountdownTick() {
    // Expiry gives 1 even when the second button carries the count.
    if (m_model.Tick()) {
        Finish(1);
        return;
    }
    CPngMenuButton* button = m_model.countingButton == 2 ? static_cast<CPngMenuButton*>(m_second) : m_first;
    button->SetLabel(m_model.countingButton == 2 ? m_model.SecondLabel() : m_model.FirstLabel());
    button->Refresh();
    // Update paints at once instead of waiting for the next paint event, so the shown number keeps
    // pace with the timer.
    button->Update();
}

// Focus anywhere but on the second button, or nowhere in the program, counts as the first button.
void CMyMsgBox::OnEnter() { Finish(CMsgBoxModel::ResultOfEnter(FindFocus() == m_second)); }

void CMyMsgBox::Finish(int result) {
    // Stopped first, so that no later tick can end the box a second time. EndModal is valid only
    // inside a modal run, hence the check; the result is kept either way.
    m_timer.Stop();
    m_endResult = result;
    if (IsModal()) EndModal(result);
}

int ShowMyMsgBox(wxWindow* parent, int buttonStyle, const wxString& text, const wxString& caption, int countdown,
                 int countingButton) {
    CMyMsgBox box(parent);
    box.SetParams(parent, text, caption, buttonStyle, countdown, countingButton);
    return box.ShowModal();
}
