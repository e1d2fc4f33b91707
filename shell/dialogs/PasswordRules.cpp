/*
 * Decides whether a password or a password change is accepted and how long the next attempt must
 * wait. Both checks compare MD5 text with the stored digest and keep no state. The throttle holds
 * a failure count and the time its pause ends, which recorded failures push forward and a success
 * clears.
 */
#include "shell/dialogs/PasswordRules.h"

#include "platform/Tick.h"
#include "shell/Md5.h"

#include <algorithm>

bool PasswordMatches(const wxString& entered, const wxString& storedDigest) {
    return Md5HexOfText(entered) == storedDigest;
}

PasswordChangeCheck CheckPasswordChange(const wxString& oldPassword, const wxString& newPassword,
                                        const wxString& confirmation, const wxString& storedDigest) {
    // The same numbers as kOldId, kNewId and kConfirmId of CUserPwdEditDlg, so they must change
    // together.
    enum { kOldEdit = 1007, kNewEdit = 1009, kConfirmEdit = 1011 };
    wxString oldText = wxString(oldPassword).Trim(true).Trim(false);
    wxString newText = wxString(newPassword).Trim(true).Trim(false);
    wxString confirmText = wxString(confirmation).Trim(true).Trim(false);
    PasswordChangeCheck out;
    auto fail = [&out](PasswordChangeCheck::Error e, const wxChar* key, const wxChar* text, int focus) {
        out.error = e;
        out.SetFailure(key, text, focus);
        return out;
    };
    // The first failing check decides the message. The old password is compared last, so a wrong
    // one with differing new texts reports ConfirmDiffers, not OldWrong.
    if (oldText.empty())
        return fail(PasswordChangeCheck::OldEmpty, wxT("ID_TEXT_DEVICE_PWD_ERROR1"), wxT("原密码不能为空!"), kOldEdit);
    if (newText.empty())
        return fail(PasswordChangeCheck::NewEmpty, wxT("ID_TEXT_DEVICE_PWD_ERROR2"), wxT("新密码不能为空!"), kNewEdit);
    if (confirmText.empty())
        return fail(PasswordChangeCheck::ConfirmEmpty, wxT("ID_TEXT_DEVICE_PWD_ERROR3"), wxT("确认密码不能为空!"),
                    kConfirmEdit);
    if (confirmText != newText)
        return fail(PasswordChangeCheck::ConfirmDiffers, wxT("ID_TEXT_DEVICE_PWD_ERROR5"),
                    wxT("两次输入的新密码不一致!"), kConfirmEdit);
    if (!PasswordMatches(oldText, storedDigest))
        return fail(PasswordChangeCheck::OldWrong, wxT("ID_TEXT_DEVICE_PWD_ERROR4"), wxT("密码修改失败"), kOldEdit);
    out.newDigest = Md5HexOfText(newText);
    return out;
}

CPasswordThrottle& CPasswordThrottle::Shared() {
    static CPasswordThrottle throttle;
    return throttle;
}

uint32_t CPasswordThrottle::DelayAfter(int failures) {
    if (failures <= 0) return 0;
    // One failure gives 1000 ms, five give 16000; from the sixth on 1000 << 5 = 32000 is cut to
    // 30000. Limiting the shift keeps a long run of failures from overflowing.
    return std::min<uint32_t>(30000, 1000u << std::min(failures - 1, 5));
}

void CPasswordThrottle::RecordFailure() {
    ++m_failures;
    m_blockedUntil = Now() + DelayAfter(m_failures);
}

void CPasswordThrottle::RecordSuccess() {
    m_failures = 0;
    m_blockedUntil = 0;
}

uint32_t CPasswordThrottle::RemainingMs() const {
    uint64_t now = Now();
    // Comparing first keeps the unsigned subtraction from wrapping once the pause is over.
    return now >= m_blockedUntil ? 0 : static_cast<uint32_t>(m_blockedUntil - now);
}

void CPasswordThrottle::Reset() {
    m_failures = 0;
    m_blockedUntil = 0;
}

void CPasswordThrottle::SetClock(std::function<uint64_t()> clock) { m_clock = std::move(clock); }

uint64_t CPasswordThrottle::Now() const { return m_clock ? m_clock() : platform::GetTickMs64(); }
