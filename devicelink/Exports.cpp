// Placeholder until the stream lands.
#include "devicelink/Stream.h"
