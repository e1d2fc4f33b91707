#include "dataformat/model/FormatCommandCatalogue.h"

#include "shell/LanguageXmlInfo.h"

namespace {

constexpr FormatText kNone{nullptr, L""};
constexpr const wchar_t* kRuleHelp = L"规则帮助";
constexpr FormatText kAppendChar{"ID_DATAFORMAT_SEND_TEXT_ALL_CHAR_1", L"请输入末尾追加字符"};

FormatText Help(const char* key) { return {key, kRuleHelp}; }

}  // namespace

const std::vector<FormatCommandGroup>& FormatCommandGroups() {
    static const std::vector<FormatCommandGroup> groups = {
        {{"ID_DATAFORMAT_SEND", L"Send"},
         {
             {"F1", {"ID_DATAFORMAT_SEND_ALL", L"All Characters"}, {kAppendChar, kNone, kNone},
              Help("ID_DATAFORMAT_SEND_ALL_HELP")},
             {"F2", {"ID_DATAFORMAT_SEND_A_NUM", L"A Number of Characters"},
              {{"ID_DATAFORMAT_SEND_TEXT_NUM_CHAR", L"输入发送的字符个数"}, kAppendChar, kNone},
              Help("ID_DATAFORMAT_SEND_A_NUM_HELP")},
             {"F3", {"ID_DATAFORMAT_SEND_TO_CHAR", L"Up to a Character"},
              {{"ID_DATAFORMAT_SEND_TEXT_SEARCH_CHAR", L"输入要查找的字符"}, kAppendChar, kNone},
              Help("ID_DATAFORMAT_SEND_TO_CHAR_HELP")},
             {"E9", {"ID_DATAFORMAT_SEND_ALL_BUT", L"All but Exclude"},
              {{"ID_DATAFORMAT_SEND_TEXT_REMOVE_CHAR", L"输入从末尾开始要删除字符的个数"}, kNone, kNone},
              Help("ID_DATAFORMAT_SEND_ALL_BUT_HELP")},
             {"F4", {"ID_DATAFORMAT_SEND_A_CHAR", L"A Characters multiple times"},
              {{"ID_DATAFORMAT_SEND_TEXT_ALL_CHAR", L"输入发送字符"},
               {"ID_DATAFORMAT_SEND_TEXT_TIMES_CHAR", L"输入字符发送的次数"}, kNone},
              Help("ID_DATAFORMAT_SEND_A_CHAR_HELP")},
             {"B9", {"ID_DATAFORMAT_B9_STR", L"发送某字符串前的所有字符"},
              {{"ID_DATAFORMAT_B9_STRING", L""}, kNone, kNone}, {"ID_DATAFORMAT_B9_STR_HELP", L""}},
         }},
        {{"ID_DATAFORMAT_INSERT", L"Insert"},
         {
             {"B3", {"ID_DATAFORMAT_INSERT_SYMBOLOGY", L"Symbology Name"}, {kNone, kNone, kNone},
              Help("ID_DATAFORMAT_INSERT_SYMBOLOGY_HELP")},
             {"B4", {"ID_DATAFORMAT_INSERT_LENGTH", L"Bar Code Length"}, {kNone, kNone, kNone},
              Help("ID_DATAFORMAT_INSERT_LENGTH_HELP")},
             {"B5", {"ID_DATAFORMAT_INSERT_KEY", L"Key Strokes"},
              {{"ID_DATAFORMAT_INSERT_KEY_STROKES", L"输入按键"}, kNone, kNone},
              Help("ID_DATAFORMAT_INSERT_KEY_HELP")},
         }},
        {{"ID_DATAFORMAT_CYCLE", L"循环"},
         {
             {"EE", {"ID_DATAFORMAT_EE", L"Characters"}, {{"ID_DATAFORMAT_EE", L"循环执行"}, kNone, kNone},
              Help("ID_DATAFORMAT_EE_HELP")},
         }},
        {{"ID_DATAFORMAT_REPLACE", L"替换"},
         {
             {"E4", {"ID_DATAFORMAT_REPLACE_CHAR", L"Characters"},
              {{"ID_DATAFORMAT_REPLACE_SEARCH_REPLACE", L"输入搜索和替换的字符"}, kNone, kNone},
              Help("ID_DATAFORMAT_REPLACE_CHAR_HELP")},
             {"BA", {"ID_DATAFORMAT_REPLACE_STRING_TIMES", L"替换字符串多次"},
              {{"ID_DATAFORMAT_REPLACE_TIMES", L"替换次数"},
               {"ID_DATAFORMAT_REPLACE_REPLACED_STRING", L"被替换字符串"},
               {"ID_DATAFORMAT_REPLACE_NEW_STRING", L"新字符串"}},
              Help("ID_DATAFORMAT_REPLACE_STRING_TIMES_HELP")},
         }},
        {{"ID_DATAFORMAT_SUPPRESS", L"Suppress"},
         {
             {"FB", {"ID_DATAFORMAT_SUPPRESS_CHAR", L"Characters"},
              {{"ID_DATAFORMAT_SUPPRESS_CHAR", L"输入要阻止输出字符"}, kNone, kNone},
              Help("ID_DATAFORMAT_SUPPRESS_CHAR_HELP")},
             {"B8", {"ID_FRDTEXT_DATAFORMAT_B8", L"放弃某种类型的条码"}, {kNone, kNone, kNone},
              Help("ID_DATAFORMAT_B8_HELP")},
         }},
        {{"ID_DATAFORMAT_SEARCH_FORWARD", L"Search Forward"},
         {
             {"F8", {"ID_DATAFORMAT_SEARCH_BACK_M", L"Matching Character"},
              {{"ID_DATAFORMAT_SEARCH_FORWARD_CHAR", L"输入向前搜索的字符"}, kNone, kNone},
              Help("ID_DATAFORMAT_SEARCH_FORWARD_M_HELP")},
             {"E6", {"ID_DATAFORMAT_SEARCH_BACK_NM", L"Non-Matching Character"},
              {{"ID_DATAFORMAT_SEARCH_FORWARD_CHAR_NON_MATCHING", L"输入要查找的字符"}, kNone, kNone},
              Help("ID_DATAFORMAT_SEARCH_FORWARD_NM_HELP")},
             {"B0", {"ID_DATAFORMAT_SEARCH_BACK_STR", L"String"},
              {{"ID_DATAFORMAT_SEARCH_FORWARD_STRING", L"输入向前搜索的字符串"}, kNone, kNone},
              Help("ID_DATAFORMAT_SEARCH_FORWARD_STR_HELP")},
         }},
        {{"ID_DATAFORMAT_SEARCH_BACK", L"Search Backward"},
         {
             {"F9", {"ID_DATAFORMAT_SEARCH_BACK_M", L"Matching Character"},
              {{"ID_DATAFORMAT_SEARCH_BACKWARD_CHAR", L"输入向后搜索的字符"}, kNone, kNone},
              Help("ID_DATAFORMAT_SEARCH_BACK_M_HELP")},
             {"E7", {"ID_DATAFORMAT_SEARCH_BACK_NM", L"Non-Matching Character"},
              {{"ID_DATAFORMAT_SEARCH_BACKWARD_CHAR_NON_MATCHING", L"输入要查找的字符"}, kNone, kNone},
              Help("ID_DATAFORMAT_SEARCH_BACK_NM_HELP")},
             {"B1", {"ID_DATAFORMAT_SEARCH_BACK_STR", L"String"},
              {{"ID_DATAFORMAT_SEARCH_BACKWARD_STRING", L"输入向后搜索的字符串"}, kNone, kNone},
              Help("ID_DATAFORMAT_SEARCH_BACK_STR_HELP")},
         }},
        {{"ID_DATAFORMAT_MOVE", L"Move the Pointer"},
         {
             {"F5", {"ID_DATAFORMAT_MOVE_FORW", L"Forward"},
              {{"ID_DATAFORMAT_MOVE_CHAR_CURSOR", L"向前移动光标字符个数"}, kNone, kNone},
              Help("ID_DATAFORMAT_MOVE_FORW_HELP")},
             {"F6", {"ID_DATAFORMAT_MOVE_BACK", L"Backward"},
              {{"ID_DATAFORMAT_MOVE_CHAR_CURSOR_BACK", L"向后移动光标字符个数"}, kNone, kNone},
              Help("ID_DATAFORMAT_MOVE_BACK_HELP")},
             {"F7", {"ID_DATAFORMAT_MOVE_BEGIN", L"Beginning of String"}, {kNone, kNone, kNone},
              Help("ID_DATAFORMAT_MOVE_BEGIN_HELP")},
             {"EA", {"ID_DATAFORMAT_MOVE_END", L"End of String"}, {kNone, kNone, kNone},
              Help("ID_DATAFORMAT_MOVE_END_HELP")},
         }},
        {{"ID_DATAFORMAT_COMPARE", L"Compare"},
         {
             {"FE", {"ID_DATAFORMAT_COMPARE_CHAR", L"比较字符"},
              {{"ID_DATAFORMAT_COMPARE_ENTER_CHAR", L"输入光标跳过的比较字符"}, kNone, kNone},
              Help("ID_DATAFORMAT_COMPARE_CHAR_HELP")},
             {"EC", {"ID_FRDTEXT_DATAFORMAT_EC", L"检查光标右侧字符是否为数字"}, {kNone, kNone, kNone},
              Help("ID_DATAFORMAT_EC_HELP")},
             {"ED", {"ID_FRDTEXT_DATAFORMAT_ED", L"检查光标右侧字符是否为非数字"}, {kNone, kNone, kNone},
              Help("ID_DATAFORMAT_ED_HELP")},
             {"B2", {"ID_DATAFORMAT_B2_STR", L"String"}, {{"ID_DATAFORMAT_B2_STRING", L""}, kNone, kNone},
              {"ID_DATAFORMAT_B2_STR_HELP", L""}},
         }},
        {{"ID_DATAFORMAT_DELAY", L"延迟"},
         {
             {"EF", {"ID_DATAFORMAT_DELAY_TIME", L"延迟时间"},
              {{"ID_DATAFORMAT_SEARCH_DELAY_TIME_5MS", L"延迟时间（5ms 的倍数）"}, kNone, kNone},
              Help("ID_DATAFORMAT_DELAY_TIME_HELP")},
         }},
    };
    return groups;
}

void BuildCommandNameMap(std::map<wxString, wxString>& map) {
    struct Row {
        const char* code;
        FormatText prefix;
        FormatText name;
    };
    const FormatText send{"ID_DATAFORMAT_SEND", L"Send"};
    const FormatText insert{"ID_DATAFORMAT_INSERT", L"Insert"};
    const FormatText replace{"ID_DATAFORMAT_REPLACE", L"替换"};
    const FormatText forward{"ID_DATAFORMAT_SEARCH_FORWARD", L"Search Forward"};
    const FormatText back{"ID_DATAFORMAT_SEARCH_BACK", L"Search Backward"};
    const FormatText move{"ID_DATAFORMAT_MOVE", L"Move the Pointer"};
    const Row rows[] = {
        {"F1", send, {"ID_DATAFORMAT_SEND_ALL", L"All Characters"}},
        {"F2", send, {"ID_DATAFORMAT_SEND_A_NUM", L"A Number of Characters"}},
        {"F3", send, {"ID_DATAFORMAT_SEND_TO_CHAR", L""}},
        {"E9", send, {"ID_DATAFORMAT_SEND_ALL_BUT", L""}},
        {"F4", send, {"ID_DATAFORMAT_SEND_A_CHAR", L""}},
        {"B3", insert, {"ID_DATAFORMAT_INSERT_SYMBOLOGY", L""}},
        {"B4", insert, {"ID_DATAFORMAT_INSERT_LENGTH", L""}},
        {"B5", insert, {"ID_DATAFORMAT_INSERT_KEY", L""}},
        {"E4", replace, {"ID_DATAFORMAT_REPLACE_CHAR", L""}},
        {"BA", replace, {"ID_DATAFORMAT_REPLACE_STRING_TIMES", L""}},
        {"FB", kNone, {"ID_DATAFORMAT_SUPPRESS_CHAR", L""}},
        {"F8", forward, {"ID_DATAFORMAT_SEARCH_BACK_M", L""}},
        {"E6", forward, {"ID_DATAFORMAT_SEARCH_BACK_NM", L""}},
        {"B0", forward, {"ID_DATAFORMAT_SEARCH_BACK_STR", L"String"}},
        {"F9", back, {"ID_DATAFORMAT_SEARCH_BACK_M", L"Matching Character"}},
        {"E7", back, {"ID_DATAFORMAT_SEARCH_BACK_NM", L"Non-Matching Character"}},
        {"B1", back, {"ID_DATAFORMAT_SEARCH_BACK_STR", L"String"}},
        {"F5", move, {"ID_DATAFORMAT_MOVE_FORW", L"Forward"}},
        {"F6", move, {"ID_DATAFORMAT_MOVE_BACK", L"Backward"}},
        {"F7", move, {"ID_DATAFORMAT_MOVE_BEGIN", L"Beginning of String"}},
        {"EA", move, {"ID_DATAFORMAT_MOVE_END", L"End of String"}},
        {"FE", kNone, {"ID_DATAFORMAT_COMPARE_CHAR", L"比较字符"}},
        {"EF", kNone, {"ID_DATAFORMAT_DELAY_TIME", L"延迟时间"}},
        {"B8", kNone, {"ID_FRDTEXT_DATAFORMAT_B8", L"放弃某种类型的条码"}},
        {"EC", kNone, {"ID_FRDTEXT_DATAFORMAT_EC", L"检查光标右侧字符是否为数字"}},
        {"ED", kNone, {"ID_FRDTEXT_DATAFORMAT_ED", L"检查光标右侧字符是否为非数字"}},
        {"B9", kNone, {"ID_DATAFORMAT_B9_STR", L"发送某字符串前的所有字符"}},
        {"B2", kNone, {"ID_DATAFORMAT_B2_STR", L"字符串比较"}},
    };
    auto translate = [](const FormatText& t) {
        return t.key ? TranslateText(wxString::FromUTF8(t.key), wxString(t.fallback)) : wxString();
    };
    for (const Row& row : rows) map.emplace(wxString::FromUTF8(row.code), translate(row.prefix) + translate(row.name));
}

const std::map<wxString, wxString>& GetCommandNameMap() {
    static const std::map<wxString, wxString> map = [] {
        std::map<wxString, wxString> m;
        BuildCommandNameMap(m);
        return m;
    }();
    return map;
}

wxString LookupCommandName(const wxString& code) {
    const auto& map = GetCommandNameMap();
    auto it = map.find(code);
    return it == map.end() ? code : it->second;
}

wxString FormatCommandDisplayText(const wxString& command) {
    if (command.length() < 2) return command;
    return LookupCommandName(command.Left(2)) + command.Mid(2);
}
