/*
 * Drives the wrapper with work that throws and compares what reaches the simulated REAPER's
 * console. Most tests queue tasks, subscribe a handler or start a thread, then run a main-loop
 * cycle by hand, since queued work and text from other threads wait for it. Work queued after the
 * failing piece notes itself in a shared list, which shows that the cycle went on. The last tests
 * cover a failing surface callback and the unhandled-error handler that the singleton replaces
 * while it lives.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/FailureReporting.h"
#include "kestrum/Reaper.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

// A failure that escapes a task or a stream handler would end REAPER; the wrapper shows it on REAPER's console
// instead and goes on with the next piece of work.
class FailureReportingTest : public WrapperSingletons {
 protected:
  bool consoleShows(const std::string& text) { return reaper.consoleText().find(text) != std::string::npos; }

  std::vector<std::string> ran;
};

TEST_F(FailureReportingTest, aFailingQueuedTaskIsReportedAndTheNextTaskRuns) {
  wrapper().executeLaterInMainThreadFast([] { throw std::runtime_error("task failed"); });
  wrapper().executeLaterInMainThreadFast([this] { ran.push_back("next task"); });

  reaper.runMainLoopCycle();

  EXPECT_EQ(std::vector<std::string>{"next task"}, ran);
  EXPECT_EQ("Error in a main-thread task: task failed\n", reaper.consoleText());
}

TEST_F(FailureReportingTest, aFailingRunLoopItemIsReportedAndTheNextItemRuns) {
  wrapper().executeLaterInMainThread([] { throw std::runtime_error("item failed"); });
  wrapper().executeLaterInMainThread([this] { ran.push_back("next item"); });

  reaper.runMainLoopCycle();

  EXPECT_EQ(std::vector<std::string>{"next item"}, ran);
  // Only the message and its line break are checked, so the words put before them may change.
  EXPECT_TRUE(consoleShows("item failed\n"));
}

TEST_F(FailureReportingTest, aFailingStreamHandlerIsReportedAndTheTickGoesOn) {
  wrapper().mainLoopTick().subscribe([](bool) { throw std::runtime_error("handler failed"); });
  wrapper().executeLaterInMainThreadFast([this] { ran.push_back("task"); });

  reaper.runMainLoopCycle();

  EXPECT_EQ(std::vector<std::string>{"task"}, ran);
  EXPECT_EQ("Unhandled error: handler failed\n", reaper.consoleText());
}

TEST_F(FailureReportingTest, aFailureOfAnotherKindIsStillReported) {
  // An int has no what() to quote, so the report falls back to "unknown error".
  wrapper().executeLaterInMainThreadFast([] { throw 42; });

  reaper.runMainLoopCycle();

  EXPECT_EQ("Error in a main-thread task: unknown error\n", reaper.consoleText());
}

TEST_F(FailureReportingTest, consoleTextFromAnotherThreadWaitsForTheNextTickAndMainThreadTextGoesAtOnce) {
  // Joined at once, so both texts are already waiting when the main thread writes; its text still
  // comes first.
  std::thread([] {
    showOnConsole("from the state thread\n");
    reportFailure("From the audio thread", std::make_exception_ptr(std::runtime_error("overrun")));
  }).join();
  showOnConsole("from the main thread\n");
  EXPECT_EQ("from the main thread\n", reaper.consoleText());

  reaper.runMainLoopCycle();

  EXPECT_EQ("from the main thread\nfrom the state thread\nFrom the audio thread: overrun\n", reaper.consoleText());
}

TEST_F(FailureReportingTest, failuresOnTheAudioThreadAreCountedAndToldInTheNextTick) {
  surface();
  std::thread([] {
    for (int i = 0; i < 3; ++i) countRealTimeFailure("Error in the audio block");
    countRealTimeFailure("Error in the MIDI input");
  }).join();
  EXPECT_EQ("", reaper.consoleText());

  reaper.runMainLoopCycle();
  // A second cycle shows that the counts are told once and then cleared: told again, the two lines
  // would appear twice.
  reaper.runMainLoopCycle();

  EXPECT_EQ("Error in the audio block (3 time(s), dropped)\nError in the MIDI input (1 time(s), dropped)\n",
            reaper.consoleText());
}

// REAPER cannot handle an exception: a failing control-surface callback is reported and REAPER goes on.
TEST_F(FailureReportingTest, aFailingSurfaceCallbackIsReported) {
  surface();
  reaper.failApiCallAfter(0);
  reaper.addTrack();  // the surface's first call of REAPER while it hears of the new track fails
  // Ends the forced failures, so that later calls of the simulated REAPER work again.
  reaper.failApiCallAfter(-1);
  EXPECT_TRUE(consoleShows("Error in the control surface's SetTrackListChange: Project not available"))
      << reaper.consoleText();
  EXPECT_EQ(1, reaper.surfaceCount());
}

TEST_F(FailureReportingTest, theSingletonPutsBackTheHandlerItFound) {
  // The instance has to be gone first, so that the next one finds the counting handler in place
  // when it is made.
  Reaper::destroyInstance();
  int handled = 0;
  const rx::UnhandledErrorHandler original = rx::setUnhandledErrorHandler([&handled](std::exception_ptr) { ++handled; });
  Reaper::instance();
  Reaper::destroyInstance();

  rx::reportUnhandledError(std::make_exception_ptr(std::runtime_error("after")));

  EXPECT_EQ(1, handled);
  EXPECT_EQ("", reaper.consoleText());
  // The counting handler refers to a local of this test, so it must not stay installed after the
  // test returns.
  rx::setUnhandledErrorHandler(original);
}

}  // namespace
}  // namespace kestrum
