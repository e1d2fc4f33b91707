#pragma once
// The FTP server's settings file "server_config.json" in the `ftp` folder beside
// the program: one JSON object {"root","user","pass","port"} on one line, UTF-8.
// The password stays in plain text there because the server program reads it so.
#include "shell/dialogs/FieldCheck.h"

#include <wx/string.h>

#include <string>

// Reads the file. A file that cannot be opened counts as success and changes
// nothing; an empty, unparsable or incomplete one is a failure (members found
// before the missing one are already set). Member names match in any letter case.
bool ReadFtpServerConfig(wxString& user, wxString& password, wxString& root, int& port);
// Writes the file (whole or not at all); false when it could not be written.
bool WriteFtpServerConfig(const wxString& user, const wxString& password, const wxString& root, int port);

// The file's text for the four values, and its reading from bytes.
std::string FormatFtpServerConfig(const wxString& user, const wxString& password, const wxString& root, int port);
bool ParseFtpServerConfig(const std::string& bytes, wxString& user, wxString& password, wxString& root, int& port);

// What the settings dialog checks before it saves: trimmed user, password and
// root folder must not be empty, the port must be 1..65535; the root folder is
// stored with '/' separators.
struct FtpSettingsCheck : FieldCheck {
    enum Error { None, UserEmpty, PasswordEmpty, RootEmpty, PortOutOfRange } error = None;
    wxString user, password, root;
    int port = 0;
};
FtpSettingsCheck CheckFtpSettings(const wxString& user, const wxString& password, const wxString& portText,
                                  const wxString& root);
