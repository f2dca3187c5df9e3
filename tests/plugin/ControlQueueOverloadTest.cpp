// The control queue under overload, fed as a road feeds it (one producer, the routes of an instance's mappings): a
// stalled main loop still ends with every knob's and fader's newest value, an encoder's increments that wait beyond
// the next tick apply once as their sum through the mode, increments below overload still apply one by one, and
// under sustained load what waits stays bounded by the number of mappings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/ControlQueue.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/model/FakeTarget.h"

namespace {

using tessaron::ControlQueue;
using tessaron::ControlRoute;
using tessaron::FakeTarget;
using tessaron::Mapping;
using tessaron::SourceCharacter;

// Encoder (type 1) values: 1 step up, 1 step down.
constexpr unsigned char up = 1;
constexpr unsigned char down = 127;
// About 30 main-loop ticks per second, as REAPER's timer runs.
constexpr int ticksPerSecond = 30;

class ControlQueueOverloadTest : public PluginInReaper {
 protected:
  struct Mapped {
    std::shared_ptr<Mapping> mapping;
    const FakeTarget* target;
    std::unique_ptr<ControlRoute> route;
    int number;
  };

  void SetUp() override {
    PluginInReaper::SetUp();
    effect = addInstance(reaper.addTrack());
    reaper.runMainLoopCycle();
  }

  // A mapping of CC `number` on channel 1 with a recording target at 0.5; its mode is the one chosen for them.
  Mapped& addMapping(int number, SourceCharacter character) {
    std::shared_ptr<Mapping> mapping = plugin(effect).mappingList().addMapping();
    mapping->source.set(std::make_unique<tessaron::CCValueSource>(plugin(effect), 0, number, character));
    auto target = std::make_unique<FakeTarget>(0.5);
    const FakeTarget* fake = target.get();
    mapping->target.set(std::move(target));
    auto route = std::make_unique<ControlRoute>(mapping, *mapping->source.get());
    mapped.push_back({mapping, fake, std::move(route), number});
    byNumber[number].push_back(&mapped.back());
    // As the instance does whenever it publishes its routes.
    queue.reserveSlots(mapped.size());
    return mapped.back();
  }

  // The message reaches every mapping of the CC, as a road hands it on.
  void send(int number, unsigned char value) {
    const IMidiMsg message{0, 0xB0, static_cast<unsigned char>(number), value};
    for (const Mapped* each : byNumber[number]) {
      producer.enqueue(*each->route, message);
    }
  }

  std::size_t tick() { return queue.processControlQueue(report); }
  // Ticks until nothing waits; the number of ticks it took.
  int tickUntilIdle() {
    int ticks = 0;
    do {
      tick();
      ++ticks;
    } while (queue.waitingValues() > 0 && ticks < 10000);
    return ticks;
  }

  // The target's value after the mode applied the control value once to a target like it.
  static double appliedOnce(const Mapping& mapping, double controlValue) {
    FakeTarget target(0.5);
    mapping.mode.get()->clone()->control(controlValue, *mapping.source.get(), target);
    return target.currentValue;
  }
  // The same after the mode applied each value in turn.
  static double appliedOneByOne(const Mapping& mapping, const std::vector<double>& controlValues) {
    FakeTarget target(0.5);
    const std::unique_ptr<tessaron::Mode> mode = mapping.mode.get()->clone();
    for (double value : controlValues) mode->control(value, *mapping.source.get(), target);
    return target.currentValue;
  }

  AEffect* effect = nullptr;
  std::deque<Mapped> mapped;
  std::map<int, std::vector<const Mapped*>> byNumber;
  ControlQueue queue;
  ControlQueue::Producer& producer = queue.addProducer();
  std::vector<std::string> reports;
  const ControlQueue::FailureReport report = [this](const std::string& text) { reports.push_back(text); };
};

TEST_F(ControlQueueOverloadTest, AStalledMainLoopEndsWithEachFadersLastValue) {
  struct Case {
    int faders;
    int valuesEach;
  };
  for (const Case& c : {Case{1, 20001}, Case{8, 3001}}) {
    SCOPED_TRACE(std::to_string(c.faders) + " faders x " + std::to_string(c.valuesEach));
    mapped.clear();
    byNumber.clear();
    for (int fader = 0; fader < c.faders; ++fader) addMapping(20 + fader, SourceCharacter::KnobOrFader);
    // Far more than the ring holds, interleaved as several hands move several faders; each ends on its own value.
    for (int n = 0; n < c.valuesEach; ++n) {
      for (int fader = 0; fader < c.faders; ++fader) send(20 + fader, static_cast<unsigned char>((n + 7 * fader) % 128));
    }

    EXPECT_EQ(tickUntilIdle(), 1);

    for (int fader = 0; fader < c.faders; ++fader) {
      const std::vector<double> values = mapped[static_cast<std::size_t>(fader)].target->getSetValues();
      ASSERT_FALSE(values.empty());
      EXPECT_DOUBLE_EQ(values.back(), ((c.valuesEach - 1 + 7 * fader) % 128) / 127.0) << "fader " << fader;
    }
  }
  EXPECT_EQ(queue.droppedValues(), 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ControlQueueOverloadTest, IncrementsWaitingBeyondTheNextTickApplyOnceAsTheirSumThroughTheMode) {
  // A stalled main loop for one second: one encoder (type 1) feeding 8 mappings at about 650 messages a second
  // (fits the ring), and 50 such encoders (far beyond it). The sum either stays inside what one message carries or
  // exceeds it: then it moves the target as the largest increment does, limited by the mode's step sizes.
  struct Case {
    int encoders;
    int upsAtTheEnd;
  };
  for (const Case& c : {Case{1, 5}, Case{50, 5}, Case{1, 200}}) {
    SCOPED_TRACE(std::to_string(c.encoders) + " encoders, " + std::to_string(c.upsAtTheEnd) + " ups at the end");
    mapped.clear();
    byNumber.clear();
    for (int encoder = 0; encoder < c.encoders; ++encoder) {
      for (int i = 0; i < 8; ++i) addMapping(encoder, SourceCharacter::Encoder1);
    }
    std::vector<double> sums(static_cast<std::size_t>(c.encoders), 0);
    for (int n = 0; n < 650; ++n) {
      for (int encoder = 0; encoder < c.encoders; ++encoder) {
        const bool goesUp = n % 2 == 0 || n >= 650 - c.upsAtTheEnd;
        send(encoder, goesUp ? up : down);
        sums[static_cast<std::size_t>(encoder)] += goesUp ? 1 : -1;
      }
    }

    EXPECT_EQ(tickUntilIdle(), static_cast<int>((mapped.size() + 99) / 100));

    for (const Mapped& each : mapped) {
      const double sum = sums[static_cast<std::size_t>(each.number)];
      const double largest = each.mapping->source.get()->getMaxIncrementCount();
      EXPECT_EQ(each.target->getSetValueCalls().size(), 1u);
      EXPECT_DOUBLE_EQ(each.target->currentValue, appliedOnce(*each.mapping, std::min(sum, largest))) << "sum " << sum;
    }
  }
  EXPECT_EQ(queue.droppedValues(), 0);
}

TEST_F(ControlQueueOverloadTest, BelowOverloadIncrementsStillApplyOneByOneInOrder) {
  const Mapped& encoder = addMapping(1, SourceCharacter::Encoder1);
  // Up against the end of the target range, then back down: one by one the ups beyond the end are lost, summed they
  // would not be.
  std::vector<double> increments;
  for (int n = 0; n < 65; ++n) {
    const bool goesUp = n < 60;
    send(1, goesUp ? up : down);
    increments.push_back(goesUp ? 1 : -1);
  }

  EXPECT_EQ(tick(), 65u);

  EXPECT_DOUBLE_EQ(encoder.target->currentValue, appliedOneByOne(*encoder.mapping, increments));
  EXPECT_NE(encoder.target->currentValue, appliedOnce(*encoder.mapping, 55));
}

TEST_F(ControlQueueOverloadTest, SustainedOverloadKeepsWhatWaitsBoundedByTheMappings) {
  // 50 encoders, 8 mappings each, every encoder at about 650 messages a second, for a second of ticks: each tick
  // brings more than the ring holds and 84 times what a tick applies.
  for (int encoder = 0; encoder < 50; ++encoder) {
    for (int i = 0; i < 8; ++i) addMapping(encoder, SourceCharacter::Encoder1);
  }
  const int messagesPerTick = 650 / ticksPerSecond;
  std::size_t mostWaiting = 0;
  for (int t = 0; t < ticksPerSecond; ++t) {
    for (int n = 0; n < messagesPerTick; ++n) {
      for (int encoder = 0; encoder < 50; ++encoder) send(encoder, n % 2 == 0 ? up : down);
    }
    tick();
    mostWaiting = std::max(mostWaiting, queue.waitingValues());
  }

  EXPECT_LE(mostWaiting, mapped.size());
  EXPECT_LE(tickUntilIdle(), static_cast<int>(mapped.size() / ControlQueue::maxPairsPerTick));
  EXPECT_EQ(queue.droppedValues(), 0);
}

TEST_F(ControlQueueOverloadTest, PressesKeepTheirOrderBesideAFullRingAndWhatFindsNoRoomIsReportedOnce) {
  const Mapped& fader = addMapping(7, SourceCharacter::KnobOrFader);
  Mapped& button = addMapping(8, SourceCharacter::Switch);
  // Presses set 1, releases 0.
  button.mapping->mode.set(std::make_unique<tessaron::AbsoluteMode>());
  // Presses and releases alternate; a fader moves in between, until far past the ring's room.
  const int rounds = 6000;
  for (int n = 0; n < rounds; ++n) {
    send(8, n % 2 == 0 ? 127 : 0);
    send(7, static_cast<unsigned char>(n % 128));
  }

  tickUntilIdle();

  const std::vector<double> presses = button.target->getSetValues();
  const auto keptPresses = static_cast<std::int64_t>(presses.size());
  EXPECT_EQ(keptPresses + queue.droppedValues(), rounds);
  for (std::size_t i = 0; i < presses.size(); ++i) {
    ASSERT_DOUBLE_EQ(presses[i], i % 2 == 0 ? 1.0 : 0.0) << "press " << i;
  }
  EXPECT_DOUBLE_EQ(fader.target->getSetValues().back(), ((rounds - 1) % 128) / 127.0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("dropped " + std::to_string(queue.droppedValues()) + " values"), std::string::npos)
      << reports[0];
}

}  // namespace
