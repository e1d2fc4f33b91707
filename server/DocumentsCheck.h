#pragma once
// The check of the maker's document page: it is fetched once when the server main
// page opens and compared, in the OEM code page, with the copy kept under the
// settings folder. The copy is replaced at most once, after the user has seen the
// page, and only when one existed before.
#include <string>

class CDocumentsCheck {
public:
    // The maker's web site: the build's setting, or VENDRIX_DOC_SITE when set.
    static std::string SiteAddress();
    // The document page on that site.
    static std::string DocumentAddress();

    explicit CDocumentsCheck(std::string copyPath) : m_copyPath(std::move(copyPath)) {}

    // Fetches `address` (certificates checked) and compares it with the copy;
    // true when both exist and differ. Keeps the fetched bytes only when a
    // non-empty copy exists.
    bool Check(const std::string& address);
    // Writes the kept bytes over the copy once; true when it wrote.
    bool StoreCopy();

    bool Changed() const { return m_changed; }
    bool Stored() const { return m_stored; }

private:
    std::string m_copyPath;
    std::string m_fetched;  // OEM code-page bytes
    bool m_changed = false;
    bool m_stored = false;
};
