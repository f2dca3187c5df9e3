#pragma once
// The plug-in module loaded from its file into the simulated REAPER, with a temporary application-data folder
// holding REAPER's settings folder. The module stays loaded for the whole test program, as in REAPER; every test
// closes its instances before the simulated REAPER is reset.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "sim/PluginModule.h"
#include "sim/VstHost.h"
#include "tests/support/reaper/SimulatedReaper.h"
#include "tests/support/reaper/TemporaryAppData.h"

class ModuleInReaper : public SimulatedReaper {
 protected:
  static sim::PluginModule& module() {
    static sim::PluginModule loaded(TESSARON_MODULE_PATH);
    return loaded;
  }

  void SetUp() override {
    SimulatedReaper::SetUp();
    appData.emplace(reaper, "tessaron-e2e");
    host = std::make_unique<sim::VstHost>(module().entry());
  }

  void TearDown() override {
    host.reset();
    appData.reset();
    SimulatedReaper::TearDown();
  }

  // What REAPER reads as the FX's "TessaronInstance" parameter; "<false>" when the FX does not answer.
  std::string instanceIdAnswer(MediaTrack* track, int fx) {
    char buffer[16] = {};
    return host->namedConfigParm(track, fx, "TessaronInstance", buffer, sizeof buffer) ? buffer : "<false>";
  }

  std::string iniPath(const std::string& fileName) const { return appData->iniPath(fileName); }

  std::optional<TemporaryAppData> appData;
  std::unique_ptr<sim::VstHost> host;
};
