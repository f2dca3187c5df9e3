#pragma once
// Plug-in instances hosted by the simulated REAPER as REAPER hosts them: created through the entry point by the
// VST host, each an FX of a track, with a temporary application-data folder holding REAPER's settings folder.
// The instances are closed before the simulated REAPER is reset.

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>

#include "platform/iplug/IPlugVST.h"
#include "sim/VstHost.h"
#include "tessaron/plugin/PluginMain.h"
#include "tessaron/plugin/Tessaron.h"
#include "tests/support/reaper/SimulatedReaper.h"

class PluginInReaper : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    appData = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("tessaron-%%%%-%%%%");
    boost::filesystem::create_directories(appData / "REAPER");
    reaper.setAppDataFolder(appData.string());
  }

  void TearDown() override {
    host.closeAll();
    boost::system::error_code ignored;
    boost::filesystem::remove_all(appData, ignored);
    SimulatedReaper::TearDown();
  }

  // The instance behind an effect record.
  static tessaron::Tessaron& plugin(AEffect* effect) {
    return dynamic_cast<tessaron::Tessaron&>(*static_cast<IPlugVST*>(effect->object));
  }

  // Adds an instance to the track's chain and gives its effect record.
  AEffect* addInstance(MediaTrack* track, bool inputChain = false) {
    const int fx = host.addInstance(track, inputChain);
    EXPECT_GE(fx, 0);
    return host.instanceAt(track, fx);
  }

  sim::VstHost host{&tessaron::createPluginEffect};
  boost::filesystem::path appData;
};
