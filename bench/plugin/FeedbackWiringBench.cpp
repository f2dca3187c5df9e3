// The events that re-evaluate the feedback of every mapping, with a feedback device chosen, as a user with a
// motorised controller meets them: arming and disarming the instance's track, selecting and unselecting it,
// re-enabling the bypassed instance, choosing another feedback device, loading a state, and REAPER opening a project
// with the instance in it. Each asks whether the track is armed, which for a track that may be in auto-arm mode means
// reading the track's state chunk, and REAPER writes that chunk with the instance's own state in it. The track is left
// in a state where the arm question needs the chunk after each event (its selection and its arm differ).
// Each event runs at 100 and 1000 mappings with the device, and at 1000 without one (the walk alone), in one run.
// Goals, as ratios of this run's figures, printed at its end: each event at 1000 mappings costs at most 15 times
// its cost at 100 (linear growth), and at 1000 each gesture and the load cost at most 4 times the same event
// without a device.
// Measured (Release, GCC 12, medians; the shared 8-core machine at a load average of 2 to 28). Before, the chunk was
// read once per mapping, into a megabyte cleared first: at 100 / 1000 mappings 72 to 255 ms / 8.3 to 50 s per event
// (the project open 76 ms / 14 s), without a device 3.2 to 9.9 ms at 1000. Now one read per event (two for the
// project open): 1.1 to 2.4 ms / 13 to 33 ms (the project open 3.7 to 4.8 / 32 to 61 ms), 1000 / 100 at 11 to 14
// times (single runs under load up to 18), and without a device 1.4 to 11 ms at 1000. The load costs 3 times its
// walk without a device; each gesture 8 to 11 times, the device change 4.4 to 7.7: half of such an event is the one
// chunk read, and most of that is REAPER asking the instance for its state (a whole save of the 1000 mappings, about
// 5 ms) and writing it in base64. Without that read (the track's selection and arm agree) an arm at 1000 costs 3.8
// times its walk without a device.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestrum/MidiOutputDevice.h"
#include "platform/iplug/IPlugVST.h"
#include "platform/reaper/ReaperFunctions.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/ProjectFile.h"
#include "sim/VstHost.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/plugin/Tessaron.h"
#include "tests/support/reaper/TemporaryAppData.h"

namespace {

using tessaron::Tessaron;

constexpr int controller = 5;
constexpr int otherController = 6;
// A mapping's target: the volume of the instance's own track, which follows the track's selection.
constexpr int trackVolume = 2;

std::string stateOfMappings(int count, bool withDevice) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    list += std::string(list.empty() ? "" : ",") + R"({"source":{"type":0,"channel":0,"number":)" +
            std::to_string(i % 128) + R"(},"target":{"type":)" + std::to_string(trackVolume) + "}}";
  }
  const std::string device = withDevice ? R"("feedbackDeviceId":")" + std::to_string(controller) + R"(",)" : "";
  return "{" + device + R"("mappings":[)" + list + "]}";
}

// The simulated REAPER with one track and an instance on it that holds the mappings.
class Bed {
 public:
  Bed(int mappings, bool withDevice) : mappings_(mappings), withDevice_(withDevice) {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData.emplace(reaper, "tessaron-bench");
    reaper.setMidiOutput(controller, "Controller", true, false);
    reaper.setMidiOutput(otherController, "Other controller", true, false);
    track = reaper.addTrack("Synth");
    effect = host.instanceAt(track, host.addInstance(track));
    while (!instance().containingTrack().value()) reaper.runMainLoopCycle();
    loadMappings();
    settle();
  }

  ~Bed() {
    host.closeAll();
    reaper.reset();
  }

  Tessaron& instance() { return dynamic_cast<Tessaron&>(*static_cast<IPlugVST*>(effect->object)); }

  void loadMappings() {
    if (!instance().loadState(tessaron::parseStateText(stateOfMappings(mappings_, withDevice_)))) std::abort();
  }

  void chooseDevice(int id) { instance().feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(id)); }

  // Lets batches and the queued feedback go, and empties the call log, as REAPER's main loop and audio would.
  void settle() {
    for (int i = 0; i < 3; ++i) reaper.runMainLoopCycle();
    for (int i = 0; i < 600; ++i) host.runAudioBlock(64);
    reaper.clearCallLog();
    reaper.clearSentMidi();
  }

  // REAPER opens a project holding the track and the instance: the instance comes back from the chunk with its
  // state and finds its track.
  void openProject(const std::string& project) {
    reaper.removeTrack(track);
    if (sim::loadProjectFile(project, host) != 1) std::abort();
    track = GetTrack(nullptr, 0);
    effect = host.instanceAt(track, 0);
    while (!instance().containingTrack().value()) reaper.runMainLoopCycle();
  }

  bool withDevice() const { return withDevice_; }

  sim::Driver reaper;
  std::optional<TemporaryAppData> appData;
  sim::VstHost host{&tessaron::createPluginEffect};
  MediaTrack* track = nullptr;
  AEffect* effect = nullptr;

 private:
  int mappings_;
  bool withDevice_;
};

// One event: what brings the bed to where the event starts (untimed), and the event (timed).
struct Event {
  const char* name;
  bool isGestureOrLoad;
  std::function<void(Bed&)> prepare;
  std::function<void(Bed&)> run;
};

const std::vector<Event>& events() {
  static const std::vector<Event> all{
      {"Arm", true, [](Bed& b) { b.reaper.setTrackArm(b.track, false); b.reaper.selectTrack(b.track, false); },
       [](Bed& b) { b.reaper.setTrackArm(b.track, true); }},
      {"Disarm", true, [](Bed& b) { b.reaper.setTrackArm(b.track, true); b.reaper.selectTrack(b.track, true); },
       [](Bed& b) { b.reaper.setTrackArm(b.track, false); }},
      {"Select", true, [](Bed& b) { b.reaper.setTrackArm(b.track, false); b.reaper.selectTrack(b.track, false); },
       [](Bed& b) { b.reaper.selectTrack(b.track, true); }},
      {"Unselect", true, [](Bed& b) { b.reaper.setTrackArm(b.track, true); b.reaper.selectTrack(b.track, true); },
       [](Bed& b) { b.reaper.selectTrack(b.track, false); }},
      {"Unbypass", true,
       [](Bed& b) {
         b.reaper.setTrackArm(b.track, true);
         b.reaper.selectTrack(b.track, false);
         b.reaper.setFxEnabled(b.track, 0, false);
       },
       [](Bed& b) { b.reaper.setFxEnabled(b.track, 0, true); }},
      // With a device: another one; without: the device taken away (the walk that finds feedback not allowed).
      {"DeviceChange", true,
       [](Bed& b) {
         b.reaper.setTrackArm(b.track, true);
         b.reaper.selectTrack(b.track, false);
         b.chooseDevice(controller);
       },
       [](Bed& b) {
         if (b.withDevice()) {
           b.chooseDevice(otherController);
         } else {
           b.instance().feedbackDevice.set(nullptr);
         }
       }},
      {"Load", true, [](Bed& b) { b.reaper.setTrackArm(b.track, true); b.reaper.selectTrack(b.track, false); },
       [](Bed& b) { b.loadMappings(); }},
      {"ProjectOpen", false, [](Bed& b) { b.reaper.setTrackArm(b.track, true); b.reaper.selectTrack(b.track, false); },
       nullptr},
  };
  return all;
}

void runEvent(benchmark::State& state, const Event& event) {
  Bed bed(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    event.prepare(bed);
    bed.settle();
    const std::string project = event.run ? std::string() : sim::writeProjectFile(bed.host);
    state.ResumeTiming();
    if (event.run) {
      event.run(bed);
    } else {
      bed.openProject(project);
    }
    state.PauseTiming();
    state.counters["chunkReads"] = bed.reaper.callCount("GetTrackStateChunk");
    bed.settle();
    state.ResumeTiming();
  }
}

// Prints the run's figures as the goals' ratios, after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Of repeated runs the median counts.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        seconds_.emplace(run.run_name.str(), run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "median") {
        seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-14s %22s %26s\n", "event", "1000 / 100 (goal 15)", "device / none (goal 4)");
    for (const Event& event : events()) {
      const std::string name = std::string("BM_") + event.name;
      const double at100 = figure(name + "/100/1");
      const double at1000 = figure(name + "/1000/1");
      const double without = figure(name + "/1000/0");
      if (at100 <= 0 || at1000 <= 0 || without <= 0) continue;
      const double growth = at1000 / at100;
      const double deviceCost = at1000 / without;
      std::printf("%-14s %16.1f %-5s %20.1f %-5s\n", event.name, growth, growth <= 15 ? "ok" : "MISS", deviceCost,
                  !event.isGestureOrLoad ? "" : deviceCost <= 4 ? "ok" : "MISS");
    }
  }

 private:
  double figure(const std::string& name) const {
    const auto found = seconds_.find(name + "/real_time");
    return found == seconds_.end() ? 0 : found->second;
  }

  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Event& event : events()) {
    benchmark::RegisterBenchmark((std::string("BM_") + event.name).c_str(), runEvent, event)
        ->Args({100, 1})
        ->Args({1000, 1})
        ->Args({1000, 0})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
