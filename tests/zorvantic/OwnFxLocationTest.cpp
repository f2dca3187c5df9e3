/*
 * Checks how an instance finds its own slot in REAPER's FX chains. The tests build chains on one
 * or two tracks, in some cases move or remove FX, and compare the location found with the expected
 * track, index and chain. Looks depend on earlier ones: a track found before is searched again
 * without asking the host, so the order and number of getFxLocation calls matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrum/HostUtilities.h"
#include "tests/zorvantic/ReaperTestPlugs.h"

namespace {

using zorvantic::FxLocation;

class OwnFxLocationTest : public ReaperTestPlugs {
 protected:
  void SetUp() override {
    ReaperTestPlugs::SetUp();
    trackA = reaper.addTrack("A");
    trackB = reaper.addTrack("B");
  }

  // The instance's parent-track questions that REAPER answered with a track.
  int trackQueries(ReaperTestPlug* plug) { return host.parentTrackAnswers(&plug->effect()); }

  static void expectAt(const FxLocation& location, MediaTrack* track, int fxIndex, bool isInputFx) {
    EXPECT_EQ(location.track(), track);
    EXPECT_EQ(location.fxIndex(), fxIndex);
    EXPECT_EQ(location.isInputFx(), isInputFx);
  }
  // A look that fails gives no track and index -1, not the place found last.
  static void expectEmpty(const FxLocation& location) {
    EXPECT_EQ(location.track(), nullptr);
    EXPECT_EQ(location.fxIndex(), -1);
    EXPECT_FALSE(location.isInputFx());
    EXPECT_EQ(location.guid(), "");
  }

  MediaTrack* trackA = nullptr;
  MediaTrack* trackB = nullptr;
};

TEST_F(OwnFxLocationTest, EachInstanceFindsItsOwnSlotAgainAfterTheyAreSwapped) {
  addForeignFx(trackA);
  ReaperTestPlug* first = add(trackA);
  ReaperTestPlug* second = add(trackA);

  const FxLocation firstLocation = first->getFxLocation();
  expectAt(firstLocation, trackA, 1, false);
  EXPECT_EQ(firstLocation.guid(), kestrum::formatGuidWithoutBraces(*TrackFX_GetFXGUID(trackA, 1)));
  expectAt(second->getFxLocation(), trackA, 2, false);

  reaper.moveFx(trackA, 1, 2);
  // Counted after both instances have been located once, so any further answer would come from the
  // looks that follow the swap.
  const int queriesBefore = trackQueries(first) + trackQueries(second);
  expectAt(first->getFxLocation(), trackA, 2, false);
  expectAt(second->getFxLocation(), trackA, 1, false);
  // The same track is searched again; the host is not asked for the track.
  EXPECT_EQ(trackQueries(first) + trackQueries(second), queriesBefore);
}

TEST_F(OwnFxLocationTest, InputChainIsSearchedAfterTheNormalChain) {
  addForeignFx(trackA);
  add(trackA);
  addForeignFx(trackA, true);
  addForeignFx(trackA, true);
  ReaperTestPlug* plug = add(trackA, true);

  const FxLocation location = plug->getFxLocation();
  expectAt(location, trackA, 2, true);
  // An input-chain FX is addressed by its index plus the offset 0x1000000, so index 2 becomes
  // 0x1000002.
  EXPECT_EQ(location.queryIndex(), 0x1000002);
}

TEST_F(OwnFxLocationTest, AMoveToAnotherTrackIsFoundByTheSecondLook) {
  ReaperTestPlug* plug = add(trackA);
  expectAt(plug->getFxLocation(), trackA, 0, false);

  reaper.moveFxToTrack(trackA, 0, trackB, true);
  // The first look after the move comes back empty although the instance sits on track B. Only the
  // next one finds it there, so a caller has to accept one miss after such a move.
  expectEmpty(plug->getFxLocation());
  expectAt(plug->getFxLocation(), trackB, 0, true);
}

TEST_F(OwnFxLocationTest, ATakeFxIsReportedOnEveryLookAndNeverLocated) {
  ReaperTestPlug* plug = plugOf(host.addTakeInstance(trackA));
  // The message is expected once per look, not once per instance, so this count has to match the
  // size of the vector below.
  for (int attempt = 0; attempt < 4; ++attempt) {
    expectEmpty(plug->getFxLocation());
  }
  EXPECT_EQ(reaper.consoleMessages(),
            std::vector<std::string>(4, "Currently Tessaron is not going to work properly as take FX.\n"));
}

TEST_F(OwnFxLocationTest, AChainThatShrinksDuringTheSearchIsNeverOverrun) {
  // While the search asks the first FX, every FX after it goes: the searched one among them.
  ReaperTestPlug* first = add(trackA);
  addForeignFx(trackA);
  addForeignFx(trackA);
  ReaperTestPlug* plug = add(trackA);
  // The chain holds four FX when the search starts. Removing index 1 until one FX is left takes
  // away slots 1 to 3 while slot 0 is being asked, so a search that kept the old count would query
  // past the end.
  first->whileAsked = [this] {
    while (TrackFX_GetCount(trackA) > 1) reaper.removeFx(trackA, 1);
  };
  expectEmpty(plug->getFxLocation());
  // A query past the end of the chain would be a misuse of REAPER's functions.
  EXPECT_TRUE(reaper.misuses().empty());
}

TEST_F(OwnFxLocationTest, IdsFarApartNeverTakeEachOthersSlot) {
  // IDs 0 and 256 share their low byte.
  ReaperTestPlug* idZero = create();
  // These instances take IDs 1 to 255 and have to stay open, since the next ID follows from the
  // highest live one.
  for (int i = 1; i < 256; ++i) {
    create();
  }
  ReaperTestPlug* id256 = plugOf(host.createInstance());
  ASSERT_EQ(id256->instanceId(), 256);
  // ID 256 goes in front on purpose: if only the low byte were compared, the search for ID 0 would
  // stop at slot 0.
  host.insertInstance(&id256->effect(), trackA);
  host.insertInstance(&idZero->effect(), trackA);

  expectAt(idZero->getFxLocation(), trackA, 1, false);
  expectAt(id256->getFxLocation(), trackA, 0, false);
}

TEST_F(OwnFxLocationTest, AnyIdFindsTheFirstInstanceOfTheChain) {
  ReaperTestPlug* firstMade = create();
  addForeignFx(trackA);
  add(trackA);
  host.insertInstance(&firstMade->effect(), trackA);
  // Here -1 means any ID, while readInstanceId also returns -1 for an FX without one. The foreign
  // FX in slot 0 must not count as a match, so slot 1 is expected. It holds ID 1, which shows that
  // chain order decides and not the lowest ID.
  expectAt(registry.findFxOnTrack(trackA, -1), trackA, 1, false);
  expectEmpty(registry.findFxOnTrack(trackB, -1));
  EXPECT_EQ(registry.readInstanceId(trackA, 0, false), -1);
  EXPECT_EQ(registry.readInstanceId(trackA, 2, false), 0);
}

TEST_F(OwnFxLocationTest, AnUnregisteredInstanceLooksForNothing) {
  reaper.setHostProductString("Some Other Host");
  ReaperTestPlug* plug = add(trackA);
  expectEmpty(plug->getFxLocation());
  // The counter covers only questions answered with a track. The instance is on track A, so zero
  // means that the host was not asked.
  EXPECT_EQ(trackQueries(plug), 0);
}

}  // namespace
