// The control queue on its own: a road's ring grows on the main thread, a value that finds no room is dropped,
// counted and reported once, and a value whose apply destroys the queue ends the drain.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/ControlQueue.h"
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
