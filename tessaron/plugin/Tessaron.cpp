#include "tessaron/plugin/Tessaron.h"

#include <algorithm>
#include <utility>

#include "kestrum/FailureReporting.h"
#include "kestrum/HelperControlSurface.h"
#include "kestrum/MainThread.h"
#include "kestrum/Reaper.h"
#include "platform/realtime/AudioThread.h"

namespace tessaron {

namespace {

// The lookup gives up after this many attempts, each in a later main-loop tick.
constexpr int containingTrackLookupAttempts = 4;

}  // namespace

zorvantic::InstanceRegistry& Tessaron::registry() {
  static zorvantic::InstanceRegistry instances("Tessaron", 0);
  return instances;
}

std::function<rx::TimePoint()>& Tessaron::ownRunLoopClockOfNewInstances() {
  static std::function<rx::TimePoint()> now = &rx::Clock::now;
  return now;
}

void Tessaron::useOwnRunLoopClockForNewInstances(std::function<rx::TimePoint()> now) {
  ownRunLoopClockOfNewInstances() = now ? std::move(now) : std::function<rx::TimePoint()>(&rx::Clock::now);
}

Tessaron::Tessaron(audioMasterCallback hostCallback) : ReaperVstPlug(1, 1, hostCallback, registry()) {
  startUp(minimumReaperVersion);
  // The status is process-wide and the next instance overwrites it; the editor needs this instance's own.
  ownStartupStatus_ = startupStatus();
  createEditor();
  // Outside REAPER, or with REAPER's functions incomplete, the instance stays inert: nothing below may call REAPER.
  if (!isRunningInReaper()) {
    return;
  }
  processWide_ = processWideSetUp().acquire();
  observeContainingTrack();
  followFxChainChanges();
  mirrorTargetFilter();
  targetEvents_.start();
  scheduleContainingTrackLookup(0);
  store_.start(kestrum::Reaper::instance().mainLoopTick(),
               rx::merge(kestrum::Reaper::instance().trackNameChanged(), kestrum::Reaper::instance().trackRemoved()));
  // Inside REAPER the framework's one preset slot holds the state as saved now; it never says "Empty".
  makePresetFromCurrentState("-");
  subscribeToMidi();
  learning_.start();
  instanceSubscriptions_.add(kestrum::Reaper::instance().mainLoopTick().subscribe(
      [this](bool) { controlInput_.processControlQueue(kestrum::showOnConsole); }));
  instanceSubscriptions_.add(
      feedbackOutput_.batchOn(kestrum::Reaper::instance().mainThreadScheduler(), aliveToken_.acquire()));
  reevaluateFeedbackOnConditionChanges();
  // Changes REAPER reported on other threads that the wrapper had no room for are lost: the controller gets every
  // value anew.
  instanceSubscriptions_.add(
      kestrum::Reaper::instance().reportsDropped().subscribe([this](bool) { sendAllFeedback(); }));
  markProjectDirtyOnSettingsChanges();
}

Tessaron::~Tessaron() {
  // Before anything of the instance goes: a field of an open mapping editor that loses the focus while its window
  // closes would otherwise commit into the closing instance (a target moved, the project flagged).
  ui_->closeMappingEditorsWithoutCommitting();
  destroyed_.onNext(true);
  // A host may destroy the instance with its editor open: the dialogs let go of the instance while it is whole.
  pendingReopen_.unsubscribe();
  ui_->close();
  // First of all REAPER's audio hook lets go of the instance; the mappings that outlive it change nothing here.
  controlInput_.stop();
  instanceSubscriptions_.unsubscribeAll();
  targetEvents_.stop();
  learning_.stop();
}

// --- Process-wide part ---

kestrum::SharedSetUp& Tessaron::processWideSetUp() {
  static kestrum::SharedSetUp setUp(&Tessaron::setUpProcessWide, &Tessaron::tearDownProcessWide);
  return setUp;
}

void Tessaron::setUpProcessWide() {
  kestrum::Reaper::instance().activateHelperControlSurface();
  Learning::registerLearnAction();
}

void Tessaron::tearDownProcessWide() {
  // The singletons go even when the action's removal failed: as little as possible stays registered.
  std::exception_ptr failure;
  try {
    Learning::unregisterLearnAction();
  } catch (...) {
    failure = std::current_exception();
  }
  kestrum::Reaper::destroyInstance();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

// --- Containing track ---

void Tessaron::observeContainingTrack() {
  const AliveToken alive = aliveToken_.acquire();
  instanceSubscriptions_.add(
      containingTrack_.observable().subscribe([this, alive](const boost::optional<kestrum::Track>&) {
        if (!alive.isAlive()) {
          return;
        }
        const zorvantic::FxLocation location = getFxLocation();
        if (location.track()) {
          isInputFx_.store(location.isInputFx());
          controlInput_.followDeviceMidiTriggers(ownFxEnabledChanged());
        }
      }));
}

void Tessaron::scheduleContainingTrackLookup(int attempt) {
  instanceSubscriptions_.add(executeLaterInMainThread([this, attempt] { lookUpContainingTrack(attempt); }));
}

void Tessaron::lookUpContainingTrack(int attempt) {
  const zorvantic::FxLocation location = getFxLocation();
  if (!location.track()) {
    if (attempt + 1 >= containingTrackLookupAttempts) {
      kestrum::Reaper::instance().showConsoleMessage(
          "Tessaron is not going to work properly because it couldn't find the owning track.Please report this "
          "bug. Thanks!\n");
      containingTrackLookupGaveUp_.onNext(true);
    } else {
      scheduleContainingTrackLookup(attempt + 1);
    }
    return;
  }
  containingTrack_.onNext(kestrum::Track(location.track(), reaperProject()));
  containingTrackFound_.onNext(true);
}

boost::optional<kestrum::Fx> Tessaron::ownFx() const {
  // Refreshing the cached location changes nothing a caller can observe.
  const zorvantic::FxLocation location = const_cast<Tessaron*>(this)->getFxLocation();
  if (!location.track()) {
    return boost::none;
  }
  return kestrum::Fx(kestrum::Track(location.track(), reaperProject()), location.fxIndex(), location.isInputFx());
}

bool Tessaron::ownFxIsEnabled() const {
  const boost::optional<kestrum::Fx> fx = ownFx();
  return !fx || fx->isEnabled();
}

bool Tessaron::containingTrackIsArmed() const {
  const boost::optional<kestrum::Track> track = containingTrack_.value();
  return track && track->isAvailable() && track->isArmed(true);
}

rx::Observable<bool> Tessaron::ownFxEnabledChanged() const {
  const AliveToken alive = aliveToken_.acquire();
  return kestrum::Reaper::instance()
      .fxEnabledChanged()
      .takeUntil(destroyed_.observable())
      .filter([this, alive](const kestrum::Fx& fx) {
        if (!alive.isAlive()) {
          return false;
        }
        const boost::optional<kestrum::Fx> own = ownFx();
        return own && *own == fx;
      })
      .map([](const kestrum::Fx&) { return true; });
}

// --- Settings ---

rx::Observable<bool> Tessaron::settingsChanged() const {
  return rx::merge(controlDevice.changed(), feedbackDevice.changed(), letMatchedEventsThrough.changed(),
                   letUnmatchedEventsThrough.changed(), alwaysAutoDetectMode.changed());
}

void Tessaron::markProjectDirtyOnSettingsChanges() {
  instanceSubscriptions_.add(settingsChanged().subscribe([this](bool) { markProjectDirtyUnlessLoading(); }));
}

void Tessaron::markProjectDirtyUnlessLoading() {
  if (!store_.isLoadingState()) {
    store_.forgetUnreadState();
    kestrum::Reaper::instance().currentProject().markAsDirty();
  }
}

rx::Subscription Tessaron::executeLaterInMainThread(std::function<void()> task) {
  return kestrum::Reaper::instance().executeLaterInMainThread(
      [alive = aliveToken_.acquire(), task = std::move(task)] {
        if (alive.isAlive()) {
          task();
        }
      });
}

// --- Mapping list ---

bool Tessaron::containsMapping(const std::shared_ptr<Mapping>& mapping) const {
  return mapping && mappings_.handleOf(*mapping) == mapping;
}

void Tessaron::visitFollowingTargets(const TargetEventRelay::Visit& visit) {
  // The targets' reactions re-evaluate their mappings' feedback (a selection, the own track found).
  const FeedbackAllowedMemo::Walk walk(feedbackAllowed_);
  TargetEventRelay::visitWiredTargets(mappings_, visit);
  // A share of its own: a reaction may replace the filter.
  if (const std::shared_ptr<Target> filter = targetFilter_) {
    visit(*filter);
  }
}

void Tessaron::mirrorTargetFilter() {
  instanceSubscriptions_.add(ui_->getHeader().targetFilter().observable().subscribe(
      [this](const std::shared_ptr<Target>& filter) { targetFilter_ = filter; }));
}

TargetContext Tessaron::createTargetContext() const { return TargetContext{containingProject(), containingTrack_}; }

void Tessaron::hookUpMapping(const std::shared_ptr<Mapping>& mapping) { controlInput_.hookUpMapping(mapping); }

void Tessaron::removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  controlInput_.removeFromGlobalSourceMappings(mapping);
}

void Tessaron::controlSettingsChanged(const Mapping& mapping, bool sourceWasReplaced) {
  controlInput_.controlSettingsChanged(mapping, sourceWasReplaced);
}

void Tessaron::mappingContentChanged(const Mapping& mapping) { store_.mappingContentChanged(mapping); }

// --- Feedback ---

void Tessaron::sendFeedback(const Source& source, const kestrum::MidiMessage& message) {
  feedbackOutput_.emit(FeedbackMessageFromSource(&source, message));
}

void Tessaron::sendFeedback(const Source& source, const kestrum::MidiMessage& first,
                            const kestrum::MidiMessage& second) {
  feedbackOutput_.emit(FeedbackMessageFromSource(&source, first, second));
}

bool Tessaron::isFeedbackAllowed() const { return feedbackAllowed_.isAllowed(); }

bool Tessaron::feedbackIsAllowedNow() const {
  if (!feedbackDevice.get()) {
    return false;
  }
  // An own FX that is not found counts as enabled.
  if (!ownFxIsEnabled()) {
    return false;
  }
  if (containingTrackIsArmed()) {
    return true;
  }
  // An input FX only sees MIDI while its track is armed.
  if (isInputFx()) {
    return false;
  }
  return !sendFeedbackOnlyIfArmed.get();
}

void Tessaron::sendAllFeedback() {
  kestrum::expectMainThread("Tessaron::sendAllFeedback");
  if (!isFeedbackAllowed()) {
    return;
  }
  // A copy of the list: sending feedback runs the modes and targets, which must not run under the list's lock.
  for (const std::shared_ptr<Mapping>& mapping : mappings_.getMappings()) {
    mapping->sendFeedback();
  }
}

rx::Observable<bool> Tessaron::containingTrackArmChanged() const {
  const rx::BehaviorSubject<boost::optional<kestrum::Track>> containingTrack = containingTrack_;
  return kestrum::Reaper::instance()
      .trackArmChanged()
      .filter([containingTrack](const kestrum::Track& track) {
        const boost::optional<kestrum::Track> ownTrack = containingTrack.value();
        return ownTrack && *ownTrack == track;
      })
      .map([](const kestrum::Track&) { return true; });
}

void Tessaron::reevaluateFeedbackOnConditionChanges() {
  // Arm and FX-enable events arrive on REAPER's main thread, and the settings change there too (the editor, the state
  // store). A state load unwires the list it replaces before it applies its settings, and wires the new one only after
  // them: the mappings skip these changes while unwired.
  instanceSubscriptions_.add(rx::merge(ownFxEnabledChanged(), sendFeedbackOnlyIfArmedChanged(),
                                       feedbackDevice.changed(), containingTrackArmChanged())
                                 .subscribe([this, alive = aliveToken_.acquire()](bool) {
                                   if (!alive.isAlive()) {
                                     return;
                                   }
                                   const FeedbackAllowedMemo::Walk walk(feedbackAllowed_);
                                   for (const std::shared_ptr<Mapping>& mapping : mappings_.getMappings()) {
                                     mapping->feedbackConditionsChanged();
                                   }
                                 }));
}

// --- Learning ---

void Tessaron::learnSourceForTarget(const kestrum::Parameter& parameter) {
  kestrum::expectMainThread("Tessaron::learnSourceForTarget");
  const std::shared_ptr<Mapping> mapping = learning_.findOrAddMappingWithTargetParameter(parameter);
  showInFloatingWindow();
  ui().openMapping(mapping);
  toggleLearnSource(mapping);
}

void Tessaron::showInFloatingWindow() {
  kestrum::expectMainThread("Tessaron::showInFloatingWindow");
  if (const boost::optional<kestrum::Fx> fx = ownFx()) {
    fx->showInFloatingWindow();
  }
}

kestrum::DeviceMidiReceivers* Tessaron::ControlInputLink::deviceMidiReceivers() {
  return owner_.isRunningInReaper() ? &kestrum::Reaper::instance().deviceMidiReceivers() : nullptr;
}

// --- Host calls ---

void Tessaron::beginMidiEvents() {
  // The host time is read once per MIDI call: its messages share one transport state.
  ITimeInfo now;
  getTime(now);
  controlInput_.beginMidiCall(now.transportIsRunning);
}

void Tessaron::processMidiMsg(const IMidiMsg& message) { controlInput_.receiveFxInputMidi(message); }

void Tessaron::reset() {
  std::lock_guard<RecursiveMutex> lock(mutex());
  resetMidiScanners();
  // The host resets outside REAPER too (a sample-rate change), where nothing may reach REAPER.
  if (isRunningInReaper()) {
    executeLaterInMainThread([this] { sendAllFeedback(); });
  }
}

void Tessaron::processDoubleReplacing(double**, double**, int) {
  {
    // Only source learning posts to this loop (its CC batches), and learning is outside the real-time promise.
    // With nothing due the dispatch allocates and waits for nothing.
    const rt::ExemptScope learning;
    ownRunLoop_.dispatchOneIfDue();
  }
  feedbackOutput_.sendQueued();
  getTime(hostTimeInfo_);
  controlInput_.noteTransportAtBlockEnd(hostTimeInfo_.transportIsRunning);
}

bool Tessaron::serializeState(ByteChunk& chunk) {
  if (!isRunningInReaper()) {
    return false;
  }
  return store_.save(chunk);
}

int Tessaron::unserializeState(const ByteChunk& chunk, int startPos) {
  if (isRunningInReaper()) {
    store_.receive(chunk, startPos);
  }
  return startPos;
}

// --- State and clipboard ---

StateStore::Instance Tessaron::stateStoreInstance() {
  return StateStore::Instance{
      StateAccess{letMatchedEventsThrough, letUnmatchedEventsThrough, alwaysAutoDetectMode, sendFeedbackOnlyIfArmed,
                  controlDevice, feedbackDevice, mappings_, *this, [this] { subscribeToDeviceMidi(); }, {}},
      mutex(), containingTrackFound_.observable(), feedbackAllowed_};
}

std::string Tessaron::stateAsText(bool pretty) { return store_.stateAsText(pretty); }

bool Tessaron::loadState(const picojson::value& state) { return store_.load(state); }

void Tessaron::exportToClipboard() {
  kestrum::expectMainThread("Tessaron::exportToClipboard");
  store_.exportToClipboard(kestrum::Reaper::instance().mainWindow());
}

void Tessaron::importFromClipboard() {
  kestrum::expectMainThread("Tessaron::importFromClipboard");
  store_.importFromClipboard(kestrum::Reaper::instance().mainWindow());
}

}  // namespace tessaron
