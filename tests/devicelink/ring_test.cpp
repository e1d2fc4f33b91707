// The receive ring keeps whole chunks.
#include <gtest/gtest.h>

#include <vector>

#include "devicelink/Stream.h"

// Checks the receive ring at its limits: a chunk goes in whole or not at all, the ring can be
// filled to its last byte, and emptying it clears the data event and starts it afresh.
TEST(Ring, ChunkThatDoesNotFitIsDroppedWhole) {
    devicelink::CRing ring;
    ASSERT_TRUE(ring.Ok());
    std::vector<uint8_t> fill(devicelink::kRingCapacity - 10, 'a');
    ASSERT_TRUE(ring.Put(fill.data(), static_cast<uint32_t>(fill.size())));
    std::vector<uint8_t> chunk(65536, 'b');
    EXPECT_FALSE(ring.Put(chunk.data(), static_cast<uint32_t>(chunk.size())));
    EXPECT_EQ(ring.Count(), devicelink::kRingCapacity - 10);
    EXPECT_TRUE(ring.Put(chunk.data(), 10));
    EXPECT_EQ(ring.Count(), devicelink::kRingCapacity);
}

TEST(Ring, WrapsAroundAndResetsWhenEmpty) {
    devicelink::CRing ring;
    // Stops 3 bytes short of the end. If the positions were not reset, the six bytes put later
    // would be split three and three.
    std::vector<uint8_t> block(devicelink::kRingCapacity - 3, 1);
    ASSERT_TRUE(ring.Put(block.data(), static_cast<uint32_t>(block.size())));
    std::vector<uint8_t> out(block.size());
    EXPECT_EQ(ring.Take(out.data(), static_cast<uint32_t>(out.size())), block.size());
    EXPECT_FALSE(ring.DataEvent().IsSet());
    // Empty again: positions went back to 0, so six bytes do not wrap, and come back in order.
    const uint8_t six[] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(ring.Put(six, 6));
    EXPECT_TRUE(ring.DataEvent().IsSet());
    uint8_t got[6] = {};
    // Taking 0 bytes must consume nothing, since the next call still expects all six.
    EXPECT_EQ(ring.Take(got, 0), 0u);
    EXPECT_EQ(ring.Take(got, 6), 6u);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 6), std::vector<uint8_t>(six, six + 6));
}
