#include "sim/ProjectFile.h"

#include "sim/Api.h"
#include "sim/Driver.h"
#include "sim/Host.h"
#include "sim/VstHost.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace sim {

namespace {

std::string trim(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

ProjectFileError errorAt(int lineNumber, const std::string& what) {
  return ProjectFileError("Project file, line " + std::to_string(lineNumber) + ": " + what);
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
  while (next() && trim(line).empty()) {
  }
  if (trim(line).compare(0, 15, "<REAPER_PROJECT") != 0) throw errorAt(lineNumber, "expected <REAPER_PROJECT");
  Driver driver;
  int made = 0;
  while (next()) {
    const std::string item = trim(line);
    if (item.empty()) continue;
    if (item == ">") return made;
    if (item.compare(0, 6, "TEMPO ") == 0) {
      double bpm = 0;
      if (std::sscanf(item.c_str() + 6, "%lf", &bpm) != 1) throw errorAt(lineNumber, "TEMPO without a number");
      driver.setTempo(bpm);
    } else if (item == "<TRACK" || item.compare(0, 7, "<TRACK ") == 0) {
      // The whole block, nested blocks included, is the track's chunk.
      std::string chunk = item + "\n";
      const int blockStart = lineNumber;
      for (int depth = 1; depth > 0;) {
        if (!next()) throw errorAt(blockStart, "unterminated <TRACK block");
        const std::string inner = trim(line);
        if (!inner.empty() && inner[0] == '<') ++depth;
        if (inner == ">") --depth;
        chunk += inner + "\n";
      }
      MediaTrack* track = driver.addTrack();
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
  for (const auto& track : project.tracks()) output << host.trackChunk(track->handle);
  output << ">\n";
  return output.str();
}

}  // namespace sim
