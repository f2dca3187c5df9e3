#pragma once
// What tessaron-sim does, apart from reading its command line: boots the simulated REAPER on a project file with
// the plug-in module, picks the played instance, hands it a state, sets up the MIDI devices the state and the
// script name, shows the start-up, plays the controller script as a timeline, shows the state the instance
// saves at the end and draws its editor. Main thread; one session at a time (the simulated REAPER is one per
// process).

#include "sim/program/DemoOptions.h"

#include <ostream>
#include <stdexcept>

namespace sim {

// The plug-in did not take the state it was handed (it says why on REAPER's console, which the output shows).
struct StateRejected : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes everything to `out`. Bad input files throw before REAPER boots: ScriptError, StateFileError,
// ProjectFileError (each naming the file and line), std::runtime_error for a file that cannot be read;
// StateRejected after the start-up is shown. Leaves the simulated REAPER reset.
void runDemo(const DemoOptions& options, std::ostream& out);

}  // namespace sim
