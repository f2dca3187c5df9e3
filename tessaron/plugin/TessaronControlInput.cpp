// The road of incoming control MIDI, from the FX input or a REAPER MIDI input device to the control queue, and the
// global-source set of the mappings that read a device themselves (MIDI clock).
//
// Who may touch what:
// - The roads (the host's MIDI call, REAPER's audio hook) run on the audio thread: they allocate, free and wait for
//   nothing. They read the mappings only through the published ControlRoutes snapshot and the settings only through
//   their atomic mirrors; each road has its own scanners and queue producer (MidiRoad), so the two never share
//   state. Other threads ask for a scanner reset through the road's flag.
// - Neither road takes the framework mutex, which a state load holds for its whole duration.
// - While a source is learned, the roads hand their messages to source learning instead (its own lock and
//   scanners): learning is the one mode in which the audio thread may allocate.
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "kestrum/FailureReporting.h"
#include "kestrum/Reaper.h"
#include "kestrum/SampleCounter.h"
#include "platform/realtime/AudioThread.h"
#include "tessaron/model/MidiClockTempoMessage.h"
#include "tessaron/model/MidiClockTransportMessage.h"
#include "tessaron/model/MidiClockTransportMessageType.h"
#include "tessaron/plugin/Tessaron.h"

namespace tessaron {

namespace {

// REAPER counts the frame offset of its MIDI input events in 1/1,024,000 seconds.
constexpr double midiInputFrameOffsetUnitsPerSecond = 1024000.0;
constexpr double maxMidiClockBpm = 300.0;
constexpr unsigned int midiClockTicksPerBeat = 24;

bool isChannelMessage(const IMidiMsg& message) { return message.status >= 0x80 && message.status <= 0xEF; }

bool isNoteOff(const IMidiMsg& message) { return (message.status & 0xF0) == 0x80; }

}  // namespace

// --- Host calls ---

void Tessaron::beginMidiEvents() {
  // The host time is read once per MIDI call: its messages share one transport state.
  ITimeInfo now;
  getTime(now);
  fxInputRoad_.transportJustStarted = !transportWasRunning_.load() && now.transportIsRunning;
}

void Tessaron::processMidiMsg(const IMidiMsg& message) {
  if (controlDeviceId_.load() < 0) {
    processMidiMessage(message);
  }
}

void Tessaron::reset() {
  std::lock_guard<RecursiveMutex> lock(mutex());
  resetMidiScanners();
  // The host resets outside REAPER too (a sample-rate change), where nothing may reach REAPER.
  if (isRunningInReaper()) {
    executeLaterInMainThread([this] { sendAllFeedback(); });
  }
}

// --- The roads and their handlers ---

void Tessaron::processMidiMessage(const IMidiMsg& message) { processMidiOnRoad(fxInputRoad_, message); }

void Tessaron::processMidiOnRoad(MidiRoad& road, const IMidiMsg& message) {
  road.applyRequestedReset();
  if (sourceLearningActive_.load()) {
    offerToSourceLearning(message);
    return;
  }
  const PublishedControlRoutes::Reading routes(controlRoutes_, road.routesReader);
  handlePlainMessage(road, *routes, message);
  if (!isChannelMessage(message)) {
    return;
  }
  const MidiParameterNumberMessage parameterNumberMessage = road.parameterNumberScanner.feed(message);
  if (!parameterNumberMessage.isEmpty()) {
    handleParameterNumberMessage(road, *routes, parameterNumberMessage);
  }
  const Midi14BitCcMessage fourteenBitCcMessage = road.fourteenBitCcScanner.feed(message);
  if (!fourteenBitCcMessage.isEmpty()) {
    handle14BitCcMessage(road, *routes, fourteenBitCcMessage);
  }
}

void Tessaron::offerToSourceLearning(const IMidiMsg& message) {
  const rt::ExemptScope learning;
  std::lock_guard<std::recursive_mutex> lock(learningMutex_);
  if (learningScannersResetRequested_.exchange(false)) {
    learningParameterNumberScanner_.reset();
    learning14BitCcScanner_.reset();
  }
  midiMessages_.onNext(message);
}

void Tessaron::subscribeToMidi() {
  sourceLearningActive_.store(false);
  resetMidiScanners();
  midiInputSubscriptions_.unsubscribeAll();
}

void Tessaron::resetMidiScanners() {
  fxInputRoad_.requestReset();
  deviceRoad_.requestReset();
  learningScannersResetRequested_.store(true);
}

void Tessaron::handlePlainMessage(MidiRoad& road, const ControlRoutes& routes, const IMidiMsg& message) {
  if (routes.isConsumedByAnyMapping(message)) {
    return;
  }
  const bool fromFxInput = isFxInputRoad(road);
  // The note-offs a host sends when its transport starts would reach the mappings as if played.
  if (fromFxInput && road.transportJustStarted && isNoteOff(message)) {
    if (letUnmatchedEventsThrough_.load()) {
      passOn({message, {}, {}, {}});
    }
    return;
  }
  const bool matched = enqueueForMatchingMappings(road, routes, message);
  if (fromFxInput && mayPassOn(matched)) {
    passOn({message, {}, {}, {}});
  }
}

void Tessaron::handleParameterNumberMessage(MidiRoad& road, const ControlRoutes& routes,
                                            const MidiParameterNumberMessage& message) {
  const bool matched = enqueueForMatchingMappings(road, routes, message);
  if (isFxInputRoad(road) && mayPassOn(matched)) {
    passOn(message.toShortMessages());
  }
}

void Tessaron::handle14BitCcMessage(MidiRoad& road, const ControlRoutes& routes, const Midi14BitCcMessage& message) {
  const bool matched = enqueueForMatchingMappings(road, routes, message);
  if (isFxInputRoad(road) && mayPassOn(matched)) {
    passOn(message.toShortMessages());
  }
}

bool Tessaron::mayPassOn(bool matched) const {
  return matched ? letMatchedEventsThrough_.load() : letUnmatchedEventsThrough_.load();
}

void Tessaron::passOn(const std::array<IMidiMsg, 4>& messages) {
  for (const IMidiMsg& message : messages) {
    if (message.status != 0) {
      sendMidiMsg(message);
    }
  }
}

bool Tessaron::enqueue(MidiRoad& road, const std::weak_ptr<Mapping>& mapping, const SourceValue& value) {
  if (!road.producer.hasRoom()) {
    // Counted, not queued: locking the mapping now could leave this thread the last owner of a removed mapping.
    road.producer.countDrop();
    return !mapping.expired();
  }
  std::shared_ptr<Mapping> locked = mapping.lock();
  if (!locked) {
    return false;
  }
  road.producer.enqueue(locked, value);
  return true;
}

bool Tessaron::enqueueForMatchingMappings(MidiRoad& road, const ControlRoutes& routes, const SourceValue& value) {
  return routes.forEachMatchingMapping(
      value, [&road, &value](const std::weak_ptr<Mapping>& mapping) { return enqueue(road, mapping, value); });
}

bool Tessaron::enqueueForGlobalSourceMappings(MidiRoad& road, const ControlRoutes& routes, const SourceValue& value) {
  return routes.forEachMatchingGlobalSourceMapping(
      value, [&road, &value](const std::weak_ptr<Mapping>& mapping) { return enqueue(road, mapping, value); });
}

// --- Device MIDI ---

void Tessaron::subscribeToDeviceMidi() {
  std::lock_guard<std::mutex> lock(deviceMidiSubscriptionMutex_);
  // An instance outside REAPER may still get mappings (its editor), but nothing may reach REAPER.
  if (!isRunningInReaper()) {
    return;
  }
  const bool wanted = (controlDevice.get() || !globalSourceMappings().empty()) && ownFxIsEnabled();
  kestrum::DeviceMidiReceivers& receivers = kestrum::Reaper::instance().deviceMidiReceivers();
  if (wanted) {
    receivers.add(deviceMidiInlet_);
  } else {
    receivers.remove(deviceMidiInlet_);
  }
  receivesDeviceMidi_.store(wanted);
}

bool Tessaron::receivesDeviceMidi() const { return receivesDeviceMidi_.load(); }

void Tessaron::subscribeToDeviceMidiReportingFailures() {
  try {
    subscribeToDeviceMidi();
  } catch (...) {
    kestrum::reportFailure("Tessaron could not follow its MIDI input devices", std::current_exception());
  }
}

void Tessaron::onIncomingMidiEvent(const kestrum::IncomingMidiEvent& event) {
  switch (event.message().statusByte()) {
    case 0xF8:
      processMidiClockTick(event);
      break;
    case 0xFA:
    case 0xFB:
    case 0xFC:
      processMidiClockTransport(event);
      break;
    default:
      processControlDeviceMessage(event);
  }
}

void Tessaron::processControlDeviceMessage(const kestrum::IncomingMidiEvent& event) {
  if (controlDeviceId_.load() != event.inputDevice().id()) {
    return;
  }
  const kestrum::MidiMessage& midi = event.message();
  IMidiMsg message;
  message.offset = midi.frameOffset();
  message.status = midi.statusByte();
  message.data1 = midi.dataByte1();
  message.data2 = midi.dataByte2();
  // Only messages of the FX input care whether the transport has just started: the device road's flag stays off.
  processMidiOnRoad(deviceRoad_, message);
}

void Tessaron::processMidiClockTick(const kestrum::IncomingMidiEvent& event) {
  const double rate = sampleRate();
  // Without a sample rate no interval can be measured.
  if (!(rate > 0)) {
    return;
  }
  const double offset = std::round(event.message().frameOffset() / midiInputFrameOffsetUnitsPerSecond * rate);
  const auto position =
      static_cast<std::uint64_t>(kestrum::SampleCounter::now() + static_cast<std::int64_t>(offset));
  if (previousMidiClockTickPosition_ != 0 && position > previousMidiClockTickPosition_) {
    const double interval = static_cast<double>(position - previousMidiClockTickPosition_) / rate;
    const double bpm = 60.0 / (midiClockTicksPerBeat * interval);
    if (bpm <= maxMidiClockBpm) {
      tempoAverager_.feed(bpm);
      if (tempoAverager_.getValue() >= 0 && tempoAverager_.getSampleCount() % midiClockTicksPerBeat == 0) {
        const PublishedControlRoutes::Reading routes(controlRoutes_, deviceRoad_.routesReader);
        enqueueForGlobalSourceMappings(deviceRoad_, *routes,
                                       MidiClockTempoMessage(event.inputDevice(), tempoAverager_.getValue()));
      }
    }
  }
  previousMidiClockTickPosition_ = position;
}

void Tessaron::processMidiClockTransport(const kestrum::IncomingMidiEvent& event) {
  const PublishedControlRoutes::Reading routes(controlRoutes_, deviceRoad_.routesReader);
  enqueueForGlobalSourceMappings(deviceRoad_, *routes,
                                 MidiClockTransportMessage(event.inputDevice(),
                                                           midiClockTransportMessageTypeFromStatusByte(
                                                               event.message().statusByte())));
}

// --- Global-source set ---

void Tessaron::hookUpMapping(const std::shared_ptr<Mapping>& mapping) {
  if (mapping->source.get()->hasInputDevice()) {
    addToGlobalSourceMappings(mapping);
  }
  watchControlSettings(mapping);
}

void Tessaron::followSourceReplacement(const std::shared_ptr<Mapping>& mapping) {
  if (mapping->source.get()->hasInputDevice()) {
    addToGlobalSourceMappings(mapping);
  } else {
    dropFromGlobalSourceMappings(mapping);
  }
}

void Tessaron::addToGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
    if (!globalSourceMappings_.insert(mapping).second) {
      return;
    }
    first = globalSourceMappings_.size() == 1;
  }
  publishControlRoutes();
  if (first) {
    subscribeToDeviceMidi();
  }
}

void Tessaron::removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  unwatchControlSettings(*mapping);
  dropFromGlobalSourceMappings(mapping);
}

void Tessaron::dropFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  bool last = false;
  {
    std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
    if (globalSourceMappings_.erase(mapping) == 0) {
      return;
    }
    last = globalSourceMappings_.empty();
  }
  publishControlRoutes();
  if (last) {
    subscribeToDeviceMidi();
  }
}

std::set<std::shared_ptr<Mapping>> Tessaron::globalSourceMappings() const {
  std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
  return globalSourceMappings_;
}

// --- Control routes ---

void Tessaron::publishControlRoutes() {
  controlRoutes_.publish(std::make_unique<const ControlRoutes>(mappings_.getMappings(), globalSourceMappings()));
}

void Tessaron::watchControlSettings(const std::shared_ptr<Mapping>& mapping) {
  const std::weak_ptr<Mapping> weakMapping = mapping;
  rx::Subscription watcher;
  // The settings of the source held now; replaced together with the source.
  auto sourceSettings = std::make_shared<rx::Subscription>(
      mapping->source.get()->changed().subscribe([this](bool) { publishControlRoutes(); }));
  watcher.add([sourceSettings] { sourceSettings->unsubscribe(); });
  watcher.add(mapping->source.changed().subscribe([this, weakMapping, sourceSettings](bool) {
    const std::shared_ptr<Mapping> current = weakMapping.lock();
    if (!current) {
      return;
    }
    sourceSettings->unsubscribe();
    *sourceSettings = current->source.get()->changed().subscribe([this](bool) { publishControlRoutes(); });
    try {
      followSourceReplacement(current);
    } catch (...) {
      kestrum::reportFailure("Tessaron could not follow its MIDI input devices", std::current_exception());
    }
    publishControlRoutes();
  }));
  watcher.add(mapping->controlIsEnabled.changed().subscribe([this](bool) { publishControlRoutes(); }));
  rx::Subscription previous;
  {
    std::lock_guard<std::mutex> lock(controlWatchersMutex_);
    previous = std::exchange(controlSettingsWatchers_[mapping.get()], watcher);
  }
  if (previous != watcher) {
    previous.unsubscribe();
  }
}

void Tessaron::unwatchAllControlSettings() {
  std::map<const Mapping*, rx::Subscription> watchers;
  {
    std::lock_guard<std::mutex> lock(controlWatchersMutex_);
    watchers.swap(controlSettingsWatchers_);
  }
  for (const auto& entry : watchers) {
    entry.second.unsubscribe();
  }
}

void Tessaron::unwatchControlSettings(const Mapping& mapping) {
  rx::Subscription watcher;
  {
    std::lock_guard<std::mutex> lock(controlWatchersMutex_);
    const auto found = controlSettingsWatchers_.find(&mapping);
    if (found == controlSettingsWatchers_.end()) {
      return;
    }
    watcher = found->second;
    controlSettingsWatchers_.erase(found);
  }
  watcher.unsubscribe();
}

// --- Construction steps ---

void Tessaron::mirrorControlInputSettings() {
  instanceSubscriptions_.add(controlDevice.changed().subscribe([this](bool) {
    const boost::optional<kestrum::MidiInputDevice>& device = controlDevice.get();
    controlDeviceId_.store(device ? device->id() : -1);
  }));
  instanceSubscriptions_.add(letMatchedEventsThrough.changed().subscribe(
      [this](bool) { letMatchedEventsThrough_.store(letMatchedEventsThrough.get()); }));
  instanceSubscriptions_.add(letUnmatchedEventsThrough.changed().subscribe(
      [this](bool) { letUnmatchedEventsThrough_.store(letUnmatchedEventsThrough.get()); }));
}

void Tessaron::subscribeToDeviceMidiOnTriggers() {
  if (deviceMidiTriggersSubscribed_) {
    return;
  }
  deviceMidiTriggersSubscribed_ = true;
  instanceSubscriptions_.add(rx::merge(ownFxEnabledChanged(), controlDevice.changed()).subscribe([this](bool) {
    subscribeToDeviceMidiReportingFailures();
  }));
}

void Tessaron::publishControlRoutesOnListChanges() {
  instanceSubscriptions_.add(mappingsChanged().subscribe([this](bool) { publishControlRoutes(); }));
}

void Tessaron::processControlQueueEveryTick() {
  instanceSubscriptions_.add(kestrum::Reaper::instance().mainLoopTick().subscribe(
      [this](bool) {
        controlQueue_.processControlQueue(kestrum::showOnConsole);
        controlRoutes_.collect();
      }));
}

}  // namespace tessaron
