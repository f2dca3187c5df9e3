// The module's instances in the simulated REAPER, seen from REAPER's side: IDs, named parameters, parameter 0,
// the own-track lookup and the host wrapper's singletons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ModuleInReaper.h"

namespace {

// Both texts are compared whole with the console's messages, so even the trailing newline counts.
const std::string givingUp =
    "Tessaron is not going to work properly because it couldn't find the owning track.Please report this bug. "
    "Thanks!\n";
const std::string takeNotice = "Currently Tessaron is not going to work properly as take FX.\n";

class HostedInstancesTest : public ModuleInReaper {};

TEST_F(HostedInstancesTest, ThreeInstancesOnTwoTracksAnswerTheirIdsAndLocateThemselves) {
  MediaTrack* keys = reaper.addTrack("Keys");
  MediaTrack* drums = reaper.addTrack("Drums");
  const int a = host->addInstance(keys);
  const int b = host->addInstance(drums);
  // This one goes into the track's input FX chain, which REAPER numbers from 0x1000000, so it is
  // the first there although slot 0 of the normal chain is taken.
  const int c = host->addInstance(drums, true);
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 0);
  ASSERT_EQ(c, 0x1000000);

  // IDs follow the order of adding across tracks and chains, not the slot: b sits in slot 0 of its
  // track but has ID 1.
  EXPECT_EQ(instanceIdAnswer(keys, a), "0");
  EXPECT_EQ(instanceIdAnswer(drums, b), "1");
  EXPECT_EQ(instanceIdAnswer(drums, c), "2");
  // One set of the host wrapper's singletons for all three: one control surface, one audio hook.
  EXPECT_EQ(reaper.surfaceCount(), 1);
  EXPECT_EQ(reaper.audioHookCount(), 1);

  reaper.runMainLoopCycles(4);

  for (AEffect* effect : host->instances()) EXPECT_EQ(host->parentTrackAnswers(effect), 1);
  EXPECT_EQ(reaper.consoleText(), "");
  EXPECT_TRUE(reaper.messageBoxes().empty());
}

TEST_F(HostedInstancesTest, SingletonsGoWithTheLastInstanceAndComeBackWithANewFirst) {
  MediaTrack* track = reaper.addTrack();
  host->addInstance(track);
  host->addInstance(track);
  // Slot 0 is removed twice because the remaining instance moves up into it after the first
  // removal.
  host->removeInstance(track, 0);
  EXPECT_EQ(reaper.surfaceCount(), 1);
  host->removeInstance(track, 0);
  EXPECT_EQ(reaper.surfaceCount(), 0);
  EXPECT_EQ(reaper.audioHookCount(), 0);

  const int fx = host->addInstance(track);
  EXPECT_EQ(reaper.surfaceCount(), 1);
  // Numbering starts again at 0 although the module stayed loaded in between.
  EXPECT_EQ(instanceIdAnswer(track, fx), "0");
  reaper.runMainLoopCycles(4);
  EXPECT_EQ(reaper.consoleText(), "");
}

TEST_F(HostedInstancesTest, ParameterZeroSnapsBackToTheId) {
  MediaTrack* track = reaper.addTrack();
  host->addInstance(track);
  // The second instance is used because its ID is 1, which parameter 0 shows as 1 / 100000; the
  // first one's ID would show as a plain 0.
  AEffect* effect = host->instanceAt(track, host->addInstance(track));

  effect->setParameter(effect, 0, 0.75f);

  EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 1 / 100000.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(TrackFX_GetParamNormalized(track, 1, 0)), 1 / 100000.0f);
}

TEST_F(HostedInstancesTest, ATakeFxSaysSoOnEveryAttemptAndGivesUpAfterTheFourth) {
  MediaTrack* track = reaper.addTrack();
  host->addTakeInstance(track);

  // Six cycles go beyond the four attempts, and the whole list is compared, so a fifth notice
  // would fail the test.
  reaper.runMainLoopCycles(6);

  EXPECT_EQ(reaper.consoleMessages(),
            (std::vector<std::string>{takeNotice, takeNotice, takeNotice, takeNotice, givingUp}));
}

TEST_F(HostedInstancesTest, TwoHundredFiftySevenInstancesAllLocateThemselves) {
  MediaTrack* track = reaper.addTrack();
  // The IDs run from 0 to 256, one more than a byte can hold: cut to eight bits, the last would
  // answer 0.
  for (int i = 0; i < 257; ++i) ASSERT_EQ(host->addInstance(track), i);

  // A main-loop cycle runs posted tasks for a bounded time only, so the 257 first lookups take several cycles.
  auto allAsked = [&] {
    for (AEffect* effect : host->instances()) {
      if (host->parentTrackAnswers(effect) == 0) return false;
    }
    return true;
  };
  for (int cycle = 0; cycle < 100 && !allAsked(); ++cycle) reaper.runMainLoopCycle();
  reaper.runMainLoopCycles(4);

  EXPECT_EQ(instanceIdAnswer(track, 0), "0");
  EXPECT_EQ(instanceIdAnswer(track, 256), "256");
  EXPECT_EQ(reaper.consoleText(), "");
}

}  // namespace
