#pragma once
// The wait dialogs: a progress bar that keeps the interface alive while a task runs.
// CWaitDlg is modal and ends only when its task has returned (OK for a non-zero
// result, else Cancel); CWaitNonModalDlg is a child window that tells its owner
// with WM_WAIT_TASK_DONE.
#include "shell/dialogs/WaitTask.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <thread>
#include <type_traits>

class CProgressST;
class CCancelButton;

class CWaitDlg : public CHalvorBaseDlg {
public:
    static constexpr int kTimerId = 1001;
    static constexpr int kBarId = 1087;
    static constexpr int kStopId = 1517;

    explicit CWaitDlg(wxWindow* parent);
    ~CWaitDlg() override;

    void SetTask(WaitTask task, intptr_t argument) {
        m_state.task = task;
        m_state.argument = argument;
    }
    void SetShowStopButton(bool on) { m_showStop = on; }
    // Screen rectangle the dialog is placed over; empty: the usual place.
    void SetPlacement(const wxRect& rect) { m_placement = rect; }

    // Names a device command object whose worker runs the task instead of a thread
    // of the dialog's own. The runner offers SetPendingWait/GetPendingWait with a
    // pending-wait interface (SetResult, HasTask, RunTask, SetDone); the dialog puts
    // itself there when it opens and the runner's worker clears the slot.
    template <class Runner>
    void SetRunner(Runner* runner);
    bool HasRunner() const { return static_cast<bool>(m_attach); }

    // Handlers, also driven by tests.
    void OnInitWait();
    void OnTimerTick();
    void OnStop();
    void RecalcLayout() override;

    CWaitTaskState& State() { return m_state; }
    CProgressST* Bar() const { return m_bar; }
    CCancelButton* StopButton() const { return m_stop; }
    bool TaskThreadStarted() const { return m_thread.joinable(); }

private:
    CWaitTaskState m_state;
    CProgressST* m_bar = nullptr;
    CCancelButton* m_stop = nullptr;
    bool m_showStop = false;
    bool m_initialised = false;
    wxRect m_placement;
    wxTimer m_timer;
    std::thread m_thread;
    // Puts the dialog into the runner's slot (true) or takes it out if still there.
    std::function<void(bool)> m_attach;
};

template <class Runner>
void CWaitDlg::SetRunner(Runner* runner) {
    if (!runner) {
        m_attach = nullptr;
        return;
    }
    using Slot = std::remove_pointer_t<decltype(runner->GetPendingWait())>;
    struct Adapter final : Slot {
        explicit Adapter(CWaitTaskState* s) : state(s) {}
        void SetResult(int32_t result) override { state->SetResult(result); }
        bool HasTask() const override { return state->HasTask(); }
        int32_t RunTask() override { return state->RunTask(); }
        void SetDone() override { state->SetDone(); }
        CWaitTaskState* state;
    };
    auto adapter = std::make_shared<Adapter>(&m_state);
    m_attach = [runner, adapter](bool attach) {
        if (attach)
            runner->SetPendingWait(adapter.get());
        else if (runner->GetPendingWait() == adapter.get())
            runner->SetPendingWait(nullptr);
    };
}

class CWaitNonModalDlg : public CHalvorBasePage {
public:
    static constexpr int kTimerId = 1001;
    static constexpr int kBarId = 1087;

    // A child of `parent`; `owner` gets WM_WAIT_TASK_DONE (may be null).
    CWaitNonModalDlg(wxWindow* parent, wxWindow* owner);
    ~CWaitNonModalDlg() override;

    void SetTask(WaitNonModalTask task, intptr_t argument) {
        m_state.task = task;
        m_state.argument = argument;
    }
    // Starts the bar and the task; the owner calls it once it has placed the window.
    void Start();
    // Asks for one more run of the task while the first runs.
    void RequestRunAgain() { m_state.runAgain.store(1); }

    void OnTimerTick();
    void RecalcLayout() override;

    CWaitNonModalTaskState& State() { return m_state; }
    CProgressST* Bar() const { return m_bar; }

private:
    CWaitNonModalTaskState m_state;
    CProgressST* m_bar = nullptr;
    wxTimer m_timer;
    std::thread m_thread;
};
