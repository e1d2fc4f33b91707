#pragma once
// Long work run away from the user-interface thread while a wait dialog keeps the
// interface alive: the task function, its progress block and the state that the
// dialog and whoever runs the task share. No window here.
#include <wx/gdicmn.h>

#include <atomic>
#include <cstdint>

class wxWindow;

// Progress written by a task: position 0..1000 and whether the bar shows it (0: the
// bar runs as an endless animation and the position is ignored).
struct WaitProgress {
    std::atomic<int32_t> position{0};
    std::atomic<int32_t> showPosition{0};
};
static_assert(sizeof(WaitProgress) == 8, "two 32-bit integers");

// The cancel flag a task polls where it can stop early; 1 asks it to stop.
using WaitCancelFlag = std::atomic<int32_t>;

// A task of the modal wait dialog: non-zero means success.
using WaitTask = int32_t (*)(intptr_t argument, WaitCancelFlag* cancel, WaitProgress* progress);
// A task of the modeless wait dialog, called with the owner window first.
using WaitNonModalTask = int32_t (*)(wxWindow* owner, intptr_t argument, WaitCancelFlag* cancel);

// Posted to the owner of a modeless wait dialog when its task is done: wParam 0,
// lParam the task's result.
enum : int { WM_WAIT_TASK_DONE = 10847 };

// Modal results as the callers compare them.
enum : int { kWaitResultOk = 1, kWaitResultCancel = 2 };

// What the modal dialog shares with the thread or worker that runs its task. The
// result is stored before the done flag (release), so a reader that sees the flag
// (acquire) sees the result.
class CWaitTaskState {
public:
    WaitTask task = nullptr;
    intptr_t argument = 0;
    WaitCancelFlag cancel{0};
    WaitProgress progress;

    bool HasTask() const { return task != nullptr; }
    void SetResult(int32_t result) { m_result.store(result, std::memory_order_relaxed); }
    int32_t Result() const { return m_result.load(std::memory_order_relaxed); }
    int32_t RunTask() { return task ? task(argument, &cancel, &progress) : 0; }
    void SetDone() { m_done.store(1, std::memory_order_release); }
    bool IsDone() const { return m_done.load(std::memory_order_acquire) != 0; }

    // The body of the task thread: result 0, the task's result, then done.
    void RunTaskThread();
    // 1 (OK) when the task returned non-zero, else 2 (Cancel).
    int ModalResult() const { return Result() != 0 ? kWaitResultOk : kWaitResultCancel; }

private:
    std::atomic<int32_t> m_result{0};
    std::atomic<int32_t> m_done{0};
};

// The modeless dialog's task, run at most twice: the owner may ask for one more
// run while the first runs.
class CWaitNonModalTaskState {
public:
    WaitNonModalTask task = nullptr;
    intptr_t argument = 0;
    wxWindow* owner = nullptr;
    WaitCancelFlag cancel{0};
    std::atomic<int32_t> runAgain{0};

    // Runs the task (twice when asked during the first run), stores the result and
    // sets the done flag. Without a task it ends at once with result 0.
    int32_t RunTaskThread();
    int32_t Result() const { return m_result.load(std::memory_order_acquire); }
    bool IsDone() const { return m_done.load(std::memory_order_acquire) != 0; }
    int Runs() const { return m_runs.load(); }

private:
    std::atomic<int32_t> m_result{0};
    std::atomic<int32_t> m_done{0};
    std::atomic<int> m_runs{0};
};

// The bar position of the next tick of the modal dialog: the task's position when
// it asks to show it, else the animation step (+40, back to 0 on reaching 1000);
// clamped to the bar's range.
int NextWaitBarPosition(int current, const WaitProgress& progress, int lower, int upper);
// The modeless dialog's animation: +40, back to 0 only past 1000.
int NextNonModalBarPosition(int current, int lower, int upper);
// The final position: 999 clamped to the range.
int FinalWaitBarPosition(int lower, int upper);

// Where the modal dialog goes. A non-empty placement rectangle: its left/top, at
// least 400 wide, 40 high. Else with the Stop button: 400 x 20 centred on the
// screen. Else `move` is false and the dialog keeps its own size and place.
struct WaitDlgPlacement {
    bool move = false;
    wxRect rect;
};
WaitDlgPlacement PlaceWaitDlg(const wxRect& placement, bool showStop, int screenWidth, int screenHeight);

// The bar fills the client area except a 100-pixel strip on the right that holds
// the Stop button when it is shown.
void LayoutWaitDlg(const wxSize& client, bool showStop, wxRect& bar, wxRect& button);
