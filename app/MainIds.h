#pragma once
// Ids of the main window: top-bar buttons, menu resources, menu commands, page
// kinds and the private messages the main window and its pages exchange.
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/PrivateMessages.h"

// Page kinds of the main window.
enum MainPageKind : int { kPageHome = 0, kPageDevice = 1, kPageOffline = 2, kPageTools = 3, kPageMonitoring = 4 };

// Buttons of the page strip and the window strip.
enum MainButtonId : int {
    IDB_OFFLINE_CFG = 1026,
    IDB_NOTHING = 1027,
    IDB_BATCH_MENU = 1028,
    IDB_MINIMISE = 1029,
    IDB_CLOSE = 1030,
    IDB_MAXIMISE = 1031,
    IDB_RESTORE = 1032,
    IDB_GROUP_PAGE = 1033,
    IDB_PASSWORD_EDIT = 1034,
    IDB_LOCK = 1035,
    IDB_UNLOCK = 1036,
    IDB_HOME = 3020,
    IDB_DEVICE_QUICK = 3021,
    IDB_DEVICE_PARAMETERS = 3022,
    IDB_DEVICE_LIBRARY = 3023,
    IDB_OPTIONS_MENU = 3024,
    IDB_HELP_MENU = 3025,
    IDB_MONITORING = 3026,
    IDB_TOOLS_MENU = 3027,
};

// Menu resources.
enum MainMenuId : int { IDR_MENU_TOOLS = 514, IDR_MENU_OPTIONS = 32700, IDR_MENU_HELP = 32702, IDR_MENU_BATCH = 32703 };

// Menu commands.
enum MainCommandId : int {
    ID_CMD_LOCAL_SETTINGS = 32780,
    ID_CMD_CONSOLE = 32781,
    ID_CMD_LOGIN = 32782,
    ID_CMD_BATCH_RESTORE_FACTORY = 32797,
    ID_CMD_BATCH_UPDATE_XML = 32798,
    ID_CMD_BATCH_COPY_DEVICE = 32799,
    ID_CMD_BATCH_COMPARE = 32801,
    ID_CMD_HELP = 32803,
    ID_CMD_CHECK_UPDATE = 32804,
    ID_CMD_SETTING_CODES = 32812,
    ID_CMD_ABOUT = 32814,
    ID_CMD_BATCH_UPDATE = 32816,
    ID_CMD_BARCODE_TOOL = 32818,
    ID_CMD_BATCH_UPDATE_NET = 32848,
    ID_CMD_QUICK_SELECTION = 32885,
    ID_CMD_FTP_SETTINGS = 32893,
    ID_CMD_BATCH_UPDATE_XML_NET = 32896,
    ID_CMD_DEVICE_LOG_UPLOAD = 32898,
    ID_CMD_ALGORITHM_TEST = 32918,
    ID_CMD_IMAGE_CALIBRATION = 32920,
    ID_CMD_DEVICE_IMAGE_UPLOAD = 32928,
};


// Private messages of the main window and the home page.
// (WM_SKIN_BUTTON_CLICK and WM_MAIN_PLACEMENT come with the widgets' messages.)
enum MainMessage : int {
    WM_HOME_REFRESH = 2021,        // to the home page: refresh the device list after wParam ms
};

enum : int { kPlacementRestore = 9, kPlacementMaximise = 11 };
