#pragma once
// The test server serving a project model's files: the location reply names files
// on the server itself, whose bodies the test gives.
#include "ServerFixture.h"
#include "common/TestEnvironment.h"
#include "platform/FileUtil.h"

#include <wx/base64.h>

#include <string>

namespace updatetest {

class UpdateServerTest : public pmstest::ServerTest {
protected:
    std::string FileUrl(const std::string& name) const { return server.BaseUrl() + "/files/" + name; }

    // The server names these files (an empty name: no location).
    void ServeLocations(const std::string& configuration, const std::string& firmware) {
        server.Reply("getAllFirmware", "{\"result\":\"Y\",\"config\":\"" +
                                           (configuration.empty() ? "" : FileUrl(configuration)) +
                                           "\",\"hardware\":\"" + (firmware.empty() ? "" : FileUrl(firmware)) + "\"}");
    }

    // /files/<name> answers these bytes; `extra` adds members to the reply.
    void ServeFile(const std::string& name, const std::string& bytes, const std::string& extra = "") {
        const wxString encoded = wxBase64Encode(bytes.data(), bytes.size());
        server.Behave("/files/" + name, "{\"base64\":\"" + encoded.utf8_string() + "\"" + extra + "}");
    }

    // How many GETs of /files/<name> the server saw.
    size_t Gets(const std::string& name) {
        size_t n = 0;
        for (const auto& r : server.Requests())
            if (r.path == "/files/" + name) ++n;
        return n;
    }

    size_t Calls(const std::string& action) {
        size_t n = 0;
        for (const auto& r : server.Requests())
            if (r.action == action) ++n;
        return n;
    }

    std::string Folder() {
        if (m_folder.empty()) m_folder = testenv::MakeTempDir("update-files");
        return m_folder;
    }

private:
    std::string m_folder;
};

inline std::string SettingsXml(const std::string& root, const std::string& commands) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " DeviceType=\"ABC-100\">" + commands + "</" +
           root + ">";
}

}  // namespace updatetest
