// Feedback on its two threads. The main thread batches what the sources hand in and thins each batch out to the
// newest message per source before queueing it; the audio thread sends at most 2 queued items per block and must not
// allocate. Both run here in an instance inside the simulated REAPER.
// Figures to reach (Release): 1000 feedback messages emitted, batched, thinned out and queued in well under 1 ms
// (a burst of 1000 target changes must not hold REAPER's main loop up noticeably); no allocation in the audio
// block's send. Measured on the 8-core session machine under load: 26 to 34 us per 1000 messages from 1 or 100
// sources, 63 us from 1000 sources (1000 items queued); the send 12 us per 1000 items (2 per call), no allocation.

#include <benchmark/benchmark.h>

#include "bench/support/HeapCounter.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "kestrum/MidiMessage.h"
#include "kestrum/MidiOutputDevice.h"
#include "platform/iplug/IPlugVST.h"
#include "platform/reaper/ReaperFunctions.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/VstHost.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/plugin/FeedbackQueue.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/Tessaron.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/RecordingOwner.h"
#include "tests/support/reaper/TemporaryAppData.h"

namespace tessaron {
namespace {

constexpr int batchSize = 1000;
// A device REAPER knows but has not opened: the send finds no output, so the figures are the system's own.
constexpr int feedbackOutput = 5;

// The simulated REAPER with one located instance on a track, feedback going to the controller.
class InstanceInReaper {
 public:
  InstanceInReaper() {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData.emplace(reaper, "tessaron-bench");
    reaper.setMidiOutput(feedbackOutput, "Controller", true, false);
    MediaTrack* track = reaper.addTrack("Synth");
    effect = host.instanceAt(track, host.addInstance(track));
    reaper.runMainLoopCycle();
    instance().feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(feedbackOutput));
  }

  ~InstanceInReaper() {
    host.closeAll();
    reaper.reset();
  }

  Tessaron& instance() { return dynamic_cast<Tessaron&>(*static_cast<IPlugVST*>(effect->object)); }

  // Sends what is queued, 2 items per block, and lets the main loop drop the cancelled batch timers.
  void drain(int items) {
    for (int block = 0; block < (items + 1) / 2; ++block) host.runAudioBlock(64);
    reaper.runMainLoopCycle();
  }

 private:
  sim::Driver reaper;
  std::optional<TemporaryAppData> appData;
  sim::VstHost host{&createPluginEffect};
  AEffect* effect = nullptr;
};

// 1000 messages from range(0) sources, handed to the instance as its sources hand them in; the 1000th fills the
// batch, which is then thinned out and queued at once on this thread.
void BM_FeedbackBatchOf1000(benchmark::State& state) {
  InstanceInReaper reaper;
  Tessaron& instance = reaper.instance();
  const int sourceCount = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<FakeSource>> sources;
  for (int i = 0; i < sourceCount; ++i) sources.push_back(std::make_unique<FakeSource>(instance));
  for (auto _ : state) {
    for (int i = 0; i < batchSize; ++i) {
      instance.sendFeedback(*sources[i % sourceCount], kestrum::MidiMessage::controlChange(0, i % 128, i % 128));
    }
    state.PauseTiming();
    reaper.drain(sourceCount);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * batchSize);
}
BENCHMARK(BM_FeedbackBatchOf1000)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// REAPER's open output as the audio thread sees it; it only counts. (The simulated REAPER logs every API call, which
// allocates, so the send benchmark hands the system this output directly.)
class CountingOutput : public midi_Output {
 public:
  void BeginBlock() override {}
  void EndBlock(int, double, double) override {}
  void Destroy() override {}
  void Send(unsigned char, unsigned char, unsigned char, int) override { ++sent; }
  void SendMsg(MIDI_event_t*, int) override { ++sent; }
  long sent = 0;
};

CountingOutput countingOutput;

midi_Output* openCountingOutput(int) { return &countingOutput; }

// The audio block's part: at most 2 items taken and sent per block, until 1000 items are out. Fails when it
// allocates.
void BM_SendQueuedFeedback(benchmark::State& state) {
  RecordingOwner owner;
  std::vector<std::unique_ptr<FakeSource>> sources;
  std::vector<FeedbackMessageFromSource> batch;
  for (int i = 0; i < batchSize; ++i) {
    sources.push_back(std::make_unique<FakeSource>(owner));
    batch.emplace_back(sources.back().get(), kestrum::MidiMessage::controlChange(0, i % 128, 64));
  }
  countingOutput.sent = 0;
  const auto reapersGetMidiOutput = GetMidiOutput;
  GetMidiOutput = &openCountingOutput;
  FeedbackQueue queue;
  std::int64_t allocated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    queue.enqueueNewestPerSource(batch, kestrum::MidiOutputDevice(feedbackOutput));
    state.ResumeTiming();
    const std::int64_t before = bench::allocationCount();
    while (queue.sendQueued() != 0) {
    }
    allocated += bench::allocationCount() - before;
  }
  GetMidiOutput = reapersGetMidiOutput;
  state.counters["allocations"] = static_cast<double>(allocated);
  if (allocated != 0) {
    state.SkipWithError("allocated on the audio thread");
  }
  if (countingOutput.sent != state.iterations() * batchSize) {
    state.SkipWithError("not every message was sent");
  }
  state.SetItemsProcessed(state.iterations() * batchSize);
}
BENCHMARK(BM_SendQueuedFeedback)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessaron
