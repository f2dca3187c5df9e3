/*
 * Turns project text into tracks of the current project, and the project back into text. Loading
 * gathers each track block into one chunk, applies it to a new track and lets the VST host make
 * the instances; the sends follow at the closing line. Writing takes each chunk from the host and
 * swaps its AUXRECV lines for ones computed from the current sends. Tracks added before an error
 * is thrown stay in the project.
 */
#include "sim/ProjectFile.h"

#include "sim/Api.h"
#include "sim/Driver.h"
#include "sim/Host.h"
#include "sim/SimProject.h"
#include "sim/VstHost.h"

#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

namespace sim {

namespace {

// Stripping "\r" as well lets text with Windows line ends match the same keywords. A line of
// blanks gives an empty string.
std::string trim(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

ProjectFileError errorAt(int lineNumber, const std::string& what) {
  return ProjectFileError("Project file, line " + std::to_string(lineNumber) + ": " + what);
}

// A send as REAPER writes it in the receiving track's block: "AUXRECV <source track index in the file> <mode>
// <volume> <pan> ...". Only the source, volume and pan are modelled.
struct Receive {
  MediaTrack* destination;
  // Counted from the file's first track, not the project's; addReceives adds the offset.
  int source;
  double volume;
  double pan;
  // Kept because a bad source index is only noticed at the end of the file, long after this line
  // was read.
  int lineNumber;
};

// The trailing space is part of the match, so a longer keyword that merely begins with AUXRECV is
// not taken for one.
bool isReceiveLine(const std::string& item) { return item.compare(0, 8, "AUXRECV ") == 0; }

Receive readReceive(const std::string& item, MediaTrack* destination, int lineNumber) {
  Receive receive{destination, 0, 1.0, 0.0, lineNumber};
  int mode = 0;
  // The offset 8 skips "AUXRECV ". The mode is read only to reach the volume behind it, and
  // whatever follows the pan is ignored.
  if (std::sscanf(item.c_str() + 8, "%d %d %lf %lf", &receive.source, &mode, &receive.volume, &receive.pan) != 4) {
    throw errorAt(lineNumber, "AUXRECV needs a source track index, a mode, a volume and a pan");
  }
  return receive;
}

// Source indices are relative to the tracks this load added. With three tracks in the project
// beforehand, firstTrack is 3 and source 1 means project track 4; trackCount counts only the added
// ones, so an index can never reach past them.
void addReceives(const std::vector<Receive>& receives, int firstTrack, int trackCount) {
  Driver driver;
  for (const Receive& receive : receives) {
    if (receive.source < 0 || receive.source >= trackCount) {
      throw errorAt(receive.lineNumber, "AUXRECV names no track of the file");
    }
    MediaTrack* source = GetTrack(nullptr, firstTrack + receive.source);
    const int send = driver.addSend(source, receive.destination);
    driver.setSendVolume(source, send, receive.volume);
    driver.setSendPan(source, send, receive.pan);
  }
}

// The receives of the track as AUXRECV lines, from the sends the project has now.
std::string receiveLines(const SimProject& project, MediaTrack* destination) {
  // A send is stored with its source track, so finding what a track receives means going through
  // the sends of the normal tracks. The index written is the source's place in the project, which
  // is also its place in the file, since the tracks are written in that order.
  std::string lines;
  for (size_t index = 0; index < project.tracks().size(); ++index) {
    for (const SimSend& send : project.tracks()[index]->sends) {
      if (send.destination != destination) continue;
      char line[128];
      // Seventeen significant digits bring a double back unchanged when the line is read again.
      std::snprintf(line, sizeof line, "AUXRECV %d 0 %.17g %.17g 0 0 0 0 0 -1:U 0 -1 ''\n", static_cast<int>(index),
                    send.volume, send.pan);
      lines += line;
    }
  }
  return lines;
}

// The track's chunk with its AUXRECV lines (kept from the file as it was loaded) replaced by the current ones.
std::string withCurrentReceives(const std::string& chunk, const std::string& receives) {
  std::istringstream input(chunk);
  std::string output;
  std::string line;
  bool inserted = false;
  // Depth is 1 directly inside the track block. For "<TRACK", "<FXCHAIN", ">", ">" it runs 1, 2,
  // 1, 0, and the new lines go in just before the ">" that reaches 0. AUXRECV text inside a nested
  // block is left alone.
  for (int depth = 0; std::getline(input, line);) {
    const std::string item = trim(line);
    if (depth == 1 && isReceiveLine(item)) continue;
    if (!item.empty() && item[0] == '<') ++depth;
    if (item == ">" && --depth == 0 && !inserted) {
      output += receives;
      inserted = true;
    }
    output += line + "\n";
  }
  return output;
}

}  // namespace

int loadProjectFile(const std::string& text, VstHost& host) {
  std::istringstream input(text);
  std::string line;
  int lineNumber = 0;
  auto next = [&] {
    ++lineNumber;
    return static_cast<bool>(std::getline(input, line));
  };
  // If the text ends here, the line is still blank and the check below rejects it.
  while (next() && trim(line).empty()) {
  }
  if (trim(line).compare(0, 15, "<REAPER_PROJECT") != 0) throw errorAt(lineNumber, "expected <REAPER_PROJECT");
  Driver driver;
  int made = 0;
  // Taken before any track is added: loading appends, and the file's source indices need this as
  // their base.
  const int firstTrack = CountTracks(nullptr);
  std::vector<Receive> receives;
  while (next()) {
    const std::string item = trim(line);
    if (item.empty()) continue;
    if (item == ">") {
      // Sends join once every track of the file is there: a track may receive from a later one.
      addReceives(receives, firstTrack, CountTracks(nullptr) - firstTrack);
      return made;
    }
    if (item.compare(0, 6, "TEMPO ") == 0) {
      double bpm = 0;
      if (std::sscanf(item.c_str() + 6, "%lf", &bpm) != 1) throw errorAt(lineNumber, "TEMPO without a number");
      driver.setTempo(bpm);
    } else if (item == "<TRACK" || item.compare(0, 7, "<TRACK ") == 0) {
      // The whole block, nested blocks included, is the track's chunk.
      std::string chunk = item + "\n";
      // An unterminated block is only noticed at the end of the text, so the error names the line
      // where it began.
      const int blockStart = lineNumber;
      std::vector<std::pair<std::string, int>> receiveItems;
      // Starts at 1 for the "<TRACK" line already consumed, and the ">" that brings it to 0 still
      // goes into the chunk. Only AUXRECV lines at depth 1 belong to the track itself.
      for (int depth = 1; depth > 0;) {
        if (!next()) throw errorAt(blockStart, "unterminated <TRACK block");
        const std::string inner = trim(line);
        if (depth == 1 && isReceiveLine(inner)) receiveItems.emplace_back(inner, lineNumber);
        if (!inner.empty() && inner[0] == '<') ++depth;
        if (inner == ">") --depth;
        chunk += inner + "\n";
      }
      // The order matters: a receive stores the new track's handle as its destination, and the
      // host looks for FX in the chunk the track was just given.
      MediaTrack* track = driver.addTrack();
      for (const auto& receive : receiveItems) receives.push_back(readReceive(receive.first, track, receive.second));
      if (!SetTrackStateChunk(track, chunk.c_str(), false)) throw errorAt(blockStart, "not a track chunk");
      made += host.instantiateChunkFx(track);
    }
  }
  throw errorAt(lineNumber, "unterminated <REAPER_PROJECT block");
}

std::string writeProjectFile(VstHost& host) {
  SimProject& project = Host::instance().tabs().current();
  std::ostringstream output;
  output << "<REAPER_PROJECT 0.1 \"" << Host::instance().settings().version << "\"\n";
  output << "TEMPO " << project.tempo << "\n";
  for (const auto& track : project.tracks()) {
    // The chunk may still hold the AUXRECV lines it was loaded with, whose indices and volumes can
    // be outdated by now.
    output << withCurrentReceives(host.trackChunk(track->handle), receiveLines(project, track->handle));
  }
  output << ">\n";
  return output.str();
}

}  // namespace sim
