// The control road's hand-overs between a road's thread and the main thread, under load (run under
// ThreadSanitizer): the queue's rings, which the main thread grows while a road writes, its latest-value slots,
// which the main thread takes while a road writes them and replaces (freeing the old table only once the road has
// left it), and the published routes, which the main thread replaces and frees while a road reads them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/ControlQueue.h"
#include "tessaron/plugin/ControlRoutes.h"
#include "tessaron/plugin/PublishedControlRoutes.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/FakeTarget.h"

namespace {

using tessaron::ControlQueue;
using tessaron::ControlRoute;
using tessaron::Mapping;
using tessaron::SourceCharacter;

class ControlRoadThreadedTest : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    effect = addInstance(reaper.addTrack());
    reaper.runMainLoopCycle();
    mapping = plugin(effect).mappingList().addMapping();
    // Presses: never thinned out under overload, so every queued value must arrive.
    mapping->source.set(std::make_unique<tessaron::CCValueSource>(plugin(effect), 0, 7, SourceCharacter::Switch));
    auto target = std::make_unique<tessaron::FakeTarget>();
    fake = target.get();
    mapping->target.set(std::move(target));
    route = std::make_unique<tessaron::ControlRoute>(mapping, *mapping->source.get());
  }

  AEffect* effect = nullptr;
  std::shared_ptr<Mapping> mapping;
  std::unique_ptr<tessaron::ControlRoute> route;
  const tessaron::FakeTarget* fake = nullptr;
};

TEST_F(ControlRoadThreadedTest, ARoadWritesInBurstsWhileTheMainThreadDrainsTheQueue) {
  ControlQueue queue;
  ControlQueue::Producer& producer = queue.addProducer();
  const IMidiMsg press{0, 0xB0, 7, 127};
  constexpr int values = 15000;
  std::atomic<bool> done{false};
  std::thread road([&] {
    for (int n = 0; n < values; ++n) {
      // The test's road waits for room (a real one drops instead), so that every value must arrive.
      while (!producer.hasRoom()) std::this_thread::yield();
      producer.enqueue(*route, press);
      // Bursts of 3000 values with pauses, as a controller's busiest moments come.
      if (n % 3000 == 2999) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    done.store(true);
  });
  const ControlQueue::FailureReport report = [](const std::string& text) { ADD_FAILURE() << text; };
  std::size_t applied = 0;
  while (!done.load() || applied + static_cast<std::size_t>(queue.droppedValues()) < values) {
    applied += queue.processControlQueue(report);
  }
  road.join();

  EXPECT_EQ(queue.droppedValues(), 0);
  EXPECT_EQ(applied, static_cast<std::size_t>(values));
  EXPECT_EQ(fake->getSetValueCalls().size(), static_cast<std::size_t>(values));
}

TEST_F(ControlRoadThreadedTest, ARoadOverflowingItsRingIntoTheLatestValueSlotsWhileTheMainThreadTakesThem) {
  mapping->source.set(std::make_unique<tessaron::CCValueSource>(plugin(effect), 0, 7, SourceCharacter::KnobOrFader));
  const ControlRoute faderRoute(mapping, *mapping->source.get());
  ControlQueue queue;
  ControlQueue::Producer& producer = queue.addProducer();
  queue.reserveSlots(1);
  constexpr int values = 200000;
  std::atomic<bool> done{false};
  std::thread road([&] {
    // A real road's pace: it never waits, so most values find the ring full and go to the fader's slot.
    for (int n = 0; n < values; ++n) {
      producer.enqueue(faderRoute, IMidiMsg{0, 0xB0, 7, static_cast<unsigned char>(n % 128)});
    }
    done.store(true);
  });
  const ControlQueue::FailureReport report = [](const std::string& text) { ADD_FAILURE() << text; };
  while (!done.load()) {
    queue.processControlQueue(report);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  road.join();
  while (queue.processControlQueue(report) > 0) {
  }

  EXPECT_EQ(queue.droppedValues(), 0);
  ASSERT_FALSE(fake->getSetValues().empty());
  EXPECT_DOUBLE_EQ(fake->getSetValues().back(), ((values - 1) % 128) / 127.0);
}

// Opened by the main thread to let the road go on.
struct Gate {
  std::atomic<bool> entered{false};
  std::atomic<bool> open{false};
};

// An encoder source whose conversion of a value, which the road runs inside the slot table while it keeps the value,
// waits at a gate: it holds the road in the table.
class GatedEncoderSource : public tessaron::FakeSource {
 public:
  GatedEncoderSource(tessaron::Owner& owner, std::shared_ptr<Gate> gate)
      : FakeSource(owner, true), gate_(std::move(gate)) {}
  std::unique_ptr<tessaron::Source> clone() const override {
    return std::make_unique<GatedEncoderSource>(getOwner(), gate_);
  }
  bool matches(const tessaron::SourceValue&) const override { return true; }
  double toControlValue(const tessaron::SourceValue&) const override {
    gate_->entered.store(true);
    while (!gate_->open.load()) std::this_thread::yield();
    return 1;
  }

 private:
  std::shared_ptr<Gate> gate_;
};

TEST_F(ControlRoadThreadedTest, ASlotTableTheRoadIsWritingOutlivesItsReplacementUntilTheRoadLeavesIt) {
  const auto gate = std::make_shared<Gate>();
  const std::shared_ptr<Mapping> encoder = plugin(effect).mappingList().addMapping();
  encoder->source.set(std::make_unique<GatedEncoderSource>(plugin(effect), gate));
  const ControlRoute encoderRoute(encoder, *encoder->source.get());
  ControlQueue queue;
  ControlQueue::Producer& producer = queue.addProducer();
  const IMidiMsg press{0, 0xB0, 7, 127};
  for (std::size_t n = 0; n < ControlQueue::initialCapacity; ++n) {
    ASSERT_EQ(producer.enqueue(*route, press), ControlQueue::Producer::Outcome::Queued);
  }
  // The ring is full: the encoder's value goes to its slot, where the road waits at the gate.
  std::atomic<ControlQueue::Producer::Outcome> outcome{ControlQueue::Producer::Outcome::Dropped};
  std::thread road([&] { outcome.store(producer.enqueue(encoderRoute, IMidiMsg{0, 0xB0, 8, 1})); });
  while (!gate->entered.load()) std::this_thread::yield();

  queue.reserveSlots(1000);
  const ControlQueue::FailureReport report = [](const std::string& text) { ADD_FAILURE() << text; };
  std::size_t applied = queue.processControlQueue(report);
  // Under ASan, a table freed here would be written by the road after the gate opens.
  EXPECT_EQ(queue.slotTableCount(), 2u);
  gate->open.store(true);
  road.join();
  while (std::size_t count = queue.processControlQueue(report)) applied += count;

  EXPECT_EQ(outcome.load(), ControlQueue::Producer::Outcome::Kept);
  EXPECT_EQ(queue.slotTableCount(), 1u);
  EXPECT_EQ(applied, ControlQueue::initialCapacity + 1);
  EXPECT_EQ(queue.droppedValues(), 0);
}

TEST_F(ControlRoadThreadedTest, ARoadReadsRoutesWhileTheMainThreadReplacesThem) {
  tessaron::PublishedControlRoutes routes;
  const IMidiMsg press{0, 0xB0, 7, 127};
  std::atomic<bool> stop{false};
  std::atomic<int> matches{0};
  std::thread road([&] {
    while (!stop.load()) {
      const tessaron::PublishedControlRoutes::Reading reading(routes, 0);
      if (reading->forEachMatchingMapping(press, [](const tessaron::ControlRoute&) { return true; })) {
        ++matches;
      }
    }
  });
  for (int round = 0; round < 2000; ++round) {
    routes.publish(std::make_unique<const tessaron::ControlRoutes>(std::vector<std::shared_ptr<Mapping>>{mapping},
                                                                   std::set<std::shared_ptr<Mapping>>{}));
    if (round % 10 == 0) routes.collect();
  }
  stop.store(true);
  road.join();

  EXPECT_GT(matches.load(), 0);
}

}  // namespace
