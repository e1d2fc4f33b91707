// Trigger images without windows: the request text, the corner text, the tagged
// decode information of types 2 to 5 and the hexadecimal JSON of type 6, with
// replies that are cut short or announce more than they carry.
#include <gtest/gtest.h>

#include "imaging/TriggerImage.h"

namespace {

// Builds trigger-image replies byte by byte and checks what the parser makes of them. Parse asks
// BuildTriggerImageRequest for the request, wraps its text as the echo together with the decode
// information and the image bytes, and hands the result to ParseTriggerImageReply. The tagged
// types carry their information as plain text, while type 6 goes through JsonInfo first. Other
// tests call the request, time and corner functions directly, without a reply.
std::string Reply(const std::string& echo, const std::string& info, const std::string& image) {
    // Eight hexadecimal digits and the terminating null; an image of 40 bytes gives "00000028".
    char length[9];
    std::snprintf(length, sizeof length, "%08zX", image.size());
    // The literal is split because a \x escape takes in all hexadecimal digits that follow, so the
    // zeros would become part of \x01. The explicit 7 counts the two control bytes and "0000@".
    return std::string("\x02\x01" "0000@", 7) + echo + info + length + image + "\x06;\x03";
}

std::string Hex(const std::string& bytes) {
    static const char d[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up from giving a negative index; 0xE9 becomes "E9".
    for (unsigned char c : bytes) out += d[c >> 4], out += d[c & 15];
    return out;
}

// Type 6 information: four hexadecimal digits of the length, then the JSON in hexadecimal.
std::string JsonInfo(const std::string& json) {
    const std::string hex = Hex(json);
    char n[5];
    // The length counts hexadecimal digits, not JSON bytes: "{}" becomes "7B7D" and is announced
    // as "0004". Four digits reach 65535, so the JSON may have at most 32767 bytes.
    std::snprintf(n, sizeof n, "%04zX", hex.size());
    return n + hex;
}

// Stands in for the symbology lookup the parser is given, so an id of 3 can be recognised as
// "sym3" in the result.
wxString Name(int id) { return wxString::Format(wxT("sym%d"), id); }

struct Parsed {
    bool ok = false;
    CapturedImage image;
    ImageReplyView view;
};

// The default image of 40 bytes is complete, so a test that only passes broken information sees
// the failure come from that information.
Parsed Parse(int type, const std::string& info, const std::string& image = std::string(40, 'i'),
             ImageCaptureSettings settings = {}) {
    const ImageRequest request = BuildTriggerImageRequest(settings, type);
    const std::string reply = Reply(std::string(request.text.ToAscii()), info, image);
    Parsed p;
    p.ok = ParseTriggerImageReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), request, type, 640, 480,
                                  Name, p.image, p.view);
    // The view gives a position within the reply, which is local to this function, so the image
    // bytes have to be compared here.
    if (p.ok) {
        EXPECT_EQ(reply.substr(p.view.offset, p.view.length), image);
    }
    return p;
}

using Corners = std::array<CodePoint, 4>;
// Turns the corners into a std::array, which can be compared as a whole.
Corners CornersOf(const CodeInfo& c) { return {c.corners[0], c.corners[1], c.corners[2], c.corners[3]}; }

}  // namespace

// The ratios 0, 1 and 2 give the divisors 1, 2 and 4. The quality and its Q are in the text only
// for format 2. The row with a two-digit type and a two-digit quality expects an extra length of
// 2, the rows with single digits expect 0.
TEST(TriggerImage, RequestTextAndEchoLength) {
    struct Case { int type, ratio, format, quality; const wchar_t* text; int divisor, extra; } cases[] = {
        {2, 1, 1, 0, L"IMGTGT2T1R1F", 2, 0},
        {6, 2, 2, 3, L"IMGTGT6T2R2F3Q", 4, 0},
        {4, 0, 0, 0, L"IMGTGT4T0R0F", 1, 0},
        {12, 1, 2, 10, L"IMGTGT12T1R2F10Q", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ImageCaptureSettings s;
        s.ratio = c.ratio, s.format = c.format, s.quality = c.quality;
        const ImageRequest r = BuildTriggerImageRequest(s, c.type);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.divisor, c.divisor);
        EXPECT_EQ(r.extraLength, c.extra);
        EXPECT_EQ(r.withQuality, c.format == 2);
    }
}

// Microseconds in, milliseconds out: three decimals below 1000, two from there on, so 12345 is
// rounded to 12.35. Zero is shown like 1, as 0.001ms.
TEST(TriggerImage, TimeTexts) {
    struct Case { int64_t us; const wchar_t* text; } cases[] = {
        {0, L"0.001ms"}, {1, L"0.001ms"}, {999, L"0.999ms"}, {1000, L"1.00ms"}, {12345, L"12.35ms"}};
    for (const Case& c : cases) EXPECT_EQ(TriggerTimeText(c.us), c.text) << c.us;
}

// The text gives the third and fourth corner in the opposite order to the array, which runs around
// the outline: 5W6H comes third in the text and ends up at index 3. The result is the number of
// characters used, or -1. In the second row that is 19, four corners of four characters and three
// separators, with "xyz" left over.
TEST(TriggerImage, CornerTextListsCorners1243) {
    struct Case { const char* text; int used; Corners corners; } cases[] = {
        {"10W20H,110W20H,10W120H,110W120H", 31, {{{10, 20}, {110, 20}, {110, 120}, {10, 120}}}},
        {"1W2H 3W4H|5W6H;7W8Hxyz", 19, {{{1, 2}, {3, 4}, {7, 8}, {5, 6}}}},
        {"-5W2H,3W4H,5W6H,7W8H", 20, {{{-5, 2}, {3, 4}, {7, 8}, {5, 6}}}},
        {"10W20H,110W20H,10W120H,110W", -1, {}},
        {"10W20H,110W20H,10W120H", -1, {}},
        {"1234567890W1H,1W1H,1W1H,1W1H", -1, {}},  // ten digits
        {"10X20H,1W1H,1W1H,1W1H", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CodePoint got[4];
        EXPECT_EQ(ParseCodeCorners(c.text, got), c.used);
        // After a failure the contents of got are not checked, only the -1.
        if (c.used > 0) {
            EXPECT_EQ((Corners{got[0], got[1], got[2], got[3]}), c.corners);
        }
    }
}

TEST(TriggerImage, TaggedTypes) {
    // Type 2: time and symbology only.
    Parsed p = Parse(2, "0M3S10W20H,110W20H,10W120H,110W120H");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.image.codes.size(), 1u);
    // Refers into p, which the next Parse replaces, so all checks through this name have to come
    // before that.
    const CodeInfo& two = *p.image.codes[0];
    EXPECT_EQ(two.timeText, wxT("0.001ms"));
    EXPECT_EQ(two.symbologyName, wxT("sym3"));
    EXPECT_TRUE(two.dataText.empty());
    EXPECT_TRUE(two.moduleWidthText.empty());
    EXPECT_EQ(CornersOf(two), (Corners{{{10, 20}, {110, 20}, {110, 120}, {10, 120}}}));
    EXPECT_EQ(two.cornerCount, 4);
    // The box holds the smallest x and y, then the largest x and y of the corners.
    EXPECT_EQ((std::array<int32_t, 4>{two.box[0], two.box[1], two.box[2], two.box[3]}),
              (std::array<int32_t, 4>{10, 20, 110, 120}));

    // Type 3: module width and data; negative corners become 0.
    p = Parse(3, "2500M8S40P12L313233343536G-4W-2H,50W0H,0W50H,50W50H");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.image.codes.size(), 1u);
    // 12L announces twelve hexadecimal digits, which are the six bytes of "123456".
    EXPECT_EQ(p.image.codes[0]->dataText, wxT("123456"));
    // The 40 in front of P comes out as 2.50, that is 40 / 16.
    EXPECT_EQ(p.image.codes[0]->moduleWidthText, wxT("2.50"));
    EXPECT_EQ(p.image.codes[0]->timeText, wxT("2.50ms"));
    EXPECT_EQ(p.image.codes[0]->corners[0], (CodePoint{0, 0}));

    // Type 4: two codes; type 5 adds the quality values.
    p = Parse(4, "2N10M1S16P2L41G0W0H,1W0H,0W1H,1W1H20M2S32P4L4243G5W5H,9W5H,5W9H,9W9H");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.image.codes.size(), 2u);
    // The second code follows the first corner list without a separator, so this holds only if the
    // corner parser stopped exactly behind 1W1H.
    EXPECT_EQ(p.image.codes[1]->dataText, wxT("BC"));
    EXPECT_EQ(p.image.codes[1]->symbologyName, wxT("sym2"));
    p = Parse(5, "1N70C30X60D5A88Q100M9S24P2L5AG1W1H,2W1H,1W2H,2W2H");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.image.codes.size(), 1u);
    const CodeInfo& five = *p.image.codes[0];
    // The tags C, X, D, A and Q carry these five values in this order.
    EXPECT_EQ((std::array<int32_t, 5>{five.contrast, five.snr, five.definition, five.stained, five.quality}),
              (std::array<int32_t, 5>{70, 30, 60, 5, 88}));
    // The data "5A" contains the letter A, which is also a tag; the 2 in front of L marks both
    // characters as data, and 0x5A is Z.
    EXPECT_EQ(five.dataText, wxT("Z"));
}

TEST(TriggerImage, BrokenTaggedRepliesGiveNoImage) {
    struct Case { int type; const char* info; } cases[] = {
        {4, "3N10M1S16P2L41G0W0H,1W0H,0W1H,1W1H20M2S32P4L4243G5W5H,9W5H,5W9H,9W9H"},  // 3 announced, 2 carried
        {3, "10M1S16P2L41X0W0H,1W0H,0W1H,1W1H"},    // no G
        {3, "10M1S16P9L41G0W0H,1W0H,0W1H,1W1H"},    // data length beyond the G
        {2, "12345678901M1S0W0H,1W0H,0W1H,1W1H"},   // letter not within ten characters
        {5, "1N70C30X60D5A100M9S24P2L5AG1W1H,2W1H,1W2H,2W2H"},  // quality missing
        {2, "M1S0W0H,1W0H,0W1H,1W1H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        EXPECT_FALSE(Parse(c.type, c.info).ok);
    }
    // An image longer than what arrived.
    const ImageRequest request = BuildTriggerImageRequest({}, 2);
    std::string reply = Reply(std::string(request.text.ToAscii()), "1M1S0W0H,1W0H,0W1H,1W1H", std::string(40, 'i'));
    // Takes away the three closing bytes and seven bytes of the image, so 40 are announced and 33
    // are left.
    reply.resize(reply.size() - 10);
    CapturedImage image;
    ImageReplyView view;
    EXPECT_FALSE(ParseTriggerImageReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), request, 2, 640,
                                        480, Name, image, view));
}

TEST(TriggerImage, HexadecimalJson) {
    const std::string json =
        R"({"DBNNPOLY":[{"pos":[1,2,3,4,5,6,7,8]},{"pos":[1,2,3,4,5,6]},{"other":1}],)"
        R"("codeinfo":[{"len":6,"moduwidth":40,"Quality":80,"contrast":7,"SNR":3,"definition":2,"stained":1,)"
        R"("ID":3,"time":1500,"msg":"E9414243","codepoly":[10,20,110,20,110,120,10,120],"codepoly":[0,0,0,0,0,0,0,0]},)"
        R"({"len":0,"codepoly":[1,1,1,1,1,1,1,1]},)"
        R"({"len":3,"codepoly":[1,1,1,1,1,1]}]})";
    Parsed p = Parse(6, JsonInfo(json));
    ASSERT_TRUE(p.ok);
    // Only the first element has eight numbers; the one with six and the one without "pos" are
    // left out.
    ASSERT_EQ(p.image.polygons.size(), 1u);
    EXPECT_EQ(p.image.polygons[0]->corners[3], (CodePoint{7, 8}));
    EXPECT_EQ(p.image.polygons[0]->box[0], 1);
    EXPECT_EQ(p.image.polygons[0]->box[3], 8);
    // The element with "len" 0 and the one with six corner numbers are dropped, and the valid one
    // stays.
    ASSERT_EQ(p.image.codes.size(), 1u);
    const CodeInfo& c = *p.image.codes[0];
    // The text follows "msg", whose eight digits are four bytes, and not the "len" of 6.
    EXPECT_EQ(c.dataText, wxString(L"\u00E9ABC"));  // each byte one character
    EXPECT_EQ(c.moduleWidthText, wxT("2.50"));
    EXPECT_EQ(c.timeText, wxT("1.50ms"));
    EXPECT_EQ(c.symbologyName, wxT("sym3"));
    // The key is written "Quality" here and "quality" in the next text, and both are taken.
    EXPECT_EQ(c.quality, 80);
    EXPECT_EQ(c.contrast, 7);
    // "codepoly" appears twice in this element and the first one counts. Its corners already run
    // around the outline, so they keep their order, unlike those of the tagged types.
    EXPECT_EQ(CornersOf(c), (Corners{{{10, 20}, {110, 20}, {110, 120}, {10, 120}}}));

    // Numbers beyond the int range are held at its ends.
    p = Parse(6, JsonInfo(R"({"codeinfo":[{"len":1,"quality":98888888880,"contrast":-1e300,"ID":1e30,"time":1e300,)"
                          R"("codepoly":[1e30,0,0,0,0,0,0,-1e30]}]})"));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.image.codes.size(), 1u);
    EXPECT_EQ(p.image.codes[0]->quality, INT32_MAX);
    EXPECT_EQ(p.image.codes[0]->contrast, INT32_MIN);
    EXPECT_EQ(p.image.codes[0]->corners[0].x, INT32_MAX);
    EXPECT_EQ(p.image.codes[0]->corners[3].y, INT32_MIN);

    // Only elements whose "len" is 0: no codes, still the image.
    p = Parse(6, JsonInfo(R"({"codeinfo":[{"len":0,"codepoly":[1,1,1,1,1,1,1,1]}]})"));
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.image.codes.empty());
    // Text that is not JSON, a length beyond the reply, digits that are not hexadecimal.
    EXPECT_FALSE(Parse(6, JsonInfo("{\"codeinfo\":[")).ok);
    // FFF0 announces 65520 digits where four follow.
    EXPECT_FALSE(Parse(6, "FFF0" + Hex("{}")).ok);
    // The length of 4 is right here, so the Z alone causes the refusal.
    EXPECT_FALSE(Parse(6, "0004" + std::string("7Z7D")).ok);
}
