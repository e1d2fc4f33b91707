#pragma once
// Multipart upload of one local file to the server's "upload" action.
#include <cstdint>
#include <string>
#include <string_view>

namespace serverdata {

// The name a file is stored under on the server: the tick count ("%ld" of a
// signed 32-bit value) and the extension of the local file's name (from its last
// full stop), the extension left out when it has more than 6 characters.
std::wstring UploadFileName(std::wstring_view localPath, int32_t tick);

// The body pieces around the file's bytes.
std::string UploadOpeningPiece(const std::wstring& fileName);
std::string UploadClosingPiece();

// 1 when the server answered with status 200 and its reply (decoded in the ANSI
// code page) was read, else 0. Nothing is sent when the file cannot be opened.
int ServerUpload(const std::string& address, const std::wstring& localPath, std::wstring& reply);

}  // namespace serverdata
