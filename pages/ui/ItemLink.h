#pragma once
// The link through which a row's widgets reach their setting item: its value
// setter, its LinkMax/LinkMin partners on the same page, the row's hot mark.
#include "shell/widgets/SettingLink.h"

#include <memory>

class CCmdNameXmlInfo;

std::unique_ptr<ISettingLink> MakeItemLink(CCmdNameXmlInfo* item);
