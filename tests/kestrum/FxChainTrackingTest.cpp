// How the surface learns which FX were added, removed or moved from REAPER's FX-chain, focus and window notices.
#include <gmock/gmock.h>

#include <functional>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "tests/kestrum/EventLog.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// None of these names carries the "VST: ", "VSTi: " or "JS: " prefix that the log shows: an FX is
// added as "phaser" and logged as "JS: phaser".
constexpr const char* synth = "ReaSynth (Cockos)";
constexpr const char* phaser = "phaser";
constexpr const char* midiControl = "ReaControlMIDI (Cockos)";
// Added to an FX index, this addresses the input chain, so inputChain by itself is that chain's
// first FX.
constexpr int inputChain = 0x1000000;

// Every test on this fixture starts with the synth at index 0 and the phaser at index 1. Both are
// added before record() subscribes, so the log holds nothing about them.
class FxChainTrackingTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    WrapperSingletons::SetUp();
    track = reaper.addTrack("one");
    reaper.addFx(track, synth);
    reaper.addFx(track, phaser);
    record();
  }

  void record() {
    log.record(wrapper().fxAdded(), "fxAdded");
    log.record(wrapper().fxRemoved(), "fxRemoved");
    log.record(wrapper().fxReordered(), "fxReordered");
    log.record(wrapper().fxFocused(), "fxFocused");
    log.record(wrapper().fxOpened(), "fxOpened");
    log.record(wrapper().fxClosed(), "fxClosed");
  }

  // Changes REAPER's FX without REAPER telling the surfaces.
  void unannounced(const std::function<void()>& change) {
    // The same surface object is taken out and put back, so it keeps the chain contents it knew
    // before the change. The difference stays undiscovered until a later notice makes it look at
    // that chain.
    IReaperControlSurface* registered = &surface();
    plugin_register("-csurf_inst", registered);
    change();
    plugin_register("csurf_inst", registered);
  }

  void announceChainChange(MediaTrack* t, bool input) {
    // The first parameter is the track, and the second tells the chain by being null or not: null
    // for the normal chain, non-null for the input chain. It is a flag in a pointer and must not
    // be dereferenced.
    reaper.sendExtended(CSURF_EXT_SETFXCHANGE, t, reinterpret_cast<void*>(input ? 1 : 0), nullptr);
  }

  EventLog log;
  MediaTrack* track = nullptr;
};

TEST_F(FxChainTrackingTest, anAddedFxIsAnnouncedWithoutReordering) {
  reaper.addFx(track, midiControl);
  EXPECT_THAT(log.take(), ElementsAre("fxAdded VST: ReaControlMIDI (Cockos)"));
}

TEST_F(FxChainTrackingTest, aRemovedFxComesWithItsOldGuidAndCanNoLongerBeLoaded) {
  // The GUID has to be read before the removal, because afterwards there is no FX left to ask.
  const std::string guid = FxChain(Track(track, nullptr), false).fxByIndex(0)->guid();
  boost::optional<Fx> removed;
  wrapper().fxRemoved().subscribe([&removed](const Fx& fx) { removed = fx; });

  reaper.removeFx(track, 0);

  EXPECT_THAT(log.take(), ElementsAre("fxRemoved gone"));
  ASSERT_TRUE(removed);
  EXPECT_EQ(guid, removed->guid());
  EXPECT_FALSE(removed->isAvailable());
}

TEST_F(FxChainTrackingTest, aMovedFxIsReportedAsReorderingOnly) {
  reaper.moveFx(track, 1, 0);
  EXPECT_THAT(log.take(), ElementsAre("fxReordered one"));
}

TEST_F(FxChainTrackingTest, anFxReplacedBetweenTwoNoticesIsReportedAsRemovedAndAdded) {
  // The chain goes from synth, phaser to synth, phaser, ReaControlMIDI unnoticed, and then loses
  // the synth. The surface knew two FX and finds two again, so comparing counts would miss both
  // changes.
  unannounced([this] { reaper.addFx(track, midiControl); });
  reaper.removeFx(track, 0);

  EXPECT_THAT(log.take(), ElementsAre("fxRemoved gone", "fxAdded VST: ReaControlMIDI (Cockos)"));
  // Nothing has changed since the last check. A chain notice with no FX added or removed is
  // reported as a reordering.
  announceChainChange(track, false);
  EXPECT_THAT(log.take(), ElementsAre("fxReordered one"));
}

TEST_F(FxChainTrackingTest, focusingOrOpeningAnFxChecksItsChainFirst) {
  reaper.focusFx(track, 1);
  // Opening and focusing arrive as two notices, and the chain check before each reports
  // fxReordered because it finds the same FX. Hence four entries for one call.
  EXPECT_THAT(log.take(),
              ElementsAre("fxReordered one", "fxOpened JS: phaser", "fxReordered one", "fxFocused JS: phaser"));
  reaper.closeFxWindow(track, 1);
  EXPECT_THAT(log.take(), ElementsAre("fxReordered one", "fxClosed JS: phaser"));
}

TEST_F(FxChainTrackingTest, focusNoticesWithoutAnFxReportNoneOrNothing) {
  reaper.clearFxFocus();
  EXPECT_THAT(log.take(), ElementsAre("fxFocused none"));
  // The track has two FX, so index 5 matches none. Both notices must then be dropped rather than
  // reported with an empty FX.
  int beyond = 5;
  reaper.sendExtended(CSURF_EXT_SETFOCUSEDFX, track, nullptr, &beyond);
  reaper.sendExtended(CSURF_EXT_SETFXOPEN, track, &beyond, reinterpret_cast<void*>(1));
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(FxChainTrackingTest, aNoticeForTheInputChainChecksOnlyThatChain) {
  // This addition to the normal chain is still unknown to the surface when the input chain's
  // notice arrives. It must stay unreported until the normal chain gets a notice of its own.
  unannounced([this] { reaper.addFx(track, midiControl); });
  reaper.addFx(track, phaser, true);
  EXPECT_THAT(log.take(), ElementsAre("fxAdded JS: phaser"));

  announceChainChange(track, false);
  EXPECT_THAT(log.take(), ElementsAre("fxAdded VST: ReaControlMIDI (Cockos)"));
}

TEST_F(FxChainTrackingTest, aTrackNeverSeenAnnouncesAllItsFxAtItsFirstNotice) {
  ReaProject* background = reaper.openProjectTab();
  // Going back to the first tab makes sure that the new track is added to a project that is not
  // the current one.
  reaper.switchToProjectTab(0);
  MediaTrack* other = reaper.addTrack("other", background);
  unannounced([&] {
    reaper.addFx(other, synth);
    reaper.addFx(other, phaser);
  });
  log.take();

  announceChainChange(other, false);

  EXPECT_THAT(log.take(), ElementsAre("fxAdded VSTi: ReaSynth (Cockos)", "fxAdded JS: phaser"));
}

// If the FX remembered for the removed track survived under its pointer, the first notice for the
// new track would also report the synth and the phaser as removed.
TEST_F(FxChainTrackingTest, aTrackReusingARemovedTracksPointerStartsFromItsOwnFx) {
  reaper.setPointerReuse(true);
  reaper.removeTrack(track);
  MediaTrack* reused = reaper.addTrack("two");
  // The test means nothing unless the pointer really is reused, so it stops here otherwise.
  ASSERT_EQ(track, reused);
  log.take();

  reaper.addFx(reused, midiControl);

  EXPECT_THAT(log.take(), ElementsAre("fxAdded VST: ReaControlMIDI (Cockos)"));
}

class FxChainTrackingBeforeChainsWereToldTest : public FxChainTrackingTest {
 protected:
  // WrapperSingletons::SetUp() is bypassed so that the version is already set when
  // createSingletons() runs.
  void SetUp() override {
    SimulatedReaper::SetUp();
    reaper.setVersion("5.94");
    createSingletons();
    track = reaper.addTrack("one");
    reaper.addFx(track, synth);
    record();
  }
};

TEST_F(FxChainTrackingBeforeChainsWereToldTest, aChainNoticeChecksBothChains) {
  unannounced([this] { reaper.addFx(track, phaser, true); });
  reaper.addFx(track, midiControl);
  // One notice yields both entries, the normal chain's first, although the phaser was added to the
  // input chain earlier.
  EXPECT_THAT(log.take(), ElementsAre("fxAdded VST: ReaControlMIDI (Cockos)", "fxAdded JS: phaser"));
  reaper.removeFx(track, inputChain);
  EXPECT_THAT(log.take(), ElementsAre("fxRemoved gone"));
}

}  // namespace
}  // namespace kestrum
