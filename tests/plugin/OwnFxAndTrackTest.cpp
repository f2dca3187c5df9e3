// Instances find their own FX and track through REAPER's named configuration parameter, within four main-loop ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrum/Reaper.h"
#include "platform/reaper/reaper.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::Tessaron;

class OwnFxAndTrackTest : public PluginInReaper {
 protected:
  // What REAPER reads as the FX's "TessaronInstance" parameter; "<false>" when the FX does not answer.
  static std::string namedParameter(MediaTrack* track, int fx) {
    char buffer[16] = {};
    if (!TrackFX_GetNamedConfigParm(track, fx, "TessaronInstance", buffer, sizeof buffer)) return "<false>";
    return buffer;
  }
};

TEST_F(OwnFxAndTrackTest, ThreeInstancesOnTwoTracksFindTheirFxAndTrack) {
  MediaTrack* first = reaper.addTrack("Keys");
  MediaTrack* second = reaper.addTrack("Drums");
  ASSERT_EQ(reaper.addFx(first, "ReaSynth (Cockos)"), 0);
  AEffect* a = addInstance(first);
  AEffect* b = addInstance(second);
  AEffect* c = addInstance(second, true);

  EXPECT_EQ(plugin(a).instanceId(), 0);
  EXPECT_EQ(plugin(b).instanceId(), 1);
  EXPECT_EQ(plugin(c).instanceId(), 2);
  EXPECT_EQ(namedParameter(first, 0), "<false>");  // a stock plug-in answers nothing
  EXPECT_EQ(namedParameter(first, 1), "0");
  EXPECT_EQ(namedParameter(second, 0), "1");
  EXPECT_EQ(namedParameter(second, 0x1000000), "2");

  for (AEffect* effect : {a, b, c}) EXPECT_FALSE(plugin(effect).containingTrack().value());
  // A cycle runs the due lookups for at most 50 ms of wall time; on a busy machine the last one waits for the next.
  const auto allFound = [&] {
    return plugin(a).containingTrack().value() && plugin(b).containingTrack().value() &&
           plugin(c).containingTrack().value();
  };
  for (int cycle = 0; cycle < 10 && !allFound(); ++cycle) {
    reaper.runMainLoopCycle();
  }

  struct Expected {
    AEffect* effect;
    MediaTrack* track;
    int fxIndex;
    bool isInputFx;
  };
  for (const Expected& e : {Expected{a, first, 1, false}, Expected{b, second, 0, false}, Expected{c, second, 0, true}}) {
    Tessaron& instance = plugin(e.effect);
    const boost::optional<kestrum::Track> track = instance.containingTrack().value();
    ASSERT_TRUE(track) << instance.instanceId();
    EXPECT_EQ(track->mediaTrack(), e.track);
    EXPECT_EQ(instance.isInputFx(), e.isInputFx);
    const boost::optional<kestrum::Fx> fx = instance.ownFx();
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->index(), e.fxIndex);
    EXPECT_EQ(fx->isInputFx(), e.isInputFx);
    EXPECT_FALSE(instance.isLoadingState());
  }
  EXPECT_EQ(reaper.consoleText(), "");
}

TEST_F(OwnFxAndTrackTest, AnInstanceWithIdAbove255FindsItsOwnFxNextToId0) {
  MediaTrack* track = reaper.addTrack();
  std::vector<AEffect*> effects;
  for (int i = 0; i < 257; ++i) effects.push_back(addInstance(track));
  // A main-loop cycle runs posted tasks for a bounded time only, so the 257 first lookups take several cycles (many
  // more on a loaded machine).
  auto allFound = [&] {
    for (AEffect* effect : effects) {
      if (!plugin(effect).containingTrack().value()) return false;
    }
    return true;
  };
  for (int cycle = 0; cycle < 2000 && !allFound(); ++cycle) reaper.runMainLoopCycle();

  for (int i = 0; i < 257; ++i) {
    Tessaron& instance = plugin(effects[static_cast<size_t>(i)]);
    ASSERT_EQ(instance.instanceId(), i);
    const boost::optional<kestrum::Fx> fx = instance.ownFx();
    ASSERT_TRUE(fx) << i;
    EXPECT_EQ(fx->index(), i);
    EXPECT_TRUE(instance.containingTrack().value());
  }
  EXPECT_EQ(namedParameter(track, 256), "256");
  EXPECT_EQ(reaper.consoleText(), "");
}

TEST_F(OwnFxAndTrackTest, ParameterZeroSnapsBackToTheId) {
  MediaTrack* track = reaper.addTrack();
  addInstance(track);
  AEffect* effect = addInstance(track);
  ASSERT_EQ(plugin(effect).instanceId(), 1);

  effect->setParameter(effect, 0, 0.5f);

  EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 1 / 100000.0f);
  // The host heard of the revert: REAPER's view of the parameter follows the automation report.
  EXPECT_FLOAT_EQ(static_cast<float>(TrackFX_GetParamNormalized(track, 1, 0)), 1 / 100000.0f);
}

TEST_F(OwnFxAndTrackTest, ATakeFxNeverFindsItsTrack) {
  MediaTrack* track = reaper.addTrack();
  AEffect* effect = host.addTakeInstance(track);
  const std::string takeNotice = "Currently Tessaron is not going to work properly as take FX.\n";
  const std::string givingUp =
      "Tessaron is not going to work properly because it couldn't find the owning track.Please report this bug. "
      "Thanks!\n";

  std::vector<std::string> expected;
  for (int tick = 0; tick < 4; ++tick) {
    reaper.runMainLoopCycle();
    expected.push_back(takeNotice);
    if (tick == 3) expected.push_back(givingUp);
    EXPECT_EQ(reaper.consoleMessages(), expected) << "tick " << tick;
  }
  reaper.runMainLoopCycles(3);
  EXPECT_EQ(reaper.consoleMessages(), expected);
  EXPECT_FALSE(plugin(effect).containingTrack().value());
  EXPECT_FALSE(plugin(effect).containingTrackIsArmed());
  EXPECT_TRUE(plugin(effect).ownFxIsEnabled());
}

TEST_F(OwnFxAndTrackTest, FoundOnTheSecondAttemptTheTrackComesBeforeFoundAndIsReplayed) {
  // REAPER creates the instance before it puts it into a chain; the first lookup misses.
  MediaTrack* track = reaper.addTrack();
  AEffect* effect = host.createInstance();
  Tessaron& instance = plugin(effect);
  std::vector<std::string> order;
  instance.containingTrack().observable().subscribe([&](const boost::optional<kestrum::Track>& value) {
    order.push_back(value ? "track" : "no track");
  });
  instance.containingTrackFound().subscribe([&](bool) { order.push_back("found"); });
  reaper.runMainLoopCycle();
  host.insertInstance(effect, track);

  reaper.runMainLoopCycle();

  EXPECT_EQ(order, (std::vector<std::string>{"no track", "track", "found"}));
  bool lateSubscriberGotIt = false;
  instance.containingTrackFound().subscribe([&](bool found) { lateSubscriberGotIt = found; });
  EXPECT_TRUE(lateSubscriberGotIt);
  EXPECT_EQ(reaper.consoleText(), "");
}

}  // namespace
