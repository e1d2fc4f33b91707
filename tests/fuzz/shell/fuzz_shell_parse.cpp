// Device replies reach these parsers as they come: a value and a range text
// split at the first NUL byte, in normal and hexadecimal mode; lists and ranges
// are expanded when they make few values (ExpandedCount.h says why).
#include "fuzz/common/ExpandedCount.h"
#include "shell/Parse.h"
#include "shell/Utilities.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t split = bytes.find('\0');
    wxString value = wxString::FromUTF8(bytes.substr(0, split).c_str());
    wxString range = split == std::string::npos ? wxString() : wxString::FromUTF8(bytes.c_str() + split + 1);

    for (unsigned char hex : {0, 1}) {
        CParse parse(value, hex);
        parse.IsWithinRanges(range);
        int number = 0;
        for (const auto& entry : parse.Values()) parse.GetInt(entry.first, number);
    }
    wxString first, last, display;
    std::vector<wxString> list;
    if (ExpandedCount(value) <= kFuzzExpandLimit) {
        ExpandValueList(value, first, last, list);
        ExpandNumberList(value, list);
    }
    if (ExpandedCount(range) <= kFuzzExpandLimit) TranslateValueList(range, first, last, display);
    SplitFormatCommands(value, list);
    return 0;
}
