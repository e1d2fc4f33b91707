#pragma once
// The program's log target: debugging and trace lines go to a file in the program's
// "log" folder, never to the terminal; every other record (errors, warnings,
// messages) goes on to the target that was active before, which shows it to the user.
#include <wx/log.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDebugLogFile : public wxLog {
public:
    // Takes over `next` (may be null: those records are then dropped).
    explicit CDebugLogFile(wxLog* next);
    ~CDebugLogFile() override;

    // The file that receives the debugging lines of this run, rewritten from empty;
    // lines logged before it is named are written first. A file that cannot be
    // written leaves the lines unwritten.
    void SetFile(const std::string& path);
    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::unique_ptr<wxLog> m_next;
    std::mutex m_lock;
    FILE* m_file = nullptr;
    bool m_fileNamed = false;
    std::vector<std::string> m_early;
};
