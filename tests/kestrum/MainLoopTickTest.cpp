/*
 * Drives the helper surface's main loop one cycle at a time and records in a log what ran and in
 * which order. A cycle first informs the tick subscribers, then runs tasks posted with
 * executeLaterInMainThreadFast, then items posted with executeLaterInMainThread. The two kinds of
 * work have separate limits: a number of tasks for the first, a time budget for the second. The
 * later tests cover what belongs to a single surface instance: its pending work, its version
 * flags, its default answers and its project stream.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "kestrum/HelperControlSurface.h"
#include "kestrum/Reaper.h"
#include "tests/kestrum/WrapperSingletons.h"

namespace kestrum {
namespace {

using std::chrono::milliseconds;

// The surface runs on a clock that moves only when a test moves it, so "posted during the phase" and the time
// budget do not depend on how fast the machine is.
class MainLoopTickTest : public WrapperSingletons {
 protected:
  void SetUp() override {
    // Comes before the base SetUp because the clock applies only to surfaces made after this call.
    // The lambda reads the member now each time, so a test moves the surface's time by changing
    // that member.
    HelperControlSurface::useClockForNewInstances([this] { return now; });
    WrapperSingletons::SetUp();
  }

  // Returns a task that appends the entry when it runs, not when it is posted. The text is
  // captured by value because the argument is gone by then.
  std::function<void()> logs(const std::string& entry) {
    return [this, entry] { log.push_back(entry); };
  }

  rx::TimePoint now{};
  std::vector<std::string> log;
};

// The posting order is the reverse of the expected order, which shows that the phase decides and
// not the time of posting.
TEST_F(MainLoopTickTest, aTickRunsTickSubscribersThenQueuedTasksThenRunLoopItems) {
  wrapper().executeLaterInMainThread(logs("run-loop item"));
  wrapper().executeLaterInMainThreadFast(logs("queued task"));
  wrapper().mainLoopTick().subscribe([this](bool) { log.push_back("tick"); });
  EXPECT_TRUE(log.empty());

  reaper.runMainLoopCycle();

  EXPECT_EQ((std::vector<std::string>{"tick", "queued task", "run-loop item"}), log);
}

// Work that posts more work cannot keep a tick going: a task added while its own phase runs is
// left for the next tick.
TEST_F(MainLoopTickTest, workPostedDuringATickWaitsForTheNextTickAfterItsSubscribers) {
  wrapper().executeLaterInMainThread([this] {
    log.push_back("first item");
    wrapper().executeLaterInMainThread(logs("item posted by an item"));
    wrapper().executeLaterInMainThreadFast(logs("task posted by an item"));
  });
  wrapper().executeLaterInMainThreadFast([this] {
    log.push_back("first task");
    wrapper().executeLaterInMainThreadFast(logs("task posted by a task"));
  });
  reaper.runMainLoopCycle();
  EXPECT_EQ((std::vector<std::string>{"first task", "first item"}), log);

  log.clear();
  wrapper().mainLoopTick().subscribe([this](bool) { log.push_back("tick"); });
  reaper.runMainLoopCycle();
  // The task's follow-up was posted in the earlier phase of the first tick, so it precedes the one
  // posted by the item. The item's other follow-up was posted before that task but belongs to the
  // run-loop phase, hence comes last.
  EXPECT_EQ((std::vector<std::string>{"tick", "task posted by a task", "task posted by an item", "item posted by an item"}),
            log);
}

TEST_F(MainLoopTickTest, aCancelledTaskNeverRuns) {
  rx::Subscription cancelled = wrapper().executeLaterInMainThread(logs("cancelled"));
  wrapper().executeLaterInMainThread(logs("kept"));
  cancelled.unsubscribe();

  // Two cycles, so that a cancelled item that was merely delayed by one tick would show up too.
  reaper.runMainLoopCycles(2);

  EXPECT_EQ(std::vector<std::string>{"kept"}, log);
}

// Of 150 tasks the first tick runs 1 to 100 and the second the remaining 50; the surplus is kept,
// in order.
TEST_F(MainLoopTickTest, aTickRunsAtMostAHundredQueuedTasksInPostingOrder) {
  std::vector<int> ran;
  for (int task = 1; task <= 150; ++task) {
    wrapper().executeLaterInMainThreadFast([&ran, task] { ran.push_back(task); });
  }
  std::vector<int> firstHundred;
  for (int task = 1; task <= 100; ++task) {
    firstHundred.push_back(task);
  }
  std::vector<int> all = firstHundred;
  for (int task = 101; task <= 150; ++task) {
    all.push_back(task);
  }

  reaper.runMainLoopCycle();
  EXPECT_EQ(firstHundred, ran);
  reaper.runMainLoopCycle();
  EXPECT_EQ(all, ran);
}

// The budget is checked before an item is taken, so a running item is not interrupted. After 50 ms
// the second item still starts; after 51 ms it waits for the next tick.
TEST_F(MainLoopTickTest, theRunLoopPhaseTakesNoNewItemOnceFiftyMillisecondsArePast) {
  struct Case {
    milliseconds firstItemTakes;
    std::vector<std::string> firstTick;
  };
  const Case cases[] = {
      {milliseconds(50), {"long item", "second item"}},  // exactly the budget: not yet spent
      {milliseconds(51), {"long item"}},                  // one long item may overrun it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstItemTakes.count());
    log.clear();
    wrapper().executeLaterInMainThread([this, c] {
      log.push_back("long item");
      // The clock is not set back between the cases: the first ends at 50 ms and the second at 101
      // ms. The expectations hold because the budget counts from the start of the phase.
      now += c.firstItemTakes;
    });
    wrapper().executeLaterInMainThread(logs("second item"));

    reaper.runMainLoopCycle();
    EXPECT_EQ(c.firstTick, log);
    // Also empties the queue, so that the next case does not begin with a leftover item.
    reaper.runMainLoopCycle();
    EXPECT_EQ((std::vector<std::string>{"long item", "second item"}), log);
  }
}

TEST_F(MainLoopTickTest, aDestroyedSurfaceRunsNothingPendingAndANewOneStartsEmpty) {
  wrapper().executeLaterInMainThread(logs("run-loop item"));
  wrapper().executeLaterInMainThreadFast(logs("queued task"));

  HelperControlSurface::destroyInstance();
  EXPECT_EQ(0, reaper.surfaceCount());
  wrapper().activateHelperControlSurface();
  EXPECT_EQ(1, reaper.surfaceCount());
  reaper.runMainLoopCycles(2);

  EXPECT_TRUE(log.empty());
}

// Characters are compared from the left: "5.100" lies below "5.95" because 1 comes before 9, and
// "10.0" because 1 comes before 5. "5.95/x64" passes since a longer text with the same beginning
// is the greater one.
TEST_F(MainLoopTickTest, theVersionFlagsFollowTheVersionTextComparedAsText) {
  struct Case {
    const char* version;
    bool flags;
  };
  const Case cases[] = {
      {"5.95/x64", true}, {"6.0/x64", true}, {"5.965", true}, {"5.95", true},
      {"5.94", false},    {"5.9", false},    {"5.100", false},
      {"10.0", false},  // text order, as REAPER's version texts are compared here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    reaper.setVersion(c.version);
    // Destroyed after the version is set, so that the flags are read from a surface made under the
    // new version.
    HelperControlSurface::destroyInstance();
    EXPECT_EQ(c.flags, surface().fxNotificationsIdentifyChain());
    EXPECT_EQ(c.flags, surface().fxChainChangeIdentifiesChain());
  }
}

TEST_F(MainLoopTickTest, theSurfaceKeepsReapersDefaultAnswers) {
  IReaperControlSurface& asReaperSeesIt = surface();
  EXPECT_STREQ("", asReaperSeesIt.GetTypeString());
  EXPECT_STREQ("", asReaperSeesIt.GetDescString());
  EXPECT_STREQ("", asReaperSeesIt.GetConfigString());
  EXPECT_FALSE(asReaperSeesIt.GetTouchState(nullptr, 0));
  EXPECT_FALSE(asReaperSeesIt.IsKeyDown(0));
  EXPECT_EQ(0, asReaperSeesIt.Extended(CSURF_EXT_SETFXCHANGE, nullptr, nullptr, nullptr));
}

// No cycle is run: the current project arrives during the subscription itself.
TEST_F(MainLoopTickTest, theProjectSwitchedStreamStartsWithTheCurrentProject) {
  std::vector<Project> received;
  surface().projectSwitched().subscribe([&](const Project& project) { received.push_back(project); });

  EXPECT_EQ(std::vector<Project>{Project(reaper.currentProject())}, received);
}

}  // namespace
}  // namespace kestrum
