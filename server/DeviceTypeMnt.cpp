#include "server/DeviceTypeMnt.h"

#include "serverdata/include/QxData.h"

#include <algorithm>
#include <cstring>

namespace {

// Every list request asks for one record more than a page shows.
constexpr int32_t kWindow = CDeviceTypeMnt::kPageSize + 1;

std::unique_ptr<CDeviceTypeMnt> g_instance;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::u16string FromWide(const wchar_t* text) {
    std::u16string out;
    for (; text && *text; ++text) {
        auto c = char32_t(*text);
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// The owned copy of a statistics record, field by field.
std::unique_ptr<DevicesInfo> CopyStatistics(const DevicesInfo& source) {
    auto copy = std::make_unique<DevicesInfo>();
    std::memcpy(copy->agent_no, source.agent_no, sizeof copy->agent_no);
    std::memcpy(copy->model, source.model, sizeof copy->model);
    copy->cnt = source.cnt;
    std::memcpy(copy->device_serial, source.device_serial, sizeof copy->device_serial);
    std::memcpy(copy->pn, source.pn, sizeof copy->pn);
    std::memcpy(copy->outtime, source.outtime, sizeof copy->outtime);
    return copy;
}

}  // namespace

void InitProjectRecord(ProjectInfo& project) {
    delete[] project.des;
    delete[] project.detail;
    std::memset(static_cast<void*>(&project), 0, sizeof project);
    project.status = 1;
}

void CopyProjectRecord(ProjectInfo& target, const ProjectInfo& source) {
    if (&target == &source) return;
    std::memcpy(target.agent_no, source.agent_no, sizeof target.agent_no);
    std::memcpy(target.project_no, source.project_no, sizeof target.project_no);
    std::memcpy(target.project_name, source.project_name, sizeof target.project_name);
    delete[] target.des;
    target.des = nullptr;
    target.des_len = source.des_len;
    if (source.des_len >= 1) {
        // des_len counts the terminator; a shorter source text is padded with zeros.
        target.des = new char16_t[size_t(source.des_len) + 1]();
        if (source.des) {
            size_t n = 0;
            while (n < size_t(source.des_len) && source.des[n]) ++n;
            std::copy(source.des, source.des + n, target.des);
        }
    }
    delete[] target.detail;
    target.detail = nullptr;
    target.detail_count = source.detail_count;
    if (source.detail_count > 0) {
        target.detail = new ProjectModelInfo[size_t(source.detail_count)];
        for (int32_t i = 0; i < source.detail_count; ++i) {
            if (source.detail) {
                target.detail[i] = source.detail[i];
            } else {
                InitModelRecord(target.detail[i]);
            }
        }
    }
    target.status = source.status;
    std::memcpy(target.accessory, source.accessory, sizeof target.accessory);
    std::memcpy(target.time, source.time, sizeof target.time);
}

void DeleteProjectRecord(ProjectInfo* project) { delete project; }

void InitModelRecord(ProjectModelInfo& model) { std::memset(static_cast<void*>(&model), 0, sizeof model); }

CDeviceTypeMnt& CDeviceTypeMnt::Instance() {
    if (!g_instance) g_instance = std::make_unique<CDeviceTypeMnt>();
    return *g_instance;
}

bool CDeviceTypeMnt::Exists() { return g_instance != nullptr; }

void CDeviceTypeMnt::DeleteInstance() { g_instance.reset(); }

int CDeviceTypeMnt::LoadAgentInfo() {
    AgentsInfo info;
    if (Qx_GetAgentsInfo(&info) != 1) return 0;
    AddAgent(&info);
    LoadAgentModels(&info);
    return 1;
}

int CDeviceTypeMnt::LoadSalesmanAgents() {
    for (int32_t start = 1, end = kWindow;; start = end + 1, end = start + kWindow - 1) {
        AgentsInfo* list = nullptr;
        int32_t count = 0;
        if (Qx_GetAgentsBySalesMan(start, end, &list, &count) != 1) return 0;
        for (int32_t i = 0; list && i < count; ++i) {
            AddAgent(&list[i]);
            LoadAgentModels(&list[i]);
        }
        if (list) Qx_FreeAgentsInfo(list);
        if (count < kWindow) return 1;
    }
}

int CDeviceTypeMnt::LoadAgentModels(const AgentsInfo* agent) {
    if (!agent) return 0;
    auto it = m_agents.find(FieldText(agent->agent_no));
    if (it == m_agents.end()) return 0;
    AgentEntry& entry = it->second;
    if (entry.modelsLoaded) return 1;
    // The library writes neither the list nor its count when the call fails, so
    // both start empty: freeing whatever they held before would crash.
    wchar_t** names = nullptr;
    int32_t count = 0;
    std::wstring agentNo = Wide(it->first);
    if (Qx_GetAgentsAllDeviceType(agentNo.c_str(), &names, &count) != 1) {
        if (names) Qx_DeleteNewTchar(names, count);
        return -1;
    }
    for (int32_t i = 0; names && i < count; ++i) entry.models.push_back(FromWide(names[i]));
    entry.modelsLoaded = true;
    if (names) Qx_DeleteNewTchar(names, count);
    return 1;
}

int CDeviceTypeMnt::AddAgent(const AgentsInfo* agent) {
    if (!agent) return 0;
    std::u16string number = FieldText(agent->agent_no);
    if (m_agents.count(number)) return 0;
    AgentEntry entry;
    entry.info = std::make_unique<AgentsInfo>();
    std::memcpy(static_cast<void*>(entry.info.get()), agent, sizeof(AgentsInfo));
    m_agents.emplace(std::move(number), std::move(entry));
    return 1;
}

std::u16string CDeviceTypeMnt::GetAgentName(const std::u16string& agentNo) const {
    auto it = m_agents.find(agentNo);
    return it == m_agents.end() ? std::u16string() : FieldText(it->second.info->agent_name);
}

int CDeviceTypeMnt::GetAllModels(std::vector<std::u16string>& models) const {
    models.clear();
    for (const auto& [number, entry] : m_agents) {
        for (const auto& model : entry.models) {
            if (std::find(models.begin(), models.end(), model) == models.end()) models.push_back(model);
        }
    }
    return 1;
}

bool CDeviceTypeMnt::LoadProjects() {
    ClearProjects();
    int32_t total = 0;
    int result = IsAgent() ? Qx_GetAllProjectsCntByAgent(&total) : Qx_GetAllProjectsCntBySalesMan(&total);
    if (result == -1 || total <= 0) return false;
    for (int32_t start = 1, end = std::min(kWindow, total); start <= total;) {
        ProjectInfo* list = nullptr;
        int32_t count = 0;
        result = IsAgent() ? Qx_GetAllProjectsByAgent(start, end, &list, &count)
                           : Qx_GetAllProjectsBySalesMan(start, end, &list, &count);
        if (result == -1 || count <= 0 || !list) {
            if (list) Qx_FreeProjectInfo(&list);
            break;
        }
        for (int32_t i = 0; i < count; ++i) {
            ProjectPtr copy(new ProjectInfo);
            InitProjectRecord(*copy);
            CopyProjectRecord(*copy, list[i]);
            m_projects.push_back(std::move(copy));
        }
        Qx_FreeProjectInfo(&list);
        start += count;
        end = std::min(start + kWindow - 1, total);
    }
    return true;
}

bool CDeviceTypeMnt::LoadStatistics() {
    m_statistics.clear();
    for (int32_t start = 1, end = kWindow;; start = end + 1, end = start + kWindow - 1) {
        DevicesInfo* list = nullptr;
        int32_t count = 0;
        int result = IsAgent() ? Qx_GetAgentsDeviceStatisticsByAgents(start, end, &list, &count)
                               : Qx_GetDeviceStatisticsBySalesMan(start, end, &list, &count);
        if (result == -1 || count <= 0 || !list) {
            if (list) QX_FreeDevicesInfo(list);
            break;
        }
        for (int32_t i = 0; i < count; ++i) m_statistics.push_back(CopyStatistics(list[i]));
        QX_FreeDevicesInfo(list);
        if (count != kWindow) break;
    }
    return true;
}

int CDeviceTypeMnt::LoadServerDataTask() {
    if (m_loaded) return 1;
    LoadProjects();
    int agents = IsAgent() ? LoadAgentInfo() : LoadSalesmanAgents();
    if (agents == 1) m_loaded = true;
    return 1;
}
