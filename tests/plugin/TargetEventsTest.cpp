// An instance hands REAPER's track and FX events, and the news of its own track, to the targets of the mappings it
// has wired; a mapping that a state load replaced follows nothing any more.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrum/Track.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/targets/FxTarget.h"
#include "tessaron/targets/TrackTarget.h"
#include "tests/plugin/PluginInReaper.h"

namespace {

using tessaron::FxTarget;
using tessaron::Mapping;
using tessaron::Tessaron;
using tessaron::TrackTarget;

// Added three times under this one name, so only the index tells the copies apart.
constexpr const char* testFx = "Stand-in Test FX";

class TargetEventsTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    own = reaper.addTrack("own");
    // No main-loop tick runs here, so each test starts before the instance knows its own track; a
    // test that needs the track has to run the ticks itself.
    effect = addInstance(own);
  }

  Tessaron& instance() { return plugin(effect); }

  // A state of one mapping with this target.
  bool load(const std::string& target) {
    return instance().loadState(tessaron::parseStateText(R"({"mappings":[{"target":)" + target + "}]}"));
  }

  // The caller shares ownership, so a mapping fetched here stays alive and can still be inspected
  // after a later load has replaced it.
  std::shared_ptr<Mapping> onlyMapping() {
    EXPECT_EQ(instance().mappingCount(), 1);
    return instance().mappings().front();
  }

  // The cast to a reference throws std::bad_cast if the target is of another type, so a wrongly
  // loaded state can't pass as an index.
  static int fxIndexOf(const Mapping& mapping) {
    return dynamic_cast<const FxTarget&>(*mapping.target.get()).fxIndex.get();
  }

  MediaTrack* own = nullptr;
  AEffect* effect = nullptr;
};

TEST_F(TargetEventsTest, TheListsTargetsFollowTheirFxAndAReplacedListsTargetsFollowNothing) {
  ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
  reaper.addFx(own, testFx);
  reaper.addFx(own, testFx);
  // The instance itself is FX 0 and the two copies are 1 and 2, so index 2 is the second copy.
  const std::string onSecondTestFx = R"({"type":1,"fxIndex":2,"paramIndex":0})";
  ASSERT_TRUE(load(onSecondTestFx));
  const std::shared_ptr<Mapping> first = onlyMapping();

  // The new copy is appended at index 3 and then moved to the front, which pushes the instance to
  // 1 and the watched FX from 2 to 3.
  reaper.moveFx(own, reaper.addFx(own, testFx), 0);
  EXPECT_EQ(fxIndexOf(*first), 3) << "an FX put before it moves it one place on";

  ASSERT_TRUE(load(onSecondTestFx));
  const std::shared_ptr<Mapping> second = onlyMapping();
  ASSERT_NE(first, second);
  // Removing FX 2 hits the second mapping's target exactly. The first mapping's FX slides from 3
  // to 2, so its index staying 3 shows that it gets no more events.
  reaper.removeFx(own, 2);
  EXPECT_EQ(fxIndexOf(*second), -1) << "its FX was removed";
  EXPECT_EQ(instance().stateAsText(false).find("fxIndex"), std::string::npos) << "and the project saves that";
  EXPECT_EQ(fxIndexOf(*first), 3) << "the replaced mapping no longer follows";
}

TEST_F(TargetEventsTest, ATrackLoadedBeforeTheInstanceKnowsItsTrackIsFoundOnceItDoes) {
  const kestrum::Track drums(reaper.addTrack("Drums"), reaper.currentProject());
  ASSERT_FALSE(instance().containingTrack().value()) << "the lookup runs in a later main-loop tick";
  // The track can't be resolved yet, so the target keeps the GUID as pending until a tick has
  // found the instance's track.
  ASSERT_TRUE(load(R"({"type":2,"trackGUID":")" + drums.guid() + R"(","trackName":"Drums"})"));
  const std::shared_ptr<Mapping> mapping = onlyMapping();
  const auto& target = dynamic_cast<const TrackTarget&>(*mapping->target.get());
  EXPECT_EQ(target.getPendingTrackGuid(), drums.guid());

  reaper.runMainLoopCycle();
  EXPECT_TRUE(target.getTrack() == drums) << "found by its GUID";
  EXPECT_EQ(target.getPendingTrackGuid(), "");

  reaper.removeTrack(drums.mediaTrack());
  EXPECT_EQ(target.virtualTrack.get().getKind(), tessaron::VirtualTrackKind::This) << "a removed track is forgotten";
}

}  // namespace
