#pragma once
// Records exchanged with the project-management server library. Their layout is
// part of the library's interface: fields in this order, packed without gaps,
// texts as zero-terminated arrays of 16-bit characters (UTF-16), integers signed
// 32-bit. Capacities count characters and include the terminator.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct LoginInfo {
    char16_t user[32];
    int32_t usertype;       // 1 agent account, 2 salesman account
    char16_t agent_no[20];
};

struct AgentsInfo {
    AgentsInfo() = default;
    char16_t agent_no[20] = {};
    char16_t agent_name[128] = {};
    char16_t address[256] = {};
    char16_t email[64] = {};
    char16_t phone[20] = {};
    char16_t model_range[256] = {};
    char16_t belong_business_manager[20] = {};
};

struct ProjectModelInfo {
    char16_t model[32];
    char16_t new_model[32];
    int32_t is_new_model;   // 1 when the model is new to the server
    int32_t need_count;
};

struct ProjectInfo {
    ProjectInfo() = default;
    ~ProjectInfo() {
        delete[] des;
        des = nullptr;
        delete[] detail;
        detail = nullptr;
    }
    ProjectInfo(const ProjectInfo&) = delete;
    ProjectInfo& operator=(const ProjectInfo&) = delete;

    char16_t agent_no[20] = {};
    char16_t project_no[20] = {};
    char16_t project_name[64] = {};
    char16_t* des = nullptr;            // any length, made with new[]
    int32_t des_len = 0;                // characters of des with its terminator
    ProjectModelInfo* detail = nullptr; // made with new[]
    int32_t detail_count = 0;
    char16_t accessory[255] = {};
    int32_t status = 1;
    char16_t time[32] = {};
};

struct DevicesInfo {
    DevicesInfo() = default;
    char16_t agent_no[20] = {};
    char16_t model[32] = {};
    int32_t cnt = 0;
    char16_t device_serial[32] = {};
    char16_t pn[32] = {};
    char16_t outtime[64] = {};
};

struct ProblemInfo {
    char16_t project_no[20];
    char16_t question_no[20];
    char16_t* des;          // any length
    int32_t des_len;
    char16_t model[32];
    char16_t accessory[255];
    char16_t email[64];
    char16_t phone[20];
    char16_t response[256];
    int32_t status;
};

#pragma pack(pop)

static_assert(sizeof(char16_t) == 2);
static_assert(sizeof(LoginInfo) == 108);
static_assert(sizeof(AgentsInfo) == 1528);
static_assert(sizeof(ProjectModelInfo) == 136);
static_assert(sizeof(ProjectInfo) == 810);
static_assert(offsetof(ProjectInfo, des) == 208 && offsetof(ProjectInfo, detail) == 220);
static_assert(sizeof(DevicesInfo) == 364);
static_assert(sizeof(ProblemInfo) == 1350);

// Characters of a string-list text, terminator included.
constexpr int kQxListTextChars = 64;
// Characters of the configuration and firmware location buffers.
constexpr int kQxLocationChars = 512;
