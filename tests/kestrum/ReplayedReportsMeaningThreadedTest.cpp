// What an older REAPER reports on another thread keeps REAPER's order and meaning when the main thread's tick replays
// it: reports racing the ticks end in REAPER's last word; a replayed track-list change awaits no title; a touch is
// replayed only with its own notice and while what it names cannot have been renumbered since, also where a later
// report merged into it.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/PendingReports.h"
#include "tests/kestrum/OtherThreadReports.h"
#include "tests/support/threads/ReportingThread.h"
#include "tests/support/threads/WaitUntil.h"

namespace kestrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tessaron_test::ReportingThread;

// --- Reports racing the ticks ---

class ReplayOrderThreadedTest : public OtherThreadReports {
 protected:
  // The main thread ticks while another thread repeats `reports` until it has seen three ticks begin since it
  // started, then once more: the ticks fall anywhere among the reports, and whatever the interleaving, all of them have
  // been replayed by then. Ticks the main thread ran before the other thread started count for nothing: on a busy
  // machine a thread may start only after several. Whether the other thread saw its three ticks (the trial raced).
  template <class Reports>
  bool tickWhileAnotherThreadReports(Reports reports) {
    std::atomic<int> ticks{0};
    std::atomic<bool> done{false};
    bool sawThreeTicks = false;
    std::thread reporter([&] {
      const int ticksBefore = ticks.load();
      const auto deadline = std::chrono::steady_clock::now() + tessaron_test::eventDeadline;
      do {
        reports();
      } while (ticks.load() - ticksBefore < 3 && std::chrono::steady_clock::now() < deadline);
      sawThreeTicks = ticks.load() - ticksBefore >= 3;
      done.store(true);
    });
    while (!done.load()) {
      ticks.fetch_add(1);
      reaper.runMainLoopCycle();
    }
    reporter.join();
    reaper.runMainLoopCycle();
    return sawThreeTicks;
  }

  // Whether the surface handles REAPER's main-thread report of each track's volume (nothing waits for titles) and
  // its cache took the value.
  void expectEveryTracksVolumeReportHandled(double volume) {
    for (int index = 0; index < CountTracks(nullptr); ++index) {
      MediaTrack* track = GetTrack(nullptr, index);
      reaper.setTrackVolume(track, volume);
      surface().SetSurfaceVolume(track, volume);
    }
    int handled = 0;
    for (const std::string& entry : log.take()) {
      handled += entry.rfind("trackVolumeChanged", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(CountTracks(nullptr), handled);
  }
};

TEST_F(ReplayOrderThreadedTest, fxWindowsOpenedThenClosedOnAnotherThreadEndClosedWhateverTheTicksBetween) {
  // Eight FX: Bass's five and three on Drums.
  reaper.addFx(drums, "ReaSynth (Cockos)");
  reaper.addFx(drums, "phaser");
  reaper.addFx(drums, "Stand-in Test FX");
  reaper.runMainLoopCycle();
  struct Window {
    MediaTrack* track;
    int fx;
  };
  const std::vector<Window> windows = {{bass, 0}, {bass, 1}, {bass, 2}, {bass, inputFx}, {bass, inputFx + 1},
                                       {drums, 0}, {drums, 1}, {drums, 2}};
  std::map<std::string, bool> open;
  surface().fxOpened().subscribe([&open](const Fx& fx) { open[fx.guid()] = true; });
  surface().fxClosed().subscribe([&open](const Fx& fx) { open[fx.guid()] = false; });

  constexpr int trials = 100;
  int leftOpen = 0;
  for (int trial = 0; trial < trials; ++trial) {
    EXPECT_TRUE(tickWhileAnotherThreadReports([&] {
      for (const Window& window : windows) {
        int fx = window.fx;
        extended(CSURF_EXT_SETFXOPEN, window.track, &fx, reinterpret_cast<void*>(1));
        extended(CSURF_EXT_SETFXOPEN, window.track, &fx, nullptr);
      }
    })) << "trial " << trial;
    for (const auto& window : open) {
      leftOpen += window.second ? 1 : 0;
    }
  }
  EXPECT_EQ(8u, open.size());
  EXPECT_EQ(0, leftOpen) << "of " << trials * windows.size() << " windows";
  EXPECT_EQ(0, eventsOffTheMainThread.load());
}

TEST_F(ReplayOrderThreadedTest, aTrackListChangeWithItsTitlesRacingTheTicksAwaitsNoTitle) {
  followEveryEvent();
  for (int trial = 0; trial < 100; ++trial) {
    EXPECT_TRUE(tickWhileAnotherThreadReports([&] { trackList(); })) << "trial " << trial;
    EXPECT_FALSE(surface().isPropagatingTrackSetChanges()) << "trial " << trial;
    log.take();
    expectEveryTracksVolumeReportHandled(trial % 2 == 0 ? 0.5 : 0.25);
  }
  EXPECT_EQ(0, eventsOffTheMainThread.load());
}

// --- A replayed track-list change ---

TEST_F(ReplayOrderThreadedTest, aTrackAddedOnTheMainThreadBeforeTheTickLeavesNoTitleAwaited) {
  followEveryEvent();
  onAnotherThread([&] { trackList(); });
  // Announced on the main thread, as REAPER does: the other thread's titles did not name it.
  MediaTrack* added = reaper.addTrack("Added");
  log.take();

  reaper.runMainLoopCycle();
  EXPECT_FALSE(surface().isPropagatingTrackSetChanges());
  log.take();
  expectEveryTracksVolumeReportHandled(0.5);
  // REAPER's own report of the value it holds is nothing new: the cache equals REAPER.
  surface().SetSurfaceVolume(added, 0.5);
  EXPECT_THAT(log.take(), IsEmpty());
}

// --- Touches ---

class ReplayedTouchesThreadedTest : public OtherThreadReports {
 protected:
  void SetUp() override {
    OtherThreadReports::SetUp();
    followEveryEvent();
    followParameterTouches();
  }

  // What REAPER reports on the thread whose user touched an FX parameter: the notice, then the parameter's change.
  void notice() {
    int item = -1;
    int fx = 0;
    extended(CSURF_EXT_SETLASTTOUCHEDFX, bass, &item, &fx);
  }

  // The tick's events, without its mainLoopTick and the touches of the parameter stream.
  std::vector<std::string> tick() {
    reaper.runMainLoopCycle();
    std::vector<std::string> entries;
    for (const std::string& entry : log.take()) {
      if (entry != "mainLoopTick" && entry != "parameterTouched") {
        entries.push_back(entry);
      }
    }
    return entries;
  }

  std::vector<std::string> touchesIn(const std::vector<std::string>& entries) {
    std::vector<std::string> touches;
    for (const std::string& entry : entries) {
      if (entry.find("ouched") != std::string::npos) {
        touches.push_back(entry);
      }
    }
    return touches;
  }
};


TEST_F(ReplayedTouchesThreadedTest, aNoticeBelongsToItsOwnThreadsNextFxParameterReport) {
  // Normal chain of Bass: ReaSynth, phaser, Stand-in Test FX.
  ReportingThread touching;
  ReportingThread other;
  touching.run([&] { notice(); });
  // A tick between the notice and its parameter's report; meanwhile another thread's report and a change the main
  // thread's REAPER reports come without a notice of their own.
  EXPECT_THAT(tick(), IsEmpty());
  other.run([&] { fxParameter(CSURF_EXT_SETFXPARAM, bass, 1, 2, 0.5); });
  TrackFX_SetParamNormalized(bass, 2, 1, 0.25);
  EXPECT_THAT(touchesIn(log.take()), IsEmpty());
  // The thread that made the notice, on its next FX-parameter report, touched.
  touching.run([&] { fxParameter(CSURF_EXT_SETFXPARAM, bass, 0, 3, 0.5); });

  EXPECT_THAT(tick(), ElementsAre("fxParameterValueChanged JS: phaser #2",
                                  "fxParameterValueChanged VSTi: ReaSynth (Cockos) #3",
                                  "fxParameterTouched VSTi: ReaSynth (Cockos) #3"));
  // The notice went with it: nothing pending for a later change, on either side.
  touching.run([&] { fxParameter(CSURF_EXT_SETFXPARAM, bass, 0, 4, 0.5); });
  TrackFX_SetParamNormalized(bass, 2, 1, 0.75);
  EXPECT_THAT(touchesIn(tick()), IsEmpty());
}

TEST_F(ReplayedTouchesThreadedTest, aNoticeWhoseReportDoesNotComeByTheNextTickIsLost) {
  ReportingThread touching;
  touching.run([&] { notice(); });
  tick();
  tick();
  touching.run([&] { fxParameter(CSURF_EXT_SETFXPARAM, bass, 0, 3, 0.5); });
  EXPECT_THAT(tick(), ElementsAre("fxParameterValueChanged VSTi: ReaSynth (Cockos) #3"));
}

TEST_F(ReplayedTouchesThreadedTest, aMergedReportKeepsItsNoticeAndGivesItToNoOther) {
  onAnotherThread([&] {
    notice();
    fxParameter(CSURF_EXT_SETFXPARAM, bass, 0, 1, 0.5);
    fxParameter(CSURF_EXT_SETFXPARAM, bass, 0, 2, 0.5);
    fxParameter(CSURF_EXT_SETFXPARAM, bass, 0, 1, 0.75);
  });
  EXPECT_THAT(tick(), ElementsAre("fxParameterValueChanged VSTi: ReaSynth (Cockos) #2",
                                  "fxParameterValueChanged VSTi: ReaSynth (Cockos) #1",
                                  "fxParameterTouched VSTi: ReaSynth (Cockos) #1"));
}

TEST_F(ReplayedTouchesThreadedTest, aNoticeIsLostWhenAReportMadeAfterALayoutChangeOnTheMainThreadMergesIntoItsReport) {
  // Normal chain of Bass: ReaSynth, phaser, Stand-in Test FX. phaser's parameter 2 touched on that thread.
  ReportingThread touching;
  touching.run([&] {
    notice();
    fxParameter(CSURF_EXT_SETFXPARAM, bass, 1, 2, 0.5);
  });
  // ReaSynth removed on the main thread, which REAPER reports there: FX 1 is Stand-in Test FX now.
  reaper.removeFx(bass, 0);
  log.take();
  // That thread's next report of FX 1's parameter 2 comes without a notice and merges into the pending one.
  touching.run([&] { fxParameter(CSURF_EXT_SETFXPARAM, bass, 1, 2, 0.75); });

  EXPECT_THAT(tick(), ElementsAre("fxParameterValueChanged VST: Stand-in Test FX #2"));
}

TEST_F(ReplayedTouchesThreadedTest, aNoticeWhoseReportWasDroppedIsLostAndAnOverflowLeavesNoNoticePending) {
  // A notice the main thread's REAPER made, whose parameter report has not come yet.
  int item = -1;
  int fx = 0;
  surface().Extended(CSURF_EXT_SETLASTTOUCHEDFX, bass, &item, &fx);
  onAnotherThread([&] {
    // Keys has no FX: reports that fill the table and are replayed into nothing.
    for (int combined = 0; combined < static_cast<int>(PendingReports::capacity); ++combined) {
      fxParameter(CSURF_EXT_SETFXPARAM, keys, combined >> 16, combined & 0xFFFF, 0.5);
    }
    notice();
    fxParameter(CSURF_EXT_SETFXPARAM, bass, 0, 3, 0.5);
    // The next report on that thread has no notice to carry.
    fxParameter(CSURF_EXT_SETFXPARAM, bass, 1, 1, 0.5);
  });
  const std::vector<std::string> entries = tick();
  EXPECT_EQ(1, std::count(entries.begin(), entries.end(), "reportsDropped"));
  EXPECT_THAT(touchesIn(entries), IsEmpty());

  // A change nobody touched, made through REAPER's API on the main thread.
  TrackFX_SetParamNormalized(bass, 2, 1, 0.25);
  const std::vector<std::string> change = log.take();
  EXPECT_THAT(change, ::testing::Contains("fxParameterValueChanged VST: Stand-in Test FX #1"));
  EXPECT_THAT(touchesIn(change), IsEmpty());
}

TEST_F(ReplayedTouchesThreadedTest, noReplayIsATouchWhenAReportThatMayRenumberItWasDropped) {
  onAnotherThread([&] {
    // ReaSynth's parameter 1 touched; then the table fills, and the report of ReaSynth's removal finds no room.
    notice();
    fxParameter(CSURF_EXT_SETFXPARAM, bass, 0, 1, 0.5);
    for (int combined = 1; combined < static_cast<int>(PendingReports::capacity); ++combined) {
      fxParameter(CSURF_EXT_SETFXPARAM, keys, combined >> 16, combined & 0xFFFF, 0.5);
    }
    reaper.removeFx(bass, 0, false);
    extended(CSURF_EXT_SETFXCHANGE, bass, nullptr, nullptr);
  });
  const std::vector<std::string> entries = tick();
  EXPECT_THAT(entries, ::testing::Contains("fxParameterValueChanged JS: phaser #1"));
  EXPECT_THAT(entries, ::testing::Contains("reportsDropped"));
  EXPECT_THAT(touchesIn(entries), IsEmpty());
}

TEST_F(ReplayedTouchesThreadedTest, aTouchFollowedInTheSameTakeByItsChainsChangeIsNoTouch) {
  const struct {
    const char* name;
    // On the other thread, after the touch: REAPER's chain changed there, and it reports the change.
    std::function<void(OtherThreadReports&)> changeTheChainAndReportIt;
    int touchedFx;
    std::vector<std::string> expected;
  } cases[] = {
      // phaser touched, ReaSynth (FX 0) removed: the touch's FX number now names Stand-in Test FX.
      {"an FX before it removed",
       [](OtherThreadReports& t) {
         t.reaper.removeFx(t.bass, 0, false);
         t.extended(CSURF_EXT_SETFXCHANGE, t.bass, nullptr, nullptr);
       },
       1, {"fxParameterValueChanged VST: Stand-in Test FX #2", "fxRemoved gone"}},
      // ReaSynth touched, then moved last: its number now names phaser.
      {"the FX moved last",
       [](OtherThreadReports& t) {
         t.reaper.moveFx(t.bass, 0, 2, false);
         t.extended(CSURF_EXT_SETFXCHANGE, t.bass, nullptr, nullptr);
       },
       0, {"fxParameterValueChanged JS: phaser #2", "fxReordered Bass"}},
  };
  for (const auto& c : cases) {
    onAnotherThread([&] {
      int item = -1;
      int touched = c.touchedFx;
      extended(CSURF_EXT_SETLASTTOUCHEDFX, bass, &item, &touched);
      fxParameter(CSURF_EXT_SETFXPARAM, bass, c.touchedFx, 2, 0.5);
      c.changeTheChainAndReportIt(*this);
    });
    // The parameter's report is replayed first, as it arrived first: by then REAPER's chain has changed.
    EXPECT_EQ(c.expected, tick()) << c.name;

    reaper.removeTrack(bass);
    bass = reaper.insertTrack(0, "Bass");
    equipBass();
    reaper.runMainLoopCycle();
    log.take();
  }
}

TEST_F(ReplayedTouchesThreadedTest, aSendIsNeverTouchedByAReplayItsIndexMayNoLongerName) {
  MediaTrack* other = reaper.addTrack("Other");
  reaper.addSend(bass, keys);
  reaper.addSend(bass, other);
  reaper.runMainLoopCycle();
  log.take();
  // Bass sends to Drums, Keys and Other; the pan of the send to Keys is reported, then the send to Drums removed,
  // which REAPER tells no surface.
  onAnotherThread([&] {
    int send = 1;
    double pan = 0.5;
    extended(CSURF_EXT_SETSENDPAN, bass, &send, &pan);
  });
  reaper.removeSend(bass, 0);
  log.take();

  EXPECT_THAT(tick(), ElementsAre("trackSendPanChanged Bass"));
}

}  // namespace
}  // namespace kestrum
