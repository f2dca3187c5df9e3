#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include <boost/optional.hpp>
#include <concurrentqueue/concurrentqueue.h>

#include "platform/reaper/reaper.h"
#include "platform/rx/rx.h"
#include "kestrum/Fx.h"
#include "kestrum/FxChainTracking.h"
#include "kestrum/FxParameter.h"
#include "kestrum/LastTouchedNotices.h"
#include "kestrum/LayoutReports.h"
#include "kestrum/MainThread.h"
#include "kestrum/Parameter.h"
#include "kestrum/PendingReports.h"
#include "kestrum/Project.h"
#include "kestrum/ReaperCallbackScope.h"
#include "kestrum/RecordedReport.h"
#include "kestrum/SingletonHolder.h"
#include "kestrum/Track.h"
#include "kestrum/TrackData.h"
#include "kestrum/TrackSend.h"
#include "kestrum/TrackStateCache.h"

namespace kestrum {

// The wrapper's control surface: the one object through which REAPER reports what changed, and the system's main
// loop. REAPER calls it on its main thread: periodically (Run, the main-loop tick) and with change notifications.
// Work that must happen on REAPER's main thread is posted to its run loop or to its lock-free task queue; the tick
// runs it.
//
// REAPERs before 6.52 also report on the thread that made a change (an FX parameter set by another extension's
// worker thread, or by a plug-in while a project renders). Such a report is only recorded there, in a fixed table,
// and the main thread's next tick replays it, in the order of arrival, as the same report made on the main thread
// then, with REAPER's values of that moment; so every event of the surface is emitted on the main thread. A replay
// is the user's touch only where the report would have been one when it was made and still names what it named (see
// replayReports). A flood of such reports costs one replay per reported thing and tick; when the table overflows,
// the tick reads REAPER's state again instead.
//
// One object per process, created on first use of instance() on REAPER's main thread and held by the SingletonHolder,
// which ends it before the Reaper object, however the two end (destroyInstance, or the module ending with an instance
// open). Its end waits, bounded, for other threads that are recording a report (SurfaceEntries).
class HelperControlSurface final : public IReaperControlSurface {
 public:
  using Task = std::function<void()>;

  // The most tasks of the task queue that one tick runs; the rest wait for the next tick.
  static constexpr std::size_t maxTasksPerTick = 100;
  // The run-loop phase of a tick takes no new item once this much time has passed since it began.
  static constexpr std::chrono::milliseconds dispatchBudget{50};

  // The surface, created (and registered with REAPER) when there is none. Main thread.
  static HelperControlSurface& instance();
  // Destroys the surface if there is one; pending tasks, run-loop items and reports recorded on other threads never
  // run. Main thread, never inside one of the surface's own callbacks: the process-wide teardown that destroys it waits
  // for their end (ReaperCallbackScope).
  static void destroyInstance();
  // The monotonic clock that surfaces created from now on use for the run loop (tests make time pass by hand).
  // An empty function restores the steady clock. Main thread, while no surface exists.
  static void useClockForNewInstances(std::function<rx::TimePoint()> now);

  HelperControlSurface(const HelperControlSurface&) = delete;
  HelperControlSurface& operator=(const HelperControlSurface&) = delete;
  // Drops everything pending, unrun. Runs only after retire() has unregistered the surface and no other thread is
  // inside it any more.
  ~HelperControlSurface() = default;

  // Main-thread execution ---------------------------------------------------------------------------------
  // Runs the task in a later tick on the main thread. Unsubscribing the result before then cancels it. Any thread.
  rx::Subscription executeLaterInMainThread(Task task);
  // Queues the task without locking; at most 100 of them run per tick, fire and forget. Any thread.
  void executeLaterInMainThreadFast(Task task);
  // The run loop's scheduler, for observeOn and the like; its items run in a tick. Any thread.
  const rx::Scheduler& mainThreadScheduler() const { return mainThreadScheduler_; }

  // The main-loop tick: counts it, replays the reports recorded on other threads, emits mainLoopTick, runs queued
  // tasks, then the run loop's due items. Main thread, never while one of REAPER's callbacks into the wrapper is on the
  // stack (see Run).
  void onTick();
  // The ticks begun so far, the nested ones that ran nothing included: what the main thread checked of REAPER's state
  // stays checked while this stays the same (REAPER runs nothing else in between; changes our own calls make are
  // reported at once). Main thread.
  std::uint64_t mainLoopTickCount() const { return mainLoopTickCount_; }
  // The track-removed, project-switched and FX added, removed and reordered events so far, counted before their
  // subscribers hear of them: a track handle and an FX number kept while this stays the same still name the same FX,
  // so that one check replaces a subscription to five streams per holder. Main thread (reports recorded on other
  // threads note it too).
  std::uint64_t fxLayoutChangeCount() const { return fxLayoutChangeCount_.load(std::memory_order_relaxed); }

  // Whether REAPER's FX notifications tell the chain and give FX query indexes (REAPER 5.95 and later).
  bool fxNotificationsIdentifyChain() const { return fxNotificationsIdentifyChain_; }
  // Whether REAPER's FX-chain-change notification tells which chain changed (REAPER 5.95 and later).
  bool fxChainChangeIdentifiesChain() const { return fxChainChangeIdentifiesChain_; }

  // Events. Items arrive on REAPER's main thread; subscribing is thread-safe. --------------------------------
  // Emits true at the start of every tick, before the tick runs anything else.
  rx::Observable<bool> mainLoopTick() const { return mainLoopTick_.observable(); }
  // A new subscriber gets the current project at once.
  rx::Observable<Project> projectSwitched() const { return projectSwitched_.observable(); }
  rx::Observable<Track> trackAdded() const { return trackAdded_.observable(); }
  rx::Observable<Track> trackRemoved() const { return trackRemoved_.observable(); }
  rx::Observable<Project> tracksReordered() const { return tracksReordered_.observable(); }
  rx::Observable<Track> trackNameChanged() const { return trackNameChanged_.observable(); }
  rx::Observable<Track> trackVolumeChanged() const { return trackVolumeChanged_.observable(); }
  rx::Observable<Track> trackVolumeTouched() const { return trackVolumeTouched_.observable(); }
  rx::Observable<Track> trackPanChanged() const { return trackPanChanged_.observable(); }
  rx::Observable<Track> trackPanTouched() const { return trackPanTouched_.observable(); }
  rx::Observable<Track> trackArmChanged() const { return trackArmChanged_.observable(); }
  // Every arm change counts as a touch, except what a replay cannot tell apart (see touchesPossible_).
  rx::Observable<Track> trackArmTouched() const { return trackArmTouched_.observable(); }
  rx::Observable<Track> trackMuteChanged() const { return trackMuteChanged_.observable(); }
  rx::Observable<Track> trackMuteTouched() const { return trackMuteTouched_.observable(); }
  rx::Observable<Track> trackSoloChanged() const { return trackSoloChanged_.observable(); }
  // Every solo change counts as a touch, except what a replay cannot tell apart.
  rx::Observable<Track> trackSoloTouched() const { return trackSoloTouched_.observable(); }
  rx::Observable<Track> trackSelectedChanged() const { return trackSelectedChanged_.observable(); }
  // Every selection change counts as a touch, except what a replay cannot tell apart.
  rx::Observable<Track> trackSelectedTouched() const { return trackSelectedTouched_.observable(); }
  rx::Observable<Track> trackInputMonitoringChanged() const { return trackInputMonitoringChanged_.observable(); }
  rx::Observable<Track> trackInputChanged() const { return trackInputChanged_.observable(); }
  rx::Observable<TrackSend> trackSendVolumeChanged() const { return trackSendVolumeChanged_.observable(); }
  rx::Observable<TrackSend> trackSendVolumeTouched() const { return trackSendVolumeTouched_.observable(); }
  rx::Observable<TrackSend> trackSendPanChanged() const { return trackSendPanChanged_.observable(); }
  rx::Observable<TrackSend> trackSendPanTouched() const { return trackSendPanTouched_.observable(); }
  rx::Observable<Fx> fxAdded() const { return fxAdded_.observable(); }
  rx::Observable<Fx> fxRemoved() const { return fxRemoved_.observable(); }
  rx::Observable<Track> fxReordered() const { return fxReordered_.observable(); }
  rx::Observable<Fx> fxEnabledChanged() const { return fxEnabledChanged_.observable(); }
  // Every enable change counts as a touch, except what a replay cannot tell apart.
  rx::Observable<Fx> fxEnabledTouched() const { return fxEnabledTouched_.observable(); }
  rx::Observable<Fx> fxOpened() const { return fxOpened_.observable(); }
  rx::Observable<Fx> fxClosed() const { return fxClosed_.observable(); }
  // None when the focus left every FX window.
  rx::Observable<boost::optional<Fx>> fxFocused() const { return fxFocused_.observable(); }
  rx::Observable<FxParameter> fxParameterValueChanged() const { return fxParameterValueChanged_.observable(); }
  rx::Observable<FxParameter> fxParameterTouched() const { return fxParameterTouched_.observable(); }
  rx::Observable<bool> masterTempoChanged() const { return masterTempoChanged_.observable(); }
  rx::Observable<bool> masterTempoTouched() const { return masterTempoTouched_.observable(); }
  rx::Observable<bool> masterPlayrateChanged() const { return masterPlayrateChanged_.observable(); }
  rx::Observable<bool> masterPlayrateTouched() const { return masterPlayrateTouched_.observable(); }
  // Emits true in the tick that read REAPER's state again because reports made on other threads were dropped for want
  // of room: what they said is lost, so whoever derives something from REAPER's values (feedback) derives it anew.
  rx::Observable<bool> reportsDropped() const { return reportsDropped_.observable(); }
  // Every touched or changed value as a Parameter object of the subscription's own, which the receiver owns.
  rx::Observable<std::shared_ptr<Parameter>> parameterTouched() const;
  rx::Observable<std::shared_ptr<Parameter>> parameterValueChanged() const;

  // REAPER's notifications, handled. Main thread (REAPER's calls, replays of those made on other threads, and the
  // wrapper's own). --------------------------------------------------------------------------------------------
  // Compares the current project's tracks with the cache; REAPER then re-announces every track's title.
  void onTrackListChange();
  // Whether REAPER is still re-announcing the tracks after the last track-list change: titles are then no renames
  // and the per-track notifications no changes.
  bool isPropagatingTrackSetChanges() const { return pendingTrackAnnouncements_ != 0; }
  void onSurfaceVolume(MediaTrack* mediaTrack, double volume);
  void onSurfacePan(MediaTrack* mediaTrack, double pan);
  void onSurfaceMute(MediaTrack* mediaTrack, bool mute);
  void onSurfaceSelected(MediaTrack* mediaTrack, bool selected);
  void onSurfaceSolo(MediaTrack* mediaTrack, bool solo);
  void onSurfaceRecArm(MediaTrack* mediaTrack, bool armed);
  void onTrackTitle(MediaTrack* mediaTrack);
  // REAPER's extended notifications by call code; a call lacking an argument that its code reads is ignored.
  // Always answers 0.
  int onExtendedNotification(int call, void* parm1, void* parm2, void* parm3);

  // IReaperControlSurface. The slots not overridden keep REAPER's do-nothing defaults. ---------------------
  const char* GetTypeString() override { return ""; }
  const char* GetDescString() override { return ""; }
  const char* GetConfigString() override { return ""; }
  // Each callback is a boundary: REAPER cannot handle an exception, so a failure is reported on the console.
  //
  // A tick nested in our own call runs nothing: REAPER runs Run from any message loop on its main thread, also from
  // a modal dialog's loop (a script asking for input, a file dialog, a message box) inside a call we made, such as
  // an action run by a mapping's apply, a queued task, a run-loop item or an editor's handler. The tick's work is
  // then half done on the stack below: the control queue's drain holds a count of values to take, the task buffer's
  // slot holds the running task, the state store settles a state. So a tick that starts while one of REAPER's
  // callbacks into the wrapper (a tick, a notification, the command hook, a plug-in window's procedure) is on the
  // main thread's stack is only counted; everything it would have run waits (the reports of other threads too),
  // nothing is lost, and the plug-in resumes when the call returns to REAPER: a controller stays still while such a
  // dialog is open.
  void Run() override {
    if (ReaperCallbackScope::isActive()) {
      ++mainLoopTickCount_;
      return;
    }
    guarded("Run", [&] { onTick(); });
  }
  // The reports. Off the main thread each one is only recorded for the next tick (recordReport): there it must not
  // touch a cache, a subscriber or REAPER, allocate, or wait.
  void SetTrackListChange() override {
    if (!isMainThread()) {
      recordReport({ReportKind::trackList});
      return;
    }
    guarded("SetTrackListChange", [&] { onTrackListChange(); });
  }
  void SetSurfaceVolume(MediaTrack* mediaTrack, double volume) override {
    if (!isMainThread()) {
      recordReport({ReportKind::volume, mediaTrack});
      return;
    }
    guarded("SetSurfaceVolume", [&] { onSurfaceVolume(mediaTrack, volume); });
  }
  void SetSurfacePan(MediaTrack* mediaTrack, double pan) override {
    if (!isMainThread()) {
      recordReport({ReportKind::pan, mediaTrack});
      return;
    }
    guarded("SetSurfacePan", [&] { onSurfacePan(mediaTrack, pan); });
  }
  void SetSurfaceMute(MediaTrack* mediaTrack, bool mute) override {
    if (!isMainThread()) {
      recordReport({ReportKind::mute, mediaTrack});
      return;
    }
    guarded("SetSurfaceMute", [&] { onSurfaceMute(mediaTrack, mute); });
  }
  void SetSurfaceSelected(MediaTrack* mediaTrack, bool selected) override {
    if (!isMainThread()) {
      recordReport({ReportKind::selected, mediaTrack});
      return;
    }
    guarded("SetSurfaceSelected", [&] { onSurfaceSelected(mediaTrack, selected); });
  }
  void SetSurfaceSolo(MediaTrack* mediaTrack, bool solo) override {
    if (!isMainThread()) {
      recordReport({ReportKind::solo, mediaTrack});
      return;
    }
    guarded("SetSurfaceSolo", [&] { onSurfaceSolo(mediaTrack, solo); });
  }
  void SetSurfaceRecArm(MediaTrack* mediaTrack, bool armed) override {
    if (!isMainThread()) {
      recordReport({ReportKind::recArm, mediaTrack});
      return;
    }
    guarded("SetSurfaceRecArm", [&] { onSurfaceRecArm(mediaTrack, armed); });
  }
  void SetTrackTitle(MediaTrack* mediaTrack, const char*) override {
    if (!isMainThread()) {
      recordReport({ReportKind::title, mediaTrack});
      return;
    }
    guarded("SetTrackTitle", [&] { onTrackTitle(mediaTrack); });
  }
  int Extended(int call, void* parm1, void* parm2, void* parm3) override {
    if (!isMainThread()) {
      recordExtendedReport(call, parm1, parm2, parm3);
      return 0;
    }
    int answer = 0;
    guarded("Extended", [&] { answer = onExtendedNotification(call, parm1, parm2, parm3); });
    return answer;
  }

 private:
  friend class SingletonHolder;
  // The surface's end: unregisters it from REAPER, so that REAPER makes no further call, and waits (at most a second)
  // until no other thread is inside one of its entries before it frees it; under the Windows loader lock it only
  // looks once. A surface that a thread is still inside is left allocated and the leak told: at process exit a thread
  // may have ended inside an entry. The SingletonHolder's, on the thread that ends the singletons (SingletonEnd).
  static void retire(HelperControlSurface* surface, SingletonEnd how) noexcept;

  HelperControlSurface();
  // Becomes the live surface, registers with REAPER and caches the current project's tracks and FX. Throws what the
  // scan throws; instance() then retires the surface, which undoes the registration.
  void registerWithReaper();

  // The callback may close the last instance, which would destroy this surface: the scope defers that teardown
  // until the outermost callback returns, after the last member access here.
  template <class Call>
  static void guarded(const char* callback, Call call) noexcept {
    const ReaperCallbackScope scope;
    try {
      call();
    } catch (...) {
      reportCallbackFailure(callback, std::current_exception());
    }
  }
  static void reportCallbackFailure(const char* callback, std::exception_ptr failure) noexcept;

  void runQueuedTasks();
  void countFxLayoutChanges();
  // Whether the track of a notification is a track of an open project. REAPER also reports changes of a track it
  // has just deleted (its lost FX chains); such a track is not examined: its GUID and state are gone.
  static bool isLiveTrack(MediaTrack* mediaTrack);

  // Stores the reported value in the track's cached state; false (nothing stored) while REAPER re-announces the
  // tracks, for a track not cached, or when the value is the one known.
  template <class Value>
  bool updateTrackData(MediaTrack* mediaTrack, Value TrackData::*field, Value reported);
  // The change, and the touch unless touches are off or the envelope of that name (if any) plays back over the user.
  void emitChangedAndTouched(MediaTrack* mediaTrack, const rx::Subject<Track>& changed,
                             const rx::Subject<Track>& touched, const char* envelopeName = nullptr);
  // Whether the envelope of that name plays back over the user's changes.
  bool isAutomationActive(const Track& track, const char* envelopeName) const;
  void onInputMonitorChange(MediaTrack* mediaTrack, const int* mode);
  void onSendChange(MediaTrack* mediaTrack, const int* sendIndex, bool isPan);
  void onFxEnabledChange(MediaTrack* mediaTrack, const int* fxIndex);
  void handleFxParameterChange(MediaTrack* mediaTrack, const int* combinedIndex, const double* value,
                               bool isInputChain);
  // The parameter an FX-parameter notification names, if it is found.
  boost::optional<FxParameter> fxParameterOfNotification(MediaTrack* mediaTrack, int combinedIndex, double value,
                                                         bool isInputChain) const;
  void onTempoOrPlayRateChange(bool tempoChanged, bool playRateChanged);
  void onFxFocus(MediaTrack* mediaTrack, const int* fxIndex);
  void onFxWindow(MediaTrack* mediaTrack, const int* fxIndex, bool opened);
  void onFxChainChange(MediaTrack* mediaTrack, std::intptr_t flags);
  // Checks the chosen chains of a track as REAPER's FX-chain notification asks.
  void checkFxChains(MediaTrack* mediaTrack, bool normalChain, bool inputChain);
  // The FX an FX notification names: by REAPER's FX number from 5.95 on, else by index in the guessed chain.
  boost::optional<Fx> fxFromNotification(const Track& track, int fxIndex) const;

  // Reports made on other threads (ReportsFromOtherThreads.cpp). -------------------------------------------
  // Records the report for the next tick, unless this surface is going. Any thread but the main one: no allocation,
  // no lock, no REAPER call.
  void recordReport(const RecordedReport& report) noexcept;
  // The extended notifications that onExtendedNotification handles, read in the call; the others are not recorded.
  // A last-touched notice waits for the same thread's next FX-parameter report, which carries it.
  void recordExtendedReport(int call, void* parm1, void* parm2, void* parm3) noexcept;
  // Puts the report into the table, noting the layout it was made in. Inside a live entry.
  void addToPendingReports(RecordedReport report) noexcept;
  // The tick's replay of what was recorded, in the order of each report's newest arrival, each guarded as its entry
  // is; after an overflow, readReaperStateAgain. Main thread.
  void replayReports();
  // Whether the replay of the report may be the user's touch: a send's never (REAPER renumbers sends without telling
  // any surface), else only while what it names by handle or number cannot have been renumbered since it was made
  // (`layoutChangesBefore`: the layout count when the take began). Main thread.
  bool mayBeATouch(const RecordedReport& report, std::uint64_t layoutChangesBefore) const;
  void replay(const RecordedReport& report);
  // Rescans the track list as the surface's creation does: REAPER re-announces no title for it. Main thread.
  void rescanTrackList();
  // Tells the track's subscribers that its name may have changed. Main thread.
  void announceTrackName(MediaTrack* mediaTrack);
  // Hands the handling of a track's value report REAPER's value of the moment (read in `now`). Main thread.
  void replayTrackValue(ReportKind kind, MediaTrack* mediaTrack, const TrackData& now);
  // What the dropped reports may have said, read from REAPER: the track list rescanned, every track's values handled
  // as its reports would be (as changes, never as touches), its FX chains checked and its name announced; then
  // reportsDropped, and the first time a line on the console. Main thread.
  void readReaperStateAgain();
  // Runs the handling with touches off (touchesPossible_).
  template <class Call>
  void withoutTouches(Call call);

  // Title notifications REAPER still owes after the last track-list change.
  int pendingTrackAnnouncements_ = 0;
  // REAPER reported a last-touched FX parameter on the main thread; the next parameter change found there is the
  // user's touch. (A notice made on another thread travels with its thread's report: lastTouchedNotices_.)
  bool lastTouchedFxPending_ = false;
  // False while the handling runs for a replayed report that is no touch (see mayBeATouch), or for the reading of
  // REAPER's state after an overflow: its changes are emitted, but none of them is the user's touch.
  bool touchesPossible_ = true;
  // Whether a drop of other threads' reports was written to the console (once per surface).
  bool dropReported_ = false;

  rx::Subject<FxParameter> fxParameterValueChanged_;
  rx::Subject<FxParameter> fxParameterTouched_;
  rx::Subject<Track> trackVolumeChanged_;
  rx::Subject<Track> trackVolumeTouched_;
  rx::Subject<Track> trackPanChanged_;
  rx::Subject<Track> trackPanTouched_;
  rx::Subject<TrackSend> trackSendVolumeChanged_;
  rx::Subject<TrackSend> trackSendVolumeTouched_;
  rx::Subject<TrackSend> trackSendPanChanged_;
  rx::Subject<TrackSend> trackSendPanTouched_;
  rx::Subject<Track> trackAdded_;
  rx::Subject<Track> trackRemoved_;
  rx::Subject<Project> tracksReordered_;
  rx::Subject<Track> trackNameChanged_;
  rx::Subject<Track> trackInputChanged_;
  rx::Subject<Track> trackInputMonitoringChanged_;
  rx::Subject<Track> trackArmChanged_;
  rx::Subject<Track> trackArmTouched_;
  rx::Subject<Track> trackMuteChanged_;
  rx::Subject<Track> trackMuteTouched_;
  rx::Subject<Track> trackSoloChanged_;
  rx::Subject<Track> trackSoloTouched_;
  rx::Subject<Track> trackSelectedChanged_;
  rx::Subject<Track> trackSelectedTouched_;
  rx::Subject<Fx> fxAdded_;
  rx::Subject<Fx> fxRemoved_;
  rx::Subject<Fx> fxEnabledChanged_;
  rx::Subject<Fx> fxEnabledTouched_;
  rx::Subject<Fx> fxOpened_;
  rx::Subject<Fx> fxClosed_;
  rx::Subject<boost::optional<Fx>> fxFocused_;
  rx::Subject<Track> fxReordered_;
  rx::Subject<bool> masterTempoChanged_;
  rx::Subject<bool> masterTempoTouched_;
  rx::Subject<bool> masterPlayrateChanged_;
  rx::Subject<bool> masterPlayrateTouched_;
  rx::Subject<bool> mainLoopTick_;
  rx::Subject<bool> reportsDropped_;
  std::uint64_t mainLoopTickCount_ = 0;
  // Written on the main thread; reports recorded on other threads read it (relaxed) to be told apart when stale.
  std::atomic<std::uint64_t> fxLayoutChangeCount_{0};
  rx::BehaviorSubject<Project> projectSwitched_;
  FxChainTracking fxChainTracking_;
  TrackStateCache trackStateCache_;

  rx::RunLoop mainThreadRunLoop_;
  rx::Scheduler mainThreadScheduler_;
  rx::Worker mainThreadWorker_;
  moodycamel::ConcurrentQueue<Task> taskQueue_;
  std::array<Task, maxTasksPerTick> taskBuffer_;
  PendingReports pendingReports_;
  LastTouchedNotices lastTouchedNotices_;
  // The layout reports of the take being replayed.
  LayoutReports layoutReports_;

  bool fxNotificationsIdentifyChain_;
  bool fxChainChangeIdentifiesChain_;
};

}  // namespace kestrum
