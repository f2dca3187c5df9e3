// What an older REAPER reports on the thread that made a change reaches the plug-in on REAPER's main thread, at the
// next main-loop tick: the last touched parameter of the learn action, a target being learned, and, when more was
// reported than the surface could keep, the feedback of REAPER's current values. The reporting thread calls the
// surface's entries as REAPER does, after the test has changed REAPER's value on the main thread without telling any
// surface (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/Fx.h"
#include "kestrum/FxParameter.h"
#include "kestrum/HelperControlSurface.h"
#include "kestrum/PendingReports.h"
#include "kestrum/TrackVolume.h"
#include "platform/realtime/AudioThread.h"
#include "platform/reaper/reaper.h"
#include "tessaron/model/ModeType.h"
#include "tessaron/plugin/PluginState.h"
#include "tessaron/targets/TargetType.h"
#include "tests/plugin/FeedbackDevicesAndMappings.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/realtime/AudioThreadAudit.h"
#include "tests/support/threads/WaitUntil.h"

// Named, not anonymous: a batched build compiles this file with others.
namespace reports_from_other_threads {

using kestrum::HelperControlSurface;
using kestrum::Parameter;
using tessaron::Mapping;
using tessaron::Target;
using tessaron::TargetType;
using tessaron::Tessaron;

// Runs the reports on a thread of their own, as REAPER's worker would, and waits for its end.
void reportOnAnotherThread(const std::function<void()>& reports) { std::thread(reports).join(); }

// --- The learn action's last touched parameter ---

class LastTouchedParameterFromAnotherThreadThreadedTest : public PluginInReaper {
 protected:
  void runLearnAction() {
    const int command = NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget");
    ASSERT_NE(command, 0);
    reaper.runAction(command);
  }

  kestrum::TrackVolume volumeOf(MediaTrack* mediaTrack) {
    return kestrum::TrackVolume(kestrum::Track(mediaTrack, reaper.currentProject()));
  }
};

TEST_F(LastTouchedParameterFromAnotherThreadThreadedTest,
       AFloodWhileTheLearnActionRunsRacesNothingAndALaterReportIsTheLastTouchByTheNextTick) {
  MediaTrack* keys = reaper.addTrack("Keys");
  MediaTrack* bass = reaper.addTrack("Bass");
  MediaTrack* drums = reaper.addTrack("Drums");
  AEffect* effect = addInstance(keys);
  Tessaron& instance = plugin(effect);
  ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
  HelperControlSurface& surface = HelperControlSurface::instance();

  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> reports{0};
  std::thread reporter([&] {
    for (int i = 0; !stop.load(); ++i) {
      surface.SetSurfaceVolume(bass, i % 2 == 0 ? 0.5 : 0.75);
      reports.fetch_add(1, std::memory_order_relaxed);
    }
  });
  if (!tessaron_test::waitUntil([&] { return reports.load() > 0; })) {
    stop = true;
    reporter.join();
    FAIL() << "the reporting thread never reported";
  }
  // The rounds go on until the reporting thread has been seen reporting during many of them: a busy machine may
  // leave it unscheduled for a long while.
  tessaron_test::RaceRounds race(50, 20);
  while (race.goOn()) {
    const int round = race.rounds();
    const std::int64_t reportsBefore = reports.load();
    // REAPER's value of Bass moves without a word, so the tick's replay of the other thread's report is a change and
    // a touch: the action runs once after that touch and once after the main thread's own touch of Drums.
    SetMediaTrackInfo_Value(bass, "D_VOL", round % 2 == 0 ? 0.25 : 0.125);
    reaper.runMainLoopCycle();
    runLearnAction();
    reaper.setTrackVolume(drums, round % 2 == 0 ? 0.5 : 0.75);
    runLearnAction();
    reaper.runMainLoopCycle();
    race.roundEnded(reports.load() != reportsBefore);
  }
  stop = true;
  reporter.join();
  reaper.runMainLoopCycle();
  EXPECT_TRUE(race.ranItsCourse()) << "the reporting thread did not report while the learn action ran: "
                                   << race.summary();
  EXPECT_NE(instance.findMappingWithTargetParameter(volumeOf(bass)), nullptr);
  EXPECT_NE(instance.findMappingWithTargetParameter(volumeOf(drums)), nullptr);

  // Each run toggled some mapping's learning; start from none.
  for (const std::shared_ptr<Mapping>& mapping : instance.mappings()) instance.mappingList().removeMapping(mapping);
  ASSERT_EQ(instance.mappingList().mappingBeingSourceLearned.get(), nullptr);
  reaper.setTrackVolume(drums, 0.3);
  SetMediaTrackInfo_Value(bass, "D_VOL", 0.6);
  reportOnAnotherThread([&] { surface.SetSurfaceVolume(bass, 0.6); });
  reaper.runMainLoopCycle();
  runLearnAction();

  ASSERT_EQ(instance.mappingCount(), 1);
  const std::shared_ptr<Mapping> learning = instance.findMappingWithTargetParameter(volumeOf(bass));
  ASSERT_NE(learning, nullptr);
  EXPECT_EQ(instance.mappingList().mappingBeingSourceLearned.get(), learning);
}

// --- A target learned from a touch reported on another thread ---

struct TouchReportedElsewhere {
  std::string name;
  // Main thread: REAPER's value changed, no surface told.
  std::function<void(MediaTrack* track, int fx)> changeSilently;
  // The other thread: what REAPER reports of the touch.
  std::function<void(HelperControlSurface& surface, MediaTrack* track, int fx)> report;
  TargetType type;
  std::function<std::unique_ptr<Parameter>(const kestrum::Track& track, int fx)> expected;
};

class TargetLearnedFromAnotherThreadThreadedTest : public PluginInReaper,
                                                   public testing::WithParamInterface<TouchReportedElsewhere> {};

TEST_P(TargetLearnedFromAnotherThreadThreadedTest, NothingChangesBeforeTheTickAndTheTickAppliesItOnTheMainThread) {
  MediaTrack* own = reaper.addTrack("own");
  MediaTrack* other = reaper.addTrack("other");
  AEffect* effect = addInstance(own);
  Tessaron& instance = plugin(effect);
  const int fx = reaper.addFx(other, "ReaSynth (Cockos)");
  ASSERT_GE(fx, 0);
  ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
  HelperControlSurface& surface = HelperControlSurface::instance();
  const std::shared_ptr<Mapping> mapping = instance.mappingList().addMapping();
  const Target* before = mapping->target.get().get();
  std::vector<std::thread::id> targetChangedOn;
  const rx::Subscription watching = mapping->target.changed().subscribe(
      [&targetChangedOn](bool) { targetChangedOn.push_back(std::this_thread::get_id()); });
  instance.toggleLearnTarget(mapping);

  GetParam().changeSilently(other, fx);
  reportOnAnotherThread([&] { GetParam().report(surface, other, fx); });

  EXPECT_EQ(mapping->target.get().get(), before);
  EXPECT_TRUE(targetChangedOn.empty());
  EXPECT_EQ(instance.mappingList().mappingBeingTargetLearned.get(), mapping);

  reaper.runMainLoopCycle();

  watching.unsubscribe();
  EXPECT_EQ(instance.mappingList().mappingBeingTargetLearned.get(), nullptr);
  ASSERT_EQ(mapping->target.get()->getType(), GetParam().type);
  const std::unique_ptr<Parameter> learned = mapping->target.get()->createParameter();
  ASSERT_NE(learned, nullptr);
  EXPECT_TRUE(*learned == *GetParam().expected(kestrum::Track(other, reaper.currentProject()), fx));
  ASSERT_FALSE(targetChangedOn.empty());
  for (const std::thread::id& thread : targetChangedOn) EXPECT_EQ(thread, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(
    Touches, TargetLearnedFromAnotherThreadThreadedTest,
    testing::Values(
        TouchReportedElsewhere{
            "volume", [](MediaTrack* track, int) { SetMediaTrackInfo_Value(track, "D_VOL", 0.3); },
            [](HelperControlSurface& surface, MediaTrack* track, int) { surface.SetSurfaceVolume(track, 0.3); },
            TargetType::TrackVolume,
            [](const kestrum::Track& track, int) -> std::unique_ptr<Parameter> {
              return std::make_unique<kestrum::TrackVolume>(track);
            }},
        // REAPER names the last touched FX, then reports the parameter's change.
        TouchReportedElsewhere{
            "fxParameter", [](MediaTrack* track, int fx) { setFxParameterSilently(track, fx, 2, 0.7f); },
            [](HelperControlSurface& surface, MediaTrack* track, int fx) {
              int fxNumber = fx;
              int combined = (fx << 16) | 2;
              double value = 0.7;
              surface.Extended(CSURF_EXT_SETLASTTOUCHEDFX, track, nullptr, &fxNumber);
              surface.Extended(CSURF_EXT_SETFXPARAM, track, &combined, &value);
            },
            TargetType::FxParameter,
            [](const kestrum::Track& track, int fx) -> std::unique_ptr<Parameter> {
              return std::make_unique<kestrum::FxParameter>(kestrum::Fx(track, fx, false), 2);
            }}),
    [](const testing::TestParamInfo<TouchReportedElsewhere>& info) { return info.param.name; });

// --- Feedback after reports dropped for want of room ---

class FeedbackAfterDroppedReportsThreadedTest : public tessaron_test::FeedbackDevicesInReaper {
 protected:
  // Lets every pending change, batch and queued item run its course.
  void letFeedbackLeave() {
    for (int i = 0; i < 4; ++i) {
      now += std::chrono::milliseconds(20);
      reaper.runMainLoopCycle();
    }
    for (int i = 0; i < 20; ++i) host.runAudioBlock();
  }

  std::vector<std::vector<unsigned char>> takeSent() {
    std::vector<std::vector<unsigned char>> bytes;
    for (const sim::SentMidiMessage& message : reaper.sentMidi(tessaron_test::controller)) {
      bytes.push_back(message.bytes);
    }
    reaper.clearSentMidi();
    return bytes;
  }

  // The number of dropped reports that each of the console's drop lines gives.
  std::vector<long> droppedOnConsole() {
    const std::string text = reaper.consoleText();
    const std::string head =
        "REAPER reported more changes on other threads than the control surface could keep until its next tick: ";
    const std::string tail = " dropped; REAPER's state was read again.\n";
    std::vector<long> numbers;
    for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + head.size())) {
      const std::size_t number = at + head.size();
      const std::size_t end = text.find(tail, number);
      numbers.push_back(end == std::string::npos ? -1 : std::stol(text.substr(number, end - number)));
    }
    return numbers;
  }
};

TEST_F(FeedbackAfterDroppedReportsThreadedTest,
       AFollowedParameterWhoseReportWasDroppedSendsReapersValueAndTheConsoleSaysSoOnce) {
  constexpr int reportsPerFlood = 100000;
  constexpr int followed = 1;
  Tessaron& instance = plugin(addInstance(track));
  const int synth = reaper.addFx(track, "ReaSynth (Cockos)");
  ASSERT_EQ(synth, 1);
  ASSERT_TRUE(instance.loadState(tessaron::parseStateText(
      R"({"feedbackDeviceId":"5","sendFeedbackOnlyIfArmed":false,"mappings":[{"source":{"type":0,"channel":0,)"
      R"("number":7},"feedbackIsEnabled":true,"target":{"type":1,"fxIndex":1,"paramIndex":1}}]})")))
      << reaper.consoleText();
  ASSERT_EQ(instance.mappings().front()->mode.get()->getType(), tessaron::ModeType::Absolute);
  reaper.touchFxParameter(track, synth, followed, 0.0);
  letFeedbackLeave();
  ASSERT_EQ(takeSent(), (std::vector<std::vector<unsigned char>>{{0xB0, 7, 0}}));
  HelperControlSurface& surface = HelperControlSurface::instance();
  AudioThreadAudit audit;

  for (const float value : {1.0f, 0.0f}) {
    SCOPED_TRACE(value);
    // REAPER's value changes, and no surface is told: nothing to send yet.
    setFxParameterSilently(track, synth, followed, value);
    letFeedbackLeave();
    ASSERT_TRUE(takeSent().empty());

    // Distinct parameters: ReaSynth's after the followed one (up to the 65,536 a report can name), then those of an
    // FX number past the chain's end, and the followed one last, when the table is full. Each report says 0.5: what
    // the controller must get is REAPER's value.
    reportOnAnotherThread([&] {
      const rt::AudioThreadScope audioThread;
      double reported = 0.5;
      for (int n = followed + 1; n < followed + reportsPerFlood; ++n) {
        int combined = ((synth + n / 0x10000) << 16) | (n % 0x10000);
        surface.Extended(CSURF_EXT_SETFXPARAM, track, &combined, &reported);
      }
      int combined = (synth << 16) | followed;
      surface.Extended(CSURF_EXT_SETFXPARAM, track, &combined, &reported);
    });
    letFeedbackLeave();

    const unsigned char expected = value == 1.0f ? 127 : 0;
    EXPECT_EQ(takeSent(), (std::vector<std::vector<unsigned char>>{{0xB0, 7, expected}}));
  }

  if (AudioThreadAudit::countsAllocations()) {
    EXPECT_EQ(audit.allocations(), 0) << audit.summary();
    EXPECT_EQ(audit.frees(), 0) << audit.summary();
  }
  EXPECT_EQ(audit.locks(), 0) << audit.summary();
  // Once per surface, with the first overflow's count.
  const std::vector<long> dropped = droppedOnConsole();
  ASSERT_EQ(dropped.size(), 1u) << reaper.consoleText();
  EXPECT_GT(dropped[0], 0);
  EXPECT_LE(dropped[0], reportsPerFlood - static_cast<long>(kestrum::PendingReports::capacity));
}

}  // namespace reports_from_other_threads
