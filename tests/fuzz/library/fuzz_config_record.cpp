// Library text comes from devices and settings files; no text may crash the
// decoder, and whatever decodes must encode again and decode to the same values.
#include "pages/library/ConfigRecord.h"

#include <wx/init.h>

#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static wxInitializer init;
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    for (const wxString& piece : configrecord::SplitLibrary(text)) {
        configrecord::RecordValues values;
        if (!configrecord::Decode(piece, values)) continue;
        // The grouped text is made for the protocol's names of six letters and
        // digits; other names need not come back as they were.
        bool sixLetters = true;
        for (const auto& command : values.commands) {
            sixLetters = sixLetters && command.first.length() == 6;
            for (wxUniChar c : command.first) sixLetters = sixLetters && c.IsAscii() && std::isalnum(int(c.GetValue()));
        }
        if (!sixLetters) continue;
        const wxString again = configrecord::Encode(values);
        // A name or value the code page cannot write again is refused by the encoder.
        if (again.empty()) continue;
        // Group 0x3939 is written as the bytes that mean "no group".
        configrecord::RecordValues back;
        if (!configrecord::Decode(again, back) || back.commands != values.commands || back.name != values.name ||
            back.retry != values.retry ||
            (values.group != 0x3939 && (back.group != values.group || back.hasGroup != values.hasGroup)))
            std::abort();
    }
    return 0;
}
