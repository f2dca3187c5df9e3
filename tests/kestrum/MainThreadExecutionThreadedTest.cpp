#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kestrum/Reaper.h"
#include "tests/kestrum/WrapperSingletons.h"
#include "tests/support/threads/WaitUntil.h"

namespace kestrum {
namespace {

class MainThreadExecutionThreadedTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    // The surface's run loop on a clock that stands still, so that a tick's run-loop phase always takes the tasks
    // due: on the real clock a stalled machine may spend the phase's budget before its first item and leave the work
    // to a later tick.
    HelperControlSurface::useClockForNewInstances([] { return rx::TimePoint{}; });
    WrapperSingletons::SetUp();
  }

  template <class F>
  static void onAnotherThread(F f) {
    std::thread thread(f);
    thread.join();
  }

  // Runs main-loop cycles until the condition holds or a deadline that only a fault reaches has passed; whether it
  // holds.
  template <class Condition>
  bool cycleUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + tessaron_test::eventDeadline;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      reaper.runMainLoopCycle();
      // Cycles at a pace that leaves the audio thread the processor; nothing depends on the pause's length.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
};

TEST_F(MainThreadExecutionThreadedTest, workPostedFromOtherThreadsRunsInTheNextTickOnTheMainThread) {
  std::vector<std::thread::id> ranOn;
  std::vector<int> fastTasks;
  bool ranInline = false;
  onAnotherThread([&] {
    wrapper().executeLaterInMainThread([&] { ranOn.push_back(std::this_thread::get_id()); });
    wrapper().executeWhenInMainThread([&] { ranOn.push_back(std::this_thread::get_id()); });
    for (int task = 1; task <= 3; ++task) {
      wrapper().executeLaterInMainThreadFast([&, task] { fastTasks.push_back(task); });
    }
    ranInline = !ranOn.empty();
  });
  EXPECT_FALSE(ranInline);
  EXPECT_TRUE(ranOn.empty());

  reaper.runMainLoopCycle();

  EXPECT_EQ((std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}), ranOn);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), fastTasks);
}

TEST_F(MainThreadExecutionThreadedTest, aFailureOnTheAudioThreadIsReportedOnTheMainThread) {
  wrapper().incomingMidiEvents().subscribe(
      [](const IncomingMidiEvent&) { throw std::runtime_error("listener failed"); });
  wrapper().stuffMidiMessage(0, MidiMessage::noteOn(0, 64, 100));

  onAnotherThread([this] { reaper.runAudioBlock(); });
  EXPECT_EQ(0, reaper.callCount("ShowConsoleMsg"));

  reaper.runMainLoopCycle();
  EXPECT_EQ("Unhandled error: listener failed\n", reaper.consoleText());
}

TEST_F(MainThreadExecutionThreadedTest, midiArrivesOnTheAudioThreadWhileListenersComeAndGo) {
  std::atomic<int> received{0};
  reaper.startAudioThread(64, std::chrono::microseconds(200));
  for (int round = 0; round < 20; ++round) {
    rx::Subscription subscription =
        wrapper().incomingMidiEvents().subscribe([&received](const IncomingMidiEvent&) { ++received; });
    const int before = received.load();
    wrapper().stuffMidiMessage(0, MidiMessage::controlChange(0, 7, round));
    EXPECT_TRUE(cycleUntil([&] { return received.load() > before; }));
    subscription.unsubscribe();
  }
  reaper.stopAudioThread();

  EXPECT_EQ(20, received.load());
  EXPECT_GT(wrapper().sampleCounter(), 0);
}

}  // namespace
}  // namespace kestrum
