#pragma once
// The rules of the administrator password: checking an entered password against
// the stored digest, checking a change, and slowing down repeated failures. The
// password and its digest are never logged or shown.
#include "shell/dialogs/FieldCheck.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

// True when the digest of the text as typed (not trimmed) equals the stored one,
// compared exactly (a digest stored in upper case never matches).
bool PasswordMatches(const wxString& entered, const wxString& storedDigest);

// The outcome of a password change: which check failed, the message and the edit
// that gets the focus; on success the new digest.
struct PasswordChangeCheck : FieldCheck {
    enum Error { None, OldEmpty, NewEmpty, ConfirmEmpty, ConfirmDiffers, OldWrong } error = None;
    wxString newDigest;
};
// The three texts are trimmed at both ends; the confirmation must equal the new
// password.
PasswordChangeCheck CheckPasswordChange(const wxString& oldPassword, const wxString& newPassword,
                                        const wxString& confirmation, const wxString& storedDigest);

// A growing pause after each wrong password (1 s, 2 s, 4 s ... at most 30 s), shared
// by the password dialogs of the process, so that guessing cannot run at full
// speed; a right password ends it.
class CPasswordThrottle {
public:
    static CPasswordThrottle& Shared();

    void RecordFailure();
    void RecordSuccess();
    // Milliseconds until the next attempt is taken; 0 when it may be made now.
    uint32_t RemainingMs() const;
    int Failures() const { return m_failures; }
    static uint32_t DelayAfter(int failures);

    // Tests: start again, and a clock of their own (milliseconds).
    void Reset();
    void SetClock(std::function<uint64_t()> clock);

private:
    uint64_t Now() const;
    int m_failures = 0;
    uint64_t m_blockedUntil = 0;
    std::function<uint64_t()> m_clock;
};
