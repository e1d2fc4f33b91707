/*
 * Backs the library's selection strip, rename check and enable switches. CLibSelectModel keeps a
 * list position and publishes the matching set number in g_currentConfigIndex whenever Fill or
 * Select settles the selection. Rename expects a name already passed through NormalizeName, checks
 * it with CheckName and refills the entries. The enable functions work on the library directly,
 * with the row as set number.
 */
#include "pages/library/LibraryDialogRules.h"

#include "pages/library/ConfigRecord.h"
#include "shell/LanguageXmlInfo.h"

namespace libraryrules {

wxString NormalizeName(const wxString& typed) {
    wxString name = typed;
    name.Trim(true).Trim(false);
    // Removing ";" can expose new blanks, hence the second trim: "; A ;" becomes " A " and then
    // "A".
    name.Replace(wxT(";"), wxString());
    name.Trim(true).Trim(false);
    return name;
}

NameProblem CheckName(const CMultipleConfigurationMnt& library, int number, const wxString& name) {
    if (name.empty()) return NameProblem::Empty;
    if (library.IsNameTaken(number, name)) return NameProblem::Taken;
    // The record holds the name's bytes in this code page; a name it cannot
    // write at all is refused like an over-long one.
    const int bytes = configrecord::NameByteCount(name);
    // The limit counts bytes, not characters: where a character takes two bytes, 16 of them just
    // fit and a 17th is refused.
    if (bytes < 0 || bytes > int(configrecord::kNameBytes)) return NameProblem::TooLong;
    return NameProblem::None;
}

wxString NameProblemText(NameProblem problem) {
    switch (problem) {
    case NameProblem::Empty:
        return TranslateText(wxT("ID_TEXT_LIB_ERROR1"), wxString(L"名称不能为空!"));
    case NameProblem::Taken:
        return TranslateText(wxT("ID_TEXT_LIB_ERROR3"), wxString(L"名称已被其他配置使用!"));
    case NameProblem::TooLong:
        return TranslateText(wxT("ID_TEXT_LIB_ERROR2"), wxString(L"名称太长!"));
    case NameProblem::None:
        break;
    }
    return {};
}

void CLibSelectModel::Fill() {
    std::vector<SelectEntry> entries;
    if (m_library) {
        if (m_library->CurrentSettingsFlag())
            entries.push_back({TranslateText(wxT("ID_CFG_LIB_INDEX_CUR"), wxString(L"当前配置库")), kCurrentSettingsIndex});
        CMultipleConfigurationMnt::ItemArray names;
        m_library->CollectNameItems(names);
        // The entry carries the set's number, which differs from its position when the current
        // settings come first: set 0 is then at position 1.
        for (size_t i = 0; i < names.size(); ++i) entries.push_back({names[i]->m_currentValue, int(i)});
    }
    m_entries = std::move(entries);
    // The position is kept, not the set, so after a change in the library it may name another one.
    // Position 3 falls back to 0 when only three entries remain, and to -1 when none do.
    if (m_selection < 0 || m_selection >= int(m_entries.size())) m_selection = m_entries.empty() ? -1 : 0;
    g_currentConfigIndex = SelectedNumber();
}

void CLibSelectModel::Select(int position) {
    if (position < 0 || position >= int(m_entries.size())) return;
    m_selection = position;
    g_currentConfigIndex = SelectedNumber();
}

int CLibSelectModel::SelectedNumber() const {
    // Before the first Fill, or with no entries, this reports the current settings, which also
    // disables renaming.
    return m_selection >= 0 && m_selection < int(m_entries.size()) ? m_entries[size_t(m_selection)].number
                                                                   : kCurrentSettingsIndex;
}

bool CLibSelectModel::Rename(const wxString& name) {
    const int number = SelectedNumber();
    CMultipleConfiguration* config = m_library ? m_library->GetConfiguration(number) : nullptr;
    // A null library leaves config null, so the test ends before m_library is dereferenced.
    if (!config || CheckName(*m_library, number, name) != NameProblem::None) return false;
    config->m_name.SetValue(name, name);
    Fill();
    return true;
}

std::vector<EnableRow> EnableRows(const CMultipleConfigurationMnt& library) {
    CMultipleConfigurationMnt::ItemArray names, enables;
    library.CollectNameItems(names);
    library.CollectEnableItems(enables);
    std::vector<EnableRow> rows;
    // Stops at the shorter list or at 16 rows. Any enable value other than "0", even an empty one,
    // counts as on.
    for (size_t i = 0; i < names.size() && i < enables.size() && int(i) < kMaxEnableRows; ++i)
        rows.push_back({names[i]->m_currentValue, enables[i]->m_currentValue != wxT("0")});
    return rows;
}

void SetEnabled(CMultipleConfigurationMnt& library, int row, bool on) {
    CMultipleConfiguration* config = library.GetConfiguration(row);
    if (!config) return;
    // The value is stored first, so that the button refresh, the view and the sending that follow
    // all work from the new state.
    config->m_enable.SetValue(wxString::Format(wxT("%d"), on ? 1 : 0));
    CMultipleConfigurationMnt::RefreshLibraryButton();
    library.NotifyView();
    library.SendIfChanged(row);
}

}  // namespace libraryrules
