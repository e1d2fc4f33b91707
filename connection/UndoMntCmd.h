#pragma once
// The undo list of a command object: the setting items changed since the last
// save, in the order of their first change, each once. A change is previewed on
// the device as a temporary "#" command unless the item forbids it or previews
// are held (the values of a settings file being applied).
//
// The user-interface thread records and removes changes while a device thread
// may be writing: the list is kept under its own lock, read as a copy and handed
// over whole (TakeItems) for a write.
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <list>
#include <mutex>

// A queue of command texts that another thread sends (the image panel's and the
// configuration window's); QueueCommand takes the queue's own lock.
class ICommandQueue {
public:
    virtual ~ICommandQueue() = default;
    virtual void QueueCommand(const wxString& text) = 0;
};

class CUndoMntCmd : public IChangeRecorder {
public:
    CUndoMntCmd() = default;
    ~CUndoMntCmd() override = default;

    // While one lasts, changes are recorded without being tried on the device (the
    // values of a settings file reach the device only with a save the user asks
    // for). Taking a change back still puts the device's own value back, as a
    // previewed change of before may still stand there. User-interface thread.
    class PreviewHold {
    public:
        explicit PreviewHold(CUndoMntCmd& undo) : m_undo(undo) { ++m_undo.m_previewHolds; }
        ~PreviewHold() { --m_undo.m_previewHolds; }
        PreviewHold(const PreviewHold&) = delete;
        PreviewHold& operator=(const PreviewHold&) = delete;

    private:
        CUndoMntCmd& m_undo;
    };
    bool PreviewsHeld() const { return m_previewHolds.load() > 0; }

    void Clear();
    void RecordChange(CCmdNameXmlInfo* item, bool send) override;
    void RemoveChange(CCmdNameXmlInfo* item, bool resend, bool skipWhenUnchanged) override;
    void Forget(CCmdNameXmlInfo* item) override;
    // The list as it stands, emptied: the items a write takes.
    std::list<CCmdNameXmlInfo*> TakeItems();
    // Items of a write that did not happen go back in front of those recorded
    // since, each still once.
    void ReturnItems(const std::list<CCmdNameXmlInfo*>& items);

    // "#" + name + value into the image panel's queue, and into the device
    // window's while the device queue is on (live image runs).
    void SendTemporaryValue(const wxString& name, const wxString& value);
    void SendTemporaryItem(const CCmdNameXmlInfo* item);

    // The values that may be tried on the device; those it refuses are not
    // previewed (the command object refuses what its save would refuse, and what
    // only the save writes in a form of its own).
    void SetPreviewFilter(std::function<bool(const wxString& name, const wxString& value)> accepts) {
        m_previewFilter = std::move(accepts);
    }
    void SetImagePanel(ICommandQueue* panel) { m_imagePanel = panel; }
    void SetDeviceWindow(ICommandQueue* window) { m_deviceWindow = window; }
    void SetDeviceQueueEnabled(bool on) { m_deviceQueueEnabled = on; }

    std::list<CCmdNameXmlInfo*> GetItems() const;
    size_t GetCount() const;
    bool Contains(const CCmdNameXmlInfo* item) const;

private:
    static void TrackCrop(CCmdNameXmlInfo* item);

    mutable std::mutex m_lock;
    std::list<CCmdNameXmlInfo*> m_items;  // not owned; under m_lock
    ICommandQueue* m_imagePanel = nullptr;
    ICommandQueue* m_deviceWindow = nullptr;
    std::atomic<bool> m_deviceQueueEnabled{false};
    std::atomic<int> m_previewHolds{0};
    std::function<bool(const wxString&, const wxString&)> m_previewFilter;
};
