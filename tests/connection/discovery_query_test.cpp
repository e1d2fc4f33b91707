// When discovery's sender sends its query: a request for one is never lost to
// the query that was already on its way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>

#include "connection/NetDiscovery.h"
#include "sim/DiscoverySim.h"
#include "tests/connection/SimLink.h"

namespace {

class CIgnoringHandler : public IFoundDeviceHandler {
public:
    void OnDeviceDiscovered(const NetDeviceInfo&, bool, uint32_t) override {}
};

uint16_t QueryTestListenPort() { return static_cast<uint16_t>(48000 + (getpid() % 300) * 32); }

}  // namespace

// The page asks again the moment a query has left (its answers were already
// taken, a reader has moved since, a refresh ends just then): that request gets
// a query of its own, however long the refresh interval is.
TEST(DiscoveryQueries, ARequestMadeAsAQueryLeavesGetsTheNextQuery) {
    sim::DiscoverySim segment;
    std::string error;
    ASSERT_TRUE(segment.Start("127.0.0.1", 0, &error)) << error;
    DiscoveryOptions options = simlink::LoopbackDiscovery(segment.Port(), QueryTestListenPort());
    std::atomic<int> sent{0};
    options.querySent = [&sent] {
        if (++sent == 1) g_discoverySendNow = 1;
    };
    CIgnoringHandler handler;
    ASSERT_EQ(StartNetworkDiscovery(&handler, 0, options), 1);
    g_discoverySendNow = 1;
    EXPECT_TRUE(segment.WaitForQueries(2, 5000))
        << "the query asked for as the first one left was never sent (queries: " << segment.QueryCount() << ")";
    StopNetworkDiscovery();
    segment.Stop();
}
