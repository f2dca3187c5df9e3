/*
 * Turns a track into its chunk text and back. The writer puts out a fixed sequence of track lines,
 * then both FX chains, then the lines kept from an earlier read. The reader trims the text into
 * lines, hands chain blocks to readFxChainBlock, takes known values from single lines and keeps
 * foreign lines and blocks for the next write. It fills a copy and assigns it to the track at the
 * very end.
 */
#include "sim/TrackChunk.h"

#include "sim/FxChainChunk.h"
#include "sim/GuidText.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <vector>

namespace sim {

namespace {

// 17 significant digits are enough for a double to read back as exactly the same value.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// REAPER quotes with whichever quote character the text does not contain.
std::string quoted(const std::string& text) {
  for (char quote : {'"', '\'', '`'}) {
    if (text.find(quote) == std::string::npos) return quote + text + quote;
  }
  return "\"" + text + "\"";
}

// The lines the writer produces from the model itself (and the reader therefore does not keep).
const std::set<std::string>& generatedKeys() {
  // A key added to the writer must be added here too, unless the reader handles it by name;
  // otherwise its line is also kept as foreign and written twice.
  static const std::set<std::string> keys = {"NAME",      "PEAKCOL", "BEAT", "AUTOMODE",    "VOLPAN",      "MUTESOLO",
                                             "IPHASE",    "ISBUS",   "BUSCOMP", "SHOWINMIX", "FREEMODE",    "SEL",
                                             "REC",       "VU",      "TRACKHEIGHT", "INQ",   "NCHAN",       "FX",
                                             "TRACKID",   "PERF",    "MIDIOUT", "MAINSEND",  "AUTO_RECARM"};
  return keys;
}

// Trims both ends, including the carriage return of Windows line ends, and drops blank lines. No
// line in the result is empty, which the reader relies on when it looks at a first character.
std::vector<std::string> normalizedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream input(text);
  std::string line;
  while (std::getline(input, line)) {
    size_t start = line.find_first_not_of(" \t");
    size_t end = line.find_last_not_of(" \t\r");
    if (start == std::string::npos) continue;
    lines.push_back(line.substr(start, end - start + 1));
  }
  return lines;
}

std::string keyOf(const std::string& line) {
  return line.substr(0, line.find(' '));
}

// The text after the key: a quoted string or the first token.
std::string nameArgument(const std::string& line) {
  const size_t start = line.find_first_not_of(' ', line.find(' '));
  if (start == std::string::npos) return "";
  const std::string rest = line.substr(start);
  if (rest[0] == '"' || rest[0] == '\'' || rest[0] == '`') {
    const size_t close = rest.find(rest[0], 1);
    return rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return rest.substr(0, rest.find(' '));
}

// A line without arguments has no blank; the clamp to its size then gives an empty list instead of
// an exception from substr. Reading stops at the first word that is no number.
std::vector<double> numbers(const std::string& line) {
  std::istringstream input(line.substr(std::min(line.find(' '), line.size())));
  std::vector<double> values;
  double value;
  while (input >> value) values.push_back(value);
  return values;
}

}  // namespace

std::string writeTrackChunk(const SimTrack& t) {
  std::string text;
  auto line = [&](const std::string& l) { text += l + "\n"; };
  line("<TRACK");
  line("NAME " + quoted(t.name));
  line("PEAKCOL 16576");
  line("BEAT -1");
  line("AUTOMODE " + std::to_string(t.automationMode));
  line("VOLPAN " + number(t.volume) + " " + number(t.pan) + " -1 -1 1");
  line("MUTESOLO " + std::to_string(t.muted ? 1 : 0) + " " + std::to_string(t.solo) + " 0");
  line("IPHASE 0");
  line("ISBUS 0 0");
  line("BUSCOMP 0 0");
  line("SHOWINMIX 1 0.6667 0.5 1 0.5 0 0 0");
  line("FREEMODE 0");
  line("SEL " + std::to_string(t.selected));
  line("REC " + std::to_string(t.armed) + " " + std::to_string(t.recordingInput) + " " +
       std::to_string(t.inputMonitoring) + " 0 0 0 0");
  // Written only when set; the reader clears the flag beforehand, so a missing line means off.
  if (t.autoArm) line("AUTO_RECARM 1");
  line("VU 2");
  line("TRACKHEIGHT 0 0 0");
  line("INQ 0 0 0 0.5 100 0 0 100");
  line("NCHAN 2");
  line("FX 1");
  line("TRACKID " + formatGuid(t.guid));
  line("PERF 0");
  line("MIDIOUT -1");
  line("MAINSEND 1 0");
  for (const std::string& l : writeFxChainBlock(t.normalFx, false)) line(l);
  for (const std::string& l : writeFxChainBlock(t.inputFx, true)) line(l);
  for (const std::string& other : t.otherChunkLines) line(other);
  line(">");
  return text;
}

bool readTrackChunk(const std::string& text, SimTrack& track) {
  std::vector<std::string> lines = normalizedLines(text);
  if (lines.size() < 2 || keyOf(lines.front()) != "<TRACK" || lines.back() != ">") return false;
  // Working on a copy leaves the track untouched on each early return, and carries over what the
  // text does not mention.
  SimTrack read = track;
  read.autoArm = false;
  read.otherChunkLines.clear();
  // The chains are replaced as a whole: a chain without block in the text has no FX any more.
  read.normalFx = SimFxChain();
  read.inputFx = SimFxChain();
  int depth = 0;  // nesting inside blocks below the track
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    const std::string key = keyOf(l);
    if (depth == 0 && (key == "<FXCHAIN" || key == "<FXCHAIN_REC")) {
      const bool isInput = key == "<FXCHAIN_REC";
      std::vector<std::string> block;
      int blockDepth = 0;
      // Collects the lines up to the ">" that matches the chain's opening line, counting nested
      // blocks. It shares i with the outer loop, which then goes on behind the chain. The last
      // line, the track's own ">", is out of reach.
      for (; i + 1 < lines.size(); ++i) {
        block.push_back(lines[i]);
        if (lines[i][0] == '<') ++blockDepth;
        if (lines[i][0] == '>' && --blockDepth == 0) break;
      }
      if (blockDepth != 0) return false;  // the track's own ">" closed the chain: not REAPER's text
      (isInput ? read.inputFx : read.normalFx) = readFxChainBlock(block, isInput ? track.inputFx : track.normalFx);
      continue;
    }
    // Foreign blocks are kept line by line with their brackets. The depth check comes before the
    // keys are read, so a NAME inside an "<ITEM" block does not rename the track.
    if (depth > 0 || key[0] == '<' || key == ">") {
      if (key[0] == '<') ++depth;
      if (key == ">") {
        if (depth == 0) return false;  // a ">" closing nothing: not REAPER's text
        --depth;
      }
      read.otherChunkLines.push_back(l);
      continue;
    }
    // Each branch asks for the values it needs; a line with too few leaves the track's present
    // values as they are.
    std::vector<double> v = numbers(l);
    if (key == "NAME") read.name = nameArgument(l);
    else if (key == "AUTOMODE" && v.size() >= 1) read.automationMode = static_cast<int>(v[0]);
    else if (key == "VOLPAN" && v.size() >= 2) read.volume = v[0], read.pan = v[1];
    else if (key == "MUTESOLO" && v.size() >= 2) read.muted = v[0] != 0, read.solo = static_cast<int>(v[1]);
    else if (key == "SEL" && v.size() >= 1) read.selected = v[0] != 0;
    else if (key == "REC" && v.size() >= 3) {
      read.armed = v[0] != 0;
      read.recordingInput = static_cast<int>(v[1]);
      read.inputMonitoring = static_cast<int>(v[2]);
    } else if (key == "AUTO_RECARM") read.autoArm = v.empty() || v[0] != 0;
    else if (!generatedKeys().count(key)) read.otherChunkLines.push_back(l);
  }
  // A foreign block was still open at the track's end.
  if (depth != 0) return false;
  track = read;
  return true;
}

}  // namespace sim
