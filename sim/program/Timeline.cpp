/*
 * Writes what happens during a play as text lines with aligned columns. The event methods word
 * their message and pass it to line, which first calls finish, so that repetitions held back so
 * far are told before anything new. Outgoing MIDI takes a detour through outLine, which counts a
 * message equal to the last line instead of printing it. Events must therefore come in time order,
 * and a last finish must follow them.
 */
#include "sim/program/Timeline.h"

#include "sim/program/MidiText.h"

#include <cstdio>
#include <sstream>

namespace sim {

namespace {

std::string seconds(double timeMs) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", timeMs / 1000);
  return text;
}

std::string number(const char* pattern, double value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// "repeated 144 times, every 20.83 ms, until 3.479 s"; clock ticks also say their tempo (24 per beat).
std::string repetition(const ScriptEvent& event) {
  // The last message comes repeatCount - 1 intervals after the first: 144 messages every 20.83 ms
  // from 0.5 s on end at 0.5 + 143 * 0.02083 = 3.479 s.
  std::string text = ", " + std::to_string(event.repeatCount) + " times every " +
                     number("%.2f", event.repeatEveryMs) + " ms until " +
                     seconds(event.timeMs + (event.repeatCount - 1) * event.repeatEveryMs);
  if (event.bytes.size() == 1 && event.bytes[0] == 0xF8) {
    // One tick every 20.83 ms gives 60000 / (24 * 20.83) = 120.02 bpm.
    text += " (" + number("%.2f", 60000 / (24 * event.repeatEveryMs)) + " bpm)";
  }
  return text;
}

}  // namespace

void Timeline::midiIn(const ScriptEvent& event) {
  // The first message has already told the count and the end. Returning before line also means
  // that later ones do not break up a run of equal outgoing MIDI.
  if (event.repetition > 0) return;
  const std::string who = event.port.isFxInput ? "in  FX input" : "in  device " + std::to_string(event.port.device);
  std::string what = describeMidi(event.bytes);
  if (event.repeatCount > 1) what += repetition(event);
  if (!event.comment.empty()) what += "  # " + event.comment;
  line(event.timeMs, who, what);
}

void Timeline::pluginOut(double timeMs, const std::vector<unsigned char>& bytes) {
  outLine(timeMs, "out plug-in", describeMidi(bytes));
}

void Timeline::deviceOut(double timeMs, int device, const std::vector<unsigned char>& bytes) {
  outLine(timeMs, "out device " + std::to_string(device), describeMidi(bytes));
}

void Timeline::reaperChange(double timeMs, const SnapshotChange& change) {
  const SnapshotItem& item = change.now;
  std::string what = item.subject + ": " + (item.property.empty() ? "" : item.property + " ") + item.value;
  if (!change.before.empty()) what += " (was " + change.before + ")";
  line(timeMs, "REAPER", what);
}

void Timeline::console(double timeMs, const std::string& text) {
  std::istringstream lines(text);
  // A console text may span several lines; each gets its own time and speaker, and blank ones are
  // dropped.
  for (std::string l; std::getline(lines, l);) {
    if (!l.empty()) line(timeMs, "REAPER console", l);
  }
}

void Timeline::finish() {
  if (repeats_ > 0) {
    const int repeats = repeats_;
    // Must be zero before the call below: line calls finish again, which would otherwise recurse
    // without end.
    repeats_ = 0;
    line(lastRepeatMs_, lastWho_,
         "the same " + std::to_string(repeats) + " more time" + (repeats == 1 ? "" : "s") + ", the last one now");
  }
}

void Timeline::outLine(double timeMs, const std::string& who, const std::string& what) {
  // Only a message directly after its equal counts as a repetition, since any other line replaces
  // the remembered speaker and text.
  if (who == lastWho_ && what == lastWhat_) {
    ++repeats_;
    lastRepeatMs_ = timeMs;
    return;
  }
  line(timeMs, who, what);
}

void Timeline::line(double timeMs, const std::string& who, const std::string& what) {
  // Lines come in time order, so the repetitions told now are not later than this line.
  finish();
  lastWho_ = who;
  lastWhat_ = what;
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "%9s  %-16s", seconds(timeMs).c_str(), who.c_str());
  out_ << prefix << what << "\n";
}

}  // namespace sim
