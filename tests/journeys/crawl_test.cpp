// The crawl of the whole program, in Chinese and in English: the home page's top
// bar and what it opens; the configuration window beside the serial scanner, the
// RFID reader and for an offline model from the catalogue; in Chinese beside the
// fixed reader and the OCR reader, whose page files no other crawl opens.
#include "Crawl.h"

namespace journey {
namespace {

TEST_P(Crawler, ReachesEveryWindowAndFindsNoUnknownGap) { RunCrawl(); }

INSTANTIATE_TEST_SUITE_P(Program, Crawler,
                         ::testing::Values(CrawlVariant{"cn", CrawlDevice::SerialScanner, true},
                                           CrawlVariant{"en", CrawlDevice::SerialScanner, true},
                                           CrawlVariant{"cn", CrawlDevice::SerialScanner},
                                           CrawlVariant{"en", CrawlDevice::SerialScanner},
                                           CrawlVariant{"cn", CrawlDevice::OfflineModel},
                                           CrawlVariant{"en", CrawlDevice::OfflineModel},
                                           CrawlVariant{"cn", CrawlDevice::RfidReader},
                                           CrawlVariant{"en", CrawlDevice::RfidReader},
                                           CrawlVariant{"cn", CrawlDevice::FixedReader},
                                           CrawlVariant{"cn", CrawlDevice::OcrReader}),
                         [](const ::testing::TestParamInfo<CrawlVariant>& info) {
                             std::string name = VariantName(info.param);
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace journey
