// The state of an instance with many mappings, as REAPER saves and loads it with the project. The host's chunk calls
// run on REAPER's main thread while the user waits. A load builds the new mappings unwired, commits, and frees the
// list it replaced later, on main-loop ticks; the state call itself includes unwiring the old list.
// Figures to reach (Release): 1000 mappings load into a new instance in at most 20 ms, replace a list of 1000 in at
// most 25 ms (the state call), save in at most 15 ms; 10,000 mappings at most 250 ms each (linear); unwiring a
// replaced list of 1000 at most 5 ms; each freeing slice at most 5 ms. Allocations per loaded mapping are reported.
// An idle mapping's heap footprint tells what a large list costs in memory.
// Measured before the staged load, on the shared 8-core machine under a load average of 25 to 30 (CPU time): save 27
// to 38 ms; load 79 to 99 ms replacing a list of 1000 (the old list torn down inside the call), 39 to 48 ms into a
// new instance; an idle mapping holds 24 KB in 224 heap blocks. See the README for the figures since.
// Heap, since subjects are made on first subscription and a mapping reacts to its own parts without subscriptions:
// an idle mapping holds 14.4 KB in 99 heap blocks (was 24 KB in 224), a loaded mapping costs 175 allocations (was
// 348). FX targets then stopped subscribing for their kept FX position and their own settings: 7.6 KB in 49 blocks,
// 150 allocations per loaded mapping; with the control watchers as plain subscriptions, 7.3 KB in 45 blocks.
// Without control watchers (a mapping tells its owner what changed): 5.7 KB in 29 blocks, 121 allocations per loaded
// mapping.
// With a subscription's state and handlers in one block, a subject's or bag's only entry inline and a lazy subject
// made as one block: 5.2 KB in 20 blocks, 92 allocations per loaded mapping.
// With REAPER's events and the instance's track relayed to the targets once per instance, not subscribed per target
// or mapping: 3.3 KB in 10 blocks, 83 allocations per loaded mapping.
// Goal: at most 8 KiB and 60 blocks.
// Replacing, on a quiet machine: the state call over a list of 1000 took 42 to 45 ms, partly because the simulated
// REAPER's call log grew over the iterations (now emptied between them, as for the other loads): 28 to 36 ms then,
// against 15 to 17 ms into a new instance; the rest of the gap is slower heap management on the heap the freed
// lists left. Freeing slices: the longest took 6.5 to 6.9 ms when a tick freed until 5 ms were spent; 2.4 to 3.7 ms
// since a tick starts no free after 1.5 ms (one free can take 3.5 ms when the C library merges its free blocks).
// The state call copied the chunk's text three times and parsed it whole before reading it; freeing those large
// blocks made the C library merge its free small blocks inside the call. The text is now read where the chunk
// holds it, each mapping as soon as it is parsed, into the blocks of the one before: 55 allocations per loaded
// mapping (was 92). Four alternating runs under a load average of 1 to 5 (CPU time, before/after): replacing 1000
// 27 to 34 ms / 18 to 22 ms; replacing 10,000 317 to 398 ms / 226 to 255 ms; into a new instance 18 to 20 ms /
// 11 to 12 ms, 10,000 203 to 213 ms / 128 to 131 ms. What is left of a replacing call of 1000: wiring the new list
// a third (of which the simulated REAPER's call log a third), reading the mappings (mostly building targets and
// modes) a fifth, unwiring the old list a sixth, parsing a seventh, publishing the routes a twentieth; a third of
// it is heap management.
// All of the above together, medians of 5 on a quiet machine: replacing 1000 9.3 ms, 10,000 137 ms; into a new
// instance 6.0 ms and 68 ms; save 13.1 ms and 158 ms; unwiring 1000 1.8 ms; the longest freeing slice 1.5 ms.
// The saved text kept for saves on other threads was at first built whole at the end of each load (89 allocations
// per loaded mapping, loads 1.6 to 2.0 times as long); a load now keeps each mapping's text as read and the ticks
// after it rebuild them (BM_TicksAfterALoad): 48 allocations per loaded mapping, load times back to those before.
// Idle mapping, bytes (before the control queue's slot tables and the kept text / with them / now, of which kept
// text and slot tables): 100: 3346 / 5661 / 5495, 1658, 492; 1000: 3339 / 6373 / 5505, 1657, 508; 8200: 3642 /
// 8028 / 6323, 1659, 1021; 10,000: 3582 / 7475 / 6078, 1658, 837.

#include <benchmark/benchmark.h>

#include "bench/support/HeapCounter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <picojson.h>

#include "platform/iplug/IPlugVST.h"
#include "platform/reaper/ReaperFunctions.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/VstHost.h"
#include "tessaron/plugin/ControlQueue.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/plugin/SavedStateText.h"
#include "tessaron/plugin/StateStore.h"
#include "tessaron/plugin/Tessaron.h"
#include "tests/support/reaper/TemporaryAppData.h"

namespace {

using tessaron::Tessaron;


// The simulated REAPER with its VST host and one track, for the lifetime of one benchmark; instances live in the
// track's chain as REAPER hosts them.
class HostedInstances {
 public:
  HostedInstances() {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData.emplace(reaper, "tessaron-bench");
    track = reaper.addTrack("controlled");
  }
  ~HostedInstances() {
    host.closeAll();
    reaper.reset();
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
  std::optional<TemporaryAppData> appData;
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

std::string largeStateText(int mappingCount) {
  std::string mappings;
  for (int index = 0; index < mappingCount; ++index) {
    mappings += (index == 0 ? "" : ",") + mappingJson(index);
  }
  return R"({"alwaysAutoDetectMode":false,"letMatchedEventsThrough":false,"letUnmatchedEventsThrough":true,)"
         R"("mappings":[)" +
         mappings + R"(],"sendFeedbackOnlyIfArmed":true})";
}

// A project chunk holding the large state, as the instance itself saved it.
std::vector<unsigned char> largeStateChunk(HostedInstances& hosted, benchmark::State& state, int mappingCount) {
  AEffect* effect = hosted.addInstance();
  picojson::value value;
  picojson::parse(value, largeStateText(mappingCount));
  if (!HostedInstances::plugin(effect).loadState(value) ||
      HostedInstances::plugin(effect).mappingCount() != mappingCount) {
    state.SkipWithError(("the large state did not load: " + hosted.reaper.consoleText()).c_str());
  }
  return hosted.host.saveState(effect);
}

void checkLoaded(HostedInstances& hosted, AEffect* effect, benchmark::State& state, int mappingCount) {
  if (HostedInstances::plugin(effect).mappingCount() != mappingCount || !hosted.reaper.consoleText().empty()) {
    state.SkipWithError(("the state did not load: " + hosted.reaper.consoleText()).c_str());
  }
}

// Frees what a load replaced at once (not part of the state call; the main loop does it in slices).
void freeReplacedMappings(AEffect* effect) {
  HostedInstances::plugin(effect).stateStore().freeRetiredMappings(std::chrono::hours(1));
}

// Loads the chunk into the instance again and again, each load replacing the list the one before brought; what a
// load replaced is freed outside the timing.
void timeReplacingLoads(HostedInstances& hosted, AEffect* effect, const std::vector<unsigned char>& chunk,
                        benchmark::State& state, int mappingCount) {
  for (auto _ : state) {
    hosted.host.loadState(effect, chunk);
    state.PauseTiming();
    freeReplacedMappings(effect);
    hosted.reaper.clearCallLog();
    state.ResumeTiming();
  }
  checkLoaded(hosted, effect, state, mappingCount);
}

void BM_SaveState(benchmark::State& state) {
  const int mappingCount = static_cast<int>(state.range(0));
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state, mappingCount);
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
BENCHMARK(BM_SaveState)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A save on the host's state thread gives the text the main thread keeps current: each main-loop tick rebuilds the
// text of the mappings that changed and puts the whole text together again. The time of one tick after one edit
// (a mapping renamed; the tick's other work included), against a tick after none. Goal: the edit adds at most 1 ms
// at 1000 mappings. Measured on the busy shared machine (medians of 5): 0.15 ms at 1000, 3.9 ms at 10,000 (putting
// 4.5 MB of text together); a tick after no edit 0.8 us.
void timeTicks(benchmark::State& state, bool withEdit) {
  const int mappingCount = static_cast<int>(state.range(0));
  HostedInstances hosted;
  largeStateChunk(hosted, state, mappingCount);
  AEffect* effect = hosted.host.instances().front();
  const std::vector<std::shared_ptr<tessaron::Mapping>> mappings = HostedInstances::plugin(effect).mappings();
  hosted.reaper.runMainLoopCycle();
  std::size_t edits = 0;
  for (auto _ : state) {
    if (withEdit) {
      mappings[edits % mappings.size()]->name.set("Edited " + std::to_string(edits));
      ++edits;
    }
    const auto start = std::chrono::steady_clock::now();
    hosted.reaper.runMainLoopCycle();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    hosted.reaper.clearCallLog();
  }
}

void BM_TickAfterOneEdit(benchmark::State& state) { timeTicks(state, true); }
BENCHMARK(BM_TickAfterOneEdit)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TickAfterNoEdit(benchmark::State& state) { timeTicks(state, false); }
BENCHMARK(BM_TickAfterNoEdit)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A list of mappings whose sources read the MIDI clock of an input device themselves (the instance keeps them in a set
// of their own): replacing such a list once cost a republishing of the routes per mapping going and per mapping
// coming, a time that grew with the square of the list: 105 ms for 1000, 2.05 s for 4000; now the list's change notice
// republishes once: 7.9 ms and 44 ms.
void BM_LoadStateOfClockMappingsReplacingAList(benchmark::State& state) {
  const int mappingCount = static_cast<int>(state.range(0));
  HostedInstances hosted;
  AEffect* effect = hosted.addInstance();
  std::string mappings;
  for (int index = 0; index < mappingCount; ++index) {
    mappings += (index == 0 ? "" : ",") + std::string(R"({"name":"Clock )") + std::to_string(index + 1) +
                R"(","source":{"type":9},"target":{"type":2}})";
  }
  picojson::value value;
  picojson::parse(value, R"({"mappings":[)" + mappings + "]}");
  HostedInstances::plugin(effect).loadState(value);
  const std::vector<unsigned char> chunk = hosted.host.saveState(effect);
  timeReplacingLoads(hosted, effect, chunk, state, mappingCount);
}
BENCHMARK(BM_LoadStateOfClockMappingsReplacingAList)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A project load replaces the whole list: the state call reads and wires the new mappings and unwires the old ones;
// freeing the old ones is left to later main-loop ticks (done outside the timing here).
void BM_LoadStateReplacingAList(benchmark::State& state) {
  const int mappingCount = static_cast<int>(state.range(0));
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state, mappingCount);
  AEffect* effect = hosted.addInstance();
  hosted.host.loadState(effect, chunk);
  timeReplacingLoads(hosted, effect, chunk, state, mappingCount);
}
BENCHMARK(BM_LoadStateReplacingAList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A project being opened: each instance gets its state once, with no list to replace. Also counts the allocations
// per loaded mapping.
void BM_LoadStateIntoANewInstance(benchmark::State& state) {
  const int mappingCount = static_cast<int>(state.range(0));
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state, mappingCount);
  double allocationsPerMapping = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AEffect* effect = hosted.addInstance();
    hosted.reaper.clearCallLog();
    const std::int64_t allocationsBefore = bench::allocationCount();
    state.ResumeTiming();
    hosted.host.loadState(effect, chunk);
    state.PauseTiming();
    allocationsPerMapping = static_cast<double>(bench::allocationCount() - allocationsBefore) / mappingCount;
    checkLoaded(hosted, effect, state, mappingCount);
    hosted.removeInstance(effect);
    state.ResumeTiming();
  }
  state.counters["allocationsPerMapping"] = allocationsPerMapping;
}
BENCHMARK(BM_LoadStateIntoANewInstance)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The part of a replacing load that ends the old list's reactions: every control and feedback subscription of 1000
// mappings.
void BM_UnwireAReplacedListOf1000(benchmark::State& state) {
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state, 1000);
  AEffect* effect = hosted.host.instances().front();
  for (auto _ : state) {
    state.PauseTiming();
    hosted.host.loadState(effect, chunk);
    freeReplacedMappings(effect);
    const std::vector<std::shared_ptr<tessaron::Mapping>> list = HostedInstances::plugin(effect).mappings();
    state.ResumeTiming();
    for (const std::shared_ptr<tessaron::Mapping>& mapping : list) {
      mapping->unwire();
    }
  }
}
BENCHMARK(BM_UnwireAReplacedListOf1000)->Unit(benchmark::kMillisecond);

// The main loop frees a replaced list of 1000 in slices: the time of each slice (the longest is the figure) and how
// many ticks it takes.
void BM_FreeingSlicesOfAReplacedListOf1000(benchmark::State& state) {
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state, 1000);
  AEffect* effect = hosted.host.instances().front();
  tessaron::StateStore& store = HostedInstances::plugin(effect).stateStore();
  double longestSlice = 0;
  double slices = 0;
  for (auto _ : state) {
    state.PauseTiming();
    hosted.host.loadState(effect, chunk);
    state.ResumeTiming();
    slices = 0;
    while (store.retiredMappingCount() > 0) {
      const auto start = std::chrono::steady_clock::now();
      store.freeRetiredMappings(tessaron::StateStore::freeingSlice);
      const std::chrono::duration<double, std::milli> slice = std::chrono::steady_clock::now() - start;
      longestSlice = std::max(longestSlice, slice.count());
      ++slices;
    }
  }
  state.counters["longestSliceMs"] = longestSlice;
  state.counters["slices"] = slices;
}
BENCHMARK(BM_FreeingSlicesOfAReplacedListOf1000)->Unit(benchmark::kMillisecond);

// The saved text the instance keeps for its list (see SavedStateText), measured as a second one built over the same
// list and settings: its live heap bytes.
double keptTextBytes(Tessaron& instance) {
  tessaron::StateAccess access{instance.letMatchedEventsThrough, instance.letUnmatchedEventsThrough,
                               instance.alwaysAutoDetectMode,    instance.sendFeedbackOnlyIfArmed,
                               instance.controlDevice,           instance.feedbackDevice,
                               instance.mappingList(),           instance,
                               {},                               {}};
  const std::int64_t before = bench::liveHeapBytes();
  tessaron::SavedStateText text(access);
  text.update();
  return static_cast<double>(bench::liveHeapBytes() - before);
}

// What the latest-value slot tables of an instance's two roads grow by when sized for the mappings (and the tables
// they replaced are freed at the tick).
double slotTableBytes(int mappings) {
  tessaron::ControlQueue queue;
  queue.addProducer();
  queue.addProducer();
  const std::int64_t before = bench::liveHeapBytes();
  queue.reserveSlots(static_cast<std::size_t>(mappings));
  queue.processControlQueue([](const std::string&) {});
  return static_cast<double>(bench::liveHeapBytes() - before);
}

// The live heap bytes that N default mappings add to an instance's list, per mapping (the mapping with its source,
// mode, target and wiring, its share of the list and of what the instance keeps per mapping). The simulated REAPER's
// call log, which grows with every API call, is emptied before both readings. Two parts of it are given on their
// own: the saved text kept for saves on other threads and the share of the control queue's latest-value slot tables.
void BM_HeapFootprintOfAnIdleMapping(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  HostedInstances hosted;
  double bytesPerMapping = 0;
  double blocksPerMapping = 0;
  double keptTextBytesPerMapping = 0;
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
    keptTextBytesPerMapping = keptTextBytes(instance) / count;
    hosted.reaper.clearCallLog();
    hosted.removeInstance(effect);
    state.ResumeTiming();
  }
  state.counters["bytesPerMapping"] = bytesPerMapping;
  state.counters["blocksPerMapping"] = blocksPerMapping;
  state.counters["keptTextBytesPerMapping"] = keptTextBytesPerMapping;
  state.counters["slotTableBytesPerMapping"] = slotTableBytes(count) / count;
}
BENCHMARK(BM_HeapFootprintOfAnIdleMapping)->Arg(100)->Arg(1000)->Arg(8200)->Arg(10000)->Unit(benchmark::kMillisecond);

// A load leaves the saved text of the mappings it read to the ticks after it: how many ticks it takes until the text
// is built, their median and the longest (the ticks' other work included). Goal: the text's part at most 1 ms a tick.
void BM_TicksAfterALoad(benchmark::State& state) {
  const int mappingCount = static_cast<int>(state.range(0));
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state, mappingCount);
  AEffect* effect = hosted.host.instances().front();
  tessaron::StateStore& store = HostedInstances::plugin(effect).stateStore();
  std::vector<double> ticks;
  for (auto _ : state) {
    state.PauseTiming();
    hosted.host.loadState(effect, chunk);
    freeReplacedMappings(effect);
    hosted.reaper.clearCallLog();
    state.ResumeTiming();
    ticks.clear();
    while (store.savedTextIsCatchingUp()) {
      const auto start = std::chrono::steady_clock::now();
      hosted.reaper.runMainLoopCycle();
      ticks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  if (ticks.empty()) {
    return;
  }
  state.counters["ticks"] = static_cast<double>(ticks.size());
  state.counters["longestTickMs"] = *std::max_element(ticks.begin(), ticks.end());
  std::nth_element(ticks.begin(), ticks.begin() + ticks.size() / 2, ticks.end());
  state.counters["medianTickMs"] = ticks[ticks.size() / 2];
}
BENCHMARK(BM_TicksAfterALoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A track renamed in the ticks after a load, while the saved text still rebuilds the texts the load kept: the tick
// after renaming a track that no mapping uses (the iteration time), against the catch-up tick right before the
// rename (catchUpTickMs, the median; the first tick after the load, which carries the new mappings' first feedback
// too, is not timed). Goal: at most 1 ms more at 1000 mappings; at 10,000 about one catch-up tick.
// Measured on the shared machine, three runs each: while the rename marked every text kept as loaded whose mapping had
// a track target, 4.5 to 4.8 ms at 1000 (catch-up tick 0.76 ms) and 79 to 81 ms at 10,000 (catch-up tick 1.5 to
// 2.1 ms); comparing the GUID of the track each kept text's target resolved to, 0.76 ms at 1000 (catch-up tick
// 0.76 ms) and 1.7 to 2.1 ms at 10,000 (catch-up tick 1.8 to 2.3 ms).
void BM_TickAfterATrackRenameWhileCatchingUp(benchmark::State& state) {
  const int mappingCount = static_cast<int>(state.range(0));
  HostedInstances hosted;
  const std::vector<unsigned char> chunk = largeStateChunk(hosted, state, mappingCount);
  AEffect* effect = hosted.host.instances().front();
  MediaTrack* unused = hosted.reaper.addTrack("unused");
  tessaron::StateStore& store = HostedInstances::plugin(effect).stateStore();
  const auto timedTick = [&hosted] {
    const auto start = std::chrono::steady_clock::now();
    hosted.reaper.runMainLoopCycle();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> catchUpTicks;
  int renames = 0;
  for (auto _ : state) {
    hosted.host.loadState(effect, chunk);
    freeReplacedMappings(effect);
    hosted.reaper.runMainLoopCycle();
    hosted.reaper.clearCallLog();
    catchUpTicks.push_back(timedTick() * 1000);
    hosted.reaper.renameTrack(unused, "unused " + std::to_string(++renames));
    if (!store.savedTextIsCatchingUp()) {
      state.SkipWithError("the catch-up ended before the rename");
      break;
    }
    state.SetIterationTime(timedTick());
  }
  if (catchUpTicks.empty()) {
    return;
  }
  std::nth_element(catchUpTicks.begin(), catchUpTicks.begin() + catchUpTicks.size() / 2, catchUpTicks.end());
  state.counters["catchUpTickMs"] = catchUpTicks[catchUpTicks.size() / 2];
}
BENCHMARK(BM_TickAfterATrackRenameWhileCatchingUp)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
