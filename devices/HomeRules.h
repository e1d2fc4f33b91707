#pragma once
// The home page's rules without windows: the records an announcement becomes, the
// information text of a networked device, the alias map, the refresh gate and the
// rebuild throttle.
#include "connection/QXDataStreamMnt.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// Text look-up by key with its Chinese default (TranslateText in the program).
using TranslateFn = std::function<wxString(const wxString& key, const wxString& defaultText)>;
TranslateFn DefaultTranslate();

// One line per item ("label:value\r\n"); the optional versions only when set.
wxString BuildNetDeviceInfoText(const NetDeviceInfo& info, const TranslateFn& translate);

// The information text of the local devices a refresh could not open: one line per
// device node with its reason, then what fixes it (the group to join, with the
// command for userName and the reminder to log in again; or closing the program
// that holds it). Failures of other kinds are left out; no refusal gives "".
wxString BuildRefusedOpenInfoText(const std::vector<qxds_error_info>& refusals, const wxString& userName,
                                  const TranslateFn& translate);

// The network record of an announcement (no information texts yet: they are
// translated on the user-interface thread). A base with its own network module
// becomes the base's record with the scanner's record linked to it.
DeviceRecordPtr BuildAnnouncedRecord(const NetDeviceInfo& info);
// The enumeration entry of a network record: the device path holds the address
// text, the entry's last 16 bits the control port.
void SetNetworkEntry(DeviceRecord& record, int32_t controlPort);
// The information texts of the record and of its linked record.
void FillAnnouncedInfoTexts(DeviceRecord& record, const TranslateFn& translate);

// The right pane of the home page: the information list, the chosen device's
// picture beside it and the action buttons above.
struct RightPaneInput {
    wxSize client;                 // the page's client size
    int leftPaneWidth = 390;
    bool narrowScreen = false;
    int listHeight = 0;            // the list's rows times their height, plus 8
    int listPreferredWidth = 0;
    bool pictureShown = false;
    wxRect lastPicture;            // where the picture stood when there last was room for it
    int actionWidth = 200;         // the buttons' common width
    std::vector<int> actionLeast;  // the least width of each shown button, in their order
};
struct RightPaneLayout {
    wxRect list, picture;
    std::vector<wxRect> actions;
};
// The buttons stand in one row of their common width, unchanged where it ends
// within the pane. Where it does not, they narrow to end where the list may
// reach, down to the least width of the widest caption, and wrap onto as few
// rows as that allows; the list starts below the buttons where it would reach
// them, shortened (it scrolls) to the pane.
RightPaneLayout ComputeRightPane(const RightPaneInput& in);
// The least width of an action button that draws its icon and caption whole: the
// two side by side with a margin clear of the button's rounded frame.
int ActionButtonLeastWidth(int textWidth, int iconWidth);

// Aliases by serial number, ordered by plain code-unit comparison.
class CAliasMap {
public:
    // Empties the map and reads section "cfg" of the file; an entry counts only
    // when both its key and its value are not empty; a repeated serial keeps the first.
    void Load(const wxString& path);
    // "cnt" and every entry in map order. False when the file cannot be written.
    bool Save(const wxString& path) const;
    wxString Get(const wxString& serial) const;
    // The same alias is held under a different serial number.
    bool IsUsed(const wxString& serial, const wxString& alias) const;
    void Set(const wxString& serial, const wxString& alias) { m_map[serial] = alias; }
    size_t Count() const { return m_map.size(); }
    const std::map<wxString, wxString>& Entries() const { return m_map; }

private:
    std::map<wxString, wxString> m_map;
};

// What a refresh request does while a refresh may be running.
class CRefreshGate {
public:
    enum Action { Start, RunAgain, Ignore };
    // A request with a non-zero delay during a run asks for one more run; a zero
    // delay during a run is ignored.
    Action Request(intptr_t delay) {
        if (!m_running) {
            m_running = true;
            return Start;
        }
        return delay != 0 ? RunAgain : Ignore;
    }
    void Finished() { m_running = false; }
    bool Running() const { return m_running; }

private:
    bool m_running = false;
};

// The list-changed throttle: at most one immediate rebuild per interval and one
// more an interval after the last change of a burst.
class CRebuildThrottle {
public:
    static constexpr uint32_t kIntervalMs = 200;
    enum Action { RebuildNow, ArmTimer };
    explicit CRebuildThrottle(std::function<uint32_t()> clock);
    // A list-changed message: rebuild now (the caller kills the timer) or (re)arm
    // the timer for kIntervalMs.
    Action OnListChanged();

private:
    std::function<uint32_t()> m_clock;
    uint32_t m_stamp = 0;
};
