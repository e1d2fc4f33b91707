#include "server/ServerPageRules.h"

#include <algorithm>

namespace serverpages {

Slice PageSlice(size_t count, int page, int pageSize) {
    if (page < 1 || pageSize < 1) return {};
    size_t begin = size_t(page - 1) * size_t(pageSize);
    size_t end = std::min(size_t(page) * size_t(pageSize), count);
    return begin < end ? Slice{begin, end} : Slice{};
}

int PageCount(size_t count, int pageSize) { return pageSize < 1 ? 0 : int((count + size_t(pageSize) - 1) / size_t(pageSize)); }

std::vector<size_t> SearchNames(const std::vector<std::u16string>& names, const std::u16string& text) {
    std::vector<size_t> found;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].find(text) != std::u16string::npos) found.push_back(i);
    }
    return found;
}

bool ProjectEditable(int status) { return status == 1 || status == 2; }

KeyText AuditText(int status) {
    switch (status) {
    case 0: return {"ID_TEXT_DEVICE_PROJECT_OK1", "审核通过,更新信息已经上传"};
    case 1: return {"ID_TEXT_DEVICE_PROJECT_OK2", "审核中"};
    case 2: return {"ID_TEXT_DEVICE_PROJECT_OK3", "审核失败"};
    case 3: return {"ID_TEXT_DEVICE_PROJECT_OK4", "审核通过,更新信息未上传,暂不能更新设备"};
    default: return {nullptr, ""};
    }
}

std::vector<Tab> MainTabs(int userType) {
    struct Row {
        int id;
        const char* key;
        const char* text;
        bool salesmanOnly;
    };
    static const Row rows[] = {
        {1001, "ID_TEXT_DEVICE_PROJECT_INFO", "项目信息", false},
        {1002, "ID_TEXT_DEVICE_AGENTS_INFO", "代理商信息", true},
        {1003, "ID_TEXT_DEVICE_DEVIDE_INFO", "设备信息", false},
        {1005, "ID_TEXT_DEVICE_PROBLEM", "问题反馈", false},
        {1006, "ID_TEXT_DEVICE_PWD_EDT", "密码修改", false},
        {1007, nullptr, "文档资料", false},
    };
    std::vector<Tab> tabs;
    int x = 0;
    for (const Row& row : rows) {
        if (row.salesmanOnly && userType != 2) continue;
        tabs.push_back({row.id, row.key, row.text, x, x + kTabWidth});
        x += kTabWidth;
    }
    return tabs;
}

std::vector<size_t> FilterByModel(const std::vector<std::u16string>& models, int choice, const std::u16string& model) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < models.size(); ++i) {
        if (choice == 0 || models[i] == model) rows.push_back(i);
    }
    return rows;
}

std::u16string Trimmed(const std::u16string& text) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\u3000'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

int FirstEmpty(const std::vector<std::u16string>& trimmedEntries) {
    for (size_t i = 0; i < trimmedEntries.size(); ++i) {
        if (trimmedEntries[i].empty()) return int(i);
    }
    return -1;
}

}  // namespace serverpages
