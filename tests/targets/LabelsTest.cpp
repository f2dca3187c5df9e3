/*
 * Checks the display texts of tracks, FX and FX parameters, where a zero-based index appears as a
 * position counted from one.
 */
#include <gtest/gtest.h>

#include "tessaron/targets/Labels.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using LabelsTest = TargetFixture;

TEST_F(LabelsTest, tracksAreNamedByPositionAndName) {
  const kestrum::Track unnamed = addTrack("");
  addTrack("Keys");
  const kestrum::Track bass = addTrack("Bass");
  EXPECT_EQ("<Master track>", trackLabel(masterTrack()));
  EXPECT_EQ("3. Bass", trackLabel(bass));
  // Without a name the label is the bare position, with no dot after it.
  EXPECT_EQ("1", trackLabel(unnamed));
}

TEST_F(LabelsTest, missingFxAndParametersAreNamedByTheirPosition) {
  EXPECT_EQ("<None>", fxLabel(boost::none, -1));
  EXPECT_EQ("2. <Not present>", fxLabel(boost::none, 1));
  EXPECT_EQ("5. <Not present>", fxLabel(boost::none, 4));
  EXPECT_EQ("10. <Not present>", fxParameterLabel(boost::none, 9));
  // Plain index plus one, so -1 gives 0.
  EXPECT_EQ("0. <Not present>", fxParameterLabel(boost::none, -1)) << "no <None> for parameters";
}

}  // namespace
}  // namespace tessaron
