/*
 * Translates between the option record, which stores values such as 90 or 720, and a form of list
 * indexes and text. Load turns stored values into indexes; IsChanged and Save turn them back
 * through the same item lists, so an index has meaning only against the order of those lists. Load
 * and Save both write into the caller's record, which the model holds by reference. Load comes
 * first, because it brings the list values into a state that IsChanged can compare.
 */
#include "shell/dialogs/LocalConfigurationModel.h"

#include "shell/Globals.h"

#include <climits>

CLocalConfigurationModel::Items CLocalConfigurationModel::QualityItems() {
    return {{TranslateText(wxT("ID_IMAGE_LOW"), wxT("低")), 50},
            {TranslateText(wxT("ID_IMAGE_MIDDLE"), wxT("中")), 70},
            {TranslateText(wxT("ID_IMAGE_HIGH"), wxT("高")), 90},
            {TranslateText(wxT("ID_IMAGE_HIGHEST"), wxT("最佳")), 100}};
}

CLocalConfigurationModel::Items CLocalConfigurationModel::ImageTypeItems() {
    return {{wxT("jpg"), 0}, {wxT("Bmp"), 1}, {wxT("png"), 2}, {wxT("tiff"), 3}};
}

// Values are minutes whatever unit is shown, so the entry for 3 hours stores 180.
CLocalConfigurationModel::Items CLocalConfigurationModel::StatIntervalItems() {
    wxString minutes = TranslateText(wxT("ID_TEXT_STAT_MIN"), wxT("分"));
    wxString hours = TranslateText(wxT("ID_TEXT_STAT_HOUR"), wxT("时"));
    return {{wxT("30") + minutes, 30}, {wxT("60") + minutes, 60}, {wxT("3") + hours, 180},
            {wxT("6") + hours, 360}, {wxT("12") + hours, 720}};
}

CLocalConfigurationModel::Items CLocalConfigurationModel::InputModeItems() {
    return {{TranslateText(wxT("ID_TEXT_INPUT_HEX_2"), wxT("16进制输入")), 0},
            {TranslateText(wxT("ID_TEXT_INPUT_HEX_3"), wxT("字符输入")), 1}};
}

int CLocalConfigurationModel::IndexOf(const Items& items, int value) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].second == value) return static_cast<int>(i);
    return -1;
}

int ParseDigitsField(const wxString& text) {
    wxString t = wxString(text).Trim(true).Trim(false);
    if (t.empty()) return 0;
    unsigned long long value = 0;
    // ToULongLong fails both on text that is no number and on overflow, so the cases are told
    // apart afterwards: 3000000000 is all digits and gives INT_MAX, while 12a gives 0.
    if (!t.ToULongLong(&value) || value > static_cast<unsigned long long>(INT_MAX)) {
        bool digitsOnly = !t.empty() && t.find_first_not_of(wxT("0123456789")) == wxString::npos;
        return digitsOnly ? INT_MAX : 0;
    }
    return static_cast<int>(value);
}

CLocalConfigurationModel::Form CLocalConfigurationModel::Load() {
    Form f;
    f.language = 0;
    for (size_t i = 0; i < m_languages.size(); ++i)
        if (m_languages[i].code == m_settings.lang) {
            f.language = static_cast<int>(i);
            break;
        }
    // Takes the stored value by reference in order to replace it. A stored quality of 80 has no
    // item, so index 0 is returned and the record becomes 50; otherwise IsChanged would compare 50
    // with 80 and report a change the user never made.
    auto select = [](const Items& items, int& stored) {
        int index = IndexOf(items, stored);
        if (index < 0) {
            index = 0;
            stored = items[0].second;
        }
        return index;
    };
    f.imageType = select(ImageTypeItems(), m_settings.imageType);
    f.quality = select(QualityItems(), m_settings.imageQuality);
    f.imagePath = m_settings.imagePath;
    f.ngCount = wxString::Format(wxT("%d"), m_settings.ngCount);
    f.ngGet = wxString::Format(wxT("%d"), m_settings.ngGet);
    f.refreshInterval = wxString::Format(wxT("%d"), m_settings.refreshIntervalSec);
    f.saveImages = m_settings.saveBarcodeImages != 0;
    f.saveBarcodes = m_settings.saveBarcodes != 0;
    f.realtimeTransfer = m_settings.realtimeTransfer != 0;
    f.statInterval = select(StatIntervalItems(), m_settings.statAutoSaveInterval);
    // Any non-zero value selects the second item, whose value is 1, so a stored 5 becomes 1 on
    // Save.
    f.inputMode = m_settings.hexInputMode != 0 ? 1 : 0;
    return f;
}

bool CLocalConfigurationModel::IsChanged(const Form& form) const {
    if (form.imagePath != m_settings.imagePath) return true;
    // A list without a selection gives -1, which no item has, so after Load it counts as a change.
    auto valueAt = [](const Items& items, int index) {
        return index >= 0 && index < static_cast<int>(items.size()) ? items[index].second : -1;
    };
    if (valueAt(ImageTypeItems(), form.imageType) != m_settings.imageType) return true;
    if (valueAt(QualityItems(), form.quality) != m_settings.imageQuality) return true;
    if (form.language >= 0 && form.language < static_cast<int>(m_languages.size()) &&
        m_languages[form.language].code != m_settings.lang)
        return true;
    return false;
}

CLocalConfigurationModel::SaveOutcome CLocalConfigurationModel::Save(const Form& form) {
    SaveOutcome out;
    wxString path = wxString(form.imagePath).Trim(true).Trim(false);
    // Leaves before the first assignment, so a blank folder keeps the whole record as it was.
    if (path.empty()) {
        out.emptyPath = true;
        return out;
    }
    auto valueAt = [](const Items& items, int index, int fallback) {
        return index >= 0 && index < static_cast<int>(items.size()) ? items[index].second : fallback;
    };
    m_settings.imagePath = path;
    m_settings.imageType = valueAt(ImageTypeItems(), form.imageType, m_settings.imageType);
    m_settings.imageQuality = valueAt(QualityItems(), form.quality, m_settings.imageQuality);
    m_settings.hexInputMode = valueAt(InputModeItems(), form.inputMode, m_settings.hexInputMode);
    m_settings.statAutoSaveInterval = valueAt(StatIntervalItems(), form.statInterval, m_settings.statAutoSaveInterval);
    m_settings.saveBarcodeImages = form.saveImages ? 1 : 0;
    m_settings.saveBarcodes = form.saveBarcodes ? 1 : 0;
    m_settings.realtimeTransfer = form.realtimeTransfer ? 1 : 0;
    if (form.language >= 0 && form.language < static_cast<int>(m_languages.size())) {
        const wxString& code = m_languages[form.language].code;
        // Must come before the assignment below, which makes the two equal. Going from en to EN
        // stores the new spelling but reports no language change.
        out.languageChanged = !code.IsSameAs(m_settings.lang, false);
        m_settings.lang = code;
    }
    m_settings.ngCount = ParseDigitsField(form.ngCount);
    m_settings.ngGet = ParseDigitsField(form.ngGet);
    m_settings.refreshIntervalSec = ParseDigitsField(form.refreshInterval);
    // The running program takes the new interval before the file is written, so it applies even
    // when writeFailed is set.
    g_netRefreshIntervalMs = RefreshIntervalMsFor(m_settings.refreshIntervalSec);
    out.writeFailed = !SaveToolSettings(m_settings);
    out.saved = true;
    return out;
}
