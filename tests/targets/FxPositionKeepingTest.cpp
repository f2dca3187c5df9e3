// The FX targets keep where their FX stands and check it with one GUID read per value. These tests apply values as
// a mode does (read the current value, then set), one per main-loop tick, and follow where each value lands after
// the FX, its chain, its track, the selection or the current project changed.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrum/Fx.h"
#include "kestrum/FxChain.h"
#include "kestrum/FxParameter.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/FxEnableTarget.h"
#include "tests/targets/TargetFixture.h"

namespace tessaron {
namespace {

using kestrum::Fx;
using kestrum::FxChain;
using kestrum::Track;

// Puts the same plug-in at indexes 0 and 1 of `own`, so position and GUID tell the two apart, not
// the name. Most tests bind to index 1: when the chain shifts, a stale index would then hit a
// neighbour or nothing, and the levels or the call log show it.
class FxPositionKeepingTest : public TargetFixture {
 protected:
  // The test plug-in's plain parameter.
  static constexpr int levelParam = 2;
  // One plug-in for every slot, so levelParam exists wherever a value might land by mistake.
  static constexpr const char* testFx = "Stand-in Test FX";

  void SetUp() override {
    TargetFixture::SetUp();
    own = addTrack("own");
    announceContainingTrack(own);
    // The order matters: `first` takes index 0 and `second` index 1, the one the targets control.
    first = addFx(own);
    second = addFx(own);
  }

  // The returned Fx has to keep naming the same plug-in after a move, since tests read its level
  // once the chain has changed. The lookup is dereferenced unchecked because the FX was added just
  // before.
  Fx addFx(const Track& track, bool inputChain = false) {
    const int number = reaper.addFx(track.mediaTrack(), testFx, inputChain);
    return *FxChain(track, inputChain).fxByIndex(number);
  }

  std::unique_ptr<FXParameterTarget> onLevel(int fxIndex, bool isInputFx = false) {
    return followed(std::make_unique<FXParameterTarget>(containingTrack, project, makeThisVirtualTrack(), fxIndex,
                                                        levelParam, isInputFx));
  }

  // One value as a mode applies it, in a tick of its own.
  void apply(Target& target, double value) {
    // Starts a new tick, so that a check made for the previous value does not cover this one.
    reaper.runMainLoopCycle();
    // The result is dropped; the read is made because it does the GUID check that the set in the
    // same tick then relies on.
    target.getCurrentValue();
    target.setValue(value, false);
  }

  static int countOf(const std::string& part, const std::string& text) {
    int count = 0;
    // The search resumes one character after a hit, so overlapping matches count too: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  static double levelOf(const Fx& fx) { return fx.parameterByIndex(levelParam).normalizedValue(); }

  // The functions of the calls logged up to and including the first call of `last` (REAPER's change reports to the
  // control surfaces come after it).
  std::vector<std::string> callsThrough(const std::string& last) {
    // If `last` was never called, the whole log comes back, and a failed comparison then shows
    // what was called instead.
    std::vector<std::string> functions;
    for (const sim::ApiCall& call : reaper.calls()) {
      functions.push_back(call.function);
      if (call.function == last) {
        break;
      }
    }
    return functions;
  }

  Track own{project, ""};
  Fx first{own, 0, false};
  Fx second{own, 1, false};
};

TEST_F(FxPositionKeepingTest, aValueInSteadyStateCostsOneGuidReadTheReadAndTheSet) {
  struct Case {
    std::string name;
    // A function rather than a ready target, so that a target is built in its own round of the
    // loop, after the previous one is gone.
    std::function<std::unique_ptr<Target>()> make;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"FX parameter", [this] { return onLevel(1); },
       {"TrackFX_GetFXGUID", "TrackFX_GetParamNormalized", "TrackFX_SetParamNormalized"}},
      {"FX enable",
       [this] {
         auto target = followed(std::make_unique<FxEnableTarget>(containingTrack, project));
         target->fxIndex.set(1);
         return target;
       },
       {"TrackFX_GetFXGUID", "TrackFX_GetEnabled", "TrackFX_SetEnabled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Target> target = c.make();
    // The first value resolves the FX, which may cost further calls; the measured rounds come
    // after it.
    apply(*target, 0.25);
    for (const double value : {0.0, 0.5, 1.0}) {
      reaper.runMainLoopCycle();
      // Cleared after the cycle, so that calls made by the main loop itself are not charged to the
      // value.
      reaper.clearCallLog();
      target->getCurrentValue();
      target->setValue(value, false);
      // Compares the whole sequence, so a second GUID read or an extra track validation before the
      // set fails the test.
      EXPECT_EQ(c.calls, callsThrough(c.calls.back())) << value;
    }
  }
  // A set without a read before it checks on its own.
  auto target = onLevel(1);
  // Resolves the FX through a read and a set; the tick after it then has no read whose check the
  // set could share.
  apply(*target, 0.25);
  reaper.runMainLoopCycle();
  reaper.clearCallLog();
  target->setValue(0.75, false);
  EXPECT_EQ((std::vector<std::string>{"TrackFX_GetFXGUID", "TrackFX_SetParamNormalized"}),
            callsThrough("TrackFX_SetParamNormalized"));
  EXPECT_NEAR(0.75, levelOf(second), 1e-6);
}

TEST_F(FxPositionKeepingTest, valuesFollowTheFxThroughChangesOfItsChain) {
  struct Case {
    std::string name;
    std::function<void(MediaTrack*)> change;
    // Where the FX that was second stands afterwards.
    int movedTo;
  };
  const std::vector<Case> cases = {
      {"moved to the front, reported", [this](MediaTrack* track) { reaper.moveFx(track, 1, 0); }, 0},
      {"moved to the front, not reported (the GUID check finds it)",
       [this](MediaTrack* track) { reaper.moveFx(track, 1, 0, false); }, 0},
      {"an FX added before it",
       [this](MediaTrack* track) {
         // The new FX is appended at index 2 and then moved to the front: front, controlled, added
         // becomes added, front, controlled, so the controlled one ends at 2.
         reaper.addFx(track, testFx);
         reaper.moveFx(track, 2, 0);
       },
       2},
      {"the FX before it removed", [this](MediaTrack* track) { reaper.removeFx(track, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A track per case, so that the chain changes of one case do not shift the indexes of the
    // next.
    const Track track = addTrack(c.name);
    const Fx front = addFx(track);
    const Fx controlled = addFx(track);
    auto target = onLevel(1);
    // onLevel binds to the containing track; this points the same index 1 at the case's track
    // instead.
    target->virtualTrack.set(makeParticularVirtualTrack(track));
    apply(*target, 0.25);
    const double before = levelOf(front);
    c.change(track.mediaTrack());
    apply(*target, 0.75);
    EXPECT_TRUE(*FxChain(track, false).fxByIndex(c.movedTo) == controlled);
    EXPECT_NEAR(0.75, levelOf(controlled), 1e-6);
    // In the last case the front FX is the one removed, so it has no level left to read.
    if (front.isAvailable()) {
      EXPECT_NEAR(before, levelOf(front), 1e-6) << "the FX that took the old position is left alone";
    }
    EXPECT_TRUE(reaper.misuses().empty());
  }
}

TEST_F(FxPositionKeepingTest, aRemovedFxTakesNoValue) {
  struct Case {
    bool announced;
    // A removal REAPER reported lets the target forget its FX; one it did not is found by the GUID check, and the
    // set fails as any set of a vanished FX does: once on the console.
    int failuresReported;
  };
  const Case cases[] = {{true, 0}, {false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced);
    const Track track = addTrack();
    const Fx remaining = addFx(track);
    addFx(track);
    auto target = onLevel(1);
    target->virtualTrack.set(makeParticularVirtualTrack(track));
    apply(*target, 0.25);
    const double before = levelOf(remaining);
    // The console text runs on through both cases, so just the part after this length belongs to
    // the current one.
    const std::size_t consoleBefore = reaper.consoleText().size();
    reaper.removeFx(track.mediaTrack(), 1, c.announced);
    reaper.clearCallLog();
    apply(*target, 0.75);
    // A second value after the removal: the expected single console line shows that the failure is
    // not reported again for it.
    apply(*target, 0.5);
    EXPECT_EQ(0, reaper.callCount("TrackFX_SetParamNormalized"));
    // The other FX still stands at index 0, but the target must not slide onto it.
    EXPECT_EQ(-1, target->getCurrentValue());
    EXPECT_NEAR(before, levelOf(remaining), 1e-6);
    const std::string reported = reaper.consoleText().substr(consoleBefore);
    EXPECT_EQ(c.failuresReported, countOf("FX not loadable", reported)) << reported;
    EXPECT_TRUE(reaper.misuses().empty());
  }
}

TEST_F(FxPositionKeepingTest, aRemovedParticularTrackLeavesNoStaleHandle) {
  const Track other = addTrack("other");
  addFx(other);
  const Fx otherSecond = addFx(other);
  auto target = onLevel(1);
  target->virtualTrack.set(makeParticularVirtualTrack(other));
  apply(*target, 0.25);
  EXPECT_NEAR(0.25, levelOf(otherSecond), 1e-6);

  reaper.removeTrack(other.mediaTrack());
  // The index stays 1 through the fallback, so the value lands on `second`, the FX at index 1 of
  // the containing track.
  apply(*target, 0.75);
  EXPECT_NEAR(0.75, levelOf(second), 1e-6) << "the target fell back to its own track";
  EXPECT_TRUE(reaper.misuses().empty()) << "no call with the removed track's handle";
}

TEST_F(FxPositionKeepingTest, aSelectedTargetFollowsTheSelection) {
  const Track other = addTrack("other");
  addFx(other);
  const Fx otherSecond = addFx(other);
  auto target = onLevel(1);
  reaper.selectTrack(own.mediaTrack(), true);
  target->virtualTrack.set(makeSelectedVirtualTrack());
  apply(*target, 0.25);
  EXPECT_NEAR(0.25, levelOf(second), 1e-6);

  // Deselected first, so that a single track is selected when the target resolves again.
  reaper.selectTrack(own.mediaTrack(), false);
  reaper.selectTrack(other.mediaTrack(), true);
  apply(*target, 0.75);
  EXPECT_NEAR(0.75, levelOf(otherSecond), 1e-6);
  // Still the level of the first set: the FX left behind by the selection is not touched by the
  // second.
  EXPECT_NEAR(0.25, levelOf(second), 1e-6);

  // A chain of one has nothing at index 1. Unlike an unannounced removal, this is no failure, so
  // the console has to stay empty.
  const Track oneFx = addTrack("one FX");
  const Fx only = addFx(oneFx);
  reaper.selectTrack(other.mediaTrack(), false);
  reaper.selectTrack(oneFx.mediaTrack(), true);
  const double before = levelOf(only);
  reaper.clearCallLog();
  apply(*target, 0.9);
  EXPECT_EQ(0, reaper.callCount("TrackFX_SetParamNormalized")) << "no FX stands at the index";
  EXPECT_EQ(-1, target->getCurrentValue());
  EXPECT_EQ(before, levelOf(only));
  EXPECT_EQ("", reaper.consoleText());
  EXPECT_TRUE(reaper.misuses().empty());
}

TEST_F(FxPositionKeepingTest, aProjectSwitchResolvesAgain) {
  auto target = onLevel(1);
  apply(*target, 0.25);
  // Makes another project current while the target still belongs to the old one.
  reaper.openProjectTab();
  reaper.clearCallLog();
  apply(*target, 0.75);
  EXPECT_NEAR(0.75, levelOf(second), 1e-6) << "the instance's track lives on in its tab";
  // ValidatePtr2 is absent from the calls of a steady-state value, so seeing it here shows that
  // the kept position was dropped.
  EXPECT_GT(reaper.callCount("ValidatePtr2"), 0) << "resolved again, with the track validated";
  EXPECT_TRUE(reaper.misuses().empty());
}

TEST_F(FxPositionKeepingTest, anInputFxIsReachedInItsOwnChain) {
  addFx(own, true);
  // Both chains now hold an FX at index 1, so just the isInputFx setting decides which one the
  // target reaches.
  const Fx inputSecond = addFx(own, true);
  auto target = onLevel(1, true);
  apply(*target, 0.25);
  apply(*target, 0.75);
  EXPECT_NEAR(0.75, levelOf(inputSecond), 1e-6);
  EXPECT_NEAR(0.75, target->getCurrentValue(), 1e-6);
  EXPECT_NE(0.75, levelOf(second)) << "the normal chain's FX at that index";
}

}  // namespace
}  // namespace tessaron
