// The server's operations: agents, projects, devices, statistics, problems and
// update permissions and records.
#include "serverdata/include/QxData.h"

#include "CallCommon.h"
#include "RecordReaders.h"
#include "WideText.h"

#include <algorithm>
#include <iterator>
#include <vector>

using namespace serverdata;

namespace {

// Whose session values a call sends: user and token, or also the agent number.
enum class Who { kUser, kAgent };

// One call's parameters, beginning with a consistent copy of the session.
struct Call {
    explicit Call(Who who) : session(CurrentSession()) {
        value.AddPair("user", session.user);
        value.AddPair("tocken", session.token);
        if (who == Who::kAgent) value.AddPair("agentNo", session.agentNo);
    }
    Call& Paging(int32_t startIndex, int32_t endIndex) {
        value.AddPair("startIndex", AtLeastOne(startIndex));
        value.AddPair("endIndex", AtLeastOne(endIndex));
        return *this;
    }
    SessionValues session;
    CPackValue value;
};

// A count or answer call: the member is required and read as a decimal integer.
int CountCall(const char* action, Call& call, const char* member, int32_t* out) {
    if (!out || !GetAction(action, call.value)) return -1;
    int32_t n = 0;
    if (!ReadCount(call.value, member, &n)) return -1;
    *out = n;
    return 1;
}

int CountCall(const char* action, Who who, int32_t* out) {
    Call call(who);
    return CountCall(action, call, "allCnt", out);
}

// The list member of a successful reply: count first, then the array (none for 0).
template <class T, class Make, class Read>
int ListReply(const CPackValue& value, const char* member, T** list, int32_t* count, Make make, Read read) {
    std::vector<std::wstring> elements;
    if (!value.GetStringArray(member, elements)) return -1;
    *count = int32_t(elements.size());
    if (elements.empty()) return 1;
    T* records = make(elements.size());
    *list = records;
    for (size_t i = 0; i < elements.size(); ++i) read(elements[i], records[i]);
    return 1;
}

int StringListReply(const CPackValue& value, const char* member, wchar_t*** list, int32_t* count) {
    std::vector<std::wstring> texts;
    if (!value.GetStringArray(member, texts)) return -1;
    *count = int32_t(texts.size());
    if (!texts.empty()) *list = NewStringList(texts);
    return 1;
}

int ProjectList(const char* action, Who who, int32_t startIndex, int32_t endIndex, ProjectInfo** list,
                int32_t* count) {
    if (!list || !count) return -1;
    Call call(who);
    if (!GetAction(action, call.Paging(startIndex, endIndex).value)) return -1;
    return ListReply(
        call.value, "projectList", list, count, [](size_t n) { return new ProjectInfo[n]; },
        [](const std::wstring& e, ProjectInfo& p) { ReadProjectInfo(e, p); });
}

int DeviceList(const char* action, int32_t startIndex, int32_t endIndex, DevicesInfo** list, int32_t* count) {
    if (!list || !count) return -1;
    Call call(Who::kAgent);
    if (!GetAction(action, call.Paging(startIndex, endIndex).value)) return -1;
    return ListReply(
        call.value, "deviceArray", list, count, [](size_t n) { return NewPlainRecords<DevicesInfo>(n); },
        [&call](const std::wstring& e, DevicesInfo& d) { ReadDeviceElement(e, d, call.session.agentNo); });
}

int StatisticsList(const char* action, Who who, int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                   int32_t* count) {
    if (!list || !count) return -1;
    Call call(who);
    if (!GetAction(action, call.Paging(startIndex, endIndex).value)) return -1;
    return ListReply(
        call.value, "statisList", list, count, [](size_t n) { return NewPlainRecords<DevicesInfo>(n); },
        [](const std::wstring& e, DevicesInfo& d) { ReadStatisticsElement(e, d); });
}

// Adding and editing send the same body and differ in the action only.
int SendProject(const char* action, ProjectInfo* project) {
    if (!project) return -1;
    Call call(Who::kUser);
    CPackValue& value = call.value;
    value.AddPair("agentNo", FieldText(project->agent_no, std::size(project->agent_no)));
    value.AddPair("projectName", FieldText(project->project_name, std::size(project->project_name)));
    value.AddPair("des", PointerText(project->des, project->des_len));
    value.AddPair("accessory", FieldText(project->accessory, std::size(project->accessory)));
    if (project->detail_count > 0 && project->detail) value.AddPair("detail", ProjectDetailJson(*project));
    if (!PostAction(action, value) || !ReplySucceeded(value)) return -1;
    return value.CopyString("projectNo", project->project_no, std::size(project->project_no)) ? 1 : -1;
}

// An update record: the agent session and the call's texts, as a form POST.
int SendRecord(const char* action, std::initializer_list<std::pair<const char*, std::wstring>> arguments) {
    Call call(Who::kAgent);
    for (const auto& [name, text] : arguments) call.value.AddPair(name, text);
    return PostAction(action, call.value) && ReplySucceeded(call.value) ? 1 : -1;
}

// The permission answer of a device: "ack" read as an integer.
int DeviceAnswer(const char* action, const wchar_t* deviceSn, int32_t* answer) {
    Call call(Who::kUser);
    call.value.AddPair("deviceSn", ArgText(deviceSn));
    return CountCall(action, call, "ack", answer);
}

// The update quota of a project model (model first, then the project).
int ModelQuota(const char* action, const wchar_t* projectNo, const wchar_t* model, int32_t* count) {
    Call call(Who::kUser);
    call.value.AddPair("model", ArgText(model));
    call.value.AddPair("projectNo", ArgText(projectNo));
    return CountCall(action, call, "allCnt", count);
}

}  // namespace

extern "C" {

int Qx_GetAgentsInfo(AgentsInfo* info) {
    if (!info) return -1;
    Call call(Who::kAgent);
    std::wstring reply;
    if (!ServerGet("/pms/support.do?getAgentInfo", call.value.GetQuery(), reply) || !call.value.Parse(reply))
        return -1;
    if (!ReadAgentInfoReply(call.value, *info)) return -1;
    CopyToField(info->agent_no, std::size(info->agent_no), call.session.agentNo);
    return 1;
}

int Qx_GetAgentsAllDeviceType(const wchar_t* agentNo, wchar_t*** list, int32_t* count) {
    if (!list || !count) return -1;
    Call call(Who::kUser);
    call.value.AddPair("agentNo", ArgText(agentNo));
    if (!GetAction("getAgentAllModel", call.value)) return -1;
    return StringListReply(call.value, "allModel", list, count);
}

int Qx_GetAgentsAllDevices(const wchar_t* model, int32_t startIndex, int32_t endIndex, wchar_t*** list,
                           int32_t* count) {
    if (!list || !count) return -1;
    Call call(Who::kAgent);
    call.value.AddPair("model", ArgText(model));
    if (!GetAction("getAgentAllDevicesByModel", call.Paging(startIndex, endIndex).value)) return -1;
    return StringListReply(call.value, "allDeviceSN", list, count);
}

int Qx_DeleteProject(const wchar_t* projectNo) {
    Call call(Who::kUser);
    call.value.AddPair("projectNo", ArgText(projectNo));
    return GetAction("deleteProject", call.value) ? 1 : -1;
}

int Qx_AddProject(ProjectInfo* project) { return SendProject("addProject", project); }

int Qx_EditProject(ProjectInfo* project) { return SendProject("editProject", project); }

int Qx_GetAllProjectsCntByAgent(int32_t* count) { return CountCall("getAllProjectsCntByAgent", Who::kAgent, count); }

int Qx_GetAllProjectsByAgent(int32_t startIndex, int32_t endIndex, ProjectInfo** list, int32_t* count) {
    return ProjectList("getAllProjectsByAgent", Who::kAgent, startIndex, endIndex, list, count);
}

int Qx_GetAllDeviceTypeByProject(const wchar_t* projectNo, wchar_t*** list, int32_t* count) {
    if (!list || !count) return -1;
    Call call(Who::kUser);
    call.value.AddPair("projectNo", ArgText(projectNo));
    call.value.AddPair("startIndex", 1);
    call.value.AddPair("endIndex", 100);
    if (!GetAction("getAllModelByProject", call.value)) return -1;
    std::vector<std::wstring> elements;
    if (!call.value.GetStringArray("modelList", elements)) return -1;
    std::vector<std::wstring> names;
    auto addName = [&](const std::wstring& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const auto& element : elements) {
        CPackValue model;
        if (!model.Parse(element)) continue;
        std::wstring name, newName;
        model.GetString("model", name);
        addName(name);
        if (model.GetString("newModel", newName) && !newName.empty()) addName(newName);
    }
    *count = int32_t(names.size());
    if (!names.empty()) *list = NewStringList(names);
    return 1;
}

int Qx_GetAllTypeChange(const wchar_t*, const wchar_t*, int32_t, int32_t, void*, int32_t*) { return -1; }

int Qx_AddFirmwareRecord(const wchar_t* projectNo, const wchar_t* model, const wchar_t* deviceSn,
                         const wchar_t* firmwarePath) {
    return SendRecord("addHardwareLog", {{"projectNo", ArgText(projectNo)},
                                         {"model", ArgText(model)},
                                         {"deviceSn", ArgText(deviceSn)},
                                         {"hardwarePath", ArgText(firmwarePath)}});
}

int Qx_AddXmlRecord(const wchar_t* projectNo, const wchar_t* model, const wchar_t* deviceSn,
                    const wchar_t* configPath) {
    return SendRecord("addConfigLog", {{"projectNo", ArgText(projectNo)},
                                       {"model", ArgText(model)},
                                       {"deviceSn", ArgText(deviceSn)},
                                       {"configPath", ArgText(configPath)}});
}

int Qx_AddTypeChangeRecord(const wchar_t* projectNo, const wchar_t* model, const wchar_t* newModel,
                           const wchar_t* deviceSn) {
    return SendRecord("addModelChangeLog", {{"projectNo", ArgText(projectNo)},
                                            {"model", ArgText(model)},
                                            {"deviceSn", ArgText(deviceSn)},
                                            {"newModel", ArgText(newModel)}});
}

int Qx_AddProblem(ProblemInfo* problem) {
    if (!problem) return -1;
    Call call(Who::kUser);
    CPackValue& value = call.value;
    value.AddPair("model", FieldText(problem->model, std::size(problem->model)));
    value.AddPair("projectNo", FieldText(problem->project_no, std::size(problem->project_no)));
    value.AddPair("des", PointerText(problem->des, problem->des_len));
    value.AddPair("accessory", FieldText(problem->accessory, std::size(problem->accessory)));
    value.AddPair("email", FieldText(problem->email, std::size(problem->email)));
    value.AddPair("phone", FieldText(problem->phone, std::size(problem->phone)));
    if (!PostAction("addProblem", value)) return -1;
    // A reply that says the report was refused is a failure, whatever else it carries.
    std::wstring result;
    if (value.GetString("result", result) && !value.IsResultOK()) {
        value.ReadError();
        return -1;
    }
    return value.CopyString("problemNO", problem->question_no, std::size(problem->question_no)) ? 1 : -1;
}

int Qx_GetAllProblems(int32_t startIndex, int32_t endIndex, ProblemInfo* problems, int32_t* count) {
    if (!problems || !count || *count < 0) return -1;
    int32_t capacity = *count;
    Call call(Who::kUser);
    if (!GetAction("getAllProblem", call.Paging(startIndex, endIndex).value)) return -1;
    std::vector<std::wstring> elements;
    if (!call.value.GetStringArray("questionList", elements)) return -1;
    // Never past the elements the caller provided.
    size_t filled = std::min(elements.size(), size_t(capacity));
    for (size_t i = 0; i < filled; ++i) ReadProblemInfo(elements[i], problems[i]);
    *count = int32_t(filled);
    return 1;
}

int Qx_GetAllProjectsCntBySalesMan(int32_t* count) {
    return CountCall("getAllProjectsCntBySalesman", Who::kUser, count);
}

int Qx_GetAllProjectsBySalesMan(int32_t startIndex, int32_t endIndex, ProjectInfo** list, int32_t* count) {
    return ProjectList("getAllProjectsBySalesman", Who::kUser, startIndex, endIndex, list, count);
}

int Qx_GetAgentsBySalesMan(int32_t startIndex, int32_t endIndex, AgentsInfo** list, int32_t* count) {
    if (!list || !count) return -1;
    Call call(Who::kUser);
    // This call sends its indexes as given, 0 and negative values included.
    call.value.AddPair("startIndex", startIndex);
    call.value.AddPair("endIndex", endIndex);
    if (!GetAction("getAllAgentsBySalesman", call.value)) return -1;
    return ListReply(
        call.value, "agentList", list, count, [](size_t n) { return NewPlainRecords<AgentsInfo>(n); },
        [](const std::wstring& e, AgentsInfo& a) { ReadAgentsInfo(e, a); });
}

int Qx_GetAllAgentsDevicesInfoByAgents(int32_t startIndex, int32_t endIndex, DevicesInfo** list, int32_t* count) {
    return DeviceList("getAgentAllDevices", startIndex, endIndex, list, count);
}

int Qx_GetAllAgentsDevicesInfoBySalesMan(int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                                         int32_t* count) {
    return DeviceList("getAgentAllDevicesBySaleMan", startIndex, endIndex, list, count);
}

int Qx_GetDeviceStatisticsCntBySalesMan(int32_t* count) {
    return CountCall("getDeviceStatisticsCntBySalesMan", Who::kUser, count);
}

int Qx_GetDeviceStatisticsBySalesMan(int32_t startIndex, int32_t endIndex, DevicesInfo** list, int32_t* count) {
    return StatisticsList("getDeviceStatisticsBySalesMan", Who::kUser, startIndex, endIndex, list, count);
}

int Qx_GetDeviceStatisticsCntByAgents(int32_t* count) {
    return CountCall("getDeviceStatisticsCntByAgents", Who::kAgent, count);
}

int Qx_GetAgentsDeviceStatisticsByAgents(int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                                         int32_t* count) {
    return StatisticsList("getDeviceStatisticsByAgents", Who::kAgent, startIndex, endIndex, list, count);
}

int Qx_IsXmlUpdate(const wchar_t* deviceSn, int32_t* answer) { return DeviceAnswer("isConfigUpdate", deviceSn, answer); }

int Qx_IsFirmwareUpdate(const wchar_t* deviceSn, int32_t* answer) {
    return DeviceAnswer("isHardwareUpdate", deviceSn, answer);
}

int Qx_GetFirmwareUpdateCnt(const wchar_t* projectNo, const wchar_t* model, int32_t* count) {
    return ModelQuota("getHardwareUpdateCnt", projectNo, model, count);
}

int Qx_GetXmlUpdateCnt(const wchar_t* projectNo, const wchar_t* model, int32_t* count) {
    return ModelQuota("getConfigUpdateCnt", projectNo, model, count);
}

int Qx_GetXmlAndFirmwareFile(const wchar_t* projectNo, const wchar_t* model, wchar_t* configLocation,
                             wchar_t* firmwareLocation) {
    if (!configLocation || !firmwareLocation) return -1;
    Call call(Who::kUser);
    call.value.AddPair("projectNo", ArgText(projectNo));
    call.value.AddPair("model", ArgText(model));
    if (!GetAction("getAllFirmware", call.value)) return -1;
    if (!call.value.CopyString("config", configLocation, kQxLocationChars)) return -1;
    return call.value.CopyString("hardware", firmwareLocation, kQxLocationChars) ? 1 : -1;
}

}  // extern "C"
