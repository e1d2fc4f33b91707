#include "server/FilingTasks.h"

#include "server/DeviceTypeMnt.h"
#include "server/ServerPageRulesFiling.h"
#include "server/ServerText.h"
#include "serverdata/include/QxData.h"

#include <sys/stat.h>

#include <fstream>

namespace {

class CLibraryFilingCalls final : public IFilingCalls {
public:
    int Upload(const std::u16string& localPath, std::u16string& serverPath) override {
        std::wstring local = WxText(localPath).ToStdWstring();
        wchar_t buffer[serverpages::kServerPathChars] = {};
        int32_t length = int32_t(serverpages::kServerPathChars);
        int result = Qx_Upload(local.c_str(), buffer, &length);
        if (result == 1) serverPath = U16Text(wxString(buffer));
        return result;
    }
    int AddProject(ProjectInfo& project) override { return Qx_AddProject(&project); }
    int EditProject(ProjectInfo& project) override { return Qx_EditProject(&project); }
    int AddProblem(ProblemInfo& problem) override { return Qx_AddProblem(&problem); }
};

constexpr serverpages::KeyText kUploadFailed{"ID_TEXT_DEVICE_Failedtoupload", "上传附件失败!"};
constexpr serverpages::KeyText kAttachmentWrong{"ID_TEXT_DEVICE_attachmentWrong1", "附件错误，请重新选择!"};

// Uploads the file and stores its server path in `accessory` (a field of 255
// characters). A path that would not fit whole counts as a failed upload: a cut
// path would name another file on the server.
bool UploadInto(IFilingCalls& calls, const std::u16string& attachment, char16_t* accessory, size_t capacity) {
    std::u16string serverPath;
    if (calls.Upload(attachment, serverPath) != 1 || serverPath.size() > capacity - 1) return false;
    serverpages::SetRecordText(accessory, capacity, serverPath);
    return true;
}

// A new attachment: checked, then uploaded into the record's server path field.
bool UploadUsable(IFilingCalls& calls, const std::u16string& attachment, char16_t* accessory, size_t capacity,
                  serverpages::KeyText& error) {
    if (!IsUsableAttachment(attachment)) {
        error = kAttachmentWrong;
        return false;
    }
    if (!UploadInto(calls, attachment, accessory, capacity)) {
        error = kUploadFailed;
        return false;
    }
    return true;
}

}  // namespace

IFilingCalls& LibraryFilingCalls() {
    static CLibraryFilingCalls calls;
    return calls;
}

bool IsUsableAttachment(const std::u16string& path) {
    if (path.empty()) return false;
    std::string bytes = WxText(path).utf8_string();
    struct stat info {};
    // A folder opens for reading here too, but it is no file to send.
    if (::stat(bytes.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::ifstream in(bytes, std::ios::binary | std::ios::ate);
    return in.is_open() && in.tellg() > 0;
}

int ProjectSubmitTask(IFilingCalls& calls, bool editMode, const std::u16string& attachment, ProjectInfo& record,
                      serverpages::KeyText& error) {
    if (editMode) {
        if (attachment != FieldText(record.accessory) &&
            !UploadInto(calls, attachment, record.accessory, std::size(record.accessory))) {
            error = kUploadFailed;
            return 0;
        }
        if (calls.EditProject(record) == 1) return 1;
        error = {"ID_TEXT_DEVICE_PROJECT_EDIT_ERROR", "修改项目信息失败!"};
        return 0;
    }
    if (!attachment.empty() && !UploadUsable(calls, attachment, record.accessory, std::size(record.accessory), error))
        return 0;
    if (calls.AddProject(record) == 1) return 1;
    error = {"ID_TEXT_DEVICE_PROJECT_ADD_ERROR", "添加项目失败!"};
    return 0;
}

int ProblemSubmitTask(IFilingCalls& calls, const std::u16string& attachment, ProblemInfo& record,
                      serverpages::KeyText& error) {
    if (attachment.empty()) {
        // A report without an attachment must not name the file of an earlier one.
        serverpages::SetRecordText(record.accessory, u"");
    } else if (!UploadUsable(calls, attachment, record.accessory, std::size(record.accessory), error)) {
        return 0;
    }
    if (calls.AddProblem(record) == 1) return 1;
    error = {"ID_TEXT_DEVICE_Problemfeedbackfailed", "问题反馈失败!"};
    return 0;
}
