#pragma once
// The program's registry of devices: the locally attached ones (USB devices and
// serial ports found through the device link library, identified by querying
// them) and the networked ones that discovery reported.
//
// Records are shared: the manager holds one reference, and pages, batch items and
// dialogs that keep a record hold their own, so a record that the manager drops
// (a refresh, a failed probe) stays valid for whoever still uses it.
//
// A networked record the manager has handed out is never changed again: when an
// announcement or a group block changes a known device, the manager puts a new
// version of the record in its place (under its lock) and whoever holds the old
// one keeps reading it, on any thread, without a lock. The new version is found
// through the manager; pages hear of it from the messages that follow the change.
#include "connection/DeviceRecord.h"

#include "devicelink/include/QxDataStream.h"

#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CSaveCfg;

using DeviceRecordList = std::vector<DeviceRecordPtr>;

class CQXDataStreamMnt {
public:
    static constexpr uint32_t kEnumerationCapacity = 256;
    static constexpr int32_t kIdentityTimeoutMs = 4000;
    static constexpr int32_t kQuickProbeTimeoutMs = 500;
    static constexpr uint32_t kSerialDetectTimeoutMs = 100;
    static constexpr const wchar_t* kIdentityQuery = L"@QRYSYS,PDN,PSN,FWV;BASQSY,QSN,QHN,QFW";

    // The program's manager, created on first use (safe from any thread).
    static CQXDataStreamMnt* Instance();

    CQXDataStreamMnt();
    virtual ~CQXDataStreamMnt();
    CQXDataStreamMnt(const CQXDataStreamMnt&) = delete;
    CQXDataStreamMnt& operator=(const CQXDataStreamMnt&) = delete;

    // Drops every local and every networked record.
    void ClearAll();
    // New records for the attached USB devices and the serial ports whose
    // detection found a baud rate; into the manager's own list when `list` is null.
    void EnumerateLocalDevices(DeviceRecordList* list = nullptr);
    // Identifies every local record; those that do not answer are dropped.
    void ProbeLocalDevices();
    // The home page's refresh: enumerates and identifies the local devices on a
    // list of its own and adds those that answered to the manager's list at the
    // end, so that the user-interface thread, which may read the list meanwhile,
    // never meets a record being filled in.
    void RefreshLocalDevices();
    // One serial port; with `retry` further framings are tried (7 data bits, odd
    // and even parity) until one gives the complete identity.
    bool ProbeSerialDevice(DeviceRecord* record, bool retry, int* answered);
    // Capabilities from "@*" (all items accepted) and the identity query; 1 when
    // the identity reply held items. `complete`: the four reader items came.
    int QueryDeviceIdentity(DeviceRecord* record, CSaveCfg* cfg, int* answered, int* complete);
    // Drops local records without a catalogue model.
    void RemoveUnknownDevices();
    // Appends the local records whose serial number is empty or not yet in `list`.
    bool AppendLocalDevices(DeviceRecordList& list);
    // A refresh (the home page's) empties the local list, fills it again on
    // another thread and gives the records their catalogue models at its end:
    // whatever reads the list meanwhile finds it empty or half made. A reader
    // that shows the attached devices or acts on them calls this first; it
    // returns once no refresh runs. The waiting is the refresher's own, installed
    // with SetRefreshWait (it keeps the windows painted and holds the user's
    // input back meanwhile); without one, or off the user-interface thread, it
    // returns at once.
    void WaitForLocalDevices();
    void SetRefreshWait(std::function<void()> wait);
    static void FreeDeviceRecordList(DeviceRecordList& list) { list.clear(); }

    // Merges a networked device. True when it was added (the manager keeps it);
    // false when it was known (a new version of the known record took what
    // changed) or has no catalogue model. *changed: something shown changed.
    bool AddOrUpdateDevice(const DeviceRecordPtr& record, int* changed);
    // A group announcement: a new version of the known device takes its group
    // fields. True when the group-enabled flag changed. Safe on discovery's thread.
    bool RefreshNetworkDevice(const NetDeviceInfo& info);
    // A new version of a networked record the manager holds, changed by `change`,
    // takes that record's place; null, and nothing changed, when the manager does
    // not hold `known` (any more).
    DeviceRecordPtr ReviseNetworkDevice(const DeviceRecordPtr& known,
                                        const std::function<void(DeviceRecord&)>& change);

    // Runs `work` under the lock over the networked records. For the few writes a
    // page makes into records it was handed (group marks written by the group
    // tree), which discovery's thread must not copy half-done; `work` must not
    // call the manager.
    void RunLocked(const std::function<void()>& work);

    bool GetNetworkDevices(DeviceRecordList& list);
    bool GetGroupEnabledDevices(DeviceRecordList& list);
    bool GetAllDevices(DeviceRecordList& list);
    bool FindDevicesMatching(DeviceRecordList& list, const wxString& filter);
    bool FindDevicesBySerial(const wxString& serial, DeviceRecordList& list);
    DeviceRecordPtr FindNetworkDeviceBySerial(const wxString& serial);
    DeviceRecordPtr FindNetworkDeviceByAddress(uint32_t ipv4);
    size_t NetworkDeviceCount();

    // The local list itself, for tests and benchmarks that set it up while no
    // other thread uses the manager; the program reads it through the calls above,
    // which hold its lock.
    DeviceRecordList& LocalDevices() { return m_localDevices; }
    // The local devices the last enumeration and probe found but could not open
    // for want of permission or because another program holds them; rebuilt with
    // the local list and read the same way.
    const std::vector<qxds_error_info>& RefusedOpens() const { return m_refusedOpens; }
    // The pause before an enumeration (500 ms; tests shorten it).
    void SetEnumerationDelayMs(int ms) { m_enumerationDelayMs = ms; }

private:
    void InsertLocked(const DeviceRecordPtr& record);
    // Under the lock: `next` takes the place of `known` in both maps. With
    // `announced` the device is the one at its address from now on.
    void ReplaceLocked(const DeviceRecordPtr& known, const DeviceRecordPtr& next, bool announced);
    // Step shared by a known record found by key or by link: flag and address.
    void UpdateKnownLink(const DeviceRecordPtr& known, const DeviceRecord& fresh, int* changed);
    void TakeOver(const DeviceRecordPtr& known, const DeviceRecord& fresh, int* changed);
    // Keeps the calling thread's last open failure when it is one a user can fix.
    void NoteRefusedOpen();
    // A serial port whose detection was refused: opened once more to learn why.
    void NoteRefusedPort(uint16_t port);

    // Enumerates into `out`; `noteRefused`: remembers the ports whose detection
    // was refused.
    void EnumerateInto(DeviceRecordList& out, bool noteRefused);
    // The records of `list` that answered their identity query.
    DeviceRecordList Probed(const DeviceRecordList& list);

    DeviceRecordList m_localDevices;
    // Guards m_localDevices: a refresh's task replaces it while the
    // user-interface thread may read it. Never held together with m_lock.
    std::mutex m_localLock;
    std::function<void()> m_refreshWait;  // under m_localLock
    std::vector<qxds_error_info> m_refusedOpens;
    std::map<wxString, DeviceRecordPtr> m_byKey;
    std::map<uint32_t, DeviceRecord*> m_byAddress;
    std::mutex m_lock;
    // One enumeration at a time uses the buffers.
    std::mutex m_enumerationLock;
    std::vector<qxds_usb_device> m_usbBuffer;
    std::vector<qxds_serial_port> m_serialBuffer;
    int m_enumerationDelayMs = 500;
};
