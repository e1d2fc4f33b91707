#pragma once
// The rules of the filing forms that need no window: the device model list of a
// project's model entry, the input checks in their order, the agent a form
// preselects, and how the project and problem records are filled.
#include "server/ServerPageRules.h"
#include "serverdata/include/ServerRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace serverpages {

// The longest texts the record fields hold (capacity less the terminator). The
// edits take no more, so nothing typed is cut on its way to the server.
constexpr size_t kProjectNameChars = sizeof(ProjectInfo::project_name) / sizeof(char16_t) - 1;
constexpr size_t kModelChars = sizeof(ProjectModelInfo::model) / sizeof(char16_t) - 1;
constexpr size_t kAccessoryChars = sizeof(ProjectInfo::accessory) / sizeof(char16_t) - 1;
constexpr size_t kProblemModelChars = sizeof(ProblemInfo::model) / sizeof(char16_t) - 1;
constexpr size_t kEmailChars = sizeof(ProblemInfo::email) / sizeof(char16_t) - 1;
constexpr size_t kPhoneChars = 11;
// Characters of the buffer an upload returns its server path in.
constexpr size_t kServerPathChars = 260;

// Our own model names: one a line of a UTF-8 file, blank lines skipped. A missing
// file gives none.
std::vector<std::u16string> ReadModelNames(const std::string& path);
// The extra models of zeph.ini: section "device", "cnt" names, "device0" ... each
// non-empty one in order. A name longer than a record's model field is left out,
// as it could not be sent whole.
std::vector<std::u16string> ExtraModels(const std::string& iniPath);
// The entry a model box selects: the last one equal to `model`, else the first.
int ModelSelection(const std::vector<std::u16string>& list, const std::u16string& model);
// The quantity in the digits-only edit; an empty edit counts as 0.
int32_t QuantityOf(const std::u16string& typed);
// Null key and text when the quantity is accepted.
KeyText QuantityCheck(int32_t quantity);

// The first refused entry of the project form, in the order name, agent, models;
// a null key when all are given. `name` is already trimmed.
KeyText ProjectFormCheck(const std::u16string& name, bool agentSelected, size_t modelRows);
// The agent to preselect among the cache's agent numbers (in the cache's order):
// the first when adding; the project's own when changing, so a change never moves
// the project to another agent unasked; -1 for none.
int AgentSelection(const std::vector<std::u16string>& agentNumbers, bool editMode, const std::u16string& projectAgent);

// A text into a fixed record field, cut to its capacity less one.
void SetRecordText(char16_t* field, size_t capacity, const std::u16string& text);
template <size_t N>
void SetRecordText(char16_t (&field)[N], const std::u16string& text) {
    SetRecordText(field, N, text);
}
// The description buffer: kept when it is larger than the text, else replaced by
// one of the text's length plus one.
void SetDescription(char16_t*& des, int32_t& desLen, const std::u16string& text);

ProjectModelInfo MakeModelRecord(const std::u16string& model, const std::u16string& newModel, int32_t count,
                                 bool custom);

struct ProjectForm {
    std::u16string name;        // trimmed
    std::u16string agentNo;
    std::u16string description;
    std::u16string attachment;  // the path typed or chosen
};
// Fills the record for a submission. When adding, `accessory` takes the
// attachment path; when changing it keeps the stored server path, which the
// submission compares with the path in the form.
void FillProjectRecord(ProjectInfo& record, bool editMode, const ProjectForm& form,
                       const std::vector<ProjectModelInfo>& rows);

// The first refused entry of the problem form, in the order description, model,
// e-mail; a null key when all are given. `description` is already trimmed.
KeyText ProblemFormCheck(const std::u16string& description, const std::u16string& model, const std::u16string& email);

// The problem report the page keeps between submissions; its description buffer
// is its own.
class CProblemRecord {
public:
    CProblemRecord();
    ~CProblemRecord();
    CProblemRecord(const CProblemRecord&) = delete;
    CProblemRecord& operator=(const CProblemRecord&) = delete;

    void Fill(const std::u16string& description, const std::u16string& model, const std::u16string& phone,
              const std::u16string& email);
    ProblemInfo& Info() { return m_info; }
    const ProblemInfo& Info() const { return m_info; }

private:
    ProblemInfo m_info;
};

}  // namespace serverpages
