// Library text comes from devices and settings files; no text may crash the
// decoder, and whatever decodes must encode again and decode to the same values,
// or be refused by the encoder with a reason.
#include "pages/library/ConfigRecord.h"

#include <wx/init.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Bytes 39 39 mean "no group" (or task), so the number 0x3939 cannot travel.
bool SameNumberOrNone(bool hadIt, int was, bool hasIt, int is) {
    if (hadIt && was == 0x3939) return !hasIt;
    return hadIt == hasIt && (!hadIt || was == is);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static wxInitializer init;
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    for (const wxString& piece : configrecord::SplitLibrary(text)) {
        configrecord::RecordValues values;
        if (!configrecord::Decode(piece, values)) continue;
        wxString error;
        const wxString again = configrecord::Encode(values, &error);
        if (again.empty()) {
            if (error.empty()) std::abort();  // a refusal always says why
            continue;
        }
        configrecord::RecordValues back;
        if (!configrecord::Decode(again, back) || back.commands != values.commands || back.name != values.name ||
            back.retry != values.retry || back.enabled != values.enabled ||
            !SameNumberOrNone(values.hasGroup, values.group, back.hasGroup, back.group) ||
            !SameNumberOrNone(values.hasTask, values.task, back.hasTask, back.task))
            std::abort();
    }
    return 0;
}
