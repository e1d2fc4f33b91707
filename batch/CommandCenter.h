#pragma once
// The command console's state and device traffic without a window. The
// user-interface thread queues typed commands and flips the display switches; the
// host's device thread (a port console's reader or a configuration window's
// worker) calls PollDevice, which sends one queued command and reads its reply,
// or reads what the device sends unasked. Every log line is kept in three forms
// (as shown, hexadecimal, text) under one lock, and what the view has not shown
// yet waits there for the user-interface thread.
#include "connection/ConsoleSlot.h"
#include "description/Symbologies.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CSaveCfg;
class CCmdNameXmlInfo;
class CQXDeviceDataStream;

class CCommandCenter : public IDeviceConsole {
public:
    static constexpr int32_t kReplyTimeoutMs = 300000;
    static constexpr uint32_t kIncomingWindowMs = 5999;

    CCommandCenter();
    ~CCommandCenter() override;
    CCommandCenter(const CCommandCenter&) = delete;
    CCommandCenter& operator=(const CCommandCenter&) = delete;

    // ------------------------------------------------ set-up (user-interface thread)
    // Keeps the link and looks up the SCNTCT and SCNTCP items.
    void SetCommandObject(CSaveCfg* commandObject);
    CSaveCfg* CommandObject() const { return m_command; }
    // The worker slot that the device console window lends the panel to.
    void SetConsoleSlot(CConsoleSlot* slot) { m_slot = slot; }
    // The code type names of the program's symbology table.
    bool LoadSymbologies() { return m_symbologies.Load(); }
    const CSymbologies& Symbologies() const { return m_symbologies; }
    // Called (from any thread) when lines wait for the view.
    // Set under the log lock, so that once it is cleared no call is under way.
    void SetViewNotifier(std::function<void()> notify) {
        std::lock_guard<std::mutex> lock(m_logLock);
        m_notify = std::move(notify);
    }
    // Whether the panel's window exists; without it nothing is shown.
    void SetWindowAlive(bool alive) { m_windowAlive = alive; }

    // ------------------------------------------------ page slots
    // Enter: not paused, the panel becomes the slot's console. Leave: paused, off
    // the slot; returns once the worker has left the panel (a pending read is
    // aborted). Both discard the transport's pending input first.
    int OnPageEnter();
    int OnPageLeave();
    bool IsPaused() const { return m_paused; }

    // ------------------------------------------------ switches
    std::atomic<bool> hexSend{false}, packing{true}, showTags{false}, expand{false}, hexDisplay{false},
        singleData{false};

    // ------------------------------------------------ user-interface thread
    // Queues the text when a command object with an open transport is set and the
    // text is not empty.
    bool QueueCommand(const wxString& text);
    size_t QueuedCount() const;
    // The view text rebuilt from the hexadecimal or text lines, without tags.
    wxString RebuildView();
    void ClearLog();
    // The lines not yet shown (emptied as they are taken).
    wxString TakePendingView();
    // The shown lines in their order, as UTF-8, written so that a crash leaves an
    // older file whole.
    bool SaveLog(const wxString& path) const;
    std::vector<wxString> ShownLines() const;
    std::vector<wxString> HexLines() const;
    std::vector<wxString> TextLines() const;
    // Empties the queue, leaves the page and forgets the log.
    void Shutdown();

    // ------------------------------------------------ device thread
    int PollDevice() override;
    wxString TakeNextRequest();
    void SendRequest(const wxString& text);
    void PollIncoming();

    // Log writers.
    void ShowRequest(const wxString& text);
    void ShowResponse(const wxString& text, const std::string& bytes);
    void ShowDevicePacket(const std::string& bytes, const std::wstring& characters, bool hasCodeType, int codeType);

private:
    CQXDeviceDataStream* Stream() const;
    void DiscardPendingInput();
    void AppendLine(const wxString& shown, const wxString& hex, const wxString& text);

    CSaveCfg* m_command = nullptr;
    CCmdNameXmlInfo* m_scntct = nullptr;
    CCmdNameXmlInfo* m_scntcp = nullptr;
    CConsoleSlot* m_slot = nullptr;
    CSymbologies m_symbologies;
    std::function<void()> m_notify;
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_windowAlive{true};

    mutable std::mutex m_queueLock;
    std::deque<wxString> m_queue;

    mutable std::mutex m_logLock;
    std::vector<wxString> m_shown, m_hex, m_text;
    wxString m_pendingView;
};
