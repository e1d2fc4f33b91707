#pragma once
// A modal wait whose task runs on the worker that serves a command object
// instead of on a thread of its own. The wait dialog implements this and, when it
// opens, puts itself into its runner's pending-wait slot (CSaveCfg::SetPendingWait);
// the worker takes it from there (CSaveCfg::RunPendingWait).
#include <cstdint>

class IPendingWait {
public:
    virtual ~IPendingWait() = default;
    virtual void SetResult(int32_t result) = 0;
    virtual bool HasTask() const = 0;
    // Calls the task with its argument, the address of the cancel flag and the
    // address of the progress block; returns the task's result.
    virtual int32_t RunTask() = 0;
    // Marks the task done. Must publish the result stored before it (release),
    // since the user-interface thread ends the dialog as soon as it sees the flag.
    virtual void SetDone() = 0;
};
