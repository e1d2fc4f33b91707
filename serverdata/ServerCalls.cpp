// The server's operations: agents, projects, devices, statistics, problems and
// update permissions and records.
#include "serverdata/QxData.h"

#include "CallCommon.h"
#include "RecordReaders.h"
#include "WideText.h"

#include <algorithm>
#include <iterator>
#include <vector>

using namespace serverdata;

namespace {

void AddUserAndToken(CPackValue& value, const SessionValues& session) {
    value.AddPair("user", session.user);
    value.AddPair("tocken", session.token);
}

void AddAgentSession(CPackValue& value, const SessionValues& session) {
    AddUserAndToken(value, session);
    value.AddPair("agentNo", session.agentNo);
}

void AddPaging(CPackValue& value, int32_t startIndex, int32_t endIndex) {
    value.AddPair("startIndex", AtLeastOne(startIndex));
    value.AddPair("endIndex", AtLeastOne(endIndex));
}

// A count or answer call: the member is required and read as a decimal integer.
int CountCall(const char* action, CPackValue& value, const char* member, int32_t* out) {
    if (!out || !GetAction(action, value)) return -1;
    int32_t n = 0;
    if (!ReadCount(value, member, &n)) return -1;
    *out = n;
    return 1;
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

int ProjectList(const char* action, CPackValue& value, ProjectInfo** list, int32_t* count) {
    if (!GetAction(action, value)) return -1;
    return ListReply(
        value, "projectList", list, count, [](size_t n) { return new ProjectInfo[n]; },
        [](const std::wstring& e, ProjectInfo& p) { ReadProjectInfo(e, p); });
}

int DeviceList(const char* action, CPackValue& value, const std::wstring& agentNo, DevicesInfo** list,
               int32_t* count) {
    if (!GetAction(action, value)) return -1;
    return ListReply(
        value, "deviceArray", list, count, [](size_t n) { return NewPlainRecords<DevicesInfo>(n); },
        [&](const std::wstring& e, DevicesInfo& d) { ReadDeviceElement(e, d, agentNo); });
}

int StatisticsList(const char* action, CPackValue& value, DevicesInfo** list, int32_t* count) {
    if (!GetAction(action, value)) return -1;
    return ListReply(
        value, "statisList", list, count, [](size_t n) { return NewPlainRecords<DevicesInfo>(n); },
        [](const std::wstring& e, DevicesInfo& d) { ReadStatisticsElement(e, d); });
}

// Adding and editing send the same body and differ in the action only.
int SendProject(const char* action, ProjectInfo* project) {
    if (!project) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("agentNo", FieldText(project->agent_no, std::size(project->agent_no)));
    value.AddPair("projectName", FieldText(project->project_name, std::size(project->project_name)));
    value.AddPair("des", PointerText(project->des, project->des_len));
    value.AddPair("accessory", FieldText(project->accessory, std::size(project->accessory)));
    if (project->detail_count > 0 && project->detail) value.AddPair("detail", ProjectDetailJson(*project));
    if (!PostAction(action, value) || !ReplySucceeded(value)) return -1;
    return value.CopyString("projectNo", project->project_no, std::size(project->project_no)) ? 1 : -1;
}

int SendRecord(const char* action, std::initializer_list<std::pair<const char*, std::wstring>> arguments) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    for (const auto& [name, text] : arguments) value.AddPair(name, text);
    return PostAction(action, value) && ReplySucceeded(value) ? 1 : -1;
}

}  // namespace

extern "C" {

int Qx_GetAgentsInfo(AgentsInfo* info) {
    if (!info) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    std::wstring reply;
    if (!ServerGet("/pms/support.do?getAgentInfo", value.GetQuery(), reply) || !value.Parse(reply)) return -1;
    if (!ReadAgentInfoReply(value, *info)) return -1;
    CopyToField(info->agent_no, std::size(info->agent_no), session.agentNo);
    return 1;
}

int Qx_GetAgentsAllDeviceType(const wchar_t* agentNo, wchar_t*** list, int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("agentNo", ArgText(agentNo));
    if (!GetAction("getAgentAllModel", value)) return -1;
    return StringListReply(value, "allModel", list, count);
}

int Qx_GetAgentsAllDevices(const wchar_t* model, int32_t startIndex, int32_t endIndex, wchar_t*** list,
                           int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    value.AddPair("model", ArgText(model));
    AddPaging(value, startIndex, endIndex);
    if (!GetAction("getAgentAllDevicesByModel", value)) return -1;
    return StringListReply(value, "allDeviceSN", list, count);
}

int Qx_DeleteProject(const wchar_t* projectNo) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("projectNo", ArgText(projectNo));
    return GetAction("deleteProject", value) ? 1 : -1;
}

int Qx_AddProject(ProjectInfo* project) { return SendProject("addProject", project); }

int Qx_EditProject(ProjectInfo* project) { return SendProject("editProject", project); }

int Qx_GetAllProjectsCntByAgent(int32_t* count) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    return CountCall("getAllProjectsCntByAgent", value, "allCnt", count);
}

int Qx_GetAllProjectsByAgent(int32_t startIndex, int32_t endIndex, ProjectInfo** list, int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    AddPaging(value, startIndex, endIndex);
    return ProjectList("getAllProjectsByAgent", value, list, count);
}

int Qx_GetAllDeviceTypeByProject(const wchar_t* projectNo, wchar_t*** list, int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("projectNo", ArgText(projectNo));
    value.AddPair("startIndex", 1);
    value.AddPair("endIndex", 100);
    if (!GetAction("getAllModelByProject", value)) return -1;
    std::vector<std::wstring> elements;
    if (!value.GetStringArray("modelList", elements)) return -1;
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
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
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
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    AddPaging(value, startIndex, endIndex);
    if (!GetAction("getAllProblem", value)) return -1;
    std::vector<std::wstring> elements;
    if (!value.GetStringArray("questionList", elements)) return -1;
    // Never past the elements the caller provided.
    size_t filled = std::min(elements.size(), size_t(capacity));
    for (size_t i = 0; i < filled; ++i) ReadProblemInfo(elements[i], problems[i]);
    *count = int32_t(filled);
    return 1;
}

int Qx_GetAllProjectsCntBySalesMan(int32_t* count) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    return CountCall("getAllProjectsCntBySalesman", value, "allCnt", count);
}

int Qx_GetAllProjectsBySalesMan(int32_t startIndex, int32_t endIndex, ProjectInfo** list, int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    AddPaging(value, startIndex, endIndex);
    return ProjectList("getAllProjectsBySalesman", value, list, count);
}

int Qx_GetAgentsBySalesMan(int32_t startIndex, int32_t endIndex, AgentsInfo** list, int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    // This call sends its indexes as given, 0 and negative values included.
    value.AddPair("startIndex", startIndex);
    value.AddPair("endIndex", endIndex);
    if (!GetAction("getAllAgentsBySalesman", value)) return -1;
    return ListReply(
        value, "agentList", list, count, [](size_t n) { return NewPlainRecords<AgentsInfo>(n); },
        [](const std::wstring& e, AgentsInfo& a) { ReadAgentsInfo(e, a); });
}

int Qx_GetAllAgentsDevicesInfoByAgents(int32_t startIndex, int32_t endIndex, DevicesInfo** list, int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    AddPaging(value, startIndex, endIndex);
    return DeviceList("getAgentAllDevices", value, session.agentNo, list, count);
}

int Qx_GetAllAgentsDevicesInfoBySalesMan(int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                                         int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    AddPaging(value, startIndex, endIndex);
    return DeviceList("getAgentAllDevicesBySaleMan", value, session.agentNo, list, count);
}

int Qx_GetDeviceStatisticsCntBySalesMan(int32_t* count) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    return CountCall("getDeviceStatisticsCntBySalesMan", value, "allCnt", count);
}

int Qx_GetDeviceStatisticsBySalesMan(int32_t startIndex, int32_t endIndex, DevicesInfo** list, int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    AddPaging(value, startIndex, endIndex);
    return StatisticsList("getDeviceStatisticsBySalesMan", value, list, count);
}

int Qx_GetDeviceStatisticsCntByAgents(int32_t* count) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    return CountCall("getDeviceStatisticsCntByAgents", value, "allCnt", count);
}

int Qx_GetAgentsDeviceStatisticsByAgents(int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                                         int32_t* count) {
    if (!list || !count) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddAgentSession(value, session);
    AddPaging(value, startIndex, endIndex);
    return StatisticsList("getDeviceStatisticsByAgents", value, list, count);
}

int Qx_IsXmlUpdate(const wchar_t* deviceSn, int32_t* answer) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("deviceSn", ArgText(deviceSn));
    return CountCall("isConfigUpdate", value, "ack", answer);
}

int Qx_IsFirmwareUpdate(const wchar_t* deviceSn, int32_t* answer) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("deviceSn", ArgText(deviceSn));
    return CountCall("isHardwareUpdate", value, "ack", answer);
}

int Qx_GetFirmwareUpdateCnt(const wchar_t* projectNo, const wchar_t* model, int32_t* count) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("model", ArgText(model));
    value.AddPair("projectNo", ArgText(projectNo));
    return CountCall("getHardwareUpdateCnt", value, "allCnt", count);
}

int Qx_GetXmlUpdateCnt(const wchar_t* projectNo, const wchar_t* model, int32_t* count) {
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("model", ArgText(model));
    value.AddPair("projectNo", ArgText(projectNo));
    return CountCall("getConfigUpdateCnt", value, "allCnt", count);
}

int Qx_GetXmlAndFirmwareFile(const wchar_t* projectNo, const wchar_t* model, wchar_t* configLocation,
                             wchar_t* firmwareLocation) {
    if (!configLocation || !firmwareLocation) return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    AddUserAndToken(value, session);
    value.AddPair("projectNo", ArgText(projectNo));
    value.AddPair("model", ArgText(model));
    if (!GetAction("getAllFirmware", value)) return -1;
    if (!value.CopyString("config", configLocation, kQxLocationChars)) return -1;
    return value.CopyString("hardware", firmwareLocation, kQxLocationChars) ? 1 : -1;
}

}  // extern "C"
