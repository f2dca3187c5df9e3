/*
 * Checks how ending one rx::Subscription spreads to the children and callbacks attached to it, and
 * how rx::SubscriptionBag does the same for a group. Handles are attached first, then the parent
 * or bag is ended, and the outcome is read from isSubscribed() and from vectors that log the order
 * of the callbacks. The trickier cases attach after the end, detach before it, or end something
 * again from inside its own callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rx/Subscription.h"
#include "platform/rx/SubscriptionBag.h"

namespace {

TEST(Subscription, UnsubscribeEndsChildrenAndRunsCallbacksOnceInOrder) {
  rx::Subscription parent;
  rx::Subscription child;
  std::vector<int> calls;
  parent.add([&calls] { calls.push_back(1); });
  parent.add(child);
  parent.add([&calls] { calls.push_back(2); });

  parent.unsubscribe();
  // The second call must find nothing left to run; otherwise calls would read 1, 2, 1, 2.
  parent.unsubscribe();

  EXPECT_FALSE(parent.isSubscribed());
  EXPECT_FALSE(child.isSubscribed());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(Subscription, AddingToAnEndedSubscriptionEndsTheChildAtOnce) {
  rx::Subscription parent;
  parent.unsubscribe();
  rx::Subscription child;
  bool called = false;

  parent.add(child);
  parent.add([&called] { called = true; });

  EXPECT_FALSE(child.isSubscribed());
  EXPECT_TRUE(called);
}

TEST(Subscription, RemovedChildAndDroppedHandleStaySubscribed) {
  rx::Subscription parent;
  rx::Subscription child;
  parent.add(child);
  parent.remove(child);
  { rx::Subscription copy = parent; }  // dropping a handle never unsubscribes

  EXPECT_TRUE(parent.isSubscribed());
  parent.unsubscribe();
  // add() alone would have let the parent's end reach the child, so this shows that remove() cut
  // the tie.
  EXPECT_TRUE(child.isSubscribed());
}

// Whichever child goes, the others still end in the order they were added, and one added later ends last.
TEST(Subscription, RemovingAChildKeepsTheOrderOfTheOthers) {
  for (int removed = 0; removed < 3; ++removed) {
    rx::Subscription parent;
    std::vector<rx::Subscription> children(4);
    std::vector<int> ended;
    for (int i = 0; i < 4; ++i) children[i].add([&ended, i] { ended.push_back(i); });
    for (int i = 0; i < 3; ++i) parent.add(children[i]);
    parent.remove(children[removed]);
    parent.add(children[3]);

    parent.unsubscribe();

    std::vector<int> expected{0, 1, 2, 3};
    // With removed = 1 the parent holds 0 and 2, then gets 3, so the expected order is 0, 2, 3.
    expected.erase(expected.begin() + removed);
    EXPECT_EQ(ended, expected) << "removed child " << removed;
    EXPECT_TRUE(children[removed].isSubscribed());
  }
}

TEST(Subscription, CallbackMayUnsubscribeItsOwnSubscriptionAgain) {
  rx::Subscription subscription;
  int calls = 0;
  subscription.add([&] {
    ++calls;
    // Re-enters while the outer call is still running this callback, so the callback must already
    // count as spent, or it would recurse without end.
    subscription.unsubscribe();
  });
  subscription.unsubscribe();
  EXPECT_EQ(calls, 1);
}

TEST(SubscriptionBag, AddsOnceUnsubscribesAllAndCanBeRefilled) {
  rx::SubscriptionBag bag;
  rx::Subscription a;
  rx::Subscription b;
  bag.add(a);
  bag.add(a);
  bag.add(b);
  EXPECT_EQ(bag.size(), 2u);

  bag.unsubscribeAll();
  EXPECT_TRUE(bag.empty());
  EXPECT_FALSE(a.isSubscribed());
  EXPECT_FALSE(b.isSubscribed());

  rx::Subscription c;
  bag.add(c);
  EXPECT_EQ(bag.size(), 1u);
}

TEST(SubscriptionBag, UnsubscribeAllFromInsideAMembersCallbackKeepsWhatItAdds) {
  rx::SubscriptionBag bag;
  rx::Subscription first;
  rx::Subscription replacement;
  first.add([&] {
    // The outer unsubscribeAll() is still under way here. It may end only the members it started
    // with and must not empty the bag afterwards, or the replacement would be lost.
    bag.unsubscribeAll();
    bag.add(replacement);
  });
  bag.add(first);

  bag.unsubscribeAll();

  EXPECT_TRUE(replacement.isSubscribed());
  EXPECT_EQ(bag.size(), 1u);
}

}  // namespace
