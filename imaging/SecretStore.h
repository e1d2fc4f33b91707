#pragma once
// Where the tools keep the secrets a user types (the evaluation share's password):
// the desktop's Secret Service through libsecret. When no Secret Service answers,
// the secret is kept in memory for this run only and the caller tells the user.
#include <optional>

#include <wx/string.h>

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // True when the secret went into protected storage.
    virtual bool Store(const wxString& key, const wxString& secret) = 0;
    virtual std::optional<wxString> Lookup(const wxString& key) = 0;
};

// The Secret Service, with an in-memory fallback for this process.
class CDesktopSecretStore : public ISecretStore {
public:
    bool Store(const wxString& key, const wxString& secret) override;
    std::optional<wxString> Lookup(const wxString& key) override;
    // The program-wide store.
    static CDesktopSecretStore& Instance();
};
