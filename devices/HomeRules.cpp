/*
 * Turns discovery announcements and refused opens into device records and information text, works
 * out where the right pane's buttons, picture and list go, keeps the alias map and paces tree
 * rebuilds. An announcement first becomes a record, whose network block then feeds the text, so
 * any change to that block has to come before the text is built. The text builders take their
 * captions through a translate function, and the throttle takes its time through a clock function.
 * The layout is computed purely from its input, while the alias map and the throttle carry state
 * between calls.
 */
#include "devices/HomeRules.h"

#include "platform/IniFile.h"
#include "shell/LanguageXmlInfo.h"

#include <algorithm>
#include <cstring>

// The lambda captures nothing, so it can be kept for as long as needed; each caption is looked up
// when it is asked for, not when the function is made.
TranslateFn DefaultTranslate() {
    return [](const wxString& key, const wxString& defaultText) { return TranslateText(key, defaultText); };
}

namespace {

// The value goes in as an argument rather than as part of the format, so a percent sign in a
// device's text stays literal. Each line ends in CR LF, which lets callers simply append.
void AddLine(wxString& text, const wxString& label, const wchar_t* value) {
    text += wxString::Format(wxT("%s:%s\r\n"), label, wxString(value));
}

// Reads the first character at once, so the value must not be null; an empty one leaves out the
// label as well.
void AddOptionalLine(wxString& text, const wxString& label, const wchar_t* value) {
    if (value[0] != 0) AddLine(text, label, value);
}

}  // namespace

// Stores the address and control port inside the record's USB entry. The address is cut to leave
// room for the terminating zero.
void SetNetworkEntry(DeviceRecord& record, int32_t controlPort) {
    const wchar_t* ip = record.netInfo.ipAddress;
    size_t i = 0;
    for (; ip[i] != 0 && i + 1 < std::size(record.usbEntry.path); ++i) record.usbEntry.path[i] = char16_t(ip[i]);
    record.usbEntry.path[i] = 0;
    // Only the low 16 bits of the port are kept, and they go into the last two bytes of the entry
    // in the machine's own byte order. Whatever reads the port back must use the same place and
    // order.
    const uint16_t port = static_cast<uint16_t>(controlPort);
    std::memcpy(reinterpret_cast<uint8_t*>(&record.usbEntry) + sizeof(record.usbEntry) - sizeof(port), &port,
                sizeof(port));
}

// Lines added with AddLine appear even when the value is empty, as a bare label; the optional ones
// vanish. The order of the calls is the order on screen.
wxString BuildNetDeviceInfoText(const NetDeviceInfo& info, const TranslateFn& translate) {
    wxString text;
    AddLine(text, translate(wxT("Product Name"), wxString(L"产品名称")), info.productName);
    AddLine(text, translate(wxT("Firmware Version"), wxString(L"固件版本")), info.firmwareVersion);
    AddOptionalLine(text, translate(wxT("Decoder Version"), wxString(L"编码版本")), info.decoderVersion);
    AddLine(text, translate(wxT("Hardware Version"), wxString(L"硬件版本")), info.hardwareVersion);
    const wxString serialLabel = translate(wxT("Serial Number"), wxString(L"序列号"));
    AddLine(text, serialLabel, info.serialNumber);
    AddLine(text, wxT("OEM ") + serialLabel, info.oemSerialNumber);
    AddOptionalLine(text, translate(wxT("Bluetooth Module Firmware Version"), wxString(L"蓝牙版本号")), info.btVersion);
    AddLine(text, wxT("IP"), info.ipAddress);
    AddLine(text, wxT("MAC"), info.macAddress);
    AddOptionalLine(text, translate(wxT("Kernel Version"), wxString(L"内核版本")), info.kernelVersion);
    AddOptionalLine(text, translate(wxT("LightBoard Version"), wxString(L"灯板版本")), info.lightBoardVersion);
    AddOptionalLine(text, translate(wxT("FPGABoard Version"), wxString(L"FPGA版本")), info.fpgaBoardVersion);
    return text;
}

// Lists every refusal first and the remedies after them, each remedy once. Two nodes denied for
// the same group plus one held elsewhere give three refusal lines, one group remedy and one about
// closing the holder.
wxString BuildRefusedOpenInfoText(const std::vector<qxds_error_info>& refusals, const wxString& userName,
                                  const TranslateFn& translate) {
    // Stops at the capacity as well as at a zero, so a field filled to its last unit is not read
    // past its end.
    auto field = [](const char16_t* units, size_t capacity) {
        wxString text;
        for (size_t i = 0; i < capacity && units[i] != 0; ++i) text += wxUniChar(static_cast<wchar_t>(units[i]));
        return text;
    };
    const wxString refusedLabel = translate(wxT("ID_OPEN_REFUSED"), wxString(L"无法打开"));
    const wxString fixLabel = translate(wxT("ID_OPEN_FIX"), wxString(L"解决方法"));
    // Without a user name the shell variable stands in, so the suggested command still works when
    // pasted into a shell.
    const wxString user = userName.empty() ? wxString(wxT("$USER")) : userName;
    wxString text, fixes;
    bool held = false;
    std::vector<wxString> groupsNamed;
    for (const qxds_error_info& r : refusals) {
        const bool denied = r.reason == QXDS_REASON_NO_PERMISSION;
        // Other reasons produce no line; if no refusal has one of these two, the result is empty.
        if (!denied && r.reason != QXDS_REASON_HELD_ELSEWHERE) continue;
        const wxString node = field(r.node, std::size(r.node));
        const wxString reason = denied
                                    ? translate(wxT("ID_OPEN_NO_PERMISSION"), wxString(L"没有权限"))
                                    : translate(wxT("ID_OPEN_HELD_ELSEWHERE"), wxString(L"已被其他程序占用"));
        text += wxString::Format(wxT("%s:%s (%s)\r\n"), refusedLabel, node, reason);
        if (!denied) {
            held = true;
            continue;
        }
        const wxString group = field(r.group, std::size(r.group));
        // A node that could not be examined names no group to join.
        if (group.empty()) continue;
        // The first refusal naming a group decides which remedy that group gets; later ones add
        // only their refusal line.
        if (std::find(groupsNamed.begin(), groupsNamed.end(), group) != groupsNamed.end()) continue;
        groupsNamed.push_back(group);
        wxString fix =
            r.group_can_open
                ? translate(wxT("ID_OPEN_JOIN_GROUP"),
                            wxString(L"将用户加入用户组 {group}（usermod -aG {group} {user}），然后重新登录"))
                : translate(wxT("ID_OPEN_GROUP_CLOSED"),
                            wxString(L"用户组 {group} 也无权打开此设备：请以 root 身份运行 scripts/run.sh "
                                     L"安装 udev 规则，加入规则指定的用户组，然后重新登录"));
        fix.Replace(wxT("{group}"), group);
        fix.Replace(wxT("{user}"), user);
        fixes += wxString::Format(wxT("%s:%s\r\n"), fixLabel, fix);
    }
    if (held)
        fixes += wxString::Format(wxT("%s:%s\r\n"), fixLabel,
                                  translate(wxT("ID_OPEN_CLOSE_HOLDER"), wxString(L"关闭占用设备的程序，然后刷新")));
    return text + fixes;
}

// Makes one record for an ordinary announcement, and two for a base that speaks for itself: the
// base as the main record and the scanner linked to it. The overwrites below touch only the copy
// in the record, so info still holds the scanner's identity when the linked record is filled.
DeviceRecordPtr BuildAnnouncedRecord(const NetDeviceInfo& info) {
    auto record = std::make_shared<DeviceRecord>();
    record->connectionType = kConnectionNetwork;
    record->netInfo = info;
    NetDeviceInfo& block = record->netInfo;
    const bool baseWithModule = info.cordless && info.baseSom;
    if (baseWithModule) {
        // The base speaks for itself: its identity replaces the scanner's.
        std::memcpy(block.productName, info.baseProductName, sizeof(block.productName));
        // Each copy takes the size of its destination, so the base fields in NetDeviceInfo must be
        // at least as large as their counterparts.
        std::memcpy(block.firmwareVersion, info.baseFirmwareVersion, sizeof(block.firmwareVersion));
        std::memcpy(block.btVersion, info.baseBtVersion, sizeof(block.btVersion));
        std::memcpy(block.hardwareVersion, info.baseHardwareVersion, sizeof(block.hardwareVersion));
        std::memcpy(block.serialNumber, info.baseSerialNumber, sizeof(block.serialNumber));
        std::memcpy(block.oemSerialNumber, info.baseOemSerialNumber, sizeof(block.oemSerialNumber));
        std::memcpy(block.manufacturingDate, info.baseManufacturingDate, sizeof(block.manufacturingDate));
        block.controlPort = info.baseControlPort;
        block.logPort = info.baseControlPort;
        record->homePageKind = 2;
        record->hasBase = 1;
        record->readerPresent = 0;
    } else {
        if (info.cordless) {
            record->hasBase = 1;
            record->baseSerialNumber = wxString(info.baseSerialNumber);
            record->baseFirmwareVersion = wxString(info.baseFirmwareVersion);
            record->baseName = wxString(info.baseProductName);
        }
        record->readerPresent = info.baseConnected;
    }
    // Must follow the branch above, because the block's port may have been replaced by the base's.
    // Base and scanner share one address and differ by port.
    SetNetworkEntry(*record, block.controlPort);
    record->productName = wxString(block.productName);
    record->serialNumber = wxString(block.serialNumber);
    record->firmwareVersion = wxString(block.firmwareVersion);

    // A base that announces no scanner name gets no linked record.
    if (baseWithModule && info.productName[0] != 0) {
        auto* scanner = new DeviceRecord;
        scanner->connectionType = kConnectionNetwork;
        scanner->netInfo = info;
        scanner->homePageKind = 1;
        scanner->hasBase = 1;
        scanner->readerPresent = info.baseConnected;
        SetNetworkEntry(*scanner, info.controlPort);
        scanner->productName = wxString(info.productName);
        scanner->serialNumber = wxString(info.serialNumber);
        scanner->firmwareVersion = wxString(info.firmwareVersion);
        record->linkedRecord = scanner;
    }
    return record;
}

// Each text comes from its own record's block, so a base and its scanner show different
// identities.
void FillAnnouncedInfoTexts(DeviceRecord& record, const TranslateFn& translate) {
    record.systemInfo = BuildNetDeviceInfoText(record.netInfo, translate);
    if (record.linkedRecord) record.linkedRecord->systemInfo = BuildNetDeviceInfoText(record.linkedRecord->netInfo, translate);
}

int ActionButtonLeastWidth(int textWidth, int iconWidth) {
    // The button centres icon, 6 pixels and caption in its width less 10, so the
    // right margin is 4 wider than the left one.
    constexpr int kIconTextSpace = 10, kFrameMargin = 6;
    // A caption of 80 and an icon of 20 need 80 + 20 + 10 + 12 = 122 pixels.
    return textWidth + iconWidth + kIconTextSpace + 2 * kFrameMargin;
}

RightPaneLayout ComputeRightPane(const RightPaneInput& in) {
    RightPaneLayout out;
    const int W = in.leftPaneWidth;
    const int start = W + 28, end = in.client.x - 4, top = 8, bottom = in.client.y - 4;

    // The buttons: one row from the pane's start while it ends within the pane,
    // else a grid of narrower ones that keeps as far in as the list may reach.
    const int by = top + (in.narrowScreen ? 16 : 32), gap = in.narrowScreen ? 10 : 16, buttonHeight = 36;
    const int right = in.client.x - 22;
    const int count = int(in.actionLeast.size());
    int buttonsBottom = top;
    if (count > 0) {
        const int least = *std::max_element(in.actionLeast.begin(), in.actionLeast.end());
        int columns = count, width = in.actionWidth;
        // With a left pane of 300, a client width of 800, five buttons of 120 and a gap of 16, the
        // row would end at 992, past 796. If the widest least width is 100, five columns allow
        // only 77, but four allow (450 - 48) / 4 = 100, so the grid has four columns and two rows.
        if (start + count * in.actionWidth + (count - 1) * gap > end) {
            for (columns = count; columns > 1; --columns) {
                width = std::min(in.actionWidth, (right - start - (columns - 1) * gap) / columns);
                if (width >= least) break;
            }
            // A single column never goes below the least width, even if it then runs past the
            // pane; captions stay whole.
            if (columns == 1) width = std::max(std::min(in.actionWidth, right - start), least);
        }
        for (int i = 0; i < count; ++i) {
            const int row = i / columns, column = i % columns;
            out.actions.emplace_back(start + column * (width + gap), by + row * (buttonHeight + gap), width,
                                     buttonHeight);
        }
        // GetBottom is the last pixel inside the rectangle, hence the one added. The last button
        // lies in the lowest row, so it gives the bottom of the whole grid.
        buttonsBottom = out.actions.back().GetBottom() + 1;
    }

    // The list, centred between top and bottom, below the buttons where it would reach them.
    int height = in.listHeight < 200 ? 360 : in.listHeight;
    // For a client height of 600 and a list of 360 this gives 8 + (588 - 360) / 2 = 122. Two rows
    // of buttons on a wide screen end at 128, so the list then moves down to 144.
    int listTop = top + (bottom - top - height) / 2;
    if (count > 0 && listTop < buttonsBottom + gap) {
        listTop = buttonsBottom + gap;
        height = std::max(0, std::min(height, bottom - listTop));
    }
    const int available = end - start - 16;
    const int preferred = in.listPreferredWidth;
    int listLeft;
    out.picture = in.lastPicture;
    // The picture gets a place only if the space is at least one and a half times the preferred
    // list width. With 452 available and 300 preferred, 904 reaches 900, and each side gets about
    // half. Otherwise the previous picture rectangle is passed through unchanged.
    if (in.pictureShown && available * 2 >= preferred * 3) {
        out.picture = wxRect(start, listTop, available / 2 - 2, height);
        listLeft = start + available / 2;
    } else if (in.pictureShown) {
        listLeft = start;
    } else {
        listLeft = start + std::max(0, (available - preferred) / 2);
    }
    // The list may end up narrower than preferred, down to zero, but never reaches beyond this
    // margin.
    const int listRight = std::min(listLeft + preferred, in.client.x - 22);
    out.list = wxRect(listLeft, listTop, std::max(0, listRight - listLeft), height);
    return out;
}

namespace {
const char* kAliasSection = "cfg";
constexpr size_t kAliasValueLimit = 259;  // longer values did not fit the profile buffer
}  // namespace

// Replaces the whole map; a count that is absent leaves it empty. Unusable entries are skipped
// singly and do not end the loop.
void CAliasMap::Load(const wxString& path) {
    m_map.clear();
    const std::string file = path.utf8_string();
    const int count = platform::GetProfileInt(file, kAliasSection, "cnt", 0);
    for (int i = 0; i < count; ++i) {
        const std::string key = platform::GetProfileString(file, kAliasSection, "key" + std::to_string(i), "");
        const std::string value = platform::GetProfileString(file, kAliasSection, "value" + std::to_string(i), "");
        const wxString serial = wxString::FromUTF8(key), alias = wxString::FromUTF8(value);
        if (serial.empty() || alias.empty()) continue;
        if (serial.length() > kAliasValueLimit || alias.length() > kAliasValueLimit) continue;
        m_map.emplace(serial, alias);  // a repeated serial number keeps its first alias
    }
}

bool CAliasMap::Save(const wxString& path) const {
    const std::string file = path.utf8_string();
    // The entries before the count, so that a write that fails half-way never
    // makes a reader take entries that are not there yet.
    bool ok = true;
    int i = 0;
    for (const auto& [serial, alias] : m_map) {
        // The write stands before "&& ok" so that it still runs after an earlier failure; the
        // other way round, one failed entry would stop all later ones.
        ok = platform::WriteProfileString(file, kAliasSection, "key" + std::to_string(i), serial.utf8_string()) && ok;
        ok = platform::WriteProfileString(file, kAliasSection, "value" + std::to_string(i), alias.utf8_string()) && ok;
        ++i;
    }
    return platform::WriteProfileString(file, kAliasSection, "cnt", std::to_string(m_map.size())) && ok;
}

wxString CAliasMap::Get(const wxString& serial) const {
    auto found = m_map.find(serial);
    return found == m_map.end() ? wxString() : found->second;
}

// The device's own entry does not count, so confirming an unchanged alias is no conflict.
bool CAliasMap::IsUsed(const wxString& serial, const wxString& alias) const {
    for (const auto& [s, a] : m_map)
        if (a == alias && s != serial) return true;
    return false;
}

CRebuildThrottle::CRebuildThrottle(std::function<uint32_t()> clock) : m_clock(std::move(clock)) {}

// Zero in m_stamp means no change seen yet, which is why a clock reading of zero is stored as 1.
// Arming the timer leaves the stamp alone, so a steady stream of changes still gets a rebuild once
// the interval has passed.
CRebuildThrottle::Action CRebuildThrottle::OnListChanged() {
    const uint32_t now = m_clock();
    if (m_stamp == 0) {
        m_stamp = now == 0 ? 1 : now;
        return ArmTimer;
    }
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (static_cast<uint32_t>(now - m_stamp) > kIntervalMs) {
        m_stamp = now == 0 ? 1 : now;
        return RebuildNow;
    }
    return ArmTimer;
}
