// Nothing the module does wrong reaches the host: a construction that fails at any step gives no effect, says why
// and leaves nothing registered, so the next instance starts cleanly (a failing tear-down: SharedSetUpTest).
// The simulated REAPER fails one of the plug-in's calls as REAPER fails a call: it answers with the function's
// failure value (0, false, null, an empty text) and does nothing; it never throws into the module. Each step of a
// construction calls REAPER; where the module cannot go on, its own code raises the failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ModuleInReaper.h"

namespace {

class HostBoundaryTest : public ModuleInReaper {
 protected:
  static int learnAction() { return NamedCommandLookup("_tessaronLearnSourceForLastTouchedTarget"); }
  int learnActionRegistrations() { return learnAction() ? reaper.acceleratorRegistrations(learnAction()) : 0; }

  // REAPER's functions a construction calls when nothing fails, in call order.
  std::vector<std::string> callsOfAConstruction() {
    reaper.clearCallLog();
    AEffect* effect = host->createInstance();
    std::vector<std::string> calls;
    for (const sim::ApiCall& call : reaper.calls()) calls.push_back(call.function);
    host->closeInstance(effect);
    return calls;
  }

  void expectNothingRegistered() {
    EXPECT_EQ(reaper.surfaceCount(), 0);
    EXPECT_EQ(reaper.registeredHookCount(), 0);
    EXPECT_EQ(reaper.audioHookCount(), 0);
    EXPECT_EQ(learnActionRegistrations(), 0);
  }
};

TEST_F(HostBoundaryTest, AConstructionWhoseCallFailsAtAnyStepFailsCleanlyOrCarriesOn) {
  reaper.addTrack();
  const std::vector<std::string> calls = callsOfAConstruction();
  ASSERT_GT(calls.size(), 10u);
  int failedConstructions = 0;
  for (size_t step = 0; step < calls.size(); ++step) {
    SCOPED_TRACE("REAPER's call " + std::to_string(step + 1) + " (" + calls[step] + ") fails");
    reaper.failApiCallAfter(static_cast<int>(step));
    testing::internal::CaptureStderr();
    AEffect* effect = host->createInstance();
    const std::string told = testing::internal::GetCapturedStderr();
    reaper.failApiCallAfter(-1);
    if (effect) {
      // The plug-in handled that failure itself and carried on; closed, it leaves nothing behind either.
      host->closeInstance(effect);
    } else {
      ++failedConstructions;
      EXPECT_NE(told.find("Tessaron: the plug-in could not be created: "), std::string::npos) << told;
    }
    expectNothingRegistered();
  }
  EXPECT_GT(failedConstructions, 0);

  // The next instance sets everything up once, as the first instance of a process does.
  AEffect* effect = host->createInstance();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(reaper.surfaceCount(), 1);
  EXPECT_EQ(learnActionRegistrations(), 1);
  host->closeInstance(effect);
  expectNothingRegistered();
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
