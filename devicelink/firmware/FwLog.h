#pragma once
// Log lines of the firmware functions go through the library's debug log.
#include "devicelink/Log.h"

#define QXFW_LOG(level, ...) QXLOG(level, __VA_ARGS__)
