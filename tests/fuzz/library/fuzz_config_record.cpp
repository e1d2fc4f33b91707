// Library text comes from devices and settings files; no text may crash the
// decoder, and whatever decodes must encode again without crashing.
#include "pages/library/ConfigRecord.h"

#include <wx/init.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static wxInitializer init;
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    for (const wxString& piece : configrecord::SplitLibrary(text)) {
        configrecord::RecordValues values;
        if (!configrecord::Decode(piece, values)) continue;
        const wxString again = configrecord::Encode(values);
        configrecord::RecordValues back;
        if (!again.empty()) configrecord::Decode(again, back);
    }
    return 0;
}
