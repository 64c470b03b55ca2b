/*
 * Checks that googletest prints a TSet as the bracketed, comma-separated ordinals of its members,
 * and an empty set as [].
 */
#include "platform/tset.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zv;

namespace {
enum TProbe : std::uint8_t { pA, pB, pC, pD };
}

TEST(TSetTest, PrintsItsOrdinals) {
    using TProbes = TSet<TProbe>;
    EXPECT_EQ(testing::PrintToString(TProbes{pB, pD}), "[1, 3]");
    EXPECT_EQ(testing::PrintToString(TProbes{}), "[]");
}
