// The control input on its MIDI threads: one message offered to the mappings of an instance runs inside the host's
// MIDI call or REAPER's audio hook, where a 64-sample block at 48 kHz lasts 1.33 ms and a DIN MIDI port delivers up
// to about 1,000 messages per second. The control queue then applies at most 100 values per main-loop tick.
// Figures to reach (Release): one CC offered to 1000 mappings (one matching) at most 10 µs; no allocation when
// nothing matches ("allocations" counter 0 per message); draining 100 values well below a main-loop tick (~30 ms).

#include <benchmark/benchmark.h>

#include "bench/support/HeapCounter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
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

using tessaron::Mapping;
using tessaron::Tessaron;

constexpr int mappingCount = 1000;
const IMidiMsg matchingCc{0, 0xB0, 7, 100};
const IMidiMsg unmatchedCc{0, 0xB0, 8, 100};

// The simulated REAPER with one instance on a track, holding 1000 CC mappings of which exactly one (channel 1, CC 7)
// matches matchingCc and none matches unmatchedCc.
class InstanceWithMappings {
 public:
  InstanceWithMappings() {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData.emplace(reaper, "tessaron-bench");
    MediaTrack* track = reaper.addTrack("controlled");
    const int fx = host.addInstance(track);
    effect = host.instanceAt(track, fx);
    reaper.runMainLoopCycle();
    for (int i = 0; i < mappingCount; ++i) {
      std::shared_ptr<Mapping> mapping = instance().mappingList().addMapping();
      const int channel = i == 0 ? 0 : 1 + i % 15;
      mapping->source.set(std::make_unique<tessaron::CCValueSource>(instance(), channel, i == 0 ? 7 : i % 128));
      mapping->target.set(std::make_unique<tessaron::FakeTarget>());
    }
  }
  ~InstanceWithMappings() {
    host.closeAll();
    reaper.reset();
  }

  Tessaron& instance() { return dynamic_cast<Tessaron&>(*static_cast<IPlugVST*>(effect->object)); }

  sim::Driver reaper;
  sim::VstHost host{&tessaron::createPluginEffect};
  std::optional<TemporaryAppData> appData;
  AEffect* effect = nullptr;
};

void BM_OneCcOfferedTo1000MappingsOneMatching(benchmark::State& state) {
  InstanceWithMappings fixture;
  Tessaron& instance = fixture.instance();
  constexpr int drainEvery = 1000;
  int sinceDrain = 0;
  for (auto _ : state) {
    instance.processMidiMessage(matchingCc);
    if (++sinceDrain == drainEvery) {
      state.PauseTiming();
      fixture.reaper.runMainLoopCycles(drainEvery / static_cast<int>(tessaron::ControlQueue::maxPairsPerTick));
      sinceDrain = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_OneCcOfferedTo1000MappingsOneMatching)->Unit(benchmark::kMicrosecond);

// Argument 1: unmatched messages pass on to the plug-in's MIDI output (the default), 0: they are swallowed. The
// host runs the plug-in's block after every 64 messages, which hands the passed messages on (outside the timing and
// the count, as the block is not part of the offer).
void BM_OneCcOfferedTo1000MappingsNoneMatching(benchmark::State& state) {
  constexpr int messagesPerBlock = 64;
  InstanceWithMappings fixture;
  Tessaron& instance = fixture.instance();
  instance.letUnmatchedEventsThrough.set(state.range(0) != 0);
  const auto runBlock = [&fixture] { fixture.effect->processReplacing(fixture.effect, nullptr, nullptr, 64); };
  // The first blocks of this thread set up what later ones reuse.
  for (int block = 0; block < 2; ++block) {
    for (int i = 0; i < messagesPerBlock; ++i) instance.processMidiMessage(unmatchedCc);
    runBlock();
  }
  std::int64_t counted = 0;
  std::int64_t mark = bench::allocationCount();
  int inBlock = 0;
  for (auto _ : state) {
    instance.processMidiMessage(unmatchedCc);
    if (++inBlock == messagesPerBlock) {
      counted += bench::allocationCount() - mark;
      state.PauseTiming();
      runBlock();
      inBlock = 0;
      state.ResumeTiming();
      mark = bench::allocationCount();
    }
  }
  counted += bench::allocationCount() - mark;
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneCcOfferedTo1000MappingsNoneMatching)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Drain100ValuesPerTick(benchmark::State& state) {
  InstanceWithMappings fixture;
  const std::shared_ptr<Mapping> mapping = fixture.instance().mappings().front();
  const tessaron::ControlRoute route(mapping, *mapping->source.get());
  tessaron::ControlQueue queue;
  tessaron::ControlQueue::Producer& producer = queue.addProducer();
  const tessaron::ControlQueue::FailureReport report = [](const std::string&) {};
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < tessaron::ControlQueue::maxPairsPerTick; ++i) {
      producer.enqueue(route, matchingCc);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(queue.processControlQueue(report));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tessaron::ControlQueue::maxPairsPerTick));
}
BENCHMARK(BM_Drain100ValuesPerTick)->Unit(benchmark::kMicrosecond);

}  // namespace
