/*
 * Turns a JSON state into the chunk a host would hand over, and a saved chunk back into readable
 * text. parse accepts any JSON object and keeps it whole; the queries then read it leniently, so a
 * missing or mistyped entry counts as absent instead of failing. Both chunk directions rely on the
 * framework's header standing before the text: one writes it, the other skips it.
 */
#include "tessaron/plugin/StateFile.h"

#include <set>

#include "platform/iplug/ByteChunk.h"
#include "platform/iplug/IPlugVST.h"
#include "tessaron/plugin/JsonText.h"
#include "tessaron/plugin/StateChunk.h"

namespace tessaron {

namespace {

// A device id as the state writes it (decimal text); none when it is not one REAPER can have.
std::optional<int> deviceId(const picojson::object& object, const std::string& key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->second.is<std::string>()) return std::nullopt;
  try {
    // stoi throws for text that starts with no number and for one beyond int; the catch turns both
    // into none, as the range check does for "-1" and "64".
    const int id = std::stoi(found->second.get<std::string>());
    if (id >= 0 && id < 64) return id;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

StateFile StateFile::parse(const std::string& text, const std::string& fileName) {
  picojson::value value;
  const std::string error = parseJsonText(value, text);
  if (!error.empty()) throw StateFileError(fileName + ": " + error);
  if (!value.is<picojson::object>()) throw StateFileError(fileName + ": the state is no JSON object ({...})");
  StateFile file;
  file.state_ = value.get<picojson::object>();
  return file;
}

std::vector<unsigned char> StateFile::chunk() const {
  ByteChunk chunk;
  IPlugVST::putStateChunkHeader(chunk);
  writeStateTextToChunk(chunk, picojson::value(state_).serialize());
  return std::vector<unsigned char>(chunk.data(), chunk.data() + chunk.size());
}

std::vector<int> StateFile::inputDevices() const {
  // The set drops duplicates and sorts: control device 3 with sources on 5, 3 and 1 gives 1, 3, 5.
  std::set<int> ids;
  if (const auto control = deviceId(state_, "controlDeviceId")) ids.insert(*control);
  const auto mappings = state_.find("mappings");
  if (mappings != state_.end() && mappings->second.is<picojson::array>()) {
    for (const picojson::value& mapping : mappings->second.get<picojson::array>()) {
      if (!mapping.is<picojson::object>()) continue;
      const picojson::object& object = mapping.get<picojson::object>();
      const auto source = object.find("source");
      if (source == object.end() || !source->second.is<picojson::object>()) continue;
      if (const auto id = deviceId(source->second.get<picojson::object>(), "inputDeviceId")) ids.insert(*id);
    }
  }
  return std::vector<int>(ids.begin(), ids.end());
}

std::optional<int> StateFile::feedbackDevice() const { return deviceId(state_, "feedbackDeviceId"); }

// Counts each element of the array, even one that inputDevices skips because it is no object.
int StateFile::mappingCount() const {
  const auto mappings = state_.find("mappings");
  return mappings != state_.end() && mappings->second.is<picojson::array>()
             ? static_cast<int>(mappings->second.get<picojson::array>().size())
             : 0;
}

std::string stateTextOfChunk(const std::vector<unsigned char>& bytes) {
  ByteChunk chunk;
  chunk.putBytes(bytes.data(), static_cast<int>(bytes.size()));
  const int position = IPlugVST::stateChunkBodyPosition(chunk);
  if (position < 0) throw std::runtime_error("the plug-in saved no state chunk of its own format");
  const std::string text = readStateTextFromChunk(chunk, position);
  // The chunk reader answers a bad length with an empty text, so this check comes before the
  // parse, which would report a misleading syntax error.
  if (text.empty()) throw std::runtime_error("the saved state chunk holds no state text");
  picojson::value value;
  const std::string error = parseJsonText(value, text);
  if (!error.empty()) throw std::runtime_error("the saved state is no JSON: " + error);
  return value.serialize(true);
}

}  // namespace tessaron
