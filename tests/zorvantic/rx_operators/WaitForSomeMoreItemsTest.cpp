#include "zorvantic/rx_operators/WaitForSomeMoreItems.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/rx.h"

namespace {

using std::chrono::milliseconds;
using zorvantic::rx_operators::waitForSomeMoreItems;
using Batches = std::vector<std::vector<int>>;

// Items go into a subject; batches are flushed on a run loop whose clock moves only when the test says so.
class WaitForSomeMoreItemsTest : public testing::Test {
 protected:
  rx::TimePoint now;
  rx::RunLoop loop{[this] { return now; }};
  rx::Subject<int> items;
  Batches batches;
  std::vector<std::string> ends;

  rx::Subscription subscribe(int maxItemCount, milliseconds wait) {
    return items.observable()
        .lift<std::vector<int>>(waitForSomeMoreItems(maxItemCount, wait, rx::OneWorkerCoordination(loop.scheduler())))
        .subscribe([this](const std::vector<int>& batch) { batches.push_back(batch); },
                   [this](std::exception_ptr) { ends.push_back("error"); }, [this] { ends.push_back("completed"); });
  }

  // Moves the clock and runs what has become due.
  void advanceTo(int ms) {
    now = rx::TimePoint() + milliseconds(ms);
    while (loop.dispatchOneIfDue()) {
    }
  }
};

TEST_F(WaitForSomeMoreItemsTest, ItemsWithinTheWaitComeAsOneListWhenTheWaitHasPassedAfterTheFirst) {
  subscribe(10, milliseconds(250));
  items.onNext(1);
  advanceTo(100);
  items.onNext(2);
  items.onNext(3);
  advanceTo(249);
  EXPECT_TRUE(batches.empty());

  advanceTo(250);
  EXPECT_EQ(batches, (Batches{{1, 2, 3}}));

  // The next item starts a batch of its own, timed from its arrival.
  items.onNext(4);
  advanceTo(499);
  EXPECT_EQ(batches.size(), 1u);
  advanceTo(500);
  EXPECT_EQ(batches, (Batches{{1, 2, 3}, {4}}));
}

TEST_F(WaitForSomeMoreItemsTest, AFullBatchComesAtOnceAndItsTimerAddsNothing) {
  subscribe(3, milliseconds(10));
  items.onNext(1);
  items.onNext(2);
  EXPECT_TRUE(batches.empty());
  items.onNext(3);
  EXPECT_EQ(batches, (Batches{{1, 2, 3}}));

  // One more item starts a new batch with its own timer; the cancelled timer of the full batch neither flushes it
  // early nor emits an empty or repeated list.
  advanceTo(5);
  items.onNext(4);
  advanceTo(10);
  EXPECT_EQ(batches, (Batches{{1, 2, 3}}));
  advanceTo(15);
  EXPECT_EQ(batches, (Batches{{1, 2, 3}, {4}}));
  advanceTo(100);
  EXPECT_EQ(batches.size(), 2u);
  EXPECT_TRUE(loop.empty());
}

TEST_F(WaitForSomeMoreItemsTest, AMaximumOfOneAlwaysWaitsForTheTimer) {
  subscribe(1, milliseconds(10));
  items.onNext(1);
  items.onNext(2);
  EXPECT_TRUE(batches.empty());
  advanceTo(10);
  EXPECT_EQ(batches, (Batches{{1, 2}}));
}

TEST_F(WaitForSomeMoreItemsTest, UnsubscribingWhileABatchIsPendingDiscardsIt) {
  rx::Subscription subscription = subscribe(10, milliseconds(10));
  items.onNext(1);
  subscription.unsubscribe();
  items.onNext(2);
  advanceTo(100);
  EXPECT_TRUE(batches.empty());
  EXPECT_TRUE(ends.empty());
  EXPECT_FALSE(items.hasObservers());
}

TEST_F(WaitForSomeMoreItemsTest, CompletionIsNeverPassedOnButThePendingBatchStillComes) {
  subscribe(10, milliseconds(10));
  items.onNext(1);
  items.onCompleted();
  EXPECT_TRUE(ends.empty());
  advanceTo(10);
  EXPECT_EQ(batches, (Batches{{1}}));
  EXPECT_TRUE(ends.empty());
}

TEST_F(WaitForSomeMoreItemsTest, AnErrorIsPassedOnAndDropsThePendingBatch) {
  subscribe(10, milliseconds(10));
  items.onNext(1);
  items.onError(std::make_exception_ptr(std::runtime_error("broken")));
  EXPECT_EQ(ends, (std::vector<std::string>{"error"}));
  advanceTo(100);
  EXPECT_TRUE(batches.empty());
}

TEST_F(WaitForSomeMoreItemsTest, EachSubscriptionBatchesOnItsOwn) {
  subscribe(2, milliseconds(10));
  items.onNext(1);
  subscribe(2, milliseconds(10));
  items.onNext(2);
  // The first subscription is full with 1 and 2; the second has only 2.
  EXPECT_EQ(batches, (Batches{{1, 2}}));
  advanceTo(10);
  EXPECT_EQ(batches, (Batches{{1, 2}, {2}}));
}

}  // namespace
