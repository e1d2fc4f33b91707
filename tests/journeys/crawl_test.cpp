// The crawl of the whole program, in Chinese and in English, beside the serial
// scanner and with an offline model from the catalogue.
#include "Crawl.h"

namespace journey {
namespace {

TEST_P(Crawler, ReachesEveryWindowAndFindsNoUnknownGap) { RunCrawl(); }

INSTANTIATE_TEST_SUITE_P(Program, Crawler,
                         ::testing::Values(CrawlVariant{"cn", false}, CrawlVariant{"en", false},
                                           CrawlVariant{"cn", true}, CrawlVariant{"en", true}),
                         [](const ::testing::TestParamInfo<CrawlVariant>& info) {
                             std::string name = VariantName(info.param);
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace journey
