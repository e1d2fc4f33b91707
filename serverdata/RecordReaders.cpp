#include "RecordReaders.h"

#include "PackValue.h"
#include "WideText.h"
#include "platform/CodePage.h"

#include <cjson/cJSON.h>

#include <iterator>
#include <new>
#include <type_traits>

namespace serverdata {

namespace {

template <size_t N>
void CopyMember(const CPackValue& value, const char* name, char16_t (&field)[N]) {
    value.CopyString(name, field, N);
}

int IntMember(const CPackValue& value, const char* name) {
    int n = 0;
    value.GetInt(name, n);
    return n;
}

// The "des" text (empty when missing) as a new text; the record's fields are
// packed, so the length is stored by the caller rather than through a reference.
char16_t* NewDescription(const CPackValue& value, int* length) {
    std::wstring des;
    value.GetString("des", des);
    return NewUtf16Text(des, length);
}

}  // namespace

void ReadProjectModelInfo(const std::wstring& element, ProjectModelInfo& model) {
    CPackValue value;
    if (!value.Parse(element)) return;
    CopyMember(value, "model", model.model);
    std::wstring isNew;
    value.GetString("isNewModel", isNew);
    model.is_new_model = (isNew == L"Y" || isNew == L"y") ? 1 : 0;
    CopyMember(value, "newModel", model.new_model);
    model.need_count = IntMember(value, "needCnt");
}

void ReadProjectInfo(const std::wstring& element, ProjectInfo& project) {
    CPackValue value;
    if (!value.Parse(element)) return;
    CopyMember(value, "agent_no", project.agent_no);
    CopyMember(value, "project_no", project.project_no);
    CopyMember(value, "project_name", project.project_name);
    delete[] project.des;
    int desLength = 0;
    project.des = NewDescription(value, &desLength);
    project.des_len = desLength;
    CopyMember(value, "accessory", project.accessory);
    project.status = IntMember(value, "status");
    std::vector<std::wstring> details;
    value.GetStringArray("detail", details);
    delete[] project.detail;
    project.detail = nullptr;
    project.detail_count = int32_t(details.size());
    if (!details.empty()) {
        project.detail = new ProjectModelInfo[details.size()]();
        for (size_t i = 0; i < details.size(); ++i) ReadProjectModelInfo(details[i], project.detail[i]);
    }
}

// The members an agent list element and the agent details share.
void ReadAgentMembers(const CPackValue& value, AgentsInfo& agent) {
    CopyMember(value, "agent_name", agent.agent_name);
    CopyMember(value, "address", agent.address);
    CopyMember(value, "phone", agent.phone);
    CopyMember(value, "model_range", agent.model_range);
    CopyMember(value, "email", agent.email);
}

void ReadAgentsInfo(const std::wstring& element, AgentsInfo& agent) {
    CPackValue value;
    if (!value.Parse(element)) return;
    CopyMember(value, "agent_no", agent.agent_no);
    ReadAgentMembers(value, agent);
}

bool ReadAgentInfoReply(CPackValue& reply, AgentsInfo& agent) {
    if (!reply.IsResultOK()) {
        reply.ReadError();
        return false;
    }
    ReadAgentMembers(reply, agent);
    CopyMember(reply, "belong_business_manager", agent.belong_business_manager);
    return true;
}

void ReadProblemInfo(const std::wstring& element, ProblemInfo& problem) {
    CPackValue value;
    if (!value.Parse(element)) return;
    CopyMember(value, "question_no", problem.question_no);
    CopyMember(value, "model", problem.model);
    CopyMember(value, "mail", problem.email);
    CopyMember(value, "phone", problem.phone);
    CopyMember(value, "accessory", problem.accessory);
    int desLength = 0;
    problem.des = NewDescription(value, &desLength);
    problem.des_len = desLength;
    CopyMember(value, "response", problem.response);
    problem.status = IntMember(value, "status");
}

void ReadDeviceElement(const std::wstring& element, DevicesInfo& device, const std::wstring& agentNo) {
    CPackValue value;
    if (value.Parse(element)) {
        CopyMember(value, "model", device.model);
        CopyMember(value, "pn", device.pn);
        CopyMember(value, "outtime", device.outtime);
        CopyMember(value, "device_serial", device.device_serial);
    }
    CopyToField(device.agent_no, std::size(device.agent_no), agentNo);
}

void ReadStatisticsElement(const std::wstring& element, DevicesInfo& device) {
    CPackValue value;
    if (!value.Parse(element)) return;
    CopyMember(value, "agent_no", device.agent_no);
    CopyMember(value, "model", device.model);
    device.cnt = IntMember(value, "cnt");
}

wchar_t** NewStringList(const std::vector<std::wstring>& texts) {
    auto** list = new wchar_t*[texts.size()];
    for (size_t i = 0; i < texts.size(); ++i) {
        list[i] = new wchar_t[kQxListTextChars]();
        CopyToBuffer(list[i], kQxListTextChars, texts[i]);
    }
    return list;
}

template <class T>
T* NewPlainRecords(size_t count) {
    static_assert(std::is_trivially_destructible_v<T>);
    void* block = ::operator new[](count * sizeof(T));
    T* records = static_cast<T*>(block);
    for (size_t i = 0; i < count; ++i) new (records + i) T();
    return records;
}
template AgentsInfo* NewPlainRecords<AgentsInfo>(size_t);
template DevicesInfo* NewPlainRecords<DevicesInfo>(size_t);

void FreePlainBlock(void* block) { ::operator delete[](block); }

std::wstring ProjectDetailJson(const ProjectInfo& project) {
    cJSON* array = cJSON_CreateArray();
    for (int32_t i = 0; project.detail && i < project.detail_count; ++i) {
        const ProjectModelInfo& m = project.detail[i];
        cJSON* item = cJSON_CreateObject();
        cJSON_AddStringToObject(item, "model", platform::WideToUtf8(FieldText(m.model, std::size(m.model))).c_str());
        cJSON_AddStringToObject(item, "isNewModel", m.is_new_model == 1 ? "Y" : "N");
        cJSON_AddStringToObject(item, "newModel",
                                platform::WideToUtf8(FieldText(m.new_model, std::size(m.new_model))).c_str());
        cJSON_AddStringToObject(item, "needCnt", std::to_string(m.need_count).c_str());
        cJSON_AddItemToArray(array, item);
    }
    char* printed = cJSON_PrintUnformatted(array);
    std::wstring text = printed ? platform::Utf8ToWide(printed) : std::wstring(L"[]");
    cJSON_free(printed);
    cJSON_Delete(array);
    return text;
}

}  // namespace serverdata
