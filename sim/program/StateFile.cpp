/*
 * Converts a plug-in state between JSON text and the binary chunk, and reads from the parsed JSON
 * which MIDI devices it names and how many mappings it has. parse keeps the whole object, so chunk
 * also writes out members that this code does not look at. The device and mapping queries look
 * their members up afresh on each call and treat a missing or wrongly typed member as absent
 * instead of throwing. stateTextOfChunk goes the other way, from a chunk to indented text, without
 * building a StateFile.
 */
#include "sim/program/StateFile.h"

#include <cstdint>
#include <set>

namespace sim {

namespace {

constexpr std::uint32_t chunkMagic = 0x70666674;
constexpr std::uint32_t chunkVersion = 0x00010000;
constexpr int headerSize = 12;  // magic, version, length

// Takes the bytes out by shifting, so the result does not depend on the machine's byte order:
// 0x00010000 goes out as 00 00 01 00.
void putUint32(std::vector<unsigned char>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// Reads unchecked: the caller makes sure that position + 3 still lies inside the bytes.
std::uint32_t uint32At(const std::vector<unsigned char>& bytes, size_t position) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[position + i];
  return value;
}

// A device id as the state writes it (decimal text); none when it is not one REAPER can have.
boost::optional<int> deviceId(const picojson::object& object, const std::string& key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->second.is<std::string>()) return boost::none;
  try {
    // stoi throws for text that does not begin with a number and for one too large for an int; the
    // catch turns both into none, the same answer as for "64" or "-1".
    const int id = std::stoi(found->second.get<std::string>());
    if (id >= 0 && id < 64) return id;
  } catch (const std::exception&) {
  }
  return boost::none;
}

}  // namespace

StateFile StateFile::parse(const std::string& text, const std::string& fileName) {
  picojson::value value;
  const std::string error = picojson::parse(value, text);
  if (!error.empty()) throw StateFileError(fileName + ": " + error);
  if (!value.is<picojson::object>()) throw StateFileError(fileName + ": the state is no JSON object ({...})");
  StateFile file;
  file.state_ = value.get<picojson::object>();
  return file;
}

std::vector<unsigned char> StateFile::chunk() const {
  const std::string text = picojson::value(state_).serialize();
  std::vector<unsigned char> bytes;
  putUint32(bytes, chunkMagic);
  putUint32(bytes, chunkVersion);
  // Counts the bytes of the text alone, without the 12 bytes of the header.
  putUint32(bytes, static_cast<std::uint32_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

std::vector<int> StateFile::inputDevices() const {
  // The set names a device once, even when several mappings share it, and gives the ascending
  // order.
  std::set<int> ids;
  if (const auto control = deviceId(state_, "controlDeviceId")) ids.insert(*control);
  const auto mappings = state_.find("mappings");
  if (mappings != state_.end() && mappings->second.is<picojson::array>()) {
    for (const picojson::value& mapping : mappings->second.get<picojson::array>()) {
      // A malformed mapping is skipped by itself; the ones after it are still read.
      if (!mapping.is<picojson::object>()) continue;
      const picojson::object& object = mapping.get<picojson::object>();
      const auto source = object.find("source");
      if (source == object.end() || !source->second.is<picojson::object>()) continue;
      if (const auto id = deviceId(source->second.get<picojson::object>(), "inputDeviceId")) ids.insert(*id);
    }
  }
  return std::vector<int>(ids.begin(), ids.end());
}

boost::optional<int> StateFile::feedbackDevice() const { return deviceId(state_, "feedbackDeviceId"); }

int StateFile::mappingCount() const {
  const auto mappings = state_.find("mappings");
  return mappings != state_.end() && mappings->second.is<picojson::array>()
             ? static_cast<int>(mappings->second.get<picojson::array>().size())
             : 0;
}

std::string stateTextOfChunk(const std::vector<unsigned char>& chunk) {
  // The size test has to come first, because uint32At does not check bounds; 12 bytes are enough
  // for the reads at 0 and 8.
  if (chunk.size() < headerSize || uint32At(chunk, 0) != chunkMagic) {
    throw std::runtime_error("the plug-in saved no state chunk of its own format");
  }
  const std::uint32_t length = uint32At(chunk, 8);
  // The size is at least 12 here, so the subtraction cannot wrap, while adding 12 to a huge length
  // could. Bytes after the stated length are ignored: of 20 bytes with length 5, the text is bytes
  // 12 to 16.
  if (length > chunk.size() - headerSize) throw std::runtime_error("the saved state chunk is shorter than it says");
  const std::string text(chunk.begin() + headerSize, chunk.begin() + headerSize + length);
  picojson::value value;
  const std::string error = picojson::parse(value, text);
  if (!error.empty()) throw std::runtime_error("the saved state is no JSON: " + error);
  return value.serialize(true);
}

}  // namespace sim
