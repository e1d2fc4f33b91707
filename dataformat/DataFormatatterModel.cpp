#include "dataformat/DataFormatatterModel.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/widgets/KeyboardModel.h"

#include <wx/crt.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// Command list

bool CCmdListModel::AddCommand(const wxString& command, const wxString& shown) {
    m_items.emplace_back(command, shown);
    m_selected = m_current = Count() - 1;
    return true;
}

bool CCmdListModel::ReplaceCommand(int index, const wxString& command, const wxString& shown) {
    if (index < 0 || index >= Count()) return false;
    m_items[size_t(index)] = {command, shown};
    return true;
}

void CCmdListModel::Choose(int index) {
    if (index < 0 || index >= Count()) return;
    m_selected = m_current = index;
}

void CCmdListModel::Select(int index) {
    if (index < 0 || index >= Count()) return;
    m_selected = index;
}

bool CCmdListModel::DeleteCurrent() {
    if (m_current < 0 || m_current >= Count()) return false;
    m_items.erase(m_items.begin() + m_current);
    m_selected = -1;
    m_current = std::min(m_current, Count() - 1);
    return true;
}

bool CCmdListModel::MoveUp() {
    if (m_current <= 0 || m_current >= Count()) return false;
    std::swap(m_items[size_t(m_current)], m_items[size_t(m_current - 1)]);
    m_selected = m_current = m_current - 1;
    return true;
}

bool CCmdListModel::MoveDown() {
    if (m_current < 0 || m_current + 1 >= Count()) return false;
    std::swap(m_items[size_t(m_current)], m_items[size_t(m_current + 1)]);
    m_selected = m_current = m_current + 1;
    return true;
}

void CCmdListModel::Clear() {
    m_items.clear();
    m_selected = m_current = -1;
}

wxString CCmdListModel::JoinedCommands(int leaveOut) const {
    wxString out;
    for (int i = 0; i < Count(); ++i)
        if (i != leaveOut) out += m_items[size_t(i)].first;
    return out;
}

// ---------------------------------------------------------------------------
// Set-up

namespace {

wxString Translate(const FormatText& t) {
    return t.key ? TranslateText(wxString::FromUTF8(t.key), wxString(t.fallback)) : wxString();
}

struct KindOperations {
    ShowInputsFn show;
    BuildCommandFn build;
    LoadInputsFn load;
};

KindOperations OperationsOf(FormatCommandKind kind) {
    using M = CDataFormatatterModel;
    switch (kind) {
        case FormatCommandKind::OneByte: return {&M::ShowOneByte, &M::BuildOneByte, &M::LoadOneByte};
        case FormatCommandKind::TwoBytes: return {&M::ShowTwoBytes, &M::BuildTwoBytes, &M::LoadTwoBytes};
        case FormatCommandKind::CountAndByte:
            return {&M::ShowCountAndByte, &M::BuildCountAndByte, &M::LoadCountAndByte};
        case FormatCommandKind::ByteAndCount:
            return {&M::ShowByteAndCount, &M::BuildByteAndCount, &M::LoadByteAndCount};
        case FormatCommandKind::Number: return {&M::ShowNumber, &M::BuildNumber, &M::LoadNumber};
        case FormatCommandKind::None: return {&M::ShowNone, &M::BuildNone, &M::LoadNone};
        case FormatCommandKind::String: return {&M::ShowString, &M::BuildString, &M::LoadString};
        case FormatCommandKind::CharacterList:
            return {&M::ShowCharacterList, &M::BuildCharacterList, &M::LoadCharacterList};
        case FormatCommandKind::StringReplacement:
            return {&M::ShowStringReplacement, &M::BuildStringReplacement, &M::LoadStringReplacement};
        case FormatCommandKind::KeyStrokes: return {&M::ShowKeyStrokes, &M::BuildKeyStrokes, &M::LoadKeyStrokes};
    }
    return {&M::ShowNone, &M::BuildNone, &M::LoadNone};
}

// Decimal digits at `pos`; -1 when they run past the end or are no digits.
int DigitsAt(const wxString& text, size_t pos, size_t count) {
    if (pos + count > text.length()) return -1;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const wxUniChar::value_type c = text[pos + i].GetValue();
        if (c < '0' || c > '9') return -1;
        value = value * 10 + int(c - '0');
    }
    return value;
}

wxString Hex2(int byte) { return wxString::Format(wxT("%02X"), byte & 0xFF); }
wxString Pad(const wxString& digits, size_t width) {
    wxString out = digits;
    while (out.length() < width) out.Prepend(wxT("0"));
    return out;
}

}  // namespace

CDataFormatatterModel::CDataFormatatterModel() { FillAsciiLabelMap(m_asciiLabels); }

void CDataFormatatterModel::BuildCommandCatalogue() {
    m_entries.clear();
    const auto& groups = FormatCommandGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        int position = 0;
        for (const FormatCommandInfo& info : groups[g].commands) {
            auto entry = std::make_unique<FormatCommandEntry>();
            const wxString code = wxString::FromUTF8(info.code);
            const FormatCommandKindInfo* kind = FindFormatCommandKind(code);
            entry->code = code;
            entry->displayName = LookupCommandName(code);
            entry->kind = kind ? kind->kind : FormatCommandKind::None;
            const KindOperations ops = OperationsOf(entry->kind);
            entry->ShowInputs = ops.show;
            entry->BuildCommand = ops.build;
            entry->LoadInputs = ops.load;
            entry->firstPrompt = Translate(info.prompts[0]);
            entry->secondPrompt = Translate(info.prompts[1]);
            entry->thirdPrompt = Translate(info.prompts[2]);
            entry->helpText = Translate(info.help);
            entry->usesKeypad = entry->kind == FormatCommandKind::KeyStrokes ? 1 : 0;
            if (kind && entry->kind == FormatCommandKind::Number) {
                entry->maximum = kind->maximum;
                entry->digits = kind->digits;
            }
            entry->groupIndex = int(g);
            entry->position = ++position;
            m_entries[code] = std::move(entry);
        }
    }
}

FormatCommandEntry* CDataFormatatterModel::FindEntry(const wxString& code) const {
    auto it = m_entries.find(code);
    return it == m_entries.end() ? nullptr : it->second.get();
}

bool CDataFormatatterModel::LoadSequence() {
    std::vector<wxString> commands;
    if (!SplitFormatCommands(m_sequence, commands)) {
        m_sequence.clear();
        ShowMessageBox(TranslateText(wxT("ID_DATAFORMAT_ERROR_INVALID_RULE"), L"指令错误!"));
        return false;
    }
    m_list.Clear();
    for (const wxString& command : commands)
        if (command.length() >= 2) m_list.AddCommand(command, FormatCommandDisplayText(command));
    return true;
}

void CDataFormatatterModel::Clear() {
    m_asciiLabels.clear();
    m_keypadLabels.clear();
    m_current = nullptr;
    m_entries.clear();
}

// ---------------------------------------------------------------------------
// Dialog operations

void CDataFormatatterModel::ResetInputs() {
    for (FormatterField& f : m_fields) {
        f.text.clear();
        f.shown = false;
    }
    m_helpText = TranslateText(wxT("ID_DATAFORMAT_HELP"), wxT("Rule Help:..."));
    m_asciiShown = m_keypadShown = m_addShown = false;
    m_helpShown = true;
    m_target1 = m_target2 = -1;
    m_editMode = 0;
}

void CDataFormatatterModel::UpdateAddButton() {
    m_addCaption = m_editMode ? TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_EDIT"), wxString())
                              : TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_ADD"), wxString());
    m_addShown = true;
}

void CDataFormatatterModel::StartCommand(FormatCommandEntry* entry) {
    if (!entry) return;
    ResetInputs();
    m_current = entry;
    m_usesKeypad = entry->usesKeypad;
    (this->*entry->ShowInputs)(entry, 0);
}

bool CDataFormatatterModel::OnAddCommand() {
    if (!m_current) return false;
    if (!(this->*m_current->BuildCommand)(m_current, m_editMode)) return false;
    ResetInputs();
    return true;
}

void CDataFormatatterModel::OnCommandSelected() {
    const int index = m_list.GetSelected();
    if (index < 0 || index >= m_list.Count()) return;
    const wxString command = m_list.Item(index).first;
    if (command.length() < 2) return;
    FormatCommandEntry* entry = FindEntry(command.Left(2));
    if (!entry) return;
    ResetInputs();
    m_current = entry;
    m_usesKeypad = entry->usesKeypad;
    (this->*entry->ShowInputs)(entry, 1);
    wxString rest;
    (this->*entry->LoadInputs)(entry, command.Mid(2), &rest);
}

void CDataFormatatterModel::OnCommandDeleted() {
    if (m_editMode) ResetInputs();
}

void CDataFormatatterModel::OnMoveUp() { m_list.MoveUp(); }
void CDataFormatatterModel::OnMoveDown() { m_list.MoveDown(); }

const wxString& CDataFormatatterModel::Finish() {
    m_sequence = m_list.JoinedCommands();
    return m_sequence;
}

void CDataFormatatterModel::SetFocus(int row) {
    m_focus = row;
    if (row >= 0 && row < 3) OnInputFocus(row);
}

void CDataFormatatterModel::OnInputFocus(int row) {
    m_focus = row;
    const bool target = row == m_target1 || row == m_target2;
    if (row == 0) {
        if (!target) {
            m_asciiShown = m_keypadShown = false;
        } else if (!m_keypadShown) {
            m_asciiShown = true;
        }
    } else if (row == 1 || row == 2) {
        m_asciiShown = target;
    }
}

void CDataFormatatterModel::OnKey(const wxString& keyText) {
    int row = (m_target2 >= 0 && m_focus == m_target2) ? m_target2 : m_target1;
    if (row < 0) return;
    FormatterField& field = m_fields[row];
    if (field.maxLength <= 1) {
        field.text = keyText;
        const int other = row == m_target1 ? m_target2 : m_target1;
        if (other < 0) m_focus = row;
        return;
    }
    const wxString joined = field.text + keyText;
    if (int(EncodeInputText(joined).length() / 2) <= field.maxLength) field.text = joined;
}

void CDataFormatatterModel::SetFieldText(int row, const wxString& text) {
    if (row < 0 || row > 2) return;
    wxString kept;
    for (wxUniChar c : text)
        if (c.GetValue() <= 0xFF) kept += c;
    m_fields[row].text = kept;
}

TypedCharResult CDataFormatatterModel::FilterTypedChar(int row, const wxString& before, wxUniChar c) const {
    TypedCharResult r;
    if (row < 0 || row > 2) return r;
    const FormatterField& field = m_fields[row];
    const wxUniChar::value_type v = c.GetValue();
    if (v == 8) {
        // Key strokes go and come whole: a backspace takes the last one away.
        if (row == 0 && m_current && m_current->kind == FormatCommandKind::KeyStrokes) {
            r.action = TypedCharResult::Replace;
            r.text = before.Left(before.length() >= 4 ? (before.length() - 1) / 4 * 4 : 0);
        }
        return r;
    }
    if (field.numeric) {
        // A decimal point would build a field the reader cannot split.
        if (v < '0' || v > '9') {
            r.action = TypedCharResult::Drop;
            return r;
        }
        const wxString after = before + c;
        long value = 0;
        after.ToLong(&value);
        if (value > field.maximum || value < field.minimum ||
            (field.maxLength > 0 && int(after.length()) > field.maxLength)) {
            r.action = TypedCharResult::Replace;
            r.text = wxString::Format(wxT("%d"), field.maximum);
        }
        return r;
    }
    if (v == '.') return r;
    if (row == 0 && m_current && m_current->kind == FormatCommandKind::KeyStrokes) {
        // Typed characters could leave part of a key stroke; strokes come from the keypad.
        r.action = TypedCharResult::Drop;
        return r;
    }
    if (v >= 32 && v <= 126) {
        if (field.maxLength > 0 && int(EncodeInputText(before).length() / 2) >= field.maxLength) {
            r.action = TypedCharResult::Replace;
            r.text = wxString(c);
            r.selectCount = field.maxLength;
        }
        return r;
    }
    if (v > 0xFF) {
        r.action = TypedCharResult::Drop;
        return r;
    }
    if (field.maxLength > 0 && int(EncodeInputText(before + c).length() / 2) > field.maxLength)
        r.action = TypedCharResult::Drop;
    return r;
}

// ---------------------------------------------------------------------------
// Characters and labels

bool CDataFormatatterModel::LookupKeyLabel(const wxString& label, int& byte) const {
    const std::map<wxString, int>& map = (!m_asciiShown && m_usesKeypad) ? m_keypadLabels : m_asciiLabels;
    auto it = map.find(label);
    if (it == map.end()) return false;
    byte = it->second;
    return true;
}

int CDataFormatatterModel::MapByte(const wxString& text, bool& found) const {
    int byte = 0;
    found = LookupKeyLabel(text, byte);
    return byte;
}

wxString CDataFormatatterModel::EncodeInputText(const wxString& text) const {
    wxString out;
    auto single = [&](wxUniChar c) {
        bool found = false;
        const int byte = MapByte(wxString(c), found);
        out += wxString::Format(wxT("%02X"), found ? byte : int(c.GetValue()));
    };
    auto each = [&](const wxString& s) {
        for (wxUniChar c : s) single(c);
    };
    bool open = false;
    wxString group;
    for (wxUniChar c : text) {
        if (c == '[') {
            if (open) each(group);
            open = true;
            group = c;
        } else if (c == ']') {
            if (!open) {
                single(c);
                continue;
            }
            group += c;
            bool found = false;
            const int byte = MapByte(group, found);
            if (found)
                out += wxString::Format(wxT("%02X"), byte);
            else
                each(group);
            open = false;
            group.clear();
        } else if (open) {
            group += c;
        } else {
            single(c);
        }
    }
    if (open) each(group);
    return out;
}

wxString CDataFormatatterModel::LabelsOf(const wxString& hex) const {
    wxString out;
    for (size_t i = 0; i + 1 < hex.length(); i += 2)
        out += AsciiKeyLabel(HexPairToByte(hex[i].GetValue(), hex[i + 1].GetValue()));
    return out;
}

int CDataFormatatterModel::ByteOf(int row) const {
    const wxString& text = m_fields[row].text;
    bool found = false;
    const int byte = MapByte(text, found);
    if (found) return byte;
    return text.empty() ? 0 : int(text[0].GetValue()) & 0xFF;
}

// ---------------------------------------------------------------------------
// Showing the inputs

void CDataFormatatterModel::ShowField(int row, const wxString& caption, int numeric, int maximum, int maxLength) {
    FormatterField& f = m_fields[row];
    f.caption = caption;
    f.shown = true;
    f.numeric = numeric;
    f.minimum = 0;
    f.maximum = maximum;
    f.maxLength = maxLength;
}

void CDataFormatatterModel::BeginShow(FormatCommandEntry* e, int editMode) {
    m_helpText = e->helpText;
    m_editMode = editMode;
    UpdateAddButton();
}

void CDataFormatatterModel::ShowOneByte(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 0, 0, 1);
    BeginShow(e, editMode);
    SetTargets(0, -1);
    SetFocus(0);
}

void CDataFormatatterModel::ShowTwoBytes(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 0, 0, 1);
    ShowField(1, e->secondPrompt, 0, 0, 1);
    BeginShow(e, editMode);
    SetTargets(0, 1);
    SetFocus(0);
}

void CDataFormatatterModel::ShowCountAndByte(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 1, 99, 2);
    ShowField(1, e->secondPrompt, 0, 0, 1);
    BeginShow(e, editMode);
    SetTargets(1, -1);
    SetFocus(0);
}

void CDataFormatatterModel::ShowByteAndCount(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 0, 0, 1);
    ShowField(1, e->secondPrompt, 1, 99, 2);
    BeginShow(e, editMode);
    SetTargets(0, -1);
    SetFocus(0);
}

void CDataFormatatterModel::ShowNumber(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 1, e->maximum, e->digits);
    BeginShow(e, editMode);
    SetTargets(-1, -1);
    SetFocus(0);
}

void CDataFormatatterModel::ShowNone(FormatCommandEntry* e, int editMode) {
    BeginShow(e, editMode);
    SetTargets(-1, -1);
    SetFocus(kAddButton);
}

void CDataFormatatterModel::ShowString(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 0, 0, 9999);
    BeginShow(e, editMode);
    SetTargets(0, -1);
    SetFocus(0);
}

void CDataFormatatterModel::ShowCharacterList(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 0, 0, kCharacterListMaxBytes);
    BeginShow(e, editMode);
    SetTargets(0, -1);
    SetFocus(0);
}

void CDataFormatatterModel::ShowStringReplacement(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 1, 99, 2);
    ShowField(1, e->secondPrompt, 0, 0, 99);
    ShowField(2, e->thirdPrompt, 0, 0, 99);
    BeginShow(e, editMode);
    SetTargets(1, 2);
    SetFocus(0);
}

void CDataFormatatterModel::ShowKeyStrokes(FormatCommandEntry* e, int editMode) {
    ShowField(0, e->firstPrompt, 0, 0, 198);
    BeginShow(e, editMode);
    m_keypadShown = true;
    SetTargets(0, -1);
    SetFocus(0);
}

// ---------------------------------------------------------------------------
// Building a command

bool CDataFormatatterModel::RequireText(int row) {
    if (!m_fields[row].text.empty()) return true;
    ShowMessageBox(m_fields[row].caption + TranslateText(wxT("ID_DATAFORMAT_ERROR_EMPTY"), L"不能为空!"));
    m_focus = row;
    return false;
}

bool CDataFormatatterModel::Commit(FormatCommandEntry* e, int editMode, const wxString& field) {
    const wxString command = e->code + field;
    if (m_lengthLimit > 0) {
        // The command being added counts too: a rule one command too long would
        // otherwise reach the device.
        const int leaveOut = editMode ? m_list.GetSelected() : -1;
        const size_t total = m_list.JoinedCommands(leaveOut).length() + command.length();
        if (total > size_t(m_lengthLimit)) {
            ShowMessageBox(wxString::Format(wxT("%s%d"),
                                            TranslateText(wxT("ID_DATAFORMAT_ERROR_LEN_LIMIT"), L"超出长度限制:"),
                                            m_lengthLimit));
            return false;
        }
    }
    const wxString shown = e->displayName + field;
    if (editMode) return m_list.ReplaceCommand(m_list.GetSelected(), command, shown);
    return m_list.AddCommand(command, shown);
}

bool CDataFormatatterModel::BuildOneByte(FormatCommandEntry* e, int editMode) {
    if (!RequireText(0)) return false;
    return Commit(e, editMode, Hex2(ByteOf(0)));
}

bool CDataFormatatterModel::BuildTwoBytes(FormatCommandEntry* e, int editMode) {
    if (!RequireText(0) || !RequireText(1)) return false;
    return Commit(e, editMode, Hex2(ByteOf(0)) + Hex2(ByteOf(1)));
}

bool CDataFormatatterModel::BuildCountAndByte(FormatCommandEntry* e, int editMode) {
    if (!RequireText(0) || !RequireText(1)) return false;
    return Commit(e, editMode, Pad(m_fields[0].text, 2) + Hex2(ByteOf(1)));
}

bool CDataFormatatterModel::BuildByteAndCount(FormatCommandEntry* e, int editMode) {
    if (!RequireText(0) || !RequireText(1)) return false;
    return Commit(e, editMode, Hex2(ByteOf(0)) + Pad(m_fields[1].text, 2));
}

bool CDataFormatatterModel::BuildNumber(FormatCommandEntry* e, int editMode) {
    if (!RequireText(0)) return false;
    return Commit(e, editMode, Pad(m_fields[0].text, size_t(e->digits)));
}

bool CDataFormatatterModel::BuildNone(FormatCommandEntry* e, int editMode) { return Commit(e, editMode, wxString()); }

bool CDataFormatatterModel::BuildCounted(FormatCommandEntry* e, int editMode, int digits, size_t maxBytes) {
    if (!RequireText(0)) return false;
    const wxString h = EncodeInputText(m_fields[0].text);
    const size_t n = h.length() / 2;
    if (n > maxBytes) return false;
    return Commit(e, editMode, wxString::Format(wxT("%0*d"), digits, int(n)) + h);
}

bool CDataFormatatterModel::BuildString(FormatCommandEntry* e, int editMode) { return BuildCounted(e, editMode, 4, 9999); }

bool CDataFormatatterModel::BuildCharacterList(FormatCommandEntry* e, int editMode) {
    return BuildCounted(e, editMode, 2, size_t(kCharacterListMaxBytes));
}

bool CDataFormatatterModel::BuildStringReplacement(FormatCommandEntry* e, int editMode) {
    if (!RequireText(0) || !RequireText(1)) return false;
    const wxString h2 = EncodeInputText(m_fields[1].text);
    const wxString h3 = EncodeInputText(m_fields[2].text);
    const size_t n = h2.length() / 2, m = h3.length() / 2;
    if (n > 99 || m > 99) return false;
    return Commit(e, editMode,
                  Pad(m_fields[0].text, 2) + wxString::Format(wxT("%02d"), int(n)) + h2 +
                      wxString::Format(wxT("%02d"), int(m)) + h3);
}

bool CDataFormatatterModel::BuildKeyStrokes(FormatCommandEntry* e, int editMode) {
    if (!RequireText(0)) return false;
    const wxString& t = m_fields[0].text;
    // Only whole key strokes of letters and digits read back as a command.
    if (t.length() % 4 != 0 || !IsAlphanumericText(t)) return false;
    const size_t k = t.length() / 4;
    if (k >= 100) return false;
    return Commit(e, editMode, wxString::Format(wxT("%02d"), int(k)) + t);
}

// ---------------------------------------------------------------------------
// Loading the inputs of a listed command

bool CDataFormatatterModel::LoadOneByte(FormatCommandEntry*, const wxString& p, wxString* rest) {
    if (p.length() < 2) return false;
    m_fields[0].text = LabelsOf(p.Left(2));
    if (rest) *rest = p.Mid(2);
    return true;
}

bool CDataFormatatterModel::LoadTwoBytes(FormatCommandEntry*, const wxString& p, wxString* rest) {
    if (p.length() < 4) return false;
    m_fields[0].text = LabelsOf(p.Left(2));
    m_fields[1].text = LabelsOf(p.Mid(2, 2));
    if (rest) *rest = p.Mid(4);
    return true;
}

bool CDataFormatatterModel::LoadCountAndByte(FormatCommandEntry*, const wxString& p, wxString* rest) {
    if (p.length() < 4) return false;
    m_fields[0].text = p.Left(2);
    m_fields[1].text = LabelsOf(p.Mid(2, 2));
    if (rest) *rest = p.Mid(4);
    return true;
}

bool CDataFormatatterModel::LoadByteAndCount(FormatCommandEntry*, const wxString& p, wxString* rest) {
    if (p.length() < 4) return false;
    m_fields[0].text = LabelsOf(p.Left(2));
    m_fields[1].text = p.Mid(2, 2);
    if (rest) *rest = p.Mid(4);
    return true;
}

bool CDataFormatatterModel::LoadNumber(FormatCommandEntry* e, const wxString& p, wxString* rest) {
    if (p.length() < size_t(e->digits)) return false;
    m_fields[0].text = p.Left(size_t(e->digits));
    if (rest) *rest = p.Mid(size_t(e->digits));
    return true;
}

bool CDataFormatatterModel::LoadNone(FormatCommandEntry*, const wxString& p, wxString* rest) {
    if (rest) *rest = p;
    return true;
}

bool CDataFormatatterModel::LoadCounted(const wxString& p, size_t digits, int maxCount, wxString* rest) {
    const int n = DigitsAt(p, 0, digits);
    if (n < 0 || (maxCount >= 0 && n > maxCount) || p.length() < digits + size_t(2 * n)) return false;
    m_fields[0].text = LabelsOf(p.Mid(digits, size_t(2 * n)));
    if (rest) *rest = p.Mid(digits + size_t(2 * n));
    return true;
}

bool CDataFormatatterModel::LoadString(FormatCommandEntry*, const wxString& p, wxString* rest) {
    return LoadCounted(p, 4, -1, rest);
}

bool CDataFormatatterModel::LoadCharacterList(FormatCommandEntry*, const wxString& p, wxString* rest) {
    return LoadCounted(p, 2, kCharacterListMaxBytes, rest);
}

bool CDataFormatatterModel::LoadStringReplacement(FormatCommandEntry*, const wxString& p, wxString*) {
    const int n = DigitsAt(p, 2, 2);
    if (n < 0) return false;
    const int m = DigitsAt(p, size_t(4 + 2 * n), 2);
    if (m < 0 || p.length() < size_t(6 + 2 * n + 2 * m)) return false;
    m_fields[0].text = p.Left(2);
    m_fields[1].text = LabelsOf(p.Mid(4, size_t(2 * n)));
    m_fields[2].text = LabelsOf(p.Mid(size_t(6 + 2 * n), size_t(2 * m)));
    return true;
}

bool CDataFormatatterModel::LoadKeyStrokes(FormatCommandEntry*, const wxString& p, wxString* rest) {
    const int k = DigitsAt(p, 0, 2);
    if (k < 0 || p.length() < size_t(2 + 4 * k)) return false;
    m_fields[0].text = p.Mid(2);
    if (rest) *rest = p.Mid(size_t(2 + 4 * k));
    return true;
}
