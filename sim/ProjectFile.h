#pragma once
// A project file of the simulated REAPER: REAPER's project text reduced to what the simulated REAPER models. The
// block "<REAPER_PROJECT" holds a "TEMPO <bpm>" line and one "<TRACK" block per track, each a track chunk as
// REAPER writes it (name, state, FX chains, and an "AUXRECV <source track index> <mode> <volume> <pan> ..." line
// per send the track receives). FX of the VST host's plug-in module, and FX whose tag line names a VST 2 module on
// disk by its path, come back as live instances with the state they were saved with. Main thread.

#include <stdexcept>
#include <string>

namespace sim {

class VstHost;

struct ProjectFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Appends the file's tracks to the current project and sets its tempo; gives the number of plug-in instances made.
// Throws ProjectFileError (with the line number) for text that is no project.
int loadProjectFile(const std::string& text, VstHost& host);
// The current project as such a file.
std::string writeProjectFile(VstHost& host);

}  // namespace sim
