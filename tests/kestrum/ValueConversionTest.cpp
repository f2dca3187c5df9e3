/*
 * Pins the conversions between REAPER's own values, normalized 0..1 positions and display texts
 * for volume, pan, tempo and play rate. Volume, pan and play rate run on the simulated REAPER,
 * while Tempo is tested without that fixture. Exact numbers fix each scale, and round trips then
 * check that two directions agree.
 */
#include "kestrum/Pan.h"
#include "kestrum/PlayRate.h"
#include "kestrum/Tempo.h"
#include "kestrum/Volume.h"

#include "tests/support/reaper/SimulatedReaper.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrum;

namespace {

using ValueConversion = SimulatedReaper;

// The fader curve is REAPER's own; the simulated one is modelled to give these numbers exactly.
TEST_F(ValueConversion, VolumeMatchesReapersNumbersOnSimulatedFaderCurve) {
  const Volume zeroDb = Volume::ofReaperValue(1.0);
  EXPECT_DOUBLE_EQ(zeroDb.normalizedValue(), 0.716);
  EXPECT_DOUBLE_EQ(zeroDb.db(), 0);

  const Volume quarter(0.25);
  EXPECT_DOUBLE_EQ(quarter.db(), -30.009531739774296);
  EXPECT_DOUBLE_EQ(quarter.reaperValue(), 0.03158809336668501);
  const Volume back = Volume::ofReaperValue(0.03158809336668501);
  // The tolerance of 1e-15 is far smaller than the gap of about 3.5e-14 to 0.25, so a result of
  // exactly 0.25 would fail here as well.
  EXPECT_NEAR(back.normalizedValue(), 0.25000000000003497, 1e-15) << "REAPER's two directions are not exact inverses";
  EXPECT_NE(back.normalizedValue(), 0.25);

  EXPECT_DOUBLE_EQ(Volume::ofDb(0).normalizedValue(), 0.716);
}

TEST_F(ValueConversion, VolumeTextsOnSimulatedFaderCurve) {
  EXPECT_EQ(Volume(0.716).toString(), "0.00 dB");
  EXPECT_EQ(Volume(0.716).dbString(), "0.00");
  EXPECT_EQ(Volume(0.25).toString(), "-30.01 dB");
  EXPECT_EQ(Volume(0).dbString(), "-inf") << "the bottom position is exactly -1000 dB";
  EXPECT_EQ(Volume(0).toString(), "-inf");
}

// A plain decibel formula takes a logarithm, which is minus infinity for 0 and NaN for -0.5. Both
// inputs must end at the bottom position instead.
TEST_F(ValueConversion, SilentAndNegativeAmplitudesGoToTheBottomOfSimulatedFaderCurve) {
  for (const double amplitude : {0.0, -0.5}) {
    const Volume volume = Volume::ofReaperValue(amplitude);
    EXPECT_FALSE(std::isnan(volume.normalizedValue())) << amplitude;
    EXPECT_EQ(volume.toString(), "-inf") << amplitude;
  }
}

TEST_F(ValueConversion, PanMapsReapersRangeLinearly) {
  EXPECT_DOUBLE_EQ(Pan::ofReaperValue(0).normalizedValue(), 0.5);
  EXPECT_DOUBLE_EQ(Pan::ofReaperValue(-1).normalizedValue(), 0);
  // Normalized 0..1 spans -1..1, so 0.25 becomes 2 * 0.25 - 1 = -0.5.
  EXPECT_DOUBLE_EQ(Pan(0.25).reaperValue(), -0.5);
  EXPECT_DOUBLE_EQ(Pan(1).reaperValue(), 1);
  EXPECT_DOUBLE_EQ(Pan(0).reaperValue(), -1);
}

TEST_F(ValueConversion, PanTextsRoundTripThroughSimulatedPanText) {
  EXPECT_EQ(Pan(0.25).toString(), "50%L");
  EXPECT_EQ(Pan(0.5).toString(), "center");
  EXPECT_EQ(Pan(1).toString(), "100%R");
  // These positions fall on whole percents or the centre, so the text loses nothing: 0.875 is 75%
  // to the right and must come back as 0.875.
  for (const double normalized : {0.0, 0.25, 0.5, 0.875, 1.0}) {
    EXPECT_DOUBLE_EQ(Pan::ofPanExpression(Pan(normalized).toString()).normalizedValue(), normalized) << normalized;
  }
}

TEST(Tempo, ClampsToReapersRangeAndShowsFourDecimals) {
  const struct {
    double bpm;
    double expected;
  } cases[] = {{0.5, 1}, {1, 1}, {120, 120}, {960, 960}, {2000, 960}, {-5, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Tempo(c.bpm).bpm(), c.expected) << c.bpm;
  }
  EXPECT_EQ(Tempo(120).toString(), "120.0000 bpm");
  EXPECT_EQ(Tempo(120).toStringWithoutUnit(), "120.0000");
  // The scale is linear over 1..960 bpm: (120 - 1) / (960 - 1) = 119 / 959.
  EXPECT_DOUBLE_EQ(Tempo(120).normalizedValue(), 0.12408759124087591);
  EXPECT_EQ(Tempo::ofNormalizedValue(0).bpm(), 1);
  EXPECT_EQ(Tempo::ofNormalizedValue(1).bpm(), 960);
  // Unclamped, -0.5 would give 1 - 0.5 * 959 = -478.5 bpm.
  EXPECT_EQ(Tempo::ofNormalizedValue(-0.5).bpm(), 1) << "a step downwards is clamped like any other value";
}

TEST_F(ValueConversion, PlayRateTextsAndSimulatedPlayRateSlider) {
  EXPECT_EQ(PlayRate(1.0).toString(), "1.00 x");
  EXPECT_EQ(PlayRate(0.25).toStringWithoutUnit(), "0.25");
  EXPECT_DOUBLE_EQ(PlayRate(1.0).normalizedValue(), 0.5);
  // A round trip alone would also pass if both directions were wrong in matching ways, hence the
  // fixed point 1.0 = 0.5 above.
  for (const double factor : {0.25, 0.5, 1.0, 2.5, 4.0}) {
    EXPECT_DOUBLE_EQ(PlayRate::ofNormalizedValue(PlayRate(factor).normalizedValue()).playbackSpeedFactor(), factor);
  }
}

}  // namespace
