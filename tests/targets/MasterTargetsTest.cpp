/*
 * Checks the tempo and playrate targets of a project against the simulated REAPER. A test changes
 * a value on one side, through the target or through REAPER, and reads it on the other. Target
 * values are normalized to 0..1, so the expected numbers convert between that range and bpm or
 * speed factor. Neither target needs a track, so no test here announces one.
 */
#include <stdexcept>

#include <gtest/gtest.h>
#include <picojson.h>

#include "kestrum/PlayRate.h"
#include "kestrum/Reaper.h"
#include "tessaron/targets/PlayrateTarget.h"
#include "tessaron/targets/TempoTarget.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using MasterTargetsTest = TargetFixture;

TEST_F(MasterTargetsTest, tempoSpansOneTo960BpmInWholeSteps) {
  TempoTarget tempo(project);
  const struct {
    double value;
    double bpm;
  } cases[] = {{0, 1}, {1, 960}, {119.0 / 959, 120}};
  // The mapping is bpm = 1 + value * 959, so 119/959 gives 120. That case must stay last: the
  // reads below expect the project to be left at 120 bpm.
  for (const auto& c : cases) {
    tempo.setValue(c.value, false);
    EXPECT_NEAR(c.bpm, project.tempo().bpm(), 1e-9) << c.value;
  }
  EXPECT_NEAR(119.0 / 959, tempo.getCurrentValue(), 1e-12);
  EXPECT_EQ("120.0000 bpm", tempo.formatCurrentValue());
  EXPECT_EQ(959, tempo.getStepCount());
  EXPECT_TRUE(tempo.supportsRounding());
  // Input outside the range is clamped before it is normalized: 2000 becomes 960 bpm (1.0) and 0
  // becomes 1 bpm (0.0). Text that is no number throws instead.
  EXPECT_NEAR(1.0, tempo.parseValue("2000"), 1e-12);
  EXPECT_NEAR(0.0, tempo.parseValue("0"), 1e-12);
  EXPECT_THROW(tempo.parseValue("fast"), std::invalid_argument);
  EXPECT_EQ("120.0000", tempo.formatValueWithoutUnit(119.0 / 959));
  EXPECT_EQ(reaper.callCount("Undo_OnStateChange"), 0) << "tempo sets make no undo point";
}

TEST_F(MasterTargetsTest, tempoOfABackgroundProjectIsNotReported) {
  TempoTarget tempo(project);
  reaper.setTempo(90);
  // The new tab becomes the current project, so the 140 bpm go to it and the target's own project
  // keeps 90, which reads as (90 - 1) / 959 after switching back.
  reaper.openProjectTab();
  reaper.setTempo(140);
  EXPECT_EQ(-1, tempo.getCurrentValue()) << "REAPER tells only the current project's tempo";
  EXPECT_EQ("", tempo.formatCurrentValue());
  reaper.switchToProjectTab(0);
  EXPECT_NEAR(89.0 / 959, tempo.getCurrentValue(), 1e-12);
}

TEST_F(MasterTargetsTest, playrateGoesThroughReapersSliderMapping) {
  PlayrateTarget playrate(project);
  playrate.setValue(kestrum::PlayRate(2.0).normalizedValue(), false);
  EXPECT_NEAR(2.0, project.playRate().playbackSpeedFactor(), 1e-9);
  EXPECT_NEAR(kestrum::PlayRate(2.0).normalizedValue(), playrate.getCurrentValue(), 1e-12);
  EXPECT_EQ("2.00 x", playrate.formatCurrentValue());
  EXPECT_EQ("x", playrate.getUnit());
  EXPECT_NEAR(kestrum::PlayRate(0.5).normalizedValue(), playrate.parseValue("0.5"), 1e-12);
  EXPECT_EQ(0, playrate.getStepCount());
  EXPECT_FALSE(playrate.supportsRounding());
}

TEST_F(MasterTargetsTest, theyHaveNoSettingsAndAreAlwaysEqual) {
  TempoTarget tempo(project);
  picojson::object json;
  json["type"] = picojson::value(10.0);
  json["trackGUID"] = picojson::value("anything");
  tempo.updateFromJson(json, project);
  EXPECT_EQ(1u, tempo.toJson().size());
  // Equality depends on the class and not on the project: a tempo target of another tab is still
  // equal.
  EXPECT_TRUE(tempo.equals(TempoTarget(kestrum::Project(reaper.openProjectTab()))));
  EXPECT_FALSE(tempo.equals(PlayrateTarget(project)));
  EXPECT_TRUE(tempo.isAvailable());
  EXPECT_EQ("Master tempo", tempo.getLabel());
  EXPECT_EQ("Master playrate", PlayrateTarget(project).getLabel());
  EXPECT_EQ(kestrum::ParameterType::MasterTempo, tempo.createParameter()->parameterType());
  EXPECT_EQ(kestrum::ParameterType::MasterPlayrate, PlayrateTarget(project).createParameter()->parameterType());
  EXPECT_EQ(0u, rx::merge(tempo.changed(), tempo.conditionsChanged()).blockingCount());
}

TEST_F(MasterTargetsTest, everyTempoChangeIsReported) {
  TempoTarget tempo(project);
  // Both counters must subscribe before the first change. The target's count is compared with
  // REAPER's own count and not with a fixed number, so the test holds however many reports one
  // change causes.
  ItemCounter reports(kestrum::Reaper::instance().masterTempoChanged());
  ItemCounter changes(tempo.valueChanged());
  reaper.setTempo(100);
  SKIP_UNLESS_REPORTED(reports.count);
  tempo.setValue(0.5, false);
  EXPECT_EQ(reports.count, changes.count) << "every report, also of the target's own change";
  EXPECT_GE(changes.count, 2u);
}

}  // namespace
}  // namespace tessaron
