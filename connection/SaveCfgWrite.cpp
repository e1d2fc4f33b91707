// Writing changed settings back to the device in batches that respect its
// buffer, with the commands that change the device's link handled apart.
#include "connection/SaveCfg.h"
#include "connection/TraceMasks.h"

#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "platform/Tick.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"
#include "shell/UiThread.h"

#include <wx/log.h>

#include <algorithm>
#include <iterator>

namespace {

// Slept before each batch sent inside the loop of SendBatches. The last batch goes out without it,
// so a list that fits one batch is not delayed.
constexpr uint32_t kBatchPauseMs = 20;
// Data-format pieces up to this length hold no rule ("Data Format n:" alone).
constexpr size_t kEmptyRuleLength = 25;

bool Is(const wxString& name, const wxChar* command) { return name.CmpNoCase(command) == 0; }

// Kind 1 is the current value and 2 the default; any other number, 0 included, gives the device
// value.
wxString ValueOfKind(const CCmdNameXmlInfo* item, int kind) {
    if (kind == 1) return item->m_currentValue;
    if (kind == 2) return item->m_defaultValue;
    return item->m_deviceValue;
}

}  // namespace

// The three flags are independent and one character can raise two. STX both ends a frame and is a
// control character, a tab is only a control character, and a comma is only a separator.
CSaveCfg::FrameFit CSaveCfg::FitInFrame(const wxString& text) {
    FrameFit fit;
    for (wxUniChar c : text) {
        const auto v = c.GetValue();
        if (v == 0 || v == frames::kSOH || v == frames::kSTX || v == frames::kETX) fit.endsFrame = true;
        if (v < 0x20 || v == 0x7F) fit.control = true;
        if (v == wxT(';') || v == wxT(',')) fit.separator = true;
    }
    return fit;
}

namespace {

// A name as a message shows it: a control character would break the line.
wxString ShownName(const wxString& name) {
    wxString shown;
    // Each control character is replaced by one question mark, so the rest of the name keeps its
    // place.
    for (wxUniChar c : name) shown += c.GetValue() < 0x20 || c.GetValue() == 0x7F ? wxUniChar(wxT('?')) : c;
    return shown;
}

}  // namespace

wxString CSaveCfg::UnsafeValueMessage(const wxString& name) {
    return wxString::Format(wxT("%s: %s"), ShownName(name),
                            TranslateText(wxT("ID_VALUE_CONTROL_CHAR"),
                                          wxString(L"值中含有控制字符 (如 STX, ETX, SOH 或 NUL), 未发送到设备")));
}

// A separator in the name counts for every command, but in the value it is allowed for the three
// commands whose values carry several parts. So DFMSET with "a;b" gives false, while CADLEF with
// "1;2" gives true.
bool CSaveCfg::AddsCommands(const wxString& name, const wxString& value) {
    if (FitInFrame(name).separator) return true;
    if (Is(name, wxT("DFMSET")) || Is(name, wxT("DFMADD")) || Is(name, wxT("MPCADD"))) return false;
    return FitInFrame(value).separator;
}

// Weaker than the test made before sending: a line break or tab in a value passes, because the
// rules' shown text may span lines and PlanFrom splits it there. Only characters that would cut
// the frame, or a separator where none belongs, are turned down.
bool CSaveCfg::AcceptsFileValue(const wxString& name, const wxString& value) {
    return !FitInFrame(name).endsFrame && !FitInFrame(value).endsFrame && !AddsCommands(name, value);
}

bool CSaveCfg::AcceptsPreviewValue(const wxString& name, const wxString& value) {
    // A temporary command goes out as it stands, one frame of its own: nothing
    // splits the data-format rules into their commands there.
    return FitInFrame(name).Whole() && FitInFrame(value).Whole();
}

wxString CSaveCfg::SeparatorMessage(const wxString& name, bool fromFile) {
    const wxString reason =
        fromFile ? TranslateText(wxT("ID_FILE_VALUE_SEPARATOR"),
                                 wxString(L"值中含有 \";\" 或 \",\", 设备会把其余部分当作另外的命令; 配置文件未导入"))
                 : TranslateText(wxT("ID_VALUE_SEPARATOR"),
                                 wxString(L"值中含有 \";\" 或 \",\", 设备会把其余部分当作另外的命令; 未发送到设备"));
    return wxString::Format(wxT("%s: %s"), ShownName(name), reason);
}

// True means that the caller must not send the command. Control characters are tested first, so a
// text with both a control character and a separator adds one message, not two.
bool CSaveCfg::RefuseUnsafeCommand(const wxString& name, const wxString& value, std::vector<wxString>& refused) {
    const FrameFit named = FitInFrame(name), valued = FitInFrame(value);
    if (named.control || valued.control) {
        refused.push_back(UnsafeValueMessage(name));
        return true;
    }
    if (named.separator || valued.separator) {
        refused.push_back(SeparatorMessage(name, false));
        return true;
    }
    return false;
}

// Appends to the caller's lists without emptying them. The line width goes in as a starting value
// and can only grow. m_failures is cleared here but m_refused is added to, so a caller that wants
// only this run's refusals must clear it first.
bool CSaveCfg::BuildWriteList(int valueKind, std::vector<wxString>& writeList,
                              std::vector<CCmdNameXmlInfo*>& temporaryList, std::vector<CCmdNameXmlInfo*>& writtenItems,
                              int& lineWidth, bool& keyboardFlag) {
    m_failures.clear();
    WritePlan plan;
    plan.lineWidth = lineWidth;
    PlanFrom(m_undo.GetItems(), valueKind, plan);
    writeList.insert(writeList.end(), plan.writeList.begin(), plan.writeList.end());
    temporaryList.insert(temporaryList.end(), plan.temporary.begin(), plan.temporary.end());
    writtenItems.insert(writtenItems.end(), plan.written.begin(), plan.written.end());
    lineWidth = plan.lineWidth;
    keyboardFlag = plan.keyboard;
    m_linkChange = plan.linkChange;
    m_refused.insert(m_refused.end(), plan.refused.begin(), plan.refused.end());
    return true;
}

// Only plans, and sends nothing. The order of the write list is IMGRSE, the ordinary items in the
// order of the changed list, the data-format rules, raised bounds, library records, then KBWPOR,
// BOCUSB, IMGROI and INTERF. The commands held back to the end can change the link that carries
// the others.
void CSaveCfg::PlanFrom(const std::list<CCmdNameXmlInfo*>& changed, int valueKind, WritePlan& plan) const {
    std::vector<wxString>& writeList = plan.writeList;
    int& lineWidth = plan.lineWidth;
    bool& keyboardFlag = plan.keyboard;
    keyboardFlag = false;
    plan.linkChange = 0;
    CCmdNameXmlInfo* interfaceItem = m_pageDescription->FindCommand(wxT("INTERF"));
    // The interface's current value counts here even when the interface itself was not changed.
    const bool keyboardInterface = interfaceItem && interfaceItem->m_currentValue == wxT("3");
    // Reset because the pointer gets a second use below: there it must be set only if INTERF is
    // among the changed items, or an unchanged interface would be written too.
    interfaceItem = nullptr;

    CCmdNameXmlInfo *portItem = nullptr, *usbItem = nullptr, *roiItem = nullptr, *dataFormatItem = nullptr;
    std::vector<CCmdNameXmlInfo*> deferred;
    // A refused value is not written and its item stays changed.
    auto refuse = [&plan](CCmdNameXmlInfo* item, const wxString& value) {
        if (!RefuseUnsafeCommand(item->m_commandName, value, plan.refused)) return false;
        // An item can be refused more than once, but it is listed once, since this list is handed
        // back to the undo list afterwards.
        if (std::find(plan.refusedItems.begin(), plan.refusedItems.end(), item) == plan.refusedItems.end())
            plan.refusedItems.push_back(item);
        return true;
    };
    // The width stays one above the longest command: a command of 20 characters at a width of 20
    // raises it to 21.
    auto widen = [&lineWidth](const wxString& command) {
        if (static_cast<int>(command.length()) >= lineWidth) lineWidth = static_cast<int>(command.length()) + 1;
    };
    // Items and values are two parallel lists, so both must be inserted at the same end.
    // FinishWritePlan pairs them by index to see whether an item was edited during the write.
    auto written = [&plan](CCmdNameXmlInfo* item, const wxString& value, bool front) {
        plan.written.insert(front ? plan.written.begin() : plan.written.end(), item);
        plan.writtenValues.insert(front ? plan.writtenValues.begin() : plan.writtenValues.end(), value);
    };

    for (CCmdNameXmlInfo* item : changed) {
        if (!item->HasEditableValue()) continue;
        const wxString& name = item->m_commandName;
        if (keyboardInterface && !keyboardFlag && item->m_group && item->m_group->m_name == wxT("Keyboard Modifiers"))
            keyboardFlag = true;
        if (Is(name, wxT("INTERF"))) {
            interfaceItem = item;
            plan.linkChange = 1;
            continue;
        }
        if (Is(name, wxT("KBWPOR"))) { portItem = item; continue; }
        if (Is(name, wxT("BOCUSB"))) { usbItem = item; continue; }
        if (Is(name, wxT("IMGROI"))) { roiItem = item; continue; }
        if (Is(name, wxT("DFMSET")) || Is(name, wxT("DFMADD"))) { dataFormatItem = item; continue; }

        const wxString value = ValueOfKind(item, valueKind);
        // With a device value of 100, a new value of 200 is deferred, while 50 stays in its place
        // in the list. Kind 0 writes the device value itself, so there is nothing to compare.
        if (valueKind != 0 && !item->m_linkMax.empty()) {
            // A raised bound goes after the values that it bounds.
            if (LeadingDecimal(value) > LeadingDecimal(item->m_deviceValue)) {
                deferred.push_back(item);
                continue;
            }
        } else if (Is(name, wxT("CADMRI")) && GetCropMode() != 3) {
            // Outside crop mode 3 the region list is left out altogether. It is neither written
            // nor refused, so FinishWritePlan gives the item back as still changed if the write
            // ends in a plain commit.
            continue;
        }
        if (refuse(item, value)) continue;
        const wxString command = name + value;
        widen(command);
        // These go out as single temporary commands before the batches and not in the write list,
        // yet they are recorded as written so that they are committed with the rest.
        if (item->m_controlType == wxT("RADIO#")) {
            plan.temporary.push_back(item);
            plan.temporaryValues.push_back(value);
        } else if (Is(name, wxT("IMGRSE"))) {
            writeList.insert(writeList.begin(), command);
        } else {
            writeList.push_back(command);
        }
        written(item, value, Is(name, wxT("IMGRSE")));
    }

    if (dataFormatItem) {
        // The rules' shown text is split here into one command per block: the
        // separators and line breaks between blocks go no further, and each
        // block's rules must fit a frame as they stand. DFMCAL clears every rule
        // of the device, so it goes only with all of them to write again.
        std::vector<wxString> pieces, rules;
        SplitString(ValueOfKind(dataFormatItem, valueKind), wxT(";\r\n"), pieces);
        bool whole = true;
        for (const wxString& piece : pieces) {
            // A piece such as "Data Format 1:" has 14 characters and is skipped. With a long
            // enough rule behind it the colon is at index 13, which passes the test for 11, and
            // only the text after the colon is joined to the command name.
            if (piece.length() <= kEmptyRuleLength) continue;
            const size_t colon = piece.find(wxT(':'));
            if (colon == wxString::npos || colon < 11) continue;
            const wxString rule = piece.substr(colon + 1);
            if (refuse(dataFormatItem, rule)) {
                whole = false;
                break;
            }
            rules.push_back(dataFormatItem->m_commandName + rule);
        }
        // One refused block keeps back DFMCAL and all the other blocks, so the device keeps its
        // old rules. If there are only empty blocks, DFMCAL goes alone and leaves the device
        // without rules.
        if (whole) {
            writeList.push_back(wxT("DFMCAL"));
            for (const wxString& command : rules) {
                writeList.push_back(command);
                widen(command);
            }
        }
    }

    // The refusal test is made here because deferral left the loop above before reaching it.
    for (CCmdNameXmlInfo* item : deferred) {
        const wxString value = ValueOfKind(item, valueKind);
        if (refuse(item, value)) continue;
        writeList.push_back(item->m_commandName + value);
        widen(writeList.back());
        written(item, value, false);
    }

    if (m_library) {
        for (int i = 0; i < m_library->GetCount(); ++i) {
            if (!m_library->IsChanged(i)) continue;
            const wxString record = valueKind == 1 ? m_library->EncodeCurrent(i) : m_library->EncodeOriginal(i);
            // An empty record would empty the set on the device: refuse it instead.
            if (record.empty()) {
                plan.refused.push_back(SeparatorMessage(m_library->EncodeFailure(i, valueKind == 1), false));
                continue;
            }
            // A library record has no page item to hand back, so a refusal leaves only its message
            // and the record is not added to libraryRecords.
            if (RefuseUnsafeCommand(wxT("MPCADD"), record, plan.refused)) continue;
            writeList.push_back(wxT("MPCADD") + record);
            widen(writeList.back());
            plan.libraryRecords.emplace_back(i, record);
        }
    }

    auto appendHeld = [&](CCmdNameXmlInfo* item, bool isWritten) {
        const wxString value = ValueOfKind(item, valueKind);
        if (refuse(item, value)) return;
        writeList.push_back(item->m_commandName + value);
        widen(writeList.back());
        if (isWritten) written(item, value, false);
    };
    if (portItem) {
        // A new port counts as a change of link only while the interface code is 3; the command is
        // written in either case.
        if (m_interfaceCode == 3) plan.linkChange = 1;
        appendHeld(portItem, true);
    }
    if (usbItem) {
        // Over the network, or when the value is back at the saved one, the USB setting does not
        // disturb the link. It is still written.
        if (!(m_record && m_record->connectionType == kConnectionNetwork) &&
            usbItem->m_currentValue != usbItem->m_savedValue)
            plan.linkChange = 1;
        appendHeld(usbItem, true);
    }
    if (roiItem) appendHeld(roiItem, true);
    // Last of all, as the commands before it still need the present link. It is not recorded as
    // written: linkChange makes SendWritePlan return before any commit.
    if (interfaceItem) appendHeld(interfaceItem, false);

    // What decides, after the write, whether the device can be read again.
    const bool network = m_record && m_record->connectionType == kConnectionNetwork;
    CCmdNameXmlInfo* bocusb = m_pageDescription->FindCommand(wxT("BOCUSB"));
    // Looks at the page's item and not at the changed list, and applies only to devices whose
    // pages have no INTERF command.
    plan.usbChange = !m_pageDescription->FindCommand(wxT("INTERF")) && !network && bocusb &&
                     bocusb->HasEditableValue() && bocusb->m_currentValue != bocusb->m_savedValue;
    plan.serialChange = HasSerialSettingChange();
}

void CSaveCfg::AddBatchToFailures(const std::vector<std::wstring>& lines) {
    // The first six characters are the command name, so "CADLEF120" is reported as "CADLEF".
    for (const std::wstring& line : lines) m_failures.emplace_back(line.substr(0, 6));
}

// True means that a reply came and could be parsed, not that the device took every command.
// Commands it refused are added to m_failures for the caller to judge, while a failure of the
// exchange itself lists every command of the batch.
bool CSaveCfg::SendBatch(const std::vector<std::wstring>& lines, int lineWidth) {
    std::lock_guard<std::recursive_mutex> exchange(ExchangeLock());
    if (!m_connection || lines.empty()) {
        AddBatchToFailures(lines);
        return false;
    }
    m_sendBuffer.clear();
    // Room for the text plus framing, to avoid growing the buffer: 10 lines at a width of 20
    // reserve 300 characters.
    m_sendBuffer.reserve(lines.size() * static_cast<size_t>(std::max(lineWidth, 1)) + 100);
    if (!BuildCommandFrame(lines, m_sendBuffer) ||
        !m_connection->WriteCommand(m_sendBuffer.c_str(), static_cast<int>(m_sendBuffer.size()), true)) {
        AddBatchToFailures(lines);
        return false;
    }
    PacketList pushed;  // data pushed meanwhile is not wanted here
    if (!m_connection->ReadReply(kBatchReplyTimeoutMs, &pushed, false, true)) {
        AddBatchToFailures(lines);
        return false;
    }
    m_connection->KeepBytesAfterReply();
    int n = 0;
    // Room is asked for twice as many reply items as lines were sent.
    if (!ParseReceivedReply(static_cast<int>(2 * lines.size()), &n, nullptr)) {
        AddBatchToFailures(lines);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const ReplyItem& item = m_replyItems[static_cast<size_t>(i)];
        const wxString name(item.name);
        if (item.status == frames::kACK)
            UpdateImageRoi(name, item.value ? wxString(item.value) : wxString(), true);
        else if (name != wxT("QRCQFE"))  // the device refuses it when it has no such feature
            m_failures.push_back(name);
    }
    return true;
}

// With stopAtFailure the first failed exchange ends the write; without it the remaining batches
// still go out and the result is false at the end.
bool CSaveCfg::SendBatches(const std::vector<wxString>& writeList, int lineWidth, bool checkAll, bool stopAtFailure) {
    // Another thread's request between two batches would take a batch's reply or
    // empty the failure list the batches fill.
    std::lock_guard<std::recursive_mutex> exchange(ExchangeLock());
    const size_t n = writeList.size();
    std::vector<std::wstring> batch;
    batch.reserve(n);
    bool failed = false;
    size_t count = 0;
    // A buffer of 512 gives a limit of 462. At 50 or less the limit is 0, the test below holds
    // every time, and each command goes out alone.
    const size_t limit = m_deviceBufferSize - 50 > 0 ? static_cast<size_t>(m_deviceBufferSize - 50) : 0;
    for (size_t i = 0; i < n; ++i) {
        batch.push_back(writeList[i].ToStdWstring());
        count += writeList[i].length();
        if (i + 1 >= n) break;
        // The next command counts too: a batch leaves room for the one after it.
        count += writeList[i + 1].length();
        // With a limit of 50 and commands of 10 characters the count runs 20, 40, 60, so the third
        // command closes the batch at 30 characters of text. A command's length is added once as
        // the next one and once as itself.
        if (count >= limit) {
            platform::SleepMs(kBatchPauseMs);
            if (!SendBatch(batch, lineWidth)) {
                if (stopAtFailure) return false;
                failed = true;
            }
            batch.clear();
            count = 0;
        }
    }
    if (!batch.empty() && !SendBatch(batch, lineWidth)) return false;
    if (failed) return false;
    // With checkAll, a command refused by the device also makes the result false. Anything already
    // in m_failures counts too, so the list has to be cleared before the first batch.
    return checkAll ? m_failures.empty() : true;
}

bool CSaveCfg::SendChangedSettings(bool currentValues) {
    std::vector<wxString> writeList;
    std::vector<CCmdNameXmlInfo*> temporary, written;
    int width = kInitialLineWidth;
    bool keyboard = false;
    m_refused.clear();
    // Kind 0 writes the device values of the changed items instead of the edited ones. Nothing is
    // committed in this method, so the items stay in the undo list.
    BuildWriteList(currentValues ? 1 : 0, writeList, temporary, written, width, keyboard);
    bool ok = true;
    if (writeList.empty())
        wxLogTrace(kSaveCfgTrace, wxT("nosave"));
    else
        ok = SendBatches(writeList, width, true, false);
    // The refusals join m_failures only after the batches; earlier, they would make the checkAll
    // test fail even though every batch was accepted.
    if (!m_refused.empty()) {
        m_failures.insert(m_failures.end(), m_refused.begin(), m_refused.end());
        return false;
    }
    return ok;
}

std::vector<wxString> CSaveCfg::TakeFileOnlyValues(std::vector<wxString>& refused) {
    std::vector<wxString> commands;
    for (const auto& [name, value] : m_valuesToApply) {
        if (value.empty()) continue;
        auto sent = m_sentFileValues.find(name);
        // A value equal to the one noted for its name is not sent again: with 5 noted, 5 is
        // skipped and 6 goes out.
        if (sent != m_sentFileValues.end() && sent->second == value) continue;
        // Sent as it stands: no page item splits it (the rules' shown text of a
        // device whose pages have no rules item is refused whole, since nothing
        // here knows that device's rule command). A refused value is not noted
        // as sent, so every save refuses it again.
        if (RefuseUnsafeCommand(name, value, refused)) continue;
        if (sent != m_sentFileValues.end()) sent->second = value;
        commands.push_back(name + value);
    }
    return commands;
}

bool CSaveCfg::SendFileOnlyCommands(const std::vector<wxString>& commands) {
    if (commands.empty()) return true;
    int width = kInitialLineWidth;
    for (const wxString& c : commands) width = std::max(width, static_cast<int>(c.length()) + 1);
    // No checkAll here: a value for which the page has no item may be refused by the device
    // without failing the save. The names collected that way are dropped below, and only a failed
    // exchange keeps them.
    if (!SendBatches(commands, width, false, false)) return false;
    m_failures.clear();
    return true;
}

bool CSaveCfg::SendFileOnlyValues() {
    m_failures.clear();
    m_refused.clear();
    const bool sent = SendFileOnlyCommands(TakeFileOnlyValues(m_refused));
    // A value refused as unsafe was not written.
    if (m_refused.empty()) return sent;
    m_failures.insert(m_failures.end(), m_refused.begin(), m_refused.end());
    return false;
}

// Plans, sends and commits in one call, with the changed items left in the undo list meanwhile.
// TakeWritePlan, SendWritePlan and FinishWritePlan do the same in three steps, so that the user
// can go on editing while the middle one runs.
bool CSaveCfg::WriteSettingsToDevice(bool addSaveCommand, bool reread, bool stopAtFailure) {
    WritePlan plan;
    PlanFrom(m_undo.GetItems(), 1, plan);
    plan.fileOnly = TakeFileOnlyValues(plan.refused);
    m_linkChange = plan.linkChange;
    const bool ok = SendWritePlan(plan, addSaveCommand, reread, stopAtFailure);
    ApplyReread(plan);
    if (plan.batchesSent && m_library)
        for (int i = 0; i < m_library->GetCount(); ++i) m_library->CommitValues(i);
    if (plan.commit) {
        // The changed marks are windows: off the user-interface thread (a wait
        // dialog's task) only the values are committed, and the window that
        // waited shows the items again.
        const bool marks = IsUiThread();
        for (CCmdNameXmlInfo* item : plan.written) item->CommitValue(marks);
    }
    // The list is cleared before the refused items are returned; in the other order they would be
    // lost with the rest.
    if (plan.clearUndo) {
        m_undo.Clear();
        m_undo.ReturnItems({plan.refusedItems.begin(), plan.refusedItems.end()});
    }
    return ok;
}

// Takes the items out of the undo list, so that edits made during the write gather in an empty
// one. Each call needs a later FinishWritePlan, which ends the running state and gives back what
// was not written.
CSaveCfg::WritePlan CSaveCfg::TakeWritePlan() {
    AssertUiThread("the items of a save are taken");
    WritePlan plan;
    plan.taken = m_undo.TakeItems();
    PlanFrom(plan.taken, 1, plan);
    plan.fileOnly = TakeFileOnlyValues(plan.refused);
    m_saveRunning = true;
    return plan;
}

wxString CSaveCfg::SaveRunningText() {
    return TranslateText(wxT("ID_SAVE_RUNNING"), wxString(L"正在保存到设备, 请在保存结束后再试。"));
}

// Leaves its outcome as flags in the plan and lets the caller commit: batchesSent, commit,
// clearUndo and reread tell ApplyReread and FinishWritePlan what happened. An early return
// therefore leaves the later flags unset on purpose.
bool CSaveCfg::SendWritePlan(WritePlan& plan, bool addSaveCommand, bool reread, bool stopAtFailure) {
    // The link has one owner for the whole write, the read back included.
    std::lock_guard<std::recursive_mutex> exchange(ExchangeLock());
    m_failures.clear();
    m_refused = plan.refused;
    SendFileOnlyCommands(plan.fileOnly);
    std::vector<wxString> writeList = plan.writeList;
    // SAVEFY goes after all the settings. It also makes the list non-empty, so a save without any
    // change still reaches the device.
    if (addSaveCommand) writeList.push_back(wxT("SAVEFY"));

    // Values refused as unsafe were sent for nobody: the write is not a success.
    auto finish = [this](bool ok) {
        if (m_refused.empty()) return ok;
        m_failures.insert(m_failures.end(), m_refused.begin(), m_refused.end());
        return false;
    };

    if (writeList.empty() && plan.temporary.empty()) {
        wxLogTrace(kSaveCfgTrace, wxT("nosave"));
        return finish(true);
    }
    // One exchange each, ahead of the batches. The first failure ends the write with batchesSent
    // unset, and FinishWritePlan then returns all the taken items.
    for (size_t i = 0; i < plan.temporary.size(); ++i) {
        wxString answer;
        if (!QueryTemporaryValue(plan.temporary[i]->m_commandName, plan.temporaryValues[i], answer)) {
            m_failures.push_back(plan.temporary[i]->m_commandName);
            return finish(false);
        }
    }
    // Remembers that a closed connection was opened before the batches, so that it is not opened a
    // second time after them.
    bool reopened = false;
    if (plan.keyboard && m_connection) {
        CRpcBaseSocket* transport = m_connection->Transport();
        if (!transport || !transport->IsOpen()) {
            m_connection->ReOpen();
            reopened = true;
        }
    }
    if (!SendBatches(writeList, plan.lineWidth, true, stopAtFailure)) return finish(false);
    plan.batchesSent = true;

    // The device may be gone or reachable only under its new link settings: no
    // commit and no re-read.
    if (plan.usbChange || plan.linkChange || plan.serialChange) {
        plan.clearUndo = true;
        return finish(true);
    }
    plan.commit = true;
    if (plan.keyboard && !reopened && m_connection) m_connection->ReOpen();

    // The read back is made only when no save command was added. Without it clearUndo stays unset,
    // and FinishWritePlan sorts the items one by one.
    if (!addSaveCommand && reread) {
        int n = 0;
        bool got = false;
        const ReplyItem* items = SendCommand(L"@*", L"", &n, &got, true);
        if (!items) {
            plan.rereadFailed = true;
            plan.clearUndo = true;
            // The values were written but what the device now holds is unknown.
            m_failures.push_back(TranslateText(wxT("ID_REREAD_ERROR"), wxString(L"写入后重新读取设备参数失败")));
            return finish(false);
        }
        plan.reread = true;
        // The values are copied into the plan because another query may follow at once, and
        // ApplyReread runs after this method has released the link.
        plan.rereadValues.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            plan.rereadValues.emplace_back(items[i].name, items[i].value ? wxString(items[i].value) : wxString());
        if (m_dataFormatSupport)
            plan.dataFormatRead =
                QueryValue(wxT("DFMQCU"), wxEmptyString, plan.dataFormatValue, &got, wxT("@"), true);
        plan.clearUndo = true;
    }
    return finish(true);
}

// A failed read back empties the map, since its old values may no longer match the device. Without
// a read back the map is left as it is.
void CSaveCfg::ApplyReread(const WritePlan& plan) {
    if (plan.rereadFailed) m_valueMap.clear();
    if (!plan.reread) return;
    ResetCropCounters();
    m_valueMap.clear();
    for (const auto& [name, value] : plan.rereadValues) {
        SetValue(name, value);
        TrackCropSetting(name, value);
    }
    // Set after the list, so that the rules' own query replaces whatever the list held under that
    // name.
    if (plan.dataFormatRead) SetValue(m_dataFormatCommand ? wxT("DFMSET") : wxT("DFMADD"), plan.dataFormatValue);
}

// Settles a plan from TakeWritePlan after SendWritePlan has run, whether or not it succeeded. The
// read-back values go in first, then the items are compared with what was written, and last the
// unsettled ones return to the undo list.
void CSaveCfg::FinishWritePlan(WritePlan& plan) {
    AssertUiThread("the items of a save are committed");
    m_saveRunning = false;
    if (!plan.batchesSent) {
        // Nothing was written: the changes wait for the next save, before those
        // made meanwhile.
        m_undo.ReturnItems(plan.taken);
        return;
    }
    // A configuration edited again while it was written stays changed.
    if (m_library)
        for (const auto& [index, record] : plan.libraryRecords)
            if (index < m_library->GetCount() && m_library->EncodeCurrent(index) == record) m_library->CommitValues(index);
    // What the device holds now; changes made meanwhile were shown on the device
    // for the moment, and the crop state follows them again.
    ApplyReread(plan);
    if (plan.reread)
        for (CCmdNameXmlInfo* item : m_undo.GetItems())
            if (item->m_commandName != wxT("CADMRI")) TrackCropSetting(item->m_commandName, item->m_currentValue);
    if (plan.commit) {
        for (size_t i = 0; i < plan.written.size(); ++i) {
            CCmdNameXmlInfo* item = plan.written[i];
            const wxString& value = plan.writtenValues[i];
            // If "5" was written and the item still holds "5", it is committed and forgotten. If
            // it now holds "7", the saved and device values become "5" and the item stays listed
            // for the next save.
            if (item->m_currentValue == value) {
                item->CommitValue(true);
                m_undo.Forget(item);
                continue;
            }
            // Edited while it was written: the device holds what was written, the
            // edit is the next save's.
            item->m_savedValue = item->m_deviceValue = value;
            m_undo.RecordChange(item, false);
            item->RefreshChangedMark();
        }
    }
    // The items of the write are done with, except those refused as unsafe, which
    // the next save refuses again; those edited since are listed already.
    if (plan.clearUndo) {
        m_undo.ReturnItems({plan.refusedItems.begin(), plan.refusedItems.end()});
        return;
    }
    // Without a read back, what the plan took but did not write goes back, for example a region
    // list skipped because of the crop mode.
    std::list<CCmdNameXmlInfo*> open;
    for (CCmdNameXmlInfo* item : plan.taken)
        if (!plan.commit || std::find(plan.written.begin(), plan.written.end(), item) == plan.written.end())
            open.push_back(item);
    m_undo.ReturnItems(open);
}

// Reports a pending change of interface and resets m_linkChange when there is none. interface13 is
// set for a change in either direction, from "13" to "3" as well as from "3" to "13".
bool CSaveCfg::CheckInterfaceChange(bool& interface13) {
    interface13 = false;
    m_linkChange = 0;
    CCmdNameXmlInfo* item = m_pageDescription->FindCommand(wxT("INTERF"));
    if (!item || !item->HasEditableValue() || item->m_currentValue == item->m_savedValue) return false;
    interface13 = item->m_currentValue == wxT("13") || item->m_deviceValue == wxT("13");
    m_linkChange = 1;
    return true;
}

// Serial settings matter only while the open link is itself serial; over another link they can
// change without cutting it, so the answer is false.
bool CSaveCfg::HasSerialSettingChange() const {
    if (!m_connection) return false;
    CRpcBaseSocket* transport = m_connection->Transport();
    if (!transport || !transport->IsOpen() || !transport->Record() ||
        transport->Record()->connectionType != kConnectionSerial)
        return false;
    static const wxChar* const kSerial[] = {wxT("232BAD"), wxT("232PAR"), wxT("232STP"),
                                            wxT("232DAT"), wxT("232FLW"), wxT("232AFL")};
    for (const auto& [name, item] : m_pageDescription->GetAllCommands()) {
        if (!item->HasEditableValue() || item->m_currentValue == item->m_savedValue) continue;
        for (const wxChar* serial : kSerial)
            if (Is(item->m_commandName, serial)) return true;
    }
    return false;
}

// The high bound must be strictly greater: left 100 with right 100 fails, 100 with 101 passes. A
// pair with a missing item passes. The first failing pair returns 0, so the vertical bounds are
// not tested until the horizontal ones are right.
int CSaveCfg::ValidateCropBounds(wxString& message) {
    auto check = [&](const wxChar* lowName, const wxChar* highName) {
        CCmdNameXmlInfo* low = m_pageDescription->FindCommand(lowName);
        CCmdNameXmlInfo* high = m_pageDescription->FindCommand(highName);
        if (!low || !high || LeadingDecimal(low->m_currentValue) < LeadingDecimal(high->m_currentValue)) return true;
        message = wxString::Format(wxT("%s %s %s"), high->GetCaption(),
                                   TranslateText(wxT("ID_ERROR_SAVE_GREATER"), wxString(L"必须大于")),
                                   low->GetCaption());
        m_failures.push_back(message);
        if (high->m_control) high->m_control->SetHot();
        return false;
    };
    if (!check(wxT("CADLEF"), wxT("CADRIG"))) return 0;
    if (!check(wxT("CADTOP"), wxT("CADBOT"))) return 0;
    return 1;
}

// Rebuilds the undo list for a full write: every item with a non-empty current value is listed,
// changed or not, and earlier entries are dropped. The regions and the library have items of their
// own outside the page and are added first.
void CSaveCfg::MarkItemsForWrite() {
    m_undo.Clear();
    if (!m_multiRegionItem.m_currentValue.empty()) m_undo.RecordChange(&m_multiRegionItem, false);
    if (!m_libraryItem.m_currentValue.empty()) m_undo.RecordChange(&m_libraryItem, false);
    for (const auto& [name, item] : m_pageDescription->GetAllCommands())
        if (!item->m_currentValue.empty()) m_undo.RecordChange(item, false);
}
