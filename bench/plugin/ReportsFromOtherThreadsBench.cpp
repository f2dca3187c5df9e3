// REAPER's main-loop tick while another thread reports changes without pause, as an older REAPER does for an FX
// parameter set on a worker or render thread: such a report is only recorded there, and the tick replays it on the
// main thread. One instance inside the simulated REAPER holds 1000 mappings (CC sources, feedback on) that follow
// the reported things, so each replayed change runs mapping feedback. Argument: what the thread reports.
// - 1: one fader, the same volume report of the instance's track, over and over; before each tick REAPER's volume
//   moves without telling anybody, so each replay is a change, and all 1000 mappings follow that volume;
// - 4000: 4000 distinct FX parameters (of ReaControlMIDI stand-ins, 17 parameters each, after the instance on its
//   track), within the table's room of 4096; every fourth one is followed by a mapping;
// - 10000: 10,000 distinct FX parameters, every tenth one followed: the table overflows before every tick, which
//   then also reads REAPER's state again (every track's values, FX chains and names, and all feedback resent).
// BM_TickWhileAnotherThreadReports times the tick alone (the thread pays for the reports). Its comparison,
// BM_SameReportsOnTheMainThreadThenTick, makes the reports on the main thread through the same entries, then ticks,
// and times both: one report per reported thing per tick (1, 4000, 10,000), each a change. That is the fewest
// reports that tell the main thread what the thread tells it between two ticks (it reports each thing many times
// over, see reports_per_tick), so the comparison is the strictest the flood can be held to.
// Counters, per tick: reports_per_tick (made through the entries), changes_per_tick (the surface's change events of
// the reported kind: replays on the flood's side), feedback_per_tick (messages the mappings handed to feedback),
// overflows_per_tick (ticks that read REAPER's state again because reports were dropped), longest_tick_ms, and
// ticks_without_change_max (the longest run of ticks in which no reported change reached the mappings).
// Figures to reach (Release): a tick under a flood costs no more than the same reports made on the main thread, and a
// one-fader flood costs one replay per tick (changes_per_tick 1, feedback_per_tick 1000, ticks_without_change_max 0).
// Measured on the shared 8-core machine (load average 1 to 3), Release, means of 3 repetitions, flood / main thread:
// one fader 10.4 ms / 10.4 ms, one replay in every tick (before the take waited for a slot being written: 2.2 to
// 4.2 ms, only 0.17 to 0.56 replays per tick and up to 75 ticks in a row without one); 4000 parameters 1049 ms /
// 999 ms; 10,000 parameters 1799 ms / 2508 ms. Since reports are replayed in the order they arrived (a merge writes
// beside the pending report, reports merge only until the next take begins; load average 2 to 3): one fader 6.3 ms /
// 6.1 ms, one replay in every tick; 4000 parameters 795 ms / 775 ms, no overflow (while the arrival count carried
// into the count of takes every 67 million reports, a carry overflowed one tick in nine); 10,000 parameters 1295 ms
// / 2382 ms. Of an overflowing tick, the 4096 replays take about 1 s; most of the
// rest is every FX target finding its FX anew by GUID in a chain of 589, since the FX-chain check of the second look
// announces each unchanged chain as reordered.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/MidiOutputDevice.h"
#include "kestrum/Reaper.h"
#include "platform/iplug/IPlugVST.h"
#include "platform/reaper/ReaperFunctions.h"
#include "sim/Driver.h"
#include "sim/FunctionTable.h"
#include "sim/VstHost.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/Tessaron.h"
#include "tessaron/targets/FXParameterTarget.h"
#include "tessaron/targets/TrackVolumeTarget.h"
#include "tests/support/reaper/TemporaryAppData.h"

namespace {

using Clock = std::chrono::steady_clock;
using tessaron::Tessaron;

constexpr int oneFader = 1;
constexpr int mappingCount = 1000;
// A device REAPER knows but has not opened: the feedback is made and queued, and the figures stay the system's own.
constexpr int feedbackOutput = 5;
constexpr int warmUpTicks = 5;

// The simulated REAPER with one instance whose mappings follow the reported things, and the reports themselves.
class InstanceFollowingReports {
 public:
  explicit InstanceFollowingReports(int reportedThings) : reportedThings_(reportedThings) {
    reaper.reset();
    loadReaperFunctions(&sim::getFunction);
    appData.emplace(reaper, "tessaron-bench");
    reaper.setMidiOutput(feedbackOutput, "Controller", true, false);
    track_ = reaper.addTrack("Reported");
    effect_ = host.instanceAt(track_, host.addInstance(track_));
    reaper.runMainLoopCycle();
    Tessaron& plugin = instance();
    plugin.sendFeedbackOnlyIfArmed.set(false);
    plugin.feedbackDevice.set(std::make_shared<kestrum::MidiOutputDevice>(feedbackOutput));
    if (reportedThings_ != oneFader) {
      addFxFor(reportedThings_);
    }
    const tessaron::TargetContext context = plugin.createTargetContext();
    const int stride = reportedThings_ == oneFader ? 0 : reportedThings_ / mappingCount;
    for (int i = 0; i < mappingCount; ++i) {
      std::shared_ptr<tessaron::Mapping> mapping = plugin.mappingList().addMapping();
      mapping->source.set(std::make_unique<tessaron::CCValueSource>(plugin, i / 128 % 16, i % 128));
      if (reportedThings_ == oneFader) {
        mapping->target.set(std::make_unique<tessaron::TrackVolumeTarget>(context.containingTrack, context.project));
      } else {
        const int followed = i * stride;
        mapping->target.set(std::make_unique<tessaron::FXParameterTarget>(
            context.containingTrack, context.project, tessaron::makeThisVirtualTrack(), fxOf(followed),
            parameterOf(followed), false));
      }
    }
    surface_ = &kestrum::HelperControlSurface::instance();
    for (int tick = 0; tick < warmUpTicks; ++tick) {
      prepareTick();
      reaper.runMainLoopCycle();
    }
  }
  ~InstanceFollowingReports() {
    host.closeAll();
    reaper.reset();
  }

  Tessaron& instance() { return dynamic_cast<Tessaron&>(*static_cast<IPlugVST*>(effect_->object)); }
  int reportedThings() const { return reportedThings_; }

  // Untimed, before each tick: in the fader case REAPER's volume moves without a report, to a value it did not have
  // in the last 1000 ticks (so that the handling of a report finds a change, however many ticks ago the last one was
  // handled); the simulated REAPER's call log is emptied. Main thread.
  void prepareTick() {
    if (reportedThings_ == oneFader) {
      volume_ = 0.25 + (ticksPrepared_++ % 1000) / 4000.0;
      SetMediaTrackInfo_Value(track_, "D_VOL", volume_);
    }
    reaper.clearCallLog();
  }

  // The report of the n-th reported thing through the surface's entry, as REAPER makes it, on the main thread: it
  // is handled at once, with REAPER's volume.
  void reportOnTheMainThread(int n) { report(n, volume_); }
  // The same report on another thread, which only records it (the volume it names is not read there).
  void reportOnAnotherThread(int n) { report(n, 0.5); }

  sim::Driver reaper;
  sim::VstHost host{&tessaron::createPluginEffect};
  std::optional<TemporaryAppData> appData;

 private:
  void report(int n, double volume) {
    if (reportedThings_ == oneFader) {
      surface_->SetSurfaceVolume(track_, volume);
      return;
    }
    int combinedIndex = (fxOf(n) << 16) | parameterOf(n);
    double value = 0.5;
    surface_->Extended(CSURF_EXT_SETFXPARAM, track_, &combinedIndex, &value);
  }

  // Enough stand-in FX after the instance for that many distinct parameters.
  void addFxFor(int parameters) {
    firstFx_ = reaper.addFx(track_, "ReaControlMIDI (Cockos)");
    parametersPerFx_ = TrackFX_GetNumParams(track_, firstFx_);
    for (int added = parametersPerFx_; added < parameters; added += parametersPerFx_) {
      reaper.addFx(track_, "ReaControlMIDI (Cockos)");
    }
  }
  int fxOf(int n) const { return firstFx_ + n / parametersPerFx_; }
  int parameterOf(int n) const { return n % parametersPerFx_; }

  const int reportedThings_;
  MediaTrack* track_ = nullptr;
  AEffect* effect_ = nullptr;
  kestrum::HelperControlSurface* surface_ = nullptr;
  int firstFx_ = 1;
  int parametersPerFx_ = 1;
  // REAPER's volume of the track in the fader case, as the main thread last set it.
  double volume_ = 0.25;
  int ticksPrepared_ = 0;
};

// A thread that reports the fixture's things in turn, without pause, until it is destroyed.
class FloodOnAnotherThread {
 public:
  explicit FloodOnAnotherThread(InstanceFollowingReports& fixture)
      : thread_([this, &fixture] {
          const int things = fixture.reportedThings();
          std::uint64_t made = 0;
          for (int n = 0; !stop_.load(std::memory_order_relaxed); n = n + 1 == things ? 0 : n + 1) {
            fixture.reportOnAnotherThread(n);
            made_.store(++made, std::memory_order_relaxed);
          }
        }) {}
  ~FloodOnAnotherThread() {
    stop_.store(true);
    thread_.join();
  }

  std::uint64_t made() const { return made_.load(std::memory_order_relaxed); }
  // Returns once the thread has reported every thing at least once (it takes a while to start).
  void waitForAFullRound(int things) const {
    while (made() < static_cast<std::uint64_t>(things)) {
      std::this_thread::yield();
    }
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> made_{0};
  std::thread thread_;
};

// What the ticks did, counted on the main thread from the surface's and the instance's events.
class TickCounters {
 public:
  explicit TickCounters(InstanceFollowingReports& fixture) {
    kestrum::Reaper& reaper = kestrum::Reaper::instance();
    changes_ = fixture.reportedThings() == oneFader
                   ? reaper.trackVolumeChanged().subscribe([this](const kestrum::Track&) { ++changed_; })
                   : reaper.fxParameterValueChanged().subscribe([this](const kestrum::FxParameter&) { ++changed_; });
    overflows_ = reaper.reportsDropped().subscribe([this](bool) { ++overflowed_; });
    feedback_ = fixture.instance().feedbackMessages().subscribe(
        [this](const tessaron::FeedbackMessageFromSource&) { ++fedBack_; });
  }
  ~TickCounters() {
    changes_.unsubscribe();
    overflows_.unsubscribe();
    feedback_.unsubscribe();
  }

  void reset() { changed_ = overflowed_ = fedBack_ = changedBefore_ = 0; }
  // After each timed tick: the longest run of ticks in which nothing reported reached the mappings.
  void tickEnded() {
    quietTicks_ = changed_ == changedBefore_ ? quietTicks_ + 1 : 0;
    longestQuietRun_ = std::max(longestQuietRun_, quietTicks_);
    changedBefore_ = changed_;
  }

  void report(benchmark::State& state, double reportsMade, double longestTickSeconds) const {
    const auto perTick = [](double count) { return benchmark::Counter(count, benchmark::Counter::kAvgIterations); };
    state.counters["reports_per_tick"] = perTick(reportsMade);
    state.counters["changes_per_tick"] = perTick(static_cast<double>(changed_));
    state.counters["feedback_per_tick"] = perTick(static_cast<double>(fedBack_));
    state.counters["overflows_per_tick"] = perTick(static_cast<double>(overflowed_));
    state.counters["longest_tick_ms"] = longestTickSeconds * 1000;
    state.counters["ticks_without_change_max"] = static_cast<double>(longestQuietRun_);
  }

 private:
  rx::Subscription changes_;
  rx::Subscription overflows_;
  rx::Subscription feedback_;
  std::uint64_t changed_ = 0;
  std::uint64_t overflowed_ = 0;
  std::uint64_t fedBack_ = 0;
  std::uint64_t changedBefore_ = 0;
  std::uint64_t quietTicks_ = 0;
  std::uint64_t longestQuietRun_ = 0;
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The cases both benchmarks run: what the thread reports, and ticks timed by hand.
void reportedCases(benchmark::internal::Benchmark* cases) {
  cases->ArgName("reported")->Arg(oneFader)->Arg(4000)->Arg(10000)->UseManualTime()->MinTime(5)->Unit(
      benchmark::kMillisecond);
}

void BM_TickWhileAnotherThreadReports(benchmark::State& state) {
  InstanceFollowingReports fixture(static_cast<int>(state.range(0)));
  TickCounters counters(fixture);
  std::uint64_t reportsMade = 0;
  double longest = 0;
  {
    FloodOnAnotherThread flood(fixture);
    // The table fills up to its working level before the ticks are timed.
    flood.waitForAFullRound(fixture.reportedThings());
    for (int tick = 0; tick < warmUpTicks; ++tick) {
      fixture.prepareTick();
      fixture.reaper.runMainLoopCycle();
    }
    counters.reset();
    const std::uint64_t madeBefore = flood.made();
    for (auto _ : state) {
      fixture.prepareTick();
      const Clock::time_point start = Clock::now();
      fixture.reaper.runMainLoopCycle();
      const double seconds = secondsSince(start);
      state.SetIterationTime(seconds);
      longest = std::max(longest, seconds);
      counters.tickEnded();
    }
    reportsMade = flood.made() - madeBefore;
  }
  counters.report(state, static_cast<double>(reportsMade), longest);
}
BENCHMARK(BM_TickWhileAnotherThreadReports)->Apply(reportedCases);

void BM_SameReportsOnTheMainThreadThenTick(benchmark::State& state) {
  InstanceFollowingReports fixture(static_cast<int>(state.range(0)));
  TickCounters counters(fixture);
  const int things = fixture.reportedThings();
  double longest = 0;
  for (auto _ : state) {
    fixture.prepareTick();
    const Clock::time_point start = Clock::now();
    for (int n = 0; n < things; ++n) {
      fixture.reportOnTheMainThread(n);
    }
    fixture.reaper.runMainLoopCycle();
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    longest = std::max(longest, seconds);
    counters.tickEnded();
  }
  counters.report(state, static_cast<double>(things) * static_cast<double>(state.iterations()), longest);
}
BENCHMARK(BM_SameReportsOnTheMainThreadThenTick)->Apply(reportedCases);

}  // namespace
