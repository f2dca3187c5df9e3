#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>

#include <boost/optional.hpp>

#include "kestrum/DeviceMidiReceivers.h"
#include "kestrum/IncomingMidiEvent.h"
#include "kestrum/MidiInputDevice.h"
#include "platform/iplug/IMidiMsg.h"
#include "platform/rx/rx.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/Midi14BitCcMessage.h"
#include "tessaron/model/MidiParameterNumberMessage.h"
#include "tessaron/model/Property.h"
#include "tessaron/model/SourceValue.h"
#include "tessaron/model/TempoAverager.h"
#include "tessaron/plugin/ControlQueue.h"
#include "tessaron/plugin/ControlRouteCache.h"
#include "tessaron/plugin/ControlRoutes.h"
#include "tessaron/plugin/MidiRoad.h"
#include "tessaron/plugin/PublishedControlRoutes.h"
#include "tessaron/plugin/SourceLearningInput.h"

namespace tessaron {

// The road of incoming control MIDI of one plug-in instance, from the FX input (the host's MIDI call) or a REAPER
// MIDI input device (REAPER's audio hook) to the control queue, which the main thread drains into the mappings:
// the scanners that assemble (N)RPN and 14-bit CC messages, the published routes of the mappings, the MIDI clock of
// the devices, the pass-through of FX-input MIDI to the plug-in's output, and the hand-over to source learning.
//
// The roads run on the audio thread and allocate, free and wait for nothing: they read the mappings only through
// the published ControlRoutes snapshot and the settings only through atomic mirrors of their properties, and each
// road has its own scanners and queue producer (MidiRoad). Neither road takes the framework mutex. While a source
// is learned, the roads hand their messages to source learning instead (SourceLearningInput).
class ControlInput {
 public:
  // What the control input needs of its plug-in instance.
  class Instance {
   public:
    // Hands a message to the plug-in's MIDI output. The host's MIDI call.
    virtual void passOn(const IMidiMsg& message) = 0;
    // The host's sample rate; not positive while unknown. REAPER's audio hook.
    virtual double sampleRate() const = 0;
    // Whether the own FX is enabled (true while it is not found). Main thread.
    virtual bool ownFxIsEnabled() const = 0;
    // REAPER's audio-hook receivers; null when the instance does not run inside REAPER, where nothing may reach
    // REAPER. Main thread.
    virtual kestrum::DeviceMidiReceivers* deviceMidiReceivers() = 0;

   protected:
    ~Instance() = default;
  };

  // The instance's settings the roads follow; they belong to the main thread and are mirrored into atomics for the
  // roads.
  struct Settings {
    const Property<boost::optional<kestrum::MidiInputDevice>>& controlDevice;
    const Property<bool>& letMatchedEventsThrough;
    const Property<bool>& letUnmatchedEventsThrough;
  };

  // Follows the settings and the list (republishing the routes on every change of it) from now on. Main thread.
  ControlInput(Instance& instance, MappingList& mappings, Settings settings);
  ~ControlInput();
  ControlInput(const ControlInput&) = delete;
  ControlInput& operator=(const ControlInput&) = delete;

  // --- The FX input road: the thread of the host's MIDI call ---
  // Starts a MIDI call: whether the host's transport runs now, read once for all messages of the call.
  void beginMidiCall(bool transportIsRunning);
  // One message of the host's MIDI call; ignored while a control device is chosen.
  void receiveFxInputMidi(const IMidiMsg& message);
  // One short message of the FX input: to source learning while a source is learned, otherwise to the mappings
  // (plain, then (N)RPN, then 14-bit CC), and on to the plug-in's output as the pass-through switches say.
  void processMidiMessage(const IMidiMsg& message);
  // Whether the transport ran at the end of the audio block, against which the next MIDI call tells a start. The
  // audio block.
  void noteTransportAtBlockEnd(bool transportIsRunning) { transportWasRunning_.store(transportIsRunning); }

  // --- The device road: REAPER's audio hook ---
  // MIDI clock and transport from every device to the mappings whose source reads a device; other messages of the
  // chosen control device down the road.
  void onIncomingMidiEvent(const kestrum::IncomingMidiEvent& event);

  // --- Main thread ---
  // Gives the control input back to the mappings: ends source learning and asks for a scanner reset. Main thread or
  // a host call.
  void subscribeToMidi();
  // Forgets the half-assembled (N)RPN and 14-bit CC messages of every channel, learning's too: each road does so
  // before its next message. Any thread; never waits.
  void resetMidiScanners();
  // Hands the roads' messages to source learning, ending a source learning that ran; the learning's subscription is
  // then held with holdSourceLearning and ended by the next take-over or subscribeToMidi. Main thread.
  void takeOverForSourceLearning();
  void holdSourceLearning(rx::Subscription learning);
  SourceLearningInput& sourceLearningInput() { return sourceLearningInput_; }
  // (Re)registers with REAPER's audio hook when a control device is chosen or a mapping reads a device itself, and
  // the own FX is enabled. Main thread.
  void subscribeToDeviceMidi();
  // Whether REAPER's device MIDI reaches the control input now. Any thread.
  bool receivesDeviceMidi() const { return receivesDeviceMidi_.load(); }
  // Subscribes to device MIDI again on every own-FX-enabled and control-device change, from the first call on
  // (later calls change nothing). Main thread.
  void followDeviceMidiTriggers(const rx::Observable<bool>& ownFxEnabledChanged);
  // Lets the mappings process the queued values of one main-loop tick and frees the routes no road reads any
  // more. When an applied value closes the instance (and this control input with it), returns at once. Main thread.
  std::size_t processControlQueue(const ControlQueue::FailureReport& report);
  // Unregisters from REAPER's audio hook, waiting until it can no longer reach this object, and ends every
  // subscription; a mapping that outlives the instance then changes nothing here. Main thread (destruction).
  void stop();

  // --- The mappings whose source reads a device: main thread ---
  // A mapping put into the list, and one taken out. Neither republishes the routes: the list's change notice that
  // follows does it once, however many mappings a replaced list brought or took.
  void hookUpMapping(const std::shared_ptr<Mapping>& mapping);
  void removeFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping);
  // A mapping's source was replaced (sourceWasReplaced) or reconfigured, or its control flag changed (see
  // Owner::controlSettingsChanged): its route is made afresh, a replaced source is followed into or out of the
  // global-source set, and the routes are republished. Nothing for a mapping that is not in the list, nor after
  // stop. Main thread.
  void controlSettingsChanged(const Mapping& mapping, bool sourceWasReplaced);
  // Ordered by pointer. Any thread.
  std::set<std::shared_ptr<Mapping>> globalSourceMappings() const;

  // Values dropped for want of room in the control queue. Any thread.
  std::int64_t droppedValues() const { return controlQueue_.droppedValues(); }

 private:
  // Hands REAPER's device MIDI to onIncomingMidiEvent, straight from the audio hook.
  struct DeviceMidiInlet : kestrum::DeviceMidiReceiver {
    explicit DeviceMidiInlet(ControlInput& input) : input(input) {}
    void receiveDeviceMidi(const kestrum::IncomingMidiEvent& event) override { input.onIncomingMidiEvent(event); }
    ControlInput& input;
  };

  void mirrorSettings(const Settings& settings);
  // The snapshot of the mappings for the roads (see ControlRoutes): rebuilt on every change of the list, the
  // global-source set, a mapping's source or control flag. Main thread.
  void publishRoutes();
  void followSourceReplacement(const std::shared_ptr<Mapping>& mapping);
  void addToGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping);
  void dropFromGlobalSourceMappings(const std::shared_ptr<Mapping>& mapping);
  // As subscribeToDeviceMidi, for reactions of streams: a failure is reported on the console.
  void subscribeToDeviceMidiReportingFailures();

  // The road's thread, with the road's snapshot of the routes.
  void processMidiOnRoad(MidiRoad& road, const IMidiMsg& message);
  void handlePlainMessage(MidiRoad& road, const ControlRoutes& routes, const IMidiMsg& message);
  void handleParameterNumberMessage(MidiRoad& road, const ControlRoutes& routes,
                                    const MidiParameterNumberMessage& message);
  void handle14BitCcMessage(MidiRoad& road, const ControlRoutes& routes, const Midi14BitCcMessage& message);
  static bool enqueueForMatchingMappings(MidiRoad& road, const ControlRoutes& routes, const SourceValue& value);
  static bool enqueueForGlobalSourceMappings(MidiRoad& road, const ControlRoutes& routes, const SourceValue& value);
  // Queues the value for the route's mapping when it still exists (see ControlQueue::Producer::enqueue). True when
  // the mapping exists. Allocates and frees nothing.
  static bool enqueue(MidiRoad& road, const ControlRoute& route, const SourceValue& value);
  bool isFxInputRoad(const MidiRoad& road) const { return &road == &fxInputRoad_; }
  // Whether a message from the FX input goes on to the plug-in's MIDI output.
  bool mayPassOn(bool matched) const;
  void passOn(const std::array<IMidiMsg, 4>& messages);
  void processControlDeviceMessage(const kestrum::IncomingMidiEvent& event);
  void processMidiClockTick(const kestrum::IncomingMidiEvent& event);
  void processMidiClockTransport(const kestrum::IncomingMidiEvent& event);

  Instance& instance_;
  MappingList& mappings_;
  const Property<boost::optional<kestrum::MidiInputDevice>>& controlDevice_;
  // The settings the roads read, mirrored from their properties; -1: no control device.
  std::atomic<int> controlDeviceId_{-1};
  std::atomic<bool> letMatchedEventsThrough_{false};
  std::atomic<bool> letUnmatchedEventsThrough_{true};
  // Whether the transport ran at the end of the last audio block; written by the audio block.
  std::atomic<bool> transportWasRunning_{false};
  // The MIDI clock state of the device road (its thread only).
  std::uint64_t previousMidiClockTickPosition_ = 0;
  TempoAverager tempoAverager_{96};
  // The roads' snapshot of the mappings; reader 0 is the FX input's, reader 1 the control device's.
  PublishedControlRoutes controlRoutes_;
  // Makes the snapshots, sharing the routes of unchanged mappings between them.
  ControlRouteCache controlRouteCache_;
  mutable std::mutex globalSourceMappingsMutex_;
  std::set<std::shared_ptr<Mapping>> globalSourceMappings_;
  // Set by stop: from then on the mappings' changes reach nothing here (main thread).
  bool stopped_ = false;
  // Guards the inlet's registration with REAPER's audio hook (never taken by the hook).
  std::mutex deviceMidiSubscriptionMutex_;
  DeviceMidiInlet deviceMidiInlet_{*this};
  std::atomic<bool> receivesDeviceMidi_{false};
  bool deviceMidiTriggersFollowed_ = false;
  ControlQueue controlQueue_;
  MidiRoad fxInputRoad_{0, controlQueue_.addProducer()};
  MidiRoad deviceRoad_{1, controlQueue_.addProducer()};
  SourceLearningInput sourceLearningInput_;
  // The running source learning; taking over or giving back ends it.
  rx::SubscriptionBag sourceLearning_;
  rx::SubscriptionBag subscriptions_;
};

}  // namespace tessaron
