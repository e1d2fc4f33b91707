// Any reply of the server, read the way the calls read it: judged, its members
// taken as texts and integers, and every list element filled into each record kind.
#include "serverdata/PackValue.h"
#include "serverdata/RecordReaders.h"
#include "serverdata/Session.h"
#include "platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace serverdata;
    std::wstring reply = platform::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    CPackValue value;
    if (!value.Parse(reply)) return 0;
    value.IsResultOK();
    value.ReadError();
    int number = 0;
    value.GetInt("allCnt", number);
    wchar_t location[kQxLocationChars];
    value.CopyString("config", location, std::size(location));

    LoginInfo login{};
    std::wstring token;
    ReadLoginReply(value, login, token);
    AgentsInfo agent;
    ReadAgentInfoReply(value, agent);

    std::vector<std::wstring> elements;
    value.GetStringArray("list", elements);
    for (const auto& element : elements) {
        ProjectInfo project;
        ReadProjectInfo(element, project);
        ReadProjectInfo(element, project);  // a second reading replaces, never leaks
        ProblemInfo problem{};
        ReadProblemInfo(element, problem);
        delete[] problem.des;
        AgentsInfo listed;
        ReadAgentsInfo(element, listed);
        DevicesInfo device;
        ReadDeviceElement(element, device, L"A1");
        ReadStatisticsElement(element, device);
    }
    wchar_t** names = elements.empty() ? nullptr : NewStringList(elements);
    if (names) {
        for (size_t i = 0; i < elements.size(); ++i) delete[] names[i];
        delete[] names;
    }
    return 0;
}
