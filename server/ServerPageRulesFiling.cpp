#include "server/ServerPageRulesFiling.h"

#include "platform/IniFile.h"
#include "server/ServerText.h"

#include <wx/string.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include <strings.h>

namespace serverpages {

namespace {

std::u16string FromUtf8(const std::string& bytes) { return U16Text(wxString::FromUTF8(bytes.data(), bytes.size())); }

}  // namespace

std::vector<std::u16string> ReadModelNames(const std::string& path) {
    std::vector<std::u16string> names;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::u16string name = Trimmed(FromUtf8(line));
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

std::vector<std::u16string> ExtraModels(const std::string& iniPath) {
    std::vector<std::u16string> names;
    int count = platform::GetProfileInt(iniPath, "device", "cnt", 0);
    // Only the keys the file holds can give a name, so a large count costs nothing.
    std::vector<int> present;
    for (const std::string& key : platform::GetProfileKeys(iniPath, "device")) {
        if (key.size() < 7 || strncasecmp(key.c_str(), "device", 6) != 0) continue;
        std::string digits = key.substr(6);
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        int index = std::stoi(digits);
        if (std::to_string(index) == digits && index < count) present.push_back(index);
    }
    std::sort(present.begin(), present.end());
    for (int i : present) {
        std::u16string name = FromUtf8(platform::GetProfileString(iniPath, "device", "device" + std::to_string(i), ""));
        if (!name.empty() && name.size() <= kModelChars) names.push_back(name);
    }
    return names;
}

int ModelSelection(const std::vector<std::u16string>& list, const std::u16string& model) {
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == model) return int(i);
    }
    return 0;
}

int32_t QuantityOf(const std::u16string& typed) {
    int64_t value = 0;
    for (char16_t c : typed) {
        if (c < u'0' || c > u'9') return 0;
        value = std::min<int64_t>(value * 10 + (c - u'0'), std::numeric_limits<int32_t>::max());
    }
    return int32_t(value);
}

KeyText QuantityCheck(int32_t quantity) {
    if (quantity > 0) return {nullptr, ""};
    return {"ID_TEXT_DEVICE_CNT_GREATER_0", "数量必须大于0!"};
}

KeyText ProjectFormCheck(const std::u16string& name, bool agentSelected, size_t modelRows) {
    if (name.empty()) return {"ID_TEXT_DEVICE_PROJECT_NAME_EMPTY", "项目名称不能为空!"};
    if (!agentSelected) return {"ID_TEXT_DEVICE_AGENT_SELECT", "请选择代理商!"};
    if (modelRows == 0) return {"ID_TEXT_DEVICE_PROJECT_ERROR4", "设备型号不能为空，请添加项目需要的设备型号!"};
    return {nullptr, ""};
}

int AgentSelection(const std::vector<std::u16string>& agentNumbers, bool editMode, const std::u16string& projectAgent) {
    if (agentNumbers.empty()) return -1;
    if (!editMode) return 0;
    auto it = std::find(agentNumbers.begin(), agentNumbers.end(), projectAgent);
    return it == agentNumbers.end() ? -1 : int(it - agentNumbers.begin());
}

void SetRecordText(char16_t* field, size_t capacity, const std::u16string& text) {
    if (capacity == 0) return;
    size_t n = std::min(text.size(), capacity - 1);
    std::copy(text.begin(), text.begin() + std::ptrdiff_t(n), field);
    std::fill(field + n, field + capacity, char16_t(0));
}

void SetDescription(char16_t*& des, int32_t& desLen, const std::u16string& text) {
    if (!des || desLen <= int32_t(text.size())) {
        delete[] des;
        desLen = int32_t(text.size()) + 1;
        des = new char16_t[size_t(desLen)];
    }
    std::copy(text.begin(), text.end(), des);
    std::fill(des + text.size(), des + desLen, char16_t(0));
}

ProjectModelInfo MakeModelRecord(const std::u16string& model, const std::u16string& newModel, int32_t count,
                                 bool custom) {
    ProjectModelInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    SetRecordText(info.model, model);
    SetRecordText(info.new_model, newModel);
    info.need_count = count;
    info.is_new_model = custom ? 1 : 0;
    return info;
}

void FillProjectRecord(ProjectInfo& record, bool editMode, const ProjectForm& form,
                       const std::vector<ProjectModelInfo>& rows) {
    SetRecordText(record.project_name, form.name);
    SetRecordText(record.agent_no, form.agentNo);
    if (!editMode) SetRecordText(record.accessory, form.attachment);
    char16_t* des = record.des;
    int32_t desLen = record.des_len;
    SetDescription(des, desLen, form.description);
    record.des = des;
    record.des_len = desLen;
    delete[] record.detail;
    record.detail = nullptr;
    record.detail_count = int32_t(rows.size());
    if (!rows.empty()) {
        record.detail = new ProjectModelInfo[rows.size()];
        std::copy(rows.begin(), rows.end(), record.detail);
    }
}

KeyText ProblemFormCheck(const std::u16string& description, const std::u16string& model, const std::u16string& email) {
    if (description.empty()) return {"ID_TEXT_DEVICE_problemdescriptioncannotbeempty", "问题描述不能为空!"};
    if (model.empty()) return {"ID_TEXT_DEVICE_modelcannotbeempty", "设备型号不能为空!"};
    if (email.find(u'@') == std::u16string::npos) return {"ID_TEXT_DEVICE_EMAIL_ERROR", "请填写正确的Email!"};
    return {nullptr, ""};
}

CProblemRecord::CProblemRecord() { std::memset(static_cast<void*>(&m_info), 0, sizeof m_info); }

CProblemRecord::~CProblemRecord() { delete[] m_info.des; }

void CProblemRecord::Fill(const std::u16string& description, const std::u16string& model, const std::u16string& phone,
                          const std::u16string& email) {
    char16_t* des = m_info.des;
    int32_t desLen = m_info.des_len;
    SetDescription(des, desLen, description);
    m_info.des = des;
    m_info.des_len = desLen;
    SetRecordText(m_info.model, model);
    SetRecordText(m_info.phone, phone);
    SetRecordText(m_info.email, email);
}

}  // namespace serverpages
