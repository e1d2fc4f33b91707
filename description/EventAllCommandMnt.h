#pragma once
// The command events of Event.xml: when a command takes certain values, other
// rows hide, show, change their value or their caption.
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class CCmdNameXmlInfo;
class CGroupNameXmlInfo;

// One target of an action, or one condition: a command and a value.
struct CEventTarget {
    wxString m_commandName;
    wxString m_value;
    wxString m_caption;                 // TEXT: the translated caption
    CCmdNameXmlInfo* m_item = nullptr;  // found on first use
    bool m_looked = false;
};

class CEventInfo {
public:
    virtual ~CEventInfo() = default;
    // Runs the action; true when at least one target was found.
    bool Run(CCmdNameXmlInfo* item, int flag);

    wxString m_name;
    std::vector<CEventTarget> m_targets;
    CCmdNameXmlInfo* m_trigger = nullptr;
};

class CEventConditions {
public:
    virtual ~CEventConditions() = default;
    bool Check(CCmdNameXmlInfo* item);

    std::vector<CEventTarget> m_conditions;
    CCmdNameXmlInfo* m_trigger = nullptr;
};

class CEventCommand {
public:
    virtual ~CEventCommand() = default;
    // False when a condition group fails.
    bool Run(CCmdNameXmlInfo* item);
    bool Matches(const wxString& value) const;

    std::vector<std::unique_ptr<CEventInfo>> m_actions;
    wxString m_values;  // "|" + Value + "|"
    int m_flag = 0;     // 1: values not in the list; 2: every value
    std::vector<std::unique_ptr<CEventConditions>> m_conditions;
};

class CEventCommandMnt {
public:
    virtual ~CEventCommandMnt() = default;
    CEventCommand* FindEvent(const wxString& value) const;

    wxString m_commandName;
    wxString m_kind;
    std::vector<std::unique_ptr<CEventCommand>> m_events;
    CCmdNameXmlInfo* m_item = nullptr;  // the setting item linked while reading
};

class CEventAllCommandMnt {
public:
    virtual ~CEventAllCommandMnt() = default;
    // Loads Config/<fileName> (root Link); false, with the table unchanged,
    // when it cannot be read.
    bool Load(const wxString& fileName);
    void Clear();
    CEventCommandMnt* Find(const wxString& name) const;
    bool ApplyEvents(CCmdNameXmlInfo* item);
    bool ApplyGroupEvents(CGroupNameXmlInfo* group);
    // Drops every link to setting items (the pages they belong to are going).
    void ForgetItems();

private:
    std::map<wxString, std::unique_ptr<CEventCommandMnt>> m_entries;
};
