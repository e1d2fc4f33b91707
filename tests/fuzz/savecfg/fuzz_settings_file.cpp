// A saved settings file from outside: the XML document is read into the command
// object's value maps, and its values go through the multi-region and region
// parsers, without reading or writing out of bounds or leaking.
#include <cstddef>
#include <cstdint>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "connection/DeviceInfo.h"
#include "connection/SaveCfg.h"
#include "description/CadmriMnt.h"
#include "description/RoiValue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer wx;
    static wxLogNull quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDeviceInfo model;
    model.m_key = wxT("HS100");
    CSaveCfg cfg(nullptr);
    cfg.SetOfflineModel(&model);
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (doc.Load(in, wxT("UTF-8")) && cfg.ReadSettingsDocument(doc)) {
        CCadmriMnt& regions = CCadmriMnt::Instance();
        for (const auto& [name, value] : cfg.GetValueMap()) {
            regions.ParseRanges(name + value);
            regions.ParseValue(value);
            regions.BuildValue();
            int x = 0, y = 0, w = 0, h = 0;
            ParseRoiValue(value, x, y, w, h);
        }
        CCadmriMnt::DeleteInstance();
    }
    return 0;
}
