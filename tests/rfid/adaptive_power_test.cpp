// The adaptive power procedure over a scripted reader, its status and sample
// texts and the chart's axis rule.
#include <gtest/gtest.h>

#include "rfid/AdaptivePower.h"

#include <deque>

namespace {

using namespace rfidcodec;

// The text before the first A is the status and the text between A and B the title. 0A27 has
// status 0 but no B, so it counts as failed. In 0B1A2B the part before the A is 0B1, which is no
// known status, so the run is still going on.
TEST(AdaptiveStatus, StatusBeforeATitleUpToB) {
    const struct {
        const wchar_t* value;
        AdaptiveStatus::Kind kind;
        const wchar_t* title;
    } cases[] = {
        {L"0A27B", AdaptiveStatus::Finished, L"27"},
        {L"0A27", AdaptiveStatus::Failed, L""},
        {L"0AB", AdaptiveStatus::Finished, L""},
        {L"2A", AdaptiveStatus::Failed, L""},
        {L"1A", AdaptiveStatus::Running, L""},
        {L"", AdaptiveStatus::Running, L""},
        {L"0", AdaptiveStatus::Running, L""},  // no "A": still polling
        {L"0B1A2B", AdaptiveStatus::Running, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.value));
        const AdaptiveStatus s = ParseAdaptiveStatus(c.value);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.title, wxString(c.title));
    }
}

// A sample is seven digits: two of power, two of tags and three of reads, so 1205120 splits into
// 12, 05 and 120.
TEST(AdaptiveSamples, GroupsOfSevenDigits) {
    auto s = ParseAdaptiveSamples(wxT("1205120"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->power, std::vector<int>{12});
    EXPECT_EQ(s->tags, std::vector<int>{5});
    EXPECT_EQ(s->reads, std::vector<int>{120});
    EXPECT_EQ(AxisMaximum(s->maxTags), 5);
    EXPECT_EQ(AxisMaximum(s->maxReads), 120);
    // Two groups, 2006300 and 3035999: the tags are 6 and 35, the reads 300 and 999, and the
    // maxima are taken over both.
    s = ParseAdaptiveSamples(wxT("20063003035999"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->maxTags, 35);
    EXPECT_EQ(s->maxReads, 999);
    // The length must be a multiple of seven above zero and the characters digits. The last text
    // has 14 characters, so its blank alone makes it fail.
    for (const wchar_t* bad : {L"", L"120512", L"12051201", L"12a5120", L"1205120 205120"})
        EXPECT_FALSE(ParseAdaptiveSamples(bad)) << bad;
}

// A maximum up to 5 gives an axis of 5; the larger ones here round up to a ten, so 35 becomes 40
// and 40 stays. The labels are fifths of the axis: 40 gives steps of 8.
TEST(AdaptiveSamples, AxisMaximaAndLabels) {
    const struct {
        int max, axis;
        std::array<int, 5> labels;
    } cases[] = {{0, 5, {1, 2, 3, 4, 5}},
                 {5, 5, {1, 2, 3, 4, 5}},
                 {6, 10, {2, 4, 6, 8, 10}},
                 {35, 40, {8, 16, 24, 32, 40}},
                 {40, 40, {8, 16, 24, 32, 40}},
                 {999, 1000, {200, 400, 600, 800, 1000}}};
    for (const auto& c : cases) {
        EXPECT_EQ(AxisMaximum(c.max), c.axis) << c.max;
        EXPECT_EQ(AxisLabels(c.axis), c.labels) << c.max;
    }
}

// A reader that answers from a script: each command's replies in turn, the last
// one for ever; a command without replies fails.
class ScriptedReader : public IAdaptivePowerLink {
public:
    bool Query(const wxString& command, const wxString& parameter, wxString& value) override {
        // Recorded before the reply is looked up, so a failed query shows in sent too.
        sent.push_back(command + parameter);
        auto& replies = script[command];
        if (replies.empty()) return false;
        value = replies.front();
        if (replies.size() > 1) replies.pop_front();
        return true;
    }
    // Returns at once, so a run takes no real time; the requested length is just noted. False asks
    // the procedure to stop: with stopAfter 3 the fourth pause is refused.
    bool Pause(int ms) override {
        pauses.push_back(ms);
        return static_cast<int>(pauses.size()) <= stopAfter;
    }
    std::map<wxString, std::deque<wxString>> script;
    std::vector<wxString> sent;
    std::vector<int> pauses;
    int stopAfter = 1 << 30;
};

TEST(AdaptiveProcedure, PollsUntilFinishedThenFetchesSamplesAndPower) {
    ScriptedReader reader;
    // One empty reply is a success with an empty value; an empty deque would mean a refused
    // command.
    reader.script[wxT("URFAUP")] = {wxT("")};
    reader.script[wxT("URFQAP")] = {wxT("1A"), wxT("1A"), wxT("1A"), wxT("0A27B")};
    reader.script[wxT("URFQPR")] = {wxT("1205120")};
    reader.script[wxT("URFAPW")] = {wxT("27A27B")};
    const AdaptiveRun run = RunAdaptivePower(reader, wxT("URFAUP"), wxT("30"));
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.title, wxT("27"));
    EXPECT_EQ(run.samples, wxT("1205120"));
    EXPECT_EQ(run.power, wxString(wxT("27A27B")));
    EXPECT_EQ(reader.sent, (std::vector<wxString>{wxT("URFAUP30"), wxT("URFQAP"), wxT("URFQAP"), wxT("URFQAP"),
                                                   wxT("URFQAP"), wxT("URFQPR"), wxT("URFAPW*")}));
    // Four polls go with four pauses of 500 ms, so the poll that finds the run finished has its
    // pause as well.
    EXPECT_EQ(reader.pauses, std::vector<int>(4, 500));
}

// A run that did not succeed is either stopped, by the user or by the poll limit, or failed, by a
// refused command or an unusable status. Both leave ok false, and stopped tells them apart.
TEST(AdaptiveProcedure, FailuresStopsAndAFailedPowerQuery) {
    const struct {
        const char* name;
        std::deque<wxString> start, status, samples;
        int stopAfter, mostPolls;
        bool ok, stopped;
    } cases[] = {
        {"start refused", {}, {wxT("0A1B")}, {wxT("1205120")}, 1 << 30, 100, false, false},
        {"status query fails", {wxT("")}, {}, {wxT("1205120")}, 1 << 30, 100, false, false},
        {"status 2", {wxT("")}, {wxT("1A"), wxT("2A")}, {wxT("1205120")}, 1 << 30, 100, false, false},
        {"finished without B", {wxT("")}, {wxT("0A27")}, {wxT("1205120")}, 1 << 30, 100, false, false},
        {"samples fail", {wxT("")}, {wxT("0A27B")}, {}, 1 << 30, 100, false, false},
        {"stop button", {wxT("")}, {wxT("1A")}, {wxT("1205120")}, 3, 100, false, true},
        {"poll limit", {wxT("")}, {wxT("1A")}, {wxT("1205120")}, 1 << 30, 5, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedReader reader;
        reader.script[wxT("URFAUP")] = c.start;
        reader.script[wxT("URFQAP")] = c.status;
        reader.script[wxT("URFQPR")] = c.samples;
        reader.script[wxT("URFAPW")] = {wxT("27A27B")};
        reader.stopAfter = c.stopAfter;
        const AdaptiveRun run = RunAdaptivePower(reader, wxT("URFAUP"), wxT("30"), c.mostPolls);
        EXPECT_EQ(run.ok, c.ok);
        EXPECT_EQ(run.stopped, c.stopped);
        // The script does hold a power reply, so an empty power shows that the run ended before
        // asking for it.
        EXPECT_FALSE(run.power);
    }
    // The power query failing: the run still succeeds, with no power to load.
    ScriptedReader reader;
    // URFAPW gets no entry here, so its query fails.
    reader.script[wxT("URFAUP")] = {wxT("")};
    reader.script[wxT("URFQAP")] = {wxT("0A27B")};
    reader.script[wxT("URFQPR")] = {wxT("1205120")};
    const AdaptiveRun run = RunAdaptivePower(reader, wxT("URFAUP"), wxT("30"));
    EXPECT_TRUE(run.ok);
    EXPECT_FALSE(run.power);
}

}  // namespace
