// The wait task's shared state, the bar's steps and the dialog's placement, without
// a display.
#include "shell/dialogs/WaitTask.h"

#include <gtest/gtest.h>

#include <thread>

TEST(WaitTask, ResultOfTheTaskGivesTheModalResult) {
    struct Case {
        int32_t returned;
        int modal;
    } cases[] = {{1, kWaitResultOk}, {7, kWaitResultOk}, {-1, kWaitResultOk}, {0, kWaitResultCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returned);
        CWaitTaskState state;
        state.task = [](intptr_t a, WaitCancelFlag*, WaitProgress*) { return static_cast<int32_t>(a); };
        state.argument = c.returned;
        std::thread t([&] { state.RunTaskThread(); });
        t.join();
        EXPECT_TRUE(state.IsDone());
        EXPECT_EQ(state.Result(), c.returned);
        EXPECT_EQ(state.ModalResult(), c.modal);
    }
}

TEST(WaitTask, TaskGetsTheCancelFlagAndProgressOfTheState) {
    CWaitTaskState state;
    state.cancel = 1;
    state.task = [](intptr_t, WaitCancelFlag* cancel, WaitProgress* progress) {
        progress->position = 321;
        progress->showPosition = 1;
        return cancel->load() == 1 ? 5 : 0;
    };
    state.RunTaskThread();
    EXPECT_EQ(state.Result(), 5);
    EXPECT_EQ(state.progress.position.load(), 321);
}

TEST(WaitTask, BarSteps) {
    WaitProgress animate;
    EXPECT_EQ(NextWaitBarPosition(0, animate, 0, 1000), 40);
    EXPECT_EQ(NextWaitBarPosition(920, animate, 0, 1000), 960);
    EXPECT_EQ(NextWaitBarPosition(960, animate, 0, 1000), 0);  // 1000 is reached: back to 0
    EXPECT_EQ(NextWaitBarPosition(80, animate, 0, 100), 100);   // clamped to the range
    WaitProgress shown;
    shown.showPosition = 1;
    shown.position = 640;
    EXPECT_EQ(NextWaitBarPosition(0, shown, 0, 1000), 640);
    shown.position = 5000;
    EXPECT_EQ(NextWaitBarPosition(0, shown, 0, 1000), 1000);
    // The modeless bar shows 1000 itself and wraps only past it.
    EXPECT_EQ(NextNonModalBarPosition(960, 0, 1000), 1000);
    EXPECT_EQ(NextNonModalBarPosition(1000, 0, 1000), 0);
    EXPECT_EQ(FinalWaitBarPosition(0, 1000), 999);
    EXPECT_EQ(FinalWaitBarPosition(0, 100), 100);
}

TEST(WaitTask, Placement) {
    struct Case {
        wxRect placement;
        bool stop;
        bool move;
        wxRect rect;
    } cases[] = {
        {wxRect(10, 20, 300, 5), false, true, wxRect(10, 20, 400, 40)},
        {wxRect(10, 20, 640, 90), true, true, wxRect(10, 20, 640, 40)},
        {wxRect(), true, true, wxRect((1280 - 420) / 2, (1024 - 20) / 2, 400, 20)},
        {wxRect(), false, false, wxRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placement.width << " stop " << c.stop);
        WaitDlgPlacement p = PlaceWaitDlg(c.placement, c.stop, 1280, 1024);
        EXPECT_EQ(p.move, c.move);
        if (c.move) {
            EXPECT_EQ(p.rect, c.rect);
        }
    }
    wxRect bar, button;
    LayoutWaitDlg(wxSize(400, 20), true, bar, button);
    EXPECT_EQ(bar, wxRect(0, 0, 300, 20));
    EXPECT_EQ(button, wxRect(300, 0, 100, 20));
    LayoutWaitDlg(wxSize(400, 40), false, bar, button);
    EXPECT_EQ(bar, wxRect(0, 0, 400, 40));
}

namespace {
struct RunAgainFixture {
    CWaitNonModalTaskState* state = nullptr;
    int calls = 0;
    int askDuring = 0;  // the run during which one more run is asked for
};
int32_t CountingTask(wxWindow*, intptr_t argument, WaitCancelFlag*) {
    auto* f = reinterpret_cast<RunAgainFixture*>(argument);
    ++f->calls;
    if (f->calls == f->askDuring) f->state->runAgain = 1;
    return 10 * f->calls;
}
}  // namespace

TEST(WaitTask, ModelessTaskRunsAtMostTwice) {
    struct Case {
        int askDuring;
        int runs;
        int32_t result;
    } cases[] = {{0, 1, 10}, {1, 2, 20}, {2, 1, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.askDuring);
        CWaitNonModalTaskState state;
        RunAgainFixture f{&state, 0, c.askDuring};
        state.task = &CountingTask;
        state.argument = reinterpret_cast<intptr_t>(&f);
        EXPECT_EQ(state.RunTaskThread(), c.result);
        EXPECT_EQ(f.calls, c.runs);
        EXPECT_TRUE(state.IsDone());
    }
    // Asked again during the second run: not honoured.
    CWaitNonModalTaskState state;
    RunAgainFixture f{&state, 0, 1};
    state.task = [](wxWindow*, intptr_t a, WaitCancelFlag*) {
        auto* fx = reinterpret_cast<RunAgainFixture*>(a);
        ++fx->calls;
        fx->state->runAgain = 1;
        return fx->calls;
    };
    state.argument = reinterpret_cast<intptr_t>(&f);
    EXPECT_EQ(state.RunTaskThread(), 2);
    EXPECT_EQ(f.calls, 2);
}

TEST(WaitTask, WithoutATaskEndsAtOnceAsFailed) {
    CWaitTaskState modal;
    modal.RunTaskThread();
    EXPECT_TRUE(modal.IsDone());
    EXPECT_EQ(modal.ModalResult(), kWaitResultCancel);
    CWaitNonModalTaskState modeless;
    EXPECT_EQ(modeless.RunTaskThread(), 0);
    EXPECT_TRUE(modeless.IsDone());
    EXPECT_EQ(modeless.Runs(), 0);
}
