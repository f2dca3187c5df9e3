#include "tessaron/plugin/Tessaron.h"

#include <algorithm>
#include <utility>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "tessaron/plugin/ClipboardText.h"
#include "tessaron/plugin/ExceptionDiagnostic.h"
#include "tessaron/plugin/StateChunk.h"

namespace tessaron {

namespace {

// The lookup gives up after this many attempts, each in a later main-loop tick.
constexpr int containingTrackLookupAttempts = 4;

void showOnConsole(const std::string& text) { kestrum::Reaper::instance().showConsoleMessage(text); }

}  // namespace

zorvantic::InstanceRegistry& Tessaron::registry() {
  static zorvantic::InstanceRegistry instances("Tessaron", 0);
  return instances;
}

Tessaron::Tessaron(audioMasterCallback hostCallback) : ReaperVstPlug(1, 1, hostCallback, registry()) {
  startUp(minimumReaperVersion);
  // Outside REAPER, or with REAPER's functions incomplete, the instance stays inert: nothing below may call REAPER.
  if (!isRunningInReaper()) {
    return;
  }
  if (registry().holdsExactlyOne()) {
    setUpProcessWide();
  }
  observeContainingTrack();
  scheduleContainingTrackLookup(0);
  clearLoadingFlagWhenTrackFound();
  markProjectDirtyOnSettingsChanges();
}

Tessaron::~Tessaron() {
  destroyed_.onNext(true);
  instanceSubscriptions_.unsubscribeAll();
  // Only a registered instance ever set up the process-wide part; the status itself belongs to the latest instance.
  const std::set<zorvantic::ReaperVstPlug*> registered = registry().instances();
  if (registered.size() == 1 && registered.count(this) == 1) {
    tearDownProcessWide();
  }
}

// --- Process-wide part ---

void Tessaron::setUpProcessWide() {
  kestrum::Reaper::instance().activateHelperControlSurface();
}

void Tessaron::tearDownProcessWide() { kestrum::Reaper::destroyInstance(); }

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
    } else {
      scheduleContainingTrackLookup(attempt + 1);
    }
    return;
  }
  containingTrack_.onNext(kestrum::Track(location.track(), reaperProject()));
  containingTrackFound_.onNext(true);
}

void Tessaron::clearLoadingFlagWhenTrackFound() {
  // A freshly inserted instance never gets a state load, so the flag set at construction ends here, after the
  // targets have seen the track (they observe containingTrack, which emits first) and with or without a load. A
  // load that starts later sets and clears the flag itself.
  instanceSubscriptions_.add(containingTrackFound_.observable().subscribe([this](bool) { isLoadingState_.store(false); }));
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
  if (!isLoadingState_.load()) {
    {
      std::lock_guard<RecursiveMutex> lock(mutex());
      unreadState_ = boost::none;
    }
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
  bool found = false;
  mappings_.forEachMapping([&](const std::shared_ptr<Mapping>& each) { found = found || each == mapping; });
  return found;
}

TargetContext Tessaron::createTargetContext() const { return TargetContext{containingProject(), containingTrack_}; }

void Tessaron::hookUpMapping(const std::shared_ptr<Mapping>& mapping) {
  if (mapping->source.get()->hasInputDevice()) {
    addToGlobalSourceMappings(mapping);
  }
  // The list may drop the mapping at any time; a replaced source decides again whether it reads a device.
  const std::weak_ptr<Mapping> weakMapping = mapping;
  instanceSubscriptions_.add(mapping->source.changed().subscribe([this, weakMapping](bool) {
    if (const std::shared_ptr<Mapping> current = weakMapping.lock()) {
      if (current->source.get()->hasInputDevice()) {
        addToGlobalSourceMappings(current);
      } else {
        removeFromGlobalSourceMappings(current);
      }
    }
  }));
}

void Tessaron::addToGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
  globalSourceMappings_.insert(mapping);
}

void Tessaron::removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
  globalSourceMappings_.erase(mapping);
}

std::set<std::shared_ptr<Mapping>> Tessaron::globalSourceMappings() const {
  std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
  return globalSourceMappings_;
}

// --- Feedback ---

void Tessaron::sendFeedback(const Source& source, const kestrum::MidiMessage& message) {
  emitFeedbackMessage(FeedbackMessageFromSource(&source, message));
}

void Tessaron::sendFeedback(const Source& source, const kestrum::MidiMessage& first,
                            const kestrum::MidiMessage& second) {
  emitFeedbackMessage(FeedbackMessageFromSource(&source, first, second));
}

void Tessaron::emitFeedbackMessage(const FeedbackMessageFromSource& message) { feedbackMessages_.onNext(message); }

bool Tessaron::isFeedbackAllowed() const {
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

// --- Host calls ---

void Tessaron::processDoubleReplacing(double**, double**, int) {
  ownRunLoop_.dispatchOneIfDue();
  getTime(hostTimeInfo_);
}

bool Tessaron::serializeState(ByteChunk& chunk) {
  if (!isRunningInReaper()) {
    return false;
  }
  std::lock_guard<RecursiveMutex> lock(mutex());
  if (unreadState_) {
    chunk.putBytes(unreadState_->data(), static_cast<int>(unreadState_->size()));
  } else {
    writeStateTextToChunk(chunk, stateAsText(false));
  }
  return chunk.size() > 0;
}

int Tessaron::unserializeState(const ByteChunk& chunk, int startPos) {
  if (!isRunningInReaper()) {
    return startPos;
  }
  std::lock_guard<RecursiveMutex> lock(mutex());
  bool loaded = false;
  try {
    loaded = loadState(parseStateText(readStateTextFromChunk(chunk, startPos)));
  } catch (...) {
    showOnConsole("Data in the clipboard is not valid:\n" + exceptionDiagnostic(std::current_exception()));
  }
  if (!loaded) {
    // The project holds the only copy of this state: saving over it would lose the user's mappings.
    unreadState_ = rawStateFromChunk(chunk, startPos);
    showOnConsole(
        "Tessaron keeps the saved state it could not read and saves it unchanged until its settings or mappings "
        "change.\n");
  }
  return startPos;
}

// --- State and clipboard ---

StateAccess Tessaron::stateAccess() {
  // Device MIDI is subscribed by the MIDI input road, which does not read devices yet.
  return StateAccess{letMatchedEventsThrough, letUnmatchedEventsThrough, alwaysAutoDetectMode,
                     sendFeedbackOnlyIfArmed,  controlDevice,             feedbackDevice,
                     mappings_,                *this,                     [] {}};
}

std::string Tessaron::stateAsText(bool pretty) {
  std::lock_guard<RecursiveMutex> lock(mutex());
  return tessaron::stateAsText(stateAccess(), pretty);
}

bool Tessaron::loadState(const picojson::value& state) {
  std::lock_guard<RecursiveMutex> lock(mutex());
  isLoadingState_.store(true);
  StateAccess access = stateAccess();
  const bool loaded = tessaron::loadState(state, access, showOnConsole);
  if (loaded) {
    unreadState_ = boost::none;
  }
  // Changes made while loading mark nothing dirty until the targets have seen the track (at once if known).
  instanceSubscriptions_.add(
      containingTrackFound_.observable().take(1).subscribe([this](bool) { isLoadingState_.store(false); }));
  return loaded;
}

void Tessaron::exportToClipboard() {
  tessaron::exportToClipboard(kestrum::Reaper::instance().mainWindow(), stateAsText(true), showOnConsole);
}

void Tessaron::importFromClipboard() {
  const bool imported = tessaron::importFromClipboard(
      kestrum::Reaper::instance().mainWindow(), [this](const picojson::value& state) { return loadState(state); },
      showOnConsole);
  if (imported) {
    // Every change of the import happened while loading, which flags nothing; the project has changed all the same.
    kestrum::Reaper::instance().currentProject().markAsDirty();
  }
}

}  // namespace tessaron
