#pragma once
// The identity texts of a device: the system information of "QRYSYS" and
// "BASQSY" with its English labels translated, and the single values of
// "QRYPDN" and friends.
#include <wx/string.h>

#include <cstddef>

struct SystemInfoLabel {
    const wchar_t* label;        // the text key is the label itself
    const wchar_t* defaultText;
};

// The labels of a reader's system information, in the order they are replaced.
extern const SystemInfoLabel kReaderInfoLabels[];
extern const size_t kReaderInfoLabelCount;
// The fewer labels the command object translates in a base's system information.
extern const SystemInfoLabel kBaseInfoLabels[];
extern const size_t kBaseInfoLabelCount;

// Replaces each label everywhere, one label after the other (a shorter label is
// already replaced inside a longer one when that one is tried), then removes the
// "Manufacturing Date" line: from the label to the next CR LF inclusive, or to
// the end when none follows.
wxString TranslateSystemInfo(const wxString& text, const SystemInfoLabel* labels, size_t count);
// The text after the first ':' when there is one, without one leading blank, with
// every CR LF removed.
wxString IdentityValue(const wxString& text);
