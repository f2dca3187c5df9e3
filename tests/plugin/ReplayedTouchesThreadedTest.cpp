// Which reports that an older REAPER makes on another thread the plug-in takes for the user's touch once the main
// thread's tick has replayed them. REAPER's last-touched notice belongs to the parameter report that the same thread
// makes next: no tick, no other thread's report and no change made on the main thread in between takes it, and a
// report dropped for want of room loses it. An FX's enabled state reported before the main thread handled a change of
// the FX layout is no touch, so no mapping learns a target from it. The reports come from threads that stay alive
// between them, as REAPER's workers do (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <picojson.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>

#include "kestrum/Fx.h"
#include "kestrum/FxEnable.h"
#include "kestrum/FxParameter.h"
#include "kestrum/HelperControlSurface.h"
#include "kestrum/PendingReports.h"
#include "kestrum/TrackVolume.h"
#include "platform/reaper/reaper.h"
#include "sim/Host.h"
#include "tessaron/model/AbsoluteMode.h"
#include "tessaron/model/CCValueSource.h"
#include "tessaron/targets/TargetType.h"
#include "tests/plugin/PluginInReaper.h"
#include "tests/support/threads/ReportingThread.h"

// Named, not anonymous: a batched build compiles this file with others.
namespace replayed_touches {

using kestrum::HelperControlSurface;
using kestrum::Parameter;
using tessaron::Mapping;
using tessaron::Target;
using tessaron::TargetType;
using tessaron::Tessaron;
using tessaron_test::ReportingThread;

// Changes REAPER's value without telling any surface: REAPER's report of it comes from another thread.
void setFxEnabledSilently(MediaTrack* track, int fx, bool enabled) {
  sim::Host::instance().track(track, "setFxEnabledSilently")->normalFx.fx.at(static_cast<std::size_t>(fx)).enabled =
      enabled;
}

// REAPER's reports as it makes them when its user touches an FX parameter: the notice naming the FX, then the
// parameter's change. Any thread.
void reportLastTouchedFx(HelperControlSurface& surface, MediaTrack* track, int fx) {
  int fxNumber = fx;
  surface.Extended(CSURF_EXT_SETLASTTOUCHEDFX, track, nullptr, &fxNumber);
}

void reportFxParameter(HelperControlSurface& surface, MediaTrack* track, int fx, int parameter, double value) {
  int combined = (fx << 16) | parameter;
  surface.Extended(CSURF_EXT_SETFXPARAM, track, &combined, &value);
}

// Keys: ReaSynth, then the instance. Bass: ReaSynth, phaser. Drums: nothing. The instance has a mapping that learns
// its target, so that a touch shows at once: the mapping learns it.
class ReplayedTouches : public PluginInReaper {
 protected:
  void SetUp() override {
    PluginInReaper::SetUp();
    keys = reaper.addTrack("Keys");
    bass = reaper.addTrack("Bass");
    drums = reaper.addTrack("Drums");
    ASSERT_EQ(reaper.addFx(keys, "ReaSynth (Cockos)"), 0);
    ASSERT_EQ(reaper.addFx(bass, "ReaSynth (Cockos)"), 0);
    ASSERT_EQ(reaper.addFx(bass, "phaser"), 1);
    effect = addInstance(keys);
    ASSERT_TRUE(tickUntilItFindsItsTrack(effect));
    surface = &HelperControlSurface::instance();
    learning = instance().mappingList().addMapping();
  }

  Tessaron& instance() { return plugin(effect); }
  kestrum::Track track(MediaTrack* mediaTrack) { return kestrum::Track(mediaTrack, reaper.currentProject()); }

  // The user's touch that REAPER reports on `user`: Bass's ReaSynth, parameter 3.
  void noticeOfTheUsersTouch() {
    user.run([this] { reportLastTouchedFx(*surface, bass, 0); });
  }
  void reportOfTheUsersTouch() {
    setFxParameterSilently(bass, 0, 3, 0.7f);
    user.run([this] { reportFxParameter(*surface, bass, 0, 3, 0.7); });
  }
  bool isTheUsersTouch(const std::unique_ptr<Parameter>& parameter) {
    return parameter != nullptr && *parameter == kestrum::FxParameter(kestrum::Fx(track(bass), 0, false), 3);
  }

  // Whether `learning` still waits for a touch, its target as it was.
  bool learnedNothing(const Target* before) {
    return instance().mappingList().mappingBeingTargetLearned.get() == learning &&
           learning->target.get().get() == before;
  }

  // What the mapping learned its target from, or null.
  std::unique_ptr<Parameter> learnedTarget() {
    const Target* target = learning->target.get().get();
    return target != nullptr ? target->createParameter() : nullptr;
  }

  // Runs the learn action; gives the parameter of the mapping it learns a source for (the last touched one), or null.
  std::unique_ptr<Parameter> learnedByTheAction() {
    const int command = NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget");
    EXPECT_NE(command, 0);
    reaper.runAction(command);
    const std::shared_ptr<Mapping> mapping = instance().mappingList().mappingBeingSourceLearned.get();
    return mapping ? mapping->target.get()->createParameter() : nullptr;
  }

  MediaTrack* keys = nullptr;
  MediaTrack* bass = nullptr;
  MediaTrack* drums = nullptr;
  AEffect* effect = nullptr;
  // Taken on the main thread, used on the reporting threads as REAPER does.
  HelperControlSurface* surface = nullptr;
  std::shared_ptr<Mapping> learning;
  // The thread on which REAPER reports the user's touch, and another one alive beside it.
  ReportingThread user;
  ReportingThread other;
};

// --- A notice and its parameter's report, split by a tick ---

class SplitLastTouchedNoticeThreadedTest;

struct UntouchedChange {
  const char* name;
  // Between the notice and its parameter's report: the tick after the notice, and an FX parameter changed that
  // nobody touched, each where it would take a notice left pending on the main thread by that tick. (A notice waits
  // for its report through one tick: REAPER makes the two back to back.)
  std::function<void(SplitLastTouchedNoticeThreadedTest&)> change;
};

void PrintTo(const UntouchedChange& c, std::ostream* out) { *out << c.name; }

class SplitLastTouchedNoticeThreadedTest : public ReplayedTouches,
                                           public testing::WithParamInterface<UntouchedChange> {
 protected:
  void SetUp() override {
    ReplayedTouches::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    // A fader mapping of the instance's own: CC 7 moves Keys's ReaSynth, parameter 0.
    fader = instance().mappingList().addMapping();
    fader->source.set(
        std::make_unique<tessaron::CCValueSource>(instance(), 0, 7, tessaron::SourceCharacter::KnobOrFader, false));
    fader->mode.set(std::make_unique<tessaron::AbsoluteMode>());
    const std::string json = R"({"target": {"type": )" + std::to_string(static_cast<int>(TargetType::FxParameter)) +
                             R"(, "trackGUID": ")" + track(keys).guid() + R"(", "fxIndex": 0, "paramIndex": 0}})";
    picojson::value value;
    ASSERT_EQ(picojson::parse(value, json), "");
    fader->updateFromJson(value.get<picojson::object>());
    ASSERT_EQ(fader->target.get()->getType(), TargetType::FxParameter);
  }

 public:
  // Keys's ReaSynth, parameter 1, reported by a thread alive beside the user's.
  void anotherThreadsReport() {
    reaper.runMainLoopCycle();
    setFxParameterSilently(keys, 0, 1, 0.4f);
    other.run([this] { reportFxParameter(*surface, keys, 0, 1, 0.4); });
  }

  // REAPER reports an API call's change on the main thread, without a notice.
  void anApiCallOnTheMainThread() {
    reaper.runMainLoopCycle();
    TrackFX_SetParamNormalized(keys, 0, 2, 0.3);
  }

  // The fader moves up: the instance sets Keys's ReaSynth, parameter 0, on the main thread, in the tick (after the
  // tick has replayed the reports).
  void theInstancesOwnFader() {
    const double before = TrackFX_GetParamNormalized(keys, 0, 0);
    host.sendMidi(effect, {0xB0, 7, 100});
    host.runAudioBlock();
    reaper.runMainLoopCycle();
    ASSERT_NE(TrackFX_GetParamNormalized(keys, 0, 0), before) << "the fader did not reach REAPER";
  }

 protected:
  std::shared_ptr<Mapping> fader;
};

TEST_P(SplitLastTouchedNoticeThreadedTest, TheNoticeWaitsForItsOwnThreadsParameterReport) {
  const Target* before = learning->target.get().get();
  instance().toggleLearnTarget(learning);

  noticeOfTheUsersTouch();
  GetParam().change(*this);
  EXPECT_TRUE(learnedNothing(before)) << "a change nobody touched took the user's notice";

  reportOfTheUsersTouch();
  reaper.runMainLoopCycle();

  // The user's touch: the mapping learns it, and the learn action learns a source for it (not for the fader's
  // parameter, which the instance moved itself).
  EXPECT_TRUE(isTheUsersTouch(learnedTarget())) << "the user's touch was not learned as the target";
  const std::unique_ptr<Parameter> lastTouched = learnedByTheAction();
  EXPECT_TRUE(isTheUsersTouch(lastTouched)) << "the last touched parameter is another one";
  EXPECT_NE(instance().mappingList().mappingBeingSourceLearned.get().get(), fader.get())
      << "the learn action armed the fader's mapping";
}

INSTANTIATE_TEST_SUITE_P(
    NobodyTouched, SplitLastTouchedNoticeThreadedTest,
    testing::Values(UntouchedChange{"AnotherThreadsReport", &SplitLastTouchedNoticeThreadedTest::anotherThreadsReport},
                    UntouchedChange{"AnApiCallOnTheMainThread",
                                    &SplitLastTouchedNoticeThreadedTest::anApiCallOnTheMainThread},
                    UntouchedChange{"TheInstancesOwnFader", &SplitLastTouchedNoticeThreadedTest::theInstancesOwnFader}),
    [](const testing::TestParamInfo<UntouchedChange>& info) { return std::string(info.param.name); });

// --- A notice whose parameter's report was dropped ---

class LastTouchedAfterOverflowThreadedTest : public ReplayedTouches {};

TEST_F(LastTouchedAfterOverflowThreadedTest, StaysTheOlderTouchAndNoUntouchedChangeTakesTheNotice) {
  reaper.setTrackVolume(drums, 0.5);  // the user's touch before
  const Target* before = learning->target.get().get();
  instance().toggleLearnTarget(learning);

  noticeOfTheUsersTouch();
  // Another thread fills the table: parameters of an FX number past the end of Bass's chain, one report each.
  other.run([this] {
    for (std::size_t n = 0; n < kestrum::PendingReports::capacity; ++n) {
      reportFxParameter(*surface, bass, 2, static_cast<int>(n), 0.5);
    }
  });
  reportOfTheUsersTouch();  // no room: dropped, and its notice with it
  reaper.runMainLoopCycle();
  ASSERT_NE(reaper.consoleText().find("dropped; REAPER's state was read again"), std::string::npos)
      << "the table did not overflow: " << reaper.consoleText();

  // Changes nobody touched, made next: an API call on the main thread, then one on the user's thread (its notice went
  // with the report that was dropped).
  TrackFX_SetParamNormalized(keys, 0, 2, 0.3);
  reaper.runMainLoopCycle();
  EXPECT_TRUE(learnedNothing(before)) << "the main thread's change was taken for a touch";
  setFxParameterSilently(keys, 0, 1, 0.4f);
  user.run([this] { reportFxParameter(*surface, keys, 0, 1, 0.4); });
  reaper.runMainLoopCycle();
  EXPECT_TRUE(learnedNothing(before)) << "the user's thread's next change was taken for a touch";

  const std::unique_ptr<Parameter> lastTouched = learnedByTheAction();
  ASSERT_NE(lastTouched, nullptr);
  EXPECT_TRUE(*lastTouched == kestrum::TrackVolume(track(drums))) << "the last touched parameter is another one";
}

// --- An FX's enabled state, learned as a target ---

class FxEnableLearnedFromAReplayThreadedTest;

struct EnabledStateReport {
  const char* name;
  // REAPER disables Bass's ReaSynth (FX 0) and reports it, before the tick.
  std::function<void(FxEnableLearnedFromAReplayThreadedTest&)> report;
  bool learnsReaSynth;
};

void PrintTo(const EnabledStateReport& c, std::ostream* out) { *out << c.name; }

class FxEnableLearnedFromAReplayThreadedTest : public ReplayedTouches,
                                               public testing::WithParamInterface<EnabledStateReport> {
 public:
  void reportedOnAnotherThread() {
    setFxEnabledSilently(bass, 0, false);
    other.run([this] {
      int fx = 0;
      surface->Extended(CSURF_EXT_SETFXENABLED, bass, &fx, nullptr);
    });
  }

  // The replay's FX 0 is the phaser by then, and nothing tells which of the two the report named.
  void reportedOnAnotherThreadThenReaSynthMovedLast() {
    reportedOnAnotherThread();
    reaper.moveFx(bass, 0, 1);
  }

  // REAPER's own report of the user's change.
  void reportedOnTheMainThread() { reaper.setFxEnabled(bass, 0, false); }
};

TEST_P(FxEnableLearnedFromAReplayThreadedTest, IsLearnedOnlyFromATouch) {
  const kestrum::Fx reaSynth(track(bass), kestrum::Fx(track(bass), 0, false).guidAtIndex(), 0, false);
  const Target* before = learning->target.get().get();
  instance().toggleLearnTarget(learning);

  GetParam().report(*this);
  reaper.runMainLoopCycle();

  if (!GetParam().learnsReaSynth) {
    EXPECT_TRUE(learnedNothing(before)) << "learned from a change that is no touch";
    return;
  }
  EXPECT_EQ(instance().mappingList().mappingBeingTargetLearned.get().get(), nullptr);
  ASSERT_EQ(learning->target.get()->getType(), TargetType::FxEnable);
  const std::unique_ptr<Parameter> learned = learnedTarget();
  ASSERT_NE(learned, nullptr);
  EXPECT_TRUE(*learned == kestrum::FxEnable(reaSynth));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, FxEnableLearnedFromAReplayThreadedTest,
    testing::Values(
        EnabledStateReport{"OnAnotherThread", &FxEnableLearnedFromAReplayThreadedTest::reportedOnAnotherThread, true},
        EnabledStateReport{"OnAnotherThreadThenReaSynthMovedLast",
                           &FxEnableLearnedFromAReplayThreadedTest::reportedOnAnotherThreadThenReaSynthMovedLast,
                           false},
        EnabledStateReport{"OnTheMainThread", &FxEnableLearnedFromAReplayThreadedTest::reportedOnTheMainThread, true}),
    [](const testing::TestParamInfo<EnabledStateReport>& info) { return std::string(info.param.name); });

}  // namespace replayed_touches
