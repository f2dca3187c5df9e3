#pragma once
// The timeline tessaron-sim prints while it plays a controller script: one line per happening, in time order, with
// the simulated time, who speaks and what happened ("  1.250 s  REAPER          Track 3 "Bass": volume -6.02 dB
// (was 0.00 dB)"). MIDI that goes out again and again unchanged (a clock passed through) is told once, then how
// often it followed.

#include "sim/program/ControllerScript.h"
#include "sim/program/ReaperSnapshot.h"

#include <ostream>
#include <string>
#include <vector>

namespace sim {

class Timeline {
 public:
  explicit Timeline(std::ostream& out) : out_(out) {}

  // A message of the script as it enters REAPER; a repeating line is shown once, at its first message.
  void midiIn(const ScriptEvent& event);
  // MIDI the plug-in sent at its own MIDI output (what passed through).
  void pluginOut(double timeMs, const std::vector<unsigned char>& bytes);
  // MIDI REAPER sent to one of its output devices (the plug-in's feedback).
  void deviceOut(double timeMs, int device, const std::vector<unsigned char>& bytes);
  void reaperChange(double timeMs, const SnapshotChange& change);
  void console(double timeMs, const std::string& text);
  // Tells what is still untold (repetitions); call at the end.
  void finish();

 private:
  void outLine(double timeMs, const std::string& who, const std::string& what);
  void line(double timeMs, const std::string& who, const std::string& what);

  std::ostream& out_;
  // The last line told, and how often it followed since without being told, until when.
  std::string lastWho_;
  std::string lastWhat_;
  int repeats_ = 0;
  double lastRepeatMs_ = 0;
};

}  // namespace sim
