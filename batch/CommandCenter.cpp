/*
 * Sends queued commands to the device and logs requests, responses and the device's own packets.
 * PollDevice takes the oldest command from the queue and exchanges it, or reads incoming packets
 * when it gets none. What is to be shown passes through AppendLine, which fills three parallel
 * lists and a pending text that TakePendingView empties. The queue and the log have separate
 * mutexes, and m_paused stops both the taking of commands and the reading of packets.
 * SetCommandObject must be called before any exchange, since the stream is reached through that
 * object.
 */
#include "batch/CommandCenter.h"

#include "batch/ConsoleText.h"
#include "connection/ReplyFrames.h"
#include "connection/SaveCfg.h"
#include "description/PageMntXmlInfo.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Tick.h"

namespace {

const wxString kCrLf = wxT("\r\n");

wxString ItemValue(const CCmdNameXmlInfo* item) { return item ? item->GetValueByKind(2) : wxString(); }

}  // namespace

CCommandCenter::CCommandCenter() = default;

// Shutdown may go through OnPageLeave, which asks the command object for its stream, so that
// object must still exist here or have been replaced by null.
CCommandCenter::~CCommandCenter() { Shutdown(); }

void CCommandCenter::SetCommandObject(CSaveCfg* commandObject) {
    m_command = commandObject;
    // Reset first, so that an object without a page description does not leave pointers into the
    // previous one's.
    m_scntct = m_scntcp = nullptr;
    if (!commandObject) return;
    if (CPageMntXmlInfo* pages = commandObject->GetPageDescription()) {
        m_scntct = pages->FindCommand(wxT("SCNTCT"));
        m_scntcp = pages->FindCommand(wxT("SCNTCP"));
    }
}

CQXDeviceDataStream* CCommandCenter::Stream() const { return m_command ? m_command->Connection() : nullptr; }

void CCommandCenter::DiscardPendingInput() {
    CQXDeviceDataStream* stream = Stream();
    if (stream && stream->Transport() && stream->Transport()->IsOpen()) stream->Transport()->Clean(0);
}

int CCommandCenter::OnPageEnter() {
    // Leftover input is dropped before the console attaches, so it does not turn up as fresh
    // packets. m_paused is cleared before Attach so that work started by it is not turned away.
    DiscardPendingInput();
    m_paused = false;
    if (m_slot) m_slot->Attach(this);
    return 1;
}

int CCommandCenter::OnPageLeave() {
    m_paused = true;
    if (m_slot) {
        // A reply may be awaited for minutes: the stream's abort flag ends that
        // read, and is lifted again once the worker has left, since the
        // configuration window goes on using the same connection.
        CQXDeviceDataStream* stream = Stream();
        // The callback captures this local by reference, so it must not run after Detach has
        // returned. The flag records whether the abort was really set, and only then is it lifted.
        bool aborted = false;
        m_slot->Detach(this, [&] {
            if (stream) {
                stream->SetAbort(true);
                aborted = true;
            }
        });
        if (aborted) stream->SetAbort(false);
    }
    // Done after Detach, so that what came in for the ended read does not stay behind on the
    // shared connection.
    DiscardPendingInput();
    return 1;
}

// True means queued, not sent. Empty text is refused because TakeNextRequest uses an empty string
// to say that there is nothing to send.
bool CCommandCenter::QueueCommand(const wxString& text) {
    CQXDeviceDataStream* stream = Stream();
    if (!stream || !stream->Transport() || !stream->Transport()->IsOpen() || text.empty()) return false;
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.push_back(text);
    return true;
}

size_t CCommandCenter::QueuedCount() const {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.size();
}

// Handles one command per call. Incoming packets are read only when no command is waiting, so a
// filled queue puts them off.
int CCommandCenter::PollDevice() {
    const wxString request = TakeNextRequest();
    if (!request.empty()) SendRequest(request);
    else PollIncoming();
    return 1;
}

wxString CCommandCenter::TakeNextRequest() {
    // Queued commands stay in place during a pause and go out after the next OnPageEnter, unless
    // Shutdown clears them.
    if (m_paused) return wxString();
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (m_queue.empty()) return wxString();
    wxString text = m_queue.front();
    m_queue.pop_front();
    return text;
}

void CCommandCenter::SendRequest(const wxString& typed) {
    CQXDeviceDataStream* stream = Stream();
    if (!m_command || !stream || typed.empty()) return;
    bool awaitReply = true;
    wxString text = typed;
    // The options are copied once, so a change made while the reply is awaited cannot, for
    // example, frame the command one way and read its reply another.
    const bool hex = hexSend, packed = packing, expanded = expand;
    if (hex) {
        // Without both command items the check cannot be made, and a reply is awaited. The check
        // works on the typed hex text, so it comes before the conversion.
        if (m_scntct && m_scntcp) {
            const wxString ct = ItemValue(m_scntct), cp = ItemValue(m_scntcp);
            if (IsNoReplyCommand(typed, &ct, &cp)) awaitReply = false;
        }
        text = HexCommandToText(typed);
    }
    wxString sent = text;
    if (packed) {
        std::wstring frame;
        BuildSingleCommandFrame(text.wc_str(), frame);
        sent = wxString(frame);
    }
    // Logged before writing, so the request stands ahead of its response and shows up even when
    // the write fails. The frame is visible only with both expand and packing on.
    ShowRequest(expanded && packed ? sent : text);

    bool written = false;
    if (hex) {
        std::vector<uint8_t> bytes;
        bytes.reserve(sent.length());
        // In hex mode each character stands for one byte and only its low eight bits go out; text
        // mode hands the wide string to WriteCommand instead.
        for (wxUniChar c : sent) bytes.push_back(static_cast<uint8_t>(c.GetValue() & 0xFF));
        written = stream->WriteChunked(bytes.data(), static_cast<uint32_t>(bytes.size()), true) != 0;
    } else {
        const std::wstring wide = sent.ToStdWstring();
        written = stream->WriteCommand(wide.c_str(), static_cast<int>(wide.size()), true) != 0;
    }
    // A command that gets no reply must leave here, or the worker would sit out the whole of
    // kReplyTimeoutMs.
    if (!written || !awaitReply) return;

    PacketList packets;
    if (!stream->ReadReply(kReplyTimeoutMs, &packets, true, packed)) return;
    // Device packets that arrived along with the reply are logged ahead of it, without a code
    // type.
    for (const DecodeResult* packet : packets) {
        if (packet) ShowDevicePacket(std::string(packet->dataBytes.begin(), packet->dataBytes.end()), packet->dataText,
                                     false, 0);
    }
    std::string bytes(reinterpret_cast<const char*>(stream->ReceivedBytes()), stream->ReceivedLength());
    uint32_t count = 0;
    const wchar_t* wide = stream->BytesToWide(stream->ReceivedBytes(), stream->ReceivedLength(), &count);
    wxString reply = wide ? wxString(wide, count) : wxString();
    if (!expanded) StripReplyFrame(reply, bytes);
    ShowResponse(reply, bytes);
}

void CCommandCenter::PollIncoming() {
    CQXDeviceDataStream* stream = Stream();
    if (!m_command || !stream || m_paused) return;
    // Holds copies, so nothing depends on the DecodeResult pointers after the round that delivered
    // them.
    struct Packet {
        std::string bytes;
        std::wstring characters;
        bool hasCodeType = false;
        int codeType = 0;
    };
    std::vector<Packet> collected;
    const uint32_t start = platform::GetTickMs();
    for (;;) {
        const int got = stream->ReadIncoming();
        if (got == 0) break;
        // With the window gone, the packets collected so far are dropped and the pause keeps later
        // polls from reading.
        if (!m_windowAlive) {
            m_paused = true;
            return;
        }
        int single = 0;
        uint8_t kind = 0;
        uint32_t count = 0;
        PacketList packets;
        stream->TakeResultPackets(singleData, &single, &kind, &count, &packets, false);
        // A block of single-data packets gives the code of each with its own type.
        for (const DecodeResult* packet : packets) {
            if (!packet) continue;
            // Without single data the block's kind is stored, but hasCodeType is then false and
            // ShowDevicePacket does not use it.
            collected.push_back({std::string(packet->dataBytes.begin(), packet->dataBytes.end()), packet->dataText,
                                 single != 0, single != 0 ? packet->symbologyId : int(kind)});
        }
        if (m_paused) return;
        // The time is checked after the packets are taken, so a block already read is kept. The
        // limit makes a device that sends without pause still get its packets shown.
        if (got == 2 || platform::GetTickMs() - start > kIncomingWindowMs) break;
    }
    for (const Packet& p : collected) ShowDevicePacket(p.bytes, p.characters, p.hasCodeType, p.codeType);
}

// The lists grow together under one lock, so an index means the same entry in all three. m_notify
// runs with m_logLock held: it must not call back into TakePendingView, RebuildView or another
// method that takes this lock, or the thread blocks itself.
void CCommandCenter::AppendLine(const wxString& shown, const wxString& hex, const wxString& text) {
    {
        std::lock_guard<std::mutex> lock(m_logLock);
        m_shown.push_back(shown);
        m_hex.push_back(hex);
        m_text.push_back(text);
        m_pendingView += shown;
        if (m_notify) m_notify();
    }
}

void CCommandCenter::ShowRequest(const wxString& text) {
    const std::string oem = platform::WideToCodePage(text.ToStdWstring(), platform::OemCodePage());
    const wxString hex = HexBytesText(oem) + kCrLf;
    const wxString plain = ExpandControlChars(text) + kCrLf;
    const wxString tag = showTags ? wxT("Request: ") : wxT("");
    AppendLine(tag + (hexDisplay ? hex : plain), hex, plain);
}

void CCommandCenter::ShowResponse(const wxString& text, const std::string& bytes) {
    // The page can be left or the window closed while the reply is awaited; such a late response
    // is not logged.
    if (!m_windowAlive || m_paused) return;
    const wxString hex = HexBytesText(bytes) + kCrLf;
    const wxString plain = ExpandControlChars(text) + kCrLf;
    const wxString tag = showTags ? wxT("Response: ") : wxT("");
    AppendLine(tag + (hexDisplay ? hex : plain), hex, plain);
}

void CCommandCenter::ShowDevicePacket(const std::string& bytes, const std::wstring& characters, bool hasCodeType,
                                      int codeType) {
    // The code name is a line of its own ahead of the data, so one log entry can span two lines.
    const wxString name = hasCodeType ? m_symbologies.GetName(codeType) + kCrLf : wxString();
    const wxString hex = name + HexBytesText(bytes) + kCrLf;
    const wxString plain = name + DevicePacketText(characters) + kCrLf;
    const wxString tag = showTags ? wxT("Device: ") : wxT("");
    AppendLine(tag + (hexDisplay ? hex : plain), hex, plain);
}

wxString CCommandCenter::RebuildView() {
    std::lock_guard<std::mutex> lock(m_logLock);
    // The rebuilt view already contains the pending lines; left in place, they would be added a
    // second time by the next TakePendingView.
    m_pendingView.clear();
    wxString view;
    for (const wxString& line : hexDisplay ? m_hex : m_text) view += line;
    return view;
}

void CCommandCenter::ClearLog() {
    std::lock_guard<std::mutex> lock(m_logLock);
    m_shown.clear();
    m_hex.clear();
    m_text.clear();
    m_pendingView.clear();
}

wxString CCommandCenter::TakePendingView() {
    std::lock_guard<std::mutex> lock(m_logLock);
    wxString pending;
    // The swap empties the pending text under the lock, so each piece is handed out once.
    pending.swap(m_pendingView);
    return pending;
}

bool CCommandCenter::SaveLog(const wxString& path) const {
    std::string content;
    {
        std::lock_guard<std::mutex> lock(m_logLock);
        // Saves the lines as they were first shown, with the tags and display mode of that moment.
        // The lock covers only the copying, so logging does not wait for the disk.
        for (const wxString& line : m_shown) content += line.ToStdString(wxConvUTF8);
    }
    return platform::WriteFileAtomically(path.ToStdString(wxConvFile), content);
}

std::vector<wxString> CCommandCenter::ShownLines() const {
    std::lock_guard<std::mutex> lock(m_logLock);
    return m_shown;
}
std::vector<wxString> CCommandCenter::HexLines() const {
    std::lock_guard<std::mutex> lock(m_logLock);
    return m_hex;
}
std::vector<wxString> CCommandCenter::TextLines() const {
    std::lock_guard<std::mutex> lock(m_logLock);
    return m_text;
}

void CCommandCenter::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Emptied before the page is left, so the worker finds no further command to start.
        m_queue.clear();
    }
    if (!m_paused || (m_slot && m_slot->HasConsole())) OnPageLeave();
    // Cleared after the detaching, so that lines logged by the worker's last exchange go as well.
    ClearLog();
    m_symbologies = CSymbologies();
}
