#pragma once
// The per-device command object: everything that talks to one device in the
// command language goes through one CSaveCfg. It owns the open connection, the
// page description and device command records of the device, the buffers in which
// requests are built and replies parsed, the failure list that callers show, the
// value maps used when settings are read, saved and loaded, the undo list and the
// imaging geometry the device reports.
//
// Not locked: one thread at a time uses an object (the configuration window's
// worker or wait-dialog thread, a job's pool thread). Reply items returned by one
// call point into the object's buffers and are valid until the next call.
#include "connection/CommandObjectPeers.h"
#include "connection/ConfigurationLibrary.h"
#include "connection/ConsoleSlot.h"
#include "connection/DeviceRecord.h"
#include "connection/PendingWait.h"
#include "connection/QXDeviceDataStream.h"
#include "connection/ReplyFrames.h"
#include "connection/UndoMntCmd.h"
#include "description/CadmriMnt.h"
#include "description/CmdGetRangeLenMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/ModelInterfaces.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CDeviceInfo;
class CDeviceCmdNameMntXmlInfo;
class CEventAllCommandMnt;
class CPageMntXmlInfo;
class wxXmlDocument;

struct CropPoint {
    int x = 0, y = 0;
};
struct CropRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class CSaveCfg : public ICommandObject, public ICropModeSource {
public:
    using ValueMap = std::map<wxString, wxString>;

    static constexpr int kReplyItemCapacity = 1024;
    static constexpr int kDefaultBufferSize = 300;
    static constexpr int kInitialLineWidth = 40960;
    static constexpr int32_t kBatchReplyTimeoutMs = 2000;

    explicit CSaveCfg(DeviceRecord* record = nullptr);
    ~CSaveCfg() override;
    CSaveCfg(const CSaveCfg&) = delete;
    CSaveCfg& operator=(const CSaveCfg&) = delete;

    // ---------------------------------------------------------------- connection
    // 1 when the transport is already open (nothing reopened); else the
    // connection's Open result (0 on failure). The record becomes the object's
    // device when it has none yet.
    int OpenDevice(DeviceRecord* record, int pollingMode);
    // The network device's log port; the result is kept as the log-port result.
    int OpenLogPort(DeviceRecord* record);
    // Detaches the connection first, so that later calls fail at once; always 1.
    int CloseDevice(int delayMs);
    // Previous per-read time-out; `ms` <= 0 changes nothing; 0 without connection.
    int32_t SetReadTimeout(int32_t ms);
    // 0 USB, 1 serial, 2 network; -1 without a record.
    int GetConnectionType() const;

    // ---------------------------------------------------------------- sending
    // Frames text + suffix as one request, writes it and parses the reply. Null
    // for a null text or suffix, no connection, a failed write, no reply or an
    // unparsable reply; with `checkAll` also when an item is not ACK (their names
    // are in the failure list and the count is 0). The failure list is cleared
    // first.
    const ReplyItem* SendCommand(const wchar_t* text, const wchar_t* suffix, int* count, bool* gotReply,
                                 bool checkAll);
    // The value of the first ACK item whose name occurs in the command text.
    bool QueryValue(const wxString& command, const wxString& suffix, wxString& value, bool* gotReply,
                    const wxString& prefix, bool checkAll);
    // 0 with the value when the first item named in the command is ACK, 1 for any
    // other status, -1 when no item matches or no reply came.
    int8_t QueryValueStatus(const wxString& command, wxString& value, bool* gotReply, const wxString& prefix);
    // "#" + name + suffix with the check-all flag; the value of the ACK item `name`.
    // One setting: a name or value that does not fit a frame whole is not sent
    // (false, the reason in the failure list).
    bool QueryTemporaryValue(const wxString& name, const wxString& suffix, wxString& value);
    // The identity request "QRYPDN,PSN;BASQSN,QHN"; null also when bytes came
    // before the reply.
    const ReplyItem* QueryNameAndSerial(int* count);
    // A new array of 1024 items parsed from a reply body (no header); null when it
    // holds none. The caller frees the array; `body` must outlive the items.
    ReplyItem* ParseItemsFromText(wchar_t* body, int* count, bool checkStatus);
    // For replies that arrive between pushed data: bytes before the reply go to the
    // pushed-data handler with `before`, bytes after it with `after`.
    const ReplyItem* SendCommandWithData(const wchar_t* text, const wchar_t* suffix, PacketList* before,
                                         PacketList* after, int* count, bool* gotReply, int32_t timeoutMs);

    // ---------------------------------------------------------------- description files
    wxString GetPageInfoFileName() const;
    bool LoadEventDescriptions();
    wxString GetDeviceSerialNumber() const;
    wxString GetSetupCommand() const { return m_setupCommand; }
    bool PageHasVisibleItems(const wxString& pageName) const;
    wxString GetSelectedTag() const;

    // ---------------------------------------------------------------- reading
    // "@*", "@&", "@^", "@BUFQRY" and the data-format queries; 1 on success.
    int ReadDeviceSettings();
    void SetPendingValues(const std::vector<std::pair<wxString, wxString>>& values);
    bool CollectItemValues(ValueMap& values);
    // The value map into the setting items as values read from the device.
    int32_t ApplyValueMapToItems(bool ownValues, int32_t* status);
    // The value map into the setting items as values the user chose, so that they
    // show as changes to be written; none of them is tried on the device.
    int32_t ApplyLoadedValuesToItems();

    // ---------------------------------------------------------------- writing
    // One write of the changed settings: the write list built from the undo list,
    // with the items and the values it writes, and what the exchange did.
    struct WritePlan {
        std::list<CCmdNameXmlInfo*> taken;  // the undo list handed over (TakeWritePlan)
        std::vector<wxString> writeList;
        std::vector<CCmdNameXmlInfo*> temporary;  // "RADIO#" items, sent one by one
        std::vector<wxString> temporaryValues;
        std::vector<CCmdNameXmlInfo*> written;    // committed after a successful write
        std::vector<wxString> writtenValues;
        std::vector<std::pair<int, wxString>> libraryRecords;  // configurations written
        std::vector<wxString> refused;
        // Items whose value was refused as unsafe: never written, still changed.
        std::vector<CCmdNameXmlInfo*> refusedItems;
        // Values of a settings file that no item took, sent before the write list.
        std::vector<wxString> fileOnly;
        int lineWidth = kInitialLineWidth;
        bool keyboard = false;
        int32_t linkChange = 0;
        bool usbChange = false;     // BOCUSB changed on a USB device without INTERF
        bool serialChange = false;  // a serial setting of a serial link changed
        // What the exchange did.
        bool batchesSent = false;
        bool commit = false;        // the written items hold their values now
        bool clearUndo = false;     // the written changes are done with
        // The read back after the write: what the device answered, for the thread
        // that owns the value map and the crop state to take in.
        bool reread = false;        // "@*" was answered
        bool rereadFailed = false;  // it was asked and not answered
        std::vector<std::pair<wxString, wxString>> rereadValues;
        bool dataFormatRead = false;
        wxString dataFormatValue;
    };
    // Every step of a write on the calling thread (batch jobs, wait-dialog tasks).
    bool WriteSettingsToDevice(bool addSaveCommand, bool reread, bool stopAtFailure);
    // The configuration window's save, whose user may go on editing meanwhile. On
    // the user-interface thread, which edits the items: the undo list is handed
    // over whole and each item's value noted. On the device thread: the exchange,
    // which reads no item's value and writes neither the value map nor the crop
    // state; it holds the exchange lock throughout, so no other thread's request
    // comes between its frames. On the user-interface thread again: the items
    // take what was written and the value map what was read back; one edited
    // meanwhile keeps its edit for the next save, one refused as unsafe stays
    // changed, and after a failed write every change waits for the next save.
    WritePlan TakeWritePlan();
    bool SendWritePlan(WritePlan& plan, bool addSaveCommand, bool reread, bool stopAtFailure);
    void FinishWritePlan(WritePlan& plan);
    // From TakeWritePlan until FinishWritePlan (user-interface thread): what would
    // touch the items, the value maps or the failure list meanwhile is refused.
    bool SaveRunning() const { return m_saveRunning; }
    // "Settings are being saved to the device; try again when the save has ended."
    static wxString SaveRunningText();
    bool SendChangedSettings(bool currentValues);
    bool SendFileOnlyValues();
    // Value kind 1 the current values, 2 the defaults, any other the device values.
    bool BuildWriteList(int valueKind, std::vector<wxString>& writeList,
                        std::vector<CCmdNameXmlInfo*>& temporaryList, std::vector<CCmdNameXmlInfo*>& writtenItems,
                        int& lineWidth, bool& keyboardFlag);
    bool SendBatches(const std::vector<wxString>& writeList, int lineWidth, bool checkAll, bool stopAtFailure);
    bool SendBatch(const std::vector<std::wstring>& lines, int lineWidth);
    bool CheckInterfaceChange(bool& interface13);
    bool HasSerialSettingChange() const;
    int ValidateCropBounds(wxString& message);
    void MarkItemsForWrite();

    // ---------------------------------------------------------------- settings file
    bool SaveToFile(const wxString& path);
    bool LoadFromFile(const wxString& path);
    bool BuildSettingsDocument(wxXmlDocument& doc);
    bool ReadSettingsDocument(const wxXmlDocument& doc);
    // The checks every value of a settings file passes before it is taken: no
    // character that ends the request frame, no separator that adds commands
    // outside the rules and the library text. Taken is not sent: the write
    // refuses what does not fit a frame whole.
    static bool AcceptsFileValue(const wxString& name, const wxString& value);
    // The values a change may try on the device as a temporary command: none with
    // a ';', a ',' or a control character, whatever the command. The data-format
    // rules reach the device with the save, split into their commands.
    static bool AcceptsPreviewValue(const wxString& name, const wxString& value);

    // ---------------------------------------------------------------- information and images
    int QueryDeviceInfo(DeviceRecord* record);
    int QueryCpd(DeviceRecord* record);
    int QueryUpgradeInfo(wxString& systemText, wxString& baseText, wxString& packageCheck);
    int QueryText(const wxString& name, const wxString& suffix, wxString& value);
    int QuerySourceResolution();
    int QueryStatisticsSupport();
    int QueryTriggerImageRange();
    int QueryAmlPosition();
    int QueryImageFormat();
    int ReadImageRoiSettings();
    bool HasImageType4() const;
    wxString GetImageGetParams() const { return m_imageTypeRange; }
    void ResetCropCounters();
    bool GetCropRectangle(CropPoint& centre, CropRect& rect) const;
    void ParseImageRoi(const wxString& name, const wxString& value);
    void UpdateImageRoi(const wxString& name, const wxString& value, bool alsoSetImageSize);

    // ---------------------------------------------------------------- pending wait
    // A modal wait dialog that names this object as its runner stores itself here;
    // the worker that serves the object runs it.
    void SetPendingWait(IPendingWait* wait) { m_pendingWait.store(wait, std::memory_order_release); }
    IPendingWait* GetPendingWait() const { return m_pendingWait.load(std::memory_order_acquire); }
    // One pass of the worker: runs a pending wait's task (result 0 first, then the
    // task's result), clears the slot and marks the wait done. False when none waits.
    bool RunPendingWait();
    // The console that the worker serving this command object steps in place of
    // its own device traffic while the console is open.
    CConsoleSlot& ConsoleSlot() { return m_consoleSlot; }

    // ---------------------------------------------------------------- ICommandObject
    bool IsOnline() const override { return m_online != 0; }
    wxString GetDeviceTypeName() const override;
    bool IsRfidDevice() const override;
    CPageMntXmlInfo* GetPageDescription() override { return m_pageDescription.get(); }
    CDeviceCmdNameMntXmlInfo* GetDeviceCommands() override { return m_deviceCommands.get(); }
    CEventAllCommandMnt* GetEventTable() override { return m_events.get(); }
    CCmdGetRangeLenMnt* GetLengthTable() override { return &m_rangeLengths; }
    IChangeRecorder* GetUndoList() override { return &m_undo; }
    std::vector<wxString>& GetUnreadableCommands() override { return m_unreadable; }
    bool QueryValue(const wxString& command, const wxString& suffix, wxString& value,
                    const wxString& prefix) override;
    bool SendCommand(const wxString& text, const wxString& suffix, std::vector<CommandReplyItem>& items,
                     bool check) override;
    void ClearValueMap() override { m_valueMap.clear(); }
    // Inserts or replaces the value, and sets it as the current value of the
    // device command record of that name when there is one.
    void SetValue(const wxString& name, const wxString& value) override;
    // Crop commands store their number and count; CADMRI becomes the device value
    // of the multi-region model's item. A changed value tells the image view.
    void TrackCropSetting(const wxString& name, const wxString& value) override;
    bool IsLibraryManaged(const wxString& name) override;
    void ApplyLibraryChange(CCmdNameXmlInfo& item) override;
    // The page items' messages to the window that owns this object (the URFDCH
    // switch); nothing while no window listens.
    void SetOwnerNotifier(std::function<void(int message, long wParam, long lParam)> notify) {
        m_ownerNotify = std::move(notify);
    }
    void NotifyOwner(int message, long wParam, long lParam) override {
        if (m_ownerNotify) m_ownerNotify(message, wParam, lParam);
    }
    // The image size (640 x 480 until the image format is read) and the aiming
    // position, while the object holds the device's values.
    bool GetAimingGeometry(int& imageWidth, int& imageHeight, int& aimX, int& aimY) const override;

    // ICropModeSource
    int GetCropMode() const override { return m_crop[0]; }

    // ---------------------------------------------------------------- state
    const std::vector<wxString>& GetFailureList() const { return m_failures; }
    // The device answered the statistics query "DBGCNT".
    bool StatisticsSupported() const { return m_statisticsSupport != 0; }
    // Held for one request and the reading of its reply, so that threads sharing
    // the object never interleave on the connection or overwrite a reply that is
    // still being read. Recursive: an exchange may be made of nested calls.
    std::recursive_mutex& ExchangeLock() { return *m_exchangeLock; }
    CUndoMntCmd& UndoList() { return m_undo; }
    const ValueMap& GetValueMap() const { return m_valueMap; }
    ValueMap& ValuesToApply() { return m_valuesToApply; }
    ValueMap& SentFileValues() { return m_sentFileValues; }
    const wxString& GetFileDeviceType() const { return m_fileDeviceType; }
    CQXDeviceDataStream* Connection() const { return m_connection.get(); }
    DeviceRecord* GetDeviceRecord() const { return m_record; }
    void SetDeviceRecord(DeviceRecord* record) { m_record = record; }
    // The object (and so its connection and transport, which write the record's
    // link state) holds the record for as long as it lives.
    void SetDeviceRecord(const DeviceRecordPtr& record) {
        m_recordHolder = record;
        m_record = record.get();
    }
    void SetOfflineModel(CDeviceInfo* model) { m_offlineModel = model; }
    // The catalogue model of the connected device, or the model of an offline window.
    CDeviceInfo* CurrentModel() const;
    void SetOnline(int32_t online) { m_online = online; }
    void SetTagList(ITagList* list) { m_tagList = list; }
    ITagList* GetTagList() const { return m_tagList; }
    void SetImageView(IImageViewWindow* view) { m_imageView = view; }
    IImageViewWindow* GetImageView() const { return m_imageView; }
    void SetConfigurationLibrary(IConfigurationLibrary* library) { m_library = library; }
    IConfigurationLibrary* GetConfigurationLibrary() const { return m_library; }
    void SetInterfaceCode(int32_t code) { m_interfaceCode = code; }
    // What happens to bytes the device sends outside a reply, on this object and
    // on its open connection alike.
    void SetPushedDataMode(int32_t mode);
    // What the configuration window's read learned about the device.
    void SetSetupCommand(const wxString& command) { m_setupCommand = command; }
    void SetDataFormatSupport(int32_t present) { m_dataFormatSupport = present; }
    void SetDataFormatCommand(int32_t setMode) { m_dataFormatCommand = setMode; }
    void SetDeviceBufferSize(int32_t size) { m_deviceBufferSize = size; }
    void SetRoiSupport(uint8_t present) { m_roiSupport = present; }
    int32_t GetDeviceBufferSize() const { return m_deviceBufferSize; }
    int32_t GetDataFormatSupport() const { return m_dataFormatSupport; }
    int32_t GetDataFormatCommand() const { return m_dataFormatCommand; }
    int32_t GetLinkChangeFlag() const { return m_linkChange; }
    int32_t GetLogPortResult() const { return m_logPortResult; }
    uint8_t GetRoiSupport() const { return m_roiSupport; }
    CCmdNameXmlInfo& MultiRegionItem() { return m_multiRegionItem; }
    CCmdNameXmlInfo& LibraryItem() { return m_libraryItem; }

    // Imaging geometry and crop values (read by the image panels).
    uint32_t m_imageWidth = 640, m_imageHeight = 480, m_bitsPerPixel = 8;
    int32_t m_backgroundImageSupport = 0;
    wxString m_backgroundImageRange;
    int32_t m_triggerImageCount = 0;
    int32_t m_statisticsSupport = 0;
    // CADENA (crop mode), CADLEF, CADRIG, CADTOP, CADBOT.
    int32_t m_crop[5] = {0, 0, 100, 0, 100};
    // CADATP, CADABT, CADALF, CADARG: the distances around the aiming position.
    int32_t m_aimDistances[4] = {0, 100, 0, 100};
    // CADDTP, CADDBT, CADDLF, CADDRG.
    int32_t m_furtherDistances[4] = {0, 100, 0, 100};
    int32_t m_cropCounters[3] = {0, 0, 0};
    int32_t m_aimX = 0, m_aimY = 0;
    bool m_aimRead = false;
    int32_t m_sensorWidth = 0, m_sensorHeight = 0;
    int32_t m_roiX = 0, m_roiY = 0, m_roiWidth = 0, m_roiHeight = 0;

private:
    // How a text would stand inside a request frame as it is: the one judgement
    // behind every check of what may be sent or taken from a file.
    struct FrameFit {
        bool endsFrame = false;  // NUL, SOH, STX or ETX: the frame would end or start again
        bool control = false;    // any control character, those four, CR and LF among them
        // ';' ends a command and ',' starts the next one of the same group: the
        // device would read the rest as commands of their own (a FACDEF, say).
        bool separator = false;
        bool Whole() const { return !control && !separator; }
    };
    static FrameFit FitInFrame(const wxString& text);
    static wxString UnsafeValueMessage(const wxString& name);
    // What a settings file may not hold: a separator that would add commands,
    // except in the data-format rules and the library text, which a file keeps as
    // the device reports them (each of their commands is checked when it is sent).
    static bool AddsCommands(const wxString& name, const wxString& value);
    static wxString SeparatorMessage(const wxString& name, bool fromFile);
    // A command goes to the device only when its name and value fit a frame
    // whole, whatever the command: the reason of a refusal goes into `refused`.
    static bool RefuseUnsafeCommand(const wxString& name, const wxString& value, std::vector<wxString>& refused);
    // The write of the changed items (value kind as BuildWriteList).
    void PlanFrom(const std::list<CCmdNameXmlInfo*>& changed, int valueKind, WritePlan& plan) const;
    // The values-to-apply entries not sent yet become commands (and count as
    // sent); unsafe ones are refused into `refused`.
    std::vector<wxString> TakeFileOnlyValues(std::vector<wxString>& refused);
    // Sent without the check-all flag; on success the failure list is emptied.
    bool SendFileOnlyCommands(const std::vector<wxString>& commands);
    // The value map and the crop state take what the plan read back (the thread
    // that owns them).
    void ApplyReread(const WritePlan& plan);
    const ReplyItem* SendFramed(const std::wstring& line, int* count, bool* gotReply, bool checkAll, bool pause,
                                bool* leadingData);
    bool ParseReceivedReply(int capacity, int* count, bool* leadingData);
    void AddBatchToFailures(const std::vector<std::wstring>& lines);
    // Hands every value of the value map to the page item of that name, which
    // then no longer waits in the values-to-apply map. 1 for an empty map, 0
    // without page items, 2 when the items were visited.
    int32_t ApplyToMappedItems(const std::function<void(CCmdNameXmlInfo*, const wxString&)>& apply);
    bool ShowsConfiguration(const CCmdNameXmlInfo* item) const { return item && item->m_libraryEntry; }
    int32_t* CropSlot(const wxString& name, int* group);

    std::atomic<IPendingWait*> m_pendingWait{nullptr};
    CConsoleSlot m_consoleSlot;
    ITagList* m_tagList = nullptr;
    DeviceRecordPtr m_recordHolder;  // goes after the connection, which writes to it
    DeviceRecord* m_record = nullptr;
    CDeviceInfo* m_offlineModel = nullptr;
    CCmdGetRangeLenMnt m_rangeLengths;
    std::unique_ptr<CPageMntXmlInfo> m_pageDescription;
    std::unique_ptr<CDeviceCmdNameMntXmlInfo> m_deviceCommands;
    std::unique_ptr<CQXDeviceDataStream> m_connection;
    std::unique_ptr<CEventAllCommandMnt> m_events;
    IImageViewWindow* m_imageView = nullptr;
    std::function<void(int, long, long)> m_ownerNotify;
    ValueMap m_valueMap;
    wxString m_fileDeviceType;
    std::vector<wxString> m_failures;
    // Refusals of unsafe values during one write; they end up in the failure list.
    std::vector<wxString> m_refused;
    int32_t m_online = 0;
    int32_t m_dataFormatSupport = 0;
    int32_t m_linkChange = 0;
    int32_t m_interfaceCode = 0;
    ValueMap m_valuesToApply;
    ValueMap m_sentFileValues;
    std::vector<ReplyItem> m_replyItems;
    std::wstring m_replyText;  // the parsed reply; item values point into it
    std::wstring m_sendBuffer;
    int32_t m_deviceBufferSize = kDefaultBufferSize;
    wxString m_setupCommand = wxT("SETUPE");
    int32_t m_dataFormatCommand = 0;
    wxString m_imageTypeRange;
    uint8_t m_roiSupport = 0;
    std::vector<wxString> m_unreadable;
    CUndoMntCmd m_undo;
    CCmdNameXmlInfo m_multiRegionItem;
    CCmdNameXmlInfo m_libraryItem;
    int32_t m_pushedDataMode = 0;
    IConfigurationLibrary* m_library = nullptr;
    std::unique_ptr<std::recursive_mutex> m_exchangeLock = std::make_unique<std::recursive_mutex>();
    int32_t m_logPortResult = 0;
    bool m_saveRunning = false;  // user-interface thread
};
