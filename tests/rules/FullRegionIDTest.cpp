/*
 * Checks the value behaviour of FullRegionID: equality, Equals against other kinds, a 32-bit hash
 * and use as a key in an unordered_set.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "rules/FullRegionID.h"

TEST(FullRegionID, EqualityAndHash) {
    EXPECT_EQ(FullRegionID(0, 1, 2), FullRegionID(0, 1, 2));
    EXPECT_NE(FullRegionID(0, 0, 5), FullRegionID(0, 0, 6));
    EXPECT_TRUE(FullRegionID(0, 1, 2).Equals(FullRegionID(0, 1, 2)));
    EXPECT_FALSE(FullRegionID(0, 0, 5).Equals(FullRegionID(0, 0, 6)));
    // never equal to a value of another kind, even one with the same hash
    EXPECT_FALSE(FullRegionID(0, 0, 5).Equals(5));
    EXPECT_FALSE(FullRegionID::InvalidID().Equals(std::string("-1 -1 -1")));
    EXPECT_EQ(FullRegionID(0, 1, 2).GetHashCode(), FullRegionID(0, 1, 2).GetHashCode());
    // The three numbers weigh 1000000, 1000 and 1: 1000000 + 2000 + 3 = 1002003. For the invalid
    // id, -1000000 - 1000 - 1 gives -1001001.
    EXPECT_EQ(FullRegionID(1, 2, 3).GetHashCode(), 1002003);
    EXPECT_EQ(FullRegionID::InvalidID(), FullRegionID(-1, -1, -1));
    EXPECT_EQ(FullRegionID::InvalidID().GetHashCode(), -1001001);
    // wraps in 32 bits instead of overflowing
    EXPECT_EQ(FullRegionID(3000, 0, 0).GetHashCode(), static_cast<std::int32_t>(3000u * 1000000u));
    // Three entries leave two, because the repeated {0, 0, 1} is dropped.
    std::unordered_set<FullRegionID> set{{0, 0, 1}, {0, 0, 1}, {0, 1, 0}};
    EXPECT_EQ(set.size(), 2u);
}
