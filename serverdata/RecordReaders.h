#pragma once
// Fill the server records from the JSON texts of reply elements, and make the
// arrays the list calls hand out.
#include "serverdata/include/ServerRecords.h"

#include <string>
#include <vector>

namespace serverdata {

// Each reads one element text; a member that is missing leaves its text field as
// it was and stores 0 in its integer field. A text that is not JSON changes nothing.
void ReadProjectInfo(const std::wstring& element, ProjectInfo& project);
void ReadProjectModelInfo(const std::wstring& element, ProjectModelInfo& model);
void ReadAgentsInfo(const std::wstring& element, AgentsInfo& agent);
void ReadProblemInfo(const std::wstring& element, ProblemInfo& problem);
void ReadDeviceElement(const std::wstring& element, DevicesInfo& device, const std::wstring& agentNo);
void ReadStatisticsElement(const std::wstring& element, DevicesInfo& device);

class CPackValue;
// The reply of the agent details; false (after reading "error") when not a success.
bool ReadAgentInfoReply(CPackValue& reply, AgentsInfo& agent);

// A string list of new 64-character texts, each cut to 63 characters.
wchar_t** NewStringList(const std::vector<std::wstring>& texts);

// Arrays of records whose release frees the memory only (agents, devices).
template <class T>
T* NewPlainRecords(size_t count);
void FreePlainBlock(void* block);

// The project text of the "detail" parameter: a JSON array of the models.
std::wstring ProjectDetailJson(const ProjectInfo& project);

}  // namespace serverdata
