/*
 * Turns device capabilities, run states and counts into button flags, rectangles, captions,
 * messages and list entries. QuickButtonsShown gives flags indexed by QuickButton, and
 * QuickButtonLayout keeps those indices in its rectangles. Captions go out as untranslated key and
 * default text, while the learning messages and test choices are translated here. Sets are
 * numbered from 0 inside the program but from 1 in the learning parameters and test choices, where
 * 0 means the current settings. Only the two test count functions touch a file.
 */
#include "pages/devicemain/QuickRules.h"

#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Parse.h"

#include <algorithm>
#include <climits>

std::atomic<int> g_focusByPoint{0};

wxString SetLearningConfiguration(const wxString& parameters, int configIndex) {
    const int at = parameters.Find(wxT("AM"));
    if (at == wxNOT_FOUND) return parameters;
    // Walks back over the whole old number, so its length may change: "X12AM3" with index 4 has
    // "AM" at 3, start stops at 1, and the result is "X5AM3". With no digit before "AM" the number
    // is simply inserted there.
    size_t start = size_t(at);
    while (start > 0 && parameters[start - 1] >= '0' && parameters[start - 1] <= '9') --start;
    const wxString number = configIndex == 255 ? wxString(wxT("0")) : wxString::Format(wxT("%d"), configIndex + 1);
    return parameters.Left(start) + number + parameters.Mid(size_t(at));
}

std::vector<bool> QuickButtonsShown(const QuickSupport& s) {
    std::vector<bool> shown(kQuickButtonCount, false);
    shown[kQuickPreview] = true;
    shown[kQuickFocus] = s.autoFocus;
    shown[kQuickLearning] = s.learning;
    shown[kQuickTest] = s.autoTest || s.debugTest;
    shown[kQuickTrigger] = s.trigger;
    return shown;
}

std::vector<QuickButtonRect> QuickButtonLayout(const std::vector<bool>& shown, int clientWidth, int screenWidth,
                                               int screenHeight) {
    const int height = screenHeight >= 1000 ? ScaleToScreen(80, screenWidth) : 60;
    // Hidden buttons keep a default rectangle with shown false, so an index still names the same
    // button. They take no space either, because y only advances for shown ones: at height 60 the
    // tops are 24, 108, 192.
    std::vector<QuickButtonRect> rects(shown.size());
    int y = 24;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (!shown[i]) continue;
        // The width leaves 24 pixels on both sides, 252 for a client width of 300, and stays at 0
        // when the client is narrower than 48.
        rects[i] = {true, 24, y, std::max(0, clientWidth - 48), height};
        y += height + 24;
    }
    return rects;
}

bool FocusButtonHasArrow(bool pointFocus, int libraryCount) { return pointFocus || libraryCount > 0; }

QuickCaption PreviewCaption(bool hasPanel, bool live, bool previewing, bool scanMonitor) {
    // A live image in a panel takes precedence over the start captions. Without a panel the other
    // three flags have no effect.
    if (hasPanel && live)
        return previewing && scanMonitor ? QuickCaption{L"ID_PREVIEW_STOP", L"停止监视"}
                                         : QuickCaption{L"ID_IMAGE_STOPPLAY", L"停止播放"};
    if (hasPanel && scanMonitor) return {L"ID_PREVIEW_START", L"开启监视"};
    return {L"ID_IMAGE_PLAY", L"播放"};
}

QuickCaption LearningCaption(bool running) {
    return running ? QuickCaption{L"ID_SELF_LEARNING_STOP", L"停止学习"}
                   : QuickCaption{L"ID_SELF_LEARNING_START", L"开启学习"};
}

QuickCaption TestCaption(bool running, bool debugMode) {
    if (running)
        return debugMode ? QuickCaption{L"ID_TEXT_STOP_DBG", L"停止调试"}
                         : QuickCaption{L"ID_TEXT_TEST_AUTO_STOP", L"停止测试"};
    return debugMode ? QuickCaption{L"ID_TEXT_START_DBG", L"开始调试"}
                     : QuickCaption{L"ID_TEXT_TEST_AUTO_START", L"开始测试"};
}

QuickCaption TriggerCaption(bool running) {
    return running ? QuickCaption{L"ID_TEXT_STOP_TRIGGER", L"停止触发"}
                   : QuickCaption{L"ID_TEXT_START_TRIGGER", L"开始触发"};
}

wxString LearningOutcomeText(const LearningReport& r) {
    // Both counts must be at least 1, so a count still at its default 0 gives the general failure
    // text instead of a misleading comparison. Outcomes 1, 3 and 4 use this; success and a stopped
    // run ignore it.
    const bool mismatch =
        r.configuredCount != r.learnedCount && r.configuredCount >= 1 && r.learnedCount >= 1;
    const wxString mismatchText = wxString::Format(
        wxT("%s%d,%s%d,%s"), TranslateText(wxT("ID_SELF_ERROR1"), wxString(L"学习失败,多码个数设置值为")),
        r.configuredCount, TranslateText(wxT("ID_SELF_ERROR2"), wxString(L"实际学习到条码数量为")), r.learnedCount,
        TranslateText(wxT("ID_SELF_ERROR3"), wxString(L"请调整多码设置中的个数限制,再重新尝试自学习!")));
    switch (r.outcome) {
    case 1:
        return mismatch ? mismatchText : TranslateText(wxT("ID_TEXT_START_LEARNING_ERROR"), wxString(L"自动学习失败!"));
    case 2: {
        if (r.libraryCount <= 0) return TranslateText(wxT("ID_TEXT_START_LEARNING_OK"), wxString(L"自动学习成功."));
        wxString name;
        // 255 is no set number, so configName is used only for a real set. Without the current
        // settings flag a single blank stands between the brackets.
        if (r.configIndex != 255)
            name = r.configName;
        else if (r.currentSettingsFlag)
            name = TranslateText(wxT("ID_TEXT_AUTO_TEST_CURRENT"), wxString(L"当前配置"));
        else
            name = wxT(" ");
        return wxString::Format(wxT("%s\r\n%s [%s]"),
                                TranslateText(wxT("ID_TEXT_START_LEARNING_OK"), wxString(L"自动学习成功")),
                                TranslateText(wxT("ID_TEXT_START_LEARNING_OK_CFG"), wxString(L"自学习结果已经添加至")),
                                name);
    }
    case 3:
        return mismatch ? mismatchText
                        : TranslateText(wxT("ID_TEXT_START_LEARNING_ERROR1"), wxString(L"多区域解码不支持自学习!"));
    case 4:
        return mismatch ? mismatchText
                        : TranslateText(wxT("ID_TEXT_START_LEARNING_ERROR2"), wxString(L"突发模式不支持自学习!"));
    // Takes -1 and every other value not listed above.
    default:
        return TranslateText(wxT("ID_TEXT_START_LEARNING_STOP"), wxString(L"自动学习终止!"));
    }
}

TestCounts LoadTestCounts(const wxString& path) {
    const std::string file = path.utf8_string();
    TestCounts counts;
    counts.debugCount = platform::GetProfileInt(file, "testEx", "number", 1000);
    counts.triggerCount = platform::GetProfileInt(file, "Trigger", "number", 1000);
    return counts;
}

bool SaveTestCounts(const wxString& path, const TestCounts& counts) {
    const std::string file = path.utf8_string();
    // Both writes run before the results are combined, so a failed first write doesn't skip the
    // second. False can therefore mean that one of the counts was stored.
    const bool debug = platform::WriteProfileString(file, "testEx", "number", std::to_string(counts.debugCount));
    const bool trigger = platform::WriteProfileString(file, "Trigger", "number", std::to_string(counts.triggerCount));
    return debug && trigger;
}

std::vector<AutoTestChoice> AutoTestChoices(bool currentSettingsShown, const std::vector<wxString>& setNames) {
    std::vector<AutoTestChoice> choices;
    if (currentSettingsShown)
        choices.push_back({TranslateText(wxT("ID_TEXT_AUTO_TEST_CURRENT"), wxString(L"当前配置")), 0});
    // The data value is the set's number + 1 whether or not the current settings are listed.
    // Without them, two sets carry 1, 2 and the cycle 255 at positions 0, 1, 2, so position and
    // data must not be mixed up.
    for (size_t i = 0; i < setNames.size(); ++i) choices.push_back({setNames[i], int32_t(i + 1)});
    choices.push_back({TranslateText(wxT("ID_TEXT_CYCLE"), wxString(L"轮循配置库(不含当前库)")), 255});
    return choices;
}

int AutoTestChoiceIndex(const std::vector<AutoTestChoice>& choices, int32_t configChoice) {
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].data == configChoice) return int(i);
    // Position 0 exists in any list from AutoTestChoices, since the cycle entry is always added. A
    // stored choice of 0 falls back to it when the current settings are not listed.
    return 0;
}

int32_t DecimalOrZero(const wxString& text) {
    // Clamping comes before the narrowing cast: where long has 64 bits, 3000000000 becomes
    // 2147483647 instead of wrapping to a negative number.
    return int32_t(std::clamp<long>(LeadingDecimal(text), INT32_MIN, INT32_MAX));
}
