// RandomRange: one value of the thread's sequence scaled onto [min, max],
// both ends reached, and a reversed range walked the other way.
#include <gtest/gtest.h>

#include "base/math/Random.h"

using base::math::RandomRange;
using base::math::SRand;

TEST(RandomRange, ScalesOneDrawOntoTheRangeWithBothEndsReached) {
    struct SCase {
        uint32_t uSeed;  // first draw after the seed
        float fMin;
        float fMax;
        float fWant;
    };
    const SCase cases[] = {
        {20057, -0.5f, 0.5f, -0.5f},                      // draw 0
        {30091, -0.5f, 0.5f, 0.5f},                       // draw 32767
        {1, 2.0f, 4.0f, 2.0f + 2.0f * 41.0f / 32767.0f},  // draw 41
        {30091, 3.0f, 1.0f, 1.0f},                        // reversed: the top draw gives the second bound
        {10022, 0.0f, 0.0f, 0.0f},                        // an empty range
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.uSeed);
        SRand(c.uSeed);
        EXPECT_FLOAT_EQ(RandomRange(c.fMin, c.fMax), c.fWant);
    }
    // Each call takes exactly one draw of the sequence.
    SRand(1);
    base::math::Rand();
    const int iSecond = base::math::Rand();
    SRand(1);
    RandomRange(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(RandomRange(0.0f, 32767.0f), static_cast<float>(iSecond));
}
