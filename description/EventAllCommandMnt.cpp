/*
 * Builds a table of commands whose values change other setting rows, and runs it. Load makes one
 * entry per command name; an entry holds events, and an event holds a value list, condition groups
 * and actions. ApplyEvents takes the first event that matches an item's current value, checks its
 * conditions and then runs its actions on the target rows; ApplyGroupEvents does this for the
 * linked items of one group. Targets are looked up on first use and remembered, so once the
 * setting items are gone ForgetItems has to run before events are applied again.
 */
#include "EventAllCommandMnt.h"

#include "CmdNameXmlInfo.h"
#include "DescriptionText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "GroupNameXmlInfo.h"
#include "PageMntXmlInfo.h"

#include <wx/xml/xml.h>

namespace {

// The description is searched once per target: m_looked is set even when FindCommand gives null,
// so a missing command is not searched for again at every event. Without a trigger, command object
// or description m_looked stays false and a later call tries again.
CCmdNameXmlInfo* Resolve(CEventTarget& target, CCmdNameXmlInfo* trigger) {
    if (!target.m_looked && trigger && trigger->m_cmdObject) {
        if (CPageMntXmlInfo* description = trigger->m_cmdObject->GetPageDescription()) {
            target.m_item = description->FindCommand(target.m_commandName);
            target.m_looked = true;
        }
    }
    return target.m_item;
}

std::unique_ptr<CEventInfo> ReadAction(const wxXmlNode* node) {
    auto action = std::make_unique<CEventInfo>();
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        if (c->GetName() == wxT("Name")) {
            action->m_name = GetXmlNodeText(c);
        } else if (c->GetName() == wxT("CommandName")) {
            CEventTarget target;
            target.m_commandName = GetXmlNodeText(c);
            target.m_value = pages::NodeAttribute(c, wxT("Value"));
            // The caption is translated while reading, so it keeps the language of that moment
            // until the table is loaded again.
            target.m_caption = TranslateText(pages::NodeAttribute(c, wxT("langID")), wxString());
            action->m_targets.push_back(target);
        }
    }
    return action;
}

std::unique_ptr<CEventConditions> ReadConditions(const wxXmlNode* node) {
    auto group = std::make_unique<CEventConditions>();
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != wxT("CommandName")) continue;
        CEventTarget condition;
        condition.m_commandName = GetXmlNodeText(c);
        condition.m_value = pages::NodeAttribute(c, wxT("Value"));
        group->m_conditions.push_back(condition);
    }
    return group;
}

std::unique_ptr<CEventCommand> ReadEvent(const wxXmlNode* node) {
    auto event = std::make_unique<CEventCommand>();
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString& n = c->GetName();
        if (n == wxT("Value")) {
            // The bars at both ends let Matches look for a whole entry: "1|2" is kept as "|1|2|",
            // where the value "2" is found but "12" is not.
            event->m_values = wxT("|") + GetXmlNodeText(c) + wxT("|");
        } else if (n == wxT("Flag")) {
            wxString flag = GetXmlNodeText(c);
            // Other flag texts leave m_flag at 0, where the value has to be in the list.
            if (flag == wxT("1")) event->m_flag = 1;
            else if (flag == wxT("2")) event->m_flag = 2;
        } else if (n == wxT("EventCommandInfo")) {
            auto action = ReadAction(c);
            if (!action->m_targets.empty()) event->m_actions.push_back(std::move(action));
        } else if (n == wxT("Conditions")) {
            auto group = ReadConditions(c);
            if (!group->m_conditions.empty()) event->m_conditions.push_back(std::move(group));
        }
    }
    return event;
}

}  // namespace

bool CEventAllCommandMnt::Load(const wxString& fileName) {
    auto doc = pages::LoadDescription(fileName, wxT("Link"));
    if (!doc) return false;
    // Clearing waits until the document has been read; done earlier, a failed load would lose the
    // old table.
    Clear();
    for (const wxXmlNode* node = doc->GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != wxT("Command")) continue;
        auto entry = std::make_unique<CEventCommandMnt>();
        for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext()) {
            if (c->GetType() != wxXML_ELEMENT_NODE) continue;
            const wxString& n = c->GetName();
            if (n == wxT("CommandName")) entry->m_commandName = GetXmlNodeText(c);
            else if (n == wxT("Event")) entry->m_kind = GetXmlNodeText(c);
            else if (n == wxT("EventCommand")) entry->m_events.push_back(ReadEvent(c));
        }
        // The key is copied first, so that it does not depend on the entry being moved in the same
        // call. When a command name comes twice, emplace keeps the first entry and the later one
        // is destroyed.
        wxString key = entry->m_commandName;
        m_entries.emplace(key, std::move(entry));
    }
    return true;
}

void CEventAllCommandMnt::Clear() { m_entries.clear(); }

void CEventAllCommandMnt::ForgetItems() {
    for (auto& [name, entry] : m_entries) {
        entry->m_item = nullptr;
        for (auto& event : entry->m_events) {
            for (auto& action : event->m_actions) {
                action->m_trigger = nullptr;
                // Resetting m_looked matters as much as the pointer: with only m_item cleared,
                // Resolve would go on returning null.
                for (CEventTarget& t : action->m_targets) t.m_item = nullptr, t.m_looked = false;
            }
            for (auto& group : event->m_conditions) {
                group->m_trigger = nullptr;
                for (CEventTarget& t : group->m_conditions) t.m_item = nullptr, t.m_looked = false;
            }
        }
    }
}

CEventCommandMnt* CEventAllCommandMnt::Find(const wxString& name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.get();
}

// False means that no entry or event fits the item, or that a condition failed. The name lookup
// respects case.
bool CEventAllCommandMnt::ApplyEvents(CCmdNameXmlInfo* item) {
    if (!item) return false;
    CEventCommandMnt* entry = Find(item->m_commandName);
    if (!entry) return false;
    CEventCommand* event = entry->FindEvent(item->m_currentValue);
    if (!event) return false;
    return event->Run(item);
}

bool CEventAllCommandMnt::ApplyGroupEvents(CGroupNameXmlInfo* group) {
    for (auto& [name, entry] : m_entries) {
        CCmdNameXmlInfo* item = entry->m_item;
        // Entries of the kind CLICK are left out here; ApplyEvents does not look at the kind and
        // runs them too.
        if (!item || item->m_group != group || entry->m_kind.CmpNoCase(wxT("CLICK")) == 0) continue;
        if (CEventCommand* event = entry->FindEvent(item->m_currentValue)) event->Run(item);
    }
    return true;
}

// Without a Value element m_values is empty: flag 0 then matches nothing and flag 1 matches every
// value.
bool CEventCommand::Matches(const wxString& value) const {
    if (m_flag == 2) return true;
    bool found = m_values.Contains(wxT("|") + value + wxT("|"));
    return m_flag == 1 ? !found : found;
}

// The first match in file order wins. If its conditions then fail, later events that match the
// same value are not tried.
CEventCommand* CEventCommandMnt::FindEvent(const wxString& value) const {
    for (const auto& event : m_events)
        if (event->Matches(value)) return event.get();
    return nullptr;
}

// All condition groups are checked before the first action runs, so a failed condition leaves
// every row as it was. The result does not tell whether the actions found their targets.
bool CEventCommand::Run(CCmdNameXmlInfo* item) {
    for (auto& group : m_conditions)
        if (!group->Check(item)) return false;
    for (auto& action : m_actions) action->Run(item, m_flag);
    return true;
}

// All conditions of a group must hold. One with an empty value, or whose command is not found,
// does not count against the group.
bool CEventConditions::Check(CCmdNameXmlInfo* item) {
    m_trigger = item;
    for (CEventTarget& condition : m_conditions) {
        if (condition.m_value.empty()) continue;
        CCmdNameXmlInfo* target = Resolve(condition, item);
        if (target && target->m_currentValue != condition.m_value) return false;
    }
    return true;
}

bool CEventInfo::Run(CCmdNameXmlInfo* item, int flag) {
    m_trigger = item;
    const bool hide = m_name.CmpNoCase(wxT("HIDE")) == 0, show = m_name.CmpNoCase(wxT("SHOW")) == 0,
               change = m_name.CmpNoCase(wxT("CHANGE")) == 0, text = m_name.CmpNoCase(wxT("TEXT")) == 0;
    if (!hide && !show && !change && !text) return false;
    bool found = false;
    for (CEventTarget& t : m_targets) {
        CCmdNameXmlInfo* target = Resolve(t, item);
        if (!target) continue;
        found = true;
        ISettingControl* control = target->m_control;
        CGroupNameXmlInfo* group = target->m_group;
        if (hide) {
            target->m_shownByEvents = false;
            target->m_visible = false;
            if (control) {
                control->SetShownByEvents(false);
                control->Show(false);
            }
            // A hidden row must not keep an edit the user can no longer see.
            if (!target->m_libraryEntry) {
                target->m_currentValue = target->m_deviceValue;
                if (!target->m_isCopy && control) control->ShowValue(0);
            }
            CCmdNameXmlInfo::DropItemChange(target, true, true);
            // The row and its control are already marked hidden, so HasShownRow sees only what is
            // left. The caption goes when no other row of the group counts as shown.
            if (group && !group->HasShownRow(item, flag)) group->ShowCaption(false);
        } else if (show) {
            target->m_shownByEvents = true;
            if (control) control->SetShownByEvents(true);
            // HasShownRow must be asked before m_visible is set: afterwards the target itself
            // would count as shown and a hidden caption would not come back.
            if (group && !group->HasShownRow(item, flag)) group->ShowCaption(true);
            target->m_visible = true;
            // In a collapsed group the control stays hidden; m_shownByEvents remembers the wish
            // until CGroupNameXmlInfo::Show expands the group.
            if (control && (!group || group->m_expanded)) control->Show(true);
        } else if (change) {
            if (t.m_value.empty()) continue;
            wxString value = t.m_value;
            target->SetValue(value);
            if (target->m_control) target->m_control->ShowCurrentValue();
        } else if (text) {
            if (!t.m_caption.empty() && control) control->SetLabelText(t.m_caption);
        }
    }
    return found;
}
