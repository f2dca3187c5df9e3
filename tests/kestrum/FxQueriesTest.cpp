/*
 * Checks how FX and parameters are found from the numbers REAPER uses for them. A lookup starts
 * from an FX number on a track, or from what REAPER says was last touched or focused, and must end
 * in an object equal to the one the chain handed out when the FX was added. If nothing matches,
 * the result is an empty optional, not an exception. The tests set up REAPER's side through
 * `reaper` or the wrapper's own objects, then query the wrapper.
 */
#include "kestrum/Reaper.h"

#include <gtest/gtest.h>

#include "kestrum/Fx.h"
#include "kestrum/FxChain.h"
#include "kestrum/FxParameter.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

constexpr int input = 0x1000000;

// REAPER's queries for FX across tracks: by FX number, the last touched parameter and the focused FX.
class FxQueriesTest : public WrapperSingletons {
 protected:
  // The singletons must exist before wrapper() is asked for the project. Two tracks are made so
  // that a lookup can go wrong by track as well as by FX.
  void SetUp() override {
    WrapperSingletons::SetUp();
    project = wrapper().currentProject();
    first = project->addTrack();
    second = project->addTrack();
  }

  boost::optional<Project> project;
  boost::optional<Track> first;
  boost::optional<Track> second;
};

TEST_F(FxQueriesTest, aTrackFindsItsFxByReaperFxNumber) {
  const Fx normal = *second->normalFxChain().addFxByOriginalName("ReaControlMIDI (Cockos)");
  const Fx inputFx = *second->inputFxChain().addFxByOriginalName("ReaSynth (Cockos)");
  EXPECT_EQ(normal, *second->fxByQueryIndex(0));
  // The input chain's first FX is number 0x1000000 + 0. The two chains hold different plug-ins, so
  // a lookup that ignored the offset would return ReaControlMIDI here.
  EXPECT_EQ(inputFx, *second->fxByQueryIndex(input));
  EXPECT_TRUE(second->fxByQueryIndex(input)->isInputFx());
  EXPECT_FALSE(second->fxByQueryIndex(1));
  EXPECT_FALSE(second->fxByQueryIndex(input + 1));
  EXPECT_EQ(second->normalFxChain(), normal.chain());
  EXPECT_EQ(second->inputFxChain(), inputFx.chain());
}

TEST_F(FxQueriesTest, theLastTouchedParameterIsFoundOnTracksMasterAndInputChains) {
  EXPECT_FALSE(wrapper().lastTouchedFxParameter()) << "nothing touched yet";

  const Fx synth = *second->inputFxChain().addFxByOriginalName("ReaSynth (Cockos)");
  // Setting a value from code also makes the parameter the last touched one, so no separate touch
  // is needed.
  synth.parameterByIndex(5).setNormalizedValue(0.3);
  boost::optional<FxParameter> touched = wrapper().lastTouchedFxParameter();
  ASSERT_TRUE(touched);
  EXPECT_EQ(synth.parameterByIndex(5), *touched);

  const Track master = project->masterTrack();
  const Fx onMaster = *master.normalFxChain().addFxByOriginalName("ReaControlMIDI (Cockos)");
  // The master track is not among the numbered tracks of the project, yet its FX must be found the
  // same way.
  reaper.touchFxParameter(master.mediaTrack(), 0, 2, 0.5);
  touched = wrapper().lastTouchedFxParameter();
  ASSERT_TRUE(touched);
  EXPECT_EQ(master, touched->track());
  EXPECT_EQ(onMaster.parameterByIndex(2), *touched);
}

TEST_F(FxQueriesTest, aLastTouchedParameterOfSomethingGoneIsNone) {
  second->normalFxChain().addFxByOriginalName("ReaControlMIDI (Cockos)");
  // Track numbers count from 1 here: 2 is `second`, so 3 is one too many. FX and parameter indexes
  // count from 0.
  reaper.setLastTouchedFx(3, 0, 1);  // beyond the track count
  EXPECT_FALSE(wrapper().lastTouchedFxParameter());
  reaper.setLastTouchedFx(2, 1, 1);  // no second FX
  EXPECT_FALSE(wrapper().lastTouchedFxParameter());
  // Track 2 and FX 0 exist, so a parameter object comes back. ReaControlMIDI has 17 parameters, so
  // number 40 is reported as unavailable by the object itself.
  reaper.setLastTouchedFx(2, 0, 40);  // the parameter itself is not checked
  ASSERT_TRUE(wrapper().lastTouchedFxParameter());
  EXPECT_FALSE(wrapper().lastTouchedFxParameter()->isAvailable());
}

TEST_F(FxQueriesTest, theFocusedFxIsTheNormalChainFxWhoseWindowHasTheFocus) {
  const Fx midi = *first->normalFxChain().addFxByOriginalName("ReaControlMIDI (Cockos)");
  const Fx synth = *first->normalFxChain().addFxByOriginalName("ReaSynth (Cockos)");
  EXPECT_FALSE(wrapper().focusedFx());

  synth.showInFloatingWindow();
  EXPECT_FALSE(wrapper().focusedFx()) << "showing a window does not focus the FX in REAPER's sense";

  // Index 1 is the synth, whose window was already opened above. What was missing for a result was
  // REAPER's focus, not the window.
  reaper.focusFx(first->mediaTrack(), 1);
  ASSERT_TRUE(wrapper().focusedFx());
  EXPECT_EQ(synth, *wrapper().focusedFx());

  // REAPER's FX focus has not been cleared at this point. The result is empty because the window
  // that is now active belongs to a different FX.
  midi.showInFloatingWindow();
  EXPECT_FALSE(wrapper().focusedFx()) << "another window is active now";

  reaper.clearFxFocus();
  EXPECT_FALSE(wrapper().focusedFx());
}

TEST_F(FxQueriesTest, theFocusedFxIsLookedForInTheOtherProjectsToo) {
  const Project background = *project;
  const Fx synth = *second->normalFxChain().addFxByOriginalName("ReaSynth (Cockos)");
  reaper.focusFx(second->mediaTrack(), 0);
  reaper.openProjectTab();  // the current project has no track 2
  // Guards the premise: if the new tab were not current, the FX would be found without searching
  // any other project.
  ASSERT_NE(background, wrapper().currentProject());
  ASSERT_TRUE(wrapper().focusedFx());
  EXPECT_EQ(synth, *wrapper().focusedFx());
}

}  // namespace
}  // namespace kestrum
