/*
 * Builds the fuzzing process's one simulated REAPER in a fixed order: the driver is reset, the
 * function table filled, and only then the wrapper's singleton and the project set up.
 */
#include "fuzz/FuzzReaper.h"

#include <stdexcept>

#include "kestrum/Reaper.h"
#include "platform/reaper/reaper.h"
#include "sim/FunctionTable.h"

namespace tessaron::fuzz {

FuzzReaper& FuzzReaper::instance() {
  // Never destroyed: see the header.
  static FuzzReaper* const reaper = new FuzzReaper();
  return *reaper;
}

FuzzReaper::FuzzReaper() {
  reaper_.reset();
  // A non-zero result means functions could not be resolved, so construction stops before anything
  // calls through the table.
  if (loadReaperFunctions(&sim::getFunction) != 0) {
    throw std::logic_error("the simulated REAPER lacks functions of the table");
  }
  kestrum::Reaper::instance().activateHelperControlSurface();
  MediaTrack* keys = reaper_.addTrack("Keys");
  reaper_.addFx(keys, "ReaControlMIDI (Cockos)");
  reaper_.addTrack("Bass");
  reaper_.addTrack("Effects");
  reaper_.runMainLoopCycle();
  window_ = CreateWindowExA(0, "STATIC", "Tessaron", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

kestrum::Project FuzzReaper::project() { return kestrum::Project(reaper_.currentProject()); }

}  // namespace tessaron::fuzz
