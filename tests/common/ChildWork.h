#pragma once
// Work a test hands to a fresh process of its own program, started by exec, for
// what a test cannot do in its own process (give up root and keep running, or
// begin with a library that nothing has used yet). A
// child that is only a fork of the threaded test process inherits whatever locks
// the other threads held at that moment (the sanitizer runtimes' among them) and
// can hang as soon as it starts a thread of its own; an exec'd one starts clean.
#include <sys/types.h>

#include <string>

namespace testenv {

// The user "nobody" with its own group and no others.
struct Unprivileged {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Whether this process can drop to an unprivileged user; otherwise false and why.
bool CanDropPrivileges(Unprivileged& user, std::string& whyNot);

using ChildWorkFn = std::string (*)(const std::string& argument);

struct ChildWorkRegistration {
    ChildWorkRegistration(const char* name, ChildWorkFn work);
};

// Defines a work that a child process can be asked to do by its name:
//   VENDRIX_CHILD_WORK(OpenPortSeven) { return Describe(argument); }
#define VENDRIX_CHILD_WORK(name)                                                             \
    static std::string name(const std::string& argument);                                    \
    static const ::testenv::ChildWorkRegistration name##Registration(#name, name);           \
    static std::string name([[maybe_unused]] const std::string& argument)

// Runs the work `name` with `argument` in a new process of this program that has
// become `user` first, and gives back what the work returned; false (and why) when
// the child could not start, drop its rights or finish the work.
bool RunAsUnprivileged(const Unprivileged& user, const std::string& name, const std::string& argument,
                       std::string& result);

// Runs the work `name` with `argument` in a new process of this program under the
// same user: for what needs a process that nothing before it has touched (a
// library's state that lives as long as the process).
bool RunInFreshProcess(const std::string& name, const std::string& argument, std::string& result);

// For the test mains, first thing: when this process was started to do a child
// work, does it (with wx's base set up) and returns the exit status; -1 otherwise.
int RunChildWorkIfAsked(int argc, char** argv);

}  // namespace testenv
