#pragma once
// Reading back the files a test made.
#include <string>

#include "platform/FileUtil.h"

namespace testenv {

// The whole content of a file (empty when it cannot be read).
inline std::string ReadFile(const std::string& path) {
    std::string content;
    platform::ReadWholeFile(path, content);
    return content;
}

}  // namespace testenv
