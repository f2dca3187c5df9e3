#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <picojson.h>

#include <boost/optional.hpp>

#include "kestrum/MidiInputDevice.h"
#include "kestrum/MidiOutputDevice.h"
#include "tessaron/model/Mapping.h"
#include "tessaron/model/MappingList.h"
#include "tessaron/model/Owner.h"
#include "tessaron/model/Property.h"

namespace tessaron {

// The state of an instance is its settings and its mapping list, saved with the project and exported to the
// clipboard as one JSON object (keys in byte order, as picojson keeps them):
//   "alwaysAutoDetectMode", "letMatchedEventsThrough", "letUnmatchedEventsThrough", "sendFeedbackOnlyIfArmed":
//   booleans; "controlDeviceId", "feedbackDeviceId": the device id as decimal text, only when a device is chosen;
//   "mappings": the mapping objects in list order.
// Saved state and clipboard text are outside input, so a state is read completely and checked before anything of
// the instance changes: a bad state changes nothing and sends nothing.

// What a state covers of an instance, and what it needs to rebuild mappings. The instance hands out one of these;
// the functions below run on REAPER's main thread with the framework mutex held (unless they say otherwise).
struct StateAccess {
  Property<bool>& letMatchedEventsThrough;
  Property<bool>& letUnmatchedEventsThrough;
  Property<bool>& alwaysAutoDetectMode;
  Property<bool>& sendFeedbackOnlyIfArmed;
  Property<boost::optional<kestrum::MidiInputDevice>>& controlDevice;
  Property<std::shared_ptr<kestrum::MidiOutputDevice>>& feedbackDevice;
  MappingList& mappingList;
  // The owner of the mappings read from a state.
  Owner& owner;
  // Called after a state replaced the mapping list and before the new mappings are wired: the instance subscribes
  // to device MIDI as the new settings and mappings need.
  std::function<void()> subscribeToDeviceMidi;
  // Receives the mappings a state replaced, unwired; without it they are let go of at once.
  std::function<void(std::vector<std::shared_ptr<Mapping>>)> retireMappings;
};

// Where a part of a text stands in it: its first character's offset from the text's start, and its length.
struct TextExtent {
  std::size_t offset = 0;
  std::size_t size = 0;
};

// What reading one element of a state's "mappings" array settled that the element does not say itself: the element
// loads into the same mapping again only where it does not depend on that.
struct MappingReading {
  // The element has no "name": the mapping is named after its place in the list.
  bool namedByPlace = false;
  // The target found what the element names through what REAPER held at that moment (Target::readDependsOnContext).
  bool targetDependsOnContext = false;
  // The GUID of the particular track the target resolved to; empty when it names none (or has not looked it up yet).
  std::string trackGuid;
};

// A state read and checked, not applied yet. An empty field leaves its part of the instance as it is.
struct StateChange {
  boost::optional<bool> letMatchedEventsThrough;
  boost::optional<bool> letUnmatchedEventsThrough;
  boost::optional<bool> alwaysAutoDetectMode;
  // Always applied: a state without the key means false.
  bool sendFeedbackOnlyIfArmed = false;
  // Present: the device to choose (none: the FX input).
  boost::optional<boost::optional<kestrum::MidiInputDevice>> controlDevice;
  // Present: a new handle of the device to send feedback to (null: no feedback).
  boost::optional<std::shared_ptr<kestrum::MidiOutputDevice>> feedbackDevice;
  // Present: the new mapping list, whole.
  boost::optional<std::vector<std::shared_ptr<Mapping>>> mappings;
  // With the mappings: what reading each one's element settled, in the same order.
  std::vector<MappingReading> mappingReadings;
};

// Receives a line for REAPER's console.
using ConsoleReport = std::function<void(const std::string& text)>;

// The state object of the instance.
picojson::object writeState(const StateAccess& access);
// The state as JSON text: compact (no white space) for the project, pretty (two-space indent, line break at the end)
// for the clipboard.
std::string stateAsText(const StateAccess& access, bool pretty);
// The compact text of the state with the mappings' texts given, in list order, in place of serialising the list:
// the text stateAsText(access, false) gives when each is the compact text of its mapping's toJson.
std::string stateAsText(const StateAccess& access, const std::vector<const std::string*>& mappingTexts);

// Parses JSON text; a syntax error throws std::runtime_error with picojson's message ("syntax error at line N near:
// ..."), an empty text being one. Text after the first complete value is ignored. Given mappingElements, it receives
// where each element of the state object's "mappings" array stands in the text, in order (of several such keys the
// last one's; none when the key is absent or not an array). Any thread.
picojson::value parseStateText(std::string_view text, std::vector<TextExtent>* mappingElements = nullptr);

// Checks all of a state that can be checked without building its mappings (which meet REAPER): a value that is not
// an object or a key of the wrong type ("wrong type"), a bad device id, a "mappings" element that is not an object.
// Touches nothing of any instance. Any thread.
void checkState(const picojson::value& state);
// Reads a whole state without changing the instance: builds new mappings aside, unwired (the element's position + 1
// as their default name), and notes what reading each element settled. Throws on the first problem: those checkState
// finds, a bad mapping element.
StateChange readState(const picojson::value& state, StateAccess& access);
// readState(parseStateText(text)) with the same result and the same first failure, the mappings read as they are
// parsed: the parse tree of one mapping exists at a time, not that of a whole large state. Given mappingElements, it
// receives where each mapping's element stands in the text, as parseStateText gives them.
StateChange readStateText(std::string_view text, StateAccess& access,
                          std::vector<TextExtent>* mappingElements = nullptr);
// The instance's current state as a change that, committed later, brings it back (devices and mapping objects
// included).
StateChange currentState(const StateAccess& access);
// Makes a read state the instance's state. The mappings it replaces are unwired first, so they react to none of
// what follows and send nothing; then the settings are set (the three booleans, "sendFeedbackOnlyIfArmed", the
// control device, the feedback device); then the new list is put in place, device MIDI subscribed, the new mappings
// wired (their first feedback goes out under the new settings only) and the change notified. A failure on the way
// is reported like a bad state and rolled back: every step of the rollback runs whatever another one does (a
// failing one is reported), so the instance ends with its previous settings and its previous mappings, wired again
// without sending. Returns whether the state was committed.
bool commitState(StateChange change, StateAccess& access, const ConsoleReport& report);

// Reads the state and commits it, all or nothing. On any failure it writes "Data in the clipboard is not valid:\n"
// and the exception's diagnostic to the console, and the instance keeps the state it had. Returns whether it applied;
// once applied, given mappingReadings, it receives the change's mappingReadings.
bool loadState(const picojson::value& state, StateAccess& access, const ConsoleReport& report,
               std::vector<MappingReading>* mappingReadings = nullptr);
// The same from the state's JSON text; a syntax error is reported like any other failure. Given mappingElements, it
// receives where each mapping's element stands in the text, as readStateText gives them.
bool loadStateText(std::string_view text, StateAccess& access, const ConsoleReport& report,
                   std::vector<TextExtent>* mappingElements = nullptr,
                   std::vector<MappingReading>* mappingReadings = nullptr);

}  // namespace tessaron
