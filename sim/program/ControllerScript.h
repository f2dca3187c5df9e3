#pragma once
// A controller script: timed short MIDI messages that tessaron-sim plays into the simulated REAPER, either at the
// plug-in's own MIDI input (its FX input) or at one of REAPER's MIDI input devices. The text format is in
// `controllerScriptFormat` (the program's usage and the bundled example show it too).

#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

extern const char* const controllerScriptFormat;

// Where a message enters the simulated REAPER.
struct MidiPort {
  bool isFxInput = true;
  int device = -1;  // REAPER's MIDI input device id, when not the FX input
};

// One message of the script at its time; a line with a repeat gives one event per repetition.
struct ScriptEvent {
  double timeMs = 0;
  MidiPort port;
  std::vector<unsigned char> bytes;
  int line = 0;
  std::string comment;
  // Repetitions of a repeating line, counted from 0; `repeatCount` is 1 for a plain line.
  int repetition = 0;
  int repeatCount = 1;
  double repeatEveryMs = 0;
};

// A script line that is not in the format; the message names the file and the line.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ControllerScript {
 public:
  // Throws ScriptError ("<fileName>, line N: ...") at the first line that is not in the format.
  static ControllerScript parse(const std::string& text, const std::string& fileName);

  // Ordered by time; events of the same time keep the order of their lines.
  const std::vector<ScriptEvent>& events() const { return events_; }
  double endMs() const { return events_.empty() ? 0 : events_.back().timeMs; }
  // The input devices the script plays into, ascending, each once.
  std::vector<int> devices() const;

 private:
  std::vector<ScriptEvent> events_;
};

}  // namespace sim
