#include "rfid/AdaptivePower.h"

#include <algorithm>

namespace rfidcodec {

AdaptiveStatus ParseAdaptiveStatus(const wxString& value) {
    AdaptiveStatus status;
    const size_t a = value.find('A');
    if (a == wxString::npos) return status;
    const wxString code = value.substr(0, a);
    if (code == wxT("2")) {
        status.kind = AdaptiveStatus::Failed;
    } else if (code == wxT("0")) {
        const size_t b = value.find('B');
        if (b == wxString::npos || b < a) {
            status.kind = AdaptiveStatus::Failed;
        } else {
            status.kind = AdaptiveStatus::Finished;
            status.title = value.substr(a + 1, b - a - 1);
        }
    }
    return status;
}

std::optional<AdaptiveSamples> ParseAdaptiveSamples(const wxString& data) {
    if (data.empty() || data.length() % 7 != 0) return std::nullopt;
    AdaptiveSamples s;
    int digits[7];
    for (size_t i = 0; i < data.length(); i += 7) {
        for (int k = 0; k < 7; ++k) {
            const wxUniChar c = data[i + k];
            if (c < '0' || c > '9') return std::nullopt;
            digits[k] = static_cast<int>(c.GetValue() - '0');
        }
        s.power.push_back(10 * digits[0] + digits[1]);
        s.tags.push_back(10 * digits[2] + digits[3]);
        s.reads.push_back(100 * digits[4] + 10 * digits[5] + digits[6]);
        s.maxTags = std::max(s.maxTags, s.tags.back());
        s.maxReads = std::max(s.maxReads, s.reads.back());
    }
    return s;
}

int AxisMaximum(int seriesMaximum) {
    if (seriesMaximum < 6) return 5;
    return (seriesMaximum + 9) / 10 * 10;
}

std::array<int, 5> AxisLabels(int axisMaximum) {
    std::array<int, 5> labels{};
    for (int k = 1; k <= 5; ++k) labels[k - 1] = k * (axisMaximum / 5);
    return labels;
}

AdaptiveRun RunAdaptivePower(IAdaptivePowerLink& link, const wxString& command, const wxString& parameter,
                             int mostPolls) {
    AdaptiveRun run;
    wxString value;
    if (!link.Query(command, parameter, value)) return run;
    AdaptiveStatus status;
    for (int polls = 0;; ++polls) {
        if (polls >= mostPolls || !link.Pause(kAdaptivePollMs)) {
            run.stopped = true;
            return run;
        }
        if (!link.Query(wxT("URFQAP"), wxString(), value)) return run;
        status = ParseAdaptiveStatus(value);
        if (status.kind == AdaptiveStatus::Failed) return run;
        if (status.kind == AdaptiveStatus::Finished) break;
    }
    wxString samples;
    if (!link.Query(wxT("URFQPR"), wxString(), samples)) return run;
    run.title = status.title;
    run.samples = samples;
    wxString power;
    if (link.Query(wxT("URFAPW"), wxT("*"), power)) run.power = power;
    run.ok = true;
    return run;
}

}  // namespace rfidcodec
