/*
 * Fixes how the list of mappings behaves when it is edited, and what it tells the outside on each
 * edit. Three things are watched together: the order and names of the mappings, the number of
 * change notifications, and what the recording owner was told (mappings hooked up or removed,
 * project flagged as changed). Edits such as adding, duplicating, moving and removing notify by
 * themselves, while appending and replacing leave that to the caller. The tests work on a list of
 * their own and not on the fixture's `mapping`.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/ModeType.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tests/model/MappingFixture.h"

namespace tessaron {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MappingListTest : public MappingFixture {
 protected:
  void SetUp() override {
    MappingFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it has to be asked for
    // again before the list is built.
    if (HasFatalFailure()) {
      return;
    }
    list = std::make_unique<MappingList>(owner);
    notifications = list->mappingsChanged().subscribe([this](bool) { notificationCount++; });
  }

  void TearDown() override {
    // The callback captures this fixture, so it is cut off first. The list and its mappings then
    // go before the base class destroys the singletons that mappings observe.
    notifications.unsubscribe();
    list.reset();
    MappingFixture::TearDown();
  }

  // Adds n mappings and forgets the notifications and flags that took.
  std::vector<std::shared_ptr<Mapping>> addMappings(int n) {
    for (int i = 0; i < n; ++i) {
      list->addMapping();
    }
    // The owner's record of hooked-up mappings is not cleared, which is why later tests look at
    // its last entry and not at the whole record.
    notificationCount = 0;
    owner.clearProjectDirtyCount();
    return list->getMappings();
  }

  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const std::shared_ptr<Mapping>& m : list->getMappings()) {
      result.push_back(m->name.get());
    }
    return result;
  }

  std::unique_ptr<MappingList> list;
  rx::Subscription notifications;
  int notificationCount = 0;
};

TEST_F(MappingListTest, addedMappingsHaveTheDefaultContentAndNumberedNames) {
  const std::shared_ptr<Mapping> first = list->addMapping();
  EXPECT_EQ(first->name.get(), "1");
  EXPECT_EQ(first->source.get()->getType(), SourceType::CcValue);
  EXPECT_EQ(first->mode.get()->getType(), ModeType::Absolute);
  EXPECT_EQ(first->target.get()->getType(), TargetType::FxParameter);
  EXPECT_TRUE(first->controlIsEnabled.get());
  EXPECT_TRUE(first->feedbackIsEnabled.get());
  // One added mapping means one notification and one project flag, not one for each property set
  // on the way.
  EXPECT_EQ(notificationCount, 1);
  EXPECT_EQ(owner.getProjectDirtyCount(), 1);
  EXPECT_THAT(owner.getHookedUpMappings(), ElementsAre(first.get()));

  list->addMapping();
  EXPECT_THAT(names(), ElementsAre("1", "2"));
}

TEST_F(MappingListTest, appendingHooksUpWithoutNotifying) {
  owner.loadingState = true;
  const std::shared_ptr<Mapping> loaded = Mapping::createDefault(owner.createTargetContext(), owner, "1");
  // Appending connects the mapping but stays silent, so a load can append many and notify once at
  // the end.
  list->appendMapping(loaded);
  EXPECT_EQ(notificationCount, 0);
  EXPECT_THAT(owner.getHookedUpMappings(), ElementsAre(loaded.get()));
  list->notifyMappingsChanged();
  EXPECT_EQ(notificationCount, 1);
  EXPECT_EQ(owner.getProjectDirtyCount(), 0) << "nothing flags the project during a load";
}

TEST_F(MappingListTest, duplicatingInsertsAnIndependentCopyRightAfterTheOriginal) {
  const auto mappings = addMappings(3);
  // A setting is changed first, so a copy made from defaults would differ from the original.
  mappings[0]->mode.get()->minTargetValue.set(0.4);
  list->duplicateMapping(mappings[0]);

  const auto after = list->getMappings();
  ASSERT_EQ(after.size(), 4u);
  // The copy is named after the new size of the list (3 + 1 = 4), not after its place, and stands
  // second.
  EXPECT_THAT(names(), ElementsAre("1", "4", "2", "3"));
  const Mapping& copy = *after[1];
  // The parts must be separate objects with equal content; shared ones would let an edit of the
  // copy change the original.
  EXPECT_NE(copy.source.get().get(), mappings[0]->source.get().get());
  EXPECT_NE(copy.mode.get().get(), mappings[0]->mode.get().get());
  EXPECT_NE(copy.target.get().get(), mappings[0]->target.get().get());
  EXPECT_TRUE(copy.source.get()->equals(*mappings[0]->source.get()));
  EXPECT_EQ(copy.mode.get()->toJson(), mappings[0]->mode.get()->toJson());
  EXPECT_EQ(copy.target.get()->toJson(), mappings[0]->target.get()->toJson());
  EXPECT_EQ(notificationCount, 1);
  EXPECT_EQ(owner.getHookedUpMappings().back(), after[1].get());
}

TEST_F(MappingListTest, movingSwapsWithTheNeighbourAndAlwaysNotifies) {
  const auto m = addMappings(3);
  // The flag means up when true and down when false. A move beyond either end leaves the order
  // alone but still notifies and flags the project.
  list->moveMapping(m[0], true);
  EXPECT_EQ(list->getMappings(), m) << "the first cannot move up";
  EXPECT_EQ(notificationCount, 1);
  EXPECT_EQ(owner.getProjectDirtyCount(), 1);

  list->moveMapping(m[0], false);
  EXPECT_THAT(names(), ElementsAre("2", "1", "3"));
  list->moveMapping(m[2], true);
  EXPECT_THAT(names(), ElementsAre("2", "3", "1"));
  list->moveMapping(m[0], false);
  EXPECT_THAT(names(), ElementsAre("2", "3", "1")) << "the last cannot move down";
  // Four calls give four notifications, although the first and the last of them moved nothing.
  EXPECT_EQ(notificationCount, 4);
}

TEST_F(MappingListTest, removingKeepsTheOrderOfTheOthersAndNamesCanRepeat) {
  const auto m = addMappings(3);
  list->removeMapping(m[1]);
  EXPECT_THAT(names(), ElementsAre("1", "3"));
  EXPECT_THAT(owner.getRemovedMappings(), ElementsAre(m[1].get()));
  EXPECT_EQ(notificationCount, 1);
  // Names come from the size at the time of adding: two mappings remain, so the new one is "3"
  // again, next to the existing "3". A name therefore cannot serve as a key.
  EXPECT_EQ(list->addMapping()->name.get(), "3");
}

TEST_F(MappingListTest, operationsOnAMappingNotInTheListChangeNothing) {
  const auto m = addMappings(2);
  // It has the same owner but was never added, so it is not found by identity. Neither removing it
  // nor inserting after it may notify.
  const std::shared_ptr<Mapping> stranger = Mapping::createDefault(owner.createTargetContext(), owner, "x");
  list->removeMapping(stranger);
  list->insertMappingAfter(Mapping::createDefault(owner.createTargetContext(), owner, "y"), stranger);
  EXPECT_EQ(list->getMappings(), m);
  EXPECT_EQ(notificationCount, 0);
  EXPECT_THAT(owner.getRemovedMappings(), IsEmpty());
}

TEST_F(MappingListTest, aLearnedSourceOrTargetGoesToTheMappingBeingLearnedAndEndsLearning) {
  const auto m = addMappings(2);
  // With no mapping marked as being learned, what was learned is dropped and both mappings keep
  // their parts.
  list->applyLearnedSource(std::make_unique<CCValueSource>(owner, 3, 9));
  list->applyLearnedTarget(std::make_unique<FakeTarget>());
  EXPECT_FALSE(m[0]->source.get()->equals(CCValueSource(owner, 3, 9))) << "nothing is being learned";
  EXPECT_EQ(m[1]->target.get()->getType(), TargetType::FxParameter);

  list->mappingBeingSourceLearned.set(m[1]);
  list->applyLearnedSource(std::make_unique<CCValueSource>(owner, 3, 9));
  EXPECT_TRUE(m[1]->source.get()->equals(CCValueSource(owner, 3, 9)));
  // Learning ends by itself once the source is applied, so a second learned source would not
  // overwrite the first.
  EXPECT_EQ(list->mappingBeingSourceLearned.get(), nullptr);

  list->mappingBeingTargetLearned.set(m[0]);
  auto learned = std::make_unique<FakeTarget>();
  // The address is taken before ownership moves on; finding it in the mapping shows that the
  // learned object itself was used.
  const Target* learnedTarget = learned.get();
  list->applyLearnedTarget(std::move(learned));
  EXPECT_EQ(m[0]->target.get().get(), learnedTarget);
  EXPECT_EQ(list->mappingBeingTargetLearned.get(), nullptr);
}

TEST_F(MappingListTest, replacingTheListSwapsHookUpsWithoutNotifying) {
  const auto old = addMappings(2);
  const std::shared_ptr<Mapping> loaded = Mapping::createDefault(owner.createTargetContext(), owner, "1");
  list->replaceMappings({loaded});
  EXPECT_THAT(list->getMappings(), ElementsAre(loaded));
  // The old mappings are released in list order and the loaded one is hooked up, as a removal and
  // an append would do, but observers hear nothing until the caller notifies.
  EXPECT_THAT(owner.getRemovedMappings(), ElementsAre(old[0].get(), old[1].get()));
  EXPECT_EQ(owner.getHookedUpMappings().back(), loaded.get());
  EXPECT_EQ(notificationCount, 0);
}

}  // namespace
}  // namespace tessaron
