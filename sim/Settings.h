#pragma once
// What tests set about the simulated REAPER before or while the system runs: version text, host identity, paths,
// functions REAPER withholds, and behaviour knobs.

#include <set>
#include <string>

class ReaProject;

namespace sim {

struct Settings {
  // A 64-bit REAPER names its width in the version text; the simulated REAPER of a 32-bit build does not claim it.
  std::string version = sizeof(void*) == 8 ? "6.0/x64" : "6.0";
  std::string hostProductString = "REAPER";
  std::string exePath = "/opt/REAPER";
  std::string resourcePath = "/home/user/.config/REAPER";
  std::set<std::string> withheldFunctions;
  bool withholdAllFunctions = false;  // REAPER runs the plug-in bridged: no API at all
  int globalAutomationOverride = -1;
  // The next that many CSurf_OnRecArmChangeEx calls leave the arm as it is (REAPER can refuse to arm).
  int recArmRefusals = 0;
  // The call through the function table after this many more returns its failure value without doing anything
  // (sim/FunctionTable.cpp); -1: none.
  int failingCallCountdown = -1;
  // Non-null while REAPER loads or saves this project.
  ReaProject* projectInLoadSave = nullptr;

  bool isWithheld(const std::string& name) const {
    return withholdAllFunctions || withheldFunctions.count(name) > 0;
  }
};

}  // namespace sim
