#pragma once
// The submissions of the filing forms, run on a wait dialog's thread: the
// attachment is uploaded first, then the project or the problem report is sent.
// The server calls go through an interface so the tasks also run against a
// stand-in library.
#include "server/ServerPageRules.h"
#include "serverdata/include/ServerRecords.h"

#include <string>

class IFilingCalls {
public:
    virtual ~IFilingCalls() = default;
    // 1 with the path the server stored the file under, else another value.
    virtual int Upload(const std::u16string& localPath, std::u16string& serverPath) = 0;
    virtual int AddProject(ProjectInfo& project) = 0;
    virtual int EditProject(ProjectInfo& project) = 0;
    virtual int AddProblem(ProblemInfo& problem) = 0;
};

// The calls of the server library.
IFilingCalls& LibraryFilingCalls();

// True when the path names a regular file that opens for reading and is not empty.
bool IsUsableAttachment(const std::u16string& path);

// 1 on success; otherwise 0 with the message to show in `error`. When changing,
// the attachment is uploaded only when its path differs from the stored one.
int ProjectSubmitTask(IFilingCalls& calls, bool editMode, const std::u16string& attachment, ProjectInfo& record,
                      serverpages::KeyText& error);
// 1 on success (the record holds the problem number); otherwise 0 with `error`.
int ProblemSubmitTask(IFilingCalls& calls, const std::u16string& attachment, ProblemInfo& record,
                      serverpages::KeyText& error);
