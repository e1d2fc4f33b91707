// The crawl of the whole program, in Chinese and in English: the home page's top
// bar and what it opens; the configuration window beside the serial scanner, the
// RFID reader, the fixed reader and the OCR reader (whose page files no other crawl
// opens) and for an offline model from the catalogue; the configuration window's
// states that only some input brings (CrawlStates.cpp); beside the serial scanner in
// Chinese again on a 1366 x 768 screen, and there with the main window made as small
// as it goes (its pages judged for rows out of reach), in both languages; the home
// page with the networked reader chosen there, and every model the catalogue offers
// offline, judged as they show (CrawlCatalogue.cpp). Each crawl is cut into parts,
// each a test that starts the program afresh, so that no test comes near its time
// bound on a busy machine; scripts/crawl-summary.py sums the parts of a crawl.
#include "Crawl.h"

namespace journey {
namespace {

TEST_P(Crawler, Part) { RunCrawl(); }

// Every part of each crawl: a crawl whose work takes longer has more parts.
std::vector<CrawlVariant> Parts() {
    const std::pair<CrawlVariant, int> crawls[] = {
        {{"cn", CrawlDevice::SerialScanner, true}, 2}, {{"en", CrawlDevice::SerialScanner, true}, 2},
        {{"cn", CrawlDevice::SerialScanner}, 6},       {{"en", CrawlDevice::SerialScanner}, 6},
        {{"cn", CrawlDevice::OfflineModel}, 2},        {{"en", CrawlDevice::OfflineModel}, 2},
        {{"cn", CrawlDevice::RfidReader}, 3},          {{"en", CrawlDevice::RfidReader}, 3},
        {{"cn", CrawlDevice::FixedReader}, 4},         {{"en", CrawlDevice::FixedReader}, 4},
        {{"cn", CrawlDevice::OcrReader}, 3},           {{"en", CrawlDevice::OcrReader}, 3},
        // The states of the configuration window beside the fixed reader: in
        // Chinese with the program's test features on, in English without.
        {{.language = "cn", .device = CrawlDevice::FixedReader, .states = true, .testFeatures = true}, 7},
        {{.language = "en", .device = CrawlDevice::FixedReader, .states = true}, 4},
        {{.language = "cn", .device = CrawlDevice::SerialScanner, .screen = "1366x768"}, 6},
        {{.language = "cn", .device = CrawlDevice::SerialScanner, .screen = "1366x768", .leastSize = true}, 3},
        {{.language = "en", .device = CrawlDevice::SerialScanner, .screen = "1366x768", .leastSize = true}, 3},
        // The home page with the networked reader chosen (its five actions) on a
        // 1366 x 768 screen, and there in the least main window.
        {{.language = "cn", .device = CrawlDevice::NetworkReader, .home = true, .screen = "1366x768"}, 1},
        {{.language = "en", .device = CrawlDevice::NetworkReader, .home = true, .screen = "1366x768"}, 1},
        {{.language = "cn", .device = CrawlDevice::NetworkReader, .home = true, .screen = "1366x768", .leastSize = true}, 1},
        {{.language = "en", .device = CrawlDevice::NetworkReader, .home = true, .screen = "1366x768", .leastSize = true}, 1},
        // Every model the catalogue offers offline, judged as it opens.
        {{.language = "cn", .device = CrawlDevice::OfflineModel, .catalogue = true}, 4},
        {{.language = "en", .device = CrawlDevice::OfflineModel, .catalogue = true}, 4},
    };
    std::vector<CrawlVariant> parts;
    for (const auto& [crawl, count] : crawls)
        for (int part = 1; part <= count; ++part) {
            CrawlVariant v = crawl;
            v.part = part;
            v.parts = count;
            parts.push_back(v);
        }
    return parts;
}

INSTANTIATE_TEST_SUITE_P(Program, Crawler, ::testing::ValuesIn(Parts()),
                         [](const ::testing::TestParamInfo<CrawlVariant>& info) {
                             std::string name = PartName(info.param);
                             for (char& c : name)
                                 if (c == '-' || c == '/') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace journey
