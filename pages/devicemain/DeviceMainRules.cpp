#include "pages/devicemain/DeviceMainRules.h"

#include <algorithm>

SavePrompt SavePromptFor(const SaveCheckInput& in) {
    SavePrompt p;
    if (in.interfaceChanged) {
        p.key = wxT("ID_CFG_MAIN_ERROR");
        p.text = wxString(L"接口改变,设备要重启,是否要保存?");
        p.interfaceChanged = true;
    } else if (in.serialChanged) {
        p.key = wxT("ID_CFG_MAIN_ERROR_RS232");
        p.text = wxString(L"串口参数修改,要返回主界面,是否要保存?");
        p.interfaceChanged = p.returnHome = true;
    } else if (in.hasInterfItem) {
        // A keyboard interface restarts the device when its polling rate changes.
        if (in.interfValue == wxT("3") && in.kbwporChanged) {
            p.key = wxT("ID_CFG_MAIN_ERROR2");
            p.text = wxString(L"键盘轮循速度改变,设备要重启,是否要保存?");
            p.interfaceChanged = true;
        }
    } else if (!in.network && in.bocusbChanged) {
        p.key = wxT("ID_CFG_MAIN_ERROR10");
        p.text = wxString(L"USB输出通道改变,设备要重启,是否要保存?");
        p.interfaceChanged = p.returnHome = true;
    }
    return p;
}

wxString DeviceTileText(TileKind kind, const wxString& name, const wxString& serialLabel, const wxString& serial,
                        const wxString& portLabel, int port, const wxString& ip) {
    switch (kind) {
    case TileKind::Network:
        return wxString::Format(wxT("%s\r\n%s:\r\n%s\r\nIP:%s"), name, serialLabel, serial, ip);
    case TileKind::Serial:
        return wxString::Format(wxT("%s\r\n%s:\r\n%s"), name, serialLabel, serial) +
               wxString::Format(wxT("\r\n%s:COM%d\r\n"), portLabel, port);
    case TileKind::Usb:
        return wxString::Format(wxT("%s\r\n%s:\r\n%s"), name, serialLabel, serial);
    case TileKind::Offline:
        break;
    }
    return name;
}

PopupPlace PlaceNearCursorAt(int cursorX, int cursorY, int width, int height, int clientWidth, int clientHeight) {
    PopupPlace p{cursorX, cursorY};
    if (p.x + width > clientWidth) p.x = clientWidth - 20 - width;
    if (p.y + height > clientHeight) p.y = clientHeight - 20 - height;
    return p;
}

std::vector<StripButtonPlace> FirstStripPlaces(const std::vector<int>& textWidths, int minWidth, int gap, int separator,
                                               int saveIndex) {
    std::vector<StripButtonPlace> places;
    int x = 24;
    for (size_t i = 0; i < textWidths.size(); ++i) {
        if (i > 0) x = places.back().x + places.back().width + separator;
        if (static_cast<int>(i) == saveIndex && i > 0) x += separator;
        places.push_back({x, std::max(textWidths[i], minWidth) + gap});
    }
    return places;
}

std::vector<StripButtonPlace> SecondStripPlaces(const std::vector<int>& textWidths, int gap, int& stripWidth) {
    std::vector<StripButtonPlace> places;
    for (size_t i = 0; i < textWidths.size(); ++i) {
        if (i == 0) places.push_back({0, textWidths[0] + 2 * gap + 24});
        else places.push_back({places.back().x + places.back().width + gap, textWidths[i] + 2 * gap});
    }
    stripWidth = places.empty() ? 0 : places.back().x + places.back().width + gap;
    return places;
}
