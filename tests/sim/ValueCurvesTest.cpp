// The fader curve is a model of REAPER's (its real curve is not known here): the test names say which numbers
// depend on that model.
#include "tests/support/reaper/SimulatedReaper.h"

#include <cmath>
#include <limits>

using ValueCurvesTest = SimulatedReaper;

TEST_F(ValueCurvesTest, modelledFaderCurveHitsTheFixedNumbersExactly) {
  EXPECT_EQ(0.0, SLIDER2DB(716));
  EXPECT_EQ(716.0, DB2SLIDER(0));
  EXPECT_EQ(-30.009531739774296, SLIDER2DB(250));
  // This is ln(10)/20, so exp(dB * c) is the amplitude: -30.0095 dB gives about 0.0316, and
  // log(amplitude) / c leads back to dB.
  const double c = 0.11512925464970228;
  EXPECT_EQ(0.03158809336668501, std::exp(SLIDER2DB(250) * c));
  // The way back misses 250 by rounding alone, which is why the sweep in the next test compares
  // with a tolerance.
  EXPECT_EQ(250.00000000003497, DB2SLIDER(std::log(0.03158809336668501) / c));
}

TEST_F(ValueCurvesTest, modelledFaderCurveEndsAtMinusInfAndIsMonotone) {
  EXPECT_EQ(-1000.0, SLIDER2DB(0));
  EXPECT_EQ(0.0, DB2SLIDER(-std::numeric_limits<double>::infinity()));
  EXPECT_EQ(0.0, DB2SLIDER(-1000));
  double previous = SLIDER2DB(0);
  for (int slider = 1; slider <= 1000; ++slider) {
    const double db = SLIDER2DB(slider);
    // Strictly rising values mean that no two slider positions share a level, so the way back is
    // unambiguous.
    ASSERT_LT(previous, db) << slider;
    ASSERT_NEAR(slider, DB2SLIDER(db), 1e-9) << slider;
    previous = db;
  }
}

TEST_F(ValueCurvesTest, panTextsReadBackToTheirValue) {
  const std::vector<std::pair<double, const char*>> cases = {
      {0.0, "center"}, {-0.5, "50%L"}, {1.0, "100%R"}, {-1.0, "100%L"}, {0.25, "25%R"}};
  for (const auto& [pan, text] : cases) {
    char buffer[64];
    mkpanstr(buffer, pan);
    EXPECT_STREQ(text, buffer);
    // The exact comparison works because the chosen pans, such as 0.25 for "25%R", are exact in
    // binary.
    EXPECT_EQ(pan, parsepanstr(buffer)) << text;
  }
}

TEST_F(ValueCurvesTest, playRateSliderIsAnExactRoundTrip) {
  EXPECT_EQ(0.5, Master_NormalizePlayRate(1.0, false));
  for (double rate : {0.25, 0.5, 1.0, 2.0, 4.0}) {
    // The inner call turns the rate into a slider position (false), the outer one turns it back
    // (true): 1.0 becomes 0.5 and then 1.0 again.
    EXPECT_EQ(rate, Master_NormalizePlayRate(Master_NormalizePlayRate(rate, false), true)) << rate;
  }
}
