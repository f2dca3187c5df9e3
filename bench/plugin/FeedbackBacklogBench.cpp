// How far a controller's motor faders lag behind REAPER when its targets change faster than feedback may leave: 8
// faders follow automated track volumes, 30 batches a second (240 items) reach the feedback queue while the audio
// block sends 2 items per 512 samples at 44.1 kHz (172 a second). One iteration plays one minute of that; the
// counters are the items still waiting after the minute and the age of the oldest value a fader shows then.
// Figures to reach: at most 8 items wait (one per fader), and no fader shows a value older than (8 / 2) blocks plus
// one batch interval (46 ms + 33 ms). Measured on the 8-core session machine (the figures do not depend on the
// build): with every batch's items waiting their turn, 4,064 items waited (23.6 s of sending) and the faders showed
// values 17.0 s old; with a waiting item replaced by its source's newer one, 4 items wait and the oldest value shown
// is 67 ms old. A minute costs about 105 ms of CPU in the Debug build with sanitizers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "kestrum/MidiMessage.h"
#include "kestrum/MidiOutputDevice.h"
#include "platform/reaper/ReaperFunctions.h"
#include "tessaron/model/FeedbackMessageFromSource.h"
#include "tessaron/plugin/FeedbackQueue.h"
#include "tests/support/model/FakeSource.h"
#include "tests/support/model/RecordingOwner.h"

namespace tessaron {
namespace {

constexpr int faderCount = 8;
constexpr int batchesPerSecond = 30;
constexpr int blockSize = 512;
constexpr double sampleRate = 44100.0;
constexpr int seconds = 60;
constexpr int feedbackOutput = 5;

// REAPER's open output as the audio thread sees it: it notes the batch number each fader shows. Fader i's batch
// number n arrives on controller i, the low 7 bits on channel 1, then the high ones on channel 2.
class FaderOutput : public midi_Output {
 public:
  void Send(unsigned char status, unsigned char d1, unsigned char d2, int) override {
    if (status == 0xB0) {
      low_ = d2;
    } else {
      shownBatch[d1] = d2 * 128 + low_;
    }
  }
  void BeginBlock() override {}
  void EndBlock(int, double, double) override {}
  void SendMsg(MIDI_event_t*, int) override {}
  void Destroy() override {}

  std::vector<int> shownBatch = std::vector<int>(faderCount, 0);

 private:
  int low_ = 0;
};

FaderOutput faderOutput;

midi_Output* openFaderOutput(int) { return &faderOutput; }

double batchTime(int batchNumber) { return (batchNumber - 1) / static_cast<double>(batchesPerSecond); }

void BM_MotorFadersAfterOneMinuteOfAutomation(benchmark::State& state) {
  RecordingOwner owner;
  std::vector<std::unique_ptr<FakeSource>> faders;
  for (int i = 0; i < faderCount; ++i) faders.push_back(std::make_unique<FakeSource>(owner));
  const auto reapersGetMidiOutput = GetMidiOutput;
  GetMidiOutput = &openFaderOutput;
  std::vector<FeedbackMessageFromSource> batch;
  double waiting = 0;
  double stalenessMs = 0;
  for (auto _ : state) {
    FeedbackQueue queue;
    faderOutput.shownBatch.assign(faderCount, 0);
    const double samplesPerBatch = sampleRate / batchesPerSecond;
    const double end = sampleRate * seconds;
    int batchNumber = 1;
    double nextBatchAt = 0;
    double nextBlockAt = 0;
    while (nextBlockAt < end) {
      if (nextBatchAt <= nextBlockAt) {
        batch.clear();
        for (int i = 0; i < faderCount; ++i) {
          batch.emplace_back(faders[i].get(), kestrum::MidiMessage::controlChange(0, i, batchNumber % 128),
                             kestrum::MidiMessage::controlChange(1, i, batchNumber / 128));
        }
        queue.enqueueNewestPerSource(batch, kestrum::MidiOutputDevice(feedbackOutput));
        ++batchNumber;
        nextBatchAt += samplesPerBatch;
      } else {
        queue.sendQueued();
        nextBlockAt += blockSize;
      }
    }
    const double now = nextBlockAt / sampleRate;
    const int oldestShown = *std::min_element(faderOutput.shownBatch.begin(), faderOutput.shownBatch.end());
    stalenessMs = (now - batchTime(oldestShown)) * 1000.0;
    std::size_t items = 0;
    for (std::size_t taken = queue.sendQueued(); taken != 0; taken = queue.sendQueued()) items += taken;
    waiting = static_cast<double>(items);
  }
  GetMidiOutput = reapersGetMidiOutput;
  state.counters["waiting_items"] = waiting;
  state.counters["staleness_ms"] = stalenessMs;
}
BENCHMARK(BM_MotorFadersAfterOneMinuteOfAutomation)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaron
