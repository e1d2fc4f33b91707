// The wait dialogs under a display: the task's result ends the modal dialog, Stop
// only asks, Enter, Escape and close do nothing, a runner's worker runs the task,
// the bar follows the task, placement, and the modeless dialog's second run.
#include "DialogTestSupport.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/ProgressST.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/frame.h>

#include <atomic>
#include <thread>

#if __has_include("connection/PendingWait.h")
#include "connection/PendingWait.h"
using PendingWaitSlot = IPendingWait;
#else
// The calls that FakeRunner makes on a waiting dialog, declared here for a build without the
// connection header. Either way the name PendingWaitSlot exists, so the runner below is the same
// in both builds.
class PendingWaitSlot {
public:
    virtual ~PendingWaitSlot() = default;
    virtual void SetResult(int32_t result) = 0;
    virtual bool HasTask() const = 0;
    virtual int32_t RunTask() = 0;
    virtual void SetDone() = 0;
};
#endif

using dlgtest::Pump;
using dlgtest::RunModal;
using dlgtest::WaitUntil;

namespace {

// A task that holds until the test lets it go, and ignores the cancel flag.
struct HeldTask {
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    // Not atomic: the task writes it before it sets started, and the test reads it after joining
    // the worker. The result and showPosition fields are likewise set by the test before the
    // dialog runs.
    std::thread::id thread;
    int32_t result = 1;
    int32_t showPosition = 0;

    // The task is a plain function pointer with no captures, so the object travels in the integer
    // argument, as made by Arg.
    static int32_t Run(intptr_t argument, WaitCancelFlag*, WaitProgress* progress) {
        auto* t = reinterpret_cast<HeldTask*>(argument);
        t->thread = std::this_thread::get_id();
        ++t->runs;
        if (t->showPosition) {
            progress->showPosition = 1;
            progress->position = t->showPosition;
        }
        // Set last, so a test that has seen started can rely on the run being counted and the
        // position being written.
        t->started = true;
        while (!t->release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return t->result;
    }
    intptr_t Arg() { return reinterpret_cast<intptr_t>(this); }
};

// Stands in for a device command object: the slot and its worker's one pass.
struct FakeRunner {
    std::atomic<PendingWaitSlot*> slot{nullptr};
    void SetPendingWait(PendingWaitSlot* wait) { slot = wait; }
    PendingWaitSlot* GetPendingWait() const { return slot; }
    // Returns false when nothing waits. Otherwise the result is first set to 0, which stands if
    // the wait has no task, and is then replaced by what the task returns. SetDone comes last,
    // after the slot has been dealt with.
    bool RunPendingWait() {
        PendingWaitSlot* wait = slot.load();
        if (!wait) return false;
        wait->SetResult(0);
        if (wait->HasTask()) wait->SetResult(wait->RunTask());
        slot.compare_exchange_strong(wait, nullptr);
        wait->SetDone();
        return true;
    }
};

}  // namespace

// Any value but 0 counts as success, negative ones included: 42 and -3 both end the dialog with 1,
// while 0 ends it with 2. The task just hands back its argument, so the table controls the result.
TEST(WaitDlg, EndsWithTheTasksResult) {
    struct Case {
        int32_t returned;
        int modal;
    } cases[] = {{1, 1}, {42, 1}, {-3, 1}, {0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returned);
        CWaitDlg dlg(nullptr);
        dlg.SetTask([](intptr_t a, WaitCancelFlag*, WaitProgress*) { return static_cast<int32_t>(a); }, c.returned);
        EXPECT_EQ(RunModal(dlg), c.modal);
        EXPECT_EQ(dlg.Bar()->GetPos(), 999);
    }
    // Without a task the dialog ends at once, as failed.
    CWaitDlg empty(nullptr);
    EXPECT_EQ(RunModal(empty), 2);
}

TEST(WaitDlg, StopEnterEscapeAndCloseDoNotEndIt) {
    HeldTask task;
    CWaitDlg dlg(nullptr);
    dlg.SetTask(&HeldTask::Run, task.Arg());
    dlg.SetShowStopButton(true);
    int result = RunModal(dlg, [&] {
        ASSERT_TRUE(WaitUntil([&] { return task.started.load(); }));
        EXPECT_TRUE(dlg.StopButton()->IsShown());
        EXPECT_EQ(dlg.StopButton()->GetLabel(), wxT("停止"));
        EXPECT_EQ(dlg.GetSize(), wxSize(400, 20));
        dlgtest::Press(&dlg, CWaitDlg::kStopId);
        EXPECT_EQ(dlg.State().cancel.load(), 1);
        dlgtest::Key(&dlg, WXK_RETURN);
        dlgtest::Key(&dlg, WXK_ESCAPE);
        dlgtest::Press(&dlg, wxID_OK);
        dlgtest::Press(&dlg, wxID_CANCEL);
        dlg.Close();
        Pump(300);  // several ticks
        EXPECT_TRUE(dlg.IsModal());
        task.release = true;
    });
    // Repeated outside the script because a failed ASSERT there skips the first release, and the
    // task would then stay in its loop for good. The task object is declared before the dialog and
    // so outlives it.
    task.release = true;
    EXPECT_EQ(result, 1);  // the task ignored the flag and succeeded
}

TEST(WaitDlg, WithARunnerTheWorkerRunsTheTask) {
    HeldTask task;
    task.result = 3;
    // Released in advance, so the task returns at once when the worker gets to it. Until then the
    // dialog must only wait.
    task.release = true;
    FakeRunner runner;
    CWaitDlg dlg(nullptr);
    dlg.SetTask(&HeldTask::Run, task.Arg());
    dlg.SetRunner(&runner);
    std::thread worker;
    std::thread::id workerId;
    int result = RunModal(dlg, [&] {
        // Time enough for the dialog to start a thread of its own if it wrongly did so. It must
        // instead leave its wait in the runner's slot and stay modal.
        Pump(300);
        EXPECT_FALSE(dlg.TaskThreadStarted());
        EXPECT_EQ(task.runs.load(), 0);
        EXPECT_NE(runner.GetPendingWait(), nullptr);
        EXPECT_TRUE(dlg.IsModal());
        worker = std::thread([&] { runner.RunPendingWait(); });
        // The id is taken now because a thread object loses it once joined.
        workerId = worker.get_id();
    });
    worker.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(task.runs.load(), 1);
    EXPECT_EQ(task.thread, workerId);
    EXPECT_EQ(runner.GetPendingWait(), nullptr);
}

TEST(WaitDlg, BarFollowsTheTaskAndPlacementSetsTheSize) {
    HeldTask task;
    task.showPosition = 640;
    CWaitDlg dlg(nullptr);
    dlg.SetTask(&HeldTask::Run, task.Arg());
    dlg.SetPlacement(wxRect(100, 80, 300, 12));
    int result = RunModal(dlg, [&] {
        ASSERT_TRUE(WaitUntil([&] { return task.started.load(); }));
        // The dialog copies the position to the bar some time after the task has written it, so
        // the value is waited for and not checked at once.
        EXPECT_TRUE(WaitUntil([&] { return dlg.Bar()->GetPos() == 640; }, 3000));
        // The size differs from the given 300 by 12, and also from the 400 by 20 of the dialog
        // without a placement in the Stop test.
        EXPECT_EQ(dlg.GetSize(), wxSize(400, 40));
        EXPECT_FALSE(dlg.StopButton()->IsShown());
        task.release = true;
    });
    task.release = true;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dlg.Bar()->GetPos(), 999);
}

// The first call asks for another run, so its result of 101 must not be posted. The second call
// does not ask, which ends the chain, and the owner gets a single message with 0 and 102.
TEST(WaitNonModalDlg, RunAgainRunsTwiceAndPostsOnce) {
    struct Fixture {
        CWaitNonModalDlg* dlg = nullptr;
        std::atomic<int> calls{0};
    } fx;
    auto* owner = new wxFrame(nullptr, wxID_ANY, wxT("Home"), wxPoint(40, 40), wxSize(400, 200));
    std::vector<std::pair<intptr_t, intptr_t>> done;
    owner->Bind(wxEVT_PRIVATE_MESSAGE, [&](CPrivateMessageEvent& e) {
        if (e.GetMessage() == WM_WAIT_TASK_DONE) done.emplace_back(e.GetWParam(), e.GetLParam());
    });
    owner->Show();
    fx.dlg = new CWaitNonModalDlg(owner, owner);
    fx.dlg->SetTask(
        [](wxWindow*, intptr_t a, WaitCancelFlag*) {
            auto* f = reinterpret_cast<Fixture*>(a);
            int call = ++f->calls;
            if (call == 1) f->dlg->RequestRunAgain();
            return static_cast<int32_t>(100 + call);
        },
        reinterpret_cast<intptr_t>(&fx));
    fx.dlg->Start();
    ASSERT_TRUE(WaitUntil([&] { return !done.empty(); }));
    // The wait above ends with the first message. This extra time would let a wrong second one
    // arrive before the count is checked.
    Pump(200);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].first, 0);
    EXPECT_EQ(done[0].second, 102);
    EXPECT_EQ(fx.calls.load(), 2);
    EXPECT_TRUE(WaitUntil([&] { return fx.dlg->Bar()->GetPos() == 999; }, 3000));
    // The owner takes the dialog, its child, with it. The pump completes this while fx and the
    // message list, which the task and the handler refer to, still exist.
    owner->Destroy();
    Pump(50);
}
