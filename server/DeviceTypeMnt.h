#pragma once
// What the server pages read from the project-management server during one
// opening of the server window: the user, the agents with their device models,
// the projects and the device statistics. Every record the library hands out is
// copied into one of our own and the library's array is given back at once.
#include "serverdata/include/ServerRecords.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Our own copies of the library's records.
void InitProjectRecord(ProjectInfo& project);
void CopyProjectRecord(ProjectInfo& target, const ProjectInfo& source);
void DeleteProjectRecord(ProjectInfo* project);
void InitModelRecord(ProjectModelInfo& model);

// A fixed text field of a record, up to its terminator or its capacity.
template <size_t N>
std::u16string FieldText(const char16_t (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n]) ++n;
    return std::u16string(field, n);
}

class CDeviceTypeMnt {
public:
    static constexpr int kPageSize = 20;

    struct AgentEntry {
        std::vector<std::u16string> models;  // in the server's order
        bool modelsLoaded = false;
        std::unique_ptr<AgentsInfo> info;
    };
    struct ProjectDeleter {
        void operator()(ProjectInfo* p) const { DeleteProjectRecord(p); }
    };
    using ProjectPtr = std::unique_ptr<ProjectInfo, ProjectDeleter>;
    // Agent numbers in ascending order of their UTF-16 code units.
    using AgentMap = std::map<std::u16string, AgentEntry>;

    static CDeviceTypeMnt& Instance();
    static bool Exists();
    static void DeleteInstance();

    CDeviceTypeMnt() = default;
    virtual ~CDeviceTypeMnt() = default;
    CDeviceTypeMnt(const CDeviceTypeMnt&) = delete;
    CDeviceTypeMnt& operator=(const CDeviceTypeMnt&) = delete;

    int UserType() const { return m_userType; }
    void SetUserType(int type) { m_userType = type; }
    void SetServerUserName(const std::u16string& name) { m_userName = name; }
    std::u16string GetServerUserName() const { return m_userName; }
    bool Loaded() const { return m_loaded; }

    int LoadAgentInfo();
    int LoadSalesmanAgents();
    int LoadAgentModels(const AgentsInfo* agent);
    int AddAgent(const AgentsInfo* agent);
    std::u16string GetAgentName(const std::u16string& agentNo) const;
    int GetAllModels(std::vector<std::u16string>& models) const;
    bool LoadProjects();
    void ClearProjects() { m_projects.clear(); }
    bool LoadStatistics();
    int LoadServerDataTask();

    const AgentMap& Agents() const { return m_agents; }
    std::vector<ProjectPtr>& Projects() { return m_projects; }
    const std::vector<std::unique_ptr<DevicesInfo>>& Statistics() const { return m_statistics; }

private:
    bool IsAgent() const { return m_userType == 1; }

    int m_userType = 1;
    std::u16string m_userName;
    bool m_loaded = false;
    AgentMap m_agents;
    std::vector<ProjectPtr> m_projects;
    std::vector<std::unique_ptr<DevicesInfo>> m_statistics;
};
