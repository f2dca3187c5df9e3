// The state of an instance with many mappings, as REAPER saves and loads it with the project: the host's chunk calls
// run on REAPER's main thread while the user waits, so a state of 1000 mappings must save and load in at most 50 ms
// each. An idle mapping's heap footprint tells what a large list costs in memory.
// Figures to reach (Release): save and load of 1000 mappings at most 50 ms each.
// Measured since each source, mode and target has one change subject, on the shared 8-core machine under a
// load average of 25 to 30 (medians of 3 and of 5 runs, CPU time; wall time is higher under such load): save 27 to
// 38 ms; load 79 to 99 ms replacing a list of 1000, 39 to 48 ms into a new instance. Replacing a list still misses
// its goal. Times vary with the machine's load; the heap figures do not.
// Heap, since subjects are made on first subscription and a mapping reacts to its own parts without subscriptions:
// an idle mapping holds 14.4 KB in 99 heap blocks (was 25.3 KB in 233), a loaded mapping costs 175 allocations (was
// 348). Goal: at most 8 KiB and 60 blocks.

#include <benchmark/benchmark.h>

#include "bench/support/HeapCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <picojson.h>

#include "platform/iplug/IPlugVST.h"
#include "platform/reaper/ReaperFunctions.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/TemporaryFolder.h"
#include "sim/VstHost.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/Tessaron.h"

namespace {

using tessaron::Tessaron;

constexpr int mappingCount = 1000;

// The simulated REAPER with its VST host and one track, for the lifetime of one benchmark; instances live in the
// track's chain as REAPER hosts them.
class HostedInstances {
 public:
  HostedInstances() {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData = sim::makeTemporaryFolder("tessaron-bench");
    std::filesystem::create_directories(appData / "REAPER");
    reaper.setAppDataFolder(appData.string());
    track = reaper.addTrack("controlled");
  }
  ~HostedInstances() {
    host.closeAll();
    reaper.reset();
    std::error_code ignored;
    std::filesystem::remove_all(appData, ignored);
  }

  // A new instance in the track's chain, its track found (so it no longer counts as loading).
  AEffect* addInstance() {
    AEffect* effect = host.instanceAt(track, host.addInstance(track));
    reaper.runMainLoopCycle();
    return effect;
  }

  void removeInstance(AEffect* effect) {
    MediaTrack* chainTrack = nullptr;
    int fx = -1;
    if (host.locate(effect, chainTrack, fx)) {
      host.removeInstance(chainTrack, fx);
    }
  }

  static Tessaron& plugin(AEffect* effect) {
    return dynamic_cast<Tessaron&>(*static_cast<IPlugVST*>(effect->object));
  }

  sim::Driver reaper;
  sim::VstHost host{&tessaron::createPluginEffect};
  std::filesystem::path appData;
  MediaTrack* track = nullptr;
};

// The mapping at a position of a large controller setup: CC faders and knobs on all channels, turned to the
// containing track's volume, pan, mute and an FX parameter, with absolute, relative and toggle modes.
std::string mappingJson(int index) {
  static const char* const targets[] = {
      R"({"type":2})",
      R"({"type":4})",
      R"({"type":7})",
      R"({"type":1})",
  };
  static const char* const modes[] = {
      R"({"type":0,"minTargetValue":0,"maxTargetValue":1,"minSourceValue":0,"maxSourceValue":1,)"
      R"("reverseIsEnabled":false})",
      R"({"type":1,"minTargetValue":0,"maxTargetValue":1,"minSourceValue":0,"maxSourceValue":1,)"
      R"("reverseIsEnabled":false,"minStepSize":0.01,"maxStepSize":0.05,"rotateIsEnabled":false})",
      R"({"type":2,"minTargetValue":0,"maxTargetValue":1,"minSourceValue":0,"maxSourceValue":1})",
      R"({"type":0,"minTargetValue":0.25,"maxTargetValue":0.75,"minSourceValue":0,"maxSourceValue":1,)"
      R"("reverseIsEnabled":true})",
  };
  const int kind = index % 4;
  return R"({"name":"Control )" + std::to_string(index + 1) + R"(","source":{"type":0,"channel":)" +
         std::to_string(index / 128 % 16) + R"(,"number":)" + std::to_string(index % 128) +
         R"(,"character":0},"target":)" + targets[kind] + R"(,"mode":)" + modes[kind] + "}";
}

std::string largeStateText() {
  std::string mappings;
  for (int index = 0; index < mappingCount; ++index) {
    mappings += (index == 0 ? "" : ",") + mappingJson(index);
  }
  return R"({"alwaysAutoDetectMode":false,"letMatchedEventsThrough":false,"letUnmatchedEventsThrough":true,)"
         R"("mappings":[)" +
         mappings + R"(],"sendFeedbackOnlyIfArmed":true})";
}

// A project chunk holding the large state, as the instance itself saved it.
std::vector<unsigned char> largeStateChunk(HostedInstances& hosted, benchmark::State& state) {
  AEffect* effect = hosted.addInstance();
  picojson::value value;
  picojson::parse(value, largeStateText());
  if (!HostedInstances::plugin(effect).loadState(value) ||
      HostedInstances::plugin(effect).mappingCount() != mappingCount) {
    state.SkipWithError(("the large state did not load: " + hosted.reaper.consoleText()).c_str());
  }
  return hosted.host.saveState(effect);
}

void BM_SaveStateOf1000Mappings(benchmark::State& state) {
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state);
  AEffect* effect = hosted.host.instances().front();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<unsigned char> saved = hosted.host.saveState(effect);
    bytes = saved.size();
    benchmark::DoNotOptimize(saved.data());
  }
  state.counters["chunkBytes"] = static_cast<double>(bytes);
  if (bytes != chunk.size()) {
    state.SkipWithError("the saved chunk changed");
  }
}
BENCHMARK(BM_SaveStateOf1000Mappings)->Unit(benchmark::kMillisecond);

// A project load replaces the whole list: 1000 new mappings are read and wired, the 1000 of the previous load go.
void BM_LoadStateOf1000Mappings(benchmark::State& state) {
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state);
  AEffect* effect = hosted.addInstance();
  for (auto _ : state) {
    hosted.host.loadState(effect, chunk);
  }
  if (HostedInstances::plugin(effect).mappingCount() != mappingCount || !hosted.reaper.consoleText().empty()) {
    state.SkipWithError(("the state did not load: " + hosted.reaper.consoleText()).c_str());
  }
}
BENCHMARK(BM_LoadStateOf1000Mappings)->Unit(benchmark::kMillisecond);

// A project being opened: each instance gets its state once, with no list to replace.
// Also counts the heap allocations the load makes per mapping (reading, building and wiring it).
void BM_LoadStateOf1000MappingsIntoANewInstance(benchmark::State& state) {
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state);
  double allocationsPerMapping = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AEffect* effect = hosted.addInstance();
    state.ResumeTiming();
    const std::int64_t allocationsBefore = bench::allocationCount();
    hosted.host.loadState(effect, chunk);
    allocationsPerMapping = static_cast<double>(bench::allocationCount() - allocationsBefore) / mappingCount;
    state.PauseTiming();
    if (HostedInstances::plugin(effect).mappingCount() != mappingCount) {
      state.SkipWithError(("the state did not load: " + hosted.reaper.consoleText()).c_str());
    }
    hosted.removeInstance(effect);
    state.ResumeTiming();
  }
  state.counters["allocationsPerMapping"] = allocationsPerMapping;
}
BENCHMARK(BM_LoadStateOf1000MappingsIntoANewInstance)->Unit(benchmark::kMillisecond);

// The live heap bytes that N default mappings add to an instance's list, per mapping (the mapping with its source,
// mode, target and wiring, its share of the list and of what the instance keeps per mapping). The simulated REAPER's
// call log, which grows with every API call, is emptied before both readings.
void BM_HeapFootprintOfAnIdleMapping(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  HostedInstances hosted;
  double bytesPerMapping = 0;
  double blocksPerMapping = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AEffect* effect = hosted.addInstance();
    Tessaron& instance = HostedInstances::plugin(effect);
    hosted.reaper.clearCallLog();
    state.ResumeTiming();
    const std::int64_t bytesBefore = bench::liveHeapBytes();
    const std::int64_t blocksBefore = bench::liveHeapBlocks();
    for (int index = 0; index < count; ++index) {
      instance.mappingList().addMapping();
    }
    hosted.reaper.runMainLoopCycle();
    hosted.reaper.clearCallLog();
    bytesPerMapping = static_cast<double>(bench::liveHeapBytes() - bytesBefore) / count;
    blocksPerMapping = static_cast<double>(bench::liveHeapBlocks() - blocksBefore) / count;
    state.PauseTiming();
    hosted.removeInstance(effect);
    state.ResumeTiming();
  }
  state.counters["bytesPerMapping"] = bytesPerMapping;
  state.counters["blocksPerMapping"] = blocksPerMapping;
}
BENCHMARK(BM_HeapFootprintOfAnIdleMapping)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
