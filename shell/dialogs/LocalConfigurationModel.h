#pragma once
// The rules of the program options dialog over the [cfg] settings: the lists and
// their values, what the dialog opens with, what counts as a change and what Save
// stores. No window here.
#include "shell/LanguageXmlInfo.h"

#include <utility>
#include <vector>

class CLocalConfigurationModel {
public:
    using Items = std::vector<std::pair<wxString, int>>;  // shown text, value
    static Items QualityItems();
    static Items ImageTypeItems();
    static Items StatIntervalItems();
    static Items InputModeItems();
    // Index of the item with this value, or -1.
    static int IndexOf(const Items& items, int value);

    // What the controls show; lists by index.
    struct Form {
        wxString imagePath;
        int quality = 0, imageType = 0, language = 0, statInterval = 0, inputMode = 0;
        wxString ngCount, ngGet, refreshInterval;
        bool saveImages = false, saveBarcodes = false, realtimeTransfer = false;
    };
    struct SaveOutcome {
        bool saved = false;
        bool emptyPath = false;        // nothing saved: the image folder is empty
        bool languageChanged = false;  // the code differs beyond letter case
        bool writeFailed = false;      // kept in memory, but zeph.ini was not written
    };

    CLocalConfigurationModel(ToolSettings& settings, const std::vector<LanguageEntry>& languages)
        : m_settings(settings), m_languages(languages) {}

    // The form the dialog opens with. A stored image type, quality or statistics
    // interval that no item has selects the first item, and the record takes that
    // item's value, so that list and record agree.
    Form Load();
    // Only the image folder (untrimmed, exactly), image type, quality and language
    // count as changes.
    bool IsChanged(const Form& form) const;
    SaveOutcome Save(const Form& form);

    const ToolSettings& Settings() const { return m_settings; }

private:
    ToolSettings& m_settings;
    const std::vector<LanguageEntry>& m_languages;
};

// A digits-only edit's text as a number: empty gives 0, too large the largest int.
int ParseDigitsField(const wxString& text);
