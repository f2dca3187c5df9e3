// Nothing the module does wrong reaches the host: a construction that fails at any step gives no effect, says why
// and leaves nothing registered, so the next instance starts cleanly; a failing teardown does not end the process.
// REAPER's calls fail on request of the simulated REAPER (each step of a construction calls REAPER).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ModuleInReaper.h"

namespace {

class HostBoundaryTest : public ModuleInReaper {
 protected:
  static int learnAction() { return NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget"); }
  int learnActionRegistrations() { return learnAction() ? reaper.acceleratorRegistrations(learnAction()) : 0; }

  // How many of REAPER's functions a construction calls when nothing fails.
  int callsOfAConstruction() {
    reaper.clearCallLog();
    AEffect* effect = host->createInstance();
    const int calls = static_cast<int>(reaper.calls().size());
    host->closeInstance(effect);
    return calls;
  }
};

TEST_F(HostBoundaryTest, AConstructionFailingAtAnyStepGivesNoEffectAndLeavesNothingRegistered) {
  reaper.addTrack();
  const int steps = callsOfAConstruction();
  ASSERT_GT(steps, 10);
  int failedConstructions = 0;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("REAPER's call " + std::to_string(step + 1) + " fails");
    reaper.failApiCallAfter(step);
    testing::internal::CaptureStderr();
    AEffect* effect = host->createInstance();
    const std::string told = testing::internal::GetCapturedStderr();
    reaper.failApiCallAfter(-1);
    if (effect) {
      // The plug-in handled that failure itself and carried on.
      host->closeInstance(effect);
      continue;
    }
    ++failedConstructions;
    EXPECT_NE(told.find("Tessaron: the plug-in could not be created: simulated failure in "), std::string::npos)
        << told;
    EXPECT_EQ(reaper.surfaceCount(), 0);
    EXPECT_EQ(reaper.registeredHookCount(), 0);
    EXPECT_EQ(reaper.audioHookCount(), 0);
    EXPECT_EQ(learnActionRegistrations(), 0);
  }
  EXPECT_GT(failedConstructions, 0);

  // The next instance sets everything up once, as the first instance of a process does.
  AEffect* effect = host->createInstance();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(reaper.surfaceCount(), 1);
  EXPECT_EQ(learnActionRegistrations(), 1);
  host->closeInstance(effect);
  EXPECT_EQ(reaper.surfaceCount(), 0);
  EXPECT_EQ(learnActionRegistrations(), 0);
}

TEST_F(HostBoundaryTest, AFailingTeardownDoesNotEndTheProcess) {
  MediaTrack* track = reaper.addTrack();
  ASSERT_GE(host->addInstance(track), 0);
  AEffect* effect = host->instanceAt(track, 0);
  // The first of REAPER's calls in the teardown (taking back the learn action) fails.
  reaper.failApiCallAfter(0);
  testing::internal::CaptureStderr();
  host->closeInstance(effect);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error in the process-wide tear-down: simulated failure in "),
            std::string::npos);
  reaper.failApiCallAfter(-1);
  // The next instance sets up again: the failed teardown left no half-gone set-up behind.
  ASSERT_GE(host->addInstance(track), 0);
  EXPECT_EQ(reaper.surfaceCount(), 1);
  EXPECT_EQ(reaper.audioHookCount(), 1);
  host->closeAll();
  EXPECT_EQ(reaper.surfaceCount(), 0);
}

TEST_F(HostBoundaryTest, OutsideReaperTheNoticeGoesToTheTerminalOncePerProcess) {
  reaper.setHostProductString("Another host");
  testing::internal::CaptureStderr();
  AEffect* first = host->createInstance();
  AEffect* second = host->createInstance();
  const std::string told = testing::internal::GetCapturedStderr();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Once per process (an earlier test of this program may have told it already), the message box's text.
  const std::string notice = "Tessaron: Tessaron is not supported in this host. It works in REAPER only.";
  int times = 0;
  for (size_t at = told.find(notice); at != std::string::npos; at = told.find(notice, at + 1)) ++times;
  EXPECT_LE(times, 1) << told;
  EXPECT_EQ(reaper.messageBoxes().size(), 2u);
  host->closeAll();
}

}  // namespace
