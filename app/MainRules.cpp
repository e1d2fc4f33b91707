/*
 * Decides the main window's gating, button, menu, resize and scaling questions as functions that
 * keep no state between calls, so the same arguments give the same answer without a window. A menu
 * starts as the full list from MenuCommands, is trimmed and grayed by BuildMenuPlan, and gets its
 * texts from MenuItemText. A chosen command that IsForwardedCommand accepts then meets
 * LockGateStep under its own id, just as a button does. The geometry functions work in whole
 * pixels, and their divisions drop the remainder.
 */
#include "app/MainRules.h"

#include "app/MainIds.h"

#include <algorithm>

// Only the monitoring page is gated. The menu buttons pass even when locked, since opening a menu
// runs nothing yet and a forwarded command is gated again by its own id. Ids without a case, such
// as IDB_HOME, IDB_CLOSE or ID_CMD_CONSOLE, reach the default and need the password while locked,
// so a new id is protected unless it is listed here.
GateStep LockGateStep(int pageKind, int id, bool locked) {
    if (pageKind != kPageMonitoring) return GateStep::Pass;
    switch (id) {
    case IDB_BATCH_MENU:
    case IDB_MINIMISE:
    case IDB_MAXIMISE:
    case IDB_RESTORE:
    case IDB_OPTIONS_MENU:
    case IDB_HELP_MENU:
    case IDB_TOOLS_MENU:
        return GateStep::Pass;
    case IDB_PASSWORD_EDIT:
        return GateStep::PasswordEdit;
    case IDB_LOCK:
        return GateStep::Lock;
    case IDB_UNLOCK:
        return GateStep::Unlock;
    // The monitoring page is already showing at this point, so its button has nothing to switch
    // to, locked or not.
    case IDB_MONITORING:
        return GateStep::Stop;
    default:
        return locked ? GateStep::AskPassword : GateStep::Pass;
    }
}

// A new menu command must be added to this list if the locked page is to ask the password for it;
// left out, it does not reach the gate.
bool IsForwardedCommand(int command) {
    static const int forwarded[] = {ID_CMD_CONSOLE,          ID_CMD_LOGIN,          ID_CMD_BATCH_RESTORE_FACTORY,
                                    ID_CMD_BATCH_UPDATE_XML, ID_CMD_BATCH_COPY_DEVICE, ID_CMD_BATCH_COMPARE,
                                    ID_CMD_BATCH_UPDATE,     ID_CMD_BARCODE_TOOL,   ID_CMD_BATCH_UPDATE_NET,
                                    ID_CMD_QUICK_SELECTION,  ID_CMD_FTP_SETTINGS,   ID_CMD_BATCH_UPDATE_XML_NET,
                                    ID_CMD_DEVICE_LOG_UPLOAD, ID_CMD_ALGORITHM_TEST, ID_CMD_IMAGE_CALIBRATION,
                                    ID_CMD_DEVICE_IMAGE_UPLOAD};
    return std::find(std::begin(forwarded), std::end(forwarded), command) != std::end(forwarded);
}

// The first four page kinds each list the same nine buttons, so a switch between them leaves
// nothing over from the previous page. A button added to one of these cases belongs in all four.
std::vector<std::pair<int, bool>> ButtonVisibilityFor(int pageKind, bool quick, bool libraryHasEntries, bool locked) {
    std::vector<std::pair<int, bool>> v;
    auto show = [&](std::initializer_list<int> ids, bool on) {
        for (int id : ids) v.emplace_back(id, on);
    };
    switch (pageKind) {
    case kPageHome:
        show({IDB_BATCH_MENU, IDB_MONITORING}, true);
        show({IDB_DEVICE_QUICK, IDB_DEVICE_PARAMETERS, IDB_DEVICE_LIBRARY, IDB_OFFLINE_CFG, IDB_PASSWORD_EDIT,
              IDB_LOCK, IDB_UNLOCK},
             false);
        break;
    case kPageDevice:
        show({IDB_DEVICE_PARAMETERS}, true);
        v.emplace_back(IDB_DEVICE_QUICK, quick);
        v.emplace_back(IDB_DEVICE_LIBRARY, libraryHasEntries);
        show({IDB_BATCH_MENU, IDB_OFFLINE_CFG, IDB_MONITORING, IDB_PASSWORD_EDIT, IDB_LOCK, IDB_UNLOCK}, false);
        break;
    case kPageOffline:
        show({IDB_OFFLINE_CFG}, true);
        show({IDB_DEVICE_QUICK, IDB_DEVICE_PARAMETERS, IDB_BATCH_MENU, IDB_MONITORING, IDB_PASSWORD_EDIT, IDB_LOCK,
              IDB_UNLOCK, IDB_DEVICE_LIBRARY},
             false);
        break;
    case kPageTools:
        show({IDB_BATCH_MENU}, true);
        show({IDB_DEVICE_QUICK, IDB_DEVICE_PARAMETERS, IDB_OFFLINE_CFG, IDB_MONITORING, IDB_PASSWORD_EDIT, IDB_LOCK,
              IDB_UNLOCK, IDB_DEVICE_LIBRARY},
             false);
        break;
    // Exactly one of lock and unlock is shown, following the locked flag. The six other page
    // buttons are not listed and stay as the previous page left them.
    case kPageMonitoring:
        show({IDB_PASSWORD_EDIT}, true);
        v.emplace_back(IDB_UNLOCK, locked);
        v.emplace_back(IDB_LOCK, !locked);
        break;
    // An unknown page kind gives an empty list, which changes no button.
    default:
        break;
    }
    return v;
}

bool MenuPlan::Has(int id) const { return std::find(items.begin(), items.end(), id) != items.end(); }
// KeepAvailable rewrites only the items, so an id can still count as grayed here after it has left
// the menu.
bool MenuPlan::IsGrayed(int id) const { return std::find(grayed.begin(), grayed.end(), id) != grayed.end(); }

// The zeros are separators, not commands, so a caller that checks the entries one by one has to
// skip them. An unknown menu id gives an empty list.
std::vector<int> MenuCommands(int menuId) {
    switch (menuId) {
    case IDR_MENU_TOOLS:
        return {ID_CMD_QUICK_SELECTION, 0, ID_CMD_SETTING_CODES, ID_CMD_CONSOLE, 0, ID_CMD_LOGIN,
                ID_CMD_BARCODE_TOOL, ID_CMD_DEVICE_LOG_UPLOAD, ID_CMD_ALGORITHM_TEST, ID_CMD_IMAGE_CALIBRATION,
                ID_CMD_DEVICE_IMAGE_UPLOAD};
    case IDR_MENU_OPTIONS:
        return {ID_CMD_LOCAL_SETTINGS, 0, ID_CMD_FTP_SETTINGS};
    case IDR_MENU_HELP:
        return {ID_CMD_HELP, ID_CMD_CHECK_UPDATE, ID_CMD_ABOUT};
    case IDR_MENU_BATCH:
        return {ID_CMD_BATCH_RESTORE_FACTORY, 0, ID_CMD_BATCH_COPY_DEVICE, ID_CMD_BATCH_UPDATE_XML,
                ID_CMD_BATCH_UPDATE_XML_NET, 0, ID_CMD_BATCH_UPDATE, ID_CMD_BATCH_UPDATE_NET, 0,
                ID_CMD_BATCH_COMPARE};
    default:
        return {};
    }
}

// Only the tools menu depends on the state; the others are returned whole. On the home page with
// no device window, not Chinese and testFeatures 0, it keeps quick selection, setting codes,
// console, barcode tool and log upload, with setting codes grayed.
MenuPlan BuildMenuPlan(int menuId, int pageKind, bool chinese, int testFeatures, bool deviceWindow) {
    MenuPlan plan;
    plan.menuId = menuId;
    plan.items = MenuCommands(menuId);
    if (menuId != IDR_MENU_TOOLS) return plan;
    // The barcode tool is always offered; the stored image upload reads the device
    // of the open configuration window and is offered only while one is open on a
    // device (an offline window has none).
    std::vector<int> removed;
    if (!deviceWindow) removed.push_back(ID_CMD_DEVICE_IMAGE_UPLOAD);
    if (pageKind != kPageHome) removed.push_back(ID_CMD_DEVICE_LOG_UPLOAD);
    if (!chinese) removed.push_back(ID_CMD_LOGIN);
    if (testFeatures == 0) {
        removed.push_back(ID_CMD_ALGORITHM_TEST);
        removed.push_back(ID_CMD_IMAGE_CALIBRATION);
    } else if (pageKind != kPageDevice) {
        removed.push_back(ID_CMD_ALGORITHM_TEST);
    }
    // Removing an item leaves the separators as they are, as the menu resource does.
    std::erase_if(plan.items, [&](int id) { return std::find(removed.begin(), removed.end(), id) != removed.end(); });
    if (pageKind != kPageDevice) plan.grayed.push_back(pageKind == kPageOffline ? ID_CMD_CONSOLE : ID_CMD_SETTING_CODES);
    return plan;
}

// A separator or unknown id gives two empty strings.
std::pair<wxString, wxString> MenuItemText(int id) {
    switch (id) {
    case ID_CMD_QUICK_SELECTION: return {wxT("ID_TOOL_QUICK1"), wxT("快速选型")};
    case ID_CMD_SETTING_CODES: return {wxT("ID_CFG_SETTINGSCODE"), wxT("设置码")};
    case ID_CMD_CONSOLE: return {wxT("ID_CFG_COMMAND"), wxT("命令交互")};
    case ID_CMD_LOGIN: return {wxT("ID_TEXT_LOGIN"), wxT("账号登录")};
    case ID_CMD_BARCODE_TOOL: return {wxT("ID_TOOL_MAIN1"), wxT("条码工具")};
    case ID_CMD_DEVICE_LOG_UPLOAD: return {wxT("ID_DEVICE_LOG_DOWNLOAD"), wxT("设备日志上传")};
    case ID_CMD_ALGORITHM_TEST: return {wxString(), wxT("算法评测")};
    case ID_CMD_IMAGE_CALIBRATION: return {wxString(), wxT("图像标定")};
    case ID_CMD_DEVICE_IMAGE_UPLOAD: return {wxT("ID_DLG_DEVICE_IMAGE_UPLOAD"), wxT("设备图像上传")};
    case ID_CMD_LOCAL_SETTINGS: return {wxT("IDS_TOOLBAR_CFG_SET"), wxT("本地参数")};
    case ID_CMD_FTP_SETTINGS: return {wxT("ID_OPTION_FTP_SETTINGS"), wxT("FTP设置")};
    case ID_CMD_HELP: return {wxT("ID_STRING_HELP"), wxT("帮助")};
    case ID_CMD_CHECK_UPDATE: return {wxT("IDS_TOOLBAR_CHECK_UPDATE"), wxT("检查更新")};
    case ID_CMD_ABOUT: return {wxT("IDS_TOOLBAR_ABOUT"), wxT("关于")};
    case ID_CMD_BATCH_RESTORE_FACTORY: return {wxT("ID_DLG_BATCH_RESTOREFACTORY"), wxT("一键恢复出厂")};
    case ID_CMD_BATCH_COPY_DEVICE: return {wxT("ID_DLG_BATCH_COPY_DEVICE"), wxT("一键复制设备")};
    case ID_CMD_BATCH_UPDATE_XML: return {wxT("ID_DLG_BATCH_UPDATEDEVICEXML"), wxT("一键更新配置文件")};
    case ID_CMD_BATCH_UPDATE_XML_NET: return {wxT("ID_DLG_BATCH_UPDATEDEVICEXML_NET"), wxT("网络设备更新配置文件")};
    case ID_CMD_BATCH_UPDATE: return {wxT("ID_DLG_BATCH_UPDATE"), wxT("一键更新固件")};
    case ID_CMD_BATCH_UPDATE_NET: return {wxT("ID_DLG_BATCH_UPDATE_NET_EX"), wxT("网络设备更新固件")};
    case ID_CMD_BATCH_COMPARE: return {wxT("ID_DLG_BATCH_COMPAREDEVICE"), wxT("配置比较")};
    default: return {};
    }
}

// The 3 pixel side strips are tested before the corners, so a corner is the area 4 to 10 pixels in
// from both its sides. In a window at 0,0 the point (2,2) gives Left, (8,2) Top and (5,5) TopLeft.
Edge EdgeHitTest(const EdgeRect& w, int x, int y) {
    if (x <= w.left + 3) return Edge::Left;
    if (x >= w.right - 3) return Edge::Right;
    if (y <= w.top + 3) return Edge::Top;
    if (y >= w.bottom - 3) return Edge::Bottom;
    const int corner = 10;
    if (x <= w.left + corner && y <= w.top + corner) return Edge::TopLeft;
    if (x >= w.right - corner && y <= w.top + corner) return Edge::TopRight;
    if (x <= w.left + corner && y >= w.bottom - corner) return Edge::BottomLeft;
    if (x >= w.right - corner && y >= w.bottom - corner) return Edge::BottomRight;
    return Edge::None;
}

// The offsets count from the start rectangle, not from the last step. The dragged side stops at
// the minimum size while the opposite side stays put: left 100, right 500, dx 150 and minW 300
// give left 200, not 250. Edge::None returns the start unchanged.
EdgeRect ResizedRect(const EdgeRect& s, Edge edge, int dx, int dy, int minW, int minH) {
    EdgeRect r = s;
    bool left = edge == Edge::Left || edge == Edge::TopLeft || edge == Edge::BottomLeft;
    bool right = edge == Edge::Right || edge == Edge::TopRight || edge == Edge::BottomRight;
    bool top = edge == Edge::Top || edge == Edge::TopLeft || edge == Edge::TopRight;
    bool bottom = edge == Edge::Bottom || edge == Edge::BottomLeft || edge == Edge::BottomRight;
    if (left) r.left = std::min(s.left + dx, s.right - minW);
    if (right) r.right = std::max(s.right + dx, s.left + minW);
    if (top) r.top = std::min(s.top + dy, s.bottom - minH);
    if (bottom) r.bottom = std::max(s.bottom + dy, s.top + minH);
    return r;
}

int ScaledFontHeight(int a, int cap, int W, int H) {
    // Both sides must exceed 1440 x 900 before anything is scaled, so the font never shrinks below
    // its base height.
    if (H <= 0 || W <= 1440 || H <= 900) return a;
    int h;
    if (a * H / 900 < a * W / 1440 && W / H > 1) h = a * H / 900;
    else h = a * W / 1440;
    // The cap holds up to a width of 1920 only; on wider screens the scaled height is returned
    // even above it.
    if (cap >= 1 && W < 1921 && cap < h) return cap;
    return h;
}

// Multiplying first keeps the fraction of the ratio: 56 at width 2560 gives 99, while 2560 / 1440
// alone would round to 1. Width 1920 still gives 56.
int StripScaled(int value, int screenWidth) { return screenWidth > 1920 ? value * screenWidth / 1440 : value; }
int PageStripHeightFor(int screenWidth) { return StripScaled(56, screenWidth); }
