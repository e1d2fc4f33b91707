/*
 * Saves and finds secrets by key through libsecret, with a map in memory that takes over when
 * saving fails. One mutex covers the map and the blocking libsecret calls, so a slow answer also
 * holds up the other callers.
 */
#include "imaging/SecretStore.h"

#include <libsecret/secret.h>

#include <map>
#include <mutex>

namespace {

// Store and Lookup must use this same schema and its "key" attribute, or a saved secret is not
// found again.
const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.vendrix.ToolSecret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

std::mutex g_lock;
std::map<wxString, wxString> g_memory;  // secrets kept for this run when no store answered

}  // namespace

bool CDesktopSecretStore::Store(const wxString& key, const wxString& secret) {
    std::lock_guard<std::mutex> guard(g_lock);
    GError* error = nullptr;
    // The attributes are variadic, so the key is cast to a plain pointer, and the last nullptr
    // ends their list.
    const bool stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Vendrix tool password",
                                                   secret.utf8_str(), nullptr, &error, "key",
                                                   static_cast<const char*>(key.utf8_str()), nullptr);
    if (error) g_error_free(error);
    // After a successful save the copy in memory must go, since Lookup would go on returning it in
    // place of the newer secret.
    if (stored)
        g_memory.erase(key);
    else
        g_memory[key] = secret;
    return stored;
}

std::optional<wxString> CDesktopSecretStore::Lookup(const wxString& key) {
    std::lock_guard<std::mutex> guard(g_lock);
    // Memory comes first: an entry exists only if the latest Store for this key failed, so it is
    // newer than whatever the Secret Service holds.
    auto kept = g_memory.find(key);
    if (kept != g_memory.end()) return kept->second;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "key",
                                               static_cast<const char*>(key.utf8_str()), nullptr);
    if (error) g_error_free(error);
    // An error and a missing secret both end here as "nothing".
    if (!found) return std::nullopt;
    wxString value = wxString::FromUTF8(found);
    secret_password_free(found);
    return value;
}

CDesktopSecretStore& CDesktopSecretStore::Instance() {
    static CDesktopSecretStore store;
    return store;
}
