// One value on its whole road to an FX parameter in the simulated REAPER: a CC through the host's MIDI call (the VST
// dispatcher), the control queue, the main-loop tick that applies it, the mapping and the FX parameter target, up
// to REAPER's TrackFX_SetParamNormalized. The same run also calls TrackFX_SetParamNormalized directly, so that both
// pay the same simulated REAPER (its call log, its change reports to the control surfaces).
// Figures (Release), each the median of 20 runs of 1000 values:
// - "road_us" and "direct_us": microseconds per value; "ratio": road / direct, at most 1.5;
// - "api_calls_per_value": REAPER API calls the road makes per applied value, at most 3: all calls of the road, less
//   those of an idle tick and less what the control surfaces' reactions to the parameter change ask of REAPER (the
//   direct call causes the same reactions: its own calls less 1); "calls_with_reactions" keeps those reactions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/reaper/ReaperFunctions.h"
#include "platform/vst/vst.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/VstHost.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tests/support/reaper/TemporaryAppData.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int valuesPerRun = 1000;
constexpr int runs = 20;
constexpr int controlledFx = 1;  // the instance itself is FX 0
constexpr int controlledParameter = 0;

// One CC (channel 1, CC 7) in a VstEvents list the host hands to the MIDI call.
class OneCc {
 public:
  OneCc() {
    event_.type = kVstMidiType;
    event_.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t));
    event_.midiData[0] = static_cast<char>(0xB0);
    event_.midiData[1] = 7;
    list_.numEvents = 1;
    list_.events[0] = reinterpret_cast<VstEvent*>(&event_);
  }
  VstEvents* withValue(int value) {
    event_.midiData[2] = static_cast<char>(value);
    return &list_;
  }

 private:
  VstMidiEvent event_{};
  VstEvents list_{};
};

// The simulated REAPER with one instance on a track followed by a stand-in FX, and one mapping from CC 7 on channel
// 1 to the FX's first parameter.
class InstanceBeforeAnFx {
 public:
  InstanceBeforeAnFx() {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData.emplace(reaper, "tessaron-bench");
    track = reaper.addTrack("controlled");
    effect = host.instanceAt(track, host.addInstance(track));
    reaper.addFx(track, "Stand-in Test FX");
    reaper.runMainLoopCycle();
    tessaron::Tessaron& plugin = instance();
    const tessaron::TargetContext context = plugin.createTargetContext();
    std::shared_ptr<tessaron::Mapping> mapping = plugin.mappingList().addMapping();
    mapping->source.set(std::make_unique<tessaron::CCValueSource>(plugin, 0, 7));
    mapping->target.set(std::make_unique<tessaron::FXParameterTarget>(
        context.containingTrack, context.project, tessaron::makeThisVirtualTrack(), controlledFx,
        controlledParameter, false));
    reaper.runMainLoopCycle();
  }
  ~InstanceBeforeAnFx() {
    host.closeAll();
    reaper.reset();
  }

  tessaron::Tessaron& instance() {
    return dynamic_cast<tessaron::Tessaron&>(*static_cast<IPlugVST*>(effect->object));
  }

  // One value from the MIDI call through the tick that applies it.
  void sendThroughTheRoad(int value) {
    effect->dispatcher(effect, effProcessEvents, 0, 0, cc.withValue(value), 0.0f);
    reaper.runMainLoopCycle();
  }

  sim::Driver reaper;
  sim::VstHost host{&tessaron::createPluginEffect};
  std::optional<TemporaryAppData> appData;
  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;
  OneCc cc;
};

// A value that differs from the one before, so that every value moves the parameter.
int valueAt(int i) { return i % 127; }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <class F>
double microsecondsPerValue(F apply) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < valuesPerRun; ++i) apply(i);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / valuesPerRun;
}

void BM_OneValueToAnFxParameter(benchmark::State& state) {
  InstanceBeforeAnFx fixture;
  // Warm: the target resolves its FX, the queue and the log reach their working size.
  for (int i = 0; i < valuesPerRun; ++i) fixture.sendThroughTheRoad(valueAt(i));
  std::vector<double> road, direct, ratios, callsPerValue, callsWithReactions;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      fixture.reaper.clearCallLog();
      const double roadTime = microsecondsPerValue([&](int i) { fixture.sendThroughTheRoad(valueAt(i)); });
      const int roadCalls = fixture.reaper.callCount();
      fixture.reaper.clearCallLog();
      for (int i = 0; i < valuesPerRun; ++i) fixture.reaper.runMainLoopCycle();
      const int idleCalls = fixture.reaper.callCount();
      fixture.reaper.clearCallLog();
      const double directTime = microsecondsPerValue([&](int i) {
        TrackFX_SetParamNormalized(fixture.track, controlledFx, controlledParameter, valueAt(i) / 127.0);
      });
      const int reactionCalls = fixture.reaper.callCount() - valuesPerRun;
      road.push_back(roadTime);
      direct.push_back(directTime);
      ratios.push_back(roadTime / directTime);
      callsWithReactions.push_back(static_cast<double>(roadCalls - idleCalls) / valuesPerRun);
      callsPerValue.push_back(static_cast<double>(roadCalls - idleCalls - reactionCalls) / valuesPerRun);
    }
  }
  state.counters["road_us"] = median(road);
  state.counters["direct_us"] = median(direct);
  state.counters["ratio"] = median(ratios);
  state.counters["api_calls_per_value"] = median(callsPerValue);
  state.counters["calls_with_reactions"] = median(callsWithReactions);
}
BENCHMARK(BM_OneValueToAnFxParameter)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
