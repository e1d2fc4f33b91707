#include "devicelink/OpenError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "devicelink/Log.h"
#include "devicelink/OpenPaths.h"

namespace devicelink {

namespace {

thread_local qxds_error_info t_lastError{};

// Copies UTF-8 text into a zero-terminated UTF-16 field, cut to fit.
template <size_t N>
void PutText(char16_t (&field)[N], const std::string& text) {
    std::u16string wide = Widen(text);
    const size_t n = std::min(wide.size(), N - 1);
    std::copy_n(wide.begin(), n, field);
    field[n] = 0;
}

std::string GroupName(gid_t gid) {
    std::vector<char> buffer(4096);
    struct group entry {};
    struct group* found = nullptr;
    while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found && found->gr_name ? std::string(found->gr_name) : std::to_string(gid);
}

}  // namespace

uint32_t MapOpenError(int sysError) {
    switch (sysError) {
        case 0: return QXDS_OK;
        case ENOENT: case ENOTDIR: case ENODEV: case ENXIO: return QXDS_ERR_NOT_FOUND;
        case EACCES: case EPERM: case EBUSY: case EWOULDBLOCK: return QXDS_ERR_IN_USE;
        default: return QXDS_ERR_OPEN_FAILED;
    }
}

uint32_t ReasonOf(int sysError) {
    switch (sysError) {
        case 0: return QXDS_REASON_NONE;
        case EACCES: case EPERM: return QXDS_REASON_NO_PERMISSION;
        case EBUSY: case EWOULDBLOCK: return QXDS_REASON_HELD_ELSEWHERE;
        default: return QXDS_REASON_OTHER;
    }
}

void ReportOpenFailure(uint32_t* err, uint32_t code, int sysError, const std::string& node) {
    if (err) *err = code;
    qxds_error_info info{};
    info.code = code;
    info.sys_error = sysError;
    info.reason = sysError != 0 ? ReasonOf(sysError) : QXDS_REASON_OTHER;
    PutText(info.node, node);
    struct stat st {};
    if (!node.empty() && ::stat(node.c_str(), &st) == 0) {
        PutText(info.group, GroupName(st.st_gid));
        info.group_can_open = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP) ? 1 : 0;
    }
    t_lastError = info;
    if (info.reason == QXDS_REASON_NO_PERMISSION || info.reason == QXDS_REASON_HELD_ELSEWHERE)
        QXLOG(2, "%s", OpenErrorText(info, CurrentUserName()).c_str());
}

void ReportOpenSuccess(uint32_t* err) {
    if (err) *err = QXDS_OK;
    t_lastError = qxds_error_info{};
}

const qxds_error_info& LastOpenError() { return t_lastError; }

std::string CurrentUserName() {
    std::vector<char> buffer(4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found && found->pw_name ? std::string(found->pw_name) : std::string();
}

std::string OpenErrorText(const qxds_error_info& info, const std::string& userName) {
    if (info.reason == QXDS_REASON_NONE) return {};
    const std::string node = Narrow(PathOf(info.node, std::size(info.node)));
    const std::string group = Narrow(PathOf(info.group, std::size(info.group)));
    const std::string user = userName.empty() ? "$USER" : userName;
    const std::string device = node.empty() ? std::string("the device") : node;
    switch (info.reason) {
        case QXDS_REASON_NO_PERMISSION:
            if (group.empty())
                return "No permission to open " + device + ". Join the group that may open it and log in again.";
            if (info.group_can_open)
                return "No permission to open " + device + ": members of the group \"" + group +
                       "\" may open it. Join that group (usermod -aG " + group + " " + user +
                       ") and log in again.";
            return "No permission to open " + device + ": not even its group \"" + group +
                   "\" may open it. Install the program's udev rules, join the group they name and log in again.";
        case QXDS_REASON_HELD_ELSEWHERE:
            return device + " is held by another program. Close that program and try again.";
        default: {
            std::string text = "Opening " + device + " failed (code " + std::to_string(info.code);
            char reason[128] = {};
            if (info.sys_error != 0) text += ": " + std::string(::strerror_r(info.sys_error, reason, sizeof reason));
            return text + ").";
        }
    }
}

}  // namespace devicelink

extern "C" {

QXDS_API int qxds_get_last_error(qxds_error_info* info) {
    if (!info) return 0;
    *info = devicelink::LastOpenError();
    return 1;
}

QXDS_API uint32_t qxds_get_last_error_text(char16_t* text, uint32_t capacity) {
    const std::u16string whole = devicelink::Widen(
        devicelink::OpenErrorText(devicelink::LastOpenError(), devicelink::CurrentUserName()));
    if (text && capacity > 0) {
        const size_t n = std::min<size_t>(whole.size(), capacity - 1);
        std::copy_n(whole.begin(), n, text);
        text[n] = 0;
    }
    return static_cast<uint32_t>(whole.size());
}

}  // extern "C"
