// Image requests without windows: ini values, the device's offers and the rules of
// the image-settings boxes, request texts, image replies (whole and broken), raw
// samples, region values, the toolbar's width and the label chooser's checks.
#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "imaging/ImageCapture.h"
#include "imaging/ImageRegions.h"
#include "platform/IniFile.h"

namespace {

// Lets the expected lists be written as wide literals and compared with the wxString lists in one
// step.
std::vector<wxString> W(std::initializer_list<const wchar_t*> l) { return {l.begin(), l.end()}; }

// Frames a body as the device does: seven bytes before it and three after. The literal is split
// because "\x01" followed directly by zeros would be read as one longer hex escape. The explicit
// length fixes the head at 7 bytes, which the offsets below count on.
std::string Reply(const std::string& body) { return std::string("\x02\x01" "0000@", 7) + body + "\x06;\x03"; }

// Eight upper-case hex digits with leading zeros, the form of the length field: 76800 gives
// 00012C00 and 400 gives 00000190. The ninth byte holds the terminator.
std::string Hex8(size_t n) {
    char b[9];
    std::snprintf(b, sizeof b, "%08zX", n);
    return b;
}

}  // namespace

TEST(ImageCaptureSettings, IniValuesAreCheckedWhenRead) {
    const wxString ini = testenv::MakeTempDir("imagecfg") + "/zeph.ini";
    ImageCaptureSettings s;
    // Values other than the defaults, so that the load without a file is seen to reset them.
    s.ratio = 2;
    s.interval = 7;
    ASSERT_TRUE(s.Load(ini));  // no file: the defaults
    EXPECT_EQ(s.ratio, 1);
    EXPECT_EQ(s.interval, 500);
    struct Case { const char* ration; const char* interval; int ratio, ms; };
    // A ratio out of range becomes 0, not the default 1 that a missing one gets. An interval below
    // 50 is raised to 50, so 49 changes and 60 stays.
    for (const Case& c : {Case{"5", "10", 0, 50}, Case{"-1", "49", 0, 50}, Case{"2", "60", 2, 60}}) {
        platform::WriteProfileString(std::string(ini.utf8_str()), "ImageCfg", "ration", c.ration);
        platform::WriteProfileString(std::string(ini.utf8_str()), "ImageCfg", "Interval", c.interval);
        s.Load(ini);
        EXPECT_EQ(s.ratio, c.ratio) << c.ration;
        EXPECT_EQ(s.interval, c.ms) << c.interval;
    }
    // Both differ from the 2 and 60 left in the file by the last case, so reading them back proves
    // that Save wrote them.
    s.ratio = 1;
    s.interval = 750;
    ASSERT_TRUE(s.Save(ini));
    ImageCaptureSettings back;
    back.Load(ini);
    EXPECT_EQ(back.ratio, 1);
    EXPECT_EQ(back.interval, 750);
}

TEST(ImageOffers, DescriptorsGiveTheOfferedLists) {
    // Each letter closes the list written before it: "0|1|3T" names single values, "0-2R" a range
    // that is spelled out as 0, 1, 2. The second text describes the area image and has formats and
    // qualities of its own.
    ImageOffers o = ReadImageOffers(wxT("0|1|3T0-2R0-3F0-3Q0-2I"), wxT("1-3F0-3Q"));
    EXPECT_EQ(o.types, W({L"0", L"1", L"3"}));
    EXPECT_EQ(o.ratios, W({L"0", L"1", L"2"}));
    EXPECT_EQ(o.formats, W({L"0", L"1", L"2", L"3"}));
    EXPECT_EQ(o.preprocessing, W({L"0", L"1", L"2"}));
    EXPECT_EQ(o.areaFormats, W({L"1", L"2", L"3"}));
    EXPECT_EQ(o.areaQualities, W({L"0", L"1", L"2", L"3"}));
    // Without R only the types; without Q and I their defaults.
    o = ReadImageOffers(wxT("0|1T"), wxT(""));
    EXPECT_EQ(o.types, W({L"0", L"1"}));
    // A missing R ends the reading after the types, so even the lists that have defaults stay
    // empty.
    EXPECT_TRUE(o.ratios.empty() && o.formats.empty() && o.qualities.empty() && o.preprocessing.empty());
    o = ReadImageOffers(wxT("0T1R0-1F"), wxT("1F"));
    EXPECT_EQ(o.qualities, W({L"0", L"1", L"2", L"3"}));
    EXPECT_EQ(o.preprocessing, W({L"0"}));
    EXPECT_EQ(o.areaFormats, W({L"1"}));
}

TEST(ImageSettingsForm, SelectionRules) {
    struct Case {
        const wchar_t* get;
        const wchar_t* area;
        bool areaSupported;
        ImageCaptureSettings stored;
        // Positions in the boxes, not values; -1 means that nothing is selected.
        int ratioSel, typeSel, formatSel, qualitySel;
        bool qualityShown;
        ImageCaptureSettings after;  // the record after OK
    };
    ImageCaptureSettings def;  // type 0, format 2, ratio 1, quality 0, preprocessing 0
    ImageCaptureSettings f2q9 = def;
    f2q9.format = 2;
    f2q9.quality = 9;
    ImageCaptureSettings bmp = def;
    bmp.format = 1;
    ImageCaptureSettings f5 = def;
    f5.format = 5;
    f5.preprocessing = 7;
    const Case cases[] = {
        // Stored JPEG with all formats: JPEG and the quality shown.
        {L"0|1|3T0-2R0-3F0-3Q0-2I", L"1-3F0-3Q", true, def, 1, 0, 2, 0, true, def},
        // Formats 1-3 select by position: stored format 2 is TIFF (value 3); a quality
        // out of place selects the last offered one.
        {L"0T0-2R1-3F0-3Q", L"", false, f2q9, 1, 0, 2, 3, false, [] { ImageCaptureSettings s; s.format = 3; s.quality = 3; return s; }()},
        // BMP chosen: quality hidden although JPEG is offered.
        {L"0T0-2R0-3F", L"", false, bmp, 1, 0, 1, 0, false, bmp},
        // Formats without JPEG: no quality; an out-of-place format selects the first.
        {L"0T0-2R0-1F", L"", false, f5, 1, 0, 0, -1, false, [] { ImageCaptureSettings s; s.format = 0; return s; }()},
        // No R: the boxes after the types stay empty and OK keeps the record's values.
        {L"0|1T", L"", false, def, -1, 0, -1, -1, false, def},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.get);
        // The form works on this copy and Apply() writes into it, so the record has to outlive the
        // form and the case's stored values stay as they were.
        ImageCaptureSettings record = c.stored;
        ImageSettingsForm form(ReadImageOffers(c.get, c.area), c.areaSupported, record);
        form.Init();
        EXPECT_EQ(form.ratio.selection, c.ratioSel);
        EXPECT_EQ(form.type.selection, c.typeSel);
        EXPECT_EQ(form.format.selection, c.formatSel);
        EXPECT_EQ(form.quality.selection, c.qualitySel);
        EXPECT_EQ(form.QualityShown(), c.qualityShown);
        form.Apply(wxT("500"));
        EXPECT_EQ(record.type, c.after.type);
        EXPECT_EQ(record.format, c.after.format);
        EXPECT_EQ(record.ratio, c.after.ratio);
        EXPECT_EQ(record.quality, c.after.quality);
        // Checked as a bound and not against the case, since one stored record holds a
        // preprocessing of 7, which is outside the offers.
        EXPECT_GE(record.preprocessing, 0);
        // Whatever the boxes held, the request never carries a negative number.
        EXPECT_FALSE(BuildImageRequest(record, kCaptureNormal).text.Contains(wxT("-")));
    }
}

TEST(ImageSettingsForm, AreaTypeOffersAreaFormatsAndHidesPreprocessing) {
    ImageCaptureSettings record;
    record.type = 3;
    ImageSettingsForm form(ReadImageOffers(wxT("0|1|3T0-2R0-3F0-3Q0-2I"), wxT("1-2F0-1Q")), true, record);
    form.Init();
    // The area image is added behind the device's own types with the value 65535.
    ASSERT_EQ(form.type.values, (std::vector<int>{0, 1, 3, 65535}));
    // The stored type 3 is found by its value, at position 2. Taken as a position it would have
    // selected the area entry.
    EXPECT_EQ(form.type.selection, 2);
    EXPECT_TRUE(form.PreprocessingShown());
    // The argument is the position, so this picks 65535. The format and quality boxes are then
    // filled from the area descriptor, 1-2F0-1Q, in place of the normal one.
    form.SelectType(3);
    EXPECT_TRUE(form.AreaTypeSelected());
    EXPECT_FALSE(form.PreprocessingShown());
    EXPECT_EQ(form.format.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(form.quality.values, (std::vector<int>{0, 1}));
    // Position 0 is format 1, which has no quality; position 1 is format 2, which has one.
    form.SelectFormat(0);
    EXPECT_FALSE(form.QualityShown());
    form.SelectFormat(1);
    EXPECT_TRUE(form.QualityShown());
    form.Apply(wxT(""));
    EXPECT_EQ(record.type, 65535);
    // An empty interval box gives 1000, unlike the 500 that a missing ini entry gives.
    EXPECT_EQ(record.interval, 1000);
    EXPECT_EQ(BuildImageRequest(record, kCaptureNormal).text, wxT("IMGBGT2F0Q"));
    form.Apply(wxT("99999"));
    // The upper limit: 99999 is cut to 60000.
    EXPECT_EQ(record.interval, 60000);
    // Without IMGBGT the area entry is not offered.
    ImageSettingsForm plain(ReadImageOffers(wxT("0|1|3T0-2R0-3F"), wxT("1-2F")), false, record);
    plain.Init();
    // The area descriptor alone does not add the entry; the flag passed as false decides.
    EXPECT_EQ(plain.type.values, (std::vector<int>{0, 1, 3}));
}

TEST(ImageRequest, TextsDivisorsAndEchoLengths) {
    struct Case { int type, ratio, format, quality, pre, kind; const wchar_t* text; int divisor, extra; };
    const Case cases[] = {
        {0, 1, 2, 3, 0, kCaptureNormal, L"IMGGET0T1R2F3Q", 2, 0},
        {65535, 1, 1, 0, 0, kCaptureNormal, L"IMGBGT1F", 1, 0},
        {65535, 0, 2, 2, 0, kCaptureNormal, L"IMGBGT2F2Q", 1, 0},
        {0, 2, 0, 0, 0, kCaptureNormal, L"IMGGET0T2R0F", 4, 0},
        {3, 0, 0, 0, 2, kCaptureNormal, L"IMGGET3T0R0F2I", 1, 2},
        {1, 1, 2, 1, 0, kCaptureFailedRead, L"IMGGET4T1R2F1Q", 2, 0},
        {12, 1, 0, 0, 0, kCaptureNormal, L"IMGGET12T1R0F", 2, 1},
    };
    for (const Case& c : cases) {
        ImageCaptureSettings s;
        s.type = c.type, s.ratio = c.ratio, s.format = c.format, s.quality = c.quality, s.preprocessing = c.pre;
        const ImageRequest r = BuildImageRequest(s, c.kind);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.divisor, c.divisor) << c.text;
        // Counts characters beyond the usual echo: "2I" adds 2 and the second digit of type 12
        // adds 1. The quality part adds nothing.
        EXPECT_EQ(r.extraLength, c.extra) << c.text;
    }
}

TEST(ImageReply, WholeRepliesGiveTheImage) {
    ImageCaptureSettings s;
    s.type = 65535;
    s.format = 1;
    const ImageRequest area = BuildImageRequest(s, kCaptureNormal);
    const std::string bmp(9600, 'B');
    // An area reply carries its size between the echo and the length field, because the size is
    // not known from the request.
    std::string reply = Reply("IMGBGT1F120W80H" + Hex8(9600) + bmp);
    ImageReplyView v;
    ASSERT_TRUE(ParseImageReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), area, v));
    EXPECT_EQ(v.width, 120);
    EXPECT_EQ(v.height, 80);
    EXPECT_EQ(v.length, 9600u);
    // Seven bytes of head, 8 of "IMGBGT1F", 7 of "120W80H" and 8 length digits, 30 in all.
    EXPECT_EQ(v.offset, 7u + 8 + 7 + 8);

    s.type = 0, s.ratio = 1, s.format = 0;
    const ImageRequest raw = BuildImageRequest(s, kCaptureNormal);
    reply = Reply("IMGGET0T1R0F" + Hex8(76800) + std::string(76800, '\x11'));
    // Cleared so that the width of 120 from the area reply cannot pass for one found in this
    // reply.
    v = ImageReplyView{};
    ASSERT_TRUE(ParseImageReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), raw, v));
    // Seven bytes of head, 12 of "IMGGET0T1R0F" and 8 length digits. The 76800 bytes are a 320 x
    // 240 image, half of 640 x 480 either way.
    EXPECT_EQ(v.offset, 27u);
    EXPECT_EQ(v.length, 76800u);
    EXPECT_EQ(v.width, 0);  // normal images keep the command object's size
}

TEST(ImageReply, BrokenRepliesGiveNoImage) {
    ImageCaptureSettings s;
    s.format = 0;
    const ImageRequest raw = BuildImageRequest(s, kCaptureNormal);  // IMGGET0T1R0F
    s.type = 65535;
    s.format = 1;
    const ImageRequest area = BuildImageRequest(s, kCaptureNormal);  // IMGBGT1F
    struct Case { const char* what; std::string reply; const ImageRequest* request; };
    const std::string px(400, 'p');
    // Each reply has one fault. A length of 401 over 400 bytes must fail although three closing
    // bytes follow, since those are not image data. The length FFFFFFFF must fail too: added to
    // the offset in 32 bits it would wrap round to a small number.
    const Case cases[] = {
        {"short length digits", Reply("IMGGET0T1R0F" + Hex8(401) + px), &raw},
        {"echo with an extra digit", Reply("IMGGET0T11R0F" + Hex8(400) + px), &raw},
        {"other echo", Reply("IMGGET1T1R0F" + Hex8(400) + px), &raw},
        {"bad hex", Reply("IMGGET0T1R0F0000G190" + px), &raw},
        {"too short", Reply("IMGGET0T1R0F"), &raw},
        {"no STX", "X" + Reply("IMGGET0T1R0F" + Hex8(400) + px).substr(1), &raw},
        {"area without H", Reply("IMGBGT1F120W80" + Hex8(400) + px), &area},
        {"area H too far", Reply("IMGBGT1F" + std::string(40, '1') + "W80H" + Hex8(400) + px), &area},
        {"area zero width", Reply("IMGBGT1F0W80H" + Hex8(400) + px), &area},
        {"area no W", Reply("IMGBGT1F12080H" + Hex8(400) + px), &area},
        {"length beyond 32 bits of data", Reply("IMGGET0T1R0FFFFFFFFF" + px), &raw},
    };
    for (const Case& c : cases) {
        ImageReplyView v;
        EXPECT_FALSE(ParseImageReply(reinterpret_cast<const uint8_t*>(c.reply.data()), c.reply.size(), *c.request, v))
            << c.what;
    }
}

TEST(RawToGrey8, EightAndTenBitSamplesAndWrongLengths) {
    std::vector<uint8_t> grey;
    const uint8_t eight[] = {1, 2, 3, 4, 5, 6};
    // Six samples for 3 x 2 pixels, one byte each, so the output equals the input.
    ASSERT_TRUE(RawToGrey8(eight, 6, 3, 2, 8, grey));
    EXPECT_EQ(grey, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // Low byte first, 10 significant bits: 0x3FF → 255, 0x200 → 128, 0x004 → 1.
    const uint8_t ten[] = {0xFF, 0x03, 0x00, 0x02, 0x04, 0x00};
    // Two bytes make a sample and the two lowest of its ten bits are dropped: FF 03 is 0x3FF, and
    // 1023 / 4 gives 255. Six bytes therefore fill 3 x 1 pixels.
    ASSERT_TRUE(RawToGrey8(ten, 6, 3, 1, 10, grey));
    EXPECT_EQ(grey, (std::vector<uint8_t>{255, 128, 1}));
    // The length has to match the size exactly: 4 x 2 needs 8 bytes, 3 x 2 needs 6 and, with ten
    // bits, 12. A width of 0 is refused as well.
    EXPECT_FALSE(RawToGrey8(eight, 6, 4, 2, 8, grey));  // does not fit the size
    EXPECT_FALSE(RawToGrey8(eight, 5, 3, 2, 8, grey));
    EXPECT_FALSE(RawToGrey8(ten, 6, 3, 2, 10, grey));
    EXPECT_FALSE(RawToGrey8(eight, 6, 0, 2, 8, grey));
}

TEST(Regions, AutoCropSquareAndTheAnswerItCameIn) {
    // The answer comes as pairs of command and value; ACDRAN holds the centre, here 10,10.
    AutoCropSquare sq = ReadAutoCropAnswer({{wxT("ACDAUT"), wxT("50")}, {wxT("ACDRAN"), wxT("10W10H")}});
    ASSERT_TRUE(sq.supported);
    OverlayRect r;
    ASSERT_TRUE(AutoCropRect(sq, 640, 480, r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // The centre is nearer to the corner than 50, yet the square is a full 100 wide: it is moved
    // into the image, not cut to end at 60.
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 100);
    // The same at the other side: 620 + 50 would pass the image's width of 640, so the right edge
    // stops there.
    sq.centreX = 620, sq.centreY = 300;
    ASSERT_TRUE(AutoCropRect(sq, 640, 480, r));
    EXPECT_EQ(r.right, 640);
    EXPECT_FALSE(AutoCropRect(sq, 0, 480, r));
    // The centre counts only with both letters.
    EXPECT_FALSE(ReadAutoCropAnswer({{wxT("ACDAUT"), wxT("50")}, {wxT("ACDRAN"), wxT("10W")}}).supported);
    EXPECT_FALSE(ReadAutoCropAnswer({}).supported);
}

TEST(Regions, ImageRoiFromAreaRoundsAndStaysOnTheSensor) {
    ImageRoiInput in;
    in.width = 640, in.height = 480, in.sensorWidth = 1280, in.sensorHeight = 960;
    // The arguments are left, right, top and bottom in percent of the image. Left is 10 % of 640 =
    // 64 and the width 45 % = 288, already a multiple of 16. The height is 43 % of 480 = 206.4,
    // raised to 208, a multiple of 4.
    EXPECT_EQ(ImageRoiFromArea(10, 55, 10, 53, in), wxT("64X48Y288W208H"));
    in.originX = 1200;  // would run past the sensor: moved back
    in.originY = 900;
    // 1200 + 64 + 288 passes 1280, so X becomes 1280 - 288 = 992; 900 + 48 + 208 passes 960, so Y
    // becomes 752. The size is kept and the start gives way.
    EXPECT_EQ(ImageRoiFromArea(10, 55, 10, 53, in), wxT("992X752Y288W208H"));
    EXPECT_EQ(RegionValueText(-12), wxT("0"));
    EXPECT_EQ(RegionValueText(37), wxT("37"));
}

TEST(PlayBar, WidthsAndPlaces) {
    PlayBarState s;
    // Each button takes 32 and the rest of the bar 28: eight buttons give 284, the six of a
    // running view 220, and a visible region button brings that to 252.
    EXPECT_EQ(PlayBarWidth(s), 284);
    EXPECT_EQ(PlayBarLeft(s, 1000), (1000 - 284) / 2);
    s.running = true;
    EXPECT_EQ(PlayBarWidth(s), 220);
    s.region = true;  // counts only while visible
    EXPECT_EQ(PlayBarWidth(s), 220);
    s.regionVisible = true;
    EXPECT_EQ(PlayBarWidth(s), 252);
    s.unfolded = false;
    EXPECT_EQ(PlayBarWidth(s), 27);
    // Unfolded, the bar is centred; folded, it sits 2 pixels from the right edge, here at 971.
    EXPECT_EQ(PlayBarLeft(s, 1000), 1000 - 27 - 2);
}

TEST(PlayBar, WrapsInAViewNarrowerThanItsRow) {
    PlayBarState running;
    running.running = true;
    PlayBarState folded;
    folded.unfolded = false;
    // A row of n buttons is 28 + 32 * n wide. At 189 five would fit (188), but eight buttons need
    // two rows anyway and are shared out as four and four. At 155 four no longer fit (156), so
    // three rows of three places are used. The left place is half the spare width, rounded down:
    // (283 - 156) / 2 = 63.
    struct Case {
        const char* name;
        PlayBarState state;
        int parent;
        int perRow, rows, width, height, left;
    } cases[] = {
        {"one row where it fits", PlayBarState(), 284, 8, 1, 284, 56, 0},
        {"a pixel short: two rows of four", PlayBarState(), 283, 4, 2, 156, 88, 63},
        {"five fit a row: still evened out to four", PlayBarState(), 189, 4, 2, 156, 88, 16},
        {"three a row", PlayBarState(), 155, 3, 3, 124, 120, 15},
        {"live: six buttons", running, 200, 3, 2, 124, 88, 38},
        {"folded: the fold button alone at the right", folded, 100, 0, 1, 27, 56, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayBarGrid grid = PlayBarGridIn(c.state, c.parent);
        EXPECT_EQ(grid.perRow, c.perRow);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.width, c.width);
        EXPECT_EQ(grid.height, c.height);
        EXPECT_EQ(PlayBarLeft(c.state, c.parent), c.left);
    }
}

TEST(PlayBar, EveryButtonLiesWholeInsideTheBarAndTheBarInsideItsView) {
    // Every width a view may have from one button's row up: each button's cell
    // inside the bar, right of the fold button, apart from every other one, and
    // the bar inside the view.
    PlayBarState many;
    // Turns the optional buttons on as well; the region button needs both of its flags.
    many.trigger = many.crop = many.autoFocus = many.region = many.regionVisible = true;
    for (const PlayBarState& state : {PlayBarState(), many}) {
        const int count = PlayBarButtonCount(state);
        // 60 is the narrowest bar with one button, 28 + 32. The range passes the 284 of the
        // default row, so both wrapped and single-row bars occur.
        for (int parent = 60; parent <= 520; ++parent) {
            SCOPED_TRACE(testing::Message() << count << " buttons in " << parent);
            const PlayBarGrid grid = PlayBarGridIn(state, parent);
            const int left = PlayBarLeft(state, parent);
            ASSERT_GE(left, 0);
            ASSERT_LE(left + grid.width, parent);
            // Wrapping happens exactly when the single row does not fit, not a pixel sooner.
            ASSERT_EQ(grid.rows == 1, PlayBarWidth(state) <= parent);
            std::vector<std::pair<int, int>> cells;
            for (int i = 0; i < count; ++i) {
                int x = 0, y = 0;
                PlayBarCell(grid, i, x, y);
                ASSERT_GE(x, kPlayBarGap + kFoldButtonWidth + kPlayBarGap);
                ASSERT_LE(x + kPlayButtonSize + kPlayBarGap, grid.width);
                ASSERT_GE(y, kPlayBarGap);
                ASSERT_LE(y + kPlayButtonSize + kPlayBarGap, grid.height);
                // Two cells are apart if their corners differ by a button's size along at least
                // one axis. The cell is added to the list after this check, so it is not compared
                // with itself.
                for (const auto& [ox, oy] : cells)
                    ASSERT_TRUE(std::abs(ox - x) >= kPlayButtonSize || std::abs(oy - y) >= kPlayButtonSize);
                cells.push_back({x, y});
            }
        }
    }
}

TEST(PlayBar, ThePictureStripYieldsTheViewRoomForTheToolbar) {
    // Eight buttons: one row 284 wide, two rows 156.
    PlayBarState s;
    ASSERT_EQ(PlayBarWidthOnRows(s, 1), 284);
    ASSERT_EQ(PlayBarWidthOnRows(s, 2), 156);
    // Traced: 284 + 160 = 444 is the last width with room for both. From 443 the strip gives up
    // pixels until it is 80 wide at 364. Below that the toolbar needs just 156, which leaves room
    // for 80 down to 236; then the strip shrinks again to 60 at 216 and stays there, however
    // narrow the panel.
    struct Case {
        int panel, strip;
    } cases[] = {
        {600, 160},  // room for both
        {444, 160},
        {443, 159},  // the strip yields what the row needs
        {364, 80},   // down to half its width
        {363, 80},   // then the toolbar on two rows beside half the strip
        {236, 80},
        {216, 60},   // down to three eighths of it
        {150, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        EXPECT_EQ(ThumbStripWidthFor(c.panel, PlayBarWidthOnRows(s, 1), PlayBarWidthOnRows(s, 2), 160), c.strip);
    }
}

TEST(LabelChooser, AtLeastOneItemStaysChecked) {
    std::vector<uint32_t> states{0, 0, 0};
    // The second argument is the item just changed. Since no item is left checked, that one is
    // checked again; the result tells whether all are checked, here no.
    EXPECT_FALSE(AfterLabelCheckChange(states, 1));
    EXPECT_EQ(states, (std::vector<uint32_t>{0, 1, 0}));
    states = {1, 1, 1};
    EXPECT_TRUE(AfterLabelCheckChange(states, 0));
    std::vector<uint32_t> none;
    // An empty list counts as fully checked.
    EXPECT_TRUE(AllLabelsChecked(none));
    states = {0};
    EXPECT_FALSE(AfterLabelCheckChange(states, -1));  // no selection: nothing to check again
}
