// filterLikeFirst lets through only items like the first one of each subscription.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/rx.h"
#include "zorvantic/rx_operators/FilterLikeFirst.h"

namespace {

using zorvantic::rx_operators::filterLikeFirst;

// Looks at the first character only, so items must not be empty: front() on an empty string is
// undefined.
bool sameLetter(const std::string& a, const std::string& b) { return a.front() == b.front(); }

class FilterLikeFirstTest : public testing::Test {
 protected:
  // The received vector is captured by reference and has to outlive the subscription. The list of
  // ends belongs to the fixture and is shared by the subscriptions made here.
  rx::Subscription subscribe(std::vector<std::string>& received) {
    return items.observable()
        .lift<std::string>(filterLikeFirst(&sameLetter))
        .subscribe([&received](const std::string& item) { received.push_back(item); },
                   [this](std::exception_ptr) { ends.push_back("error"); }, [this] { ends.push_back("completed"); });
  }

  rx::Subject<std::string> items;
  std::vector<std::string> ends;
};

TEST_F(FilterLikeFirstTest, KeepsOnlyItemsLikeTheFirstAndPassesCompletion) {
  std::vector<std::string> received;
  subscribe(received);
  // "a1" sets the letter. "b1" and "c1" are dropped without ending the stream, so "a3" still gets
  // through after them.
  for (const char* item : {"a1", "b1", "a2", "c1", "a3"}) items.onNext(item);
  items.onCompleted();

  EXPECT_EQ(received, (std::vector<std::string>{"a1", "a2", "a3"}));
  EXPECT_EQ(ends, std::vector<std::string>{"completed"});
}

TEST_F(FilterLikeFirstTest, EverySubscriptionRemembersItsOwnFirstItem) {
  std::vector<std::string> first;
  std::vector<std::string> second;
  const rx::Subscription early = subscribe(first);
  // Sent before the second subscription exists, so that one takes "b1" as its first item. From
  // then on "a2" reaches only the first list, and "b2" only the second.
  items.onNext("a1");
  subscribe(second);
  items.onNext("b1");
  items.onNext("a2");
  early.unsubscribe();
  items.onNext("b2");

  EXPECT_EQ(first, (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(second, (std::vector<std::string>{"b1", "b2"}));
}

TEST_F(FilterLikeFirstTest, AThrowingEqualityEndsTheSubscriptionWithItsError) {
  std::vector<std::string> received;
  const rx::Subscription subscription =
      items.observable()
          .lift<std::string>(filterLikeFirst([](const std::string&, const std::string& item) -> bool {
            // The exception leaves the equality function inside onNext and is expected at the
            // error handler, not at the caller of onNext.
            if (item == "bad") throw std::runtime_error("bad item");
            return true;
          }))
          .subscribe([&received](const std::string& item) { received.push_back(item); },
                     [this](std::exception_ptr) { ends.push_back("error"); });
  items.onNext("a");
  items.onNext("bad");
  // The equality function would accept "b", so its absence from the received items shows that the
  // error has ended the subscription.
  items.onNext("b");

  EXPECT_EQ(received, std::vector<std::string>{"a"});
  EXPECT_EQ(ends, std::vector<std::string>{"error"});
  EXPECT_FALSE(subscription.isSubscribed());
}

}  // namespace
