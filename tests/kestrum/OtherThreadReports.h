#pragma once
// A simulated REAPER whose surface another thread reports to, as an older REAPER does from the thread that made a
// change: Bass, Drums and Keys, every event of the surface written down in order, and what happened off the main
// thread counted.

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/SurfaceEntries.h"
#include "tests/kestrum/EventLog.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {

constexpr int inputFx = 0x1000000;

// Changes a track's value in the simulated REAPER; no surface hears of it.
inline void setSilently(MediaTrack* track, const char* key, double value) {
  SetMediaTrackInfo_Value(track, key, value);
}

// Bass has FX in both chains and a send to Drums; Keys has neither. The surface knows them all.
class OtherThreadReports : public WrapperSingletons {
 public:
  // For the tables of cases below.
  using SimulatedReaper::reaper;
  using WrapperSingletons::surface;

  void SetUp() override {
    WrapperSingletons::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    mainThread = std::this_thread::get_id();
    bass = reaper.addTrack("Bass");
    drums = reaper.addTrack("Drums");
    keys = reaper.addTrack("Keys");
    equipBass();
    noteAnnouncedTracks();
    reaper.runMainLoopCycle();
    reporting = &surface();
  }

  void TearDown() override {
    SurfaceEntries::setHooks(nullptr, nullptr);
    WrapperSingletons::TearDown();
  }

  // Normal chain: ReaSynth, phaser, Stand-in Test FX; input chain: ReaControlMIDI, phaser.
  void equipBass() {
    reaper.addFx(bass, "ReaSynth (Cockos)");
    reaper.addFx(bass, "phaser");
    reaper.addFx(bass, "Stand-in Test FX");
    reaper.addFx(bass, "ReaControlMIDI (Cockos)", true);
    reaper.addFx(bass, "phaser", true);
    reaper.addSend(bass, drums);
  }

  // The tracks whose titles REAPER announces after a track-list change, master first; read on the main thread.
  void noteAnnouncedTracks() {
    announced = {GetMasterTrack(nullptr)};
    for (int index = 0; index < CountTracks(nullptr); ++index) {
      announced.push_back(GetTrack(nullptr, index));
    }
  }

  // Every event of the surface, written down in order (and each one made off the main thread counted).
  void followEveryEvent() {
    const HelperControlSurface& s = surface();
    follow(s.projectSwitched(), "projectSwitched");
    follow(s.trackAdded(), "trackAdded");
    follow(s.trackRemoved(), "trackRemoved");
    follow(s.tracksReordered(), "tracksReordered");
    follow(s.trackNameChanged(), "trackNameChanged");
    follow(s.trackVolumeChanged(), "trackVolumeChanged");
    follow(s.trackVolumeTouched(), "trackVolumeTouched");
    follow(s.trackPanChanged(), "trackPanChanged");
    follow(s.trackPanTouched(), "trackPanTouched");
    follow(s.trackArmChanged(), "trackArmChanged");
    follow(s.trackArmTouched(), "trackArmTouched");
    follow(s.trackMuteChanged(), "trackMuteChanged");
    follow(s.trackMuteTouched(), "trackMuteTouched");
    follow(s.trackSoloChanged(), "trackSoloChanged");
    follow(s.trackSoloTouched(), "trackSoloTouched");
    follow(s.trackSelectedChanged(), "trackSelectedChanged");
    follow(s.trackSelectedTouched(), "trackSelectedTouched");
    follow(s.trackInputMonitoringChanged(), "trackInputMonitoringChanged");
    follow(s.trackInputChanged(), "trackInputChanged");
    follow(s.trackSendVolumeChanged(), "trackSendVolumeChanged");
    follow(s.trackSendVolumeTouched(), "trackSendVolumeTouched");
    follow(s.trackSendPanChanged(), "trackSendPanChanged");
    follow(s.trackSendPanTouched(), "trackSendPanTouched");
    follow(s.fxAdded(), "fxAdded");
    follow(s.fxRemoved(), "fxRemoved");
    follow(s.fxReordered(), "fxReordered");
    follow(s.fxEnabledChanged(), "fxEnabledChanged");
    follow(s.fxEnabledTouched(), "fxEnabledTouched");
    follow(s.fxOpened(), "fxOpened");
    follow(s.fxClosed(), "fxClosed");
    follow(s.fxFocused(), "fxFocused");
    follow(s.fxParameterValueChanged(), "fxParameterValueChanged");
    follow(s.fxParameterTouched(), "fxParameterTouched");
    follow(s.masterTempoChanged(), "masterTempoChanged");
    follow(s.masterTempoTouched(), "masterTempoTouched");
    follow(s.masterPlayrateChanged(), "masterPlayrateChanged");
    follow(s.masterPlayrateTouched(), "masterPlayrateTouched");
    follow(s.reportsDropped(), "reportsDropped");
    follow(s.mainLoopTick(), "mainLoopTick");
    log.take();
  }

  // parameterTouched as well, which every touched stream feeds.
  void followParameterTouches() {
    surface().parameterTouched().subscribe([this](const std::shared_ptr<Parameter>&) {
      countIfOffTheMainThread();
      log.entries.push_back("parameterTouched");
    });
  }

  template <class T>
  void follow(const rx::Observable<T>& events, const std::string& name) {
    events.subscribe([this](const T&) { countIfOffTheMainThread(); });
    log.record(events, name);
  }

  void countIfOffTheMainThread() {
    if (std::this_thread::get_id() != mainThread) {
      eventsOffTheMainThread.fetch_add(1);
    }
  }

  // Runs the reports on a thread of their own, to its end.
  template <class Reports>
  void onAnotherThread(Reports reports) {
    std::thread(reports).join();
  }

  int reaperCallsOffTheMainThread() {
    const std::vector<sim::ApiCall> calls = reaper.calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [this](const sim::ApiCall& call) { return call.thread != mainThread; }));
  }

  // Reports as REAPER makes them; off the main thread Extended answers 0 as it does on it.
  void extended(int call, void* parm1, void* parm2, void* parm3) {
    if (reporting->Extended(call, parm1, parm2, parm3) != 0) {
      nonZeroAnswers.fetch_add(1);
    }
  }
  void fxParameter(int call, MediaTrack* track, int fx, int parameter, double value) {
    int combined = (fx << 16) | parameter;
    extended(call, track, &combined, &value);
  }
  void trackList() {
    reporting->SetTrackListChange();
    for (MediaTrack* track : announced) {
      reporting->SetTrackTitle(track, "");
    }
  }

  std::thread::id mainThread;
  MediaTrack* bass = nullptr;
  MediaTrack* drums = nullptr;
  MediaTrack* keys = nullptr;
  std::vector<MediaTrack*> announced;
  HelperControlSurface* reporting = nullptr;
  EventLog log;
  std::atomic<int> eventsOffTheMainThread{0};
  std::atomic<int> nonZeroAnswers{0};
};

}  // namespace kestrum
