// Upload of an attachment and download of a project's files.
#include "serverdata/include/QxData.h"

#include "CallCommon.h"
#include "InetFile.h"
#include "ServerAddress.h"
#include "ServerUpload.h"
#include "WideText.h"
#include "platform/CodePage.h"

#include <cstring>

using namespace serverdata;

extern "C" {

int Qx_Upload(const wchar_t* localPath, wchar_t* serverPath, int32_t* length) {
    if (!localPath || !serverPath || !length || *length < 1) return -1;
    std::wstring reply;
    if (ServerUpload(ActionAddress("upload"), localPath, reply) != 1) return -1;
    CPackValue value;
    if (!value.Parse(reply) || !ReplySucceeded(value)) return -1;
    std::wstring path;
    if (!value.GetString("serverPath", path)) return -1;
    CopyToBuffer(serverPath, size_t(*length), path);
    *length = int32_t(std::wcslen(serverPath));
    return 1;
}

int Qx_DownLoadFile(const wchar_t* address, unsigned char** data, int32_t* length) {
    if (!address || !data || !length) return -1;
    CInetFile file(platform::WideToUtf8(address));
    if (!file.Download()) return -1;
    auto* copy = new unsigned char[size_t(file.Length())];
    std::memcpy(copy, file.Data(), size_t(file.Length()));
    *data = copy;
    *length = file.Length();
    return 1;
}

}  // extern "C"
