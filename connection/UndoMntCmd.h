#pragma once
// The undo list of a command object: the setting items changed since the last
// save, in the order of their first change, each once. A change is previewed on
// the device as a temporary "#" command unless the item forbids it.
#include "pages/ModelInterfaces.h"

#include <wx/string.h>

#include <atomic>
#include <list>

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

    void Clear() { m_items.clear(); }
    void RecordChange(CCmdNameXmlInfo* item, bool send) override;
    void RemoveChange(CCmdNameXmlInfo* item, bool resend, bool skipWhenUnchanged) override;
    void Forget(CCmdNameXmlInfo* item) override { m_items.remove(item); }

    // "#" + name + value into the image panel's queue, and into the device
    // window's while the device queue is on (live image runs).
    void SendTemporaryValue(const wxString& name, const wxString& value);
    void SendTemporaryItem(const CCmdNameXmlInfo* item);

    void SetImagePanel(ICommandQueue* panel) { m_imagePanel = panel; }
    void SetDeviceWindow(ICommandQueue* window) { m_deviceWindow = window; }
    void SetDeviceQueueEnabled(bool on) { m_deviceQueueEnabled = on; }

    const std::list<CCmdNameXmlInfo*>& GetItems() const { return m_items; }
    size_t GetCount() const { return m_items.size(); }
    bool Contains(const CCmdNameXmlInfo* item) const;

private:
    static void TrackCrop(CCmdNameXmlInfo* item);

    std::list<CCmdNameXmlInfo*> m_items;  // not owned
    ICommandQueue* m_imagePanel = nullptr;
    ICommandQueue* m_deviceWindow = nullptr;
    std::atomic<bool> m_deviceQueueEnabled{false};
};
