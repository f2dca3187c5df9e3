// The wrapper's self-test run inside the simulated REAPER, on its main loop, as REAPER would run it: every step
// must pass and the console must read exactly as the runner writes it.
#include <functional>
#include <string>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "kestrum/selftest/TestRunner.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace {

const std::vector<std::string> mainStepsBeforeFx = {
    "Sandbox",
    "Create empty project in new tab",
    "Add track",
    "Query master track",
    "Query all tracks",
    "Query track by GUID",
    "Query non-existent track by GUID",
    "Query track project",
    "Query track name",
    "Set track name",
    "Query track input monitoring",
    "Set track input monitoring",
    "Query track recording input",
    "Set track recording input 1",
    "Set track recording input 2",
    "Set track recording input 3",
    "Set track recording input 4",
    "Query track volume",
    "Set track volume",
    "Query track pan",
    "Set track pan",
    "Query track selection state",
    "Select track",
    "Unselect track",
    "Select master track",
    "Query track auto arm mode",
    "Query track arm state",
    "Arm track in normal mode",
    "Disarm track in normal mode",
    "Enable track auto-arm mode",
    "Arm track in auto-arm mode",
    "Disarm track in auto-arm mode",
    "Disable track auto-arm mode",
    "Switch to normal track mode while armed",
    "Switch track to auto-arm mode while armed",
    "Disarm track in auto-arm mode (ignoring auto-arm)",
    "Arm track in auto-arm mode (ignoring auto-arm)",
    "Select track exclusively",
    "Remove track",
    "Query track automation mode",
    "Query track send count",
    "Add track send",
    "Query track send",
    "Set track send volume",
    "Set track send pan",
    "Query action",
    "Invoke action",
    "Test actionInvoked event",
    "Unmute track",
    "Mute track",
    "Solo track",
    "Unsolo track",
    "Generate GUID",
    "Main section functions",
    "Register and unregister action",
    "Register and unregister toggle action",
};

const std::vector<std::string> fxSteps = {
    "Query fx chain",
    "Add track fx by original name",
    "Check track fx with 1 fx",
    "Disable track fx",
    "Enable track fx",
    "Check track fx with 2 fx",
    "Check fx parameter",
    "Check fx presets",
    "Set fx parameter value",
    "fxParameterValueChanged with heuristic fail in REAPER < 5.95",
    "Move FX",
    "Remove FX",
    "Add FX by chunk",
    "Set fx chunk",
    "Set fx tag chunk",
    "Set fx state chunk",
    "Set fx chain chunk",
    "Query fx floating window",
    "Show fx in floating window",
    "Add track JS fx by original name",
    "Query track JS fx by index",
};

const std::vector<std::string> mainStepsAfterFx = {
    "Insert track at",
    "Query MIDI input devices",
    "Query MIDI output devices",
    "Stuff MIDI messages",
    "Use undoable",
    "Undo",
    "Redo",
    "Get REAPER window",
    "Mark project as dirty",
    "Get project tempo",
    "Set project tempo",
    "Show message box",
};

std::vector<std::string> allStepNames() {
  std::vector<std::string> names = mainStepsBeforeFx;
  names.insert(names.end(), fxSteps.begin(), fxSteps.end());
  names.insert(names.end(), fxSteps.begin(), fxSteps.end());
  names.insert(names.end(), mainStepsAfterFx.begin(), mainStepsAfterFx.end());
  return names;
}

using Notices = std::vector<std::vector<std::string>>;

// The console of a run, message by message: every step passes up to the failing one (none: all pass, and the run
// ends with its closing line). The notices are the lines "Show fx in floating window" writes on its first and on
// its second run.
std::vector<std::string> transcript(const Notices& openedWindowNotices = {{}, {}}, const std::string& failingStep = "",
                                    const std::vector<std::string>& failure = {}) {
  std::vector<std::string> messages = {"# Testing Kestrum"};
  std::size_t openedWindowRun = 0;
  for (const std::string& name : allStepNames()) {
    messages.push_back("\n\n## ");
    messages.push_back(name);
    if (name == "Sandbox") {
      messages.push_back("5 vs. 4294967291");
    }
    if (name == failingStep) {
      messages.insert(messages.end(), failure.begin(), failure.end());
      return messages;
    }
    if (name == "Show fx in floating window") {
      const std::vector<std::string>& notices = openedWindowNotices.at(openedWindowRun++);
      messages.insert(messages.end(), notices.begin(), notices.end());
    }
    messages.push_back("\nSuccessful");
  }
  messages.push_back("\n\nAll tests successfully executed");
  return messages;
}

bool runHasEnded(const std::vector<std::string>& messages) {
  if (messages.empty()) {
    return false;
  }
  const std::string& last = messages.back();
  if (last == "\n\nAll tests successfully executed" || last == "\nFailed" ||
      last == "\nAsync result different than expected" || last == "\n\nFailure while building test steps") {
    return true;
  }
  return messages.size() >= 2 && messages[messages.size() - 2] == ":";
}

class SelfTestRun : public SimulatedReaper {
 protected:
  void TearDown() override {
    runner_.reset();
    kestrum::Reaper::destroyInstance();
    SimulatedReaper::TearDown();
  }

  // Starts the wrapper and the suite on the main thread and keeps REAPER's main loop and audio engine going until
  // it ends; audio blocks run between main-loop cycles, as the audio thread would between them. The wrapper reads
  // REAPER's version when it starts, so tests set REAPER up before.
  std::vector<std::string> runSuite(int maximumCycles = 2000) {
    kestrum::Reaper::instance().activateHelperControlSurface();
    runner_ = std::make_unique<kestrum::TestRunner>();
    reaper.runAudioBlock();
    return startAgain(maximumCycles);
  }

  std::vector<std::string> startAgain(int maximumCycles = 2000) {
    runner_->start();
    for (int cycle = 0; cycle < maximumCycles && !runHasEnded(reaper.consoleMessages()); ++cycle) {
      reaper.runAudioBlock();
      reaper.runMainLoopCycle();
    }
    return reaper.consoleMessages();
  }

  std::unique_ptr<kestrum::TestRunner> runner_;
};

// Shows the transcript readably when the comparison fails.
std::string joined(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages) {
    text += message;
  }
  return text;
}

TEST_F(SelfTestRun, EveryStepPassesAndTheConsoleReadsAsTheRunnerWritesIt) {
  const std::vector<std::string> messages = runSuite();
  ASSERT_EQ(allStepNames().size(), 110u);
  EXPECT_EQ(messages, transcript()) << joined(messages);
  EXPECT_EQ(runner_->queuedStepCount(), 0u);
  const std::vector<HeadlessMessageBox> boxes = reaper.messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Tests are finished");
  EXPECT_EQ(boxes[0].caption, "Kestrum");
  EXPECT_EQ(boxes[0].type, 0u);
  EXPECT_EQ(boxes[0].answer, 1);
}

// Such a REAPER names FX by their index in a chain it does not tell. When the input-chain run opens its window,
// both chains of the second track hold an FX at index 0, so the wrapper takes the normal chain's: the opened event
// names another FX, which that REAPER version only notes.
TEST_F(SelfTestRun, PassesOnReaperBefore595WhoseFxNoticesNameNoChain) {
  reaper.setVersion("5.94/x64");
  const std::vector<std::string> messages = runSuite();
  EXPECT_EQ(messages, transcript({{}, {"\nERROR because REAPER version < 5.95 is used: Incorrect opened FX event"}}))
      << joined(messages);
}

// One REAPER behaviour broken on purpose: the run stops at the step that relies on it, with that step's message.
TEST_F(SelfTestRun, BrokenReaperBehaviourStopsTheRunAtTheStepThatReliesOnIt) {
  struct Case {
    std::function<void(sim::Driver&)> breakReaper;
    const char* failingStep;
    std::vector<std::string> failure;
  };
  const std::vector<Case> cases = {
      {[](sim::Driver& r) { r.refuseRecArms(2); }, "Arm track in normal mode",
       {"\nFailed", ":", "Track was not armed"}},
      {[](sim::Driver& r) { r.queueMessageBoxAnswer(2); }, "Show message box", {"\nFailed"}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.breakReaper(reaper);
    const std::vector<std::string> messages = runSuite();
    EXPECT_EQ(messages, transcript({{}, {}}, c.failingStep, c.failure)) << joined(messages);
    EXPECT_EQ(runner_->queuedStepCount() > 0, true) << c.failingStep;
  }
}

TEST_F(SelfTestRun, StartingAgainAfterAStopClearsTheConsoleAndRunsEveryStep) {
  reaper.refuseRecArms(2);
  const std::size_t firstRunMessages = runSuite().size();
  const std::vector<std::string> messages = startAgain();
  // The message list keeps what the console showed before it was cleared.
  const std::vector<std::string> secondRun(messages.begin() + static_cast<std::ptrdiff_t>(firstRunMessages),
                                           messages.end());
  EXPECT_EQ(secondRun, transcript()) << joined(secondRun);
  EXPECT_EQ(reaper.consoleText(), joined(transcript()));
  EXPECT_EQ(runner_->queuedStepCount(), 0u);
}

}  // namespace
