#include "tessaron/plugin/PluginState.h"

#include <stdexcept>

#include "kestrum/FailureReporting.h"

#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/DeviceIdText.h"
#include "tessaron/plugin/JsonText.h"

namespace tessaron {

namespace {

picojson::array mappingsAsJson(const MappingList& list) {
  picojson::array mappings;
  for (const std::shared_ptr<Mapping>& mapping : list.getMappings()) {
    mappings.emplace_back(mapping->toJson());
  }
  return mappings;
}

std::vector<std::shared_ptr<Mapping>> readMappings(const picojson::array& elements, Owner& owner) {
  std::vector<std::shared_ptr<Mapping>> mappings;
  mappings.reserve(elements.size());
  for (const picojson::value& element : elements) {
    const picojson::object& json = getJsonObject(element);
    mappings.push_back(
        Mapping::createFromJson(owner.createTargetContext(), owner, json, std::to_string(mappings.size() + 1)));
  }
  return mappings;
}

}  // namespace

picojson::object writeState(const StateAccess& access) {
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
  state["mappings"] = picojson::value(mappingsAsJson(access.mappingList));
  state["sendFeedbackOnlyIfArmed"] = picojson::value(access.sendFeedbackOnlyIfArmed.get());
  return state;
}

std::string stateAsText(const StateAccess& access, bool pretty) {
  return picojson::value(writeState(access)).serialize(pretty);
}

picojson::value parseStateText(const std::string& text) {
  picojson::value value;
  const std::string error = parseJsonText(value, text);
  if (!error.empty()) {
    throw std::runtime_error(error);
  }
  return value;
}

StateChange readState(const picojson::value& state, StateAccess& access) {
  const picojson::object& json = getJsonObject(state);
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
  // Read where it stands: a copy of a large list would cost more than reading it.
  const auto mappings = json.find("mappings");
  if (mappings != json.end()) {
    change.mappings = readMappings(getJsonArray(mappings->second), access.owner);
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

void applyState(const StateChange& change, StateAccess& access) {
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
  if (change.mappings) {
    access.mappingList.replaceMappings(*change.mappings);
    if (access.subscribeToDeviceMidi) {
      access.subscribeToDeviceMidi();
    }
    access.mappingList.notifyMappingsChanged();
  }
}

bool loadState(const picojson::value& state, StateAccess& access, const ConsoleReport& report) {
  const auto reportFailure = [&report] {
    report("Data in the clipboard is not valid:\n" + kestrum::failureDiagnostic(std::current_exception()));
  };
  StateChange change;
  try {
    change = readState(state, access);
  } catch (...) {
    reportFailure();
    return false;
  }
  // Reading changed nothing; a failure while applying is undone with the values from before.
  const StateChange before = currentState(access);
  try {
    applyState(change, access);
    return true;
  } catch (...) {
    reportFailure();
  }
  applyState(before, access);
  return false;
}

}  // namespace tessaron
