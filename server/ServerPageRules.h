#pragma once
// The rules of the server pages that need no window: page slices, the project
// search, audit texts, the tab bar of the main page, the statistics filter and
// the checks of the login and password entries.
#include <string>
#include <vector>

namespace serverpages {

// Positions [begin, end) of the cached projects that page `page` (from 1) shows.
struct Slice {
    size_t begin = 0, end = 0;
};
Slice PageSlice(size_t count, int page, int pageSize);
int PageCount(size_t count, int pageSize);

// Positions of the names that contain `text` (case-sensitive), in order.
std::vector<size_t> SearchNames(const std::vector<std::u16string>& names, const std::u16string& text);

// A project can be modified or deleted only while it is under or failed audit.
bool ProjectEditable(int status);

// The key and default text of a project's audit state; empty for unknown states.
struct KeyText {
    const char* key;
    const char* text;
};
KeyText AuditText(int status);

// The tabs of the main page for a user type, each 100 pixels wide.
struct Tab {
    int id;
    const char* key;   // nullptr: the text is fixed
    const char* text;
    int left, right;
};
constexpr int kTabWidth = 100;
constexpr int kTabBarHeight = 40;
std::vector<Tab> MainTabs(int userType);

// The statistics rows to show: every row for choice 0, else the rows whose model
// equals `model` exactly.
std::vector<size_t> FilterByModel(const std::vector<std::u16string>& models, int choice, const std::u16string& model);

// Trims white space at both ends.
std::u16string Trimmed(const std::u16string& text);

// Which entry a form refuses: the index of the first empty entry, or -1.
int FirstEmpty(const std::vector<std::u16string>& trimmedEntries);

}  // namespace serverpages
