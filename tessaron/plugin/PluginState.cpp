#include "tessaron/plugin/PluginState.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "kestrum/FailureReporting.h"

#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/DeviceIdText.h"
#include "tessaron/plugin/JsonParseContext.h"
#include "tessaron/plugin/JsonText.h"
#include "tessaron/targets/TrackTarget.h"

namespace tessaron {

namespace {

picojson::array mappingsAsJson(const MappingList& list) {
  picojson::array mappings;
  for (const std::shared_ptr<Mapping>& mapping : list.getMappings()) {
    mappings.emplace_back(mapping->toJson());
  }
  return mappings;
}

// What reading the element into the mapping settled beyond the element itself.
MappingReading readingOf(const picojson::object& element, const Mapping& mapping) {
  MappingReading reading;
  reading.namedByPlace = findJsonMember(element, "name") == nullptr;
  const Target& target = *mapping.target.get();
  reading.targetDependsOnContext = target.readDependsOnContext();
  if (const auto* trackTarget = dynamic_cast<const TrackTarget*>(&target)) {
    if (const boost::optional<kestrum::Track> track = trackTarget->virtualTrack.get().getTrack()) {
      reading.trackGuid = track->guid();
    }
  }
  return reading;
}

// The mappings of a state's "mappings" elements, each with what reading it settled.
struct ReadMappings {
  std::vector<std::shared_ptr<Mapping>> mappings;
  std::vector<MappingReading> readings;

  // Reads the next element (its position + 1 is its default name).
  void read(const picojson::value& element, Owner& owner) {
    const picojson::object& json = getJsonObject(element);
    mappings.push_back(
        Mapping::readFromJson(owner.createTargetContext(), owner, json, std::to_string(mappings.size() + 1)));
    readings.push_back(readingOf(json, *mappings.back()));
  }
  void clear() {
    mappings.clear();
    readings.clear();
  }
  void moveInto(StateChange& change) {
    change.mappings = std::move(mappings);
    change.mappingReadings = std::move(readings);
  }
};

ReadMappings readMappings(const picojson::array& elements, Owner& owner) {
  ReadMappings read;
  read.mappings.reserve(elements.size());
  read.readings.reserve(elements.size());
  for (const picojson::value& element : elements) {
    read.read(element, owner);
  }
  return read;
}

// The mappings of a "mappings" array read one element at a time, as the parser completes each: only one element's
// parse tree exists at a time, still in the cache when it is read, and each element is parsed into the blocks of the
// one before. The first bad element is kept, to be reported after the settings were checked, as readState does; the
// elements after it are only parsed.
class MappingsReader {
 public:
  explicit MappingsReader(Owner& owner) : owner_(owner) {}

  // A "mappings" array starts; a later key of the same name replaces an earlier one, as in the parse tree.
  void restart() {
    read_.clear();
    failure_ = nullptr;
  }
  // Where the parser puts the next element.
  picojson::value& element() { return element_; }
  // Reads the element parsed.
  void read() {
    if (failure_) {
      return;
    }
    try {
      read_.read(element_, owner_);
    } catch (...) {
      failure_ = std::current_exception();
      read_.clear();
    }
  }
  // Moves the mappings read into the change, or throws the first failure.
  void moveInto(StateChange& change) {
    if (failure_) {
      std::rethrow_exception(failure_);
    }
    read_.moveInto(change);
  }

 private:
  Owner& owner_;
  picojson::value element_;
  ReadMappings read_;
  std::exception_ptr failure_;
};

// The parse context for the value of the state's "mappings" key, kept in the tree as picojson keeps it, that notes
// where each element of an array stands in the text.
class MappingElementsContext : public JsonParseContext {
 public:
  MappingElementsContext(picojson::value* out, std::size_t depths, const char* text, std::vector<TextExtent>& elements)
      : JsonParseContext(out, depths), text_(text), elements_(elements) {}

  template <typename Iter>
  bool parse_array_item(picojson::input<Iter>& in, std::size_t index) {
    return parseNoted(in, [&] { return JsonParseContext::parse_array_item(in, index); });
  }

 protected:
  // Parses an element and notes where it stands, from its first character to the one after its last (the parser
  // has consumed nothing beyond it).
  template <typename Iter, class Parse>
  bool parseNoted(picojson::input<Iter>& in, const Parse& parse) {
    in.skip_ws();
    const Iter start = in.cur();
    if (!parse()) {
      return false;
    }
    elements_.push_back(
        TextExtent{static_cast<std::size_t>(start - text_), static_cast<std::size_t>(in.cur() - start)});
    return true;
  }

 private:
  const char* text_;
  std::vector<TextExtent>& elements_;
};

// The same, but an array goes element by element to the reader and stays empty in the tree; any other value is kept
// as picojson keeps it (for readState to reject).
class MappingsParseContext : public MappingElementsContext {
 public:
  MappingsParseContext(picojson::value* out, std::size_t depths, const char* text, std::vector<TextExtent>& elements,
                       MappingsReader& reader)
      : MappingElementsContext(out, depths, text, elements), reader_(reader) {}

  bool parse_array_start() {
    reader_.restart();
    return JsonParseContext::parse_array_start();
  }
  template <typename Iter>
  bool parse_array_item(picojson::input<Iter>& in, std::size_t) {
    const bool parsed = parseNoted(in, [&] {
      JsonParseContext element(&reader_.element(), depths_);
      return picojson::_parse(element, in);
    });
    if (parsed) {
      reader_.read();
    }
    return parsed;
  }
  bool parse_array_stop(std::size_t) {
    ++depths_;
    return true;
  }

 private:
  MappingsReader& reader_;
};

// The parse context for a whole state: the tree of any other, but where the top-level "mappings" array's elements
// stand in the text is noted, and with a reader the array is read into mappings as it is parsed.
class StateParseContext : public JsonParseContext {
 public:
  StateParseContext(picojson::value* out, std::string_view text, std::vector<TextExtent>& mappingElements,
                    MappingsReader* reader)
      : JsonParseContext(out), text_(text.data()), mappingElements_(mappingElements), reader_(reader) {}

  template <typename Iter>
  bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
    if (key != "mappings") {
      return JsonParseContext::parse_object_item(in, key);
    }
    // A later key of the same name replaces an earlier one, as in the tree.
    mappingElements_.clear();
    if (reader_) {
      MappingsParseContext mappings(&memberFor(key), depths_, text_, mappingElements_, *reader_);
      return picojson::_parse(mappings, in);
    }
    MappingElementsContext mappings(&memberFor(key), depths_, text_, mappingElements_);
    return picojson::_parse(mappings, in);
  }

 private:
  const char* text_;
  std::vector<TextExtent>& mappingElements_;
  MappingsReader* reader_;
};

// The "mappings" array, or null when the key is absent. Read where it stands: a copy of a large list would cost
// more than reading it.
const picojson::array* mappingsOf(const picojson::object& json) {
  const auto mappings = json.find("mappings");
  return mappings == json.end() ? nullptr : &getJsonArray(mappings->second);
}

// Everything but the mappings.
StateChange readSettings(const picojson::object& json) {
  StateChange change;
  change.letMatchedEventsThrough = getOptionalJsonBool(json, "letMatchedEventsThrough");
  change.letUnmatchedEventsThrough = getOptionalJsonBool(json, "letUnmatchedEventsThrough");
  change.alwaysAutoDetectMode = getOptionalJsonBool(json, "alwaysAutoDetectMode");
  change.sendFeedbackOnlyIfArmed = getOptionalJsonBool(json, "sendFeedbackOnlyIfArmed").value_or(false);
  if (const boost::optional<std::string> id = getOptionalJsonString(json, "controlDeviceId")) {
    change.controlDevice = boost::optional<kestrum::MidiInputDevice>(kestrum::MidiInputDevice(deviceIdFromText(*id)));
  }
  if (const boost::optional<std::string> id = getOptionalJsonString(json, "feedbackDeviceId")) {
    change.feedbackDevice = std::make_shared<kestrum::MidiOutputDevice>(deviceIdFromText(*id));
  }
  return change;
}

void applySettings(const StateChange& change, StateAccess& access) {
  if (change.letMatchedEventsThrough) {
    access.letMatchedEventsThrough.set(*change.letMatchedEventsThrough);
  }
  if (change.letUnmatchedEventsThrough) {
    access.letUnmatchedEventsThrough.set(*change.letUnmatchedEventsThrough);
  }
  if (change.alwaysAutoDetectMode) {
    access.alwaysAutoDetectMode.set(*change.alwaysAutoDetectMode);
  }
  access.sendFeedbackOnlyIfArmed.set(change.sendFeedbackOnlyIfArmed);
  if (change.controlDevice) {
    access.controlDevice.set(*change.controlDevice);
  }
  if (change.feedbackDevice) {
    access.feedbackDevice.set(*change.feedbackDevice);
  }
}

void unwireAll(const std::vector<std::shared_ptr<Mapping>>& mappings) {
  for (const std::shared_ptr<Mapping>& mapping : mappings) {
    mapping->unwire();
  }
}

std::string invalidStateText() {
  return "Data in the clipboard is not valid:\n" + kestrum::failureDiagnostic(std::current_exception());
}

// Runs one step of a rollback; a failure is reported and the next step runs all the same.
template <class F>
void rollBackStep(const ConsoleReport& report, F step) {
  try {
    step();
  } catch (...) {
    report("Tessaron could not bring back all of its previous state:\n" +
           kestrum::failureDiagnostic(std::current_exception()));
  }
}

// Brings the state from before back after a failed commit. newMappings: the list the commit put in place, or null
// when it replaced none.
void rollBack(const StateChange& before, const std::vector<std::shared_ptr<Mapping>>* newMappings,
              StateAccess& access, const ConsoleReport& report) {
  if (newMappings) {
    rollBackStep(report, [&] { unwireAll(*newMappings); });
  }
  rollBackStep(report, [&] { applySettings(before, access); });
  if (!newMappings) {
    return;
  }
  rollBackStep(report, [&] { access.mappingList.replaceMappings(*before.mappings); });
  for (const std::shared_ptr<Mapping>& mapping : *before.mappings) {
    rollBackStep(report, [&] { mapping->rewire(); });
  }
  if (access.subscribeToDeviceMidi) {
    rollBackStep(report, access.subscribeToDeviceMidi);
  }
  rollBackStep(report, [&] { access.mappingList.notifyMappingsChanged(); });
}

}  // namespace

namespace {

// Every key of the state object but "mappings".
picojson::object writeSettings(const StateAccess& access) {
  picojson::object state;
  state["alwaysAutoDetectMode"] = picojson::value(access.alwaysAutoDetectMode.get());
  if (const boost::optional<kestrum::MidiInputDevice>& device = access.controlDevice.get()) {
    state["controlDeviceId"] = picojson::value(std::to_string(device->id()));
  }
  if (const std::shared_ptr<kestrum::MidiOutputDevice>& device = access.feedbackDevice.get()) {
    state["feedbackDeviceId"] = picojson::value(std::to_string(device->id()));
  }
  state["letMatchedEventsThrough"] = picojson::value(access.letMatchedEventsThrough.get());
  state["letUnmatchedEventsThrough"] = picojson::value(access.letUnmatchedEventsThrough.get());
  state["sendFeedbackOnlyIfArmed"] = picojson::value(access.sendFeedbackOnlyIfArmed.get());
  return state;
}

}  // namespace

picojson::object writeState(const StateAccess& access) {
  picojson::object state = writeSettings(access);
  state["mappings"] = picojson::value(mappingsAsJson(access.mappingList));
  return state;
}

std::string stateAsText(const StateAccess& access, bool pretty) {
  return picojson::value(writeState(access)).serialize(pretty);
}

std::string stateAsText(const StateAccess& access, const std::vector<const std::string*>& mappingTexts) {
  // The frame is the state with an empty list, written as the whole state is; the texts go between its brackets.
  picojson::object state = writeSettings(access);
  state["mappings"] = picojson::value(picojson::array());
  const std::string frame = picojson::value(state).serialize();
  constexpr std::string_view emptyList = "\"mappings\":[]";
  const std::size_t closingBracket = frame.find(emptyList) + emptyList.size() - 1;
  std::size_t size = frame.size() + mappingTexts.size();
  for (const std::string* text : mappingTexts) {
    size += text->size();
  }
  std::string text;
  text.reserve(size);
  text.append(frame, 0, closingBracket);
  for (std::size_t i = 0; i < mappingTexts.size(); ++i) {
    if (i > 0) {
      text += ',';
    }
    text += *mappingTexts[i];
  }
  text.append(frame, closingBracket, std::string::npos);
  return text;
}

picojson::value parseStateText(std::string_view text, std::vector<TextExtent>* mappingElements) {
  picojson::value value;
  std::vector<TextExtent> elements;
  StateParseContext context(&value, text, elements, nullptr);
  const std::string error = parseJsonText(context, text);
  if (!error.empty()) {
    throw std::runtime_error(error);
  }
  if (mappingElements) {
    *mappingElements = std::move(elements);
  }
  return value;
}

void checkState(const picojson::value& state) {
  const picojson::object& json = getJsonObject(state);
  readSettings(json);
  if (const picojson::array* mappings = mappingsOf(json)) {
    for (const picojson::value& element : *mappings) {
      getJsonObject(element);
    }
  }
}

StateChange readState(const picojson::value& state, StateAccess& access) {
  const picojson::object& json = getJsonObject(state);
  StateChange change = readSettings(json);
  if (const picojson::array* mappings = mappingsOf(json)) {
    readMappings(*mappings, access.owner).moveInto(change);
  }
  return change;
}

StateChange readStateText(std::string_view text, StateAccess& access, std::vector<TextExtent>* mappingElements) {
  picojson::value state;
  MappingsReader mappings(access.owner);
  std::vector<TextExtent> elements;
  StateParseContext context(&state, text, elements, &mappings);
  const std::string error = parseJsonText(context, text);
  if (!error.empty()) {
    throw std::runtime_error(error);
  }
  const picojson::object& json = getJsonObject(state);
  StateChange change = readSettings(json);
  // Present, it is an array, read while parsed.
  if (mappingsOf(json)) {
    mappings.moveInto(change);
  }
  if (mappingElements) {
    *mappingElements = std::move(elements);
  }
  return change;
}

StateChange currentState(const StateAccess& access) {
  StateChange state;
  state.letMatchedEventsThrough = access.letMatchedEventsThrough.get();
  state.letUnmatchedEventsThrough = access.letUnmatchedEventsThrough.get();
  state.alwaysAutoDetectMode = access.alwaysAutoDetectMode.get();
  state.sendFeedbackOnlyIfArmed = access.sendFeedbackOnlyIfArmed.get();
  state.controlDevice = access.controlDevice.get();
  state.feedbackDevice = access.feedbackDevice.get();
  state.mappings = access.mappingList.getMappings();
  return state;
}

bool commitState(StateChange change, StateAccess& access, const ConsoleReport& report) {
  StateChange before = currentState(access);
  const std::vector<std::shared_ptr<Mapping>>* newMappings = change.mappings.get_ptr();
  if (newMappings) {
    // The new settings are not the old mappings' to act on: they send nothing from here on.
    unwireAll(*before.mappings);
  }
  try {
    applySettings(change, access);
    if (newMappings) {
      access.mappingList.replaceMappings(*newMappings);
      if (access.subscribeToDeviceMidi) {
        access.subscribeToDeviceMidi();
      }
      for (const std::shared_ptr<Mapping>& mapping : *newMappings) {
        mapping->wire();
      }
      access.mappingList.notifyMappingsChanged();
    }
  } catch (...) {
    report(invalidStateText());
    rollBack(before, newMappings, access, report);
    return false;
  }
  if (newMappings && access.retireMappings) {
    access.retireMappings(std::move(*before.mappings));
  }
  return true;
}

namespace {

// Commits the change read, handing its readings out once it applied.
bool commitRead(StateChange change, StateAccess& access, const ConsoleReport& report,
                std::vector<MappingReading>* mappingReadings) {
  std::vector<MappingReading> readings = std::move(change.mappingReadings);
  if (!commitState(std::move(change), access, report)) {
    return false;
  }
  if (mappingReadings) {
    *mappingReadings = std::move(readings);
  }
  return true;
}

}  // namespace

bool loadState(const picojson::value& state, StateAccess& access, const ConsoleReport& report,
               std::vector<MappingReading>* mappingReadings) {
  StateChange change;
  try {
    change = readState(state, access);
  } catch (...) {
    report(invalidStateText());
    return false;
  }
  return commitRead(std::move(change), access, report, mappingReadings);
}

bool loadStateText(std::string_view text, StateAccess& access, const ConsoleReport& report,
                   std::vector<TextExtent>* mappingElements, std::vector<MappingReading>* mappingReadings) {
  StateChange change;
  try {
    change = readStateText(text, access, mappingElements);
  } catch (...) {
    report(invalidStateText());
    return false;
  }
  return commitRead(std::move(change), access, report, mappingReadings);
}

}  // namespace tessaron
