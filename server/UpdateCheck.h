#pragma once
// The update check without windows: the request the application server is asked,
// the reading of its JSON reply, and the start of the updater.
#include <wx/string.h>

#include <atomic>
#include <string>
#include <vector>

// The application server's base addresses, tried in this order: the environment
// variable VENDRIX_UPDATE_SERVERS when set (addresses separated by blanks or ";"),
// else the build's setting of the same name.
std::vector<std::string> UpdateServerBaseAddresses();

// The program version as the request carries it: the shown version without its
// points ("1.00.000.5" gives "1000005").
wxString UpdateVersionParameter(const wxString& formattedVersion);
// The address of the check on one base address.
std::string UpdateCheckAddress(const std::string& baseAddress, const wxString& versionParameter);

struct UpdateReply {
    bool requestOk = false;
    std::string body;  // the reply body, read to its end
};
// Asks each base address in turn until one answers with status 200. A set `stop`
// ends a running request at once.
UpdateReply FetchUpdateReply(const std::vector<std::string>& baseAddresses, const wxString& versionParameter,
                             const std::atomic<bool>* stop = nullptr);

// One member of the JSON reply, looked up by name in any letter case, printed back
// as JSON text, with one leading and one trailing double quote removed: the string
// "true" and the literal true both read as true, a number as its digits, and an
// escape inside a string stays an escape. False when the reply does not parse or
// lacks the member.
bool ReadReplyMember(const std::string& reply, const char* name, wxString& value);

// A package address the updater may be given: an http address, free of blanks and
// control characters (anything else would split or bend the updater's command line).
bool IsAcceptablePackageAddress(const wxString& address);

struct UpdateOffer {
    bool offered = false;
    bool serverReached = false;  // a server answered the request (status 200)
    wxString version;  // as received, shown without a "V"
    wxString address;  // the package's address, handed to the updater
};
// An offer only when the request succeeded, "result" and "isNeedUpdate" read true
// (any letter case), "softwareVer" exists and "url" holds an acceptable address.
UpdateOffer EvaluateUpdateReply(const UpdateReply& reply);

// The updater's program file in the program folder and its argument vector.
struct UpdaterCommand {
    std::string program;
    std::vector<std::string> args;
};
UpdaterCommand MakeUpdaterCommand(const wxString& programDir, const wxString& packageAddress);

enum class UpdaterStart {
    Started,
    FolderNotWritable,  // the updater could not replace the program's files
    Missing,            // no runnable updater in the program folder
    Failed,             // it could not be started
};
// Starts the updater as a process of its own (no shell) when it can do its work.
UpdaterStart StartUpdater(const wxString& programDir, const wxString& packageAddress);
