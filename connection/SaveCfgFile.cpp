// The saved settings file: root "Tambel" (readers also take "Tamble") with a
// "DeviceType" attribute and one "Command" element per setting.
#include "connection/SaveCfg.h"

#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "description/PageMntXmlInfo.h"
#include "platform/FileUtil.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace {

// The root takes ownership of the new node through AddChild, so nothing here has to be freed.
// Commands land in the file in the order of the calls, which is why BuildSettingsDocument holds
// some of them back.
void AddCommand(wxXmlNode* root, const wxString& name, const wxString& value) {
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Command"));
    node->AddAttribute(wxT("CommandName"), name);
    node->AddAttribute(wxT("Value"), value);
    root->AddChild(node);
}

}  // namespace

// Collects the settings in three steps: the stored settings of the page description, then values
// that came from a settings file, then the commands held back until the end. An empty description
// returns false before any node exists, so doc stays as it was.
bool CSaveCfg::BuildSettingsDocument(wxXmlDocument& doc) {
    const auto& items = m_pageDescription->GetAllCommands();
    if (items.empty()) return false;
    const COutSaveCmdMnt& excluded = COutSaveCmdMnt::Instance();

    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Tambel"));
    CDeviceInfo* model = CurrentModel();
    // Without a current model the attribute is still written, but empty. ReadSettingsDocument
    // compares this text with the model that is current when the file is opened.
    root->AddAttribute(wxT("DeviceType"), model ? model->m_typeName : wxString());

    // With a library present but switched off, items for which ShowsConfiguration holds are left
    // out further down. Having no library at all counts as enabled.
    const bool libraryEnabled = !m_library || m_library->IsEnabled();
    bool writeLibrary = false;
    CCmdNameXmlInfo *interfaceItem = nullptr, *roiItem = nullptr;
    for (const auto& [name, item] : items) {
        // Excluded names are dropped here and again in addFileValue, because a value from a file
        // may have no item in the description.
        if (!item->IsStoredSetting() || excluded.IsExcluded(name)) continue;
        if (name == wxT("MPCADD")) {
            writeLibrary = true;
        } else if (name == wxT("IMGROI")) {
            roiItem = item;
        } else if (name == wxT("INTERF")) {
            interfaceItem = item;
        } else if (libraryEnabled || !ShowsConfiguration(item)) {
            // An item that shows the configuration keeps its own value apart from the displayed
            // one, so m_ownCurrentValue is what gets saved for it.
            AddCommand(root, name, ShowsConfiguration(item) ? item->m_ownCurrentValue : item->m_currentValue);
        }
    }

    wxString roiText, regionText;
    // Sorts one file value. Region and library commands are rebuilt from their live objects, so
    // the text passed in for CADMRI and MPCADD is ignored; IMGROI is only remembered, as a
    // fallback for a description without that item.
    auto addFileValue = [&](const wxString& name, const wxString& value) {
        if (name == wxT("IMGROI")) roiText = value;
        else if (name == wxT("CADMRI")) regionText = CCadmriMnt::Instance().BuildValue();
        else if (name == wxT("MPCADD")) writeLibrary = true;
        else if (!excluded.IsExcluded(name)) AddCommand(root, name, value);
    };
    for (const auto& [name, value] : m_sentFileValues) addFileValue(name, value);
    // A name in both maps is written with its sent value; the one still waiting to be applied is
    // skipped.
    for (const auto& [name, value] : m_valuesToApply)
        if (!m_sentFileValues.count(name)) addFileValue(name, value);

    // The regions as the model holds them: an empty value would clear every
    // region of the device the file is written to.
    if (CCadmriMnt::HasInstance() && CCadmriMnt::Instance().IsLoaded())
        AddCommand(root, wxT("CADMRI"), regionText.empty() ? CCadmriMnt::Instance().ComposedValue() : regionText);
    // Seeing MPCADD only sets a flag. One command with the whole encoded library is written here,
    // and none when the library is missing or has no entries.
    if (writeLibrary && m_library && m_library->GetCount() > 0) AddCommand(root, wxT("MPCADD"), m_library->EncodeAll());
    if (interfaceItem) AddCommand(root, wxT("INTERF"), interfaceItem->m_currentValue);
    // The value of the description wins over the text kept from a file, so at most one of the two
    // is written.
    if (roiItem) AddCommand(root, wxT("IMGROI"), roiItem->m_currentValue);
    else if (!roiText.empty()) AddCommand(root, wxT("IMGROI"), roiText);

    doc.SetRoot(root);
    return true;
}

// Works in two passes over the commands: the first only checks, the second stores. Nothing reaches
// the value maps until the whole file has passed and a device mismatch has been accepted.
bool CSaveCfg::ReadSettingsDocument(const wxXmlDocument& doc) {
    const wxXmlNode* root = doc.GetRoot();
    if (!root || (root->GetName() != wxT("Tambel") && root->GetName() != wxT("Tamble"))) return false;
    m_fileDeviceType = root->GetAttribute(wxT("DeviceType"), wxEmptyString);

    // A value that would add commands of its own when framed makes the whole
    // file suspect: nothing of it is taken, and the command is named.
    for (const wxXmlNode* n = root->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != wxT("Command")) continue;
        const wxString name = n->GetAttribute(wxT("CommandName"), wxEmptyString);
        if (name.empty() || name == wxT("FOCPOT")) continue;
        if (AddsCommands(name, n->GetAttribute(wxT("Value"), wxEmptyString))) {
            m_failures.push_back(SeparatorMessage(name, true));
            return false;
        }
    }

    CDeviceInfo* model = CurrentModel();
    // Having no current model is treated like a mismatch, so the user is asked in both cases. A
    // refusal returns false without adding a line to m_failures.
    if (!model || !model->Matches(m_fileDeviceType, true)) {
        const wxString question = TranslateText(
            wxT("ID_OPEN_ERROR"), wxString(L"打开的配置文件和当前设备不匹配,请确认打开的是当前设备的配置文件!"));
        if (ShowMessageBox(question, MB_YESNO) != IDYES) return false;
    }

    for (const wxXmlNode* n = root->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != wxT("Command")) continue;
        const wxString name = n->GetAttribute(wxT("CommandName"), wxEmptyString);
        const wxString value = n->GetAttribute(wxT("Value"), wxEmptyString);
        if (name.empty() || name == wxT("FOCPOT")) continue;
        // A file is outside input: a value that would end the request frame early
        // is not taken at all.
        if (FitInFrame(value).endsFrame || FitInFrame(name).endsFrame) {
            // Unlike the check in the first pass, this one costs only the single command: it is
            // reported and the loop goes on, so a true result can come together with entries in
            // m_failures.
            m_failures.push_back(UnsafeValueMessage(name));
            continue;
        }
        m_valueMap.emplace(name, value);
        m_valuesToApply.emplace(name, value);
    }
    return true;
}

// The document is built and serialized in memory before the path is touched, so a failure in
// either step leaves an existing file as it is.
bool CSaveCfg::SaveToFile(const wxString& path) {
    wxXmlDocument doc;
    if (!BuildSettingsDocument(doc)) return false;
    wxMemoryOutputStream out;
    if (!doc.Save(out, 1)) return false;
    const size_t size = out.GetLength();
    std::string content(size, '\0');
    out.CopyTo(content.data(), size);
    return platform::WriteFileAtomically(path.utf8_string(), content);
}

bool CSaveCfg::LoadFromFile(const wxString& path) {
    // Results of an earlier load go first, so that a failed load cannot leave old values waiting
    // to be applied.
    m_valuesToApply.clear();
    m_valueMap.clear();
    m_failures.clear();
    std::string content;
    if (!platform::ReadWholeFile(path.utf8_string(), content)) {
        m_failures.push_back(wxString::Format(
            wxT("%s: %s"), path, TranslateText(wxT("ID_FILE_OPEN_ERROR"), wxString(L"无法读取文件"))));
        return false;
    }
    wxMemoryInputStream in(content.data(), content.size());
    wxXmlDocument doc;
    {
        // The block limits the silence to the parsing; normal logging is back before
        // ReadSettingsDocument runs, and also on the early return.
        wxLogNull quiet;  // the failure goes to the failure list, not to a log window
        if (!doc.Load(in, wxT("UTF-8"))) {
            m_failures.push_back(wxString::Format(
                wxT("%s: %s"), path,
                TranslateText(wxT("ID_CFG_FILE_ERROR"), wxString(L"不是有效的配置文件 (XML 格式错误或含有控制字符)"))));
            return false;
        }
    }
    if (!ReadSettingsDocument(doc)) {
        // Only the values are dropped. m_failures stays filled, since it tells the caller why the
        // file was refused.
        m_valuesToApply.clear();
        m_valueMap.clear();
        return false;
    }
    return true;
}
