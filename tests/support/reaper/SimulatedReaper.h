#pragma once
// Test fixture: a fresh simulated REAPER for every test (one empty project tab, nothing registered), with REAPER's
// function table loaded through the loader, as a plug-in gets it. Tests drive it through `reaper`.
// Fixtures deriving from it create their system objects after SimulatedReaper::SetUp and must destroy them (so
// they unregister) before SimulatedReaper::TearDown.

#include "platform/reaper/reaper.h"
#include "sim/Driver.h"

#include <gtest/gtest.h>

class SimulatedReaper : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  sim::Driver reaper;
};
