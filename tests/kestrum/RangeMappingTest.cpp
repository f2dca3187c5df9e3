/*
 * Pins down how values are mapped between the normalized scale and a range, and from one range to
 * another, including signs, empty ranges and values outside the source.
 */
#include "kestrum/RangeMapping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrum;

namespace {

TEST(RangeMapping, NormalizedToRangeIsSymmetricAroundZero) {
  // For -0.5 in 1..960 the magnitude gives 1 + 0.5 * 959 = 480.5 and the sign is put back;
  // likewise -0.0 gives -1, not 1.
  const struct {
    double value;
    double min;
    double max;
    double expected;
  } cases[] = {{0.5, 1, 960, 480.5}, {-0.5, 1, 960, -480.5}, {0, 1, 960, 1}, {-0.0, 1, 960, -1},
               {1, 1, 960, 960},     {0.25, -1, 1, -0.5},    {0.75, 0, 10, 7.5}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(mapNormalizedValueToRange(c.value, c.min, c.max), c.expected)
        << c.value << " in " << c.min << ".." << c.max;
  }
}

TEST(RangeMapping, RangeToNormalizedIsSymmetricExceptForNegativeMinimums) {
  EXPECT_DOUBLE_EQ(mapValueInRangeToNormalized(-480.5, 1, 960), -0.5);
  EXPECT_DOUBLE_EQ(mapValueInRangeToNormalized(480.5, 1, 960), 0.5);
  EXPECT_TRUE(std::signbit(mapValueInRangeToNormalized(-0.0, 0, 10))) << "-0.0 counts as negative";
  EXPECT_DOUBLE_EQ(mapValueInRangeToNormalized(-0.5, -1, 1), 0.25) << "plain linear for a negative minimum";
  EXPECT_DOUBLE_EQ(mapValueInRangeToNormalized(0, -1, 1), 0.5);
  for (const double value : {-7.0, 0.0, 3.0, 100.0}) {
    EXPECT_EQ(mapValueInRangeToNormalized(value, 3, 3), 0) << "an empty range gives 0 for " << value;
  }
}

TEST(RangeMapping, RangeToRangeGivesZeroOutsideTheSourceRange) {
  // In 0.5..1 the value 0.75 lies halfway, hence 5 in 0..10; 1.5 gives 0 and is not clamped to 10.
  const struct {
    double value;
    double expected;
  } cases[] = {{0.25, 0}, {0.75, 5}, {-0.75, -5}, {0.5, 0}, {1, 10}, {1.5, 0}, {-1.5, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(mapValueFromRangeToRange(c.value, 0.5, 1, 0, 10), c.expected) << c.value;
  }
}

}  // namespace
