#pragma once
// Client of the project-management server. Every call sends one request and
// returns 1 on success or -1 on failure; no message is passed on. Texts passed in
// are zero-terminated wide texts. Arrays handed out are made by the library and
// go back only through its release calls.
//
// The server is found at the base address given by the environment variable
// QXDATA_BASE_URL, else the one the library was built with.
#include "ServerRecords.h"

#include <cstdint>

#if defined(QXDATA_BUILDING)
#define QXDATA_API __attribute__((visibility("default")))
#else
#define QXDATA_API
#endif

extern "C" {

// Session. The password travels as the MD5 digest of its OEM code-page bytes
// (at most 63 bytes).
QXDATA_API int Qx_Login(const wchar_t* user, const wchar_t* password, LoginInfo* info);
// Forgets the session (user, token, agent number); nothing is sent.
QXDATA_API int Qx_Logout(void);
QXDATA_API int Qx_UserChangePasswords(const wchar_t* user, const wchar_t* oldPassword, const wchar_t* newPassword);

// Agents, models and devices. String lists are arrays of texts of 64 characters,
// released with Qx_DeleteNewTchar; paging indexes below 1 are sent as 1 unless said.
QXDATA_API int Qx_GetAgentsInfo(AgentsInfo* info);
QXDATA_API int Qx_GetAgentsAllDeviceType(const wchar_t* agentNo, wchar_t*** list, int32_t* count);
QXDATA_API int Qx_GetAgentsAllDevices(const wchar_t* model, int32_t startIndex, int32_t endIndex, wchar_t*** list,
                                      int32_t* count);
QXDATA_API int Qx_GetAgentsBySalesMan(int32_t startIndex, int32_t endIndex, AgentsInfo** list, int32_t* count);
QXDATA_API int Qx_GetAllAgentsDevicesInfoByAgents(int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                                                  int32_t* count);
QXDATA_API int Qx_GetAllAgentsDevicesInfoBySalesMan(int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                                                    int32_t* count);
QXDATA_API int Qx_GetDeviceStatisticsCntBySalesMan(int32_t* count);
QXDATA_API int Qx_GetDeviceStatisticsBySalesMan(int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                                                int32_t* count);
QXDATA_API int Qx_GetDeviceStatisticsCntByAgents(int32_t* count);
QXDATA_API int Qx_GetAgentsDeviceStatisticsByAgents(int32_t startIndex, int32_t endIndex, DevicesInfo** list,
                                                    int32_t* count);

// Projects. Project arrays are released with Qx_FreeProjectInfo.
QXDATA_API int Qx_DeleteProject(const wchar_t* projectNo);
QXDATA_API int Qx_AddProject(ProjectInfo* project);
QXDATA_API int Qx_EditProject(ProjectInfo* project);
QXDATA_API int Qx_GetAllProjectsCntByAgent(int32_t* count);
QXDATA_API int Qx_GetAllProjectsByAgent(int32_t startIndex, int32_t endIndex, ProjectInfo** list, int32_t* count);
QXDATA_API int Qx_GetAllProjectsCntBySalesMan(int32_t* count);
QXDATA_API int Qx_GetAllProjectsBySalesMan(int32_t startIndex, int32_t endIndex, ProjectInfo** list, int32_t* count);
QXDATA_API int Qx_GetAllDeviceTypeByProject(const wchar_t* projectNo, wchar_t*** list, int32_t* count);

// Update permissions and records.
QXDATA_API int Qx_GetAllTypeChange(const wchar_t* projectNo, const wchar_t* model, int32_t startIndex,
                                   int32_t endIndex, void* list, int32_t* count);  // not served: always -1
QXDATA_API int Qx_AddFirmwareRecord(const wchar_t* projectNo, const wchar_t* model, const wchar_t* deviceSn,
                                    const wchar_t* firmwarePath);
QXDATA_API int Qx_AddXmlRecord(const wchar_t* projectNo, const wchar_t* model, const wchar_t* deviceSn,
                               const wchar_t* configPath);
QXDATA_API int Qx_AddTypeChangeRecord(const wchar_t* projectNo, const wchar_t* model, const wchar_t* newModel,
                                      const wchar_t* deviceSn);
QXDATA_API int Qx_IsXmlUpdate(const wchar_t* deviceSn, int32_t* answer);
QXDATA_API int Qx_IsFirmwareUpdate(const wchar_t* deviceSn, int32_t* answer);
QXDATA_API int Qx_GetFirmwareUpdateCnt(const wchar_t* projectNo, const wchar_t* model, int32_t* count);
QXDATA_API int Qx_GetXmlUpdateCnt(const wchar_t* projectNo, const wchar_t* model, int32_t* count);
// Both locations are buffers of kQxLocationChars characters.
QXDATA_API int Qx_GetXmlAndFirmwareFile(const wchar_t* projectNo, const wchar_t* model, wchar_t* configLocation,
                                        wchar_t* firmwareLocation);

// Problem reports. Qx_GetAllProblems fills the caller's array: *count holds its
// capacity on entry and the number of elements filled on return.
QXDATA_API int Qx_AddProblem(ProblemInfo* problem);
QXDATA_API int Qx_GetAllProblems(int32_t startIndex, int32_t endIndex, ProblemInfo* problems, int32_t* count);

// Files. *length holds the capacity of serverPath on entry and the characters
// stored on return. A download gives a buffer released with Qx_FreeUnsignedChar.
QXDATA_API int Qx_Upload(const wchar_t* localPath, wchar_t* serverPath, int32_t* length);
QXDATA_API int Qx_DownLoadFile(const wchar_t* address, unsigned char** data, int32_t* length);

// Release calls; each returns 1.
QXDATA_API int Qx_FreeProjectInfo(ProjectInfo** list);
QXDATA_API int Qx_FreeAgentsInfo(AgentsInfo* list);
QXDATA_API int QX_FreeDevicesInfo(DevicesInfo* list);
QXDATA_API int Qx_FreeUnsignedChar(unsigned char* buffer);
QXDATA_API int Qx_DeleteNewTchar(wchar_t** list, int32_t count);

}  // extern "C"
