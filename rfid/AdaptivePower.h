#pragma once
// The reader's adaptive power procedure without any window: its start, the
// status polls until the reader is done, the samples and the resulting power;
// the samples' series and the chart's axis rule.
#include <array>
#include <optional>
#include <vector>

#include <wx/string.h>

namespace rfidcodec {

// "URFQAP" value: status before the first "A", the title up to the first "B".
struct AdaptiveStatus {
    enum Kind { Running, Finished, Failed } kind = Running;
    wxString title;
};
AdaptiveStatus ParseAdaptiveStatus(const wxString& value);

// "URFQPR" value: 7-digit groups of power (2), tags per second (2), reads per second (3).
struct AdaptiveSamples {
    std::vector<int> power, tags, reads;
    int maxTags = 0;
    int maxReads = 0;
};
// None when the text is empty, not whole groups or holds a non-digit.
std::optional<AdaptiveSamples> ParseAdaptiveSamples(const wxString& data);
// The top of a chart's axis: 5 below 6, else the maximum rounded up to tens.
int AxisMaximum(int seriesMaximum);
// The labels of the five grid lines above the bottom one.
std::array<int, 5> AxisLabels(int axisMaximum);

// What the procedure needs of the reader.
class IAdaptivePowerLink {
public:
    virtual ~IAdaptivePowerLink() = default;
    // "@" + command + parameter, every reply item acknowledged: its value.
    virtual bool Query(const wxString& command, const wxString& parameter, wxString& value) = 0;
    // Waits between two polls; false when the user stopped the procedure.
    virtual bool Pause(int ms) = 0;
};

struct AdaptiveRun {
    bool ok = false;
    bool stopped = false;  // the user or the poll limit ended it
    wxString title, samples;
    std::optional<wxString> power;  // none when the power query failed
};
constexpr int kAdaptivePollMs = 500;
// Polls a reader that never finishes are given up after this many (an hour).
constexpr int kAdaptiveMostPolls = 7200;
AdaptiveRun RunAdaptivePower(IAdaptivePowerLink& link, const wxString& command, const wxString& parameter,
                             int mostPolls = kAdaptiveMostPolls);

}  // namespace rfidcodec
