// The control road's hand-overs between a road's thread and the main thread, under load (run under
// ThreadSanitizer): the queue's rings, which the main thread grows while a road writes, its latest-value slots,
// which the main thread takes while a road writes them and replaces (freeing the old table only once the road has
// left it), and the published routes, which the main thread replaces and frees while a road reads them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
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
#include "tests/support/threads/WaitUntil.h"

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
  // Set when the main thread stops draining (a value went missing): the road stops waiting for room.
  std::atomic<bool> drainEnded{false};
  std::thread road([&] {
    for (int n = 0; n < values && !drainEnded.load(); ++n) {
      // The test's road waits for room (a real one drops instead), so that every value must arrive. The ring holds
      // fewer than all of them, so the road must wait for the main thread's drain.
      while (!producer.hasRoom() && !drainEnded.load()) std::this_thread::yield();
      producer.enqueue(*route, press);
      // Bursts of 3000 values with pauses, as a controller's busiest moments come (the pauses only shape the load).
      if (n % 3000 == 2999) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    done.store(true);
  });
  const ControlQueue::FailureReport report = [](const std::string& text) { ADD_FAILURE() << text; };
  std::size_t applied = 0;
  // Drains until every value arrived; stops short only when none has come for a long while (a fault).
  auto lastProgress = std::chrono::steady_clock::now();
  while ((!done.load() || applied + static_cast<std::size_t>(queue.droppedValues()) < values) &&
         std::chrono::steady_clock::now() - lastProgress < tessaron_test::eventDeadline) {
    if (const std::size_t taken = queue.processControlQueue(report)) {
      applied += taken;
      lastProgress = std::chrono::steady_clock::now();
    }
  }
  drainEnded.store(true);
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
  constexpr int leastValues = 200000;
  // Takes of the main thread that began and ended while the road was writing (a take may find the fader's slot
  // being written and leave it to the next one: what counts here is the race, not what it took).
  constexpr int leastTakesWhileWriting = 5;
  std::atomic<int> takesWhileWriting{0};
  std::atomic<bool> writing{false};
  std::atomic<bool> done{false};
  int written = 0;
  std::thread road([&] {
    // A real road's pace: it never waits, so most values find the ring full and go to the fader's slot. A busy
    // machine may leave the main thread unscheduled for a long while: the road goes on until the main thread has
    // been seen taking values while it writes.
    writing.store(true);
    tessaron_test::RaceRounds race(leastValues, leastTakesWhileWriting);
    int takesSeen = 0;
    for (; race.goOn(); ++written) {
      const int takes = takesWhileWriting.load();
      race.roundEnded(takes != takesSeen);
      takesSeen = takes;
      producer.enqueue(faderRoute, IMidiMsg{0, 0xB0, 7, static_cast<unsigned char>(written % 128)});
    }
    done.store(true);
  });
  const ControlQueue::FailureReport report = [](const std::string& text) { ADD_FAILURE() << text; };
  while (!done.load()) {
    const bool roadWasWriting = writing.load();
    queue.processControlQueue(report);
    if (roadWasWriting && !done.load()) {
      ++takesWhileWriting;
    }
    // Takes at a tick's pace, so that values pile up in the slot between them; no assertion depends on the length.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  road.join();
  while (queue.processControlQueue(report) > 0) {
  }

  EXPECT_GE(takesWhileWriting.load(), leastTakesWhileWriting)
      << "the main thread did not take values while the road wrote " << written << " of them";
  EXPECT_EQ(queue.droppedValues(), 0);
  ASSERT_FALSE(fake->getSetValues().empty());
  EXPECT_DOUBLE_EQ(fake->getSetValues().back(), ((written - 1) % 128) / 127.0);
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
  if (!tessaron_test::waitUntil([&] { return gate->entered.load(); })) {
    gate->open.store(true);
    road.join();
    FAIL() << "the road never reached the encoder's slot";
  }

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
  // Readings that found another snapshot than the road's reading before: the road saw the routes replaced.
  std::atomic<int> replacementsSeen{0};
  std::thread road([&] {
    const tessaron::ControlRoutes* previous = nullptr;
    while (!stop.load()) {
      const tessaron::PublishedControlRoutes::Reading reading(routes, 0);
      if (reading->forEachMatchingMapping(press, [](const tessaron::ControlRoute&) { return true; })) {
        ++matches;
      }
      if (&*reading != previous) {
        previous = &*reading;
        ++replacementsSeen;
      }
    }
  });
  // The main thread replaces (and frees) the routes until the road has been seen reading between its replacements
  // many times: a busy machine may leave the road unscheduled for a long while.
  tessaron_test::RaceRounds race(2000, 200);
  while (race.goOn()) {
    const int seenBefore = replacementsSeen.load();
    routes.publish(std::make_unique<const tessaron::ControlRoutes>(std::vector<std::shared_ptr<Mapping>>{mapping},
                                                                   std::set<std::shared_ptr<Mapping>>{}));
    if (race.rounds() % 10 == 0) routes.collect();
    race.roundEnded(replacementsSeen.load() != seenBefore);
  }
  stop.store(true);
  road.join();

  EXPECT_TRUE(race.ranItsCourse()) << "the road did not read the routes while the main thread replaced them: "
                                   << race.summary();
  EXPECT_GT(matches.load(), 0);
}

}  // namespace
