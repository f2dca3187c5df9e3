// Older REAPERs send the notification of an FX parameter set on the thread that set it. Such a report is only
// recorded on that thread: the main thread's ticks still run their work, each replays what was recorded on the main
// thread, and the work deferred to the end of the main thread's callbacks (the last instance's teardown) runs on the
// main thread, when its callback returns.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kestrum/Reaper.h"
#include "kestrum/ReaperCallbackScope.h"
#include "kestrum/SharedSetUp.h"
#include "tests/kestrum/HeldEntry.h"
#include "tests/kestrum/WrapperSingletons.h"
#include "tests/support/threads/WaitUntil.h"

namespace kestrum {
namespace {

class CallbackOnAnotherThreadThreadedTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    // The surface's run loop on a clock that stands still, so that a tick's run-loop phase always takes the tasks
    // due: on the real clock a stalled machine may spend the phase's budget before its first item and leave the task
    // to a later tick.
    HelperControlSurface::useClockForNewInstances([] { return rx::TimePoint{}; });
    WrapperSingletons::SetUp();
    track = reaper.addTrack("Keys");
    // The surface learns the track (and its volume) in a tick, as when a project loads.
    reaper.runMainLoopCycle();
  }

  // Queues a task and runs one main-loop cycle; whether the task ran in it.
  bool taskRunsInTheNextCycle() {
    bool ran = false;
    wrapper().executeLaterInMainThread([&ran] { ran = true; });
    reaper.runMainLoopCycle();
    return ran;
  }

  MediaTrack* track = nullptr;
};

TEST_F(CallbackOnAnotherThreadThreadedTest, aTickRunsItsTasksWhileAnotherThreadIsInsideANotification) {
  HeldEntry entry(surface(), track);

  EXPECT_FALSE(ReaperCallbackScope::isActive());
  EXPECT_TRUE(taskRunsInTheNextCycle());
  EXPECT_TRUE(taskRunsInTheNextCycle());
}

TEST_F(CallbackOnAnotherThreadThreadedTest, notificationsOnAnotherThreadAreReplayedAtMostOnceATickOnTheMainThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  int replays = 0;
  int replaysOffTheMainThread = 0;
  rx::Subscription counting = surface().trackVolumeChanged().subscribe([&](const Track&) {
    ++replays;
    replaysOffTheMainThread += std::this_thread::get_id() == mainThread ? 0 : 1;
  });
  std::atomic<bool> stop{false};
  std::atomic<int> notified{0};
  std::thread other([&] {
    for (; !stop.load() || notified.load() < 1000; ++notified) {
      surface().SetSurfaceVolume(track, 0.5);
    }
  });
  int skipped = 0;
  int tooManyReplays = 0;
  // At least 500 ticks, and until the other thread has been seen notifying during many of them: a busy machine may
  // leave it unscheduled for a long while.
  tessaron_test::RaceRounds race(500, 100);
  while (race.goOn()) {
    const int notifiedBefore = notified.load();
    // A value REAPER changed without telling: each replay reads it and finds a change.
    SetMediaTrackInfo_Value(track, "D_VOL", race.rounds() % 2 == 0 ? 0.5 : 0.75);
    const int before = replays;
    skipped += taskRunsInTheNextCycle() ? 0 : 1;
    tooManyReplays += replays - before > 1 ? 1 : 0;
    race.roundEnded(notified.load() != notifiedBefore);
  }
  stop = true;
  other.join();
  EXPECT_TRUE(race.ranItsCourse()) << "the other thread did not notify while the ticks ran: " << race.summary();
  const int beforeLast = replays;
  reaper.runMainLoopCycle();
  counting.unsubscribe();

  EXPECT_EQ(0, skipped);
  EXPECT_EQ(0, tooManyReplays);
  EXPECT_EQ(0, replaysOffTheMainThread);
  // The reports made meanwhile were replayed (the thread reported all along), the last one by the tick after it.
  EXPECT_GE(replays, 1);
  EXPECT_LE(replays - beforeLast, 1);
  EXPECT_FALSE(ReaperCallbackScope::isActive());
  EXPECT_TRUE(taskRunsInTheNextCycle());
}

TEST_F(CallbackOnAnotherThreadThreadedTest, theLastInstanceClosedInAMainThreadCallbackTearsDownWhenItReturns) {
  std::vector<std::thread::id> tearDownsOn;
  bool tornDownInsideTheTick = false;
  SharedSetUp shared{[] {}, [&tearDownsOn] { tearDownsOn.push_back(std::this_thread::get_id()); }};
  SharedSetUp::Handle lastInstance = shared.acquire();
  HeldEntry entry(surface(), track);

  // The tick's task closes the last instance, as an action run by a mapping can.
  wrapper().executeLaterInMainThread([&] {
    lastInstance.reset();
    tornDownInsideTheTick = !tearDownsOn.empty();
  });
  reaper.runMainLoopCycle();

  EXPECT_FALSE(tornDownInsideTheTick);
  EXPECT_EQ(std::vector<std::thread::id>{std::this_thread::get_id()}, tearDownsOn);
  // The other thread leaving its entry runs nothing more.
  entry.release();
  EXPECT_EQ(1u, tearDownsOn.size());
}

}  // namespace
}  // namespace kestrum
