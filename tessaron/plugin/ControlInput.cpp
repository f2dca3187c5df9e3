// Who may touch what:
// - The roads (the host's MIDI call, REAPER's audio hook) run on the audio thread: they allocate, free and wait for
//   nothing. They read the mappings only through the published ControlRoutes snapshot and the settings only through
//   their atomic mirrors; each road has its own scanners and queue producer (MidiRoad), so the two never share
//   state. Other threads ask for a scanner reset through the road's flag.
// - While a source is learned, the roads hand their messages to source learning instead (its own lock and
//   scanners): learning is the one mode in which the audio thread may allocate.
#include "tessaron/plugin/ControlInput.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "kestrum/FailureReporting.h"
#include "kestrum/MainThread.h"
#include "kestrum/SampleCounter.h"
#include "tessaron/model/MidiClockTempoMessage.h"
#include "tessaron/model/MidiClockTransportMessage.h"
#include "tessaron/model/MidiClockTransportMessageType.h"
#include "tessaron/model/ShortMessageKind.h"

namespace tessaron {

namespace {

// REAPER counts the frame offset of its MIDI input events in 1/1,024,000 seconds.
constexpr double midiInputFrameOffsetUnitsPerSecond = 1024000.0;
// At 24 ticks per beat this equals about 8.3 ms between ticks; closer ticks are left out of the
// average.
constexpr double maxMidiClockBpm = 300.0;
constexpr unsigned int midiClockTicksPerBeat = 24;

// The low four bits hold the channel, so 0x80 to 0x8F match. A note-on with velocity 0 does not
// count as a note-off here.
bool isNoteOff(const IMidiMsg& message) { return (message.status & 0xF0) == 0x80; }

}  // namespace

ControlInput::ControlInput(Instance& instance, MappingList& mappings, Settings settings)
    : instance_(instance), mappings_(mappings), controlDevice_(settings.controlDevice) {
  mirrorSettings(settings);
  // The callback captures this, so stop must end the subscription before the object goes.
  subscriptions_.add(mappings_.mappingsChanged().subscribe([this](bool) { publishRoutes(); }));
}

// After an explicit stop this runs it a second time; receivesDeviceMidi_ is then already false, so
// nothing is removed twice.
ControlInput::~ControlInput() { stop(); }

void ControlInput::stop() {
  {
    // Waits until REAPER's audio hook can no longer reach this object.
    std::lock_guard<std::mutex> lock(deviceMidiSubscriptionMutex_);
    if (receivesDeviceMidi_.exchange(false)) {
      if (kestrum::DeviceMidiReceivers* receivers = instance_.deviceMidiReceivers()) {
        receivers->remove(deviceMidiInlet_);
      }
    }
  }
  subscriptions_.unsubscribeAll();
  // From here on controlSettingsChanged returns at once, so a late editor change neither rebuilds
  // routes nor registers for device MIDI again.
  stopped_ = true;
  sourceLearning_.unsubscribeAll();
}

// Copies settings into atomics on each change so that the audio thread need not read the
// properties. The callbacks refer to the properties themselves, which must outlive the
// subscriptions.
void ControlInput::mirrorSettings(const Settings& settings) {
  subscriptions_.add(settings.controlDevice.changed().subscribe([this](bool) {
    const boost::optional<kestrum::MidiInputDevice>& device = controlDevice_.get();
    // -1 stands for no control device; receiveFxInputMidi takes any negative number as the sign to
    // listen to the FX input.
    controlDeviceId_.store(device ? device->id() : -1);
  }));
  const Property<bool>& letMatched = settings.letMatchedEventsThrough;
  subscriptions_.add(
      letMatched.changed().subscribe([this, &letMatched](bool) { letMatchedEventsThrough_.store(letMatched.get()); }));
  const Property<bool>& letUnmatched = settings.letUnmatchedEventsThrough;
  subscriptions_.add(letUnmatched.changed().subscribe(
      [this, &letUnmatched](bool) { letUnmatchedEventsThrough_.store(letUnmatched.get()); }));
}

// --- The FX input road ---

void ControlInput::beginMidiCall(bool transportIsRunning) {
  // True only when the transport goes from stopped to running. It must be set before the messages
  // of the same call arrive, since handlePlainMessage reads it for each of them.
  fxInputRoad_.transportJustStarted = !transportWasRunning_.load() && transportIsRunning;
}

void ControlInput::receiveFxInputMidi(const IMidiMsg& message) {
  // With a control device chosen, messages from the FX input are dropped here: they reach no
  // mapping and are not passed on.
  if (controlDeviceId_.load() < 0) {
    processMidiMessage(message);
  }
}

void ControlInput::processMidiMessage(const IMidiMsg& message) { processMidiOnRoad(fxInputRoad_, message); }

// Looks at one message up to three times: on its own, as a piece of a parameter number message and
// as half of a 14-bit CC. The order matters for output too, as the plain message is passed on
// before any assembled one.
void ControlInput::processMidiOnRoad(MidiRoad& road, const IMidiMsg& message) {
  // Other threads only request a reset; it is carried out here, on the road's own thread, before
  // the message can reach a scanner with old partial state.
  road.applyRequestedReset();
  // While learning is active the message ends here: no mapping gets it and it is not passed on.
  if (sourceLearningInput_.isActive()) {
    sourceLearningInput_.offer(message);
    return;
  }
  // Held until the function returns, so that all three looks use the same routes even if the main
  // thread publishes new ones meanwhile.
  const PublishedControlRoutes::Reading routes(controlRoutes_, road.routesReader);
  handlePlainMessage(road, *routes, message);
  if (!isChannelMessage(message)) {
    return;
  }
  // The scanner keeps state between calls and gives an empty result until a sequence is complete,
  // so it must see each channel message in order.
  const MidiParameterNumberMessage parameterNumberMessage = road.parameterNumberScanner.feed(message);
  if (!parameterNumberMessage.isEmpty()) {
    handleParameterNumberMessage(road, *routes, parameterNumberMessage);
  }
  const Midi14BitCcMessage fourteenBitCcMessage = road.fourteenBitCcScanner.feed(message);
  if (!fourteenBitCcMessage.isEmpty()) {
    handle14BitCcMessage(road, *routes, fourteenBitCcMessage);
  }
}

void ControlInput::handlePlainMessage(MidiRoad& road, const ControlRoutes& routes, const IMidiMsg& message) {
  // A consumed message is neither queued nor passed on by itself. The handlers for assembled
  // messages decide on theirs and pass them on split into short messages again.
  if (routes.isConsumedByAnyMapping(message)) {
    return;
  }
  const bool fromFxInput = isFxInputRoad(road);
  // The note-offs a host sends when its transport starts would reach the mappings as if played.
  if (fromFxInput && road.transportJustStarted && isNoteOff(message)) {
    // Such a note-off reaches no mapping, so the setting for unmatched events decides whether it
    // goes on.
    if (letUnmatchedEventsThrough_.load()) {
      passOn({message, {}, {}, {}});
    }
    return;
  }
  // Queueing comes first because its result selects which of the two let-through settings applies.
  const bool matched = enqueueForMatchingMappings(road, routes, message);
  if (fromFxInput && mayPassOn(matched)) {
    passOn({message, {}, {}, {}});
  }
}

void ControlInput::handleParameterNumberMessage(MidiRoad& road, const ControlRoutes& routes,
                                                const MidiParameterNumberMessage& message) {
  const bool matched = enqueueForMatchingMappings(road, routes, message);
  if (isFxInputRoad(road) && mayPassOn(matched)) {
    passOn(message.toShortMessages());
  }
}

void ControlInput::handle14BitCcMessage(MidiRoad& road, const ControlRoutes& routes,
                                        const Midi14BitCcMessage& message) {
  const bool matched = enqueueForMatchingMappings(road, routes, message);
  if (isFxInputRoad(road) && mayPassOn(matched)) {
    passOn(message.toShortMessages());
  }
}

bool ControlInput::mayPassOn(bool matched) const {
  return matched ? letMatchedEventsThrough_.load() : letUnmatchedEventsThrough_.load();
}

// The array has a fixed size so that nothing is allocated on the audio thread. Unused places have
// status 0 and are skipped.
void ControlInput::passOn(const std::array<IMidiMsg, 4>& messages) {
  for (const IMidiMsg& message : messages) {
    if (message.status != 0) {
      instance_.passOn(message);
    }
  }
}

// Only a vanished mapping counts as no match. Any other outcome still counts as matched, so such a
// message is not let through as an unmatched one.
bool ControlInput::enqueue(MidiRoad& road, const ControlRoute& route, const SourceValue& value) {
  return road.producer.enqueue(route, value) != ControlQueue::Producer::Outcome::MappingGone;
}

bool ControlInput::enqueueForMatchingMappings(MidiRoad& road, const ControlRoutes& routes, const SourceValue& value) {
  return routes.forEachMatchingMapping(
      value, [&road, &value](const ControlRoute& route) { return enqueue(road, route, value); });
}

bool ControlInput::enqueueForGlobalSourceMappings(MidiRoad& road, const ControlRoutes& routes,
                                                  const SourceValue& value) {
  return routes.forEachMatchingGlobalSourceMapping(
      value, [&road, &value](const ControlRoute& route) { return enqueue(road, route, value); });
}

// --- The device road ---

void ControlInput::onIncomingMidiEvent(const kestrum::IncomingMidiEvent& event) {
  // Clock ticks (0xF8) and start, continue and stop (0xFA to 0xFC) are handled for every input
  // device, whereas all other messages must come from the chosen control device.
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

void ControlInput::processControlDeviceMessage(const kestrum::IncomingMidiEvent& event) {
  // Messages of other devices stop here, before source learning could see them.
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

// Derives the tempo from the distance between ticks. At 48,000 Hz, ticks 1,000 samples apart are
// 0.02083 s apart, and 60 / (24 * 0.02083) gives 120 bpm.
void ControlInput::processMidiClockTick(const kestrum::IncomingMidiEvent& event) {
  const double rate = instance_.sampleRate();
  // Without a sample rate no interval can be measured.
  if (!(rate > 0)) {
    return;
  }
  // Converts the event's offset to samples: 10,240 units are 0.01 s, which is 480 samples at
  // 48,000 Hz.
  const double offset = std::round(event.message().frameOffset() / midiInputFrameOffsetUnitsPerSecond * rate);
  const auto position =
      static_cast<std::uint64_t>(kestrum::SampleCounter::now() + static_cast<std::int64_t>(offset));
  // Position 0 means that no tick has been seen yet. A tick not later than the previous one is
  // skipped, as the unsigned difference would be zero or wrap around.
  if (previousMidiClockTickPosition_ != 0 && position > previousMidiClockTickPosition_) {
    const double interval = static_cast<double>(position - previousMidiClockTickPosition_) / rate;
    const double bpm = 60.0 / (midiClockTicksPerBeat * interval);
    if (bpm <= maxMidiClockBpm) {
      tempoAverager_.feed(bpm);
      // Values go out only when the sample count is a multiple of 24, not on each tick, and a
      // negative average is held back.
      if (tempoAverager_.getValue() >= 0 && tempoAverager_.getSampleCount() % midiClockTicksPerBeat == 0) {
        const PublishedControlRoutes::Reading routes(controlRoutes_, deviceRoad_.routesReader);
        enqueueForGlobalSourceMappings(deviceRoad_, *routes,
                                       MidiClockTempoMessage(event.inputDevice(), tempoAverager_.getValue()));
      }
    }
  }
  // Updated even when the tempo was rejected, so the next interval starts at this tick.
  previousMidiClockTickPosition_ = position;
}

// Goes straight to the global-source mappings without passing processMidiOnRoad, so an active
// source learning does not hold transport messages back.
void ControlInput::processMidiClockTransport(const kestrum::IncomingMidiEvent& event) {
  const PublishedControlRoutes::Reading routes(controlRoutes_, deviceRoad_.routesReader);
  enqueueForGlobalSourceMappings(deviceRoad_, *routes,
                                 MidiClockTransportMessage(event.inputDevice(),
                                                           midiClockTransportMessageTypeFromStatusByte(
                                                               event.message().statusByte())));
}

// --- Giving the roads to the mappings or to source learning ---

void ControlInput::subscribeToMidi() {
  // Gives the roads back to the mappings. The scanner reset keeps a sequence begun before learning
  // from being completed by messages that arrive after it.
  sourceLearningInput_.deactivate();
  resetMidiScanners();
  sourceLearning_.unsubscribeAll();
}

void ControlInput::takeOverForSourceLearning() {
  kestrum::expectMainThread("ControlInput::takeOverForSourceLearning");
  resetMidiScanners();
  sourceLearning_.unsubscribeAll();
  // Activated last, once the previous learning's subscriptions are gone, so that an earlier
  // learner does not receive messages meant for the new one.
  sourceLearningInput_.activate();
}

void ControlInput::holdSourceLearning(rx::Subscription learning) {
  kestrum::expectMainThread("ControlInput::holdSourceLearning");
  // Kept until the next takeover, subscribeToMidi or stop ends it.
  sourceLearning_.add(std::move(learning));
}

// Sets requests only, because the scanners belong to other threads; each road acts on its request
// when its next message arrives.
void ControlInput::resetMidiScanners() {
  fxInputRoad_.requestReset();
  deviceRoad_.requestReset();
  sourceLearningInput_.requestScannerReset();
}

std::size_t ControlInput::processControlQueue(const ControlQueue::FailureReport& report) {
  kestrum::expectMainThread("ControlInput::processControlQueue");
  // Taken before any value is applied, because applying one may destroy this object. Afterwards
  // only the locals may be used until the token has been checked.
  const AliveToken queue = controlQueue_.acquireAliveToken();
  const std::size_t applied = controlQueue_.processControlQueue(report);
  // An applied value closed the instance, and this control input with it.
  if (!queue.isAlive()) {
    return applied;
  }
  controlRoutes_.collect();
  return applied;
}

// --- Device MIDI ---

void ControlInput::subscribeToDeviceMidi() {
  kestrum::expectMainThread("ControlInput::subscribeToDeviceMidi");
  // Shares the lock with stop, so registering and the final removal cannot overlap.
  std::lock_guard<std::mutex> lock(deviceMidiSubscriptionMutex_);
  kestrum::DeviceMidiReceivers* receivers = instance_.deviceMidiReceivers();
  // An instance outside REAPER may still get mappings (its editor), but nothing may reach REAPER.
  if (receivers == nullptr) {
    return;
  }
  // Worked out anew from the current state on each call, not toggled: a control device or at least
  // one global source is needed, and the own FX must be enabled.
  const bool wanted = (controlDevice_.get() || !globalSourceMappings().empty()) && instance_.ownFxIsEnabled();
  if (wanted) {
    receivers->add(deviceMidiInlet_);
  } else {
    receivers->remove(deviceMidiInlet_);
  }
  // Stored after add or remove has returned, so an exception from either leaves the old flag; stop
  // relies on it to know whether to unregister.
  receivesDeviceMidi_.store(wanted);
}

// For use in subscription callbacks, where an exception would otherwise travel into the code that
// announced the change.
void ControlInput::subscribeToDeviceMidiReportingFailures() {
  try {
    subscribeToDeviceMidi();
  } catch (...) {
    kestrum::reportFailure("Tessaron could not follow its MIDI input devices", std::current_exception());
  }
}

void ControlInput::followDeviceMidiTriggers(const rx::Observable<bool>& ownFxEnabledChanged) {
  kestrum::expectMainThread("ControlInput::followDeviceMidiTriggers");
  // Only the first call subscribes; later calls are ignored, even with another observable.
  if (deviceMidiTriggersFollowed_) {
    return;
  }
  deviceMidiTriggersFollowed_ = true;
  subscriptions_.add(rx::merge(ownFxEnabledChanged, controlDevice_.changed()).subscribe([this](bool) {
    subscribeToDeviceMidiReportingFailures();
  }));
}

// --- Global-source set ---

void ControlInput::hookUpMapping(const std::shared_ptr<Mapping>& mapping) {
  kestrum::expectMainThread("ControlInput::hookUpMapping");
  // The mapping must have a source, as the pointer is used without a test.
  if (mapping->source.get()->hasInputDevice()) {
    addToGlobalSourceMappings(mapping);
  }
}

// Handles both directions, since the new source may have gained or lost an input device. Adding a
// mapping already in the set, or dropping an absent one, changes nothing.
void ControlInput::followSourceReplacement(const std::shared_ptr<Mapping>& mapping) {
  if (mapping->source.get()->hasInputDevice()) {
    addToGlobalSourceMappings(mapping);
  } else {
    dropFromGlobalSourceMappings(mapping);
  }
}

void ControlInput::addToGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  bool first = false;
  {
    // The lock ends before subscribeToDeviceMidi is called, because that reads the set through
    // globalSourceMappings, which takes the same non-recursive mutex and would deadlock.
    std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
    if (!globalSourceMappings_.insert(mapping).second) {
      return;
    }
    // Only the step from none to one can change whether device MIDI is wanted, so further mappings
    // need no new subscription check.
    first = globalSourceMappings_.size() == 1;
  }
  if (first) {
    subscribeToDeviceMidi();
  }
}

void ControlInput::removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  kestrum::expectMainThread("ControlInput::removeFromGlobalSourceMappings");
  dropFromGlobalSourceMappings(mapping);
}

void ControlInput::dropFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping) {
  bool last = false;
  {
    std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
    if (globalSourceMappings_.erase(mapping) == 0) {
      return;
    }
    last = globalSourceMappings_.empty();
  }
  // An empty set does not by itself end device MIDI: with a control device chosen,
  // subscribeToDeviceMidi keeps the registration.
  if (last) {
    subscribeToDeviceMidi();
  }
}

// Returns a copy, so callers can walk it without holding the lock and may change the set
// meanwhile.
std::set<std::shared_ptr<Mapping>> ControlInput::globalSourceMappings() const {
  std::lock_guard<std::mutex> lock(globalSourceMappingsMutex_);
  return globalSourceMappings_;
}

// --- Control routes ---

void ControlInput::publishRoutes() {
  const std::set<std::shared_ptr<Mapping>> globalSources = globalSourceMappings();
  // Room is reserved before the routes are published, so the audio thread does not meet new routes
  // ahead of their slots. A mapping in both collections is counted twice, which only reserves
  // more.
  controlQueue_.reserveSlots(mappings_.size() + globalSources.size());
  controlRoutes_.publish(controlRouteCache_.build(mappings_, globalSources));
}

void ControlInput::controlSettingsChanged(const Mapping& mapping, bool sourceWasReplaced) {
  kestrum::expectMainThread("ControlInput::controlSettingsChanged");
  if (stopped_) {
    return;
  }
  // A mapping the list let go of (the editor may still show it) must not come back through the global-source set.
  const std::shared_ptr<Mapping> listed = mappings_.handleOf(mapping);
  if (!listed) {
    return;
  }
  // The cached route must go before publishRoutes builds again, or the old settings could be
  // published once more.
  controlRouteCache_.forget(&mapping);
  if (sourceWasReplaced) {
    try {
      // A failure here is reported and does not stop the new routes from being published. The set
      // is updated first because publishRoutes reads it.
      followSourceReplacement(listed);
    } catch (...) {
      kestrum::reportFailure("Tessaron could not follow its MIDI input devices", std::current_exception());
    }
  }
  publishRoutes();
}

}  // namespace tessaron
