/*
 * Turns script text into a time-ordered list of MIDI events. Each line goes through a parser that
 * splits off the comment, then consumes the remaining words from left to right: time, port, bytes,
 * optional repeat. A repeating line is expanded into separate events before the whole list is
 * sorted, so its repetitions can interleave with other lines. The first violation throws with the
 * file name and line number, and no partial script is returned.
 */
#include "sim/program/ControllerScript.h"

#include "sim/program/MidiText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

namespace sim {

const char* const controllerScriptFormat =
    "A controller script has one MIDI message per line:\n"
    "  <time ms> <port> <hex bytes> [repeat <count> every <ms>]  [# comment]\n"
    "    time      milliseconds from the start of the script (decimals allowed); lines may come in any order,\n"
    "              messages of the same time keep the order of their lines\n"
    "    port      fx        the plug-in's own MIDI input (its FX input)\n"
    "              device N  REAPER's MIDI input device N\n"
    "    bytes     one short message: a status byte and its data bytes in hex (B0 07 64 = CC 7 on channel 1,\n"
    "              value 100; F8 = MIDI clock); no SysEx\n"
    "    repeat    the message <count> times in all, <ms> apart (MIDI clock at 120 bpm: every 20.8333)\n"
    "  Empty lines and lines starting with # are skipped; a comment is shown next to its message.\n";

namespace {

// The word must be used up entirely: "12ms" leaves "m" and is refused, as are infinite values. The
// stream is tested before the peek, because peeking at the end can set its fail bit.
bool readNumber(const std::string& word, double& number) {
  std::istringstream input(word);
  input >> number;
  return input && input.peek() == std::char_traits<char>::eof() && std::isfinite(number);
}

// Takes one or two digits in either case: "b0" gives 11 * 16 + 0 = 176. The length limit keeps the
// value within 255, so the narrowing cast loses nothing.
bool readHexByte(const std::string& word, unsigned char& byte) {
  if (word.empty() || word.size() > 2) return false;
  unsigned value = 0;
  for (char c : word) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= '0' && lower <= '9') value = value * 16 + (lower - '0');
    else if (lower >= 'a' && lower <= 'f') value = value * 16 + (lower - 'a' + 10);
    else return false;
  }
  byte = static_cast<unsigned char>(value);
  return true;
}

// Parses one line. position_ only moves forward, so events() works once per object, and it throws
// on a line without words; the caller asks isEmpty() first.
class LineParser {
 public:
  LineParser(const std::string& fileName, int lineNumber, const std::string& text)
      : where_(fileName + ", line " + std::to_string(lineNumber) + ": "), lineNumber_(lineNumber) {
    // Without a # the position is npos, and substr then takes the whole line.
    const size_t hash = text.find('#');
    std::istringstream input(text.substr(0, hash));
    // Extraction splits at whitespace, so the carriage return of a Windows line end never sticks
    // to the last word.
    for (std::string word; input >> word;) words_.push_back(word);
    if (hash != std::string::npos) {
      const std::string comment = text.substr(hash + 1);
      const size_t first = comment.find_first_not_of(" \t");
      if (first != std::string::npos) comment_ = comment.substr(first, comment.find_last_not_of(" \t\r") - first + 1);
    }
  }

  bool isEmpty() const { return words_.empty(); }

  std::vector<ScriptEvent> events() {
    ScriptEvent event;
    event.line = lineNumber_;
    event.comment = comment_;
    if (!readNumber(next("a time in milliseconds"), event.timeMs) || event.timeMs < 0) {
      fail("the time \"" + words_[0] + "\" is no number of milliseconds (0 or more)");
    }
    event.port = port();
    event.bytes = message();
    if (position_ < words_.size()) readRepeat(event);
    std::vector<ScriptEvent> events;
    for (int i = 0; i < event.repeatCount; ++i) {
      ScriptEvent repetition = event;
      // Each time is computed from the start instead of adding up, so rounding errors don't
      // accumulate: 100 ms, every 20.5, gives 100, 120.5, 141. A plain line has count 1 and yields
      // just its own time.
      repetition.timeMs = event.timeMs + i * event.repeatEveryMs;
      repetition.repetition = i;
      events.push_back(repetition);
    }
    return events;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw ScriptError(where_ + what); }

  const std::string& next(const std::string& expected) {
    if (position_ >= words_.size()) fail("expected " + expected + " (see the format at the top of the file)");
    return words_[position_++];
  }

  MidiPort port() {
    const std::string& word = next("a port (fx or device N)");
    MidiPort port;
    if (word == "fx") return port;
    if (word != "device") fail("unknown port \"" + word + "\" (fx or device N)");
    double id = 0;
    const std::string& number = next("a device number after \"device\"");
    // The number is read as a double, so the comparison with its floor is what refuses 1.5.
    if (!readNumber(number, id) || id < 0 || id > 63 || id != std::floor(id)) {
      fail("the device \"" + number + "\" is no MIDI input device number (0 to 63)");
    }
    port.isFxInput = false;
    port.device = static_cast<int>(id);
    return port;
  }

  std::vector<unsigned char> message() {
    std::vector<unsigned char> bytes;
    // Bytes run up to the word "repeat" or the end of the line, so any words left over afterwards
    // start with "repeat".
    while (position_ < words_.size() && words_[position_] != "repeat") {
      unsigned char byte = 0;
      if (!readHexByte(words_[position_], byte)) fail("\"" + words_[position_] + "\" is no byte in hex (00 to FF)");
      bytes.push_back(byte);
      ++position_;
    }
    if (bytes.empty()) fail("expected the message's bytes in hex");
    const int length = shortMessageLength(bytes[0]);
    if (length == 0) {
      fail("the message must start with a status byte of a short message (80 to EF, F1 to FF; no SysEx)");
    }
    if (static_cast<int>(bytes.size()) != length) {
      // position_ is now one past the last byte, so going back by the byte count finds the status
      // word: in "0 fx B0 07" that is 4 - 2 = 2, "B0".
      fail("a message with status " + words_[position_ - bytes.size()] + " has " + std::to_string(length) +
           " byte(s), not " + std::to_string(bytes.size()));
    }
    for (size_t i = 1; i < bytes.size(); ++i) {
      if (bytes[i] > 0x7F) fail("data bytes go from 00 to 7F");
    }
    return bytes;
  }

  void readRepeat(ScriptEvent& event) {
    next("repeat");
    double count = 0;
    const std::string& countWord = next("a count after \"repeat\"");
    if (!readNumber(countWord, count) || count < 1 || count > 100000 || count != std::floor(count)) {
      fail("the repeat count \"" + countWord + "\" is no whole number from 1 to 100000");
    }
    if (next("\"every\" after the repeat count") != "every") fail("expected \"every <ms>\" after the repeat count");
    const std::string& interval = next("an interval in milliseconds after \"every\"");
    if (!readNumber(interval, event.repeatEveryMs) || event.repeatEveryMs <= 0) {
      fail("the interval \"" + interval + "\" is no number of milliseconds above 0");
    }
    if (position_ < words_.size()) fail("unexpected \"" + words_[position_] + "\" at the end of the line");
    event.repeatCount = static_cast<int>(count);
  }

  std::string where_;
  int lineNumber_;
  std::vector<std::string> words_;
  std::string comment_;
  size_t position_ = 0;
};

}  // namespace

ControllerScript ControllerScript::parse(const std::string& text, const std::string& fileName) {
  ControllerScript script;
  std::istringstream input(text);
  std::string line;
  for (int number = 1; std::getline(input, line); ++number) {
    LineParser parser(fileName, number, line);
    if (parser.isEmpty()) continue;
    for (ScriptEvent& event : parser.events()) script.events_.push_back(std::move(event));
  }
  // The sort must be stable to keep line order at equal times: "0 fx F8 repeat 3 every 10"
  // followed by "10 fx FA" gives F8 at 0, F8 at 10, FA at 10, F8 at 20.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.timeMs < b.timeMs; });
  return script;
}

std::vector<int> ControllerScript::devices() const {
  std::set<int> ids;
  for (const ScriptEvent& event : events_) {
    if (!event.port.isFxInput) ids.insert(event.port.device);
  }
  return std::vector<int>(ids.begin(), ids.end());
}

}  // namespace sim
