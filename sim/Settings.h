#pragma once
// What tests set about the simulated REAPER before or while the system runs: version text, host identity, paths,
// functions REAPER withholds, and behaviour knobs.

#include <set>
#include <string>

class ReaProject;

namespace sim {

struct Settings {
  std::string version = "6.0/x64";
  std::string hostProductString = "REAPER";
  std::string exePath = "/opt/REAPER";
  std::string resourcePath = "/home/user/.config/REAPER";
  std::set<std::string> withheldFunctions;
  bool withholdAllFunctions = false;  // REAPER runs the plug-in bridged: no API at all
  int globalAutomationOverride = -1;
  // The next that many CSurf_OnRecArmChangeEx calls leave the arm as it is (REAPER can refuse to arm).
  int recArmRefusals = 0;
  // The API call after this many more throws std::runtime_error (a step failing in the caller); -1: none.
  int failingCallCountdown = -1;
  // Non-null while REAPER loads or saves this project.
  ReaProject* projectInLoadSave = nullptr;

  bool isWithheld(const std::string& name) const {
    return withholdAllFunctions || withheldFunctions.count(name) > 0;
  }
};

}  // namespace sim
