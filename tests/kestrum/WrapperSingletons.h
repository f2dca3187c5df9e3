#pragma once
// A simulated REAPER with the wrapper's two singletons alive, as the first plug-in instance makes them. They are
// destroyed (and unregister everything) before the simulated REAPER is reset. Tests that need the surface built
// differently (another version text, a clock of their own) set that up and call createSingletons() again.

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "tests/support/reaper/SimulatedReaper.h"

class WrapperSingletons : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    if (!HasFatalFailure()) {
      createSingletons();
    }
  }

  void TearDown() override {
    kestrum::Reaper::destroyInstance();
    kestrum::HelperControlSurface::useClockForNewInstances({});
    SimulatedReaper::TearDown();
  }

  // Replaces the singletons by new ones.
  void createSingletons() {
    kestrum::Reaper::destroyInstance();
    kestrum::Reaper::instance().activateHelperControlSurface();
  }

  kestrum::Reaper& wrapper() { return kestrum::Reaper::instance(); }
  kestrum::HelperControlSurface& surface() { return kestrum::HelperControlSurface::instance(); }
};
