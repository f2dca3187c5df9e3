// REAPERs before 6.52 report a change on the thread that made it (an FX parameter set by another extension's worker,
// or by a plug-in while a project renders). Such a report reaches the wrapper's subscribers on the main thread, in
// the next tick, before that tick's mainLoopTick, with REAPER's values of that moment; a report that may name another
// thing by then is no touch; recording it costs the reporting thread no allocation, free or lock; a flood beyond the
// table's room makes the tick read REAPER's state again; and the surface is never freed under a thread inside one of
// its entries.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "kestrum/SurfaceEntries.h"
#include "platform/realtime/AudioThread.h"
#include "tests/kestrum/OtherThreadReports.h"
#include "tests/support/realtime/AudioThreadAudit.h"

namespace kestrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Step = std::function<void(OtherThreadReports&)>;

struct ReportCase {
  const char* name;
  // On the main thread, before the report (a change REAPER tells no surface about, unless the log has not begun).
  Step before;
  // On another thread.
  Step report;
  // On the main thread after the report and before the tick, telling no surface; may be empty.
  Step after;
  // The tick's events, before its mainLoopTick.
  std::vector<std::string> expected;
  // On the main thread after the tick: REAPER's own report of the value it holds, which the cache knows by then;
  // may be empty.
  Step reportAgainOnTheMainThread = {};
  // Whether the report names Bass.
  bool namesBass = true;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ReportCase>& reportCases() {
  using T = OtherThreadReports;
  static const std::vector<ReportCase> cases = {
      {"Volume", [](T& t) { setSilently(t.bass, "D_VOL", 0.5); },
       [](T& t) { t.reporting->SetSurfaceVolume(t.bass, 0.5); }, [](T& t) { setSilently(t.bass, "D_VOL", 0.25); },
       {"trackVolumeChanged Bass", "trackVolumeTouched Bass"},
       [](T& t) { t.surface().SetSurfaceVolume(t.bass, 0.25); }},
      {"Pan", [](T& t) { setSilently(t.bass, "D_PAN", 0.5); }, [](T& t) { t.reporting->SetSurfacePan(t.bass, 0.5); },
       [](T& t) { setSilently(t.bass, "D_PAN", -0.25); }, {"trackPanChanged Bass", "trackPanTouched Bass"},
       [](T& t) { t.surface().SetSurfacePan(t.bass, -0.25); }},
      {"Mute", [](T& t) { setSilently(t.bass, "B_MUTE", 1); }, [](T& t) { t.reporting->SetSurfaceMute(t.bass, true); },
       {}, {"trackMuteChanged Bass", "trackMuteTouched Bass"}, [](T& t) { t.surface().SetSurfaceMute(t.bass, true); }},
      {"MuteUndoneBeforeTheTick", [](T& t) { setSilently(t.bass, "B_MUTE", 1); },
       [](T& t) { t.reporting->SetSurfaceMute(t.bass, true); }, [](T& t) { setSilently(t.bass, "B_MUTE", 0); }, {},
       [](T& t) { t.surface().SetSurfaceMute(t.bass, false); }},
      {"Solo", [](T& t) { setSilently(t.bass, "I_SOLO", 1); }, [](T& t) { t.reporting->SetSurfaceSolo(t.bass, true); },
       {}, {"trackSoloChanged Bass", "trackSoloTouched Bass"}, [](T& t) { t.surface().SetSurfaceSolo(t.bass, true); }},
      {"Arm", [](T& t) { setSilently(t.bass, "I_RECARM", 1); },
       [](T& t) { t.reporting->SetSurfaceRecArm(t.bass, true); }, {}, {"trackArmChanged Bass", "trackArmTouched Bass"},
       [](T& t) { t.surface().SetSurfaceRecArm(t.bass, true); }},
      {"Selection", [](T& t) { setSilently(t.bass, "I_SELECTED", 1); },
       [](T& t) { t.reporting->SetSurfaceSelected(t.bass, true); }, {},
       {"trackSelectedChanged Bass", "trackSelectedTouched Bass"},
       [](T& t) { t.surface().SetSurfaceSelected(t.bass, true); }},
      {"Title", {}, [](T& t) { t.reporting->SetTrackTitle(t.bass, "Bass"); }, {}, {"trackNameChanged Bass"}},
      // The track inserted has no name. The replay rescans and leaves no title pending, so the titles REAPER
      // announced after the change on that thread are replayed as names.
      {"TrackList",
       [](T& t) {
         InsertTrackAtIndex(3, true);
         t.noteAnnouncedTracks();
       },
       [](T& t) { t.trackList(); }, {},
       {"trackAdded ", "trackNameChanged MASTER", "trackNameChanged Bass", "trackNameChanged Drums",
        "trackNameChanged Keys", "trackNameChanged "},
       {}, false},
      {"InputMonitoring",
       [](T& t) {
         setSilently(t.bass, "I_RECMON", 2);
         setSilently(t.bass, "I_RECINPUT", 4096 + (5 << 5));
       },
       [](T& t) {
         int mode = 2;
         t.extended(CSURF_EXT_SETINPUTMONITOR, t.bass, &mode, nullptr);
       },
       [](T& t) { setSilently(t.bass, "I_RECMON", 0); }, {"trackInputMonitoringChanged Bass", "trackInputChanged Bass"},
       [](T& t) {
         int mode = 0;
         t.surface().Extended(CSURF_EXT_SETINPUTMONITOR, t.bass, &mode, nullptr);
       }},
      {"SendVolume",
       [](T& t) {
         double volume = 0.5;
         GetSetTrackSendInfo(t.bass, 0, 0, "D_VOL", &volume);
       },
       [](T& t) {
         int send = 0;
         double volume = 0.5;
         t.extended(CSURF_EXT_SETSENDVOLUME, t.bass, &send, &volume);
       },
       // REAPER renumbers sends without telling any surface: the replay cannot tell that the index still names that
       // send, so it is no touch.
       {}, {"trackSendVolumeChanged Bass"}},
      {"SendPan",
       [](T& t) {
         double pan = 0.5;
         GetSetTrackSendInfo(t.bass, 0, 0, "D_PAN", &pan);
       },
       [](T& t) {
         int send = 0;
         double pan = 0.5;
         t.extended(CSURF_EXT_SETSENDPAN, t.bass, &send, &pan);
       },
       {}, {"trackSendPanChanged Bass"}},
      {"FxEnabled", [](T& t) { TrackFX_SetEnabled(t.bass, 1, false); },
       [](T& t) {
         int fx = 1;
         t.extended(CSURF_EXT_SETFXENABLED, t.bass, &fx, nullptr);
       },
       {}, {"fxEnabledChanged JS: phaser", "fxEnabledTouched JS: phaser"}},
      {"FxParameter", [](T& t) { TrackFX_SetParamNormalized(t.bass, 2, 1, 0.5); },
       [](T& t) { t.fxParameter(CSURF_EXT_SETFXPARAM, t.bass, 2, 1, 0.5); }, {},
       {"fxParameterValueChanged VST: Stand-in Test FX #1"}},
      {"InputFxParameter", [](T& t) { TrackFX_SetParamNormalized(t.bass, inputFx + 1, 3, 0.5); },
       [](T& t) { t.fxParameter(CSURF_EXT_SETFXPARAM_RECFX, t.bass, 1, 3, 0.5); }, {},
       {"fxParameterValueChanged JS: phaser #3"}},
      {"Tempo", [](T&) { SetCurrentBPM(nullptr, 100, false); },
       [](T& t) {
         double bpm = 100;
         t.extended(CSURF_EXT_SETBPMANDPLAYRATE, &bpm, nullptr, nullptr);
       },
       {}, {"masterTempoChanged", "masterTempoTouched"}, {}, false},
      {"PlayRate", [](T&) { CSurf_OnPlayRateChange(1.5); },
       [](T& t) {
         double rate = 1.5;
         t.extended(CSURF_EXT_SETBPMANDPLAYRATE, nullptr, &rate, nullptr);
       },
       {}, {"masterPlayrateChanged", "masterPlayrateTouched"}, {}, false},
      {"TempoThenPlayRate", {},
       [](T& t) {
         double bpm = 90;
         double rate = 0.5;
         t.extended(CSURF_EXT_SETBPMANDPLAYRATE, &bpm, nullptr, nullptr);
         t.extended(CSURF_EXT_SETBPMANDPLAYRATE, nullptr, &rate, nullptr);
       },
       {}, {"masterTempoChanged", "masterTempoTouched", "masterPlayrateChanged", "masterPlayrateTouched"}, {}, false},
      {"LastTouchedThenFxParameter", {},
       [](T& t) {
         int item = -1;
         int fx = 0;
         t.extended(CSURF_EXT_SETLASTTOUCHEDFX, t.bass, &item, &fx);
         t.fxParameter(CSURF_EXT_SETFXPARAM, t.bass, 0, 5, 0.5);
       },
       {}, {"fxParameterValueChanged VSTi: ReaSynth (Cockos) #5", "fxParameterTouched VSTi: ReaSynth (Cockos) #5"}},
      // Focusing an FX or opening its window checks the track's chains as well: unchanged, they count as reordered.
      {"FocusedFx", {},
       [](T& t) {
         int item = -1;
         int fx = inputFx;
         t.extended(CSURF_EXT_SETFOCUSEDFX, t.bass, &item, &fx);
       },
       {}, {"fxReordered Bass", "fxFocused VST: ReaControlMIDI (Cockos)"}},
      {"FocusLeftEveryFx", {}, [](T& t) { t.extended(CSURF_EXT_SETFOCUSEDFX, nullptr, nullptr, nullptr); }, {},
       {"fxFocused none"}, {}, false},
      {"FxWindowOpenedThenClosed", {},
       [](T& t) {
         int fx = 0;
         t.extended(CSURF_EXT_SETFXOPEN, t.bass, &fx, reinterpret_cast<void*>(1));
         t.extended(CSURF_EXT_SETFXOPEN, t.bass, &fx, nullptr);
       },
       {},
       {"fxReordered Bass", "fxOpened VSTi: ReaSynth (Cockos)", "fxReordered Bass",
        "fxClosed VSTi: ReaSynth (Cockos)"}},
      {"NormalFxChain", [](T& t) { t.reaper.removeFx(t.bass, 2, false); },
       [](T& t) { t.extended(CSURF_EXT_SETFXCHANGE, t.bass, nullptr, nullptr); }, {}, {"fxRemoved gone"}},
      {"InputFxChain", [](T& t) { t.reaper.removeFx(t.bass, inputFx + 1, false); },
       [](T& t) { t.extended(CSURF_EXT_SETFXCHANGE, t.bass, reinterpret_cast<void*>(1), nullptr); }, {},
       {"fxRemoved gone"}},
      // Merged, the two reports check both chains.
      {"BothFxChains",
       [](T& t) {
         t.reaper.removeFx(t.bass, 2, false);
         t.reaper.removeFx(t.bass, inputFx + 1, false);
       },
       [](T& t) {
         t.extended(CSURF_EXT_SETFXCHANGE, t.bass, nullptr, nullptr);
         t.extended(CSURF_EXT_SETFXCHANGE, t.bass, reinterpret_cast<void*>(1), nullptr);
       },
       {}, {"fxRemoved gone", "fxRemoved gone"}},
  };
  return cases;
}

class ReportsFromOtherThreadsThreadedTest : public OtherThreadReports,
                                            public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportsFromOtherThreadsThreadedTest, reachTheSubscribersOnTheMainThreadInTheNextTickWithReapersValueOfThen) {
  const ReportCase& c = GetParam();
  if (c.before) {
    c.before(*this);
  }
  followEveryEvent();
  reaper.clearCallLog();

  onAnotherThread([&] { c.report(*this); });
  if (c.after) {
    c.after(*this);
  }
  EXPECT_THAT(log.take(), IsEmpty());

  reaper.runMainLoopCycle();
  std::vector<std::string> expected = c.expected;
  expected.push_back("mainLoopTick");
  EXPECT_EQ(expected, log.take());
  EXPECT_EQ(0, eventsOffTheMainThread.load());
  EXPECT_EQ(0, reaperCallsOffTheMainThread());
  EXPECT_EQ(0, nonZeroAnswers.load());
  // The titles after a track-list change were counted off; nothing waits for more.
  EXPECT_FALSE(surface().isPropagatingTrackSetChanges());
  if (c.reportAgainOnTheMainThread) {
    c.reportAgainOnTheMainThread(*this);
    EXPECT_THAT(log.take(), IsEmpty()) << "the cache did not take REAPER's newest value";
  }
  // Taken once: the next tick replays nothing.
  reaper.runMainLoopCycle();
  EXPECT_THAT(log.take(), ElementsAre("mainLoopTick"));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReportsFromOtherThreadsThreadedTest, ::testing::ValuesIn(reportCases()),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// A report recorded before the main thread handled an FX layout change (FX added, removed or moved, a track removed, a
// project switched) may name another FX by its number, or a new track by a reused handle.
class StaleReportsThreadedTest : public OtherThreadReports {};

TEST_F(StaleReportsThreadedTest, aReportMadeBeforeAnFxLayoutChangeIsReplayedAsAChangeNeverAsATouch) {
  using T = OtherThreadReports;
  const struct {
    const char* name;
    Step report;
    Step layoutChange;
    std::vector<std::string> expected;
  } cases[] = {
      // Normal chain at first: ReaSynth, phaser, Stand-in Test FX.
      {"an FX enabled, the FX moved",
       [](T& t) {
         int fx = 0;
         t.extended(CSURF_EXT_SETFXENABLED, t.bass, &fx, nullptr);
       },
       [](T& t) { t.reaper.moveFx(t.bass, 0, 2); }, {"fxEnabledChanged JS: phaser"}},
      // phaser, Stand-in Test FX, ReaSynth.
      {"the last touched parameter, its FX gone",
       [](T& t) {
         int item = -1;
         int fx = 2;
         t.extended(CSURF_EXT_SETLASTTOUCHEDFX, t.bass, &item, &fx);
         t.fxParameter(CSURF_EXT_SETFXPARAM, t.bass, 2, 3, 0.5);
       },
       [](T& t) { t.reaper.removeFx(t.bass, 0); }, {}},
      // Stand-in Test FX, ReaSynth.
      {"the last touched parameter, another FX at its number",
       [](T& t) {
         int item = -1;
         int fx = 0;
         t.extended(CSURF_EXT_SETLASTTOUCHEDFX, t.bass, &item, &fx);
         t.fxParameter(CSURF_EXT_SETFXPARAM, t.bass, 0, 3, 0.5);
       },
       [](T& t) { t.reaper.removeFx(t.bass, 0); }, {"fxParameterValueChanged VSTi: ReaSynth (Cockos) #3"}},
      {"a volume, another track removed",
       [](T& t) {
         setSilently(t.bass, "D_VOL", 0.5);
         t.reporting->SetSurfaceVolume(t.bass, 0.5);
       },
       [](T& t) { t.reaper.removeTrack(t.keys); }, {"trackVolumeChanged Bass"}},
      {"a send's pan, an input FX removed",
       [](T& t) {
         int send = 0;
         double pan = 0.5;
         t.extended(CSURF_EXT_SETSENDPAN, t.bass, &send, &pan);
       },
       [](T& t) { t.reaper.removeFx(t.bass, inputFx); }, {"trackSendPanChanged Bass"}},
      // Tempo names no track: nothing it names can have changed.
      {"the tempo, an FX removed",
       [](T& t) {
         double bpm = 100;
         t.extended(CSURF_EXT_SETBPMANDPLAYRATE, &bpm, nullptr, nullptr);
       },
       [](T& t) { t.reaper.removeFx(t.bass, 0); }, {"masterTempoChanged", "masterTempoTouched", "parameterTouched"}},
  };
  followEveryEvent();
  followParameterTouches();
  for (const auto& c : cases) {
    onAnotherThread([&] { c.report(*this); });
    c.layoutChange(*this);
    log.take();

    reaper.runMainLoopCycle();
    std::vector<std::string> expected = c.expected;
    expected.push_back("mainLoopTick");
    EXPECT_EQ(expected, log.take()) << c.name;

    // A later change of a parameter that nobody touched is no touch either.
    TrackFX_SetParamNormalized(bass, inputFx, 0, 0.25);
    for (const std::string& entry : log.take()) {
      EXPECT_EQ(std::string::npos, entry.find("ouched")) << c.name << ": " << entry;
    }
  }
}

TEST_F(StaleReportsThreadedTest, aReportOfATrackRemovedBeforeTheTickEmitsNothing) {
  followEveryEvent();
  followParameterTouches();
  for (const ReportCase& c : reportCases()) {
    if (!c.namesBass) {
      continue;
    }
    if (c.before) {
      c.before(*this);
    }
    onAnotherThread([&] { c.report(*this); });
    reaper.removeTrack(bass);
    log.take();
    reaper.clearCallLog();

    reaper.runMainLoopCycle();
    EXPECT_THAT(log.take(), ElementsAre("mainLoopTick")) << c.name;
    EXPECT_THAT(reaper.misuses(), IsEmpty()) << c.name;

    bass = reaper.insertTrack(0, "Bass");
    equipBass();
    log.take();
  }
}

TEST_F(StaleReportsThreadedTest, aReportOfATrackWhoseHandleANewTrackReusedIsNoTouch) {
  reaper.setPointerReuse(true);
  setSilently(bass, "D_VOL", 0.5);
  onAnotherThread([&] { reporting->SetSurfaceVolume(bass, 0.5); });
  reaper.removeTrack(bass);
  MediaTrack* reused = reaper.addTrack("New bass");
  ASSERT_EQ(bass, reused);
  setSilently(reused, "D_VOL", 0.75);
  followEveryEvent();
  followParameterTouches();

  reaper.runMainLoopCycle();
  EXPECT_THAT(log.take(), ElementsAre("trackVolumeChanged New bass", "mainLoopTick"));
}

// What the reporting thread does: a thread that must not wait or allocate (a render thread) may be the one.
class RecordingOffTheMainThreadThreadedTest : public OtherThreadReports {
 protected:
  static void expectNothingOnTheAudioThread(const AudioThreadAudit& audit) {
    EXPECT_EQ(0, audit.locks()) << audit.summary();
    if (AudioThreadAudit::countsAllocations()) {
      EXPECT_EQ(0, audit.allocations()) << audit.summary();
      EXPECT_EQ(0, audit.frees()) << audit.summary();
    }
  }

  // Distinct FX parameter reports of Keys, which has no FX: each one a key of its own, none of them replayed into
  // an event.
  void reportDistinctFxParameters(int first, int count) {
    onAnotherThread([&] {
      const rt::AudioThreadScope audioThread;
      for (int combined = first; combined < first + count; ++combined) {
        fxParameter(CSURF_EXT_SETFXPARAM, keys, combined >> 16, combined & 0xFFFF, 0.5);
      }
    });
  }

  int countOf(const std::vector<std::string>& entries, const std::string& wanted) {
    return static_cast<int>(std::count(entries.begin(), entries.end(), wanted));
  }

  int countConsoleLines(const std::string& wanted) {
    const std::vector<std::string> messages = reaper.consoleMessages();
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
      return message.find(wanted) != std::string::npos;
    }));
  }
};

TEST_F(RecordingOffTheMainThreadThreadedTest, tenThousandReportsOfEachKindNeitherAllocateNorFreeNorLock) {
  followEveryEvent();
  {
    const AudioThreadAudit audit;
    onAnotherThread([&] {
      const rt::AudioThreadScope audioThread;
      for (const ReportCase& c : reportCases()) {
        for (int i = 0; i < 10000; ++i) {
          c.report(*this);
        }
      }
    });
    expectNothingOnTheAudioThread(audit);
  }
  EXPECT_EQ(0, nonZeroAnswers.load());

  // Each parameter reported 10,000 times is replayed once.
  reaper.runMainLoopCycle();
  const std::vector<std::string> entries = log.take();
  EXPECT_EQ(1, countOf(entries, "fxParameterValueChanged VST: Stand-in Test FX #1"));
  EXPECT_EQ(1, countOf(entries, "fxParameterValueChanged JS: phaser #3"));
  EXPECT_EQ(1, countOf(entries, "fxParameterValueChanged VSTi: ReaSynth (Cockos) #5"));
  EXPECT_EQ(0, eventsOffTheMainThread.load());
}

TEST_F(RecordingOffTheMainThreadThreadedTest, aFloodBeyondTheRoomIsDroppedAndTheTickReadsReapersStateAgain) {
  // What the dropped reports might have said, told to no surface: a volume, a new track.
  setSilently(keys, "D_VOL", 0.3);
  InsertTrackAtIndex(3, true);
  followEveryEvent();
  followParameterTouches();
  {
    const AudioThreadAudit audit;
    reportDistinctFxParameters(0, 100000);
    expectNothingOnTheAudioThread(audit);
  }
  EXPECT_THAT(log.take(), IsEmpty());

  reaper.runMainLoopCycle();
  std::vector<std::string> entries = log.take();
  EXPECT_EQ(1, countOf(entries, "reportsDropped"));
  EXPECT_EQ(1, countOf(entries, "trackAdded "));
  EXPECT_EQ(1, countOf(entries, "trackVolumeChanged Keys"));
  EXPECT_EQ(1, countOf(entries, "trackNameChanged Bass"));
  EXPECT_EQ(1, countOf(entries, "trackNameChanged MASTER"));
  for (const std::string& entry : entries) {
    EXPECT_EQ(std::string::npos, entry.find("ouched")) << entry;
  }
  const std::string dropLine = "REAPER reported more changes on other threads than the control surface could keep "
                               "until its next tick: ";
  EXPECT_EQ(1, countConsoleLines(dropLine + std::to_string(100000 - PendingReports::capacity) + " dropped"))
      << reaper.consoleText();
  EXPECT_FALSE(surface().isPropagatingTrackSetChanges());
  // The cache holds REAPER's values: REAPER's report of the volume it holds is nothing new.
  surface().SetSurfaceVolume(keys, 0.3);
  EXPECT_THAT(log.take(), IsEmpty());
  reaper.runMainLoopCycle();
  EXPECT_THAT(log.take(), ElementsAre("mainLoopTick"));

  // Overflowing again reads REAPER again, and says nothing more on the console.
  reportDistinctFxParameters(100000, 5000);
  reaper.runMainLoopCycle();
  EXPECT_EQ(1, countOf(log.take(), "reportsDropped"));
  EXPECT_EQ(1, countConsoleLines(dropLine)) << reaper.consoleText();
  EXPECT_EQ(0, eventsOffTheMainThread.load());
}

// The last instance closes while another thread is inside one of the surface's entries: the destruction waits for it,
// and a thread that stays inside a surface left allocated holds back no later surface's teardown.
class SurfaceTeardownThreadedTest : public OtherThreadReports {
 protected:
  void TearDown() override {
    SurfaceEntries::setWaitLimit(SurfaceEntries::defaultWaitLimit);
    OtherThreadReports::TearDown();
  }

  int leftAllocatedLines() {
    const std::string text = reaper.consoleText();
    const std::string line = "The control surface was left allocated: another thread stayed inside one of its entries.";
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      ++count;
    }
    return count;
  }
};

// A reporting thread held inside an entry, and the teardown's looks at it: what the hooks (plain functions) share
// with the test.
struct EntryHeldAtTeardown {
  // Long enough that only a fault reaches it.
  static constexpr std::chrono::seconds deadline{30};

  static std::mutex mutex;
  static std::condition_variable changed;
  static bool held;
  static bool letGoAtFirstLook;
  static bool letGo;
  static bool leaving;
  static int looks;
  static int looksAfterLetGo;
  static bool heldAtFirstLook;
  static std::thread::id lookingThread;

  static void reset(bool letGoAtTheFirstLook) {
    const std::lock_guard<std::mutex> lock(mutex);
    held = false;
    letGoAtFirstLook = letGoAtTheFirstLook;
    letGo = false;
    leaving = false;
    looks = 0;
    looksAfterLetGo = 0;
    heldAtFirstLook = false;
  }

  // insideEntry: holds the reporting thread until it is let go. Then it stays until the teardown has looked at it once
  // more (so a teardown that did not wait would end first), and leaves.
  static void holdUntilLetGo() {
    std::unique_lock<std::mutex> lock(mutex);
    held = true;
    changed.notify_all();
    changed.wait(lock, [] { return letGo; });
    changed.wait_for(lock, deadline, [] { return looksAfterLetGo > 0; });
    leaving = true;
  }

  // threadStillInside: the teardown found the thread inside.
  static void look() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (++looks == 1) {
      heldAtFirstLook = held && !leaving;
      lookingThread = std::this_thread::get_id();
    }
    if (letGo) {
      ++looksAfterLetGo;
    } else if (letGoAtFirstLook) {
      letGo = true;
    }
    changed.notify_all();
  }

  static bool waitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, deadline, [] { return held; });
  }

  static void letTheThreadGo() {
    const std::lock_guard<std::mutex> lock(mutex);
    letGo = true;
    looksAfterLetGo = std::max(looksAfterLetGo, 1);
    changed.notify_all();
  }
};

std::mutex EntryHeldAtTeardown::mutex;
std::condition_variable EntryHeldAtTeardown::changed;
bool EntryHeldAtTeardown::held = false;
bool EntryHeldAtTeardown::letGoAtFirstLook = false;
bool EntryHeldAtTeardown::letGo = false;
bool EntryHeldAtTeardown::leaving = false;
int EntryHeldAtTeardown::looks = 0;
int EntryHeldAtTeardown::looksAfterLetGo = 0;
bool EntryHeldAtTeardown::heldAtFirstLook = false;
std::thread::id EntryHeldAtTeardown::lookingThread;

TEST_F(SurfaceTeardownThreadedTest, theLastInstanceClosedWaitsForAThreadInsideAnEntryAndItsReportIsNeverReplayed) {
  // The thread leaves as soon as it is let go: the bound is never the race.
  SurfaceEntries::setWaitLimit(std::chrono::minutes(1));
  EntryHeldAtTeardown::reset(true);
  SurfaceEntries::setHooks(&EntryHeldAtTeardown::holdUntilLetGo, &EntryHeldAtTeardown::look);
  HelperControlSurface* going = reporting;
  MediaTrack* track = bass;
  setSilently(bass, "D_VOL", 0.5);
  std::thread reporter([going, track] { going->SetSurfaceVolume(track, 0.5); });
  if (!EntryHeldAtTeardown::waitUntilHeld()) {
    EntryHeldAtTeardown::letTheThreadGo();
    reporter.join();
    FAIL() << "the reporting thread never entered";
  }

  Reaper::destroyInstance();
  bool leftBeforeTheTeardownEnded = false;
  {
    const std::lock_guard<std::mutex> lock(EntryHeldAtTeardown::mutex);
    leftBeforeTheTeardownEnded = EntryHeldAtTeardown::leaving;
  }
  // A teardown that never looked never let it go.
  EntryHeldAtTeardown::letTheThreadGo();
  reporter.join();
  SurfaceEntries::setHooks(nullptr, nullptr);

  EXPECT_GE(EntryHeldAtTeardown::looks, 2);
  EXPECT_TRUE(EntryHeldAtTeardown::heldAtFirstLook);
  EXPECT_EQ(mainThread, EntryHeldAtTeardown::lookingThread);
  EXPECT_TRUE(leftBeforeTheTeardownEnded);
  EXPECT_EQ(0, reaper.surfaceCount());
  EXPECT_EQ(0, leftAllocatedLines());

  // A new surface learns the volume REAPER holds; the held report went with the old one.
  createSingletons();
  setSilently(bass, "D_VOL", 0.25);
  followEveryEvent();
  reaper.runMainLoopCycle();
  EXPECT_THAT(log.take(), ElementsAre("mainLoopTick"));
}

TEST_F(SurfaceTeardownThreadedTest, aThreadStayingInsideASurfaceLeftAllocatedHoldsBackNoLaterTeardown) {
  EntryHeldAtTeardown::reset(false);
  SurfaceEntries::setHooks(&EntryHeldAtTeardown::holdUntilLetGo, &EntryHeldAtTeardown::look);
  HelperControlSurface* left = reporting;
  MediaTrack* track = bass;
  std::thread reporter([left, track] { left->SetSurfaceVolume(track, 0.5); });
  if (!EntryHeldAtTeardown::waitUntilHeld()) {
    EntryHeldAtTeardown::letTheThreadGo();
    reporter.join();
    FAIL() << "the reporting thread never entered";
  }
  // The thread stays inside past the bound: that surface is left allocated.
  SurfaceEntries::setWaitLimit(std::chrono::milliseconds(10));
  Reaper::destroyInstance();
  EXPECT_EQ(1, leftAllocatedLines()) << reaper.consoleText();

  // A later surface, torn down while that thread is still inside the first one, is freed without waiting for it.
  SurfaceEntries::setWaitLimit(std::chrono::seconds(30));
  createSingletons();
  const int looksBefore = EntryHeldAtTeardown::looks;
  Reaper::destroyInstance();
  EXPECT_EQ(looksBefore, EntryHeldAtTeardown::looks);
  EXPECT_EQ(1, leftAllocatedLines()) << reaper.consoleText();

  EntryHeldAtTeardown::letTheThreadGo();
  reporter.join();
  SurfaceEntries::setHooks(nullptr, nullptr);
  // What the teardown left to a thread that never came out; this one did.
  delete left;
}

}  // namespace
}  // namespace kestrum
