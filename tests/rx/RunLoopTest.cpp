/*
 * Drives a run loop on a hand-moved clock and checks which scheduled actions run, in what order
 * and at what time. Actions are posted through a worker and stay queued until the test calls one
 * of the loop's dispatch methods; the names they append to the log show what ran. The later tests
 * put observeOn and debounce on the loop, so that an item travels from a subject through the queue
 * to its handler.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/realtime/AudioThread.h"
#include "platform/rx/rx.h"
#include "tests/support/realtime/AudioThreadAudit.h"

namespace {

using std::chrono::milliseconds;

// A run loop on a clock that moves only when the test says so.
class RunLoopTest : public testing::Test {
 protected:
  rx::TimePoint now;
  // The loop reads the clock through this lambda, so assigning to now is all it takes to move
  // time.
  std::unique_ptr<rx::RunLoop> loop = std::make_unique<rx::RunLoop>([this] { return now; });
  // Made from the loop, so it has to be declared after it: members are initialised in order of
  // declaration. A test that replaces the loop must replace the worker as well.
  rx::Worker worker = loop->scheduler().createWorker();
  std::vector<std::string> log;

  std::function<void()> record(std::string name) {
    return [this, name] { log.push_back(name); };
  }
  rx::TimePoint at(int ms) const { return rx::TimePoint() + milliseconds(ms); }
};

TEST_F(RunLoopTest, RunsItemsByDueTimeThenPostingOrder) {
  // Posted out of order on purpose. The items a and b are both due at 10, so only the order of
  // posting can decide between them.
  worker.schedule(at(20), record("c"));
  worker.schedule(at(10), record("a"));
  worker.schedule(at(10), record("b"));
  worker.schedule(at(0), record("first"));

  EXPECT_EQ(loop->peekDue(), at(0));
  // The clock stands at 0 throughout, so dispatchOne has to run the items due at 10 and 20 ahead
  // of their time; dispatchOneIfDue would leave them.
  while (!loop->empty()) {
    loop->dispatchOne();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"first", "a", "b", "c"}));
}

TEST_F(RunLoopTest, CancelledItemsAndItemsOfEndedWorkersAreDroppedWithoutRunning) {
  rx::Subscription workerLifetime;
  // This worker is bound to the given subscription: ending that drops what the worker has queued,
  // and the fixture's worker is not touched.
  rx::Worker other = loop->scheduler().createWorker(workerLifetime);
  rx::Subscription cancelled = worker.schedule(record("cancelled"));
  worker.schedule(record("kept"));
  other.schedule(record("of ended worker"));
  cancelled.unsubscribe();
  workerLifetime.unsubscribe();

  loop->runDispatchPhase(milliseconds(50));

  EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
  EXPECT_TRUE(loop->empty());
  // Posting to an ended worker is no error; the caller can tell from the returned subscription,
  // which has already ended.
  EXPECT_FALSE(other.schedule(record("too late")).isSubscribed());
}

TEST_F(RunLoopTest, WorkPostedDuringAPhaseWaitsForTheNextEvenWhenTheClockStands) {
  // The inner item is due at once, yet the running phase must leave it alone. If it did not, an
  // action that posts itself again could hold the phase for ever while the clock stands, since the
  // budget is measured on that clock.
  worker.schedule([this] {
    log.push_back("first");
    worker.schedule(record("posted by first"));
  });
  worker.schedule(at(1), record("not due yet"));

  loop->runDispatchPhase(milliseconds(50));
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));

  loop->runDispatchPhase(milliseconds(50));
  EXPECT_EQ(log, (std::vector<std::string>{"first", "posted by first"}));

  // The item is due at 1 and runs with the clock at exactly 1: due means reached, not passed.
  now = at(1);
  loop->runDispatchPhase(milliseconds(50));
  EXPECT_EQ(log, (std::vector<std::string>{"first", "posted by first", "not due yet"}));
}

TEST_F(RunLoopTest, BudgetIsTestedBeforeEachItemAndMustBeExceeded) {
  struct Case {
    std::vector<int> itemMs;
    std::size_t expectedRun;
  };
  const std::vector<Case> cases = {
      {{30, 30, 30}, 2},  // 60 ms passed before the third: stop
      {{25, 25, 1}, 3},   // exactly 50 ms passed is not more than the budget
      {{80, 1}, 1},       // one long item overruns the phase
  };
  for (const Case& c : cases) {
    // A phase that stops early leaves items queued, and those refer to the ran counter of their
    // own round. A new loop for each case discards them, so they can neither run later nor be
    // counted in the wrong case.
    loop = std::make_unique<rx::RunLoop>([this] { return now; });
    worker = loop->scheduler().createWorker();
    std::size_t ran = 0;
    for (int ms : c.itemMs) {
      worker.schedule([this, ms, &ran] {
        ++ran;
        // The action moves the clock itself, which stands in for the time it takes. In the first
        // case the clock is at 0, 30 and 60 when the loop considers the three items, so the third
        // is refused.
        now += milliseconds(ms);
      });
    }
    loop->runDispatchPhase(milliseconds(50));
    EXPECT_EQ(ran, c.expectedRun);
  }
}

TEST_F(RunLoopTest, DispatchOneIfDueRunsAtMostOneDueItem) {
  worker.schedule(record("a"));
  worker.schedule(record("b"));
  worker.schedule(at(5), record("later"));

  EXPECT_TRUE(loop->dispatchOneIfDue());
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(loop->dispatchOneIfDue());
  // Both due items have run; the one left is due at 5 and the clock is still at 0.
  EXPECT_FALSE(loop->dispatchOneIfDue());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  now = at(5);
  EXPECT_TRUE(loop->dispatchOneIfDue());
  EXPECT_EQ(log.back(), "later");
}

// The audio block drives a loop of its own: with nothing due, the dispatch allocates, frees and waits for nothing.
TEST_F(RunLoopTest, DispatchOneIfDueWithNothingDueCostsTheAudioThreadNothing) {
  // One item is queued so that the loop has to look at a due time on every call and doesn't merely
  // find its queue empty.
  worker.schedule(at(5), record("later"));
  AudioThreadAudit audit;
  {
    const rt::AudioThreadScope audioThread;
    for (int block = 0; block < 1000; ++block) {
      EXPECT_FALSE(loop->dispatchOneIfDue());
    }
  }
  EXPECT_EQ(audit.locks(), 0) << audit.summary();
  // Allocations and frees are checked only where the audit can count them; the lock count is
  // checked in any case.
  if (AudioThreadAudit::countsAllocations()) {
    EXPECT_EQ(audit.allocations(), 0) << audit.summary();
    EXPECT_EQ(audit.frees(), 0) << audit.summary();
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(RunLoopTest, DestroyedLoopRunsNoneOfItsItemsAndDropsLaterPosts) {
  auto alive = std::make_shared<int>(0);
  worker.schedule([alive] { ++*alive; });
  // From here on the worker outlives its loop, so the later post has no queue to go to and must
  // come back as an ended subscription.
  loop.reset();

  EXPECT_EQ(alive.use_count(), 1);  // the pending item (and what it captured) is gone
  EXPECT_FALSE(worker.schedule(record("after")).isSubscribed());
  EXPECT_TRUE(log.empty());
}

TEST_F(RunLoopTest, ObserveOnDeliversLaterInOrderAndDropsWhatIsQueuedOnUnsubscribe) {
  rx::Subject<int> subject;
  std::vector<int> seen;
  bool completed = false;
  rx::Subscription lifetime;
  subject.observable().observeOn(loop->scheduler()).subscribe(rx::makeSubscriber<int>(
      lifetime, [&](int v) { seen.push_back(v); }, rx::DefaultOnError{}, [&] { completed = true; }));

  subject.onNext(1);
  subject.onNext(2);
  EXPECT_TRUE(seen.empty());
  loop->runDispatchPhase(milliseconds(50));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  // This item is in the queue when the subscription ends. It has to be dropped by the next phase,
  // as the handler must hear nothing after an unsubscribe.
  subject.onNext(3);
  lifetime.unsubscribe();
  loop->runDispatchPhase(milliseconds(50));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(subject.hasObservers());
  EXPECT_FALSE(completed);
}

TEST_F(RunLoopTest, ObserveOnCarriesCompletionAfterTheQueuedItems) {
  rx::Subject<int> subject;
  std::vector<std::string> events;
  subject.observable().observeOn(loop->scheduler()).subscribe([&](int v) { events.push_back(std::to_string(v)); },
                                                             [&] { events.push_back("completed"); });
  subject.onNext(1);
  // The completion goes through the queue like the item before it. Delivered directly, it would
  // overtake the 1 that is still waiting.
  subject.onCompleted();
  EXPECT_TRUE(events.empty());
  loop->runDispatchPhase(milliseconds(50));
  EXPECT_EQ(events, (std::vector<std::string>{"1", "completed"}));
}

TEST_F(RunLoopTest, DebounceEmitsTheLastItemOfABurstOnceTheQuietTimeHasPassed) {
  struct Case {
    const char* name;
    std::vector<int> itemMs;                       // when items 0, 1, 2... arrive
    std::vector<std::pair<int, int>> expected;     // (ms at which it is seen, item)
  };
  // Every new item restarts the 50 ms. In the second case item 0 is seen at 50, before item 1
  // arrives at 60; item 2 at 70 replaces item 1 and is seen at 120.
  const std::vector<Case> cases = {
      {"three within 50 ms: one, 50 ms after the last", {0, 20, 40}, {{90, 2}}},
      {"two bursts", {0, 60, 70}, {{50, 0}, {120, 2}}},
      {"a single item", {10}, {{60, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the clock at 200, and the arrival times count from 0.
    now = at(0);
    rx::RunLoop runLoop([this] { return now; });
    rx::Subject<int> subject;
    std::vector<std::pair<int, int>> seen;
    subject.observable().debounce(milliseconds(50), runLoop.scheduler()).subscribe([&](int v) {
      seen.emplace_back(static_cast<int>(std::chrono::duration_cast<milliseconds>(now - at(0)).count()), v);
    });
    std::size_t next = 0;
    for (int ms = 0; ms <= 200; ms += 10) {  // one tick every 10 ms: items first, then the dispatch phase
      now = at(ms);
      // Items go in before the phase of the same tick. All times in the table are multiples of 10,
      // so each falls exactly on a tick and the expected times need no rounding.
      while (next < c.itemMs.size() && c.itemMs[next] == ms) {
        subject.onNext(static_cast<int>(next++));
      }
      runLoop.runDispatchPhase(milliseconds(50));
    }
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(RunLoopTest, DebounceFlushesThePendingItemAtCompletion) {
  rx::Subject<int> subject;
  std::vector<std::string> events;
  subject.observable().debounce(milliseconds(50), loop->scheduler()).subscribe(
      [&](int v) { events.push_back(std::to_string(v)); }, [&] { events.push_back("completed"); });
  subject.onNext(1);
  subject.onCompleted();
  loop->runDispatchPhase(milliseconds(50));
  // Well past the quiet time: the item flushed at completion must not come a second time from its
  // timer.
  now = at(100);
  loop->runDispatchPhase(milliseconds(50));
  EXPECT_EQ(events, (std::vector<std::string>{"1", "completed"}));
}

TEST_F(RunLoopTest, OneWorkerCoordinationBindsEachWorkerToItsSubscription) {
  rx::OneWorkerCoordination coordination(loop->scheduler());
  rx::Subscription first;
  rx::Subscription second;
  // Both items are due at the same time on one loop, so only the subscription each worker is bound
  // to can make the difference when the first one ends.
  coordination.createWorker(first).schedule(at(10), record("first"));
  coordination.createWorker(second).schedule(at(10), record("second"));
  first.unsubscribe();
  now = at(10);
  loop->runDispatchPhase(milliseconds(50));
  EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

}  // namespace
