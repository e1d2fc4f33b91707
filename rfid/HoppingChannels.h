#pragma once
// The frequency hopping table without any window: the channel table file
// (urfhp.xml in the Config folder), the number of channels the reader accepts
// and the ordered selection the user builds from the table.
#include <string>
#include <vector>

#include <wx/string.h>

namespace rfidcodec {

// The distinct channel texts of every "Frequency" of the first element named
// `command` under the root "cfg", in UTF-16 code unit order. Texts holding a
// character that would change the command they are sent in (';', '@', '#', '|'
// or a control character) are left out and named in `refused`.
std::vector<wxString> ParseChannelTable(const std::string& xmlBytes, const wxString& command,
                                        std::vector<wxString>* refused = nullptr);
// The same from a file; a missing or unreadable file gives no channels.
std::vector<wxString> LoadChannelTable(const wxString& path, const wxString& command,
                                       std::vector<wxString>* refused = nullptr);
// The table file of the program's Config folder.
wxString ChannelTablePath();

struct ChannelCount {
    int min = 0;
    int max = 0;
};
// "min-max", or one number for both; the maximum at most the table's size.
ChannelCount ParseChannelCount(const wxString& rangeText, size_t tableSize);

// The selected channels (indices into the table, in value order; a channel may
// be listed twice) and the rules of the buttons that change them. Adding stops at
// the maximum, except that an empty list always takes one channel: a reader whose
// range allows none (no range reported) still gets a table to hop over, and Clear
// leaves it the table's first channel.
class ChannelSelection {
public:
    ChannelSelection() = default;
    ChannelSelection(std::vector<wxString> table, ChannelCount count);

    // The parts of a "|"-joined value that name a channel, in order.
    void Fill(const wxString& value);
    wxString Value() const;

    const std::vector<wxString>& Table() const { return m_table; }
    const std::vector<size_t>& Selected() const { return m_selected; }
    bool InUse(size_t channel) const;
    // The channels not in use, in table order.
    std::vector<size_t> Available() const;
    ChannelCount Count() const { return m_count; }

    // Each returns the position in the selected list to select afterwards, or -1
    // when nothing changed.
    int Add(size_t channel);
    int Remove(int position);
    int MoveUp(int position);
    int MoveDown(int position);
    int Clear();
    int AddAll();

    struct Buttons {
        bool add = false, remove = false, up = false, down = false, clear = false, addAll = false;
    };
    // With the selection of each list (-1 none).
    Buttons States(int availableSelection, int selectedSelection) const;

private:
    // No channel may be added one at a time (an empty list is never full).
    bool Full() const { return !m_selected.empty() && static_cast<int>(m_selected.size()) >= m_count.max; }
    // Add All adds nothing more: the maximum reached, or passed by a value shown.
    bool AtMaximum() const { return static_cast<int>(m_selected.size()) >= m_count.max; }
    std::vector<wxString> m_table;
    ChannelCount m_count;
    std::vector<size_t> m_selected;
};

}  // namespace rfidcodec
