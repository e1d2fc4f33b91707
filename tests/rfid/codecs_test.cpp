// The RFID controls' texts: ranges to choices, values to fields and back, the
// tag operations' parameter strings and replies.
#include <gtest/gtest.h>

#include "rfid/RfidCodecs.h"

namespace {

using namespace rfidcodec;

TEST(RfidCodecs, AntennaEnable) {
    struct Case {
        const char* range;
        const char* value;
        std::vector<std::vector<int>> choices;  // of the visible antennas, in order
        std::array<int, kAntennas> chosen;      // item data the user leaves or picks
        const char* stored;
    } cases[] = {
        {"1-1A0-1B", "1A1B", {{1}, {0, 1}}, {1, 0}, "1A0B"},
        {"0-1A0-1B0-1C0-1D", "1A0B1C1D", {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, {1, 0, 1, 1}, "1A0B1C1D"},
        {"0-1A5B", "", {{0, 1}, {}}, {0, 0}, "0A0B"},  // a range of another form: no choices, still shown
        {"0-1C", "", {{0, 1}}, {0, 0, 1}, "1C"},       // antennas the range does not name are left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const EnableAntennas antennas = AntennaEnableChoices(c.range);
        std::vector<std::vector<int>> visible;
        for (const auto& a : antennas) {
            if (a.visible) visible.push_back(a.choices);
        }
        EXPECT_EQ(visible, c.choices);
        EXPECT_EQ(BuildAntennaEnableValue(antennas, c.chosen), c.stored);
    }
    // A value selects the choice with its number, else the first one.
    const EnableAntennas both = AntennaEnableChoices("0-1A0-1B0-1C");
    EXPECT_EQ(AntennaEnableSelection("1A0B7C", both), (std::array<int, kAntennas>{1, 0, 0}));
}

TEST(RfidCodecs, AntennaPower) {
    const PowerAntennas ranges = AntennaPowerRanges("0-30A0-30B5-25C0-33E");
    EXPECT_TRUE(ranges[0].visible);
    EXPECT_EQ(ranges[0].read.max, 30);
    EXPECT_FALSE(ranges[1].visible);  // read range without a write range
    EXPECT_FALSE(ranges[2].visible);
    const PowerTexts shown = AntennaPowerTexts("20A15B");
    ASSERT_TRUE(shown.read[0] && shown.write[0]);
    EXPECT_EQ(*shown.read[0], "20");
    EXPECT_EQ(*shown.write[0], "15");
    EXPECT_FALSE(shown.read[1]);  // absent: the edit keeps its text
    std::array<wxString, kAntennas> read{"20", "9"}, write{"25", "9"};
    EXPECT_EQ(BuildAntennaPowerValue(ranges, read, write), "20A25B");
}

TEST(RfidCodecs, QueryAnswers) {
    EXPECT_EQ(ConnectedAntennas("1A0B"), (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
    EXPECT_EQ(ConnectedAntennas("1C"), (std::vector<std::pair<int, bool>>{{3, true}}));
    EXPECT_TRUE(ConnectedAntennas("").empty());
    for (const char* low : {"0", "2", ""}) EXPECT_EQ(InputLevelOf(low), InputLevel::Low) << low;
    EXPECT_EQ(InputLevelOf("1"), InputLevel::High);
}

TEST(RfidCodecs, TriggerMode) {
    const TriggerParts range = SplitTriggerText("0-1|4A0-3B100-60000C");
    ASSERT_TRUE(range.Complete());
    EXPECT_EQ(TriggerInputs(range.input), (std::vector<int>{0, 1, 4}));
    const NumberRange duration = ParseMinMax(range.duration);
    EXPECT_TRUE(duration.valid);
    EXPECT_EQ(duration.min, 100);
    EXPECT_EQ(duration.max, 60000);
    // Parts are cut to the inputs that exist, however wide the announced range.
    const std::pair<const char*, std::vector<int>> lists[] = {
        {"3-6|9", {3, 4}},           {"2-99999999999|0", {2, 3, 4, 0}}, {"-5-1", {}},
        {"1|1", {1, 1}},             {"3-1|2", {2}},                    {"", {}},
    };
    for (const auto& [list, inputs] : lists) EXPECT_EQ(TriggerInputs(list), inputs) << list;
    // A duration range of another form is no range: the edit keeps its own.
    EXPECT_FALSE(ParseMinMax(SplitTriggerText("0A0-3B5000C").duration).valid);

    const TriggerParts value = SplitTriggerText("4A3B500C");
    EXPECT_EQ(value.input, "4");
    EXPECT_EQ(value.signal, "3");
    EXPECT_EQ(value.duration, "500");
    EXPECT_EQ(BuildTriggerValue(4, 2, value.duration), "4A2B500C");
    EXPECT_FALSE(SplitTriggerText("4A500C").Complete());
    EXPECT_FALSE(SplitTriggerText("4AB500C").Complete());
}

TEST(RfidCodecs, SelectedEpcSubstitution) {
    const wxString epc24 = "E20000172210012345678901";
    const wxString epc32 = "E2000017221001234567890123456789";
    struct Case {
        const char* params;
        wxChar letter;
        wxString epc;
        wxString expected;
    } cases[] = {
        {"00000000K1M32P96L00V1000T1N", 'K', epc24, "00000000K1M32P96L" + epc24 + "V1000T1N"},
        {"00000000K1M32P96L00V1000T1N", 'K', epc32, "00000000K1M32P128L" + epc32 + "V1000T1N"},
        {"12345678K2M0P8L0AV500T3N", 'K', epc24, "12345678K1M32P96L" + epc24 + "V500T3N"},
        {"00000000W1M32P8L00V2X0Y6Z1000T1N", 'W', "AB", "00000000W1M32P8LABV2X0Y6Z1000T1N"},
        {"00000000K1M32P96L00V1000T1N", 'K', "", "00000000K1M32P96L00V1000T1N"},
        {"00000000K1M32P96L1000T1N", 'K', epc24, "00000000K1M32P96L1000T1N"},  // no V
        {"00000000W1M32P96L00V1000T1N", 'K', epc24, "00000000W1M32P96L00V1000T1N"},  // no K
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(SubstituteSelectedEpc(c.params, c.letter, c.epc), c.expected);
    }
}

TEST(RfidCodecs, KillParameters) {
    const wxString epc24 = "E20000172210012345678901";
    KillFields f = ParseKillParams(SubstituteSelectedEpc("00000000K1M32P96L00V1000T1N", 'K', epc24), 4);
    EXPECT_EQ(BuildKillParams(f), "00000000K1M32P96L" + epc24 + "V1000T1N");

    struct Case {
        const char* params;
        const char* built;
    } cases[] = {
        {"00000000K0M32P12LAV1000T1N", "00000000K1M32P12LA000V1000T1N"},  // bank 0 not offered; data padded
        {"00000000K32P0L5V1000T9N", "00000000K1M32P0L5V1000T1N"},         // no M, antenna past the count
        {"1234K2M0P8LABCDV10T2N", "1234K2M0P8LABCDV10T2N"},               // longer data kept
        // A length no tag has: the data as typed (padding it once ran out of memory).
        {"1234K2M0P99999999999999999999LABV10T2N", "1234K2M0P99999999999999999999LABV10T2N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(BuildKillParams(ParseKillParams(c.params, 4)), c.built);
    }
    KillFields empty = f;
    empty.length = "0";
    empty.data = "";
    EXPECT_EQ(BuildKillParams(empty), "00000000K1M32P0LV1000T1N");  // length 0: the data as typed
    for (auto [typed, normalised] : {std::pair{"12345", "12345000"}, {"1234567890", "12345678"},
                                     {"ABCDEF01", "ABCDEF01"}, {"", "00000000"}}) {
        EXPECT_EQ(NormalisePassword(typed), normalised) << typed;
    }
}

TEST(RfidCodecs, TagOperationRanges) {
    TagOperationRanges r = ParseTagOperationRanges("0-496P0-496L10-5000T1-8N");
    EXPECT_EQ(r.antennaCount, 8);
    EXPECT_TRUE(r.timeout.valid);
    EXPECT_EQ(r.timeout.min, 10);
    EXPECT_EQ(ParseTagOperationRanges("8N").antennaCount, 4);
    // A count no reader has keeps the default rather than filling the list for ever.
    EXPECT_EQ(ParseTagOperationRanges("1-255N").antennaCount, 255);
    EXPECT_EQ(ParseTagOperationRanges("1-256N").antennaCount, 4);
    EXPECT_EQ(ParseTagOperationRanges("1-100000000N").antennaCount, 4);
    EXPECT_FALSE(ParseTagOperationRanges("8N").start.valid);
}

TEST(RfidCodecs, TagResult) {
    struct Case {
        const char* reply;
        bool ok;
    } cases[] = {{"0R", true}, {"1R", false}, {"2R", false}, {"R", false}, {"", false}, {"0", false}, {"00R", true}};
    for (const Case& c : cases) EXPECT_EQ(IsTagResultOk(c.reply), c.ok) << c.reply;
}

TEST(RfidCodecs, ReadParameters) {
    struct Case {
        const char* value;
        const char* password;
        int bank;
        const char* start;
        const char* length;
        const char* built;
    } cases[] = {
        {"1A2B3C4DW3M2P4L", "1A2B3C4D", 3, "2", "4", "1A2B3C4DW3M2P4L"},
        {"00000000W2M0P6L", "00000000", 2, "0", "6", "00000000W2M0P6L"},
        {"00000000W0P6L", "00000000", 0, "0", "6", "00000000W0M0P6L"},  // no M: RFU
        {"00000000W7M0P2L", "00000000", 0, "0", "2", "00000000W0M0P2L"},  // unknown bank: RFU
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ReadFields f = ParseReadParams(c.value);
        EXPECT_EQ(f.password, c.password);
        EXPECT_EQ(f.bank, c.bank);
        EXPECT_EQ(f.start, c.start);
        EXPECT_EQ(f.length, c.length);
        EXPECT_EQ(BuildReadParams(f), c.built);
    }
}

}  // namespace
