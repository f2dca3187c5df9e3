#include "kestrum/HelperControlSurface.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "kestrum/FailureReporting.h"
#include "kestrum/ParameterStreams.h"
#include "kestrum/Reaper.h"
#include "kestrum/SingletonHolder.h"
#include "kestrum/SurfaceEntries.h"

namespace kestrum {

namespace {

std::function<rx::TimePoint()>& clockOfNewInstances() {
  static std::function<rx::TimePoint()> now = &rx::Clock::now;
  return now;
}

// REAPER's notifications say more from 5.95 on. The version text is compared as text, byte by byte, as REAPER's
// version texts have always been compared here (so "5.965" and "6.0/x64" count as later, "5.100" as earlier).
bool versionIdentifiesChains(const char* versionText) { return std::string(versionText) >= "5.95"; }

// The task queue starts with 32 blocks of 32 slots: room for 1,024 tasks before it allocates.
constexpr std::size_t initialTaskQueueCapacity = 32 * 32;

}  // namespace

HelperControlSurface& HelperControlSurface::instance() {
  if (HelperControlSurface* live = SingletonHolder::surface()) {
    return *live;
  }
  std::unique_ptr<HelperControlSurface> made(new HelperControlSurface());
  try {
    made->registerWithReaper();
  } catch (...) {
    retire(made.release(), SingletonEnd::destroyed);
    throw;
  }
  return SingletonHolder::hold(std::move(made));
}

void HelperControlSurface::destroyInstance() { SingletonHolder::endSurface(SingletonEnd::destroyed); }

void HelperControlSurface::retire(HelperControlSurface* surface, SingletonEnd how) noexcept {
  // First, so that REAPER makes no further call. A thread already inside an entry finds the surface no longer live
  // and touches nothing more; the members then go in reverse order, and with them the queued tasks, the run loop's
  // pending items and the recorded reports, unrun.
  plugin_register("-csurf_inst", static_cast<IReaperControlSurface*>(surface));
  SurfaceEntries::clearLiveSurface();
  const bool noneInside = how == SingletonEnd::unloadedUnderLoaderLock ? SurfaceEntries::noneInsideNow()
                                                                        : SurfaceEntries::waitUntilNoneInside();
  if (noneInside) {
    delete surface;
    return;
  }
  const char* text = "The control surface was left allocated: another thread stayed inside one of its entries.\n";
  std::fputs(text, stderr);
  if (how != SingletonEnd::destroyed) {
    // No later tick shows text on REAPER's console.
    return;
  }
  try {
    showOnConsole(text);
  } catch (...) {
  }
}

void HelperControlSurface::useClockForNewInstances(std::function<rx::TimePoint()> now) {
  clockOfNewInstances() = now ? std::move(now) : std::function<rx::TimePoint()>(&rx::Clock::now);
}

HelperControlSurface::HelperControlSurface()
    : projectSwitched_(Reaper::instance().currentProject()),
      fxChainTracking_(fxAdded_, fxRemoved_, fxReordered_),
      trackStateCache_(fxChainTracking_, trackAdded_, trackRemoved_, tracksReordered_),
      mainThreadRunLoop_(clockOfNewInstances()),
      mainThreadScheduler_(mainThreadRunLoop_.scheduler()),
      mainThreadWorker_(mainThreadScheduler_.createWorker()),
      taskQueue_(initialTaskQueueCapacity),
      fxNotificationsIdentifyChain_(versionIdentifiesChains(GetAppVersion())),
      fxChainChangeIdentifiesChain_(fxNotificationsIdentifyChain_) {
  // The entries tell REAPER's main thread from the others by it; the surface is made there.
  recordMainThread();
  countFxLayoutChanges();
}

void HelperControlSurface::registerWithReaper() {
  SurfaceEntries::setLiveSurface(this);
  plugin_register("csurf_inst", static_cast<IReaperControlSurface*>(this));
  // Caches the current project's tracks and FX at once (nobody has subscribed yet to hear of them).
  rescanTrackList();
}

void HelperControlSurface::rescanTrackList() {
  onTrackListChange();
  // REAPER re-announces nothing for a scan of ours: a title left pending would have every change the user makes
  // ignored until REAPER's next track-list change.
  pendingTrackAnnouncements_ = 0;
}

void HelperControlSurface::countFxLayoutChanges() {
  // Subscribed before anybody else, so the count has changed when the other subscribers hear of the event. The
  // subscriptions end with the subjects, which are members.
  const auto count = [this](const auto&) { fxLayoutChangeCount_.fetch_add(1, std::memory_order_relaxed); };
  trackRemoved_.observable().subscribe(count);
  projectSwitched_.observable().subscribe(count);
  fxAdded_.observable().subscribe(count);
  fxRemoved_.observable().subscribe(count);
  fxReordered_.observable().subscribe(count);
}

rx::Subscription HelperControlSurface::executeLaterInMainThread(Task task) {
  return mainThreadWorker_.schedule(std::move(task));
}

void HelperControlSurface::executeLaterInMainThreadFast(Task task) {
  // Only memory exhaustion makes the queue refuse a task; there is nobody to tell then.
  taskQueue_.enqueue(std::move(task));
}

void HelperControlSurface::reportCallbackFailure(const char* callback, std::exception_ptr failure) noexcept {
  try {
    reportFailure(std::string("Error in the control surface's ") + callback, failure);
  } catch (...) {
  }
}

void HelperControlSurface::onTick() {
  ++mainLoopTickCount_;
  replayReports();
  mainLoopTick_.onNext(true);
  showPendingConsoleText();
  runQueuedTasks();
  mainThreadRunLoop_.runDispatchPhase(dispatchBudget);
}

void HelperControlSurface::runQueuedTasks() {
  // One bulk take into the preallocated buffer; a taken task stays in its slot until a later tick overwrites it.
  const std::size_t count = taskQueue_.try_dequeue_bulk(taskBuffer_.begin(), taskBuffer_.size());
  for (std::size_t i = 0; i < count; ++i) {
    // An escaping exception would leave the tick and end REAPER.
    try {
      taskBuffer_[i]();
    } catch (...) {
      reportFailure("Error in a main-thread task", std::current_exception());
    }
  }
}

rx::Observable<std::shared_ptr<Parameter>> HelperControlSurface::parameterTouched() const {
  return ParameterStreams::touched(*this);
}

rx::Observable<std::shared_ptr<Parameter>> HelperControlSurface::parameterValueChanged() const {
  return ParameterStreams::valueChanged(*this);
}

void HelperControlSurface::onTrackListChange() {
  const Project current = Reaper::instance().currentProject();
  if (projectSwitched_.value() != current) {
    projectSwitched_.onNext(current);
  }
  // REAPER now re-announces the title of every track and of the master track.
  pendingTrackAnnouncements_ = CountTracks(nullptr) + 1;
  trackStateCache_.removeClosedProjects();
  trackStateCache_.detectTrackSetChanges(current);
}

bool HelperControlSurface::isLiveTrack(MediaTrack* mediaTrack) {
  if (mediaTrack == nullptr) {
    return false;
  }
  // Most notifications name a track of the current project: one call then.
  if (ValidatePtr2(nullptr, mediaTrack, "MediaTrack*")) {
    return true;
  }
  for (int index = 0;; ++index) {
    ReaProject* project = EnumProjects(index, nullptr, 0);
    if (project == nullptr) {
      return false;
    }
    if (ValidatePtr2(project, mediaTrack, "MediaTrack*")) {
      return true;
    }
  }
}

template <class Value>
bool HelperControlSurface::updateTrackData(MediaTrack* mediaTrack, Value TrackData::*field, Value reported) {
  if (isPropagatingTrackSetChanges() || !isLiveTrack(mediaTrack)) {
    return false;
  }
  TrackData* data = trackStateCache_.findTrackData(mediaTrack);
  // A NaN volume or pan compares unequal to everything, so it counts as a change.
  if (data == nullptr || data->*field == reported) {
    return false;
  }
  data->*field = reported;
  return true;
}

void HelperControlSurface::emitChangedAndTouched(MediaTrack* mediaTrack, const rx::Subject<Track>& changed,
                                                 const rx::Subject<Track>& touched, const char* envelopeName) {
  const Track track(mediaTrack, nullptr);
  changed.onNext(track);
  if (touchesPossible_ && (envelopeName == nullptr || !isAutomationActive(track, envelopeName))) {
    touched.onNext(track);
  }
}

void HelperControlSurface::onSurfaceVolume(MediaTrack* mediaTrack, double volume) {
  if (updateTrackData(mediaTrack, &TrackData::volume, volume)) {
    emitChangedAndTouched(mediaTrack, trackVolumeChanged_, trackVolumeTouched_, "Volume");
  }
}

void HelperControlSurface::onSurfacePan(MediaTrack* mediaTrack, double pan) {
  if (updateTrackData(mediaTrack, &TrackData::pan, pan)) {
    emitChangedAndTouched(mediaTrack, trackPanChanged_, trackPanTouched_, "Pan");
  }
}

void HelperControlSurface::onSurfaceMute(MediaTrack* mediaTrack, bool mute) {
  if (updateTrackData(mediaTrack, &TrackData::mute, mute)) {
    emitChangedAndTouched(mediaTrack, trackMuteChanged_, trackMuteTouched_, "Mute");
  }
}

void HelperControlSurface::onSurfaceSelected(MediaTrack* mediaTrack, bool selected) {
  if (updateTrackData(mediaTrack, &TrackData::selected, selected)) {
    emitChangedAndTouched(mediaTrack, trackSelectedChanged_, trackSelectedTouched_);
  }
}

void HelperControlSurface::onSurfaceSolo(MediaTrack* mediaTrack, bool solo) {
  if (updateTrackData(mediaTrack, &TrackData::solo, solo)) {
    emitChangedAndTouched(mediaTrack, trackSoloChanged_, trackSoloTouched_);
  }
}

void HelperControlSurface::onSurfaceRecArm(MediaTrack* mediaTrack, bool armed) {
  if (updateTrackData(mediaTrack, &TrackData::recArm, armed)) {
    emitChangedAndTouched(mediaTrack, trackArmChanged_, trackArmTouched_);
  }
}

void HelperControlSurface::onTrackTitle(MediaTrack* mediaTrack) {
  if (isPropagatingTrackSetChanges()) {
    --pendingTrackAnnouncements_;
    return;
  }
  announceTrackName(mediaTrack);
}

void HelperControlSurface::announceTrackName(MediaTrack* mediaTrack) {
  if (isLiveTrack(mediaTrack)) {
    trackNameChanged_.onNext(Track(mediaTrack, nullptr));
  }
}

bool HelperControlSurface::isAutomationActive(const Track& track, const char* envelopeName) const {
  if (!track.isAvailable() || GetTrackEnvelopeByName(track.mediaTrack(), envelopeName) == nullptr) {
    return false;
  }
  // Trim/read off, write and latch preview do not play the envelope back over the user's changes.
  const int mode = track.effectiveAutomationMode();
  return mode != 0 && mode != 3 && mode != 5;
}

int HelperControlSurface::onExtendedNotification(int call, void* parm1, void* parm2, void* parm3) {
  auto* mediaTrack = static_cast<MediaTrack*>(parm1);
  switch (call) {
    case CSURF_EXT_SETINPUTMONITOR:
      onInputMonitorChange(mediaTrack, static_cast<const int*>(parm2));
      break;
    case CSURF_EXT_SETSENDVOLUME:
      onSendChange(mediaTrack, static_cast<const int*>(parm2), false);
      break;
    case CSURF_EXT_SETSENDPAN:
      onSendChange(mediaTrack, static_cast<const int*>(parm2), true);
      break;
    case CSURF_EXT_SETFXENABLED:
      onFxEnabledChange(mediaTrack, static_cast<const int*>(parm2));
      break;
    case CSURF_EXT_SETFXPARAM:
      handleFxParameterChange(mediaTrack, static_cast<const int*>(parm2), static_cast<const double*>(parm3), false);
      break;
    case CSURF_EXT_SETFXPARAM_RECFX:
      handleFxParameterChange(mediaTrack, static_cast<const int*>(parm2), static_cast<const double*>(parm3), true);
      break;
    case CSURF_EXT_SETBPMANDPLAYRATE:
      onTempoOrPlayRateChange(parm1 != nullptr, parm2 != nullptr);
      break;
    case CSURF_EXT_SETLASTTOUCHEDFX:
      lastTouchedFxPending_ = true;
      break;
    case CSURF_EXT_SETFOCUSEDFX:
      onFxFocus(mediaTrack, static_cast<const int*>(parm3));
      break;
    case CSURF_EXT_SETFXOPEN:
      onFxWindow(mediaTrack, static_cast<const int*>(parm2), parm3 != nullptr);
      break;
    case CSURF_EXT_SETFXCHANGE:
      onFxChainChange(mediaTrack, reinterpret_cast<std::intptr_t>(parm2));
      break;
    default:
      break;
  }
  return 0;
}

void HelperControlSurface::onInputMonitorChange(MediaTrack* mediaTrack, const int* mode) {
  if (mode == nullptr || isPropagatingTrackSetChanges() || !isLiveTrack(mediaTrack)) {
    return;
  }
  TrackData* data = trackStateCache_.findTrackData(mediaTrack);
  if (data == nullptr) {
    return;
  }
  if (*mode != data->recMonitoringMode) {
    data->recMonitoringMode = *mode;
    trackInputMonitoringChanged_.onNext(Track(mediaTrack, nullptr));
    // Looked up again: a subscriber may have changed the track list meanwhile.
    data = trackStateCache_.findTrackData(mediaTrack);
    if (data == nullptr) {
      return;
    }
  }
  // REAPER tells nobody when the recording input changes; this notice is the occasion to look.
  const int recordingInput = static_cast<int>(GetMediaTrackInfo_Value(mediaTrack, "I_RECINPUT"));
  if (recordingInput != data->recordingInput) {
    data->recordingInput = recordingInput;
    trackInputChanged_.onNext(Track(mediaTrack, nullptr));
  }
}

void HelperControlSurface::onSendChange(MediaTrack* mediaTrack, const int* sendIndex, bool isPan) {
  if (sendIndex == nullptr || !isLiveTrack(mediaTrack)) {
    return;
  }
  const Track track(mediaTrack, nullptr);
  const TrackSend send = track.indexBasedSend(*sendIndex);
  (isPan ? trackSendPanChanged_ : trackSendVolumeChanged_).onNext(send);
  if (touchesPossible_ && !isAutomationActive(track, isPan ? "Send Pan" : "Send Volume")) {
    (isPan ? trackSendPanTouched_ : trackSendVolumeTouched_).onNext(send);
  }
}

void HelperControlSurface::onFxEnabledChange(MediaTrack* mediaTrack, const int* fxIndex) {
  if (fxIndex == nullptr || !isLiveTrack(mediaTrack)) {
    return;
  }
  if (const boost::optional<Fx> fx = fxFromNotification(Track(mediaTrack, nullptr), *fxIndex)) {
    fxEnabledChanged_.onNext(*fx);
    if (touchesPossible_) {
      fxEnabledTouched_.onNext(*fx);
    }
  }
}

void HelperControlSurface::handleFxParameterChange(MediaTrack* mediaTrack, const int* combinedIndex,
                                                   const double* value, bool isInputChain) {
  if (combinedIndex == nullptr || value == nullptr) {
    return;
  }
  // Not found: the notice stays pending for the next change found.
  const boost::optional<FxParameter> parameter =
      fxParameterOfNotification(mediaTrack, *combinedIndex, *value, isInputChain);
  if (!parameter) {
    return;
  }
  fxParameterValueChanged_.onNext(*parameter);
  if (lastTouchedFxPending_) {
    lastTouchedFxPending_ = false;
    fxParameterTouched_.onNext(*parameter);
  }
}

boost::optional<FxParameter> HelperControlSurface::fxParameterOfNotification(MediaTrack* mediaTrack, int combinedIndex,
                                                                             double value, bool isInputChain) const {
  if (!isLiveTrack(mediaTrack)) {
    return boost::none;
  }
  const int fxIndex = static_cast<int>((static_cast<unsigned>(combinedIndex) >> 16) & 0xFFFFu);
  const int parameterIndex = combinedIndex & 0xFFFF;
  const Track track(mediaTrack, nullptr);
  const bool isInputFx = fxNotificationsIdentifyChain_
                             ? isInputChain
                             : fxChainTracking_.guessIsInputFx(track, fxIndex, parameterIndex, value);
  const boost::optional<Fx> fx = FxChain(track, isInputFx).fxByIndex(fxIndex);
  if (!fx) {
    return boost::none;
  }
  return fx->parameterByIndex(parameterIndex);
}

void HelperControlSurface::onTempoOrPlayRateChange(bool tempoChanged, bool playRateChanged) {
  if (tempoChanged) {
    masterTempoChanged_.onNext(true);
    if (touchesPossible_) {
      masterTempoTouched_.onNext(true);
    }
  }
  if (playRateChanged) {
    masterPlayrateChanged_.onNext(true);
    if (touchesPossible_) {
      masterPlayrateTouched_.onNext(true);
    }
  }
}

void HelperControlSurface::onFxFocus(MediaTrack* mediaTrack, const int* fxIndex) {
  if (mediaTrack == nullptr || fxIndex == nullptr) {
    fxFocused_.onNext(boost::none);
    return;
  }
  if (!isLiveTrack(mediaTrack)) {
    return;
  }
  const Track track(mediaTrack, nullptr);
  const boost::optional<Fx> fx = fxFromNotification(track, *fxIndex);
  if (!fx) {
    return;
  }
  fxChainTracking_.detectFxChangesOnTrack(track, true, !fx->isInputFx(), fx->isInputFx());
  fxFocused_.onNext(fx);
}

void HelperControlSurface::onFxWindow(MediaTrack* mediaTrack, const int* fxIndex, bool opened) {
  if (fxIndex == nullptr || !isLiveTrack(mediaTrack)) {
    return;
  }
  const Track track(mediaTrack, nullptr);
  const boost::optional<Fx> fx = fxFromNotification(track, *fxIndex);
  if (!fx) {
    return;
  }
  fxChainTracking_.detectFxChangesOnTrack(track, true, !fx->isInputFx(), fx->isInputFx());
  (opened ? fxOpened_ : fxClosed_).onNext(*fx);
}

void HelperControlSurface::onFxChainChange(MediaTrack* mediaTrack, std::intptr_t flags) {
  const bool isInputChain = (flags & 1) != 0;
  checkFxChains(mediaTrack, !isInputChain, isInputChain);
}

void HelperControlSurface::checkFxChains(MediaTrack* mediaTrack, bool normalChain, bool inputChain) {
  if (!isLiveTrack(mediaTrack)) {
    return;
  }
  const Track track(mediaTrack, nullptr);
  if (!fxChainChangeIdentifiesChain_) {
    fxChainTracking_.detectFxChangesOnTrack(track, true, true, true);
    return;
  }
  fxChainTracking_.detectFxChangesOnTrack(track, true, normalChain, inputChain);
}

boost::optional<Fx> HelperControlSurface::fxFromNotification(const Track& track, int fxIndex) const {
  if (fxNotificationsIdentifyChain_) {
    return track.fxByQueryIndex(fxIndex);
  }
  return FxChain(track, fxChainTracking_.guessIsInputFx(track, fxIndex, -1, -1)).fxByIndex(fxIndex);
}

}  // namespace kestrum
