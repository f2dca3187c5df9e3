// The audio thread's roads through an instance, measured where a host runs them: the host's MIDI call through the
// VST dispatcher, the audio block, and REAPER's audio hook. A 64-sample block at 48 kHz lasts 1.33 ms.
// Figures (Release):
// - heap blocks taken and given back on the audio thread (malloc and free, counted by a replaced malloc) over 10,000
//   blocks with a message each, two bursts of 3000 values and a republish of the routes: 0 ("mallocs", "frees");
// - one CC through the MIDI call, offered to N mappings spread over 16 channels x 128 CCs, matching one or none;
// - adding 1000 CC mappings one by one through the mapping list, each republishing the routes;
// - the longest MIDI call on an instance of 10,000 mappings while another thread loads a state of 10,000 mappings,
//   against the longest without a load ("longest_us"); the load competes for the processor.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <picojson.h>

#include "bench/support/AudioThreadMallocCounter.h"
#include "kestrum/MidiInputDevice.h"
#include "platform/reaper/ReaperFunctions.h"
#include "platform/vst/vst.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/VstHost.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/Tessaron.h"
#include "tests/support/model/FakeTarget.h"
#include "tests/support/reaper/TemporaryAppData.h"

namespace {

using tessaron::Mapping;
using tessaron::Tessaron;

constexpr int controlDevice = 3;

// A VstEvents list with room for a burst, filled outside the measured part.
class EventList {
 public:
  explicit EventList(std::size_t capacity) : events_(capacity), storage_(2 + capacity + 2, 0) {}

  void clear() { count_ = 0; }
  void add(unsigned char status, unsigned char data1, unsigned char data2) {
    VstMidiEvent& event = events_[count_++];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent) - 2 * sizeof(std::int32_t));
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
  }
  VstEvents* list() {
    auto* list = reinterpret_cast<VstEvents*>(storage_.data());
    list->numEvents = static_cast<std::int32_t>(count_);
    for (std::size_t i = 0; i < count_; ++i) list->events[i] = reinterpret_cast<VstEvent*>(&events_[i]);
    return list;
  }

 private:
  std::vector<VstMidiEvent> events_;
  std::vector<std::intptr_t> storage_;
  std::size_t count_ = 0;
};

// A state of `count` CC mappings spread over 16 channels x 128 CCs (channel 16, CC 127 left free).
picojson::value stateOf(int count) {
  std::string text = R"({"mappings": [)";
  for (int i = 0; i < count; ++i) {
    text += (i == 0 ? "" : ",") + std::string(R"({"source": {"type": 0, "channel": )") + std::to_string(i % 16) +
            R"(, "number": )" + std::to_string((i / 16) % 127) + "}}";
  }
  text += "]}";
  picojson::value value;
  picojson::parse(value, text);
  return value;
}

// The simulated REAPER with one instance on a track, holding `count` CC mappings spread over 16 channels x 128 CCs
// (channel 16, CC 127 left free, so that a message there matches none).
class Instance {
 public:
  explicit Instance(int count) {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData.emplace(reaper, "tessaron-bench");
    reaper.setMidiInput(controlDevice, "Controller");
    MediaTrack* track = reaper.addTrack("controlled");
    effect = host.instanceAt(track, host.addInstance(track));
    reaper.runMainLoopCycle();
    // Loaded as a whole: adding them one by one would rebuild the routes after each.
    instance().loadState(stateOf(count));
  }
  ~Instance() {
    host.closeAll();
    reaper.reset();
  }

  Tessaron& instance() { return dynamic_cast<Tessaron&>(*static_cast<IPlugVST*>(effect->object)); }

  std::shared_ptr<Mapping> addMapping(int channel, int number) {
    std::shared_ptr<Mapping> mapping = instance().mappingList().addMapping();
    mapping->source.set(std::make_unique<tessaron::CCValueSource>(instance(), channel, number));
    mapping->target.set(std::make_unique<tessaron::FakeTarget>());
    return mapping;
  }

  // One host block on the calling thread: the MIDI call, then the audio block.
  void runHostBlock(EventList& events) {
    effect->dispatcher(effect, effProcessEvents, 0, 0, events.list(), 0.0f);
    effect->processReplacing(effect, nullptr, nullptr, 64);
  }

  sim::Driver reaper;
  sim::VstHost host{&tessaron::createPluginEffect};
  std::optional<TemporaryAppData> appData;
  AEffect* effect = nullptr;
};

void BM_AudioThreadHeapUseOver10000Blocks(benchmark::State& state) {
  const bool deviceRoad = state.range(0) == 1;
  constexpr int blocks = 10000;
  constexpr int burst = 3000;
  for (auto _ : state) {
    Instance fixture(16);
    if (deviceRoad) fixture.instance().controlDevice.set(kestrum::MidiInputDevice(controlDevice));
    fixture.instance().letMatchedEventsThrough.set(true);
    EventList events(burst);
    fixture.runHostBlock(events);
    const std::int64_t mallocsBefore = bench::audioThreadMallocs();
    const std::int64_t freesBefore = bench::audioThreadFrees();
    for (int block = 0; block < blocks; ++block) {
      const bool isBurst = block == 3000 || block == 7000;
      events.clear();
      for (int n = 0; n < (isBurst ? burst : 1); ++n) {
        const auto number = static_cast<unsigned char>(n % 8);
        const auto value = static_cast<unsigned char>((block + n) % 128);
        if (deviceRoad) {
          fixture.reaper.injectMidi(controlDevice, {0xB0, number, value});
        } else {
          events.add(0xB0, number, value);
        }
      }
      if (block == 5000) fixture.addMapping(0, 126);
      if (deviceRoad) {
        fixture.reaper.runAudioBlock(64);
      } else {
        fixture.runHostBlock(events);
      }
      if (block % 16 == 0) fixture.reaper.runMainLoopCycle();
    }
    state.counters["mallocs"] = static_cast<double>(bench::audioThreadMallocs() - mallocsBefore);
    state.counters["frees"] = static_cast<double>(bench::audioThreadFrees() - freesBefore);
  }
}
// 0: the host's MIDI call and audio block; 1: REAPER's audio hook with a control device.
BENCHMARK(BM_AudioThreadHeapUseOver10000Blocks)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OneCcThroughTheMidiCall(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const bool matching = state.range(1) == 1;
  Instance fixture(count);
  EventList events(1);
  // Channel 1, CC 0 belongs to the first mapping; channel 16, CC 127 to none.
  events.add(matching ? 0xB0 : 0xBF, matching ? 0 : 127, 64);
  std::int64_t sinceDrain = 0;
  for (auto _ : state) {
    fixture.effect->dispatcher(fixture.effect, effProcessEvents, 0, 0, events.list(), 0.0f);
    if (++sinceDrain == 4000) {
      state.PauseTiming();
      fixture.reaper.runMainLoopCycles(41);
      sinceDrain = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_OneCcThroughTheMidiCall)
    ->ArgsProduct({{10, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

void BM_LongestMidiCallWhileAStateLoads(benchmark::State& state) {
  const bool loading = state.range(0) == 1;
  const picojson::value tenThousand = stateOf(10000);
  for (auto _ : state) {
    // Both runs walk the same 10,000 routes; the load replaces them with an equal list.
    Instance fixture(10000);
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> longest{0};
    std::thread audio([&] {
      EventList events(1);
      events.add(0xB0, 0, 64);
      while (!stop.load()) {
        const auto start = std::chrono::steady_clock::now();
        fixture.effect->dispatcher(fixture.effect, effProcessEvents, 0, 0, events.list(), 0.0f);
        const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
        longest.store(std::max(longest.load(), static_cast<std::int64_t>(took.count())));
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
    if (loading) {
      fixture.instance().loadState(tenThousand);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    stop.store(true);
    audio.join();
    state.counters["longest_us"] = static_cast<double>(longest.load()) / 1000.0;
  }
}
// 0: no load meanwhile; 1: a state of 10,000 mappings loads again on the main thread.
BENCHMARK(BM_LongestMidiCallWhileAStateLoads)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Adding1000MappingsOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Instance fixture(0);
      state.ResumeTiming();
      // Each addition, its source and its target republish the routes the roads read.
      for (int i = 0; i < 1000; ++i) fixture.addMapping(i % 16, (i / 16) % 127);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Adding1000MappingsOneByOne)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
