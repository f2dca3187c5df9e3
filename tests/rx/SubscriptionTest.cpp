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
  EXPECT_TRUE(child.isSubscribed());
}

TEST(Subscription, CallbackMayUnsubscribeItsOwnSubscriptionAgain) {
  rx::Subscription subscription;
  int calls = 0;
  subscription.add([&] {
    ++calls;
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
    bag.unsubscribeAll();
    bag.add(replacement);
  });
  bag.add(first);

  bag.unsubscribeAll();

  EXPECT_TRUE(replacement.isSubscribed());
  EXPECT_EQ(bag.size(), 1u);
}

}  // namespace
