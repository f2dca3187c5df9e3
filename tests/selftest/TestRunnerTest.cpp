// The runner's own behaviour on small step lists of its own: transcripts of failing steps, the REAPER version
// gate of assertTrue, and that each next step starts in a later main-loop cycle.
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "kestrum/selftest/TestRunner.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace {

using kestrum::TestRunner;
using Messages = std::vector<std::string>;

// Gives each test its own runner with an empty step list and an active control surface, on which
// the main-loop cycles that carry the run from step to step depend.
class TestRunnerTest : public SimulatedReaper {
 protected:
  void SetUp() override {
    SimulatedReaper::SetUp();
    kestrum::Reaper::instance().activateHelperControlSurface();
  }

  // Goes in reverse order of dependence: the runner goes first, then the wrapper instance, and the
  // simulated REAPER under both last.
  void TearDown() override {
    runner.reset();
    kestrum::Reaper::destroyInstance();
    SimulatedReaper::TearDown();
  }

  // The first step starts directly in this call; the cycles then give queued steps their turn. The
  // result is the whole console so far, not only what this call added.
  Messages run(int cycles = 5) {
    runner->executeNextStep();
    reaper.runMainLoopCycles(cycles);
    return reaper.consoleMessages();
  }

  std::unique_ptr<TestRunner> runner = std::make_unique<TestRunner>();
};

TEST_F(TestRunnerTest, FailingCheckStopsTheRunWithItsMessage) {
  int laterSteps = 0;
  runner->addStep("A", [] { TestRunner::assertTrue(false, "Event count wrong"); });
  runner->addStep("B", [&laterSteps] { ++laterSteps; });
  EXPECT_EQ(run(), (Messages{"\n\n## ", "A", "\nFailed", ":", "Event count wrong"}));
  EXPECT_EQ(laterSteps, 0);
  // A failed step stays in the queue, so both A and B are still counted.
  EXPECT_EQ(runner->queuedStepCount(), 2u);
}

TEST_F(TestRunnerTest, FailureWithoutTextHasNoColon) {
  runner->addStep("A", [] { TestRunner::assertTrue(false); });
  EXPECT_EQ(run(), (Messages{"\n\n## ", "A", "\nFailed"}));
}

TEST_F(TestRunnerTest, ExceptionOutsideTheStandardFamilyFailsTheStep) {
  // An int carries no message, so the console shows the same bare failure as an empty text,
  // without the colon.
  runner->addStep("A", [] { throw 42; });
  EXPECT_EQ(run(), (Messages{"\n\n## ", "A", "\nFailed"}));
}

TEST_F(TestRunnerTest, FalseResultStopsTheRun) {
  // Nothing throws here: the step's stream delivers false, which has a console line of its own,
  // and B never starts.
  runner->addResultStreamStep("A", [] { return rx::just(false); });
  runner->addStep("B", [] {});
  EXPECT_EQ(run(), (Messages{"\n\n## ", "A", "\nAsync result different than expected"}));
}

TEST_F(TestRunnerTest, NextStepStartsInALaterMainLoopCycleAndTestIsOverEmitsBeforeTheOutcome) {
  int testIsOverValues = 0;
  runner->addEventCheckingStep("A", [&](const rx::Observable<bool>& testIsOver) {
    testIsOver.subscribe([&](bool) {
      ++testIsOverValues;
      // The step's name is still the last message, so testIsOver has emitted before the outcome is
      // written.
      EXPECT_EQ(reaper.consoleMessages().back(), "A");
    });
  });
  runner->addStep("B", [] {});
  runner->executeNextStep();
  // No main-loop cycle has run yet, so A is complete but B must not have begun.
  EXPECT_EQ(reaper.consoleMessages(), (Messages{"\n\n## ", "A", "\nSuccessful"}));
  EXPECT_EQ(testIsOverValues, 1);
  reaper.runMainLoopCycles(3);
  EXPECT_EQ(reaper.consoleMessages(), (Messages{"\n\n## ", "A", "\nSuccessful", "\n\n## ", "B", "\nSuccessful",
                                                "\n\nAll tests successfully executed"}));
}

TEST_F(TestRunnerTest, CheckWithMinimumVersionOnlyLogsOnOlderReaper) {
  struct Case {
    const char* version;
    bool throws;
  };
  // The same failing check runs under three versions with 5.95 as the minimum. "5.94/x64" sorts
  // below it, so the check only writes a line, while "5.95/x64" and "6.0" do not and make it
  // throw.
  for (const Case& c : {Case{"5.94/x64", false}, Case{"5.95/x64", true}, Case{"6.0", true}}) {
    reaper.setVersion(c.version);
    reaper.clearCallLog();
    const Messages before = reaper.consoleMessages();
    if (c.throws) {
      EXPECT_THROW(TestRunner::assertTrue(false, "m", "5.95"), std::logic_error) << c.version;
    } else {
      EXPECT_NO_THROW(TestRunner::assertTrue(false, "m", "5.95")) << c.version;
      EXPECT_EQ(reaper.consoleMessages().back(), "\nERROR because REAPER version < 5.95 is used: m");
    }
  }
}

TEST(VersionComparison, VersionsCompareAsText) {
  struct Case {
    const char* version;
    bool older;
  };
  // Characters decide, not numbers: "10.0" counts as older than "5.95" because '1' sorts before
  // '5'. A proper prefix such as "5.9" or the empty text is older too, while "5.95/x64" is longer
  // than "5.95" and so is not.
  for (const Case& c : {Case{"5.94/x64", true}, Case{"5.9", true}, Case{"5.95", false}, Case{"5.95/x64", false},
                        Case{"6.0", false}, Case{"10.0", true}, Case{"", true}}) {
    EXPECT_EQ(TestRunner::versionIsOlderThan(c.version, "5.95"), c.older) << c.version;
  }
}

}  // namespace
