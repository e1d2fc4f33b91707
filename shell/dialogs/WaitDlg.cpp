/*
 * Shows a progress bar while a task runs away from the interface thread. Opening the modal dialog
 * starts a 50 ms timer and then either a thread of its own or the attached runner; each tick moves
 * the bar and looks for the done flag, which ends the dialog. The modeless window has its thread
 * post the result to the owner, and its timer only drives the bar. Cancelling just sets a flag in
 * the shared state, so a task ends when it returns by itself.
 */
#include "shell/dialogs/WaitDlg.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/ProgressST.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/display.h>

#include <system_error>

namespace {
wxSize ScreenSize() {
    if (g_screenWidth > 0 && g_screenHeight > 0) return wxSize(g_screenWidth, g_screenHeight);
    return wxGetDisplaySize();
}
}  // namespace

CWaitDlg::CWaitDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxSYSTEM_MENU),
      m_timer(this, kTimerId) {
    SetSize(ConvertDialogToPixels(wxSize(266, 6)));
    m_bar = new CProgressST(this, kBarId, wxPoint(0, 0), ConvertDialogToPixels(wxSize(224, 6)));
    m_bar->SetRange(0, 100);
    m_bar->SetStep(10);
    m_bar->SetPos(0);
    m_stop = new CCancelButton(this, kStopId, wxT("停止"), ConvertDialogToPixels(wxPoint(224, 0)),
                               ConvertDialogToPixels(wxSize(41, 7)));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        OnInitWait();
        e.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, kStopId);
    // Enter, Escape and the close command never end the dialog; only the task does.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) {
        if (e.CanVeto()) e.Veto();
    });
}

CWaitDlg::~CWaitDlg() {
    // Set before the join, so that a task polling the flag can return early; otherwise closing
    // waits for its full run.
    m_state.cancel.store(1);
    m_timer.Stop();
    // The task owns references into this object: wait for it to return.
    if (m_thread.joinable()) m_thread.join();
    if (m_attach && !m_state.IsDone()) m_attach(false);
}

void CWaitDlg::OnInitWait() {
    // A second init event must not start the task again: assigning to a std::thread that is still
    // joinable terminates the program.
    if (m_initialised) return;
    m_initialised = true;
    if (m_showStop)
        m_stop->SetLabel(TranslateText(wxT("IDD_DLG_BAT_STOP"), wxT("停止")));
    m_stop->Show(m_showStop);
    m_bar->SetForegroundColour(wxColour(255, 0, 0));

    wxSize screen = ScreenSize();
    WaitDlgPlacement place = PlaceWaitDlg(m_placement, m_showStop, screen.x, screen.y);
    if (place.move) {
        // Lifts the minimum size, which could otherwise keep the dialog from shrinking to a height
        // of 20 or 40.
        SetSizeHints(-1, -1);
        SetSize(place.rect);
    }
    // Comes after Show and SetSize, because the layout reads the button's visibility and the
    // client size.
    RecalcLayout();

    m_bar->SetRange(0, 1000);
    m_bar->SetPos(0);
    m_timer.Start(50);

    // Stored before anything can run the task, so an end without a result counts as Cancel.
    m_state.SetResult(0);
    if (!m_state.HasTask()) {
        // Nothing would ever end the dialog: it ends at the first tick as failed.
        m_state.SetDone();
        return;
    }
    if (m_attach) {
        m_attach(true);
        return;
    }
    try {
        m_thread = std::thread([this] { m_state.RunTaskThread(); });
    } catch (const std::system_error&) {
        // No thread could be started: the next tick finds the done flag and closes the dialog with
        // Cancel.
        m_state.SetResult(0);
        m_state.SetDone();
    }
}

void CWaitDlg::RecalcLayout() {
    if (!m_bar || !m_stop) return;
    wxRect bar, button;
    LayoutWaitDlg(GetClientSize(), m_stop->IsShown(), bar, button);
    m_bar->SetSize(bar);
    if (m_stop->IsShown()) m_stop->SetSize(button);
}

void CWaitDlg::OnTimerTick() {
    m_bar->SetPos(NextWaitBarPosition(m_bar->GetPos(), m_state.progress, 0, 1000));
    if (!m_state.IsDone()) return;
    m_bar->SetPos(FinalWaitBarPosition(0, 1000));
    m_bar->Refresh();
    m_bar->Update();
    m_timer.Stop();
    // The done flag is the last thing the thread sets, so this join is short. With a runner there
    // is no thread to join.
    if (m_thread.joinable()) m_thread.join();
    if (IsModal()) EndModal(m_state.ModalResult());
}

// The dialog stays open until the task returns, and its result still decides between OK and
// Cancel.
void CWaitDlg::OnStop() { m_state.cancel.store(1); }

CWaitNonModalDlg::CWaitNonModalDlg(wxWindow* parent, wxWindow* owner)
    : CHalvorBasePage(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE), m_timer(this, kTimerId) {
    m_state.owner = owner;
    SetSize(ConvertDialogToPixels(wxSize(147, 18)));
    m_bar = new CProgressST(this, kBarId, wxPoint(0, 0), ConvertDialogToPixels(wxSize(146, 14)));
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
}

CWaitNonModalDlg::~CWaitNonModalDlg() {
    m_state.cancel.store(1);
    m_timer.Stop();
    if (m_thread.joinable()) m_thread.join();
}

void CWaitNonModalDlg::Start() {
    // The thread is joined only in the destructor, so once one has been started a further call
    // does nothing, even after the task has ended.
    if (m_thread.joinable() || m_timer.IsRunning()) return;
    m_bar->SetRange(0, 1000);
    m_bar->SetPos(0);
    m_timer.Start(50);
    auto body = [this] {
        int32_t result = m_state.RunTaskThread();
        PostPrivateMessage(m_state.owner, WM_WAIT_TASK_DONE, 0, result);
    };
    try {
        m_thread = std::thread(body);
    } catch (const std::system_error&) {
        // Without a thread the owner still hears of the end, as a failure.
        m_state.task = nullptr;
        // Runs on the calling thread; with the task cleared it only sets the done flag and posts
        // 0.
        body();
    }
}

void CWaitNonModalDlg::OnTimerTick() {
    m_bar->SetPos(NextNonModalBarPosition(m_bar->GetPos(), 0, 1000));
    if (!m_state.IsDone()) return;
    m_bar->SetPos(FinalWaitBarPosition(0, 1000));
    m_bar->Refresh();
    m_bar->Update();
    m_timer.Stop();
}

void CWaitNonModalDlg::RecalcLayout() {
    if (m_bar) m_bar->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
}
