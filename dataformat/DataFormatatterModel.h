#pragma once
// The rules of the formatting-command editor without windows: the catalogue
// entries, the ordered command list, the three parameter inputs with their
// settings, the keyboard targets and which keyboard is shown, and the
// operations of every parameter kind. The editor window draws this state and
// forwards clicks, keys and focus changes to it.
#include "dataformat/model/FormatCommandCatalogue.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// The ordered command list of the editor: pairs of (command text, display text),
// the selected item and the current item (the one Up, Down and delete act on).
class CCmdListModel {
public:
    int Count() const { return int(m_items.size()); }
    const std::pair<wxString, wxString>& Item(int index) const { return m_items[size_t(index)]; }
    // Appends, selects the new item and makes it current.
    bool AddCommand(const wxString& command, const wxString& shown);
    // False for an index outside the list.
    bool ReplaceCommand(int index, const wxString& command, const wxString& shown);
    // The user picked an item: it becomes selected and current.
    void Choose(int index);
    // The selection moved without a click (the arrow keys): the current item stays.
    void Select(int index);
    // Deletes the current item; the current index then names the item that moved
    // into its place, or the new last item, never a place past the end.
    bool DeleteCurrent();
    // Exchanges the current item with its neighbour, which becomes selected and current.
    bool MoveUp();
    bool MoveDown();
    void Clear();
    wxString JoinedCommands(int leaveOut = -1) const;

    int GetSelected() const { return m_selected; }
    int GetCurrent() const { return m_current; }

private:
    std::vector<std::pair<wxString, wxString>> m_items;
    int m_selected = -1;
    int m_current = -1;
};

// One input row: caption and field, and the field's settings.
struct FormatterField {
    wxString caption;
    wxString text;
    bool shown = false;
    int minimum = 0;
    int maximum = 0;
    int numeric = 0;    // 0 characters, 1 a decimal number
    int maxLength = 0;  // bytes for characters, digits for numbers; 0 none
};

// What a typed character does to a field.
struct TypedCharResult {
    enum Action { Pass, Drop, Replace } action = Pass;
    wxString text;  // the field's new text for Replace
    int selectCount = 0;  // characters to select from the start after a Replace
};

class CDataFormatatterModel {
public:
    static constexpr int kAddButton = 3;  // focus on the Add button

    CDataFormatatterModel();
    CDataFormatatterModel(const CDataFormatatterModel&) = delete;
    CDataFormatatterModel& operator=(const CDataFormatatterModel&) = delete;

    // ---- set-up
    void SetSequence(const wxString& sequence) { m_sequence = sequence; }
    void SetLengthLimit(int limit) { m_lengthLimit = limit; }
    // The keypad's code texts with their key values.
    void SetKeypadLabelMap(std::map<wxString, int> map) { m_keypadLabels = std::move(map); }
    // Fills the code-to-entry map in command-bar order.
    void BuildCommandCatalogue();
    // Cuts the sequence into the list; false (after the message, with the
    // sequence emptied) when it does not split.
    bool LoadSequence();

    // ---- the dialog's operations
    void ResetInputs();
    void UpdateAddButton();
    void StartCommand(FormatCommandEntry* entry);
    // True when a command was added or replaced.
    bool OnAddCommand();
    void OnCommandSelected();
    void OnCommandDeleted();
    void OnMoveUp();
    void OnMoveDown();
    // The sequence handed back: the list's commands in order.
    const wxString& Finish();
    void OnKey(const wxString& keyText);
    void OnInputFocus(int row);
    // The field's text as the window holds it; characters that no byte can stand
    // for (above 255) are left out.
    void SetFieldText(int row, const wxString& text);
    TypedCharResult FilterTypedChar(int row, const wxString& before, wxUniChar c) const;

    wxString EncodeInputText(const wxString& text) const;
    bool LookupKeyLabel(const wxString& label, int& byte) const;

    // ---- the ten kinds' operations (bound into the entries)
    void ShowOneByte(FormatCommandEntry* e, int editMode);
    void ShowTwoBytes(FormatCommandEntry* e, int editMode);
    void ShowCountAndByte(FormatCommandEntry* e, int editMode);
    void ShowByteAndCount(FormatCommandEntry* e, int editMode);
    void ShowNumber(FormatCommandEntry* e, int editMode);
    void ShowNone(FormatCommandEntry* e, int editMode);
    void ShowString(FormatCommandEntry* e, int editMode);
    void ShowCharacterList(FormatCommandEntry* e, int editMode);
    void ShowStringReplacement(FormatCommandEntry* e, int editMode);
    void ShowKeyStrokes(FormatCommandEntry* e, int editMode);
    bool BuildOneByte(FormatCommandEntry* e, int editMode);
    bool BuildTwoBytes(FormatCommandEntry* e, int editMode);
    bool BuildCountAndByte(FormatCommandEntry* e, int editMode);
    bool BuildByteAndCount(FormatCommandEntry* e, int editMode);
    bool BuildNumber(FormatCommandEntry* e, int editMode);
    bool BuildNone(FormatCommandEntry* e, int editMode);
    bool BuildString(FormatCommandEntry* e, int editMode);
    bool BuildCharacterList(FormatCommandEntry* e, int editMode);
    bool BuildStringReplacement(FormatCommandEntry* e, int editMode);
    bool BuildKeyStrokes(FormatCommandEntry* e, int editMode);
    bool LoadOneByte(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadTwoBytes(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadCountAndByte(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadByteAndCount(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadNumber(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadNone(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadString(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadCharacterList(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadStringReplacement(FormatCommandEntry* e, const wxString& p, wxString* rest);
    bool LoadKeyStrokes(FormatCommandEntry* e, const wxString& p, wxString* rest);

    // ---- state the window shows
    CCmdListModel& List() { return m_list; }
    const CCmdListModel& List() const { return m_list; }
    FormatterField& Field(int row) { return m_fields[row]; }
    const FormatterField& Field(int row) const { return m_fields[row]; }
    FormatCommandEntry* FindEntry(const wxString& code) const;
    const std::map<wxString, std::unique_ptr<FormatCommandEntry>>& Entries() const { return m_entries; }
    FormatCommandEntry* CurrentEntry() const { return m_current; }
    int GetEditMode() const { return m_editMode; }
    int GetFocus() const { return m_focus; }
    // The window reports where the focus went without running the focus rules.
    void SetFocusRow(int row) { m_focus = row; }
    bool AsciiShown() const { return m_asciiShown; }
    bool KeypadShown() const { return m_keypadShown; }
    bool AddShown() const { return m_addShown; }
    bool HelpShown() const { return m_helpShown; }
    const wxString& AddCaption() const { return m_addCaption; }
    const wxString& HelpText() const { return m_helpText; }
    int Target1() const { return m_target1; }
    int Target2() const { return m_target2; }
    const wxString& Sequence() const { return m_sequence; }
    // Entries are destroyed with the window; maps emptied.
    void Clear();

private:
    void SetFocus(int row);
    void SetTargets(int first, int second) {
        m_target1 = first;
        m_target2 = second;
    }
    void ShowField(int row, const wxString& caption, int numeric, int maximum, int maxLength);
    void BeginShow(FormatCommandEntry* e, int editMode);
    // The byte of a one-character input: a whole-text label, else its first character.
    int ByteOf(int row) const;
    bool RequireText(int row);
    bool Commit(FormatCommandEntry* e, int editMode, const wxString& field);
    // Row 1 as a byte count of `digits` digits followed by the bytes.
    bool BuildCounted(FormatCommandEntry* e, int editMode, int digits, size_t maxBytes);
    bool LoadCounted(const wxString& p, size_t digits, int maxCount, wxString* rest);
    wxString LabelsOf(const wxString& hex) const;
    int MapByte(const wxString& text, bool& found) const;

    std::map<wxString, std::unique_ptr<FormatCommandEntry>> m_entries;
    std::map<wxString, int> m_asciiLabels;
    std::map<wxString, int> m_keypadLabels;
    CCmdListModel m_list;
    FormatterField m_fields[3];
    FormatCommandEntry* m_current = nullptr;
    int m_usesKeypad = 0;
    int m_target1 = -1, m_target2 = -1;
    wxString m_sequence;
    int m_lengthLimit = 0;
    int m_editMode = 0;
    int m_focus = -1;
    bool m_asciiShown = false, m_keypadShown = false, m_addShown = false, m_helpShown = true;
    wxString m_addCaption, m_helpText;
};
