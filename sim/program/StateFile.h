#pragma once
// A plug-in state kept as a JSON file, and the state chunk through which REAPER hands such a state to the plug-in
// when it opens a project (effSetChunk) and gets it back when it saves one (effGetChunk). The chunk is what a
// project saved by the plug-in holds: the plug-in framework's header (magic 0x70666674, version 0x00010000), the
// length of the JSON text, then the compact JSON text; integers 32-bit little-endian.

#include <picojson.h>

#include <boost/optional.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// A state file that is no JSON object; the message names the file (and the line of a syntax error).
struct StateFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class StateFile {
 public:
  // Throws StateFileError for text that is no JSON object. What the plug-in reads inside is its own business: it
  // reports a state it cannot read on REAPER's console.
  static StateFile parse(const std::string& text, const std::string& fileName);

  std::vector<unsigned char> chunk() const;
  // The MIDI devices the state names (as far as their ids can be read): the control device and the input devices
  // of the mappings' sources, ascending; the feedback device.
  std::vector<int> inputDevices() const;
  boost::optional<int> feedbackDevice() const;
  int mappingCount() const;

 private:
  picojson::object state_;
};

// The JSON text in a chunk the plug-in gave, pretty-printed; throws std::runtime_error when the chunk holds none.
std::string stateTextOfChunk(const std::vector<unsigned char>& chunk);

}  // namespace sim
