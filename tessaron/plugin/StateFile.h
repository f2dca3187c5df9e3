#pragma once
// A plug-in state kept as a JSON file, and the state chunk through which the host hands such a state to the plug-in
// when it opens a project (effSetChunk) and gets it back when it saves one (effGetChunk): the framework's header,
// then the plug-in's part (StateChunk.h). tessaron-sim plays state files through it. Any thread; a plain value.

#include <picojson.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaron {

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
  std::optional<int> feedbackDevice() const;
  int mappingCount() const;

 private:
  picojson::object state_;
};

// The JSON text in a chunk the plug-in gave, pretty-printed; throws std::runtime_error when the chunk holds none.
std::string stateTextOfChunk(const std::vector<unsigned char>& chunk);

}  // namespace tessaron
