// The control queue after one minute of overload, as a road feeds it and REAPER's main loop drains it 30 times a
// second: encoders (type 1) at about 650 messages a second, each feeding 8 mappings; argument: the number of
// encoders (1, or 50 for 400 mappings). Counters: the values still waiting after the minute ("itemsWaiting"), how
// long the main loop then needs to catch up at 100 values a tick ("staleSeconds"), the live heap's growth over the
// minute's second half, once the rings have grown for the rate ("heapGrowthBytes"), and the main loop's time per
// tick.
// Figures to reach: itemsWaiting at most the number of mappings, staleSeconds at most (mappings / 100) / 30, the
// heap flat (growth under 64 KiB), a tick well below 30 ms. Before the latest-value slots and the combined increments
// the same load left 8 encoders' mappings with a backlog growing by about 135 KiB a second, and 50 x 8 slowed the
// main loop to one tick every 0.6 s with the backlog and each tick's work still growing.

#include <benchmark/benchmark.h>

#include "bench/support/HeapCounter.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/reaper/ReaperFunctions.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/VstHost.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/ControlQueue.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/Tessaron.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/reaper/TemporaryAppData.h"

namespace {

using tessaron::ControlQueue;
using tessaron::ControlRoute;
using tessaron::Mapping;
using tessaron::Tessaron;

constexpr int ticksPerSecond = 30;
constexpr int messagesPerSecond = 650;
constexpr int mappingsPerEncoder = 8;

// The simulated REAPER with one instance, whose list holds the encoders' mappings.
class InstanceWithEncoders {
 public:
  explicit InstanceWithEncoders(int encoders) {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData.emplace(reaper, "tessaron-bench");
    MediaTrack* track = reaper.addTrack("controlled");
    effect = host.instanceAt(track, host.addInstance(track));
    reaper.runMainLoopCycle();
    Tessaron& instance = dynamic_cast<Tessaron&>(*static_cast<IPlugVST*>(effect->object));
    for (int encoder = 0; encoder < encoders; ++encoder) {
      for (int i = 0; i < mappingsPerEncoder; ++i) {
        std::shared_ptr<Mapping> mapping = instance.mappingList().addMapping();
        mapping->source.set(std::make_unique<tessaron::CCValueSource>(instance, encoder / 128, encoder % 128,
                                                                      tessaron::SourceCharacter::Encoder1));
        mapping->target.set(std::make_unique<tessaron::FakeTarget>(0.5));
        routes.push_back(std::make_unique<ControlRoute>(mapping, *mapping->source.get()));
        mappings.push_back(mapping);
      }
    }
  }
  ~InstanceWithEncoders() {
    routes.clear();
    mappings.clear();
    host.closeAll();
    reaper.reset();
  }

  sim::Driver reaper;
  sim::VstHost host{&tessaron::createPluginEffect};
  std::optional<TemporaryAppData> appData;
  AEffect* effect = nullptr;
  std::vector<std::shared_ptr<Mapping>> mappings;
  std::vector<std::unique_ptr<ControlRoute>> routes;
};

void BM_OneMinuteOfEncodersAt650MessagesPerSecond(benchmark::State& state) {
  const auto encoders = static_cast<int>(state.range(0));
  InstanceWithEncoders fixture(encoders);
  const int messagesPerTick = messagesPerSecond / ticksPerSecond;
  for (auto _ : state) {
    ControlQueue queue;
    ControlQueue::Producer& producer = queue.addProducer();
    queue.reserveSlots(fixture.routes.size());
    const ControlQueue::FailureReport report = [](const std::string&) {};
    std::int64_t heapAtHalfTime = 0;
    std::chrono::steady_clock::duration draining{};
    for (int tick = 0; tick < 60 * ticksPerSecond; ++tick) {
      if (tick == 30 * ticksPerSecond) {
        heapAtHalfTime = bench::liveHeapBytes();
      }
      for (int n = 0; n < messagesPerTick; ++n) {
        for (int encoder = 0; encoder < encoders; ++encoder) {
          const IMidiMsg message{0, 0xB0, static_cast<unsigned char>(encoder % 128),
                                 static_cast<unsigned char>(n % 2 == 0 ? 1 : 127)};
          for (int i = 0; i < mappingsPerEncoder; ++i) {
            producer.enqueue(*fixture.routes[static_cast<std::size_t>(encoder * mappingsPerEncoder + i)], message);
          }
        }
      }
      const auto start = std::chrono::steady_clock::now();
      queue.processControlQueue(report);
      draining += std::chrono::steady_clock::now() - start;
      // The targets' own record of their calls is not the queue's memory.
      for (const std::shared_ptr<Mapping>& mapping : fixture.mappings) {
        dynamic_cast<tessaron::FakeTarget&>(*mapping->target.get()).clearSetValueCalls();
      }
    }
    const auto waiting = static_cast<double>(queue.waitingValues());
    state.counters["itemsWaiting"] = waiting;
    state.counters["staleSeconds"] =
        static_cast<double>((queue.waitingValues() + ControlQueue::maxPairsPerTick - 1) / ControlQueue::maxPairsPerTick) /
        ticksPerSecond;
    state.counters["heapGrowthBytes"] = static_cast<double>(bench::liveHeapBytes() - heapAtHalfTime);
    state.counters["msPerTick"] =
        std::chrono::duration<double, std::milli>(draining).count() / (60.0 * ticksPerSecond);
    state.counters["dropped"] = static_cast<double>(queue.droppedValues());
  }
}
BENCHMARK(BM_OneMinuteOfEncodersAt650MessagesPerSecond)->Arg(1)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
