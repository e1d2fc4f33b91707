/*
 * Holds the task runs and the arithmetic of the wait dialogs, without touching a window. The run
 * functions store the result before the done flag; the rest computes bar positions and rectangles
 * from its arguments alone.
 */
#include "shell/dialogs/WaitTask.h"

#include <algorithm>

void CWaitTaskState::RunTaskThread() {
    SetResult(0);
    if (HasTask()) SetResult(RunTask());
    SetDone();
}

int32_t CWaitNonModalTaskState::RunTaskThread() {
    m_result.store(0, std::memory_order_relaxed);
    int32_t result = 0;
    if (task) {
        // Drops a request made before the first run; one made during the second is not looked at.
        runAgain.store(0);
        ++m_runs;
        result = task(owner, argument, &cancel);
        if (runAgain.load()) {
            ++m_runs;
            // The second result replaces the first, and a cancel flag already set stays set for
            // this run.
            result = task(owner, argument, &cancel);
        }
    }
    m_result.store(result, std::memory_order_relaxed);
    m_done.store(1, std::memory_order_release);
    return result;
}

int NextWaitBarPosition(int current, const WaitProgress& progress, int lower, int upper) {
    int next;
    if (progress.showPosition.load(std::memory_order_relaxed)) {
        next = progress.position.load(std::memory_order_relaxed);
    } else {
        next = current + 40;
        // The animation shows 960 and then 0, while the modeless one also shows 1000 before it
        // wraps.
        if (next >= 1000) next = 0;
    }
    return std::clamp(next, std::min(lower, upper), std::max(lower, upper));
}

int NextNonModalBarPosition(int current, int lower, int upper) {
    int next = current + 40;
    if (next > 1000) next = 0;
    return std::clamp(next, std::min(lower, upper), std::max(lower, upper));
}

int FinalWaitBarPosition(int lower, int upper) { return std::clamp(999, std::min(lower, upper), std::max(lower, upper)); }

WaitDlgPlacement PlaceWaitDlg(const wxRect& placement, bool showStop, int screenWidth, int screenHeight) {
    WaitDlgPlacement out;
    if (placement.width > 0 && placement.height > 0) {
        out.move = true;
        out.rect = wxRect(placement.x, placement.y, std::max(400, placement.width), 40);
    } else if (showStop) {
        out.move = true;
        // On a 1920 x 1080 screen this gives x 750 and y 530.
        out.rect = wxRect((screenWidth - 420) / 2, (screenHeight - 20) / 2, 400, 20);
    }
    return out;
}

void LayoutWaitDlg(const wxSize& client, bool showStop, wxRect& bar, wxRect& button) {
    if (showStop) {
        // A client width of 400 gives a bar of 300 and a button of 100; at 80 the bar is 0 and the
        // button takes all 80.
        int barWidth = std::max(0, client.x - 100);
        bar = wxRect(0, 0, barWidth, client.y);
        button = wxRect(barWidth, 0, client.x - barWidth, client.y);
    } else {
        bar = wxRect(0, 0, client.x, client.y);
        button = wxRect();
    }
}
