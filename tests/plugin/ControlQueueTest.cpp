// The control queue on its own: a road's ring grows on the main thread, a value that finds no room is dropped,
// counted and reported once, a value whose apply destroys the queue ends the drain, and each road's latest-value slot
// table follows the number of mappings, the one it replaced freed at the next tick.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/ControlQueue.h"
#include "tessaron/plugin/ControlRoute.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeTarget.h"

namespace {

using tessaron::ControlQueue;
using tessaron::Mapping;
using tessaron::SourceCharacter;

class ControlQueueTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    effect = addInstance(reaper.addTrack());
    reaper.runMainLoopCycle();
    mapping = plugin(effect).mappingList().addMapping();
    // Presses: never thinned out under overload.
    mapping->source.set(std::make_unique<tessaron::CCValueSource>(plugin(effect), 0, 7, SourceCharacter::Switch));
    mapping->target.set(std::make_unique<tessaron::FakeTarget>());
    route = std::make_unique<tessaron::ControlRoute>(mapping, *mapping->source.get());
  }

  // Queues `count` presses; returns how many found room.
  int enqueuePresses(ControlQueue::Producer& producer, int count) {
    int queued = 0;
    for (int n = 0; n < count; ++n) {
      queued += producer.enqueue(*route, IMidiMsg{0, 0xB0, 7, 127}) == ControlQueue::Producer::Outcome::Queued;
    }
    return queued;
  }

  AEffect* effect = nullptr;
  std::shared_ptr<Mapping> mapping;
  std::unique_ptr<tessaron::ControlRoute> route;
  std::vector<std::string> reports;
  const ControlQueue::FailureReport report = [this](const std::string& text) { reports.push_back(text); };
};

TEST_F(ControlQueueTest, AFullRingDropsAndCountsAndTheMainThreadReportsTheFirstDropOnce) {
  ControlQueue queue;
  ControlQueue::Producer& producer = queue.addProducer();

  EXPECT_EQ(enqueuePresses(producer, 9000), static_cast<int>(ControlQueue::initialCapacity));
  EXPECT_EQ(queue.droppedValues(), 9000 - static_cast<int>(ControlQueue::initialCapacity));
  EXPECT_EQ(queue.processControlQueue(report), ControlQueue::maxPairsPerTick);
  enqueuePresses(producer, 20000);
  queue.processControlQueue(report);

  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("dropped 808 values"), std::string::npos) << reports[0];
}

TEST_F(ControlQueueTest, MoreThanHalfInUseGivesTheRoadATwiceAsLargeRingWithoutLosingOrder) {
  ControlQueue queue;
  ControlQueue::Producer& producer = queue.addProducer();
  ASSERT_EQ(enqueuePresses(producer, 5000), 5000);

  // The tick finds 5000 of 8192 in use: it adds a ring of 16384, which the road moves on to.
  queue.processControlQueue(report);
  EXPECT_EQ(enqueuePresses(producer, 16000), 16000);

  EXPECT_EQ(queue.droppedValues(), 0);
  std::size_t applied = ControlQueue::maxPairsPerTick;
  while (std::size_t count = queue.processControlQueue(report)) applied += count;
  EXPECT_EQ(applied, 21000u);
  EXPECT_TRUE(reports.empty());
}

// A road's table has a power of two of slots, at least two per mapping; a new one comes when the mappings outgrow it
// or shrink far below it, and the one it replaces is freed at the next tick although the roads never overflowed.
TEST_F(ControlQueueTest, AReplacedSlotTableIsFreedAtTheNextTickWithoutAnOverflow) {
  ControlQueue queue;
  queue.addProducer();
  queue.addProducer();
  struct Step {
    std::size_t mappings;
    std::size_t slotsPerRoad;
    bool replaced;
  };
  for (const Step& step : {Step{100, 256, true}, Step{1000, 2048, true}, Step{8200, 32768, true},
                           Step{10000, 32768, false}, Step{5000, 32768, false}, Step{10, 64, true}}) {
    SCOPED_TRACE(std::to_string(step.mappings) + " mappings");
    queue.reserveSlots(step.mappings);
    EXPECT_EQ(queue.slotTableCount(), step.replaced ? 4u : 2u);
    queue.processControlQueue(report);
    EXPECT_EQ(queue.slotTableCount(), 2u);
    EXPECT_EQ(queue.slotCount(), 2 * step.slotsPerRoad);
  }
}

// A fader's value kept in the table before the main thread replaced it and a newer one kept in the new table: they
// are merged in the road's order after the presses the ring held (the fader ends on the newer), and the old table
// goes.
TEST_F(ControlQueueTest, ValuesKeptBeforeAndAfterATableIsReplacedEndOnTheNewest) {
  ControlQueue queue;
  ControlQueue::Producer& producer = queue.addProducer();
  const std::shared_ptr<Mapping> fader = plugin(effect).mappingList().addMapping();
  fader->source.set(std::make_unique<tessaron::CCValueSource>(plugin(effect), 0, 20, SourceCharacter::KnobOrFader));
  auto target = std::make_unique<tessaron::FakeTarget>();
  const tessaron::FakeTarget& faderTarget = *target;
  fader->target.set(std::move(target));
  const tessaron::ControlRoute faderRoute(fader, *fader->source.get());
  ASSERT_EQ(enqueuePresses(producer, 9000), static_cast<int>(ControlQueue::initialCapacity));

  EXPECT_EQ(producer.enqueue(faderRoute, IMidiMsg{0, 0xB0, 20, 10}), ControlQueue::Producer::Outcome::Kept);
  queue.reserveSlots(1000);
  EXPECT_EQ(producer.enqueue(faderRoute, IMidiMsg{0, 0xB0, 20, 20}), ControlQueue::Producer::Outcome::Kept);
  EXPECT_EQ(queue.slotTableCount(), 2u);
  while (queue.processControlQueue(report) > 0) {
  }

  EXPECT_EQ(queue.slotTableCount(), 1u);
  ASSERT_FALSE(faderTarget.getSetValues().empty());
  EXPECT_DOUBLE_EQ(faderTarget.getSetValues().back(), 20 / 127.0);
  EXPECT_EQ(queue.droppedValues(), 9000 - static_cast<int>(ControlQueue::initialCapacity));
}

// A target whose set runs a callback, as an action that closes the instance (and its queue) would.
class ClosingTarget : public tessaron::FakeTarget {
 public:
  explicit ClosingTarget(std::function<void()> onSet) : onSet(std::move(onSet)) {}
  void setValue(double value, bool relative) override {
    FakeTarget::setValue(value, relative);
    onSet();
  }

 private:
  std::function<void()> onSet;
};

TEST_F(ControlQueueTest, AnApplyThatDestroysTheQueueEndsTheDrainAndDropsTheRest) {
  auto queue = std::make_unique<ControlQueue>();
  ControlQueue::Producer& producer = queue->addProducer();
  auto closing = std::make_unique<ClosingTarget>([&queue] { queue.reset(); });
  const ClosingTarget& target = *closing;
  mapping->target.set(std::move(closing));
  const long heldElsewhere = mapping.use_count();
  enqueuePresses(producer, 5);

  // Under ASan a drain that goes on after its queue is gone fails here.
  EXPECT_EQ(queue->processControlQueue(report), 1u);

  EXPECT_EQ(queue, nullptr);
  EXPECT_EQ(target.getSetValueCalls().size(), 1u);
  // The queued pairs went with the queue, and the applied one with the drain.
  EXPECT_EQ(mapping.use_count(), heldElsewhere);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
