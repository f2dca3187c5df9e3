#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/zorvantic/PlugInReaper.h"

namespace {

using zorvantic::FxLocation;

class OwnFxLocationTest : public PlugInReaper {
 protected:
  void SetUp() override {
    PlugInReaper::SetUp();
    trackA = reaper.addTrack("A");
    trackB = reaper.addTrack("B");
  }

  ChainSlot slotOf(TestPlug* plug) { return side.slot(&plug->effect()); }
  ChainSlot foreignFx() { return side.slot(nullptr); }

  static void expectAt(const FxLocation& location, MediaTrack* track, int fxIndex, bool isInputFx) {
    EXPECT_EQ(location.track(), track);
    EXPECT_EQ(location.fxIndex(), fxIndex);
    EXPECT_EQ(location.isInputFx(), isInputFx);
  }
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
  TestPlug* first = create();
  TestPlug* second = create();
  side.chains[trackA].normal = {foreignFx(), slotOf(first), slotOf(second)};

  const FxLocation firstLocation = first->getFxLocation();
  expectAt(firstLocation, trackA, 1, false);
  EXPECT_EQ(firstLocation.guid(), "00000002-0000-0000-0000-000000000000");
  expectAt(second->getFxLocation(), trackA, 2, false);

  std::swap(side.chains[trackA].normal[1], side.chains[trackA].normal[2]);
  side.fxContextQueries = 0;
  expectAt(first->getFxLocation(), trackA, 2, false);
  expectAt(second->getFxLocation(), trackA, 1, false);
  // The same track is searched again; the host is not asked for the track.
  EXPECT_EQ(side.fxContextQueries, 0);
}

TEST_F(OwnFxLocationTest, InputChainIsSearchedAfterTheNormalChain) {
  create();
  TestPlug* plug = create();
  side.chains[trackA].normal = {foreignFx(), slotOf(plugs[0])};
  side.chains[trackA].input = {foreignFx(), foreignFx(), slotOf(plug)};

  const FxLocation location = plug->getFxLocation();
  expectAt(location, trackA, 2, true);
  EXPECT_EQ(location.queryIndex(), 0x1000002);
}

TEST_F(OwnFxLocationTest, AMoveToAnotherTrackIsFoundByTheSecondLook) {
  TestPlug* plug = create();
  side.chains[trackA].normal = {slotOf(plug)};
  expectAt(plug->getFxLocation(), trackA, 0, false);

  side.chains[trackB].input = {side.chains[trackA].normal[0]};
  side.chains[trackA].normal.clear();
  expectEmpty(plug->getFxLocation());
  expectAt(plug->getFxLocation(), trackB, 0, true);
}

TEST_F(OwnFxLocationTest, ATakeFxIsReportedOnEveryLookAndNeverLocated) {
  TestPlug* plug = create();
  side.takeFx.insert(&plug->effect());
  for (int attempt = 0; attempt < 4; ++attempt) {
    expectEmpty(plug->getFxLocation());
  }
  EXPECT_EQ(reaper.consoleMessages(),
            std::vector<std::string>(4, "Currently Tessaron is not going to work properly as take FX.\n"));
}

TEST_F(OwnFxLocationTest, AChainThatShrinksDuringTheSearchIsNeverOverrun) {
  TestPlug* plug = create();
  create();
  side.chains[trackA].normal = {foreignFx(), foreignFx(), foreignFx(), slotOf(plug)};
  int counts = 0;
  side.beforeCount = [&] {
    if (++counts == 2) side.chains[trackA].normal.resize(1);
  };
  expectEmpty(plug->getFxLocation());
  EXPECT_EQ(side.namedParamQueriesOutOfRange, 0);
}

TEST_F(OwnFxLocationTest, IdsFarApartNeverTakeEachOthersSlot) {
  // IDs 0 and 256 share their low byte.
  for (int i = 0; i <= 256; ++i) {
    create();
  }
  TestPlug* idZero = plugs.front();
  TestPlug* id256 = plugs.back();
  ASSERT_EQ(id256->instanceId(), 256);
  side.chains[trackA].normal = {slotOf(id256), slotOf(idZero)};

  expectAt(idZero->getFxLocation(), trackA, 1, false);
  expectAt(id256->getFxLocation(), trackA, 0, false);
}

TEST_F(OwnFxLocationTest, AnyIdFindsTheFirstInstanceOfTheChain) {
  create();
  TestPlug* plug = create();
  side.chains[trackA].normal = {foreignFx(), slotOf(plug), slotOf(plugs[0])};
  expectAt(registry.findFxOnTrack(trackA, -1), trackA, 1, false);
  expectEmpty(registry.findFxOnTrack(trackB, -1));
  EXPECT_EQ(registry.readInstanceId(trackA, 0, false), -1);
  EXPECT_EQ(registry.readInstanceId(trackA, 2, false), 0);
}

TEST_F(OwnFxLocationTest, AnUnregisteredInstanceLooksForNothing) {
  side.productString = "Some Other Host";
  TestPlug* plug = create();
  side.chains[trackA].normal = {slotOf(plug)};
  expectEmpty(plug->getFxLocation());
  EXPECT_EQ(side.fxContextQueries, 0);
}

}  // namespace
