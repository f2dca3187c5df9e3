// Older REAPERs send the notification of an FX parameter set on the thread that set it. Such a callback counts as
// running on its own thread only: the main thread's ticks still run their work, and the work deferred to the end of
// the main thread's callbacks (the last instance's teardown) runs on the main thread, when its callback returns.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "kestrum/Reaper.h"
#include "kestrum/ReaperCallbackScope.h"
#include "kestrum/SharedSetUp.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

// A thread that REAPER calls the surface's SetSurfaceVolume on, whose notification is held inside the subscriber of
// trackVolumeChanged until the test lets it go.
class HeldNotification {
 public:
  HeldNotification(HelperControlSurface& surface, MediaTrack* track) {
    subscription_ = surface.trackVolumeChanged().subscribe([this](const Track&) { holdUntilReleased(); });
    thread_ = std::thread([&surface, track] { surface.SetSurfaceVolume(track, 0.25); });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return inside_; });
  }
  ~HeldNotification() {
    release();
    subscription_.unsubscribe();
  }

  void release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  void holdUntilReleased() {
    std::unique_lock<std::mutex> lock(mutex_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool inside_ = false;
  bool released_ = false;
  rx::Subscription subscription_;
  std::thread thread_;
};

class CallbackOnAnotherThreadThreadedTest : public WrapperSingletons {
 protected:
  void SetUp() override {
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
  HeldNotification notification(surface(), track);

  EXPECT_FALSE(ReaperCallbackScope::isActive());
  EXPECT_TRUE(taskRunsInTheNextCycle());
  EXPECT_TRUE(taskRunsInTheNextCycle());
}

TEST_F(CallbackOnAnotherThreadThreadedTest, notificationsOnAnotherThreadNeverMakeATickSkipItsTasks) {
  std::atomic<bool> stop{false};
  std::atomic<int> notified{0};
  rx::Subscription counting = surface().trackVolumeChanged().subscribe([&notified](const Track&) { ++notified; });
  std::thread other([&] {
    for (int i = 0; !stop.load() || i < 1000; ++i) {
      // Alternating values: each one is a change, so each notification reaches the subscriber.
      surface().SetSurfaceVolume(track, i % 2 == 0 ? 0.5 : 0.75);
    }
  });
  int skipped = 0;
  for (int tick = 0; tick < 500; ++tick) {
    skipped += taskRunsInTheNextCycle() ? 0 : 1;
  }
  stop = true;
  other.join();
  counting.unsubscribe();

  EXPECT_EQ(0, skipped);
  EXPECT_GE(notified.load(), 1000);
  // Nothing was left counted: the ticks after the other thread's end run too.
  EXPECT_FALSE(ReaperCallbackScope::isActive());
  EXPECT_TRUE(taskRunsInTheNextCycle());
}

TEST_F(CallbackOnAnotherThreadThreadedTest, theLastInstanceClosedInAMainThreadCallbackTearsDownWhenItReturns) {
  std::vector<std::thread::id> tearDownsOn;
  bool tornDownInsideTheTick = false;
  SharedSetUp shared{[] {}, [&tearDownsOn] { tearDownsOn.push_back(std::this_thread::get_id()); }};
  SharedSetUp::Handle lastInstance = shared.acquire();
  HeldNotification notification(surface(), track);

  // The tick's task closes the last instance, as an action run by a mapping can.
  wrapper().executeLaterInMainThread([&] {
    lastInstance.reset();
    tornDownInsideTheTick = !tearDownsOn.empty();
  });
  reaper.runMainLoopCycle();

  EXPECT_FALSE(tornDownInsideTheTick);
  EXPECT_EQ(std::vector<std::thread::id>{std::this_thread::get_id()}, tearDownsOn);
  // The other thread leaving its notification runs nothing more.
  notification.release();
  EXPECT_EQ(1u, tearDownsOn.size());
}

}  // namespace
}  // namespace kestrum
