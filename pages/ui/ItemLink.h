#pragma once
// The link through which a row's widgets reach their setting item: its value
// setter, its LinkMax/LinkMin partners on the same page, the row's hot mark.
#include "shell/widgets/SettingLink.h"

#include <functional>
#include <memory>

class CCmdNameXmlInfo;

std::unique_ptr<ISettingLink> MakeItemLink(CCmdNameXmlInfo* item);

// Device work that a drop-down list's selection starts at once (the image
// resolution, the crop mode): installed by the layer that knows the command
// object. Each returns true when it took the value itself.
struct ItemDeviceTasks {
    std::function<bool(CCmdNameXmlInfo*, int value)> imageResolution;
    std::function<bool(CCmdNameXmlInfo*, int value)> cropMode;
};
void InstallItemDeviceTasks(ItemDeviceTasks tasks);

