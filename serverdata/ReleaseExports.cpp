// Release of what the library handed out.
#include "serverdata/include/QxData.h"

#include "RecordReaders.h"

using namespace serverdata;

extern "C" {

int Qx_FreeProjectInfo(ProjectInfo** list) {
    if (list && *list) delete[] *list;
    return 1;
}

int Qx_FreeAgentsInfo(AgentsInfo* list) {
    FreePlainBlock(list);
    return 1;
}

int QX_FreeDevicesInfo(DevicesInfo* list) {
    FreePlainBlock(list);
    return 1;
}

int Qx_FreeUnsignedChar(unsigned char* buffer) {
    FreePlainBlock(buffer);
    return 1;
}

int Qx_DeleteNewTchar(wchar_t** list, int32_t count) {
    if (!list) return 1;
    for (int32_t i = 0; i < count; ++i) delete[] list[i];
    delete[] list;
    return 1;
}

}  // extern "C"
