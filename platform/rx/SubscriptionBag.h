#pragma once

#include <cstddef>
#include <mutex>

#include "platform/rx/Subscription.h"
#include "platform/rx/detail/InlineFirstVector.h"

namespace rx {

// An ordered set of subscriptions that its owner ends together (an instance's MIDI-input subscriptions, a
// dialog's refreshers, a mapping's feedback subscriptions). The bag can be filled again after unsubscribeAll.
class SubscriptionBag {
 public:
  SubscriptionBag() = default;
  SubscriptionBag(const SubscriptionBag&) = delete;
  SubscriptionBag& operator=(const SubscriptionBag&) = delete;

  // Inserts the subscription unless it is in the bag already; subscriptions that have ended by themselves are
  // dropped from the bag on the way. Any thread.
  void add(const Subscription& subscription);

  // Unsubscribes every subscription in the bag, in insertion order, and empties it. The bag is emptied first, so
  // this is safe from inside a handler of one of its subscriptions, and what that handler adds stays in the bag.
  // Any thread.
  void unsubscribeAll();

  // Any thread.
  bool empty() const;
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  // Most bags hold one subscription at a time (a target's watcher, a mapping's feedback subscription): it takes no
  // heap block of its own.
  detail::InlineFirstVector<Subscription> subscriptions_;
};

}  // namespace rx
