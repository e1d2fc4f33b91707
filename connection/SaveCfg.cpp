// Construction, the connection, sending and the description files of the
// command object.
#include "connection/SaveCfg.h"
#include "connection/TraceMasks.h"

#include "connection/DeviceInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/EventAllCommandMnt.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "platform/Tick.h"

#include <wx/log.h>

#include <cwchar>

namespace {

// The pause before a request, so that a device that has just answered is ready.
constexpr uint32_t kRequestPauseMs = 25;

// Text and suffix in one command line of twice their length; false when both
// are empty.
bool JoinCommandLine(const wchar_t* text, const wchar_t* suffix, std::wstring& line) {
    const size_t width = 2 * (std::wcslen(text) + std::wcslen(suffix));
    if (width < 1) return false;
    line.assign(width, L'\0');
    if (!JoinText(text, suffix, line.data(), width)) return false;
    // The buffer was filled with NULs, so the first one marks the end of the joined text; without
    // this cut, the line's size would still count the padding. For a 6-character text and an empty
    // suffix the buffer is 12 wide and the line shrinks back to what was joined.
    line.resize(std::wcslen(line.c_str()));
    return true;
}

}  // namespace

// The range table and the page description receive this object while it is still being built.
// Members declared after them, the undo list among them, do not exist yet at that point, so those
// constructors may keep the pointer but must not call back through it.
CSaveCfg::CSaveCfg(DeviceRecord* record)
    : m_record(record),
      m_rangeLengths(this),
      m_pageDescription(std::make_unique<CPageMntXmlInfo>(this)),
      m_deviceCommands(std::make_unique<CDeviceCmdNameMntXmlInfo>()) {
    m_multiRegionItem.m_commandName = wxT("CADMRI");
    m_multiRegionItem.m_controlType = wxT("ROI");
    m_libraryItem.m_commandName = wxT("MPCADD");
    m_libraryItem.m_controlType = wxT("MPCADD");
    // A typed value that would end the frame or add commands of its own is not
    // tried on the device either; the save refuses it by name, or writes it in
    // its own form (the data-format rules).
    m_undo.SetPreviewFilter(&CSaveCfg::AcceptsPreviewValue);
}

// The order is set by hand because automatic destruction runs against the declaration order: the
// undo list is declared after the page description and would go first, while setting items still
// have to remove themselves from it. The record holder is declared before the connection, so a
// held record is still there when the connection closes.
CSaveCfg::~CSaveCfg() {
    // The program-wide multi-region model outlives this object: its item must not
    // reach back here.
    if (CCadmriMnt::HasInstance()) CCadmriMnt::Instance().DetachCommandObject(this);
    // Setting items take themselves out of the undo list as they go.
    m_pageDescription.reset();
    m_undo.Clear();
    m_deviceCommands.reset();
    m_connection.reset();  // the connection aborts and closes on its own
    m_events.reset();
}

// ------------------------------------------------------------------ connection

int CSaveCfg::OpenDevice(DeviceRecord* record, int pollingMode) {
    // The stream object is created once and kept even when opening fails, so a later attempt
    // reuses it.
    if (!m_connection) m_connection = std::make_unique<CQXDeviceDataStream>();
    if (!m_record) m_record = record;
    CRpcBaseSocket* transport = m_connection->Transport();
    if (transport && transport->IsOpen()) {
        wxLogTrace(kSaveCfgTrace, wxT("IsOpen true"));
        return 1;
    }
    return m_connection->Open(record, pollingMode);
}

int CSaveCfg::OpenLogPort(DeviceRecord* record) {
    if (!m_connection) m_connection = std::make_unique<CQXDeviceDataStream>();
    if (!m_record) m_record = record;
    CRpcBaseSocket* transport = m_connection->Transport();
    if (transport && transport->IsOpen()) {
        // An already open transport counts as success, and the 1 is stored too, so that
        // GetLogPortResult agrees with what this call returned.
        m_logPortResult = 1;
        return 1;
    }
    m_logPortResult = m_connection->OpenLogPort(record);
    return m_logPortResult;
}

int CSaveCfg::CloseDevice(int delayMs) {
    // Moving the pointer out leaves the member null, which is what makes every later send return
    // at its connection check. The local owner destroys the stream when the function returns,
    // after the transport was closed.
    std::unique_ptr<CQXDeviceDataStream> connection = std::move(m_connection);
    if (!connection) return 1;
    // The abort flag goes up before the optional pause, so the pause lies between the request to
    // stop and the closing of the transport. A delay of 0 or less closes at once.
    connection->SetAbort(true);
    if (CRpcBaseSocket* transport = connection->Transport()) {
        if (delayMs > 0) platform::SleepMs(static_cast<uint32_t>(delayMs));
        transport->Close();
    }
    return 1;
}

int32_t CSaveCfg::SetReadTimeout(int32_t ms) {
    if (!m_connection) return 0;
    const int32_t previous = m_connection->ReadTimeout();
    if (ms > 0) m_connection->SetReadTimeout(ms);
    return previous;
}

int CSaveCfg::GetConnectionType() const { return m_record ? m_record->connectionType : -1; }

// ------------------------------------------------------------------ sending

bool CSaveCfg::ParseReceivedReply(int capacity, int* count, bool* leadingData) {
    uint32_t length = 0;
    const wchar_t* wide = m_connection->BufferToWide(&length);
    // The reply is copied into the object's own text because the parser works on a writable buffer
    // and the item values point into it. Both assignments below end the life of items returned by
    // an earlier call.
    m_replyText.assign(wide, length);
    m_replyItems.assign(static_cast<size_t>(capacity), ReplyItem{});
    return ParseReply(m_replyText.data(), static_cast<int>(length), m_replyItems.data(), capacity, count,
                      leadingData);
}

const ReplyItem* CSaveCfg::SendFramed(const std::wstring& line, int* count, bool* gotReply, bool checkAll,
                                      bool pause, bool* leadingData) {
    m_sendBuffer.clear();
    m_sendBuffer.reserve(line.size() + 100);
    const wchar_t* lines[1] = {line.c_str()};
    if (!BuildCommandFrame(lines, 1, m_sendBuffer)) return nullptr;
    if (pause) platform::SleepMs(kRequestPauseMs);
    if (!m_connection->WriteCommand(m_sendBuffer.c_str(), static_cast<int>(m_sendBuffer.size()), true)) return nullptr;
    if (!m_connection->WaitReply(0)) return nullptr;
    // A decode that followed the answer in the same read is the pushed data's.
    m_connection->KeepBytesAfterReply();
    // Set as soon as an answer has arrived and before it is parsed, so a null result with this
    // flag true means that the device did answer, but the reply was unparsable or, with the check
    // on, an item was refused.
    if (gotReply) *gotReply = true;
    int n = 0;
    if (!ParseReceivedReply(kReplyItemCapacity, &n, leadingData)) return nullptr;
    if (count) *count = n;
    if (!checkAll) return m_replyItems.data();
    // With the check on, one refused item fails the whole request: of three items with the second
    // not ACK, its name is added to the failure list, the count becomes 0 and null is returned.
    // The verdict looks at the whole list, so it must be emptied before this function is entered;
    // an old entry would fail a good reply.
    for (int i = 0; i < n; ++i)
        if (m_replyItems[static_cast<size_t>(i)].status != frames::kACK)
            m_failures.emplace_back(m_replyItems[static_cast<size_t>(i)].name);
    if (m_failures.empty()) return m_replyItems.data();
    if (count) *count = 0;
    return nullptr;
}

const ReplyItem* CSaveCfg::SendCommand(const wchar_t* text, const wchar_t* suffix, int* count, bool* gotReply,
                                       bool checkAll) {
    if (gotReply) *gotReply = false;
    if (!suffix || !text || !m_connection) return nullptr;
    // This lock ends with the call, while the returned items still point into shared buffers. A
    // caller that shares the object between threads therefore holds ExchangeLock itself until it
    // has read them; the mutex is recursive, so locking it again here does not block that thread.
    std::lock_guard<std::recursive_mutex> exchange(ExchangeLock());
    m_failures.clear();
    std::wstring line;
    if (!JoinCommandLine(text, suffix, line)) return nullptr;
    return SendFramed(line, count, gotReply, checkAll, true, nullptr);
}

bool CSaveCfg::SendCommand(const wxString& text, const wxString& suffix, std::vector<CommandReplyItem>& items,
                           bool check) {
    items.clear();
    int n = 0;
    bool got = false;
    const ReplyItem* reply = SendCommand(text.wc_str(), suffix.wc_str(), &n, &got, check);
    if (!reply) return false;
    // The items are copied into strings of their own, so unlike the raw reply items they survive
    // the next request. A missing value becomes an empty text.
    for (int i = 0; i < n; ++i)
        items.push_back({wxString(reply[i].name), static_cast<unsigned char>(reply[i].status),
                         wxString(reply[i].value ? reply[i].value : L"")});
    return true;
}

bool CSaveCfg::QueryValue(const wxString& command, const wxString& suffix, wxString& value, bool* gotReply,
                          const wxString& prefix, bool checkAll) {
    int n = 0;
    const wxString text = prefix + command;
    const ReplyItem* items = SendCommand(text.wc_str(), suffix.wc_str(), &n, gotReply, checkAll);
    if (!items) return false;
    for (int i = 0; i < n; ++i) {
        // The item's name is searched for in the command, not the other way round, so a command
        // holding more than the bare name still matches. The prefix is left out of the comparison.
        // A matching item that is not ACK is passed over and a later one may still supply the
        // value; when none does, the value stays as the caller had it.
        if (items[i].status == frames::kACK && command.Contains(items[i].name)) {
            value = items[i].value ? items[i].value : L"";
            return true;
        }
    }
    return false;
}

bool CSaveCfg::QueryValue(const wxString& command, const wxString& suffix, wxString& value, const wxString& prefix) {
    // Runs without the check-all flag, so a refused item among several neither fails the query nor
    // enters the failure list.
    bool got = false;
    return QueryValue(command, suffix, value, &got, prefix, false);
}

int8_t CSaveCfg::QueryValueStatus(const wxString& command, wxString& value, bool* gotReply, const wxString& prefix) {
    int n = 0;
    const wxString text = prefix + command;
    const ReplyItem* items = SendCommand(text.wc_str(), L"", &n, gotReply, false);
    if (!items) return -1;
    for (int i = 0; i < n; ++i) {
        if (!command.Contains(items[i].name)) continue;
        // The first item named in the command decides, unlike in QueryValue: for a refused item
        // followed by an ACK item of the same name this returns 1, where QueryValue would go on to
        // the second. The value is written only together with 0.
        if (items[i].status != frames::kACK) return 1;
        value = items[i].value ? items[i].value : L"";
        return 0;
    }
    return -1;
}

bool CSaveCfg::QueryTemporaryValue(const wxString& name, const wxString& suffix, wxString& value) {
    std::vector<wxString> refused;
    // The check comes before anything is sent. A refusal is appended to the failure list and
    // leaves earlier entries there, whereas a request that gets through starts with an empty list.
    if (RefuseUnsafeCommand(name, suffix, refused)) {
        m_failures.insert(m_failures.end(), refused.begin(), refused.end());
        return false;
    }
    int n = 0;
    bool got = false;
    const wxString text = wxT("#") + name;
    const ReplyItem* items = SendCommand(text.wc_str(), suffix.wc_str(), &n, &got, true);
    if (!items) return false;
    for (int i = 0; i < n; ++i) {
        // The name must match exactly here, and it is compared without the "#" that was put in
        // front for sending.
        if (items[i].status == frames::kACK && name == items[i].name) {
            value = items[i].value ? items[i].value : L"";
            return true;
        }
    }
    return false;
}

const ReplyItem* CSaveCfg::QueryNameAndSerial(int* count) {
    if (!m_connection) return nullptr;
    m_failures.clear();
    bool leading = false;
    const ReplyItem* items = SendFramed(L"QRYPDN,PSN;BASQSN,QHN", count, nullptr, false, false, &leading);
    // The count may already be filled in when the reply is rejected for its leading bytes, so
    // callers test the pointer before they use the count.
    return leading ? nullptr : items;
}

ReplyItem* CSaveCfg::ParseItemsFromText(wchar_t* body, int* count, bool checkStatus) {
    if (count) *count = 0;
    if (!body) return nullptr;
    // The parentheses zero-initialise the items. The array is allocated with new[], so the caller
    // must release it with delete[]; when nothing was parsed it is released here.
    auto* items = new ReplyItem[kReplyItemCapacity]();
    int n = 0;
    ParseReplyItems(body, items, kReplyItemCapacity, &n, checkStatus);
    if (n <= 0) {
        delete[] items;
        return nullptr;
    }
    if (count) *count = n;
    return items;
}

// Does not judge the items: the failure list is left untouched and a refused item is returned like
// any other, so the caller checks each status itself.
const ReplyItem* CSaveCfg::SendCommandWithData(const wchar_t* text, const wchar_t* suffix, PacketList* before,
                                               PacketList* after, int* count, bool* gotReply, int32_t timeoutMs) {
    if (gotReply) *gotReply = false;
    if (!suffix || !text || !m_connection) return nullptr;
    std::lock_guard<std::recursive_mutex> exchange(ExchangeLock());
    std::wstring line;
    if (!JoinCommandLine(text, suffix, line)) return nullptr;
    m_sendBuffer.clear();
    const wchar_t* lines[1] = {line.c_str()};
    if (!BuildCommandFrame(lines, 1, m_sendBuffer)) return nullptr;
    if (!m_connection->WriteCommand(m_sendBuffer.c_str(), static_cast<int>(m_sendBuffer.size()), false)) return nullptr;

    const int32_t previous = m_connection->ReadTimeout();
    if (timeoutMs > 0) m_connection->SetReadTimeout(timeoutMs);
    const int read = m_connection->ReadReply(0, before, false, true);
    // The old time-out is put back before the result is looked at, so a failed read does not leave
    // the temporary one in force.
    if (timeoutMs > 0) m_connection->SetReadTimeout(previous);
    if (!read) return nullptr;
    if (gotReply) *gotReply = true;

    const uint8_t* bytes = m_connection->ReceivedBytes();
    const uint32_t length = m_connection->ReceivedLength();
    int start = -1, end = -1;
    // The start is the reply's first byte and the end is one past its last. With 100 bytes
    // received, start 10 and end 60, the leading part has 10 bytes, the reply 50 and the trailing
    // part 40.
    if (!CQXDeviceDataStream::FindReplyBounds(bytes, length, &start, &end)) return nullptr;
    // The reply is copied out before the pushed data around it is handed over.
    const std::string reply(reinterpret_cast<const char*>(bytes) + start, static_cast<size_t>(end - start));
    const std::string trailing(reinterpret_cast<const char*>(bytes) + end, length - static_cast<uint32_t>(end));
    const std::string leading(reinterpret_cast<const char*>(bytes), static_cast<size_t>(start));
    // True from the start when the read above already left packets in the list, and true for the
    // trailing bytes once leading ones have been handed over.
    bool keep = before && !before->empty();
    if (!leading.empty()) {
        m_connection->HandlePushedData(reinterpret_cast<const uint8_t*>(leading.data()),
                                       static_cast<uint32_t>(leading.size()), keep, m_pushedDataMode, before);
        keep = true;
    }
    if (!trailing.empty())
        m_connection->HandlePushedData(reinterpret_cast<const uint8_t*>(trailing.data()),
                                       static_cast<uint32_t>(trailing.size()), keep, m_pushedDataMode, after);

    uint32_t wideLength = 0;
    const wchar_t* wide = m_connection->BytesToWide(reinterpret_cast<const uint8_t*>(reply.data()),
                                                    static_cast<uint32_t>(reply.size()), &wideLength);
    m_replyText.assign(wide, wideLength);
    m_replyItems.assign(kReplyItemCapacity, ReplyItem{});
    int n = 0;
    if (!ParseReply(m_replyText.data(), static_cast<int>(wideLength), m_replyItems.data(), kReplyItemCapacity, &n,
                    nullptr))
        return nullptr;
    if (count) *count = n;
    return m_replyItems.data();
}

// ------------------------------------------------------------------ description files

wxString CSaveCfg::GetDeviceTypeName() const {
    // A record takes precedence over the offline model, whether or not the object is marked
    // online; without either the name is empty.
    if (m_record) return m_record->productName;
    if (m_offlineModel) return m_offlineModel->m_name;
    return wxString();
}

bool CSaveCfg::IsRfidDevice() const {
    if (!m_record) return false;
    // The connection type chooses which field of the record is consulted; the other one is
    // ignored.
    if (m_record->connectionType == kConnectionNetwork) return m_record->netInfo.rfid != 0;
    return m_record->rfidReader != 0;
}

wxString CSaveCfg::GetDeviceSerialNumber() const { return m_record ? m_record->serialNumber : wxString(); }

wxString CSaveCfg::GetPageInfoFileName() const {
    // This test comes first, so such a device gets the smoke description even when it also has an
    // RFID reader. The name is upper-cased so that its spelling in the record does not matter.
    if (GetDeviceTypeName().Upper().Contains(wxT("VZ470"))) return wxT("pageinfo_smoke.xml");
    if (IsRfidDevice()) return wxT("pageinfo_rfid.xml");
    return wxT("pageinfo.xml");
}

bool CSaveCfg::LoadEventDescriptions() {
    // The old table is destroyed before the new one is loaded, so pointers obtained earlier from
    // GetEventTable become invalid, and the new table stays in place even when loading fails.
    m_events = std::make_unique<CEventAllCommandMnt>();
    const bool smoke = GetDeviceTypeName().Upper().Contains(wxT("VZ470"));
    return m_events->Load(smoke ? wxT("Event_smoke.xml") : wxT("Event.xml"));
}

bool CSaveCfg::PageHasVisibleItems(const wxString& pageName) const {
    CPageXmlInfo* page = m_pageDescription ? m_pageDescription->FindPage(pageName) : nullptr;
    return page && !page->IsEmpty();
}

wxString CSaveCfg::GetSelectedTag() const { return m_tagList ? m_tagList->GetSelectedEpc() : wxString(); }

CDeviceInfo* CSaveCfg::CurrentModel() const {
    // The online flag alone decides: an online object without a record yields null and does not
    // fall back to the offline model.
    if (m_online) return m_record ? m_record->catalogueModel : nullptr;
    return m_offlineModel;
}

bool CSaveCfg::GetAimingGeometry(int& imageWidth, int& imageHeight, int& aimX, int& aimY) const {
    // When offline, the four outputs keep whatever the caller put in them.
    if (!IsOnline()) return false;
    imageWidth = static_cast<int>(m_imageWidth);
    imageHeight = static_cast<int>(m_imageHeight);
    aimX = m_aimX;
    aimY = m_aimY;
    return true;
}

bool CSaveCfg::IsLibraryManaged(const wxString& name) { return m_library && m_library->IsLibraryManaged(name); }

void CSaveCfg::ApplyLibraryChange(CCmdNameXmlInfo& item) {
    if (m_library) m_library->ApplyLibraryChange(item);
}

// ------------------------------------------------------------------ pending wait

bool CSaveCfg::RunPendingWait() {
    // The acquire load pairs with the release store in SetPendingWait, so what the dialog wrote
    // before it stored itself is visible to this thread.
    IPendingWait* wait = m_pendingWait.load(std::memory_order_acquire);
    if (!wait) return false;
    // A wait without a task ends with this 0 as its result.
    wait->SetResult(0);
    if (wait->HasTask()) wait->SetResult(wait->RunTask());
    // The slot is emptied before the dialog learns it is done: once done, the
    // dialog may end and go away, and the slot must not point at it then.
    m_pendingWait.compare_exchange_strong(wait, nullptr, std::memory_order_acq_rel);
    wait->SetDone();
    return true;
}

void CSaveCfg::SetPushedDataMode(int32_t mode) {
    // Kept on the object as well, because SendCommandWithData passes it along with the bytes found
    // around a reply.
    m_pushedDataMode = mode;
    if (m_connection) m_connection->SetPushedDataMode(mode);
}
