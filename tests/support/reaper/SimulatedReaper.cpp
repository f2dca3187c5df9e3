/*
 * Gives each test a freshly reset simulation with its function table loaded.
 */
#include "tests/support/reaper/SimulatedReaper.h"

#include "sim/FunctionTable.h"

void SimulatedReaper::SetUp() {
  reaper.reset();
  ASSERT_EQ(0, loadReaperFunctions(&sim::getFunction)) << "the simulated REAPER lacks functions of the table";
}

void SimulatedReaper::TearDown() {
  // The audio thread ends first, so it cannot run into the reset.
  reaper.stopAudioThread();
  reaper.reset();
}
